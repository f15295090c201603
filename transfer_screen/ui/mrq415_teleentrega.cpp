// Home delivery of the screen's note: the form hands its entry to TeleEntregaNota.
#include <QComboBox>
#include <QLineEdit>

#include "documents/uClass_Transferencia.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/TeleEntregaNota.h"
#include "transfer_screen/ui/mrq415.h"

QString TFMRQ415::Carrega_Dados_TeleEntrega() {
    const bool transferencia = cabecalho_.BoxOpcao->currentText() == TeleEntregaNota::kTextoTransferencia;
    // The entry's posting moment is taken once from the server clock.
    if (!estado_.DataHoraLancamento.isValid()) estado_.DataHoraLancamento = H_D_S(1, 0, 1);
    return TeleEntregaNota::Carrega_Dados_TeleEntrega(estado_.TeleEntrega, estado_.Cliente,
                                                      estado_.DataHoraLancamento, QRect(pos(), size()),
                                                      transferencia, parametros_);
}
