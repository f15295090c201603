#include "tax/TributacaoProdutoDAO.h"

#include <exception>
#include <utility>

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/UtilDLL.h"
#include "masterdata/LeituraCampos.h"
#include "platform/host/dk_cmyf.h"

namespace {

template <typename F>
decltype(auto) protege(const char* metodo, F&& corpo) {
    try {
        return std::forward<F>(corpo)();
    } catch (const Exception& e) {
        Raise_ErroGenerico(QStringLiteral("TTributacaoProdutoDAO"), QString::fromLatin1(metodo), e);
    } catch (const std::exception& e) {
        Raise_ErroGenerico(QStringLiteral("TTributacaoProdutoDAO"), QString::fromLatin1(metodo), e);
    }
}

}  // namespace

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
    Instr_SQL(canal_, 1, SQL_INTEIRO, QString::number(frete.TipoNota));
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
    return TableToFrete();
}

std::vector<std::unique_ptr<TTributacaoFrete>> TTributacaoProdutoDAO::Search_Frete() {
    sql_ = QStringLiteral("select * from paricm5");
    Envia_SQL(sql_);
    Instr_SQL(canal_, 1, SQL_SEM_PARAMETROS, QString());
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
    return protege("Retrieve_PISCOFINS", [&]() -> std::unique_ptr<TTributacaoPISCOFINS> {
        sql_ = QStringLiteral(
            "select * from tribprodutopiscofins where trib_cod_produto = :produto and trib_ini_vigencia <= "
            ":vigencia order by trib_ini_vigencia desc limit 1");
        Envia_SQL(sql_);
        Instr_SQL(canal_, 1, SQL_INTEIRO, QString::number(produto));
        Instr_SQL(canal_, 0, SQL_DATA, DateUtil::textoData(vigencia));
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        return TableToPISCOFINS();
    });
}

std::unique_ptr<TTributacaoPISCOFINS> TTributacaoProdutoDAO::TableToPISCOFINS() {
    return protege("TableToPISCOFINS", [&] {
        const auto inteiro = [this](const char* coluna, int padrao) {
            return LeituraCampos::InteiroPadrao(canal_, QString::fromLatin1(coluna), padrao);
        };
        const auto taxa = [this](const char* coluna) {
            return Currency::fromDbText(Ret_Parametro(canal_, QString::fromLatin1(coluna)));
        };
        auto p = std::make_unique<TTributacaoPISCOFINS>();
        p->Codigo_Produto = inteiro("trib_cod_produto", 0);
        p->IniVigencia = DateUtil::dataDeTexto(Ret_Parametro(canal_, QStringLiteral("trib_ini_vigencia")));
        p->TipoTributacao = static_cast<std::uint8_t>(inteiro("trib_tipo_tributacao", 7));
        p->CodSped = inteiro("trib_cod_sped", 0);
        p->PercPISLucroReal = taxa("trib_perc_pis_lucroreal");
        p->PercCOFINSLucroReal = taxa("trib_perc_cofins_lucroreal");
        p->PercPISPresumido = taxa("trib_perc_pis_presumido");
        p->PercCOFINSPresumido = taxa("trib_perc_cofins_presumido");
        p->DataAlteracao =
            DateUtil::dataHoraDeTexto(Ret_Parametro(canal_, QStringLiteral("trib_data_alteracao")));
        p->Usuario = LeituraCampos::Texto(canal_, QStringLiteral("trib_usuario"));
        return p;
    });
}
