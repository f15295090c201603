// The check boxes "Somar 1", "Agrupar itens" and "Não movimentar estoque" over the item line, and
// their labels, which toggle them when clicked.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilForm.h"
#include "transfer_screen/ui/mrq415.h"

void TFMRQ415::Conectar_CheckBoxes() {
    // Adding 1 at each scan and grouping the lines exclude each other, however the box changed.
    connect(chSomar, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado) chAgruparItens->setChecked(false);
        // The quantity is not typed while every scan adds 1.
        Habilita_Controle(ovtQtde, marcado, -1, QStringLiteral("NOCHANGE"));
    });
    connect(chAgruparItens, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado) chSomar->setChecked(false);
    });
    connect(chSomar, &QCheckBox::clicked, this, [this] { chSomarClick(); });
    for (QCheckBox* c : {chAgruparItens, chNaoMovEstoque})
        connect(c, &QCheckBox::clicked, this, [this] { chAgruparItensClick(); });
}

void TFMRQ415::chSomarClick() {
    if (!ovtBarra->text().isEmpty()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(ovtQtde, &enter);
    }
    ovtBarra->setFocus();
}

void TFMRQ415::chAgruparItensClick() {
    ovtBarra->setFocus();
}

void TFMRQ415::lblSomarClick(QLabel* rotulo) {
    QCheckBox* caixa = rotulo == lblSomar          ? chSomar
                       : rotulo == lblAgruparItens ? chAgruparItens
                                                   : chNaoMovEstoque;
    caixa->toggle();
    QWidget* foco =
        ovtBarra->isEnabled() ? static_cast<QWidget*>(ovtBarra) : static_cast<QWidget*>(BoxFilial);
    foco->setFocus();
}

// Clicks on the labels; the focused check box is red.
bool TFMRQ415::Filtro_CheckBoxes(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonRelease &&
        (obj == lblSomar || obj == lblAgruparItens || obj == lblNaoMovEstoque)) {
        auto* rotulo = static_cast<QLabel*>(obj);
        if (rotulo->isEnabled()) lblSomarClick(rotulo);
        return true;
    }
    if ((ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) &&
        (obj == chSomar || obj == chAgruparItens || obj == chNaoMovEstoque)) {
        auto* caixa = static_cast<QCheckBox*>(obj);
        if (ev->type() == QEvent::FocusIn)
            chSomarEnter(caixa);
        else
            chSomarExit(caixa);
    }
    return false;
}
