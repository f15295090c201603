// Printing of the posted note; not part of this screen yet.
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/mrq415.h"

void TFMRQ415::Imprimir_Documento() {
    AddLogFile(QStringLiteral("Imprimir_Documento: impressão não disponível"), objectName(), QString());
}
