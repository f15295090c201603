// Prescription data of the controlled lines and the item limit of the print structure; not part
// of this screen yet.
#include "transfer_screen/mrq415.h"

QString TFMRQ415::Process_InfoPsico() {
    return QString();
}

int TFMRQ415::Get_LimiteItensImpressao() const {
    return 0;
}
