#include "fiscal/uClass_AmbienteSEFAZ.h"

#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {
const QString kChave = QStringLiteral("HOMOLOGACAOSEFAZNFE");
}

TClass_AmbienteSEFAZ::TClass_AmbienteSEFAZ(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_AmbienteSEFAZ")) {}

bool TClass_AmbienteSEFAZ::isPermissaoHomologacao() {
    return Protege(QStringLiteral("isPermissaoHomologacao"), [&] {
        // The database marks itself with one row whose user, session and key all read the key.
        Envia_SQL(QStringLiteral(
            "select key_key from parkey where key_usuario = :keyusuario and key_session = :keysession"
            " and key_key = :keykey"));
        Instr_SQL(Canal(), 1, SQL_TEXTO, kChave);
        Instr_SQL(Canal(), 0, SQL_TEXTO, kChave);
        Instr_SQL(Canal(), 0, SQL_TEXTO, kChave);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) return false;
        return Ret_Parametro(Canal(), QStringLiteral("key_key")).trimmed().toUpper() == kChave;
    });
}

int TClass_AmbienteSEFAZ::Get_AmbienteTrabalho(int configurado, const QString& permissao) {
    const bool permitido =
        permissao.isEmpty() ? isPermissaoHomologacao() : permissao.trimmed().toUpper() == kChave;
    if (configurado == 0) return permitido ? 3 : 2;
    if (configurado == 1) return permitido ? 2 : 1;
    return 0;
}
