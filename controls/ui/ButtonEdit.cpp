/*
 * Builds an edit with a button: the constructor adds a tool button as a child of the line edit.
 * PosicionaBotao keeps the button a square as tall as the edit at its right edge and reserves a
 * right text margin so the text stops before it. Each change of size, visibility or Ctl3D
 * repositions the button. Clicks go to the pure virtual ButtonClick, which TButtonEdit turns into
 * its OnButtonClick signal.
 */
#include "controls/ui/ButtonEdit.h"

#include <QToolButton>

TCustomButtonEdit::TCustomButtonEdit(QWidget* parent) : QLineEdit(parent) {
    botao_ = new QToolButton(this);
    botao_->setObjectName(QStringLiteral("Button"));
    // NoFocus keeps the focus in the edit when the button is clicked.
    botao_->setFocusPolicy(Qt::NoFocus);
    botao_->setCursor(Qt::PointingHandCursor);
    botao_->setText(QStringLiteral("..."));
    connect(botao_, &QToolButton::clicked, this, [this] { ButtonClick(); });
    PosicionaBotao();
}

bool TCustomButtonEdit::VisibleButton() const {
    // isHidden reflects the setting even while the edit itself is not yet shown.
    return !botao_->isHidden();
}

void TCustomButtonEdit::SetVisibleButton(bool v) {
    if (v == VisibleButton()) return;
    botao_->setVisible(v);
    PosicionaBotao();
}

bool TCustomButtonEdit::EnabledButton() const {
    return botao_->isEnabled();
}

void TCustomButtonEdit::SetEnabledButton(bool v) {
    if (v == EnabledButton()) return;
    botao_->setEnabled(v);
}

void TCustomButtonEdit::SetCtl3D(bool v) {
    ctl3d_ = v;
    PosicionaBotao();
}

void TCustomButtonEdit::resizeEvent(QResizeEvent* ev) {
    QLineEdit::resizeEvent(ev);
    PosicionaBotao();
}

void TCustomButtonEdit::PosicionaBotao() {
    // With a frame and Ctl3D off the inset is 1. For an edit 200 × 21, the button is 19 × 19 at x
    // = 200 − 19 − 1 = 180, and the text margin is 20.
    const int margem = hasFrame() && !ctl3d_ ? 1 : 0;
    const int altura = height() - 2 * margem;
    botao_->setGeometry(width() - altura - margem, margem, altura, altura);
    setTextMargins(0, 0, VisibleButton() ? altura + margem : 0, 0);
}

TButtonEdit::TButtonEdit(QWidget* parent) : TCustomButtonEdit(parent) {}

QIcon TButtonEdit::Glyph() const {
    return Button()->icon();
}

void TButtonEdit::SetGlyph(const QIcon& g) {
    Button()->setIcon(g);
    // An icon clears the "..." caption; a null icon restores it.
    Button()->setText(g.isNull() ? QStringLiteral("...") : QString());
}

void TButtonEdit::ButtonClick() {
    emit OnButtonClick(this);
}
