// The message pages of the complementary-information dialog: a text shown to the operator
// (options 3, 4, 8, 23 and 29) and the instalment split of titles (option 9). Enter and Esc close
// them (the frame's keys).

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "framework/UtilDLL_Texto.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"

namespace {
// Options 3, 4, 8, 23 and 29: a text in a read-only memo.
class TPaginaMensagem : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int opcao) override {
        if (opcao == 23)
            Update_MensagemItem();
        else
            Update_Mensagem();
    }

private:
    QWidget* Montar() override { return MontaMensagem(); }
    QWidget* MontaMensagem();
    // Options 3, 4, 8 and 29: the caller's text in the memo, line breaks as blanks.
    void Update_Mensagem();
    // Option 23: the item message held by the dialog, one piece per line.
    void Update_MensagemItem();

    QLabel* oviImageMsg_ = nullptr;
    QPlainTextEdit* ovmMsg_ = nullptr;
};

// Option 9: the instalment split of titles, shown as designed.
class TPaginaJuroVenda : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_JuroVenda(); }

private:
    QWidget* Montar() override { return MontaJuroVenda(); }
    QWidget* MontaJuroVenda();
    void Update_JuroVenda();

    QLabel *oviImageJuroVda_ = nullptr, *lblSomaTitulos_ = nullptr;
    QTreeWidget* ViewParcelas_ = nullptr;
};
}  // namespace

QWidget* TPaginaMensagem::MontaMensagem() {
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    oviImageMsg_ = new QLabel(p);
    oviImageMsg_->setObjectName(QStringLiteral("oviImageMsg"));
    oviImageMsg_->setScaledContents(true);
    ovmMsg_ = new QPlainTextEdit(p);
    ovmMsg_->setObjectName(QStringLiteral("ovmMsg"));
    ovmMsg_->setReadOnly(true);
    ovmMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ovmMsg_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette pal = ovmMsg_->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    ovmMsg_->setPalette(pal);
    g->addWidget(oviImageMsg_, 0, 0);
    g->addWidget(ovmMsg_, 0, 0);
    return p;
}

void TPaginaMensagem::Update_Mensagem() {
    const int op = estado_.Entrada.Opcao;
    Form().setWindowTitle(op == 3   ? QStringLiteral("Mensagem para o Cliente")
                          : op == 4 ? QStringLiteral("Mensagem para o Convênio")
                          : op == 8 ? QStringLiteral("Mensagem para o Item")
                                    : QStringLiteral("Informação Complementar - NF-e"));
    QString texto = estado_.Entrada.Texto;
    texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    ovmMsg_->setPlainText(texto.trimmed());
    Carrega_Fundo_Form(&Form(), oviImageMsg_, 1, true);
}

void TPaginaMensagem::Update_MensagemItem() {
    Form().setWindowTitle(QStringLiteral("Mensagem para o Item"));
    QStringList pecas;
    QString status;
    Explode_String(estado_.Complemento.MensagemItem, QStringLiteral("@@_@@"), pecas, status);
    ovmMsg_->setPlainText(pecas.join(QLatin1Char('\n')));
    Carrega_Fundo_Form(&Form(), oviImageMsg_, 1, true);
}

QWidget* TPaginaJuroVenda::MontaJuroVenda() {
    auto* p = new QWidget;
    oviImageJuroVda_ = DesdobraAux::Fundo(p, "oviImageJuroVda");
    ViewParcelas_ = new QTreeWidget(p);
    ViewParcelas_->setObjectName(QStringLiteral("ViewParcelas"));
    ViewParcelas_->setRootIsDecorated(false);
    ViewParcelas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ViewParcelas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ViewParcelas_->setHeaderLabels(
        {QStringLiteral("Parcela"), QStringLiteral("Valor"), QStringLiteral("Valor c/ Juros")});
    for (int c = 0; c < 3; ++c) {
        ViewParcelas_->setColumnWidth(c, 100);
        if (c > 0) ViewParcelas_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    ViewParcelas_->setGeometry(20, 20, 320, 300);
    DesdobraAux::Rotulo(p, "lblSomaPagar", QStringLiteral("Soma a Pagar"), 20, 336);
    lblSomaTitulos_ = DesdobraAux::Rotulo(p, "lblSomaTitulos", QStringLiteral("0.00"), 240, 336);
    lblSomaTitulos_->setFixedWidth(100);
    lblSomaTitulos_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return p;
}

void TPaginaJuroVenda::Update_JuroVenda() {
    Form().setWindowTitle(QStringLiteral("Desdobramento do[s] titulo[s]"));
    Carrega_Fundo_Form(&Form(), oviImageJuroVda_, 1, true);
    oviImageJuroVda_->lower();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaMensagem(TfDesdobraAux& form) {
    return std::make_unique<TPaginaMensagem>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaJuroVenda(TfDesdobraAux& form) {
    return std::make_unique<TPaginaJuroVenda>(form);
}
