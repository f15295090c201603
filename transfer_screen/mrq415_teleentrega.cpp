// Home delivery of the note on the screen; not part of this screen yet.
#include "transfer_screen/mrq415.h"

QString TFMRQ415::Carrega_Dados_TeleEntrega() {
    return QString();
}

QString TFMRQ415::Lancar_Entrega_TeleEntrega() {
    return QString();
}
