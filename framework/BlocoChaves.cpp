/*
 * Counts through a block of keys drawn from the server's sequence, drawing again when the block is
 * spent or stale.
 */
#include "framework/BlocoChaves.h"

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TBlocoChaves::Chave TBlocoChaves::Proxima(int canal) {
    // Because numero_ starts at kPorBloco, the first call always draws, and Reiniciar forces a
    // draw the same way.
    if (numero_ >= kPorBloco || conexao_ == 0 || conexao_ != Host_IdConexao()) {
        Executa_SQL_Retorna(canal, QStringLiteral("select nextval(scfbloco_chave) as BLOCO"), QString());
        bloco_ = LeituraCampos::Inteiro64(canal, QStringLiteral("BLOCO"));
        numero_ = 0;
        conexao_ = Host_IdConexao();
    }
    return {bloco_, ++numero_};
}

void TBlocoChaves::Reiniciar() {
    numero_ = kPorBloco;
}
