/*
 * Reads product taxation, freight flags, PIS/COFINS taxation and the medicine-register status of
 * an NCM through one database channel. Each query method puts its statement in sql_ (so UltimoSQL
 * shows the last one), sends it, adds the parameters in placeholder order, and opens it. At end of
 * data it returns nullptr, an empty list or an unchanged status. Otherwise a TableTo method turns
 * the current row into a new object through the MapaLinha tables at the top, which tie each column
 * to a member. The caller owns every returned object.
 */
#include "tax/TributacaoProdutoDAO.h"

#include <exception>
#include <utility>

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Class name handed to Protege_Generico together with each method's name.
const QString kClasseTributacaoProdutoDAO = QStringLiteral("TTributacaoProdutoDAO");

// The product's taxation row with its product's columns, read leniently: a number that is none as
// 0, a taxation kind that is none as 5.
using MapaLinha::Forma;
using Trib = TTributacao;
// Rebuilds the key from the row: the product code comes from estcad's cad_codigo, which the join
// ties to trib_cod_produto.
const MapaLinha::Tabela<TKeyTributacaoProduto> kChaveProduto{
    "tribproduto",
    {{"cad_codigo", "", Forma::Inteiro, &TKeyTributacaoProduto::Codigo_Produto},
     {"trib_uf_destino", "", Forma::Texto, &TKeyTributacaoProduto::UFDestino},
     {"trib_fg", "", Forma::Inteiro, &TKeyTributacaoProduto::FG}}};
const MapaLinha::Tabela<Trib> kTributacaoProduto{
    "tribproduto",
    {{"trib_aliq_icms", "", Forma::Dec4, &Trib::AliquotaICMS},
     {"trib_fundo_probreza", "", Forma::Dec4, &Trib::FundoPobreza},
     {"trib_tipo_tributacao", "", Forma::Inteiro, &Trib::TipoTributacao, MapaLinha::SeNaoNumero{5}},
     {"trib_pmc", "", Forma::Dec4, &Trib::PMC},
     {"trib_mva", "", Forma::Dec4, &Trib::MVA},
     {"trib_perc_red_bc_icms_st", "", Forma::Dec4, &Trib::PercReducaoBCICMSST},
     {"trib_cod_beneficio", "", Forma::Texto, &Trib::CodBeneficio},
     {"trib_aliq_icms_desonerado", "", Forma::Dec4, &Trib::AliquotaICMSDesonerado},
     {"trib_fundo_probreza_desonerado", "", Forma::Dec4, &Trib::FundoPobrezaDesonerado},
     {"trib_aliq_iss", "", Forma::Dec4, &Trib::AliquotaISS},
     {"trib_aliq_ecf", "", Forma::Dec4, &Trib::AliquotaECF},
     {"trib_perc_red_bc_icms", "", Forma::Dec4, &Trib::PercReducaoBCICMS},
     {"trib_iss_natureza", "", Forma::Inteiro, &Trib::ISSNatureza},
     {"trib_iss_atividade", "", Forma::Texto, &Trib::ISSAtividade},
     {"trib_iss_cnae", "", Forma::Texto, &Trib::ISSCnae},
     {"trib_iss_cod_mun", "", Forma::Texto, &Trib::ISSCodMunicipio},
     {"cad_origem_prod", "", Forma::Inteiro, &Trib::OrigemMercadoria},
     {"trib_perc_icms_isencao_parcial", "", Forma::Dec4, &Trib::PercICMSIsencaoParcial}}};
// The withheld values, joined from their own table when asked for.
const MapaLinha::Tabela<Trib> kRetido{"tribprodutoretido",
                                      {{"trib_bc_icms_ret", "", Forma::Dec4, &Trib::BCICMSRet},
                                       {"trib_vlr_icms_ret", "", Forma::Dec4, &Trib::VlrICMSRet},
                                       {"trib_vlr_icms_subst", "", Forma::Dec4, &Trib::VlrICMSSubst},
                                       {"trib_bc_fcp_ret", "", Forma::Dec4, &Trib::BCFCPRet},
                                       {"trib_vlr_fcp_ret", "", Forma::Dec4, &Trib::VlrFCPRet}}};
// Product columns from estcad, plus the row's change user and time, read into the product object
// itself rather than its taxation base.
const MapaLinha::Tabela<TTributacaoProduto> kProduto{
    "estcad",
    {{"cad_ncm", "", Forma::Texto, &TTributacaoProduto::NCM},
     {"cad_cest", "", Forma::Texto, &TTributacaoProduto::CEST},
     {"cad_cod_barra", "", Forma::Texto, &TTributacaoProduto::CodBarra},
     {"trib_alteracao_usuario", "", Forma::Texto, &TTributacaoProduto::UsuarioAlteracao},
     {"trib_alteracao", "", Forma::DataHora, &TTributacaoProduto::DataAlteracao}}};

// A product's PIS/COFINS row, read leniently: a taxation kind that is none as 7.
using PC = TTributacaoPISCOFINS;
const MapaLinha::Tabela<PC> kPISCOFINS{
    "tribprodutopiscofins",
    {{"trib_cod_produto", "", Forma::Inteiro, &PC::Codigo_Produto},
     {"trib_ini_vigencia", "", Forma::Data, &PC::IniVigencia, MapaLinha::DataGuardada{}},
     {"trib_tipo_tributacao", "", Forma::Inteiro, &PC::TipoTributacao, MapaLinha::SeNaoNumero{7}},
     {"trib_cod_sped", "", Forma::Inteiro, &PC::CodSped},
     {"trib_perc_pis_lucroreal", "", Forma::Dec4, &PC::PercPISLucroReal},
     {"trib_perc_cofins_lucroreal", "", Forma::Dec4, &PC::PercCOFINSLucroReal},
     {"trib_perc_pis_presumido", "", Forma::Dec4, &PC::PercPISPresumido},
     {"trib_perc_cofins_presumido", "", Forma::Dec4, &PC::PercCOFINSPresumido},
     {"trib_usuario", "", Forma::Texto, &PC::Usuario},
     {"trib_data_alteracao", "", Forma::DataHora, &PC::DataAlteracao}}};

// The freight flags of a note type, read strictly.
const MapaLinha::Tabela<TTributacaoFrete> kFrete{
    "paricm5",
    {{"icm_tipo_nota", "", Forma::Inteiro, &TTributacaoFrete::TipoNota},
     {"icm_lanca_imposto", "", Forma::Inteiro, &TTributacaoFrete::LancaImposto}}};

}  // namespace

// Only the first row read becomes an object; no matching row gives nullptr.
std::unique_ptr<TTributacaoProduto> TTributacaoProdutoDAO::Retrieve_Produto(
    const TKeyTributacaoProduto& chave, bool comRetido) {
    return Protege_Generico(
        kClasseTributacaoProdutoDAO, "Retrieve_Produto", [&]() -> std::unique_ptr<TTributacaoProduto> {
            // An empty state turns the withheld lookup off. For example, comRetido true with
            // UFDestino empty runs the plain query on chave.FG. The same flag tells
            // TableToProdutos whether the withheld columns were selected.
            const bool retido = comRetido && !chave.UFDestino.isEmpty();
            if (retido) {
                sql_ = QStringLiteral(
                    "select cad_codigo, cad_descricao, cad_apresentacao, cad_ncm, cad_cest, cad_cod_barra, "
                    "cad_origem_prod, trib.*, tribprodutoretido.* from tribproduto as trib  inner join "
                    "estcad as "
                    "cad "
                    "on cad.cad_codigo = trib.trib_cod_produto left join tribprodutoretido on "
                    "tribprodutoretido.trib_cod_produto = cad.cad_codigo and tribprodutoretido.trib_fg = "
                    ":fg_left_join "
                    "where trib.trib_cod_produto = :produto and trib.trib_uf_destino = :uf and trib.trib_fg "
                    "= "
                    ":fg");
                Envia_SQL(sql_);
                // Values are added in the order their placeholders appear in the statement
                // (:fg_left_join, :produto, :uf, :fg); editing either side means keeping the two
                // in step.
                MapaLinha::Valores ligacao(canal_);
                ligacao.add(SQL_INTEIRO, QString::number(chave.FG_LeftJoin));
                ligacao.add(SQL_INTEIRO, QString::number(chave.Codigo_Produto));
                ligacao.add(SQL_TEXTO, chave.UFDestino);
                // The withheld values go with the chain-wide taxation row.
                ligacao.add(SQL_INTEIRO, QStringLiteral("0"));
            } else {
                sql_ = QStringLiteral(
                    "select cad_codigo, cad_descricao, cad_apresentacao, cad_ncm, cad_cest, cad_cod_barra, "
                    "cad_origem_prod, trib.* from tribproduto as trib  inner join estcad as cad on "
                    "cad.cad_codigo = "
                    "trib.trib_cod_produto where trib_cod_produto = :produto and trib_uf_destino = :uf and "
                    "trib_fg = :fg");
                Envia_SQL(sql_);
                MapaLinha::Valores ligacao(canal_);
                ligacao.add(SQL_INTEIRO, QString::number(chave.Codigo_Produto));
                ligacao.add(SQL_TEXTO, chave.UFDestino);
                ligacao.add(SQL_INTEIRO, QString::number(chave.FG));
            }
            // End of data right after opening means no taxation row for the key, so nothing is
            // built.
            Exec_SQL(canal_, EXEC_ABRIR);
            if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
            return TableToProdutos(retido);
        });
}

// Reads the current row leniently into a new product: key, taxation, product columns and, only
// when they were selected, the withheld columns.
std::unique_ptr<TTributacaoProduto> TTributacaoProdutoDAO::TableToProdutos(bool comRetido) {
    return Protege_Generico(kClasseTributacaoProdutoDAO, "TableToProdutos", [&] {
        auto t = std::make_unique<TTributacaoProduto>();
        MapaLinha::le(canal_, kChaveProduto, *t->Chave, MapaLinha::Leitura::Branda);
        MapaLinha::le(canal_, kTributacaoProduto, static_cast<Trib&>(*t), MapaLinha::Leitura::Branda);
        MapaLinha::le(canal_, kProduto, *t, MapaLinha::Leitura::Branda);
        if (comRetido) MapaLinha::le(canal_, kRetido, static_cast<Trib&>(*t), MapaLinha::Leitura::Branda);
        // Name and presentation are joined with a space and cut at 255 characters. For example, a
        // 250-character name and a 10-character presentation give 261, so the last 6 are dropped.
        t->Descricao = (LeituraCampos::Texto(canal_, QStringLiteral("cad_descricao")) + QLatin1Char(' ') +
                        LeituraCampos::Texto(canal_, QStringLiteral("cad_apresentacao")))
                           .left(255);
        return t;
    });
}

// Unlike the other row readers it runs outside Protege_Generico and reads strictly.
std::unique_ptr<TTributacaoFrete> TTributacaoProdutoDAO::TableToFrete() {
    auto f = std::make_unique<TTributacaoFrete>();
    MapaLinha::le(canal_, kFrete, *f, MapaLinha::Leitura::Estrita);
    return f;
}

// Only the note type of the given freight is used; the first matching paricm5 row is returned,
// nullptr when none.
std::unique_ptr<TTributacaoFrete> TTributacaoProdutoDAO::Search_Frete_Por_TipoNota(
    const TTributacaoFrete& frete) {
    sql_ = QStringLiteral(" select * from paricm5  where icm_tipo_nota=:nota ");
    Envia_SQL(sql_);
    MapaLinha::Valores(canal_).add(SQL_INTEIRO, QString::number(frete.TipoNota));
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
    return TableToFrete();
}

// Every paricm5 row, in the order the cursor gives them; an empty table gives an empty vector.
std::vector<std::unique_ptr<TTributacaoFrete>> TTributacaoProdutoDAO::Search_Frete() {
    sql_ = QStringLiteral("select * from paricm5");
    Envia_SQL(sql_);
    // SQL_SEM_PARAMETROS with an empty text marks a statement that takes no parameters.
    MapaLinha::Valores(canal_).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(canal_, EXEC_ABRIR);
    std::vector<std::unique_ptr<TTributacaoFrete>> lista;
    // End of data is checked before each read, so the last row is read once and nothing after it.
    while (!Exec_SQL(canal_, EXEC_EOF)) {
        lista.push_back(TableToFrete());
        Exec_SQL(canal_, EXEC_PROXIMO);
    }
    return lista;
}

// Ordering by start descending with limit 1 picks the latest start not after the date. With starts
// on day 10 and day 40 and a date of day 25, the day-10 row is returned; a date before every start
// gives nullptr.
std::unique_ptr<TTributacaoPISCOFINS> TTributacaoProdutoDAO::Retrieve_PISCOFINS(std::int32_t produto,
                                                                                QDate vigencia) {
    return Protege_Generico(kClasseTributacaoProdutoDAO, "Retrieve_PISCOFINS",
                            [&]() -> std::unique_ptr<TTributacaoPISCOFINS> {
                                sql_ = QStringLiteral(
                                    "select * from tribprodutopiscofins where trib_cod_produto = :produto "
                                    "and trib_ini_vigencia <= "
                                    ":vigencia order by trib_ini_vigencia desc limit 1");
                                Envia_SQL(sql_);
                                MapaLinha::Valores ligacao(canal_);
                                ligacao.add(SQL_INTEIRO, QString::number(produto));
                                // The date is sent as text made by DateUtil::textoData, typed as
                                // SQL_DATA.
                                ligacao.add(SQL_DATA, DateUtil::textoData(vigencia));
                                Exec_SQL(canal_, EXEC_ABRIR);
                                if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
                                return TableToPISCOFINS();
                            });
}

std::unique_ptr<TTributacaoPISCOFINS> TTributacaoProdutoDAO::TableToPISCOFINS() {
    return Protege_Generico(kClasseTributacaoProdutoDAO, "TableToPISCOFINS", [&] {
        auto p = std::make_unique<TTributacaoPISCOFINS>();
        MapaLinha::le(canal_, kPISCOFINS, *p, MapaLinha::Leitura::Branda);
        return p;
    });
}

// Adds one flag condition per document kind: 1 to 4 require ncm_nfe, ncm_nfce, ncm_sat_mfe or
// ncm_cupom_fiscal to be 1. Kinds 0 and above 4 add nothing, so any row of the state counts. For
// example, kind 2 appends " and ncm_nfce = 1".
bool TTributacaoProdutoDAO::ufExige(const QString& uf, std::uint8_t tipoDocumento) {
    static const char* const colunas[] = {"", " and ncm_nfe = 1", " and ncm_nfce = 1", " and ncm_sat_mfe = 1",
                                          " and ncm_cupom_fiscal = 1"};
    sql_ = QStringLiteral("select ncm_uf from ncmregmsuf where ncm_uf = :uf") +
           QString::fromLatin1(tipoDocumento <= 4 ? colunas[tipoDocumento] : "");
    Envia_SQL(sql_);
    MapaLinha::Valores(canal_).add(SQL_TEXTO, uf);
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return false;
    // The stored state is trimmed but uf is not, so a uf with spaces never matches; an empty
    // stored value never counts.
    const QString lido = LeituraCampos::TextoLongo(canal_, QStringLiteral("ncm_uf")).trimmed();
    return !lido.isEmpty() && lido == uf;
}

// Status starts at 0, so every early return leaves 0. Controlled products and controlled
// substances are never looked up, nor SNGPC-controlled products that have a MS register.
void TTributacaoProdutoDAO::Search_NCMRegMS_Status(const TReg_ESTCAD& produto, const QString& uf,
                                                   std::uint8_t tipoDocumento, bool controlado,
                                                   bool substanciaControlada, bool controleSNGPC,
                                                   std::uint8_t& status) {
    Protege_Generico(kClasseTributacaoProdutoDAO, "Search_NCMRegMS_Status", [&] {
        status = 0;
        const bool temRegistro = !produto.RegMS.isEmpty();
        if (controlado || substanciaControlada) return;
        if (controleSNGPC && temRegistro) return;
        // Matches the full NCM or its 8-, 6- or 4-character prefixes; only whether a non-empty
        // code came back matters.
        sql_ = QStringLiteral(
            "select ncm_codigo from ncmregms where ncm_codigo = :ncmex or ncm_codigo = :ncm8 or ncm_codigo = "
            ":ncm6 or ncm_codigo = :ncm4 order by ncm_codigo desc");
        Envia_SQL(sql_);
        MapaLinha::Valores ligacao(canal_);
        ligacao.add(SQL_TEXTO, produto.NCM);
        ligacao.add(SQL_TEXTO, produto.NCM.left(8));
        ligacao.add(SQL_TEXTO, produto.NCM.left(6));
        ligacao.add(SQL_TEXTO, produto.NCM.left(4));
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return;
        if (LeituraCampos::TextoLongo(canal_, QStringLiteral("ncm_codigo")).trimmed().isEmpty()) return;
        // Warning kind before the state rules: SNGPC 3, otherwise a MS register 4, otherwise 2.
        // ufExige runs its own statement on the same channel, so ncm_codigo has to be read before
        // it.
        status = controleSNGPC ? 3 : temRegistro ? 4 : 2;
        // "99" is the row of all states.
        const bool todos = tipoDocumento != 0 && ufExige(QStringLiteral("99"), tipoDocumento);
        // Without the all-states row the warning is dropped, yet the state's own row below can
        // still set 1. Trace for kind 2 with no register: a matched NCM gives 2, no "99" row with
        // ncm_nfce = 1 gives 0, and a uf row with ncm_nfce = 1 then gives 1. Kinds above 4 keep
        // the warning whenever a "99" row exists and skip the state check.
        if (!todos) status = 0;
        if (tipoDocumento == 0 || tipoDocumento > 4) return;
        if (ufExige(uf, tipoDocumento)) status = 1;
    });
}
