/*
 * Places a one-pixel strip in the accent colour along one edge of its parent, and watches the
 * parent's events so the strip is placed again each time the parent is resized.
 */
#include "controls/ui/QDBorders.h"

#include <QEvent>

QColor Cor_QD() {
    return QColor(0x5A, 0x2D, 0x91);
}

TQDBorderBase::TQDBorderBase(Borda borda, QWidget* parent) : QFrame(parent), borda_(borda) {
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Cor_QD());
    setPalette(p);
    // The filter on the parent keeps the strip on its edge after resizes; a strip made without a
    // parent is never placed.
    if (parent) parent->installEventFilter(this);
    ajustar();
}

void TQDBorderBase::SetAlinhamento(Borda b) {
    borda_ = b;
    ajustar();
}

bool TQDBorderBase::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == parentWidget() && ev->type() == QEvent::Resize) ajustar();
    return QFrame::eventFilter(obj, ev);
}

void TQDBorderBase::ajustar() {
    const QWidget* pai = parentWidget();
    if (!pai) return;
    const int l = pai->width(), a = pai->height();
    switch (borda_) {
        case Borda::Inferior:
            // For a parent 300 wide and 200 high, the bottom strip is set to (0, 199, 300, 1).
            setGeometry(0, a - 1, l, 1);
            break;
        case Borda::Direita:
            setGeometry(l - 1, 0, 1, a);
            break;
        case Borda::Esquerda:
            setGeometry(0, 0, 1, a);
            break;
        case Borda::Superior:
            setGeometry(0, 0, l, 1);
            break;
    }
    // Raised above its siblings on every placement so that the parent's other children do not
    // cover the one-pixel strip.
    raise();
}
