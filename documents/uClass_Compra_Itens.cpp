// Entry notes: items with their fraction kinds and KV7 product pendency, item taxes (estlct3c,
// estlct6c, the Simples credit) and the lists of items and taxes of a note read back. Everything
// runs inside the caller's transaction, after the header posted on the same object.
#include <QRegularExpression>

#include "documents/CredSimples.h"
#include "documents/uClass_Compra.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_NSUKV7.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"

namespace {

using C = TOperacaoCompra;

// The operation number passed to both the KV7 check and the pendency call for products.
constexpr int kOperKV7Produto = 20;
// Upper bound for discount percentages and ICMS rates.
const Currency kCemPorCento = Currency::fromInteger(100);

QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

// The key columns of an entry-note row.
MapaLinha::Linha linhaItem(const char* tabela, const TReg_ChaveCompra& chave, int numTipo,
                           const QString& serie, int sequencia) {
    // The caller passes numTipo and serie already converted, and chains further columns onto the
    // returned row before inserting.
    MapaLinha::Linha l{QLatin1String(tabela)};
    l.inteiro("lct_fg", "fg", chave.FG)
        .inteiro("lct_tipo", "tipo", numTipo)
        .inteiro("lct_nota", "nota", chave.Nota)
        .inteiro("lct_cod_forn", "cod_forn", chave.Fornecedor)
        .texto("lct_serie", "serie", serie)
        .inteiro("lct_seq", "seq", sequencia);
    return l;
}

// "a.lct_fg=b.lct_fg and ..." over the columns of the item key; `fornecedor` the participant column.
QString juncaoItem(const QString& a, const QString& b, const QString& fornecedor, bool baseOper) {
    // Example: juncaoItem("c6","estlct2c","lct_cod_forn",false) gives "c6.lct_fg=estlct2c.lct_fg
    // and ... c6.lct_seq=estlct2c.lct_seq and c6.lct_cod_forn=estlct2c.lct_cod_forn". Tables whose
    // supplier column is lct_codigo_participante join it to b's lct_cod_forn.
    QString s;
    for (const char* col : {"lct_fg", "lct_tipo", "lct_nota", "lct_serie", "lct_seq"})
        s += QStringLiteral("%1.%3=%2.%3 and ").arg(a, b, QLatin1String(col));
    if (baseOper) s += a + QStringLiteral(".lct_base_oper=1 and ");
    return s + a + QLatin1Char('.') + fornecedor + QLatin1Char('=') + b + QStringLiteral(".lct_cod_forn");
}

// A caller's list of codes goes into the text only when it is codes between commas.
QString listaDeCodigos(const QString& lista) {
    // The list is spliced into the statement text rather than bound. Only digits, commas and
    // whitespace pass: "5, 12" is accepted, "5;12" throws, and an empty list also throws.
    static const QRegularExpression re(QStringLiteral("^\\s*\\d+\\s*(,\\s*\\d+\\s*)*$"));
    if (!re.match(lista).hasMatch()) throw Exception(QStringLiteral("Lista de CFOP inválida: ") + lista);
    return lista;
}

// Binds fg, nota, tipo, forn, in that order, unlike the Info rows' order. The series is bound only
// when non-empty, so the caller must add the :serie clause exactly when it passes one.
void ligaChave(int canal, const TReg_ChaveCompra& chave, int numTipo, const QString& serie) {
    MapaLinha::Valores valores(canal);
    valores.inteiro(chave.FG);
    valores.inteiro(chave.Nota);
    valores.inteiro(numTipo);
    valores.inteiro(chave.Fornecedor);
    if (!serie.isEmpty()) valores.texto(serie);
}

// The item list's columns and joins: each item with its taxes, fraction kind, relief, Simples
// credit, NF-e layout and, when asked, the supplier's own description.
QString sqlItens(bool porDescricao, bool comCodProdForn) {
    const QString e2 = QStringLiteral("estlct2c");
    // Missing joined rows read as defaults: the fraction kind as 3, and relief and Simples credit
    // as 0. The returned IPI is kept only when the note's NF-e layout version is 4.00. A note with
    // no nfelct1 row counts as 3.10, so its IPI reads 0.
    QString sql = QStringLiteral(
        "select estlct2c.lct_codigo, estlct2c.lct_produto_forn, estlct2c.lct_seq, estlct2c.lct_qtde, "
        "estlct2c.lct_vlr_total, estlct2c.lct_vlr_descto, estlct2c.lct_perc_desc, "
        "estlct2c.lct_tipo_produto, "
        "estlct2c.lct_laboratorio, c3.lct_cod_tributacao, estlct2c.lct_lote, estlct2c.lct_cfop, "
        "estlct2c.lct_qtde_lcto, estlct2c.lct_fracao_lcto, "
        "coalesce(ld.lct_valor_desoneracao,0) as lct_valor_desoneracao, "
        "if(coalesce(nfe.lct_versao_nfe,3.10) = 4.00, ifnull(c6.lct_vlr_ipi_dev, 0), 0) as "
        "lct_vlr_ipi_dev, "
        "coalesce(cred.lct_vlr_cred_simples,0) as lct_vlr_cred_simples, "
        "coalesce(fr.lct_tipo_fracao_lcto,3) as lct_tipo_fracao_lcto");
    // These columns come with the inner join on estcad below, so in this mode items with no
    // catalog row for their code are left out of the result.
    if (porDescricao)
        sql += QStringLiteral(", estcad.cad_descricao, estcad.cad_apresentacao, estcad.cad_laboratorio");
    if (comCodProdForn) sql += QStringLiteral(", t.lct_codigo_prod_forn");
    sql += QStringLiteral(" from estlct2c");
    if (porDescricao) sql += QStringLiteral(" inner join estcad on estcad.cad_codigo=estlct2c.lct_codigo");
    sql += QStringLiteral(" left join estlct6c c6 on ") + juncaoItem("c6", e2, "lct_cod_forn", false) +
           QStringLiteral(" left join estlct3c c3 on ") + juncaoItem("c3", e2, "lct_cod_forn", false) +
           QStringLiteral(" left join estfracaolct fr on ") + juncaoItem("fr", e2, "lct_cod_forn", false) +
           QStringLiteral(" left join lctdesoneracao ld on ") +
           juncaoItem("ld", e2, "lct_codigo_participante", true) +
           QStringLiteral(" left join estlctcredsimples cred on ") +
           juncaoItem("cred", e2, "lct_cod_forn", true) +
           QStringLiteral(
               " left join nfelct1 nfe on nfe.lct_fg=estlct2c.lct_fg and nfe.lct_base_oper=1 and "
               "nfe.lct_tipo=estlct2c.lct_tipo and nfe.lct_nota=estlct2c.lct_nota and "
               "nfe.lct_serie=estlct2c.lct_serie and nfe.lct_tipo in (14, 23, 24)");
    // The join must follow the same flag as the t.lct_codigo_prod_forn column, or the select would
    // name an alias that does not exist.
    if (comCodProdForn)
        sql += QStringLiteral(" left join nfelctterceiros t on ") +
               juncaoItem("t", e2, "lct_codigo_participante", true);
    return sql;
}

// The tax list's columns and joins; with the tax entries, the ICMS, exemption, FCP and ICMS-ST
// entries of the item found by its CFOP entry.
QString sqlTributos(bool comLancamentos) {
    const QString e3 = QStringLiteral("estlct3c");
    // info3 comes from the item's cprinf2 row with operation 3, which is the row
    // Lancar_InfoTributoNota_Fiscal writes from Informacao3.
    QString sql = QStringLiteral(
        "select estlct3c.*, coalesce(cf.lct_cfop_lcto,0) as cfop_nota, cf.lct_cfop_lcto, "
        "i3.cpr_str_info as info3, "
        "coalesce(c6.lct_vlr_frete,0) as item_vlr_frete, coalesce(c6.lct_vlr_seguro,0) as "
        "item_vlr_seguro, "
        "coalesce(c6.lct_vlr_despesa,0) as item_vlr_despesa, coalesce(c6.lct_vlr_repasse,0) as "
        "item_vlr_repasse, "
        "coalesce(c6.lct_vlr_gnre,0) as item_vlr_gnre, coalesce(c6.lct_vlr_ipi_dev,0) as "
        "item_vlr_ipi_dev, "
        "coalesce(c6.lct_base_st_dev,0) as item_base_st_dev, coalesce(c6.lct_vlr_st_dev,0) as "
        "item_vlr_st_dev, "
        "coalesce(c6.lct_vlr_ipi_entrada,0) as item_vlr_ipi_entrada, "
        "coalesce(c6.lct_base_fcp_st_dev,0) as item_base_fcp_st_dev, "
        "coalesce(c6.lct_vlr_fcp_st_dev,0) as item_vlr_fcp_st_dev, "
        "coalesce(cred.lct_aliq_cred_simples,0) as item_aliq_cred_simples, "
        "coalesce(cred.lct_vlr_cred_simples,0) as item_vlr_cred_simples, ");
    // Without the entries, zeros are selected under the same names, so the result has the same
    // columns either way. Le_TributoNF reads them only when comLancamentos is set.
    sql += comLancamentos
               ? QStringLiteral(
                     "ic.lct_valor_bc as icms_base, ic.lct_perc as icms_aliq, ic.lct_valor_icms as "
                     "icms_valor, "
                     "ic.lct_tipo_icms as icms_tipo, ii.lct_seq as isen_seq, ii.lct_valor_bc as isen_base, "
                     "ii.lct_perc_icms as isen_aliq, ii.lct_valor_icms as isen_valor, ii.lct_tipo_icms as "
                     "isen_tipo, "
                     "fcp.lct_perc_fcp as fcp_aliq, fcp.lct_valor_fcp as fcp_valor, st.lct_base_icms_st as "
                     "st_base, "
                     "st.lct_valor_icms_st as st_valor, st.lct_tipo_icms_st as st_tipo, "
                     "fst.lct_valor_fcp_st as fcpst_valor")
               : QStringLiteral(
                     "0 as icms_base, 0 as icms_aliq, 0 as icms_valor, 0 as icms_tipo, 0 as isen_seq, 0 as "
                     "isen_base, "
                     "0 as isen_aliq, 0 as isen_valor, 0 as isen_tipo, 0 as fcp_aliq, 0 as fcp_valor, 0 as "
                     "st_base, "
                     "0 as st_valor, 0 as st_tipo, 0 as fcpst_valor");
    sql += QStringLiteral(" from estlct3c left join lctcfop cf on ") +
           juncaoItem("cf", e3, "lct_codigo_participante", true) +
           QStringLiteral(
               " left join cprinf2 i3 on i3.cpr_fg=estlct3c.lct_fg and i3.cpr_tipo=estlct3c.lct_tipo and "
               "i3.cpr_nota=estlct3c.lct_nota and i3.cpr_serie=estlct3c.lct_serie and "
               "i3.cpr_seq=estlct3c.lct_seq and i3.cpr_cod_forn=estlct3c.lct_cod_forn and "
               "i3.cpr_operacao=3") +
           QStringLiteral(" left join estlct6c c6 on ") + juncaoItem("c6", e3, "lct_cod_forn", false) +
           QStringLiteral(" left join estlctcredsimples cred on ") +
           juncaoItem("cred", e3, "lct_cod_forn", true);
    if (comLancamentos) {
        const QString cf = QStringLiteral("cf");
        // Each entry table is joined to the CFOP entry cf over its full key plus base operation
        // and participant; chopped(5) drops the trailing " and ". When an item has no lctcfop row,
        // all these joins yield nulls, and Le_TributoNF falls back to the row's own ICMS.
        auto porCFOP = [&cf](const char* tabela, const char* alias) {
            QString s =
                QStringLiteral(" left join %1 %2 on ").arg(QLatin1String(tabela), QLatin1String(alias));
            for (const char* col : {"lct_fg", "lct_base_oper", "lct_tipo", "lct_nota", "lct_serie", "lct_seq",
                                    "lct_codigo_participante"})
                s += QStringLiteral("%1.%3=%2.%3 and ").arg(QLatin1String(alias), cf, QLatin1String(col));
            return s.chopped(5);
        };
        sql += porCFOP("lcticms", "ic") + porCFOP("lcticmsst", "st") + porCFOP("lcticmsisencao", "ii") +
               porCFOP("lctfcp", "fcp") + porCFOP("lctfcpst", "fst");
    }
    return sql;
}

}  // namespace

// ---- items --------------------------------------------------------------------------------------

QString TClass_Compra::Valida_InformacaoItens(const TReg_ESTLCT2c& item) const {
    // Returns the first failing check, or empty. The item needs a product or supplier code, a
    // positive quantity, a positive total and a positive sequence. "\r" breaks the message into
    // lines.
    if (item.Produto <= 0 && item.ProdutoFornecedor <= 0)
        return faltaInformar(QStringLiteral("CODIGO PRODUTO/CÓDIGO PRODUTO FORNECEDOR"));
    if (item.Quantidade <= 0)
        return QStringLiteral("Atenção! ") + faltaInformar(QStringLiteral("QUANTIDADE PRODUTO")) +
               QStringLiteral("\rVerifique a fração do produto com o código ") +
               QString::number(item.Produto);
    if (item.ValorTotal <= Currency())
        return QStringLiteral("Produto %1: o valor total não pode ser igual a ZERO").arg(item.Produto);
    if (item.Sequencia <= 0) return faltaInformar(QStringLiteral("SEQUENCIAMENTO"));
    return QString();
}

// Steps run in order: validation, the laboratory check for purchases, the discount limit, the
// estlct2c insert, the KV7 pendency and the fraction row. The row's type and the laboratory check
// use tipoAtual_, not capa.Tipo.
void TClass_Compra::Lancar_ItensNota_Fiscal(const TReg_ESTLCT1c& capa, const TReg_ESTLCT2c& item,
                                            QString& status) {
    Protege(QStringLiteral("Lancar_ItensNota_Fiscal"), [&] {
        status = Valida_InformacaoItens(item);
        if (!status.isEmpty()) return;
        status = Status::kErroDefault;
        const QString erroNota = QStringLiteral("Erro ao lancar itens nota de compra %1").arg(capa.Nota);
        if (tipoAtual_ == Get_NumTipo(C::Compra) && item.Laboratorio < 1) {
            status = erroNota + QStringLiteral(" laboratorio esta zerado.\rCódigo interno do produto: ") +
                     QString::number(item.Produto);
            return;
        }
        if (item.Produto < 1) {
            if (item.PercDesconto >= kCemPorCento) {
                status = erroNota +
                         QStringLiteral(".\r\rPercentual de desconto do produto com código do fornecedor ") +
                         QString::number(item.ProdutoFornecedor) + QStringLiteral(" e código de barras ") +
                         item.CodigoBarras + QStringLiteral(" está inválido");
                return;
            }
        } else {
            // A lookup status that is empty or the default error lets the item through. Any other
            // message stops it and is returned as is.
            TClass_Produto produto(3);
            QString st;
            produto.Consultar(QString::number(item.Produto), false, capa.FG, st);
            if (!st.isEmpty() && st != Status::kErroDefault) {
                status = st;
                return;
            }
            if (item.PercDesconto > kCemPorCento) {
                TReg_ESTCAD cad;
                // The catalog record is read only to name the product in the message.
                produto.Get_Reg_ESTCAD(cad);
                status =
                    erroNota + QStringLiteral(".\r\rPercentual de desconto do produto %1 %2 está inválido")
                                   .arg(item.Produto)
                                   .arg(cad.Descricao);
                return;
            }
        }
        const QString serie = Formata_Serie(capa.Tipo, capa.Serie);
        MapaLinha::Linha l = linhaItem("estlct2c", capa, tipoAtual_, serie, item.Sequencia);
        // The product kind is written as a decimal through its toString(4) text, and the lot is
        // cut to 13 characters.
        l.inteiro("lct_codigo", "codigo", item.Produto)
            .inteiro("lct_produto_forn", "produto_forn", item.ProdutoFornecedor)
            .inteiro("lct_qtde", "qtde", item.Quantidade)
            .decimal("lct_vlr_total", "vlr_total", item.ValorTotal)
            .decimal("lct_vlr_descto", "vlr_descto", item.ValorDesconto)
            .decimal("lct_perc_desc", "perc_desc", item.PercDesconto)
            .decimal("lct_tipo_produto", "tipo_produto", item.TipoProduto.toString(4))
            .inteiro("lct_laboratorio", "laboratorio", item.Laboratorio)
            .texto("lct_tributacao", "tributacao", item.Tributacao)
            .texto("lct_lote", "lote", item.Lote.left(13));
        // A CFOP of zero or below writes no value to the column.
        if (item.CFOP > 0) l.inteiro("lct_cfop", "cfop", item.CFOP);
        l.inteiro("lct_qtde_lcto", "qtde_lcto", item.QtdeLancada)
            .inteiro("lct_fracao_lcto", "fracao_lcto", item.FracaoLancada)
            .insere(Canal());

        // A pendency is added only when the product has none. If hasNSU finds one, st stays empty.
        // The item row is already inserted when this fails, and undoing it is left to the caller's
        // transaction.
        TClass_NSU_KV7 kv7(3);
        const QStringList produto = {QStringLiteral("cad_codigo=%1").arg(item.Produto)};
        QString st;
        if (!kv7.hasNSU(kOperKV7Produto, produto)) kv7.AddPendence(kOperKV7Produto, produto, st);
        if (!st.isEmpty()) {
            status = QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
            return;
        }
        // The fraction row is written last, and its status becomes the item's final status.
        TReg_ESTFRACAOLCT fracao;
        Init_ESTFRACAOLCT(fracao);
        fracao.Chave = capa;
        fracao.Sequencia = item.Sequencia;
        fracao.TipoFracao = item.TipoFracao;
        Gravar_ESTFRACAOLCT(fracao, status);
    });
}

// Unlike the item insert, the key's type comes from fracao.Chave.Tipo through Get_NumTipo. The
// fraction kind is the only column after the key.
void TClass_Compra::Gravar_ESTFRACAOLCT(const TReg_ESTFRACAOLCT& fracao, QString& status) {
    Protege(QStringLiteral("Gravar_ESTFRACAOLCT"), [&] {
        status = Status::kErroDefault;
        MapaLinha::Linha l =
            linhaItem("estfracaolct", fracao.Chave, Get_NumTipo(fracao.Chave.Tipo),
                      Formata_Serie(fracao.Chave.Tipo, fracao.Chave.Serie), fracao.Sequencia);
        l.chave()
            .inteiro("lct_tipo_fracao_lcto", "lct_tipo_fracao_lcto", fracao.TipoFracao)
            .insereOuAtualiza(Canal());
        status.clear();
    });
}

// Fills itens_ from the note's items. The key is checked before itens_ is cleared. An empty result
// leaves itens_ empty with status kEof.
void TClass_Compra::Carregar_Lista_ItensNF(const TReg_ChaveCompra& chave, bool soSemCodigo, bool porDescricao,
                                           const QString& cfops, bool comCodProdForn, QString& status) {
    Protege(QStringLiteral("Carregar_Lista_ItensNF"), [&] {
        status = Status::kErroDefault;
        if (chave.FG <= 0 || chave.Nota <= 0) {
            status = faltaInformar(QStringLiteral("FILIAL E/OU NOTA"));
            return;
        }
        itens_.clear();
        QString sql = sqlItens(porDescricao, comCodProdForn);
        sql += QStringLiteral(
            " where estlct2c.lct_fg=:fg and estlct2c.lct_nota=:nota and estlct2c.lct_tipo=:tipo "
            "and estlct2c.lct_cod_forn=:forn");
        // An empty series adds no series filter, so the items of every series of the note are
        // listed.
        const QString serie = chave.Serie.isEmpty() ? QString() : Formata_Serie(chave.Tipo, chave.Serie);
        if (!serie.isEmpty()) sql += QStringLiteral(" and estlct2c.lct_serie=:serie");
        if (soSemCodigo) sql += QStringLiteral(" and (estlct2c.lct_codigo<1 or estlct2c.lct_codigo is null)");
        // Blank CFOP text means no CFOP filter. Otherwise the list is checked by listaDeCodigos,
        // which throws on anything but comma-separated codes.
        if (!cfops.trimmed().isEmpty())
            sql += QStringLiteral(" and estlct2c.lct_cfop in (") + listaDeCodigos(cfops) + QLatin1Char(')');
        sql += porDescricao ? QStringLiteral(" order by cad_descricao,cad_apresentacao")
                            : QStringLiteral(" order by estlct2c.lct_seq,estlct2c.lct_nota");
        Envia_SQL(sql);
        // Bound after the statement is sent, in the where clause's order fg, nota, tipo, forn,
        // then the series when present.
        ligaChave(Canal(), chave, Get_NumTipo(chave.Tipo), serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            itens_.push_back(Le_ItemNF(porDescricao, comCodProdForn));
        status.clear();
    });
}

namespace {

// The item list's columns read as the item holds them; an empty value reads as 0.
using MapaLinha::Forma;
using MapaLinha::SeVazio;
using ItemC = TReg_ESTLCT2c;
// The parameter names are empty because this table is only read.
const MapaLinha::Tabela<ItemC> kItemLido{
    "estlct2c",
    {{"lct_codigo", "", Forma::Inteiro, &ItemC::Produto, SeVazio{0}},
     {"lct_produto_forn", "", Forma::Inteiro, &ItemC::ProdutoFornecedor, SeVazio{0}},
     {"lct_seq", "", Forma::Inteiro, &ItemC::Sequencia, SeVazio{0}},
     {"lct_qtde", "", Forma::Inteiro, &ItemC::Quantidade, SeVazio{0}},
     {"lct_vlr_total", "", Forma::Dec2, &ItemC::ValorTotal, SeVazio{0}},
     {"lct_vlr_descto", "", Forma::Dec2, &ItemC::ValorDesconto, SeVazio{0}},
     {"lct_perc_desc", "", Forma::Dec2, &ItemC::PercDesconto, SeVazio{0}},
     {"lct_tipo_produto", "", Forma::Dec2, &ItemC::TipoProduto, SeVazio{0}},
     {"lct_lote", "", Forma::Texto, &ItemC::Lote},
     {"lct_cfop", "", Forma::Inteiro, &ItemC::CFOP, SeVazio{0}},
     {"lct_qtde_lcto", "", Forma::Inteiro, &ItemC::QtdeLancada, SeVazio{0}},
     {"lct_fracao_lcto", "", Forma::Inteiro, &ItemC::FracaoLancada, SeVazio{0}},
     // Read too, so that a note rewritten from its list keeps how its quantities were entered.
     {"lct_tipo_fracao_lcto", "", Forma::Inteiro, &ItemC::TipoFracao, SeVazio{0}},
     {"lct_valor_desoneracao", "", Forma::Dec2, &ItemC::ValorDesoneracao, SeVazio{0}},
     {"lct_vlr_ipi_dev", "", Forma::Dec2, &ItemC::ValorIPIDevolvido, SeVazio{0}},
     {"lct_vlr_cred_simples", "", Forma::Dec2, &ItemC::ValorCredSimples, SeVazio{0}}}};

}  // namespace

// Reads the channel's current row. Laboratory and tax code come from outside kItemLido because
// their columns depend on the query's flags: the catalog's laboratory when listed by description,
// the item's otherwise.
TReg_ESTLCT2c TClass_Compra::Le_ItemNF(bool porDescricao, bool comCodProdForn) const {
    const int c = Canal();
    TReg_ESTLCT2c i;
    MapaLinha::le(c, kItemLido, i, MapaLinha::Leitura::Estrita);
    i.Laboratorio = LeituraCampos::InteiroVazio(
        c, porDescricao ? QStringLiteral("cad_laboratorio") : QStringLiteral("lct_laboratorio"));
    i.Tributacao = LeituraCampos::Texto(c, QStringLiteral("lct_cod_tributacao"));
    bool numero = false;
    // A code that reads as the number zero, such as "0" or "00", becomes "11". Empty or
    // non-numeric text fails toInt and is kept.
    if (i.Tributacao.toInt(&numero) == 0 && numero) i.Tributacao = QStringLiteral("11");
    // The barcode field holds the product code as text.
    i.CodigoBarras = QString::number(i.Produto);
    if (comCodProdForn)
        i.CodigoProdFornecedor = LeituraCampos::Texto(c, QStringLiteral("lct_codigo_prod_forn")).trimmed();
    return i;
}

// Collects the note's distinct item CFOPs. If there are none, the header's NaturezaOperacao is
// used. The principal is the header's code when the items use it, otherwise the first one read.
// Example: items 100 and 200 with header 200 give principal 200 and other 100.
int TClass_Compra::Get_CFOPs_Nota(const TReg_ESTLCT1c& capa, bool principal) {
    return Protege(QStringLiteral("Get_CFOPs_Nota"), [&]() -> int {
        Envia_SQL(
            QStringLiteral("select lct_cfop from estlct2c where lct_fg=:fg and lct_nota=:nota and "
                           "lct_tipo=:tipo and lct_cod_forn=:forn and lct_serie=:serie group by lct_cfop"));
        ligaChave(Canal(), capa, Get_NumTipo(capa.Tipo), Formata_Serie(capa.Tipo, capa.Serie));
        Exec_SQL(Canal(), EXEC_ABRIR);
        QList<int> cfops;
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            cfops << LeituraCampos::InteiroVazio(Canal(), QStringLiteral("lct_cfop"));
        if (cfops.isEmpty()) cfops << capa.NaturezaOperacao;
        const int principalCFOP =
            cfops.contains(capa.NaturezaOperacao) ? capa.NaturezaOperacao : cfops.first();
        // A principal of 0 falls back to the header's code.
        if (principal) return principalCFOP == 0 ? capa.NaturezaOperacao : principalCFOP;
        // Returns the first CFOP that differs from the principal, or 0 when all items share it.
        for (int cfop : cfops)
            if (cfop != principalCFOP) return cfop;
        return 0;
    });
}

// ---- item taxes ---------------------------------------------------------------------------------

namespace {

// The tax row's columns written and read as the record holds them; the ICMS values with their
// funds, the origin and the CST are converted on the way. An empty value reads as 0.
using TributoC = TReg_ESTLCT3c;
// The same mapping writes the tax row in Lancar_InfoTributoNota_Fiscal and reads it back in
// Le_TributoNF.
const MapaLinha::Tabela<TributoC> kTributo3c{
    "estlct3c",
    {{"lct_cod_tributacao", "cod_tributacao", Forma::Inteiro, &TributoC::CodTributacao, SeVazio{0}},
     {"lct_tipo_tributacao", "tipo_tributacao", Forma::Inteiro, &TributoC::TipoTributacao, SeVazio{0}},
     {"lct_vlr_ipi", "vlr_ipi", Forma::Dec4, &TributoC::ValorIPI, SeVazio{0}},
     {"lct_cofins_base", "cofins_base", Forma::Dec2, &TributoC::BaseCOFINS, SeVazio{0}},
     {"lct_cofins_aliq", "cofins_aliq", Forma::Dec4, &TributoC::AliqCOFINS, SeVazio{0}},
     {"lct_cofins_cst", "cofins_cst", Forma::Inteiro, &TributoC::CSTCOFINS, SeVazio{0}},
     {"lct_pis_base", "pis_base", Forma::Dec2, &TributoC::BasePIS, SeVazio{0}},
     {"lct_pis_aliq", "pis_aliq", Forma::Dec4, &TributoC::AliqPIS, SeVazio{0}},
     {"lct_pis_cst", "pis_cst", Forma::Inteiro, &TributoC::CSTPIS, SeVazio{0}}}};

// The item's freight, expenses and returned taxes (estlct6c), written when any is above zero; the
// tax list reads them back under the names of its query.
const MapaLinha::Tabela<TributoC> kTributo6c{
    "estlct6c",
    {{"lct_vlr_frete", "vlr_frete", Forma::Dec4, &TributoC::ValorFrete},
     {"lct_vlr_despesa", "vlr_despesa", Forma::Dec4, &TributoC::ValorDespesa},
     {"lct_vlr_seguro", "vlr_seguro", Forma::Dec4, &TributoC::ValorSeguro},
     {"lct_vlr_repasse", "vlr_repasse", Forma::Dec4, &TributoC::ValorRepasse},
     {"lct_vlr_gnre", "vlr_gnre", Forma::Dec4, &TributoC::ValorGNRE},
     {"lct_vlr_ipi_dev", "vlr_ipi_dev", Forma::Dec4, &TributoC::ValorIPIDevolvido},
     {"lct_base_st_dev", "base_st_dev", Forma::Dec4, &TributoC::BaseSTDevolvido},
     {"lct_vlr_st_dev", "vlr_st_dev", Forma::Dec4, &TributoC::ValorSTDevolvido},
     {"lct_vlr_ipi_entrada", "vlr_ipi_entrada", Forma::Dec4, &TributoC::ValorIPIEntrada},
     {"lct_base_fcp_st_dev", "base_fcp_st_dev", Forma::Dec4, &TributoC::BaseFCPSTDevolvido},
     {"lct_vlr_fcp_st_dev", "vlr_fcp_st_dev", Forma::Dec4, &TributoC::ValorFCPSTDevolvido}}};

// Goods the supplier imported directly are, for the buyer, foreign goods bought at home.
int origemNaEntrada(int origem) {
    // Example: 1 becomes 2, 6 becomes 7, and any other origin, such as 3, is kept.
    return origem == 1 ? 2 : origem == 6 ? 7 : origem;
}

// The tax list's other columns read as the tax row holds them; an empty value reads as 0. The ICMS
// columns come from the tax row or from the note's own entries, and are read apart.
const MapaLinha::Tabela<TributoC> kTributoLido{
    "estlct3c",
    {{"lct_seq", "", Forma::Inteiro, &TributoC::Sequencia, SeVazio{0}},
     {"lct_origem_merc", "", Forma::Inteiro, &TributoC::OrigemMercadoria, SeVazio{0}},
     {"lct_cfop_lcto", "", Forma::Texto, &TributoC::CFOPEntrada},
     {"lct_vlr_ret", "", Forma::Dec2, &TributoC::ValorRetido, SeVazio{0}},
     {"info3", "", Forma::Inteiro, &TributoC::Informacao3, MapaLinha::SeNaoNumero{0}},
     {"item_vlr_frete", "", Forma::Dec2, &TributoC::ValorFrete, SeVazio{0}},
     {"item_vlr_seguro", "", Forma::Dec2, &TributoC::ValorSeguro, SeVazio{0}},
     {"item_vlr_despesa", "", Forma::Dec2, &TributoC::ValorDespesa, SeVazio{0}},
     {"item_vlr_repasse", "", Forma::Dec2, &TributoC::ValorRepasse, SeVazio{0}},
     {"item_vlr_gnre", "", Forma::Dec2, &TributoC::ValorGNRE, SeVazio{0}},
     {"item_vlr_ipi_dev", "", Forma::Dec2, &TributoC::ValorIPIDevolvido, SeVazio{0}},
     {"item_base_st_dev", "", Forma::Dec2, &TributoC::BaseSTDevolvido, SeVazio{0}},
     {"item_vlr_st_dev", "", Forma::Dec2, &TributoC::ValorSTDevolvido, SeVazio{0}},
     {"item_vlr_ipi_entrada", "", Forma::Dec2, &TributoC::ValorIPIEntrada, SeVazio{0}},
     {"item_base_fcp_st_dev", "", Forma::Dec2, &TributoC::BaseFCPSTDevolvido, SeVazio{0}},
     {"item_vlr_fcp_st_dev", "", Forma::Dec2, &TributoC::ValorFCPSTDevolvido, SeVazio{0}},
     {"item_aliq_cred_simples", "", Forma::Dec2, &TributoC::AliqCredSimples, SeVazio{0}},
     {"item_vlr_cred_simples", "", Forma::Dec2, &TributoC::ValorCredSimples, SeVazio{0}}}};

// The tax row's key (the kind is kept as its type code and read apart); empty as 0.
const MapaLinha::Tabela<TReg_ChaveCompra> kChaveTributo{
    "estlct3c",
    {{"lct_fg", "", Forma::Inteiro, &TReg_ChaveCompra::FG, SeVazio{0}},
     {"lct_nota", "", Forma::Inteiro, &TReg_ChaveCompra::Nota, SeVazio{0}},
     {"lct_cod_forn", "", Forma::Inteiro, &TReg_ChaveCompra::Fornecedor, SeVazio{0}},
     {"lct_serie", "", Forma::Texto, &TReg_ChaveCompra::Serie}}};

// The ICMS of the tax row itself, without the note's own entries.
const MapaLinha::Tabela<TributoC> kICMSDoTributo{
    "estlct3c",
    {{"lct_base_icms", "", Forma::Dec2, &TributoC::BaseICMS, SeVazio{0}},
     {"lct_aliq_icms", "", Forma::Dec2, &TributoC::AliqICMS, SeVazio{0}},
     {"lct_vlr_icms", "", Forma::Dec2, &TributoC::ValorICMS, SeVazio{0}},
     {"lct_base_st", "", Forma::Dec2, &TributoC::BaseST, SeVazio{0}},
     {"lct_vlr_st", "", Forma::Dec2, &TributoC::ValorST, SeVazio{0}}}};

// The ICMS of the note's own entries: the own operation's columns under the prefix of the entry
// that holds it (taxed or exempt), and the substitution's.
const MapaLinha::Tabela<TributoC> kICMSLancado{"estlct3c",
                                               {{"base", "", Forma::Dec2, &TributoC::BaseICMS, SeVazio{0}},
                                                {"aliq", "", Forma::Dec2, &TributoC::AliqICMS, SeVazio{0}},
                                                {"valor", "", Forma::Dec2, &TributoC::ValorICMS, SeVazio{0}},
                                                {"tipo", "", Forma::Texto, &TributoC::TipoICMS}}};
// Unlike kICMSLancado, these columns are read without a prefix.
const MapaLinha::Tabela<TributoC> kSTLancado{"estlct3c",
                                             {{"st_base", "", Forma::Dec2, &TributoC::BaseST, SeVazio{0}},
                                              {"st_valor", "", Forma::Dec2, &TributoC::ValorST, SeVazio{0}},
                                              {"st_tipo", "", Forma::Texto, &TributoC::TipoICMSST}}};
// The poverty funds of the entries, added to the rate and the values they belong to.
const MapaLinha::Tabela<TributoC> kFCPLancado{
    "estlct3c",
    {{"fcp_aliq", "", Forma::Dec2, &TributoC::AliqICMS, SeVazio{0}},
     {"fcp_valor", "", Forma::Dec2, &TributoC::ValorICMS, SeVazio{0}},
     {"fcpst_valor", "", Forma::Dec2, &TributoC::ValorST, SeVazio{0}}}};

}  // namespace

// Writes one item's taxes. It checks the key, the ICMS rate and the origin, then inserts estlct3c,
// then estlct6c, the Simples credit and the operation-3 information row when they have values.
void TClass_Compra::Lancar_InfoTributoNota_Fiscal(const TReg_ESTLCT1c& capa, const TReg_ESTLCT3c& tributo,
                                                  QString& status) {
    Protege(QStringLiteral("Lancar_InfoTributoNota_Fiscal (nf:%1)").arg(capa.Nota), [&] {
        status = Status::kErroDefault;
        // Pre-purchases by transfer skip the key comparison, so their tax record's key can differ
        // from the header's.
        if (capa.Tipo != C::PreCompraPorTransf && !Compara_ChaveNota(tributo, capa)) {
            status = QStringLiteral(
                "Erro lançando informação de tributos da nota (estlct3c): a chave do tributo difere da chave "
                "da nota");
            return;
        }
        if (tributo.AliqICMS > kCemPorCento) {
            status = QStringLiteral(
                         "Alguma situação anormal ocorreu calculando aliquota ICMS para a nota %1 "
                         "sequência item%2 Valor %3")
                         .arg(capa.Nota)
                         .arg(tributo.Sequencia)
                         .arg(tributo.AliqICMS.toString(2));
            return;
        }
        // Origins 0 to 8 pass. origemNaEntrada then remaps them before writing.
        if (tributo.OrigemMercadoria > 8) {
            status = QStringLiteral("Origem da mercadoria está inválida");
            return;
        }
        const int numTipo = Get_NumTipo(capa.Tipo);
        const QString serie = Formata_Serie(capa.Tipo, capa.Serie);
        MapaLinha::Linha l3 = linhaItem("estlct3c", capa, numTipo, serie, tributo.Sequencia);
        MapaLinha::acrescenta(l3, kTributo3c, tributo);
        // The fund is folded into the stored values. For example, AliqICMS 18 and AliqFCP 2 store
        // 20. The ST value also includes the ST fund, and the withheld value includes the withheld
        // ST fund at 4 decimals. Reading back without the entries returns these sums.
        l3.decimal("lct_base_icms", "base_icms", tributo.BaseICMS)
            .decimal("lct_aliq_icms", "aliq_icms", tributo.AliqICMS + tributo.AliqFCP)
            .decimal("lct_vlr_icms", "vlr_icms", tributo.ValorICMS + tributo.ValorFCP)
            .decimal("lct_base_st", "base_st", tributo.BaseST)
            .decimal("lct_vlr_st", "vlr_st", tributo.ValorST + tributo.ValorFCPST)
            .inteiro("lct_origem_merc", "origem_merc", origemNaEntrada(tributo.OrigemMercadoria))
            .texto("lct_cst", "cst", QString::number(tributo.CST))
            .decimal("lct_vlr_ret", "vlr_ret", tributo.ValorRetido + tributo.ValorFCPSTRetido, 4)
            .insere(Canal());

        const Currency extras[] = {
            tributo.ValorFrete,         tributo.ValorDespesa,       tributo.ValorSeguro,
            tributo.ValorRepasse,       tributo.ValorGNRE,          tributo.ValorIPIDevolvido,
            tributo.BaseSTDevolvido,    tributo.ValorSTDevolvido,   tributo.ValorIPIEntrada,
            tributo.BaseFCPSTDevolvido, tributo.ValorFCPSTDevolvido};
        // The row is written only when some value is above zero. An item with all zeros gets no
        // estlct6c row, and the tax list then reads zeros through coalesce.
        if (std::any_of(std::begin(extras), std::end(extras), [](Currency v) { return v > Currency(); })) {
            MapaLinha::Linha l6 = linhaItem("estlct6c", capa, numTipo, serie, tributo.Sequencia);
            MapaLinha::acrescenta(l6, kTributo6c, tributo);
            l6.insere(Canal());
        }
        // The Simples credit and the information row are keyed by the tax record itself.
        const QString serieTrib = Formata_Serie(tributo.Tipo, tributo.Serie);
        if (tributo.ValorCredSimples > Currency()) {
            Lancar_CredSimples(
                Canal(), {tributo.FG, 1, Get_NumTipo(tributo.Tipo), tributo.Fornecedor, tributo.Nota,
                          serieTrib, tributo.Sequencia, tributo.AliqCredSimples, tributo.ValorCredSimples});
        }
        // The number is stored as text under operation 3, replacing any earlier row. sqlTributos
        // reads it back as info3.
        if (tributo.Informacao3 != 0) {
            const TReg_CPRINF2 info{tributo.FG,
                                    tributo.Tipo,
                                    tributo.Nota,
                                    tributo.Fornecedor,
                                    tributo.Sequencia,
                                    3,
                                    QString::number(tributo.Informacao3),
                                    serieTrib};
            Lancar_Info_CPRINF2(info, status);
            if (!status.isEmpty()) return;
        }
        status.clear();
    });
}

// Fills tributos_ in sequence order. The series is always bound, even when empty, so only the
// given series is read. A row whose CST cannot be read stops the load with that message, and the
// rows read before it stay in tributos_.
void TClass_Compra::Carregar_Lista_InfoTributoNF(const TReg_ChaveCompra& chave, bool comLancamentos,
                                                 QString& status) {
    Protege(QStringLiteral("Carregar_Lista_InfoTributoNF"), [&] {
        status = Status::kErroDefault;
        if (chave.FG <= 0 || chave.Nota <= 0) {
            status = faltaInformar(QStringLiteral("FILIAL E/OU NOTA"));
            return;
        }
        tributos_.clear();
        QString sql = sqlTributos(comLancamentos);
        sql += QStringLiteral(
            " where estlct3c.lct_fg=:fg and estlct3c.lct_nota=:nota and estlct3c.lct_tipo=:tipo and "
            "estlct3c.lct_cod_forn=:forn and estlct3c.lct_serie=:serie order by estlct3c.lct_seq");
        Envia_SQL(sql);
        ligaChave(Canal(), chave, Get_NumTipo(chave.Tipo), Formata_Serie(chave.Tipo, chave.Serie));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO)) {
            TReg_ESTLCT3c t;
            const QString erro = Le_TributoNF(comLancamentos, t);
            if (!erro.isEmpty()) {
                status = erro;
                return;
            }
            tributos_.push_back(t);
        }
        status.clear();
    });
}

// Reads in order: the key into t's base part, the kind converted back from its number, the
// estlct3c columns, the other query columns, then ICMS from the entries or from the row.
QString TClass_Compra::Le_TributoNF(bool comLancamentos, TReg_ESTLCT3c& t) const {
    const int c = Canal();
    MapaLinha::le(c, kChaveTributo, static_cast<TReg_ChaveCompra&>(t), MapaLinha::Leitura::Estrita);
    t.Tipo = Get_Operacao_ByNumTipo(LeituraCampos::InteiroVazio(c, QStringLiteral("lct_tipo")));
    MapaLinha::le(c, kTributo3c, t, MapaLinha::Leitura::Estrita);
    MapaLinha::le(c, kTributoLido, t, MapaLinha::Leitura::Estrita);
    // The entries are used only when the item has a CFOP entry. An exempt entry is recognised by a
    // non-empty isen_seq, and then the isen_ columns are read in place of icms_.
    if (comLancamentos && LeituraCampos::InteiroVazio(c, QStringLiteral("cfop_nota")) > 0) {
        const bool isento = !LeituraCampos::Texto(c, QStringLiteral("isen_seq")).isEmpty();
        MapaLinha::le(c, kICMSLancado, t, MapaLinha::Leitura::Estrita,
                      isento ? QStringLiteral("isen_") : QStringLiteral("icms_"));
        MapaLinha::le(c, kSTLancado, t, MapaLinha::Leitura::Estrita);
        TributoC fcp;
        MapaLinha::le(c, kFCPLancado, fcp, MapaLinha::Leitura::Estrita);
        // The entry funds are added back on read. For example, icms_aliq 17 and fcp_aliq 2 give
        // AliqICMS 19, matching how the row stores them.
        t.AliqICMS += fcp.AliqICMS;
        t.ValorICMS += fcp.ValorICMS;
        t.ValorST += fcp.ValorST;
    } else {
        MapaLinha::le(c, kICMSDoTributo, t, MapaLinha::Leitura::Estrita);
    }
    const QString cst = LeituraCampos::Texto(c, QStringLiteral("lct_cst"));
    try {
        t.CST = Get_IndiceCST(cst, false);
    } catch (const Exception& e) {
        // A tax row whose situation code cannot be read would be taken for CST 00.
        return QStringLiteral("Indexador/Valor de CST não determinado/inválido: ") + e.Message();
    }
    // When only one of the two IPI values is positive, it is copied into the other. For example,
    // ValorIPI 5 with ValorIPIEntrada 0 leaves both at 5.
    if (t.ValorIPI > Currency() && t.ValorIPIEntrada <= Currency()) t.ValorIPIEntrada = t.ValorIPI;
    if (t.ValorIPI <= Currency() && t.ValorIPIEntrada > Currency()) t.ValorIPI = t.ValorIPIEntrada;
    return QString();
}
