// Notes posted before the per-item tax entries existed carry their taxes in the tax columns of
// their item lines (estlct3v, estlct3c, estlct3t, nfecompl2). These statements build the missing
// entries inside the database, one insert-select per entry table, and never change an entry that
// exists (the purchase side's deferral columns excepted).
#include <QStringList>

#include "framework/ConversaoEstrita.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoDAO.h"
#include "tax/NotaImpostoDAO_SQL.h"

using namespace notaimpostosql;

namespace {

// The entry tables in the order of the conversion and of the divergence reset.
const QStringList kTabelas = {
    "lctcfop",  "lctpc",          "lcticms",        "lctfcp",           "lcticmsst",
    "lctfcpst", "lcticmsstret",   "lctfcpstret",    "lctdesoneracao",   "lctajusteicms",
    "lctiss",   "lcticmsisencao", "lcticmsefetivo", "lctdesoneracaost", "lctfcpdiferimento"};

// Index of the older lines to the code of the entries. An index outside the map gives -1, which
// no reader takes for a real code, instead of a null that the table would store as CST 00.
const int kMapaICMS[] = {0,   10,  20,  30,  40,  41,  50,  51,  60,  70, 90,
                         101, 102, 103, 201, 202, 203, 300, 400, 500, 900};
// Holds 33 codes, so mapaPisCofins can use indices 0 to 32; the ICMS table above holds 21, indices
// 0 to 20.
const int kMapaPisCofins[] = {1,  2,  3,  4,  6,  7,  8,  9,  99, 5,  49, 50, 51, 52, 53, 54, 55,
                              56, 60, 61, 62, 63, 64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 98};

// Builds an SQL CASE over the column for indices de to ate. For example, mapa("x", kMapaICMS, 0,
// 1) gives "(case x when 0 then 0 when 1 then 10 else -1 end)". Indices are not checked against
// the array, so callers must keep de and ate inside it.
QString mapa(const QString& coluna, const int* codigos, int de, int ate) {
    QString s = QStringLiteral("(case ") + coluna;
    for (int i = de; i <= ate; ++i) s += QStringLiteral(" when %1 then %2").arg(i).arg(codigos[i]);
    return s + QStringLiteral(" else -1 end)");
}
// The default range covers the whole ICMS table. The purchase side splits it into 0 to 10 and 11
// to 20 so it can put NF-e data between the two halves.
QString mapaICMS(const QString& coluna, int de = 0, int ate = 20) {
    return mapa(coluna, kMapaICMS, de, ate);
}
// Always maps the full 0 to 32 range, so every stored index of the older lines has its own WHEN
// branch.
QString mapaPisCofins(const QString& coluna) {
    return mapa(coluna, kMapaPisCofins, 0, 32);
}

// The branch list enters the statements as text: only integers separated by commas pass.
QString listaFiliais(const QString& filiais) {
    // Parts are re-rendered with QString::number, so only the converted integers reach the SQL
    // text. For example, "1,2,,3" gives "1,2,3".
    QStringList numeros;
    for (const QString& parte : filiais.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A part that is only blanks is dropped rather than converted. An input that is empty or
        // all blank therefore gives an empty list, and the callers then apply no branch filter.
        if (parte.trimmed().isEmpty()) continue;
        numeros << QString::number(Converte_InteiroEstrito(parte));
    }
    // The result is either empty or a list that can be placed inside "in (...)".
    return numeros.join(QLatin1Char(','));
}

// Where the older lines of a note family live.
struct Lado {
    // Kept so conversao can choose the purchase, complementary or other expressions.
    int base;
    QString linha;  // line table
    QString capa;   // header table
    // Column names qualified as "table.column". Converter_NotaImpostoItem takes the part after the
    // dot to name the same column in the header table.
    QString fg, tipo, nota, serie, seq;
    // For the purchase side this is the supplier column. Every other side writes the literal 0 as
    // participant.
    QString participante;  // expression of the entries' participant
};

// Sale and transfer share the lct_ column names and differ only in the v/t suffix of their tables.
// Purchase adds the supplier. Every other base falls to the nfecompl tables, whose kind column is
// nfe_oper.
Lado ladoDe(int base) {
    switch (base) {
        case kVenda:
        case kTransferencia: {
            // Only kVenda and kTransferencia reach this case, so a base that is not a sale is a
            // transfer.
            const QString l = base == kVenda ? QStringLiteral("estlct3v") : QStringLiteral("estlct3t");
            const QString c = base == kVenda ? QStringLiteral("estlct1v") : QStringLiteral("estlct1t");
            return {base,
                    l,
                    c,
                    l + ".lct_fg",
                    l + ".lct_tipo",
                    l + ".lct_nota",
                    l + ".lct_serie",
                    l + ".lct_seq",
                    QStringLiteral("0")};
        }
        // The purchase side is the only one whose participant is a real column, so its entries are
        // keyed by supplier.
        case kCompra:
            return {base,
                    "estlct3c",
                    "estlct1c",
                    "estlct3c.lct_fg",
                    "estlct3c.lct_tipo",
                    "estlct3c.lct_nota",
                    "estlct3c.lct_serie",
                    "estlct3c.lct_seq",
                    "estlct3c.lct_cod_forn"};
        // Converter_NotaImpostoItem rejects bases outside kVenda to kComplementar before calling,
        // so this case serves only the bases left within that range.
        default:
            return {base,
                    "nfecompl2",
                    "nfecompl1",
                    "nfecompl2.nfe_fg",
                    "nfecompl2.nfe_oper",
                    "nfecompl2.nfe_nota",
                    "nfecompl2.nfe_serie",
                    "nfecompl2.nfe_seq",
                    QStringLiteral("0")};
    }
}

// The columns of one entry table and their expressions for a side, its extra joins and the
// condition on the line; no columns when the side builds no entries of the table.
struct Conversao {
    // colunas and valores are parallel: the same count and order, because they are appended to the
    // insert list and to the select list one after the other.
    QStringList colunas;
    QStringList valores;
    // Text placed right after the from clause. Each fragment begins with a space.
    QString juncoes;
    // Joined to the where clause with " and". An empty text adds nothing.
    QString condicao;
};

// True only when an infnfe row was joined and it carries an ICMS base or value. The purchase side
// then takes the NF-e figures instead of the line's.
const QString kNFeICMS = QStringLiteral(
    "(ifnull(infnfe.nfe_nota,0) > 0) and ((ifnull(infnfe.nfe_icms_base,0) > 0) or "
    "(ifnull(infnfe.nfe_icms_vlr,0) > 0))");
// The same test for the ST figures of the joined NF-e item.
const QString kNFeST = QStringLiteral(
    "(ifnull(infnfe.nfe_nota,0) > 0) and ((ifnull(infnfe.nfe_icms_st_base,0) > 0) or "
    "(ifnull(infnfe.nfe_icms_st_vlr,0) > 0))");

// Builds the MySQL if(condition, then, else). The arguments are SQL fragments and are placed as
// they are.
QString se(const QString& condicao, const QString& entao, const QString& senao) {
    return QStringLiteral("if (") + condicao + QLatin1Char(',') + entao + QLatin1Char(',') + senao +
           QLatin1Char(')');
}

// Reaches infnfe through the note's estlct4c row (note key without item) and the item's sequence.
// The extra test against respostaNFe matches only when every line of the note has an NF-e item.
// Otherwise the infnfe columns stay null and the ifnull tests fall back to the line.
QString juncaoNFe(const QString& respostaNFe) {
    return QStringLiteral(
               " left join estlct4c on estlct4c.lct_fg = estlct3c.lct_fg and estlct4c.lct_tipo = "
               "estlct3c.lct_tipo"
               " and estlct4c.lct_nota = estlct3c.lct_nota and estlct4c.lct_cod_forn = estlct3c.lct_cod_forn"
               " and estlct4c.lct_serie = estlct3c.lct_serie"
               " left join infnfe on infnfe.nfe_chave_nfe = estlct4c.lct_chave_nfe"
               " and infnfe.nfe_seq_item = estlct3c.lct_seq and ") +
           respostaNFe + QStringLiteral(" = \"SIM\" ");
}

// Tables with no branch here, such as lctfcp or lctfcpst, leave colunas empty, and Converter skips
// them. lcticmsstret is built only for purchases and lctiss only for sales.
Conversao conversao(const QString& tabela, const Lado& lado, const QString& respostaNFe) {
    Conversao c;
    const QString& L = lado.linha;
    const bool compra = lado.base == kCompra;
    const bool compl_ = lado.base == kComplementar;
    // Qualifies a column with the side's line table, for example col("lct_cst") gives
    // "estlct3v.lct_cst" on a sale.
    auto col = [&](const QString& l) { return L + QLatin1Char('.') + l; };
    if (tabela == QLatin1String("lctcfop")) {
        c.colunas = {"lct_origem_mercadoria", "lct_cfop_lcto", "lct_cst_csosn", "lct_cst_pis",
                     "lct_cst_cofins"};
        // Origin, CST and CFOP come from the NF-e when it is joined and its value is not negative.
        // Otherwise they come from the purchase line or from estlct2c.
        if (compra) {
            // Line codes 11 to 20 are mapped from the line even when an NF-e exists. For example,
            // lct_cst 12 gives kMapaICMS[12] = 101. A code in 0 to 10 without NF-e is mapped from
            // 0 to 10 instead: 3 gives 30.
            c.valores = {se("(ifnull(infnfe.nfe_nota,0) > 0) and (ifnull(infnfe.nfe_origem_merc,-1) >= 0)",
                            "infnfe.nfe_origem_merc", "estlct3c.lct_origem_merc"),
                         "estlct2c.lct_cfop",
                         se("estlct3c.lct_cst in (11,12,13,14,15,16,17,18,19,20)",
                            mapaICMS("estlct3c.lct_cst", 11, 20),
                            se("(ifnull(infnfe.nfe_nota,0) > 0) and (ifnull(infnfe.nfe_icms_cst,-1) >= 0)",
                               "infnfe.nfe_icms_cst", mapaICMS("estlct3c.lct_cst", 0, 10))),
                         mapaPisCofins("estlct3c.lct_pis_cst"), mapaPisCofins("estlct3c.lct_cofins_cst")};
            // The CFOP lives on estlct2c, which is joined on the full line key including the
            // sequence. The NF-e join follows because the values read infnfe.
            c.juncoes =
                QStringLiteral(
                    " left join estlct2c on estlct2c.lct_fg = estlct3c.lct_fg and estlct2c.lct_tipo = "
                    "estlct3c.lct_tipo and estlct2c.lct_nota = estlct3c.lct_nota and estlct2c.lct_cod_forn = "
                    "estlct3c.lct_cod_forn and estlct2c.lct_serie = estlct3c.lct_serie and estlct2c.lct_seq "
                    "= "
                    "estlct3c.lct_seq") +
                juncaoNFe(respostaNFe);
        } else if (compl_) {
            // The complementary lines keep their own nfe_ columns.
            c.valores = {col("nfe_origem_merc"), col("nfe_cfop"), mapaICMS(col("nfe_cst")),
                         mapaPisCofins(col("nfe_cst_pis")), mapaPisCofins(col("nfe_cst_cofins"))};
        } else {
            // Sale and transfer read the same lct_ columns through the side's line table.
            c.valores = {col("lct_origem_merc"), col("lct_cfop"), mapaICMS(col("lct_cst")),
                         mapaPisCofins(col("lct_pis_cst")), mapaPisCofins(col("lct_cofins_cst"))};
        }
    } else if (tabela == QLatin1String("lctpc")) {
        c.colunas = {"lct_base_pis",    "lct_perc_pis",    "lct_valor_pis",
                     "lct_base_cofins", "lct_perc_cofins", "lct_valor_cofins"};
        // Only the complementary side stores the tax values. The other sides derive them from base
        // and rate.
        if (compl_) {
            c.valores = {col("nfe_base_pis"),    col("nfe_aliq_pis"),    col("nfe_vlr_pis"),
                         col("nfe_base_cofins"), col("nfe_aliq_cofins"), col("nfe_vlr_cofins")};
        } else {
            // The value is truncated, not rounded, to two places. For example, base 150.00 at 1.65
            // gives 2.475, which is stored as 2.47.
            auto valor = [&](const QString& base, const QString& aliq) {
                return QStringLiteral("truncate(((%1 * %2) / 100),2)").arg(col(base), col(aliq));
            };
            c.valores = {
                col("lct_pis_base"),    col("lct_pis_aliq"),    valor("lct_pis_base", "lct_pis_aliq"),
                col("lct_cofins_base"), col("lct_cofins_aliq"), valor("lct_cofins_base", "lct_cofins_aliq")};
        }
        if (compra) c.juncoes = juncaoNFe(respostaNFe);
    } else if (tabela == QLatin1String("lcticms")) {
        c.colunas = {"lct_tipo_icms",        "lct_modalidade_bc",  "lct_perc_reducao_bc",
                     "lct_valor_bc",         "lct_perc",           "lct_valor_operacao",
                     "lct_perc_diferimento", "lct_valor_diferido", "lct_valor_icms"};
        // Type 1 and modality 3 are fixed. Operation value, deferral percentage and deferred value
        // start at 0 and are recomputed by the update that follows this table in
        // Converter_NotaImpostoItem.
        if (compra) {
            c.valores = {"1",
                         "3",
                         se(kNFeICMS, "infnfe.nfe_icms_perc_red_bc", "0"),
                         se(kNFeICMS, "infnfe.nfe_icms_base", "estlct3c.lct_base_icms"),
                         se(kNFeICMS, "infnfe.nfe_icms_aliq", "estlct3c.lct_aliq_icms"),
                         "0",
                         "0",
                         "0",
                         se(kNFeICMS, "infnfe.nfe_icms_vlr", "estlct3c.lct_vlr_icms")};
            c.juncoes = juncaoNFe(respostaNFe);
            // A line qualifies when its NF-e CST is in the list, or when the line has base or
            // value and its own code is in the list. Without NF-e the first test compares -1 and
            // fails.
            c.condicao =
                QStringLiteral(" ((") + se(kNFeICMS, "ifnull(infnfe.nfe_icms_cst,-1)", "-1") +
                QStringLiteral(
                    " in (00,10,20,30,51,70,90)) or (((estlct3c.lct_base_icms > 0) or (estlct3c.lct_vlr_icms "
                    "> 0)) and (estlct3c.lct_cst in (0,1,2,3,7,9,10))))");
        } else if (compl_) {
            // The entry's ICMS type is 1 only when the line's nfe_creditar_icms is 0.
            c.valores = {"if (nfecompl2.nfe_creditar_icms = 0,1,0)",
                         "3",
                         "0",
                         col("nfe_base_icms"),
                         col("nfe_aliq_icms"),
                         "0",
                         "0",
                         "0",
                         col("nfe_vlr_icms")};
            c.condicao = QStringLiteral(
                " (((nfecompl2.nfe_base_icms > 0) or (nfecompl2.nfe_vlr_icms > 0)) and (nfecompl2.nfe_cst in "
                "(0,1,2,3,9)))");
        } else {
            // Sale and transfer lines give only base, rate and value. The other columns are
            // constants.
            c.valores = {"1", "3", "0", col("lct_base_icms"), col("lct_aliq_icms"),
                         "0", "0", "0", col("lct_vlr_icms")};
            // Lines whose code is outside 0, 1, 2, 3 and 9, or that have neither base nor value,
            // get no ICMS entry.
            c.condicao = QStringLiteral(" (((%1 > 0) or (%2 > 0)) and (%3 in (0,1,2,3,9)))")
                             .arg(col("lct_base_icms"), col("lct_vlr_icms"), col("lct_cst"));
        }
    } else if (tabela == QLatin1String("lcticmsst")) {
        c.colunas = {"lct_tipo_icms_st",    "lct_modalidade_bc_st", "lct_mva_st",       "lct_pmc_st",
                     "lct_perc_reducao_bc", "lct_base_icms_st",     "lct_perc_icms_st", "lct_valor_icms_st"};
        // The purchase side takes ST base and value from the line only when its code is 1, 3, 9 or
        // 10, with null read as 0. MVA, reduction and rate come from the NF-e when it carries ST
        // figures. PMC comes from it when it is above 0.
        if (compra) {
            c.valores = {"0",
                         "4",
                         se(kNFeST, "infnfe.nfe_icms_st_mva", "0"),
                         se("(ifnull(infnfe.nfe_nota,0) > 0) and (ifnull(infnfe.nfe_pmc,0) > 0)",
                            "infnfe.nfe_pmc", "0"),
                         se(kNFeST, "infnfe.nfe_icms_st_perc_red_bc", "0"),
                         se("estlct3c.lct_cst in (1,3,9,10)", "(COALESCE(estlct3c.lct_base_st,0))", "0"),
                         se(kNFeST, "infnfe.nfe_icms_st_aliq", "0"),
                         se("estlct3c.lct_cst in (1,3,9,10)", "(COALESCE(estlct3c.lct_vlr_st,0))", "0")};
            c.juncoes = juncaoNFe(respostaNFe);
            // Same shape as the ICMS condition: NF-e CST in 10, 30, 70 or 90, or line ST base or
            // value with a line code in 1, 3, 9 or 10.
            c.condicao =
                QStringLiteral(" ((") + se(kNFeST, "ifnull(infnfe.nfe_icms_cst,-1)", "-1") +
                QStringLiteral(
                    " in (10,30,70,90)) or (((estlct3c.lct_base_st > 0) or (estlct3c.lct_vlr_st > 0)) and "
                    "(estlct3c.lct_cst in (1,3,9,10))))");
        } else if (compl_) {
            // The complementary side has its own ST rate column. The MVA, PMC and reduction
            // columns are written as 0.
            c.valores = {"0", "4", "0", "0", "0", col("nfe_base_st"), col("nfe_aliq_st"), col("nfe_vlr_st")};
            c.condicao = QStringLiteral(
                " (((nfecompl2.nfe_base_st > 0) or (nfecompl2.nfe_vlr_st > 0)) and (nfecompl2.nfe_cst in "
                "(1,3,9)))");
        } else {
            // Sale and transfer lines carry no ST rate, so 0 is stored.
            c.valores = {"0", "4", "0", "0", "0", col("lct_base_st"), "0", col("lct_vlr_st")};
            c.condicao = QStringLiteral(" (((%1 > 0) or (%2 > 0)) and (%3 in (1,3,9)))")
                             .arg(col("lct_base_st"), col("lct_vlr_st"), col("lct_cst"));
        }
    } else if (tabela == QLatin1String("lcticmsstret") && compra) {
        c.colunas = {"lct_valor_bc_st_ret", "lct_perc_icms_st_ret", "lct_valor_icms_st_ret"};
        c.valores = {"0", "0", "estlct3c.lct_vlr_ret"};
        c.condicao = QStringLiteral(" estlct3c.lct_vlr_ret > 0");
    } else if (tabela == QLatin1String("lctiss") && lado.base == kVenda) {
        c.colunas = {"lct_base_iss",      "lct_deducao_bc_iss",       "lct_perc_iss",
                     "lct_valor_issqn",   "lct_municipio_incidencia", "lct_cnae",
                     "lct_servico_11603", "lct_codigo_municipio"};
        // The base is the item total less its discount. The rate is truncated to a whole number:
        // for example, ISS 5.00 on 100.00 gives 5. CNAE falls back to 0, and the activity and
        // municipal codes fall back to an empty string when the product or activity has no match.
        c.valores = {
            "(estlct2v.lct_vlr_total - estlct2v.lct_vlr_descto)",
            "0",
            "truncate(((estlct3v.lct_vlr_iss / (estlct2v.lct_vlr_total - estlct2v.lct_vlr_descto)) * 100),0)",
            "estlct3v.lct_vlr_iss",
            "0",
            "if (ifnull(prod2.cad_cnae,0) > 0,prod2.cad_cnae,0)",
            "ifnull(ativiss.ativiss_codigo,'')",
            "ifnull(prod1.cad_cod_trib_mun,'')"};
        // The item, its two product rows and the activity row are left joins, so a line without
        // them is still converted with the fallback values.
        c.juncoes = QStringLiteral(
            " left join estlct2v on estlct2v.lct_fg = estlct3v.lct_fg and estlct2v.lct_tipo = "
            "estlct3v.lct_tipo"
            " and estlct2v.lct_nota = estlct3v.lct_nota and estlct2v.lct_serie = estlct3v.lct_serie"
            " and estlct2v.lct_seq = estlct3v.lct_seq"
            " left join estcad1 as prod1 on prod1.cad_fg = estlct2v.lct_fg and prod1.cad_codigo = "
            "estlct2v.lct_codigo"
            " left join estcad2 as prod2 on prod2.cad_fg = estlct2v.lct_fg and prod2.cad_codigo = "
            "estlct2v.lct_codigo"
            " left join parativiss as ativiss on ativiss.ativiss_seq = prod2.cad_atividade");
        c.condicao = QStringLiteral(" estlct3v.lct_vlr_iss > 0");
    }
    return c;
}

// Compares the note's line count with the lines that matched an NF-e item: "SIM" when every line
// matched. For example, 3 lines with 2 matched give 3 - 2 = 1 and "NAO". The caller appends the
// where clause.
const QString kRespostaNFe = QStringLiteral(
    "select if((count(3c.lct_tipo)-count(nf.nfe_seq_item))=0,\"SIM\",\"NAO\") as numitensiguais from "
    "estlct3c as 3c"
    " left join estlct4c as 4c on 4c.lct_fg = 3c.lct_fg and 4c.lct_tipo = 3c.lct_tipo and 4c.lct_nota = "
    "3c.lct_nota"
    " and 4c.lct_cod_forn = 3c.lct_cod_forn and 4c.lct_serie = 3c.lct_serie"
    " left join infnfe as nf on nf.nfe_chave_nfe = 4c.lct_chave_nfe and nf.nfe_seq_item = 3c.lct_seq");

// Operation, deferred and deferral percentage of the purchase side's ICMS entries; an entry
// without operation ICMS gets percentage 0 instead of a division by zero.
QString listaDiferimento() {
    // v is the operation ICMS: for example, base 1000 at 18 gives 180.
    const QString v = QStringLiteral(" ((ic.lct_valor_bc * ic.lct_perc) / 100) ");
    // d is what was not charged: with ICMS 120 it is 180 - 120 = 60.
    const QString d = QStringLiteral(" (((ic.lct_valor_bc * ic.lct_perc) / 100) - ic.lct_valor_icms) ");
    // p is d as a percentage of v, cast to decimal(7,2): 60 / 180 gives 33.33.
    const QString p = QStringLiteral(" if (") + v + QStringLiteral(" = 0, 0, (cast((") + d +
                      QStringLiteral(" / ") + v + QStringLiteral(") * 100 as decimal(7, 2)))) ");
    // Every expression reads only base, rate and ICMS, which the update does not set. The order of
    // the three assignments therefore does not change the result.
    return QStringLiteral(" ic.lct_valor_operacao = ") + v + QStringLiteral(", ic.lct_valor_diferido = ") +
           d + QStringLiteral(", ic.lct_perc_diferimento = ") + p;
}

// ---- the divergence reset of a purchase note's entries ------------------------------------------

// The note's side, branch, kind, number, series and supplier, in this order.
void valoresNotaDivergencia(int canal, const TNI_ChaveItem& chave) {
    // Binds the values in the order of the placeholders in both statements that use this helper:
    // base, branch, kind, number, series, participant.
    Valores v(canal);
    v.inteiro(chave.lct_base_oper), v.inteiro(chave.lct_fg), v.inteiro(chave.lct_tipo);
    v.inteiro(chave.lct_nota), v.texto(chave.lct_serie), v.inteiro(chave.lct_codigo_participante);
}

// Whether the purchase note exists and was keyed in by hand: its origin row is missing or names no
// origin.
bool compraDigitadaDivergencia(int canal, QString& sql, const TNI_ChaveItem& chave) {
    // The left join keeps a note that has no estlct4c row. Its origin is then null and read with
    // the default -1.
    sql = QStringLiteral(
        "select estlct1c.lct_nota,estlct4c.lct_origem_lcto from estlct1c left join estlct4c on "
        "estlct4c.lct_fg = "
        "estlct1c.lct_fg and estlct4c.lct_tipo = estlct1c.lct_tipo and estlct4c.lct_nota = "
        "estlct1c.lct_nota and "
        "estlct4c.lct_serie = estlct1c.lct_serie and estlct4c.lct_cod_forn = estlct1c.lct_cod_forn where "
        "estlct1c.lct_fg = :fg and estlct1c.lct_tipo = :tipo and estlct1c.lct_nota = :nota and "
        "estlct1c.lct_serie = "
        ":serie and estlct1c.lct_cod_forn = :cod_forn");
    Envia_SQL(sql);
    {
        // Binds branch, kind, number, series and supplier in placeholder order. The base is not
        // bound because the statement has no placeholder for it.
        Valores v(canal);
        v.inteiro(chave.lct_fg), v.inteiro(chave.lct_tipo), v.inteiro(chave.lct_nota),
            v.texto(chave.lct_serie);
        v.inteiro(chave.lct_codigo_participante);
    }
    Exec_SQL(canal, EXEC_ABRIR);
    // A note with no header row is not keyed in, so no reset happens.
    if (Exec_SQL(canal, EXEC_EOF)) return false;
    // A missing or null origin, read as -1, counts as keyed in by hand, as does any negative
    // origin.
    return LeituraCampos::InteiroPadrao(canal, QStringLiteral("lct_origem_lcto"), -1) < 0;
}

// The note's total less what its items add up to (products, discounts, ST, IPI, freight, expenses,
// insurance and transfer of charges); nothing when the note has no row.
Currency diferencaTotaisDivergencia(int canal, QString& sql, const TNI_ChaveItem& chave) {
    // Sums the item values of the purchase lines, their ST entries of the same base, IPI and the
    // estlct6c charges, then subtracts that from the header total. For example, total 1000 against
    // products 900, ST 50, IPI 30 and freight 20 gives 0, and no reset happens.
    sql = QStringLiteral(
        "select  (total_nota - (total_bruto - total_desconto + total_st + total_ipi + total_frete + "
        "total_despesa + "
        "total_seguro + total_repasse)) as diferenca from (select  estlct1c.lct_vlr_nota as "
        "total_nota,sum(ifnull(estlct2c.lct_vlr_total,0)) as "
        "total_bruto,sum(ifnull(estlct2c.lct_vlr_descto,0)) as "
        "total_desconto,sum(ifnull(lcticmsst.lct_valor_icms_st,0)) as "
        "total_st,sum(ifnull(estlct3c.lct_vlr_ipi,0)) "
        "as total_ipi,sum(ifnull(estlct6c.lct_vlr_frete,0)) as "
        "total_frete,sum(ifnull(estlct6c.lct_vlr_despesa,0)) "
        "as total_despesa,sum(ifnull(estlct6c.lct_vlr_seguro,0)) as "
        "total_seguro,sum(ifnull(estlct6c.lct_vlr_repasse,0)) as total_repasse from estlct1c left join "
        "estlct2c on "
        "estlct2c.lct_fg = estlct1c.lct_fg and estlct2c.lct_tipo = estlct1c.lct_tipo and "
        "estlct2c.lct_nota = "
        "estlct1c.lct_nota and estlct2c.lct_cod_forn = estlct1c.lct_cod_forn and estlct2c.lct_serie = "
        "estlct1c.lct_serie left join estlct3c on estlct3c.lct_fg = estlct2c.lct_fg and "
        "estlct3c.lct_tipo = "
        "estlct2c.lct_tipo and estlct3c.lct_nota = estlct2c.lct_nota and estlct3c.lct_cod_forn = "
        "estlct2c.lct_cod_forn and estlct3c.lct_serie = estlct2c.lct_serie and estlct3c.lct_seq = "
        "estlct2c.lct_seq "
        "left join estlct6c on estlct6c.lct_fg = estlct2c.lct_fg and estlct6c.lct_tipo = "
        "estlct2c.lct_tipo and "
        "estlct6c.lct_nota = estlct2c.lct_nota and estlct6c.lct_cod_forn = estlct2c.lct_cod_forn and "
        "estlct6c.lct_serie = estlct2c.lct_serie and estlct6c.lct_seq = estlct2c.lct_seq left join "
        "lcticmsst on "
        "lcticmsst.lct_fg = estlct2c.lct_fg and lcticmsst.lct_tipo = estlct2c.lct_tipo and "
        "lcticmsst.lct_nota = "
        "estlct2c.lct_nota and lcticmsst.lct_codigo_participante = estlct2c.lct_cod_forn and "
        "lcticmsst.lct_serie = "
        "estlct2c.lct_serie and lcticmsst.lct_seq = estlct2c.lct_seq and lcticmsst.lct_base_oper = "
        ":baseoperacao "
        "where estlct1c.lct_fg = :fg and estlct1c.lct_tipo = :tipo and estlct1c.lct_nota = :nota and "
        "estlct1c.lct_serie = :serie and estlct1c.lct_cod_forn = :cod_forn) as temp1");
    Envia_SQL(sql);
    valoresNotaDivergencia(canal, chave);
    Exec_SQL(canal, EXEC_ABRIR);
    // Without a row the result is a default Currency, which the caller tests with isZero.
    if (Exec_SQL(canal, EXEC_EOF)) return Currency();
    return LeituraCampos::MoedaBranda(canal, QStringLiteral("diferenca"));
}

// The note's rows in every entry table.
void apagaEntradasDivergencia(int canal, QString& sql, const TNI_ChaveItem& chave) {
    // Walks the fifteen tables in kTabelas. Entry tables outside that list, such as lctextras,
    // keep their rows.
    for (const QString& tabela : kTabelas) {
        sql = QStringLiteral("delete from ") + tabela +
              QStringLiteral(
                  " where lct_base_oper = :base_oper and lct_fg = :fg and lct_tipo = :tipo and lct_nota "
                  "= :nota"
                  "\tand lct_serie = :serie\tand lct_codigo_participante = :codigo_participante");
        // The statement is prepared and bound again for each table, because each delete is a
        // separate statement.
        Envia_SQL(sql);
        valoresNotaDivergencia(canal, chave);
        Exec_SQL(canal, EXEC_EXECUTAR);
    }
}

}  // namespace

// The sequence is left out of the filter, so a CFOP row of any item of the note makes the answer
// true.
bool TNotaImpostoDAO::NotaImpostoItem_Existe(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "NotaImpostoItem_Existe", [&] {
        sql_ = QStringLiteral(
            "select count(*) as qtde from lctcfop  where lctcfop.lct_fg=:fg and lctcfop.lct_base_oper = "
            ":base_oper and "
            "lctcfop.lct_tipo = :tipo and lctcfop.lct_nota = :nota\tand lctcfop.lct_serie = :serie\tand "
            "lctcfop.lct_codigo_participante = :codigo_participante");
        // Binds branch, base, kind, number, series and participant, in the order of this
        // statement's placeholders.
        Envia_SQL(sql_);
        Valores v(canal_);
        v.inteiro(chave.lct_fg), v.inteiro(chave.lct_base_oper), v.inteiro(chave.lct_tipo),
            v.inteiro(chave.lct_nota);
        v.texto(chave.lct_serie), v.inteiro(chave.lct_codigo_participante);
        Exec_SQL(canal_, EXEC_ABRIR);
        // Without a row the answer is false.
        if (Exec_SQL(canal_, EXEC_EOF)) return false;
        return LeituraCampos::InteiroPadrao(canal_, QStringLiteral("qtde"), 0) > 0;
    });
}

// The checks run in order and stop at the first that fails: purchase base, note keyed in by hand,
// then a non-zero total difference. Only when all three pass are the entries deleted. sql_ then
// holds the last statement sent.
bool TNotaImpostoDAO::NotaImpostoItem_TotalizadoresResetDivergencia(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "NotaImpostoItem_TotalizadoresResetDivergencia", [&] {
        if (chave.lct_base_oper != kCompra) return false;
        if (!compraDigitadaDivergencia(canal_, sql_, chave)) return false;
        if (diferencaTotaisDivergencia(canal_, sql_, chave).isZero()) return false;
        apagaEntradasDivergencia(canal_, sql_, chave);
        return true;
    });
}

// For each table in kTabelas, this sends one insert-select of the entries that are missing. On the
// purchase side an update of the ICMS deferral columns follows the ICMS table. Each statement
// replaces sql_.
void TNotaImpostoDAO::Converter_NotaImpostoItem(const QString& filiais, std::int16_t baseOper,
                                                std::int16_t tipo, std::int32_t nota, const QString& serie,
                                                std::int64_t participante, QString& status) {
    Protege_Generico(kClasse, "Converter_NotaImpostoItem", [&] {
        status.clear();
        // A base outside the sale-to-complementary range returns without sending any SQL.
        if (baseOper < kVenda || baseOper > kComplementar) return;
        const QString lista = listaFiliais(filiais);
        const bool porNota = nota > 0;
        const Lado lado = ladoDe(baseOper);
        const bool compra = baseOper == kCompra;

        // One note is one branch.
        const std::int64_t filial = porNota ? Converte_InteiroEstrito(lista) : 0;
        // Binds branch, kind, number, series and, for purchases, supplier, in the order of the
        // placeholders of condicaoNota.
        auto valoresDaNota = [&](Valores& v) {
            v.inteiro(filial);
            v.inteiro(tipo), v.inteiro(nota), v.texto(serie);
            if (compra) v.inteiro(participante);
        };

        QString respostaNFe;
        if (compra) {
            // By note, the NF-e answer is computed once and put into the SQL as the literal "SIM"
            // or "NAO". An empty result also gives "NAO".
            if (porNota) {
                sql_ = kRespostaNFe +
                       QStringLiteral(
                           " where 3c.lct_fg = :fg and 3c.lct_tipo = :tipo and 3c.lct_nota = :nota and "
                           "3c.lct_serie = :serie and 3c.lct_cod_forn = :codforn");
                Envia_SQL(sql_);
                Valores v(canal_);
                v.inteiro(filial);
                v.inteiro(tipo), v.inteiro(nota), v.texto(serie), v.inteiro(participante);
                Exec_SQL(canal_, EXEC_ABRIR);
                const bool sim = !Exec_SQL(canal_, EXEC_EOF) &&
                                 LeituraCampos::TextoLongo(canal_, QStringLiteral("numitensiguais")) ==
                                     QLatin1String("SIM");
                respostaNFe = sim ? QStringLiteral("\"SIM\"") : QStringLiteral("\"NAO\"");
            } else {
                // Across notes, the answer becomes a subquery correlated with each purchase line's
                // note. Each line is therefore judged by its own note's NF-e match.
                respostaNFe =
                    QLatin1Char('(') + kRespostaNFe +
                    QStringLiteral(
                        " where 3c.lct_fg = estlct3c.lct_fg and 3c.lct_tipo = estlct3c.lct_tipo and "
                        "3c.lct_nota = estlct3c.lct_nota and 3c.lct_serie = estlct3c.lct_serie and "
                        "3c.lct_cod_forn = estlct3c.lct_cod_forn)");
            }
        }

        // Joins the header to its lines on branch, kind, number and series, using the bare column
        // names after the dot. Only the run across notes uses it, so that the branch filter can
        // test the header's branch.
        QString deCapa = QStringLiteral(" from ") + lado.capa + QStringLiteral(" inner join ") + lado.linha +
                         QStringLiteral(" on ") + lado.fg + QStringLiteral(" = ") + lado.capa +
                         QStringLiteral(".") + lado.fg.section('.', 1) + QStringLiteral(" and ") + lado.tipo +
                         QStringLiteral(" = ") + lado.capa + QStringLiteral(".") + lado.tipo.section('.', 1) +
                         QStringLiteral(" and ") + lado.nota + QStringLiteral(" = ") + lado.capa +
                         QStringLiteral(".") + lado.nota.section('.', 1) + QStringLiteral(" and ") +
                         lado.serie + QStringLiteral(" = ") + lado.capa + QStringLiteral(".") +
                         lado.serie.section('.', 1);
        if (compra) deCapa += QStringLiteral(" and estlct3c.lct_cod_forn = estlct1c.lct_cod_forn");
        // The note's placeholders. For purchases the supplier is added because purchase notes are
        // also keyed by supplier.
        const QString condicaoNota =
            QStringLiteral(" %1 = :fg and %2 = :tipo and %3 = :nf and %4 = :serie")
                .arg(lado.fg, lado.tipo, lado.nota, lado.serie) +
            (compra ? QStringLiteral(" and estlct3c.lct_cod_forn = :forn") : QString());

        for (const QString& tabela : kTabelas) {
            const Conversao c = conversao(tabela, lado, respostaNFe);
            // Tables that this side does not convert send no statement.
            if (c.colunas.isEmpty()) continue;
            // The seven key columns come first, then the table's own columns. The select below
            // supplies its expressions in the same order.
            QString s =
                QStringLiteral("insert into ") + tabela +
                QStringLiteral(
                    " ( lct_fg,lct_tipo,lct_nota,lct_codigo_participante,lct_seq,lct_serie,lct_base_oper");
            for (const QString& col : c.colunas) s += QLatin1Char(',') + col;
            // The run across notes asks MySQL not to cache the select.
            s += QStringLiteral(") select ") + (porNota ? QString() : QStringLiteral(" sql_no_cache ")) +
                 QLatin1Char(' ') + lado.fg + QLatin1Char(',') + lado.tipo + QLatin1Char(',') + lado.nota +
                 QLatin1Char(',') + lado.participante + QLatin1Char(',') + lado.seq + QLatin1Char(',') +
                 lado.serie + QStringLiteral(",:baseoperacao");
            for (const QString& val : c.valores) s += QLatin1Char(',') + val;
            s += porNota ? QStringLiteral(" from ") + lado.linha : deCapa;
            s += c.juncoes;
            // Left join of the target table on the line's full key. Lines that already have an
            // entry find a row here and are excluded by the last where condition.
            s += QStringLiteral(" left join ") + tabela + QStringLiteral(" on ") + tabela +
                 QStringLiteral(".lct_fg = ") + lado.fg + QStringLiteral(" and ") + tabela +
                 QStringLiteral(".lct_base_oper = :baseoperacao and ") + tabela +
                 QStringLiteral(".lct_tipo = ") + lado.tipo + QStringLiteral(" and ") + tabela +
                 QStringLiteral(".lct_nota = ") + lado.nota + QStringLiteral(" and ") + tabela +
                 QStringLiteral(".lct_serie = ") + lado.serie + QStringLiteral(" and ") + tabela +
                 QStringLiteral(".lct_seq = ") + lado.seq + QStringLiteral(" and ") + tabela +
                 QStringLiteral(".lct_codigo_participante = ") + lado.participante;
            QStringList condicoes;
            // By note the note's key filters the lines. Across notes, a non-empty list filters the
            // header's branch, and an empty list converts every branch.
            if (porNota)
                condicoes << condicaoNota;
            else if (!lista.isEmpty())
                condicoes << QLatin1Char(' ') + lado.capa + QStringLiteral(".") + lado.fg.section('.', 1) +
                                 QStringLiteral(" in (") + lista + QLatin1Char(')');
            if (!c.condicao.isEmpty()) condicoes << c.condicao;
            // Keeps only lines with no entry in the target table. Existing entries stay, and
            // running the conversion again adds only what is still missing.
            condicoes << QStringLiteral(" (ifnull(") + tabela + QStringLiteral(".lct_nota,0) <= 0)");
            s += QStringLiteral(" where") + condicoes.join(QStringLiteral(" and"));
            sql_ = s;
            Envia_SQL(sql_);
            Valores v(canal_);
            // :baseoperacao appears first in the text, in the select list, so it is bound before
            // the note's values.
            v.inteiro(baseOper);
            if (porNota) valoresDaNota(v);
            Exec_SQL(canal_, EXEC_EXECUTAR);

            // Runs after every purchase ICMS insert. It recomputes operation, deferred value and
            // percentage for all of the note's or branch's purchase ICMS entries, including
            // entries that existed before.
            if (compra && tabela == QLatin1String("lcticms")) {
                // The filter has no sequence, so every ICMS entry of the note is updated.
                if (porNota) {
                    sql_ = QStringLiteral("update lcticms as ic set ") + listaDiferimento() +
                           QStringLiteral(
                               "where ic.lct_fg = :fg  and ic.lct_tipo = :tipo  and ic.lct_nota = :nota  and "
                               "ic.lct_serie = :serie  and ic.lct_codigo_participante = :forn  and "
                               "ic.lct_base_oper = "
                               ":baseoperacao ");
                    Envia_SQL(sql_);
                    Valores u(canal_);
                    // Binds branch, kind, number, series, supplier and base, in the order of this
                    // update's placeholders.
                    u.inteiro(filial);
                    u.inteiro(tipo), u.inteiro(nota), u.texto(serie), u.inteiro(participante),
                        u.inteiro(baseOper);
                } else {
                    // Only purchase-side entries of the same series: other notes that share the numbers stay.
                    sql_ =
                        QStringLiteral(
                            "update lcticms as ic  inner join estlct3c as 3c on 3c.lct_fg = ic.lct_fg  and "
                            "3c.lct_tipo = ic.lct_tipo  and 3c.lct_nota = ic.lct_nota  and 3c.lct_serie = "
                            "ic.lct_serie  and 3c.lct_cod_forn = ic.lct_codigo_participante  and 3c.lct_seq "
                            "= "
                            "ic.lct_seq  inner join estlct1c as 1c on 1c.lct_fg = 3c.lct_fg  and 1c.lct_nota "
                            "= "
                            "3c.lct_nota  and 1c.lct_tipo = 3c.lct_tipo  and 1c.lct_serie = 3c.lct_serie  "
                            "and "
                            "1c.lct_cod_forn = 3c.lct_cod_forn  set ") +
                        listaDiferimento() + QStringLiteral(" where ic.lct_base_oper = 1");
                    // An empty list leaves out the branch filter, so the update covers every
                    // branch.
                    if (!lista.isEmpty())
                        sql_ += QStringLiteral(" and 1c.lct_fg in (") + lista + QLatin1Char(')');
                    Envia_SQL(sql_);
                    // This statement has no placeholders, so nothing is bound.
                    MapaLinha::Valores(canal_).add(SQL_SEM_PARAMETROS, QString());
                }
                // Runs whichever of the two updates was prepared above.
                Exec_SQL(canal_, EXEC_EXECUTAR);
            }
        }
    });
}
