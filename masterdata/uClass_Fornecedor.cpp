#include "masterdata/uClass_Fornecedor.h"

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

void TClass_Fornecedor::Consultar(const QString& codigo, bool incluirInativos, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DO FORNECEDOR"), status)) return;
        reg_ = TReg_CPACDF{};
        Envia_SQL(QStringLiteral("select * from cpacdf where cdf_cod_forn = :codigo") +
                  (incluirInativos ? QString() : QStringLiteral(" and cdf_situacao <> 1")));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        using namespace LeituraCampos;
        reg_.Codigo = Inteiro(Canal(), QStringLiteral("cdf_cod_forn"));
        reg_.Razao = Texto(Canal(), QStringLiteral("cdf_razao"));
        reg_.CNPJ = Texto(Canal(), QStringLiteral("cdf_cnpj"));
        reg_.Inscricao = Texto(Canal(), QStringLiteral("cdf_inscricao"));
        reg_.Endereco = Texto(Canal(), QStringLiteral("cdf_endereco"));
        reg_.Cidade = InteiroPadrao(Canal(), QStringLiteral("cdf_cidade"), 0);
        reg_.Situacao = InteiroPadrao(Canal(), QStringLiteral("cdf_situacao"), 0);
        status.clear();
    });
}
