/*
 * Looks up one product section by code in estsec and keeps the last successful read in memory.
 * Consultar checks read permission, answers a repeated code from the stored record without
 * querying, and otherwise runs a bound select on the object's channel and copies the description
 * into the record.
 */
#include "products/uClass_Secao.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

void TClass_Secao::Init_Registro() {
    chave_ = QStringLiteral("-1");
    reg_ = TReg_Secao{};
}

void TClass_Secao::Consultar(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (codigo == chave_) {
            status.clear();
            return;
        }
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral("select * from estsec where sec_secao = :codigo"));
        MapaLinha::Valores(Canal()).add(SQL_TEXTO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // With no row the record returns to its defaults (code "-1") and the status is kEof, while
        // chave_ keeps the last code that was found.
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            reg_ = TReg_Secao{};
            return;
        }
        chave_ = codigo;
        reg_.Codigo = codigo;
        reg_.Descricao = LeituraCampos::Texto(Canal(), QStringLiteral("sec_descricao"));
        status.clear();
    });
}
