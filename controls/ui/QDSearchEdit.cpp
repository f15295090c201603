/*
 * Applies the shared style and a flat button, and swaps the button's caption for a magnifier icon
 * painted at run time.
 */
#include "controls/ui/QDSearchEdit.h"

#include <QPainter>
#include <QToolButton>

namespace {
// The magnifying glass of the button.
QIcon lupa() {
    // A 16-pixel icon in the same colour as Cor_QD: a ring, with a handle running from its lower
    // right.
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5A, 0x2D, 0x91), 2));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.drawLine(QPointF(9, 9), QPointF(14, 14));
    return QIcon(px);
}
}  // namespace

TQDSearchEdit::TQDSearchEdit(QWidget* parent) : TJvComboEdit(parent) {
    AplicaEstiloQD(this);
    SetBotaoPlano(true);
    Botao()->setIcon(lupa());
    Botao()->setText(QString());
}
