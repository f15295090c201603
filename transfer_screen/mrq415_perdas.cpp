// The losses note (operation 2) is posted on the purchase side; its header and items are not part
// of this screen yet.
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/mrq415.h"

QString TFMRQ415::Lancar_Registro_MovimentacaoCompra() {
    return Mensagem_NaoDisponivel(QStringLiteral("O lançamento da nota de perdas"));
}

QString TFMRQ415::Lancar_Registro_MovimentacaoItensCompra() {
    return Mensagem_NaoDisponivel(QStringLiteral("O lançamento dos itens da nota de perdas"));
}
