// Around the posting run: the complementary-information lines a re-emission hands in (the run
// posts them with the note) and the mirror of the entry an automatic transfer posted.
#include "controls/ui/uPergProgramada.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_Compra.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ReciboNota.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_entrega.h"

// Line 020 of a re-emission: kind 000 is posted with the note, kind 001 also says it goes by
// carrier; other kinds are not this screen's.
void TFMRQ415::Aplicar_InfoReemissao(const QString& valor) {
    const int tipo = valor.left(3).trimmed().toInt();
    if (tipo == 1) areas_->Entrega->Show_BoxEntrega(RegrasEntrega::Transportadora);
    if (tipo == 0 || tipo == 1) estado_.InfoReemissao << valor;
}

void TFMRQ415::Espelho_EntradaDestino(const TReg_ChaveCompra& entrada) {
    AddLogFile(QStringLiteral("Processar - Espelho transferencia"), objectName(), QString());
    if (Pergunta_Programada(QStringLiteral("Emitir espelho da Entrada por transferência?"),
                            QStringLiteral("Espelho de nota"), false, 7) != 'S')
        return;
    AddLogFile(QStringLiteral("Processar - Espelho chamar mrq450"), objectName(), QString());
    TReg_ParametrosModulo p = parametros_;
    p.modo.set(Win1252::encode(TClass_Compra::Get_ChaveNota(entrada, true)));
    p.argumento.set(QByteArrayLiteral("MRQ410"));
    Abrir_ModuloIrmao(QStringLiteral("mrq450p"), p);
}
