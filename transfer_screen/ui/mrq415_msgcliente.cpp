// The customer-message label of the customer page.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "transfer_screen/ui/mrq415.h"

void TFMRQ415::Show_MsgCliente(const QString& texto) {
    // An empty text both hides and disables the label; any other text shows and enables it.
    paginas_.lblMsgCliente->setText(texto);
    paginas_.lblMsgCliente->setVisible(!texto.isEmpty());
    paginas_.lblMsgCliente->setEnabled(!texto.isEmpty());
}

void TFMRQ415::Ajustar_PosicaoMsgCliente() {
    QWidget* pagina = paginas_.lblMsgCliente->parentWidget();
    // Does nothing unless the customer page, which holds the label, is the current page.
    if (paginas_.BookOperacao->currentWidget() != pagina) return;
    // The label starts below the seller row. ovtVendedor is at y 42 and 22 high, so its bottom()
    // is 63, acima is 64, and the label's top is 69.
    int acima = paginas_.ovtVendedor->geometry().bottom() + 1;
    // The delivery combo counts only where it stands over the page's columns.
    if (cabecalho_.BoxEntrega->isVisibleTo(this)) {
        // The delivery box is mapped into page coordinates. It pushes the label down only when it
        // overlaps the page's width and reaches below the current acima. At form x 520, it falls
        // at page x 510, beyond the page's 500 px, so in that place it does not count.
        const QRect entrega(pagina->mapFrom(this, cabecalho_.BoxEntrega->pos()),
                            cabecalho_.BoxEntrega->size());
        if (entrega.left() < pagina->width() && entrega.right() >= 0 && entrega.bottom() + 1 > acima)
            acima = entrega.bottom() + 1;
    }
    paginas_.lblMsgCliente->setWordWrap(true);
    paginas_.lblMsgCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int x = paginas_.lblMsgCliente->x();
    // The label's x is kept and it is widened to 5 px short of the page's right edge: 500 - 5 -
    // 125 = 370.
    paginas_.lblMsgCliente->setGeometry(x, acima + 5, pagina->width() - 5 - x, 32);
}
