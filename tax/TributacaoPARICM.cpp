/*
 * Finds and reads the paricm3 row that overrides a product's taxation. The statement is built with
 * the goods-origin filter and the ICMS rate written in. The remaining values are bound in the
 * order of their placeholders. The best-ranked row is read through three field tables into one
 * TPariCM3 flagged as alternative, and the controller only wraps the DAO call under a prefix.
 */
#include "tax/TributacaoPARICM.h"

#include <exception>

#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The alternative taxation row, read leniently but for its codes, which must be numbers: a kind
// of recipient that is none as 0, a product or an origin that is none as -1 (none).
using MapaLinha::Forma;
using MapaLinha::NumeroEstrito;
using K3 = TKeyParICM3;
// Key columns of the row; TipoContribuinte, the two states and the rate carry no strict-number
// rule.
const MapaLinha::Tabela<K3> kChaveParICM3{
    "paricm3",
    {{"icm_fg_origem", "", Forma::Inteiro, &K3::FGOrigem, NumeroEstrito{}},
     {"icm_cfop", "", Forma::Inteiro, &K3::CFOP, NumeroEstrito{}},
     {"icm_tipo_cfop", "", Forma::Inteiro, &K3::TipoCFOP, NumeroEstrito{}},
     {"icm_tributacao_origem", "", Forma::Inteiro, &K3::TributacaoOrigem, NumeroEstrito{}},
     {"icm_uf_origem", "", Forma::Texto, &K3::UFOrigem},
     {"icm_uf_destino", "", Forma::Texto, &K3::UFDestino},
     {"icm_tipo_contribuinte", "", Forma::Inteiro, &K3::TipoContribuinte},
     {"icm_aliquota", "", Forma::Dec4, &K3::Aliquota},
     {"icm_codigo_produto", "", Forma::Inteiro, &K3::CodigoProduto, MapaLinha::SeNaoNumero{-1}}}};
// Rule fields: the new taxation code must be a number, and a non-numeric goods origin reads as -1.
const MapaLinha::Tabela<TPariCM3> kParICM3{
    "paricm3",
    {{"icm_codigo_trib_novo", "", Forma::Inteiro, &TPariCM3::CodigoTribNovo, NumeroEstrito{}},
     {"icm_origemmercadoria", "", Forma::Inteiro, &TPariCM3::OrigemMercadoriaRegra,
      MapaLinha::SeNaoNumero{-1}}}};
using Trib = TTributacao;
// Taxation columns, written into the TTributacao part of the row so that the result can replace
// the product's taxation.
const MapaLinha::Tabela<Trib> kTributacaoParICM3{
    "paricm3",
    {{"icm_tipotributacao", "", Forma::Inteiro, &Trib::TipoTributacao},
     {"icm_aliq_icms", "", Forma::Dec4, &Trib::AliquotaICMS},
     {"icm_fundo_pobreza", "", Forma::Dec4, &Trib::FundoPobreza},
     {"icm_perc_red_bc_icms", "", Forma::Dec4, &Trib::PercReducaoBCICMS},
     {"icm_deferimento_icms", "", Forma::Dec4, &Trib::PercDiferimento},
     {"icm_cod_beneficio", "", Forma::Texto, &Trib::CodBeneficio},
     {"icm_icms_desonerado", "", Forma::Dec4, &Trib::AliquotaICMSDesonerado},
     {"icm_fcp_desonerado", "", Forma::Dec4, &Trib::FundoPobrezaDesonerado},
     {"icm_perc_icms_isencao_parcial", "", Forma::Dec4, &Trib::PercICMSIsencaoParcial}}};

}  // namespace

// Rate rows and general rows may hold a product code in the column, but only a product row (2)
// reports it.
std::int32_t TPariCM3::GetCodigoProduto() const {
    return Chave.TributacaoOrigem == 2 ? Chave.CodigoProduto : 0;
}

// The copy constructor takes every member, including the key, the rule fields and the alternative
// flag.
std::unique_ptr<TTributacao> TPariCM3::Clone() const {
    // The deferral is part of the row, so the copy keeps it.
    return std::unique_ptr<TPariCM3>(new TPariCM3(*this));
}

QString TTributacaoPARICMDAO::SQL_PARICM3(const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p) {
    // The final order puts product rows (2) before rate rows (1) before general rows (0), and
    // limit 1 keeps the best. A rate row counts only when tribproduto holds a row of the product
    // for the bound state and taxation type.
    QString sql = QStringLiteral(
        "select * from paricm3 where icm_fg_origem= :fg_origem and icm_uf_origem= :uf_origem and "
        "icm_uf_destino= :uf_destino and icm_tipo_contribuinte= :tipo_contribuinte and icm_cfop= :cfop and "
        "icm_tipo_cfop= :tipo_cfop %ORIGEM_MERCADORIA and (((icm_tributacao_origem= 2) and "
        "(icm_codigo_produto= :codigo_produto)) or ((icm_tributacao_origem= 1) and (icm_aliquota= %ALIQUOTA) "
        "  "
        "and ((select count(trib_tipo_tributacao)as qtdTributacao     from tribproduto as trib     inner "
        "join "
        "estcad as cad on cad.cad_codigo = trib.trib_cod_produto     where (trib.trib_cod_produto= "
        ":trib_cod_produto) and (trib.trib_uf_destino= :trib_uf_destino) and (trib.trib_tipo_tributacao= "
        ":trib_tipo_tributacao)) > 0)) or (icm_tributacao_origem = 0)) order by icm_tributacao_origem desc "
        "limit 1");
    QString origem;
    // Zero and -1 add no filter. Example: origin 5 filters on category 1; origin 2 or 8 filters on
    // category 2; any origin above 7 also falls into category 2.
    if (p.OrigemMercadoria > 0) {
        // Origins 4 to 7 are national goods; 1 to 3 and 8 the imported ones of the 4 % rate.
        const int categoria = p.OrigemMercadoria >= 4 && p.OrigemMercadoria <= 7 ? 1 : 2;
        origem = QStringLiteral(" and icm_origemmercadoria = %1").arg(categoria);
    }
    // With no filter, the placeholder is replaced by nothing.
    sql.replace(QStringLiteral("%ORIGEM_MERCADORIA"), origem);
    // The rate is written into the text rather than bound, in the format Texto_DecimalCurto gives.
    sql.replace(QStringLiteral("%ALIQUOTA"), Texto_DecimalCurto(p.Tributacao->AliquotaICMS));
    return sql;
}

std::unique_ptr<TPariCM3> TTributacaoPARICMDAO::Retrieve_PARICM3_Com_Base_TributacaoProduto(
    const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p) {
    // A missing taxation throws before any SQL is sent.
    if (!p.Tributacao) throw Exception(QStringLiteral("Tributação do produto não informada"));
    sql_ = SQL_PARICM3(p);
    // The same product code fills both codigo_produto and trib_cod_produto.
    const QString produto = QString::number(p.Tributacao->GetCodigoProduto());
    Envia_SQL(sql_);
    MapaLinha::Valores valores(canal_);
    // Values are added in the order the placeholders appear in the statement, from fg_origem to
    // trib_tipo_tributacao.
    valores.add(SQL_INTEIRO, QString::number(p.FGOrigem));
    valores.add(SQL_TEXTO, p.UFOrigem);
    valores.add(SQL_TEXTO, p.UFDestino);
    valores.add(SQL_INTEIRO, QString::number(p.TipoContribuinte));
    valores.add(SQL_INTEIRO, QString::number(p.CFOP));
    valores.add(SQL_INTEIRO, QString::number(p.TipoCFOP));
    valores.add(SQL_INTEIRO, produto);
    valores.add(SQL_INTEIRO, produto);
    // The rate row applies only when the product is taxed in the origin state.
    valores.add(SQL_TEXTO, p.UFOrigem);
    // trib_tipo_tributacao is always 0, so a rate row needs a product taxation row of type 0.
    valores.add(SQL_INTEIRO, QStringLiteral("0"));
    Exec_SQL(canal_, EXEC_ABRIR);
    // No row gives null, which the controller passes on.
    if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
    return TableToParICM3();
}

std::unique_ptr<TPariCM3> TTributacaoPARICMDAO::TableToParICM3() {
    auto r = std::make_unique<TPariCM3>();
    // All three reads take the same current row: first the key, then the rule fields, then the
    // taxation fields.
    MapaLinha::le(canal_, kChaveParICM3, r->Chave, MapaLinha::Leitura::Branda);
    MapaLinha::le(canal_, kParICM3, *r, MapaLinha::Leitura::Branda);
    MapaLinha::le(canal_, kTributacaoParICM3, static_cast<TTributacao&>(*r), MapaLinha::Leitura::Branda);
    // Set on every row read here.
    r->TributacaoAlternativa = true;
    return r;
}

std::unique_ptr<TPariCM3> TTributacaoPARICMCTRL::Retrieve_PARICM3_Com_Base_TributacaoProduto(
    const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p) {
    return Protege_ComPrefixo(QStringLiteral("Retrieve_PARICM3_Com_Base_TributacaoProduto"),
                              [&] { return dao_->Retrieve_PARICM3_Com_Base_TributacaoProduto(p); });
}
