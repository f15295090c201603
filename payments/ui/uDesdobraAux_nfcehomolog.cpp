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

namespace {
// The list pages of the NFC-e test environment: Enter answers the list's choice.
class TPaginaNFCeHomologacao : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return boxNFCeHomologacaoKeyPress(w, ev); }

protected:
    bool boxNFCeHomologacaoKeyPress(QWidget* w, QKeyEvent* ev);

    // Each page has its own list; the other stays none.
    QComboBox *boxNFCeHomologacao_ = nullptr, *boxNFCeHomologacaoDisponibilidade_ = nullptr;
    QLineEdit* ovtEmailNFCe_ = nullptr;
};

// Option 26: how the NFC-e is issued.
class TPaginaNFCeModoEmissao : public TPaginaNFCeHomologacao {
public:
    using TPaginaNFCeHomologacao::TPaginaNFCeHomologacao;
    void Atualizar(int) override { Update_NFCe_Homologacao_Emissao(); }

private:
    QWidget* Montar() override { return MontaNFCeModoEmissao(); }
    QWidget* MontaNFCeModoEmissao();
    void Update_NFCe_Homologacao_Emissao();

    QLabel* oviFundoNFCeEmissao_ = nullptr;
};

// Option 27: the sale's amount split over the means of payment.
class TPaginaNFCeDesdobraValor : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_NFCe_Homologacao_Desdobramento(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return ovtValorDinheiroNFCeKeyPress(w, ev); }

private:
    QWidget* Montar() override { return MontaNFCeDesdobraValor(); }
    QWidget* MontaNFCeDesdobraValor();
    void Update_NFCe_Homologacao_Desdobramento();
    void Calcula_ResultadoNFCe();
    bool ovtValorDinheiroNFCeKeyPress(QWidget* w, QKeyEvent* ev);

    QLabel *oviFundoNFCeDesdobra_ = nullptr, *lblValorInformadoNFCe_ = nullptr, *lblValorFaltaNFCe_ = nullptr;
    TCurrencyEdit *ovtValorTotalVendaNFCe_ = nullptr, *ovtValorDinheiroNFCe_ = nullptr,
                  *ovtValorChequeNFCe_ = nullptr, *ovtValorAPrazoNFCe_ = nullptr, *ovtValorOutros_ = nullptr;
};

// Option 28: whether the products are available, and the e-mail.
class TPaginaNFCeDisponibilidade : public TPaginaNFCeHomologacao {
public:
    using TPaginaNFCeHomologacao::TPaginaNFCeHomologacao;
    void Atualizar(int) override { Update_NFCe_Homologacao_Disponibilidade(); }

private:
    QWidget* Montar() override { return MontaNFCeDisponibilidade(); }
    QWidget* MontaNFCeDisponibilidade();
    void Update_NFCe_Homologacao_Disponibilidade();
    void boxNFCeHomologacaoDisponibilidadeChange();

    QLabel *oviFundoNFCeDisponibilidade_ = nullptr, *lblEmailNFCe_ = nullptr;
};
}  // namespace

QWidget* TPaginaNFCeModoEmissao::MontaNFCeModoEmissao() {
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

QWidget* TPaginaNFCeDesdobraValor::MontaNFCeDesdobraValor() {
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

QWidget* TPaginaNFCeDisponibilidade::MontaNFCeDisponibilidade() {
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
    QObject::connect(boxNFCeHomologacaoDisponibilidade_, &QComboBox::currentIndexChanged, &form_,
                     [this] { boxNFCeHomologacaoDisponibilidadeChange(); });
    lblEmailNFCe_ = DesdobraAux::Rotulo(p, "lblEmail", QStringLiteral("E-mail:"), 20, 76);
    ovtEmailNFCe_ = DesdobraAux::Edit(p, "ovtEmail", 20, 94, 400, 350);
    QObject::connect(ovtEmailNFCe_, &QLineEdit::textEdited, ovtEmailNFCe_,
                     [e = ovtEmailNFCe_](const QString& t) { e->setText(t.toLower()); });
    return p;
}

void TPaginaNFCeModoEmissao::Update_NFCe_Homologacao_Emissao() {
    DesdobraAux::Guarda(&Form(), "Update_NFCe_Homologacao_Emissao", [this] {
        Form().setWindowTitle(QStringLiteral("Emissão NFC-e Homologação"));
        Carrega_Fundo_Form(&Form(), oviFundoNFCeEmissao_, 1, true);
        boxNFCeHomologacao_->setCurrentIndex(0);
        boxNFCeHomologacao_->setFocus();
    });
}

void TPaginaNFCeDesdobraValor::Update_NFCe_Homologacao_Desdobramento() {
    DesdobraAux::Guarda(&Form(), "Update_NFCe_Homologacao_Desdobramento", [this] {
        Form().setWindowTitle(QStringLiteral("Desdobramento de valores NFC-e Homologação"));
        Carrega_Fundo_Form(&Form(), oviFundoNFCeDesdobra_, 1, true);
        for (TCurrencyEdit* e : {ovtValorDinheiroNFCe_, ovtValorChequeNFCe_, ovtValorAPrazoNFCe_,
                                 ovtValorOutros_, ovtValorTotalVendaNFCe_})
            e->SetValue(Currency());
        ovtValorTotalVendaNFCe_->SetValue(estado_.ValorTextoLongo);
        ovtValorTotalVendaNFCe_->setText(Texto_DecimalCurto(estado_.ValorTextoLongo));
        Calcula_ResultadoNFCe();
        ovtValorDinheiroNFCe_->setFocus();
    });
}

void TPaginaNFCeDisponibilidade::Update_NFCe_Homologacao_Disponibilidade() {
    DesdobraAux::Guarda(&Form(), "Update_NFCe_Homologacao_Disponibilidade", [this] {
        Form().setWindowTitle(QStringLiteral("Disponibilidade NFC-e Homologação"));
        Carrega_Fundo_Form(&Form(), oviFundoNFCeDisponibilidade_, 1, true);
        boxNFCeHomologacaoDisponibilidade_->setCurrentIndex(0);
        ovtEmailNFCe_->setText(estado_.TextoLongo);
        lblEmailNFCe_->hide();
        ovtEmailNFCe_->hide();
        boxNFCeHomologacaoDisponibilidade_->setFocus();
    });
}

void TPaginaNFCeDisponibilidade::boxNFCeHomologacaoDisponibilidadeChange() {
    lblEmailNFCe_->hide();
    ovtEmailNFCe_->hide();
}

void TPaginaNFCeDesdobraValor::Calcula_ResultadoNFCe() {
    const Currency informado = ovtValorDinheiroNFCe_->Value() + ovtValorChequeNFCe_->Value() +
                               ovtValorAPrazoNFCe_->Value() + ovtValorOutros_->Value();
    lblValorInformadoNFCe_->setText(informado.toString(2));
    lblValorInformadoNFCe_->adjustSize();
    lblValorFaltaNFCe_->setText((ovtValorTotalVendaNFCe_->Value() - informado).toString(2));
    lblValorFaltaNFCe_->adjustSize();
}

// Enter answers the list's choice and closes; Esc closes unanswered. Esc in the e-mail goes back to
// the list.
bool TPaginaNFCeHomologacao::boxNFCeHomologacaoKeyPress(QWidget* w, QKeyEvent* ev) {
    const bool enter = enterNFCeHomolog(ev);
    if ((!enter && ev->key() != Qt::Key_Escape) ||
        (w != boxNFCeHomologacao_ && w != boxNFCeHomologacaoDisponibilidade_ && w != ovtEmailNFCe_))
        return false;
    TReg_DesdobraAux& r = estado_.Resposta;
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
bool TPaginaNFCeDesdobraValor::ovtValorDinheiroNFCeKeyPress(QWidget* w, QKeyEvent* ev) {
    const QList<TCurrencyEdit*> ordem = {ovtValorDinheiroNFCe_, ovtValorChequeNFCe_, ovtValorAPrazoNFCe_,
                                         ovtValorOutros_};
    auto* edit = qobject_cast<TCurrencyEdit*>(w);
    const int i = static_cast<int>(ordem.indexOf(edit));
    if (i < 0 && w != ovtValorTotalVendaNFCe_) return false;
    TReg_DesdobraAux& r = estado_.Resposta;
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

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaNFCeModoEmissao(TfDesdobraAux& form) {
    return std::make_unique<TPaginaNFCeModoEmissao>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaNFCeDesdobraValor(TfDesdobraAux& form) {
    return std::make_unique<TPaginaNFCeDesdobraValor>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaNFCeDisponibilidade(TfDesdobraAux& form) {
    return std::make_unique<TPaginaNFCeDisponibilidade>(form);
}
