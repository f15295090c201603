#include "tax/TributacaoPARICM.h"

#include <exception>

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

std::int32_t TPariCM3::GetCodigoProduto() const {
    return Chave.TributacaoOrigem == 2 ? Chave.CodigoProduto : 0;
}

std::unique_ptr<TTributacao> TPariCM3::Clone() const {
    // The deferral is part of the row, so the copy keeps it.
    return std::unique_ptr<TPariCM3>(new TPariCM3(*this));
}

QString TTributacaoPARICMDAO::SQL_PARICM3(const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p) {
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
    if (p.OrigemMercadoria > 0) {
        // Origins 4 to 7 are national goods; 1 to 3 and 8 the imported ones of the 4 % rate.
        const int categoria = p.OrigemMercadoria >= 4 && p.OrigemMercadoria <= 7 ? 1 : 2;
        origem = QStringLiteral(" and icm_origemmercadoria = %1").arg(categoria);
    }
    sql.replace(QStringLiteral("%ORIGEM_MERCADORIA"), origem);
    sql.replace(QStringLiteral("%ALIQUOTA"), Texto_DecimalCurto(p.Tributacao->AliquotaICMS));
    return sql;
}

std::unique_ptr<TPariCM3> TTributacaoPARICMDAO::Retrieve_PARICM3_Com_Base_TributacaoProduto(
    const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p) {
    if (!p.Tributacao) throw Exception(QStringLiteral("Tributação do produto não informada"));
    sql_ = SQL_PARICM3(p);
    const QString produto = QString::number(p.Tributacao->GetCodigoProduto());
    Envia_SQL(sql_);
    MapaLinha::Valores valores(canal_);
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
    valores.add(SQL_INTEIRO, QStringLiteral("0"));
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
    return TableToParICM3();
}

std::unique_ptr<TPariCM3> TTributacaoPARICMDAO::TableToParICM3() {
    const int c = canal_;
    const auto estrito = [c](const char* coluna) {
        return LeituraCampos::Inteiro(c, QString::fromLatin1(coluna));
    };
    const auto inteiro = [c](const char* coluna, int padrao) {
        return LeituraCampos::InteiroPadrao(c, QString::fromLatin1(coluna), padrao);
    };
    const auto taxa = [c](const char* coluna) {
        return LeituraCampos::MoedaBranda(c, QString::fromLatin1(coluna));
    };
    const auto texto = [c](const char* coluna) {
        return LeituraCampos::Texto(c, QString::fromLatin1(coluna));
    };
    auto r = std::make_unique<TPariCM3>();
    r->Chave.FGOrigem = estrito("icm_fg_origem");
    r->Chave.CFOP = estrito("icm_cfop");
    r->Chave.TipoCFOP = estrito("icm_tipo_cfop");
    r->Chave.TributacaoOrigem = estrito("icm_tributacao_origem");
    r->Chave.UFOrigem = texto("icm_uf_origem");
    r->Chave.UFDestino = texto("icm_uf_destino");
    r->Chave.TipoContribuinte = static_cast<std::uint8_t>(inteiro("icm_tipo_contribuinte", 0));
    r->Chave.Aliquota = taxa("icm_aliquota");
    r->Chave.CodigoProduto = inteiro("icm_codigo_produto", -1);
    r->CodigoTribNovo = estrito("icm_codigo_trib_novo");
    r->OrigemMercadoriaRegra = inteiro("icm_origemmercadoria", -1);
    r->TipoTributacao = static_cast<std::uint8_t>(inteiro("icm_tipotributacao", 0));
    r->AliquotaICMS = taxa("icm_aliq_icms");
    r->FundoPobreza = taxa("icm_fundo_pobreza");
    r->PercReducaoBCICMS = taxa("icm_perc_red_bc_icms");
    r->PercDiferimento = taxa("icm_deferimento_icms");
    r->CodBeneficio = texto("icm_cod_beneficio");
    r->AliquotaICMSDesonerado = taxa("icm_icms_desonerado");
    r->FundoPobrezaDesonerado = taxa("icm_fcp_desonerado");
    r->PercICMSIsencaoParcial = taxa("icm_perc_icms_isencao_parcial");
    r->TributacaoAlternativa = true;
    return r;
}

std::unique_ptr<TPariCM3> TTributacaoPARICMCTRL::Retrieve_PARICM3_Com_Base_TributacaoProduto(
    const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p) {
    return Protege_ComPrefixo(QStringLiteral("Retrieve_PARICM3_Com_Base_TributacaoProduto"),
                              [&] { return dao_->Retrieve_PARICM3_Com_Base_TributacaoProduto(p); });
}
