// The payment-link e-mail page of the complementary-information dialog (option 30): the address the
// link goes to, and whether the customer's record takes it too.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ui/UtilDLL_Janelas.h"
#include "fiscal/UtilNFe.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"

namespace {
// Option 30: the e-mail a payment link is sent to.
class TPaginaEmailLinkPagamento : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_Email_LinkPagamento(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return ovtEmailLPKeyPress(w, ev); }

private:
    QWidget* Montar() override { return MontaEmailLinkPagamento(); }
    QWidget* MontaEmailLinkPagamento();
    void Update_Email_LinkPagamento();
    void RespondeEmailLP();
    void ovbOkEmailLPClick();
    void ovbCancelarLPClick();
    bool ovtEmailLPKeyPress(QWidget* w, QKeyEvent* ev);

    QLabel* oviEmailLP_ = nullptr;
    QLineEdit* ovtEmailLP_ = nullptr;
    QCheckBox* chkAtualizarEmailCliente_ = nullptr;
    QPushButton *ovbOkEmailLP_ = nullptr, *ovbCancelarLP_ = nullptr;
};
}  // namespace

QWidget* TPaginaEmailLinkPagamento::MontaEmailLinkPagamento() {
    auto* p = new QWidget;
    oviEmailLP_ = DesdobraAux::Fundo(p, "oviEmailLP");
    QLabel* nota = DesdobraAux::Titulo(
        p, "lblEmailLP_Nota",
        QStringLiteral(
            "Para vendas utilizando Link de Pagamento é obrigatório que seja informado um e-mail"));
    nota->setWordWrap(true);
    nota->setFixedWidth(580);
    nota->adjustSize();
    DesdobraAux::Rotulo(p, "lblEmailLP", QStringLiteral("E-mail"), 20, 66);
    ovtEmailLP_ = DesdobraAux::Edit(p, "ovtEmailLP", 20, 84, 540, 350);
    ovtEmailLP_->setToolTip(QStringLiteral("Clique duas vezes para abrir o gerenciador de e-mails"));
    // Letters are taken in lower case as they are typed.
    QObject::connect(ovtEmailLP_, &QLineEdit::textEdited, &form_, [this](const QString& t) {
        if (t == t.toLower()) return;
        const int cursor = ovtEmailLP_->cursorPosition();
        ovtEmailLP_->setText(t.toLower());
        ovtEmailLP_->setCursorPosition(cursor);
    });
    chkAtualizarEmailCliente_ = new QCheckBox(QStringLiteral("Atualizar e-mail no cadastro de cliente"), p);
    chkAtualizarEmailCliente_->setObjectName(QStringLiteral("chkAtualizarEmailCliente"));
    chkAtualizarEmailCliente_->setGeometry(20, 118, 360, 22);
    ovbOkEmailLP_ = new QPushButton(QStringLiteral("&OK"), p);
    ovbOkEmailLP_->setObjectName(QStringLiteral("ovbOkEmailLP"));
    ovbOkEmailLP_->setGeometry(20, 160, 120, 28);
    ovbCancelarLP_ = new QPushButton(QStringLiteral("&Cancelar"), p);
    ovbCancelarLP_->setObjectName(QStringLiteral("ovbCancelarLP"));
    ovbCancelarLP_->setGeometry(150, 160, 120, 28);
    for (QPushButton* b : {ovbOkEmailLP_, ovbCancelarLP_}) b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(ovbOkEmailLP_, &QPushButton::clicked, &form_, [this] { ovbOkEmailLPClick(); });
    QObject::connect(ovbCancelarLP_, &QPushButton::clicked, &form_, [this] { ovbCancelarLPClick(); });
    QWidget::setTabOrder(ovtEmailLP_, chkAtualizarEmailCliente_);
    return p;
}

void TPaginaEmailLinkPagamento::Update_Email_LinkPagamento() {
    DesdobraAux::Guarda(&Form(), "Update_Email_LinkPagamento", [&] {
        Form().setWindowTitle(QStringLiteral("Email para envio Link Pagamento"));
        Carrega_Fundo_Form(&Form(), oviEmailLP_, 1, true);
        oviEmailLP_->lower();
        chkAtualizarEmailCliente_->setChecked(false);
        ovtEmailLP_->setText(estado_.TextoLongo);
        ovtEmailLP_->setFocus();
    });
}

void TPaginaEmailLinkPagamento::RespondeEmailLP() {
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Confirmado = 1;
    r.Texto = ovtEmailLP_->text().trimmed();
    r.Campos[0] = chkAtualizarEmailCliente_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    PedeFechamento();
}

void TPaginaEmailLinkPagamento::ovbOkEmailLPClick() {
    const QString email = ovtEmailLP_->text().trimmed();
    if (email.isEmpty() || !Valida_Email(email)) {
        Mensagem(0,
                 email.isEmpty() ? QStringLiteral("Falta informar e-mail.")
                                 : QStringLiteral("O e-mail informado está inválido."),
                 0, 0);
        ovtEmailLP_->setFocus();
        return;
    }
    RespondeEmailLP();
}

void TPaginaEmailLinkPagamento::ovbCancelarLPClick() {
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Confirmado = 0;
    r.Texto.clear();
    r.Campos[0] = QStringLiteral("0");
    PedeFechamento();
}

bool TPaginaEmailLinkPagamento::ovtEmailLPKeyPress(QWidget* w, QKeyEvent* ev) {
    if (w != ovtEmailLP_) return false;
    if (ev->key() == Qt::Key_Escape) {
        ovbCancelarLPClick();
        return true;
    }
    if (ev->key() != Qt::Key_Return && ev->key() != Qt::Key_Enter) return false;
    if (Valida_Email(ovtEmailLP_->text().trimmed())) {
        RespondeEmailLP();
    } else {
        Mensagem(0, QStringLiteral("O e-mail informado está inválido."), 0, 0);
        ovtEmailLP_->setFocus();
    }
    return true;
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaEmailLinkPagamento(TfDesdobraAux& form) {
    return std::make_unique<TPaginaEmailLinkPagamento>(form);
}
