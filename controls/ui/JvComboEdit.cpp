/*
 * Implements the combo edit: a QLineEdit whose right edge holds a focusless button that emits
 * ButtonClick. The button is repositioned on every resize, and typed text can optionally be
 * upper-cased.
 */
#include "controls/ui/JvComboEdit.h"

#include <QKeyEvent>
#include <QToolButton>

TJvComboEdit::TJvComboEdit(QWidget* parent) : QLineEdit(parent) {
    botao_ = new QToolButton(this);
    botao_->setObjectName(QStringLiteral("Button"));
    botao_->setFocusPolicy(Qt::NoFocus);
    botao_->setText(QStringLiteral("▾"));
    connect(botao_, &QToolButton::clicked, this, [this] { DoButtonClick(); });
    posicionar();
}

void TJvComboEdit::SetBotaoPlano(bool plano) {
    botao_->setAutoRaise(plano);
    botao_->setCursor(plano ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TJvComboEdit::resizeEvent(QResizeEvent* ev) {
    QLineEdit::resizeEvent(ev);
    posicionar();
}

void TJvComboEdit::posicionar() {
    const int lado = height() - 2;
    // The button is square and sits one pixel inside the frame: at height 22 it is 20×20 at x =
    // width − 21, and the text margin keeps typing out from under it.
    botao_->setGeometry(width() - lado - 1, 1, lado, lado);
    setTextMargins(0, 0, lado + 1, 0);
}

void TJvComboEdit::keyPressEvent(QKeyEvent* ev) {
    if (MaiusculasAtivas && !ev->text().isEmpty() && ev->text() != ev->text().toUpper()) {
        // A copy of the event carrying upper-case text reaches QLineEdit in place of the original.
        QKeyEvent maiuscula(ev->type(), ev->key(), ev->modifiers(), ev->text().toUpper(), ev->isAutoRepeat(),
                            ev->count());
        QLineEdit::keyPressEvent(&maiuscula);
        return;
    }
    QLineEdit::keyPressEvent(ev);
}

void TJvComboEdit::changeEvent(QEvent* ev) {
    // A disabled field is drawn flat, an enabled one with its frame.
    if (ev->type() == QEvent::EnabledChange) setFrame(isEnabled());
    QLineEdit::changeEvent(ev);
}

void AplicaEstiloQD(TJvComboEdit* edit) {
    QFont f(QStringLiteral("Dosis"), 10);
    f.setStyleHint(QFont::SansSerif);
    edit->setFont(f);
    edit->MaiusculasAtivas = true;
}
