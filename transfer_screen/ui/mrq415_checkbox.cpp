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
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_manipuladores.h"

void TFMRQ415::Conectar_CheckBoxes() {
    // Adding 1 at each scan and grouping the lines exclude each other, however the box changed.
    connect(cabecalho_.chSomar, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado) cabecalho_.chAgruparItens->setChecked(false);
        // The quantity is not typed while every scan adds 1.
        Habilita_Controle(linhaItem_.ovtQtde, marcado, -1, QStringLiteral("NOCHANGE"));
    });
    connect(cabecalho_.chAgruparItens, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado) cabecalho_.chSomar->setChecked(false);
    });
    connect(cabecalho_.chSomar, &QCheckBox::clicked, this, [this] { chSomarClick(); });
    for (QCheckBox* c : {cabecalho_.chAgruparItens, cabecalho_.chNaoMovEstoque})
        connect(c, &QCheckBox::clicked, this, [this] { chAgruparItensClick(); });
}

void TFMRQ415::chSomarClick() {
    if (!linhaItem_.ovtBarra->text().isEmpty()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(linhaItem_.ovtQtde, &enter);
    }
    linhaItem_.ovtBarra->setFocus();
}

void TFMRQ415::chAgruparItensClick() {
    linhaItem_.ovtBarra->setFocus();
}

void TFMRQ415::lblSomarClick(QLabel* rotulo) {
    QCheckBox* caixa = rotulo == cabecalho_.lblSomar          ? cabecalho_.chSomar
                       : rotulo == cabecalho_.lblAgruparItens ? cabecalho_.chAgruparItens
                                                              : cabecalho_.chNaoMovEstoque;
    caixa->toggle();
    QWidget* foco = linhaItem_.ovtBarra->isEnabled() ? static_cast<QWidget*>(linhaItem_.ovtBarra)
                                                     : static_cast<QWidget*>(cabecalho_.BoxFilial);
    foco->setFocus();
}

// Clicks on the labels; the focused check box is red.
bool TFMRQ415::Filtro_CheckBoxes(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonRelease &&
        (obj == cabecalho_.lblSomar || obj == cabecalho_.lblAgruparItens ||
         obj == cabecalho_.lblNaoMovEstoque)) {
        auto* rotulo = static_cast<QLabel*>(obj);
        if (rotulo->isEnabled()) lblSomarClick(rotulo);
        return true;
    }
    if ((ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) &&
        (obj == cabecalho_.chSomar || obj == cabecalho_.chAgruparItens ||
         obj == cabecalho_.chNaoMovEstoque)) {
        auto* caixa = static_cast<QCheckBox*>(obj);
        if (ev->type() == QEvent::FocusIn)
            areas_->Manipuladores->chSomarEnter(caixa);
        else
            areas_->Manipuladores->chSomarExit(caixa);
    }
    return false;
}
