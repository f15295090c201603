// The customer-message label of the customer page.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "transfer_screen/ui/mrq415.h"

void TFMRQ415::Show_MsgCliente(const QString& texto) {
    lblMsgCliente->setText(texto);
    lblMsgCliente->setVisible(!texto.isEmpty());
    lblMsgCliente->setEnabled(!texto.isEmpty());
}

void TFMRQ415::Ajustar_PosicaoMsgCliente() {
    QWidget* pagina = lblMsgCliente->parentWidget();
    if (BookOperacao->currentWidget() != pagina) return;
    int acima = ovtVendedor->geometry().bottom() + 1;
    // The delivery combo counts only where it stands over the page's columns.
    if (BoxEntrega->isVisibleTo(this)) {
        const QRect entrega(pagina->mapFrom(this, BoxEntrega->pos()), BoxEntrega->size());
        if (entrega.left() < pagina->width() && entrega.right() >= 0 && entrega.bottom() + 1 > acima)
            acima = entrega.bottom() + 1;
    }
    lblMsgCliente->setWordWrap(true);
    lblMsgCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int x = lblMsgCliente->x();
    lblMsgCliente->setGeometry(x, acima + 5, pagina->width() - 5 - x, 32);
}
