#include "masterdata/uClass_Cidade.h"

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

void TClass_Cidade::Consultar(const QString& codigo, bool somenteAtivas, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DA CIDADE"), status)) return;
        if (codigo == reg_.Codigo) {
            status = naoEncontrado_ ? Status::kEof : QString();
            return;
        }
        Limpa_Registro();
        Envia_SQL(QStringLiteral("select * from carcid where cid_cidade = :codigo") +
                  (somenteAtivas ? QStringLiteral(" and cid_situacao <> 1") : QString()));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
        reg_.Codigo = codigo;
        naoEncontrado_ = Exec_SQL(Canal(), EXEC_EOF);
        if (naoEncontrado_) {
            status = Status::kEof;
            return;
        }
        using namespace LeituraCampos;
        reg_.Nome = Texto(Canal(), QStringLiteral("cid_nome"));
        reg_.UF = Texto(Canal(), QStringLiteral("cid_uf"));
        reg_.IBGE = InteiroPadrao(Canal(), QStringLiteral("cid_cod_ibge"), 0);
        reg_.Situacao = InteiroPadrao(Canal(), QStringLiteral("cid_situacao"), 0);
        status.clear();
    });
}
