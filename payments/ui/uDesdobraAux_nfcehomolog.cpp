// The NFC-e test-environment pages of the complementary-information dialog: how the document is
// issued (option 26), how the sale's amount is split among the forms of payment (option 27) and how
// the document reaches the customer (option 28).
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/host/dk_cmyf.h"

namespace {

const Currency kMaximoNFCeHomolog = Currency::fromInteger(9999999) + Currency::fromInteger(99) / 100;

QLabel* fundoNFCeHomolog(QWidget* p, const char* nome) {
    auto* l = new QLabel(p);
    l->setObjectName(QString::fromLatin1(nome));
    l->setScaledContents(true);
    l->setGeometry(0, 0, 640, 430);
    l->lower();
    return l;
}

bool enterNFCeHomolog(const QKeyEvent* ev) {
    return ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
}

}  // namespace

namespace DesdobraAux {

bool Soma_NFCeConfere(Currency total, Currency dinheiro, Currency cheque, Currency aPrazo, Currency outros) {
    return dinheiro + cheque + aPrazo + outros == total;
}

}  // namespace DesdobraAux

QWidget* TfDesdobraAux::MontaNFCeModoEmissao() {
    auto* p = new QWidget;
    oviFundoNFCeEmissao_ = fundoNFCeHomolog(p, "oviFundoNFCeEmissao");
    DesdobraAux::Rotulo(p, "lblNFCeHomologacao", QStringLiteral("Forma da Emissão de NFC-e Homologação"), 20,
                        20);
    boxNFCeHomologacao_ = new QComboBox(p);
    boxNFCeHomologacao_->setObjectName(QStringLiteral("boxNFCeHomologacao"));
    boxNFCeHomologacao_->setGeometry(20, 40, 300, 24);
    boxNFCeHomologacao_->addItems({QStringLiteral("Emissão ON-LINE"), QStringLiteral("Emissão OFF-LINE")});
    return p;
}

QWidget* TfDesdobraAux::MontaNFCeDesdobraValor() {
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviFundoNFCeDesdobra_ = fundoNFCeHomolog(p, "oviFundoNFCeDesdobra");
    const auto moeda = [p](const char* nome, int y) {
        TCurrencyEdit* e = DesdobraAux::Moeda(p, nome, 160, y, 110, 2);
        e->setMaxLength(10);
        e->SetMaxValue(kMaximoNFCeHomolog);
        return e;
    };
    Rotulo(p, "lblValorTotalVendaNFCe", QStringLiteral("Soma Total da Venda:"), 20, 24);
    ovtValorTotalVendaNFCe_ = moeda("ovtValorTotalVendaNFCe", 20);
    ovtValorTotalVendaNFCe_->setReadOnly(true);
    ovtValorTotalVendaNFCe_->setFocusPolicy(Qt::NoFocus);
    Rotulo(p, "lblValorDinheiroNFCe", QStringLiteral("Valor em dinheiro:"), 20, 64);
    ovtValorDinheiroNFCe_ = moeda("ovtValorDinheiroNFCe", 60);
    Rotulo(p, "lblValorChequeNFCe", QStringLiteral("Valor em cheque:"), 20, 94);
    ovtValorChequeNFCe_ = moeda("ovtValorChequeNFCe", 90);
    Rotulo(p, "lblValorAPrazoNFCe", QStringLiteral("Valor a prazo:"), 20, 124);
    ovtValorAPrazoNFCe_ = moeda("ovtValorAPrazoNFCe", 120);
    Rotulo(p, "lblValorOutros", QStringLiteral("Demais valores:"), 20, 154);
    ovtValorOutros_ = moeda("ovtValorOutros", 150);
    Rotulo(p, "lblInformadoNFCe", QStringLiteral("Informado:"), 300, 64);
    lblValorInformadoNFCe_ = Rotulo(p, "lblValorInformadoNFCe", QStringLiteral("0.00"), 380, 64);
    Rotulo(p, "lblFaltaNFCe", QStringLiteral("Falta:"), 300, 94);
    lblValorFaltaNFCe_ = Rotulo(p, "lblValorFaltaNFCe", QStringLiteral("0.00"), 380, 94);
    QWidget::setTabOrder(ovtValorDinheiroNFCe_, ovtValorChequeNFCe_);
    QWidget::setTabOrder(ovtValorChequeNFCe_, ovtValorAPrazoNFCe_);
    QWidget::setTabOrder(ovtValorAPrazoNFCe_, ovtValorOutros_);
    return p;
}

QWidget* TfDesdobraAux::MontaNFCeDisponibilidade() {
    auto* p = new QWidget;
    oviFundoNFCeDisponibilidade_ = fundoNFCeHomolog(p, "oviFundoNFCeDisponibilidade");
    DesdobraAux::Rotulo(p, "lblNFCeHomologacaoDisponibilidade",
                        QStringLiteral("Forma de Disponibilização da NFC-e em Homologação"), 20, 20);
    boxNFCeHomologacaoDisponibilidade_ = new QComboBox(p);
    boxNFCeHomologacaoDisponibilidade_->setObjectName(QStringLiteral("boxNFCeHomologacaoDisponibilidade"));
    boxNFCeHomologacaoDisponibilidade_->setGeometry(20, 40, 300, 24);
    boxNFCeHomologacaoDisponibilidade_->addItems({QStringLiteral("Impressão Completa"),
                                                  QStringLiteral("Impressão Resumida"),
                                                  QStringLiteral("E-mail")});
    connect(boxNFCeHomologacaoDisponibilidade_, &QComboBox::currentIndexChanged, this,
            [this] { boxNFCeHomologacaoDisponibilidadeChange(); });
    lblEmailNFCe_ = DesdobraAux::Rotulo(p, "lblEmail", QStringLiteral("E-mail:"), 20, 76);
    ovtEmailNFCe_ = DesdobraAux::Edit(p, "ovtEmail", 20, 94, 400, 350);
    connect(ovtEmailNFCe_, &QLineEdit::textEdited, ovtEmailNFCe_,
            [e = ovtEmailNFCe_](const QString& t) { e->setText(t.toLower()); });
    return p;
}

void TfDesdobraAux::Update_NFCe_Homologacao_Emissao() {
    DesdobraAux::Guarda(this, "Update_NFCe_Homologacao_Emissao", [this] {
        setWindowTitle(QStringLiteral("Emissão NFC-e Homologação"));
        Carrega_Fundo_Form(this, oviFundoNFCeEmissao_, 1, true);
        boxNFCeHomologacao_->setCurrentIndex(0);
        boxNFCeHomologacao_->setFocus();
    });
}

void TfDesdobraAux::Update_NFCe_Homologacao_Desdobramento() {
    DesdobraAux::Guarda(this, "Update_NFCe_Homologacao_Desdobramento", [this] {
        setWindowTitle(QStringLiteral("Desdobramento de valores NFC-e Homologação"));
        Carrega_Fundo_Form(this, oviFundoNFCeDesdobra_, 1, true);
        for (TCurrencyEdit* e : {ovtValorDinheiroNFCe_, ovtValorChequeNFCe_, ovtValorAPrazoNFCe_,
                                 ovtValorOutros_, ovtValorTotalVendaNFCe_})
            e->SetValue(Currency());
        ovtValorTotalVendaNFCe_->SetValue(DesdobraAux::ValorTextoLongo());
        ovtValorTotalVendaNFCe_->setText(Texto_DecimalCurto(DesdobraAux::ValorTextoLongo()));
        Calcula_ResultadoNFCe();
        ovtValorDinheiroNFCe_->setFocus();
    });
}

void TfDesdobraAux::Update_NFCe_Homologacao_Disponibilidade() {
    DesdobraAux::Guarda(this, "Update_NFCe_Homologacao_Disponibilidade", [this] {
        setWindowTitle(QStringLiteral("Disponibilidade NFC-e Homologação"));
        Carrega_Fundo_Form(this, oviFundoNFCeDisponibilidade_, 1, true);
        boxNFCeHomologacaoDisponibilidade_->setCurrentIndex(0);
        ovtEmailNFCe_->setText(DesdobraAux::TextoLongo());
        lblEmailNFCe_->hide();
        ovtEmailNFCe_->hide();
        boxNFCeHomologacaoDisponibilidade_->setFocus();
    });
}

void TfDesdobraAux::boxNFCeHomologacaoDisponibilidadeChange() {
    lblEmailNFCe_->hide();
    ovtEmailNFCe_->hide();
}

void TfDesdobraAux::Calcula_ResultadoNFCe() {
    const Currency informado = ovtValorDinheiroNFCe_->Value() + ovtValorChequeNFCe_->Value() +
                               ovtValorAPrazoNFCe_->Value() + ovtValorOutros_->Value();
    lblValorInformadoNFCe_->setText(informado.toString(2));
    lblValorInformadoNFCe_->adjustSize();
    lblValorFaltaNFCe_->setText((ovtValorTotalVendaNFCe_->Value() - informado).toString(2));
    lblValorFaltaNFCe_->adjustSize();
}

// Enter answers the list's choice and closes; Esc closes unanswered. Esc in the e-mail goes back to
// the list.
bool TfDesdobraAux::boxNFCeHomologacaoKeyPress(QWidget* w, QKeyEvent* ev) {
    const bool enter = enterNFCeHomolog(ev);
    if ((!enter && ev->key() != Qt::Key_Escape) ||
        (w != boxNFCeHomologacao_ && w != boxNFCeHomologacaoDisponibilidade_ && w != ovtEmailNFCe_))
        return false;
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    if (w == ovtEmailNFCe_) {
        if (!enter) Foca_Controle(boxNFCeHomologacaoDisponibilidade_);
        return true;
    }
    r.Confirmado = enter ? 1 : 0;
    if (enter && w == boxNFCeHomologacao_) r.Texto = QString::number(boxNFCeHomologacao_->currentIndex());
    if (enter && w == boxNFCeHomologacaoDisponibilidade_)
        r.Campos[0] = QString::number(boxNFCeHomologacaoDisponibilidade_->currentIndex());
    PedeFechamento();
    return true;
}

// Enter moves from amount to amount; the last one closes only when the four add up to the total
// exactly, and the answers are the four amounts as the page shows them then (an amount changed and
// left with Tab counts as typed).
bool TfDesdobraAux::ovtValorDinheiroNFCeKeyPress(QWidget* w, QKeyEvent* ev) {
    const QList<TCurrencyEdit*> ordem = {ovtValorDinheiroNFCe_, ovtValorChequeNFCe_, ovtValorAPrazoNFCe_,
                                         ovtValorOutros_};
    auto* edit = qobject_cast<TCurrencyEdit*>(w);
    const int i = static_cast<int>(ordem.indexOf(edit));
    if (i < 0 && w != ovtValorTotalVendaNFCe_) return false;
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    if (ev->key() == Qt::Key_Escape) {
        if (i <= 0) {
            r.Texto = r.Campos[0] = r.Campos[1] = r.Campos[2] = QStringLiteral("0.00");
            r.Confirmado = 0;
            PedeFechamento();
        } else {
            Foca_Controle(ordem.at(i - 1));
        }
        return true;
    }
    if (!enterNFCeHomolog(ev) || i < 0) return false;
    Calcula_ResultadoNFCe();
    if (edit == ovtValorOutros_) {
        if (!DesdobraAux::Soma_NFCeConfere(ovtValorTotalVendaNFCe_->Value(), ovtValorDinheiroNFCe_->Value(),
                                           ovtValorChequeNFCe_->Value(), ovtValorAPrazoNFCe_->Value(),
                                           ovtValorOutros_->Value())) {
            Mensagem(
                0,
                QStringLiteral("Soma dos valores lançados em Dinheiro, Cheque, A Prazo e Outros a ser pago "
                               "pelo cliente não conferem."),
                0, 0);
            return true;
        }
        r.Texto = Texto_DecimalCurto(ovtValorDinheiroNFCe_->Value());
        r.Campos[0] = Texto_DecimalCurto(ovtValorAPrazoNFCe_->Value());
        r.Campos[1] = Texto_DecimalCurto(ovtValorChequeNFCe_->Value());
        r.Campos[2] = Texto_DecimalCurto(ovtValorOutros_->Value());
        r.Confirmado = 1;
        PedeFechamento();
        return true;
    }
    Foca_Controle(ordem.at(i + 1));
    return true;
}
