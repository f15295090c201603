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

const QString kClasseTributacaoProdutoDAO = QStringLiteral("TTributacaoProdutoDAO");

}  // namespace

std::unique_ptr<TTributacaoProduto> TTributacaoProdutoDAO::Retrieve_Produto(
    const TKeyTributacaoProduto& chave, bool comRetido) {
    return Protege_Generico(
        kClasseTributacaoProdutoDAO, "Retrieve_Produto", [&]() -> std::unique_ptr<TTributacaoProduto> {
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
            Exec_SQL(canal_, EXEC_ABRIR);
            if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
            return TableToProdutos(retido);
        });
}

std::unique_ptr<TTributacaoProduto> TTributacaoProdutoDAO::TableToProdutos(bool comRetido) {
    return Protege_Generico(kClasseTributacaoProdutoDAO, "TableToProdutos", [&] {
        const auto inteiro = [this](const char* coluna, int padrao) {
            return LeituraCampos::InteiroPadrao(canal_, QString::fromLatin1(coluna), padrao);
        };
        const auto taxa = [this](const char* coluna) {
            return LeituraCampos::MoedaBranda(canal_, QString::fromLatin1(coluna));
        };
        const auto texto = [this](const char* coluna) {
            return LeituraCampos::Texto(canal_, QString::fromLatin1(coluna));
        };
        auto t = std::make_unique<TTributacaoProduto>();
        t->Chave->Codigo_Produto = inteiro("cad_codigo", 0);
        t->Chave->UFDestino = texto("trib_uf_destino");
        t->Chave->FG = inteiro("trib_fg", 0);
        t->AliquotaICMS = taxa("trib_aliq_icms");
        t->FundoPobreza = taxa("trib_fundo_probreza");
        t->TipoTributacao = static_cast<std::uint8_t>(inteiro("trib_tipo_tributacao", 5));
        t->PMC = taxa("trib_pmc");
        t->MVA = taxa("trib_mva");
        t->Descricao = (texto("cad_descricao") + QLatin1Char(' ') + texto("cad_apresentacao")).left(255);
        t->NCM = texto("cad_ncm");
        t->CEST = texto("cad_cest");
        t->PercReducaoBCICMSST = taxa("trib_perc_red_bc_icms_st");
        t->CodBeneficio = texto("trib_cod_beneficio");
        t->AliquotaICMSDesonerado = taxa("trib_aliq_icms_desonerado");
        t->FundoPobrezaDesonerado = taxa("trib_fundo_probreza_desonerado");
        t->AliquotaISS = taxa("trib_aliq_iss");
        t->AliquotaECF = taxa("trib_aliq_ecf");
        t->PercReducaoBCICMS = taxa("trib_perc_red_bc_icms");
        t->ISSNatureza = inteiro("trib_iss_natureza", 0);
        t->ISSAtividade = texto("trib_iss_atividade");
        t->ISSCnae = texto("trib_iss_cnae");
        t->ISSCodMunicipio = texto("trib_iss_cod_mun");
        t->UsuarioAlteracao = texto("trib_alteracao_usuario");
        t->DataAlteracao = DateUtil::dataHoraDeTexto(texto("trib_alteracao"));
        t->CodBarra = texto("cad_cod_barra");
        t->OrigemMercadoria = inteiro("cad_origem_prod", 0);
        if (comRetido) {
            t->BCICMSRet = taxa("trib_bc_icms_ret");
            t->VlrICMSRet = taxa("trib_vlr_icms_ret");
            t->VlrICMSSubst = taxa("trib_vlr_icms_subst");
            t->BCFCPRet = taxa("trib_bc_fcp_ret");
            t->VlrFCPRet = taxa("trib_vlr_fcp_ret");
        }
        t->PercICMSIsencaoParcial = taxa("trib_perc_icms_isencao_parcial");
        return t;
    });
}

std::unique_ptr<TTributacaoFrete> TTributacaoProdutoDAO::TableToFrete() {
    auto f = std::make_unique<TTributacaoFrete>();
    f->TipoNota = static_cast<std::uint8_t>(LeituraCampos::Inteiro(canal_, QStringLiteral("icm_tipo_nota")));
    f->LancaImposto =
        static_cast<std::uint8_t>(LeituraCampos::Inteiro(canal_, QStringLiteral("icm_lanca_imposto")));
    return f;
}

std::unique_ptr<TTributacaoFrete> TTributacaoProdutoDAO::Search_Frete_Por_TipoNota(
    const TTributacaoFrete& frete) {
    sql_ = QStringLiteral(" select * from paricm5  where icm_tipo_nota=:nota ");
    Envia_SQL(sql_);
    MapaLinha::Valores(canal_).add(SQL_INTEIRO, QString::number(frete.TipoNota));
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
    return TableToFrete();
}

std::vector<std::unique_ptr<TTributacaoFrete>> TTributacaoProdutoDAO::Search_Frete() {
    sql_ = QStringLiteral("select * from paricm5");
    Envia_SQL(sql_);
    MapaLinha::Valores(canal_).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(canal_, EXEC_ABRIR);
    std::vector<std::unique_ptr<TTributacaoFrete>> lista;
    while (!Exec_SQL(canal_, EXEC_EOF)) {
        lista.push_back(TableToFrete());
        Exec_SQL(canal_, EXEC_PROXIMO);
    }
    return lista;
}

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
                                ligacao.add(SQL_DATA, DateUtil::textoData(vigencia));
                                Exec_SQL(canal_, EXEC_ABRIR);
                                if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
                                return TableToPISCOFINS();
                            });
}

std::unique_ptr<TTributacaoPISCOFINS> TTributacaoProdutoDAO::TableToPISCOFINS() {
    return Protege_Generico(kClasseTributacaoProdutoDAO, "TableToPISCOFINS", [&] {
        const auto inteiro = [this](const char* coluna, int padrao) {
            return LeituraCampos::InteiroPadrao(canal_, QString::fromLatin1(coluna), padrao);
        };
        const auto taxa = [this](const char* coluna) {
            return LeituraCampos::MoedaBranda(canal_, QString::fromLatin1(coluna));
        };
        auto p = std::make_unique<TTributacaoPISCOFINS>();
        p->Codigo_Produto = inteiro("trib_cod_produto", 0);
        p->IniVigencia =
            DateUtil::dataDeTexto(LeituraCampos::TextoLongo(canal_, QStringLiteral("trib_ini_vigencia")));
        p->TipoTributacao = static_cast<std::uint8_t>(inteiro("trib_tipo_tributacao", 7));
        p->CodSped = inteiro("trib_cod_sped", 0);
        p->PercPISLucroReal = taxa("trib_perc_pis_lucroreal");
        p->PercCOFINSLucroReal = taxa("trib_perc_cofins_lucroreal");
        p->PercPISPresumido = taxa("trib_perc_pis_presumido");
        p->PercCOFINSPresumido = taxa("trib_perc_cofins_presumido");
        p->DataAlteracao = DateUtil::dataHoraDeTexto(
            LeituraCampos::TextoLongo(canal_, QStringLiteral("trib_data_alteracao")));
        p->Usuario = LeituraCampos::Texto(canal_, QStringLiteral("trib_usuario"));
        return p;
    });
}

bool TTributacaoProdutoDAO::ufExige(const QString& uf, std::uint8_t tipoDocumento) {
    static const char* const colunas[] = {"", " and ncm_nfe = 1", " and ncm_nfce = 1", " and ncm_sat_mfe = 1",
                                          " and ncm_cupom_fiscal = 1"};
    sql_ = QStringLiteral("select ncm_uf from ncmregmsuf where ncm_uf = :uf") +
           QString::fromLatin1(tipoDocumento <= 4 ? colunas[tipoDocumento] : "");
    Envia_SQL(sql_);
    MapaLinha::Valores(canal_).add(SQL_TEXTO, uf);
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return false;
    const QString lido = LeituraCampos::TextoLongo(canal_, QStringLiteral("ncm_uf")).trimmed();
    return !lido.isEmpty() && lido == uf;
}

void TTributacaoProdutoDAO::Search_NCMRegMS_Status(const TReg_ESTCAD& produto, const QString& uf,
                                                   std::uint8_t tipoDocumento, bool controlado,
                                                   bool substanciaControlada, bool controleSNGPC,
                                                   std::uint8_t& status) {
    Protege_Generico(kClasseTributacaoProdutoDAO, "Search_NCMRegMS_Status", [&] {
        status = 0;
        const bool temRegistro = !produto.RegMS.isEmpty();
        if (controlado || substanciaControlada) return;
        if (controleSNGPC && temRegistro) return;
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
        status = controleSNGPC ? 3 : temRegistro ? 4 : 2;
        // "99" is the row of all states.
        const bool todos = tipoDocumento != 0 && ufExige(QStringLiteral("99"), tipoDocumento);
        if (!todos) status = 0;
        if (tipoDocumento == 0 || tipoDocumento > 4) return;
        if (ufExige(uf, tipoDocumento)) status = 1;
    });
}
