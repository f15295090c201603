// The down-payment page of the complementary-information dialog (option 7): what the customer pays
// now in cash, cheque and card, by the caller's settings an operation value (a cheque covering the
// sale, or the rest on credit or by card) and the cash handed over, from which the change follows.

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"

namespace {

const QString kBej420 = QStringLiteral("-bej420");
const QString kNix421 = QStringLiteral("-nix421");
const QString kMrq405 = QStringLiteral("-mrq405");
const QString kLinkPagamento = QStringLiteral("-mrq405_linkpagamento");

bool NaoOferecido(const QString& texto) {
    return texto.trimmed() == QLatin1String("-1");
}

// An amount of the caller that may be unreadable: 0 then.
Currency ValorOuZero(const QString& texto) {
    return Currency::parse(texto.trimmed()).value_or(Currency());
}

// A refused field takes the focus; the refusal is the answer.
QString Recusa(QWidget* campo, const QString& texto) {
    campo->setFocus();
    return texto;
}

bool Editavel(const QLineEdit* e) {
    return e->isVisibleTo(e->window()) && !e->isReadOnly();
}

// Locked (read-only, out of the tab order, the parent's colour) or free; optionally zeroed and
// shown or hidden.
void Ajusta(TCurrencyEdit* e, bool livre, bool zerar, bool visivel) {
    Habilita_Controle(e, !livre);
    if (zerar) e->SetValue(Currency());
    e->setVisible(visivel);
}

}  // namespace

namespace {
// Option 7: the down payment in cash, cheque and card, the operation value and the change.
class TPaginaEntradaVenda : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_EntradaVenda(); }
    QString Validar(int) override { return Valida_EntradaVenda(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return EntradaVendaKeyPress(w, ev); }
    void Foco(QWidget* w, bool entrou) override {
        if (!entrou && EntradaVendaCampo(w)) EntersCampo(w) = 0;
    }

private:
    QWidget* Montar() override { return MontaEntradaVenda(); }
    QWidget* MontaEntradaVenda();
    bool EntradaVendaCampo(const QWidget* w) const;
    // The calling screen's tag in Campos[2] of the input ("-bej420", "-mrq405_linkpagamento", ...).
    QString Etiqueta() const { return estado_.Entrada.Campos[2]; }
    void Update_EntradaVenda();
    void Rotulos_EntradaVenda();
    void Ajusta_ValorOperacao();
    QString Valida_TrocoEntrada(Currency entrada, Currency din, bool operacaoLivre);
    void EscondeTrocoPara();
    void MarcaUltimoEntrada();
    void ReiniciaEntradas();
    Currency TrocoEntrada(Currency entrada) const;
    bool Processa_EntradaVenda(QWidget* e);
    bool EntradaVendaKeyPress(QWidget* w, QKeyEvent* ev);
    QString Valida_EntradaVenda();
    // Enters counted on an amount edit since it was entered or changed.
    int& EntersCampo(QWidget* w) { return entersCampo_[w]; }

    QLabel *oviEntradaVenda_ = nullptr, *lblEntSoma_ = nullptr, *lblValorChequeOperacao_ = nullptr,
           *lblEntChe_ = nullptr, *lblEntCar_ = nullptr, *lblEntdin_ = nullptr, *lblEntTrocoPara_ = nullptr,
           *lblTrocoDescricao_ = nullptr, *lblTroco_ = nullptr;
    TCurrencyEdit *ovtSomaVendaEnt_ = nullptr, *ovtValorChequeOperacao_ = nullptr,
                  *ovtValorEntradaChe_ = nullptr, *ovtValorEntradaCart_ = nullptr,
                  *ovtValorEntradaDin_ = nullptr, *ovtValorEntradaTrocoPara_ = nullptr;
    QWidget *pnEntradaVenda_ = nullptr, *bvLinha_ = nullptr, *ultimoEntrada_ = nullptr;
    QHash<QWidget*, int> entersCampo_;
};
}  // namespace

QWidget* TPaginaEntradaVenda::MontaEntradaVenda() {
    using DesdobraAux::Moeda;
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviEntradaVenda_ = DesdobraAux::Fundo(p, "oviEntradaVenda");
    lblEntSoma_ = Rotulo(p, "lblEntSoma", QStringLiteral("Soma Total da Venda"), 20, 20);
    ovtSomaVendaEnt_ = Moeda(p, "ovtSomaVendaEnt", 240, 16, 130, 2);
    DesdobraAux::SoExibe({ovtSomaVendaEnt_});
    lblValorChequeOperacao_ = Rotulo(p, "lblValorChequeOperacao", QStringLiteral("Valor do cheque"), 20, 52);
    lblValorChequeOperacao_->setFixedWidth(210);
    ovtValorChequeOperacao_ = Moeda(p, "ovtValorChequeOperacao", 240, 48, 130, 2);
    pnEntradaVenda_ = DesdobraAux::PainelComLinha(p, "pnEntradaVenda", "bvLinha", 84, 300, 350);
    QWidget* v = pnEntradaVenda_;
    bvLinha_ = v->findChild<QWidget*>(QStringLiteral("bvLinha"));
    lblEntChe_ = Rotulo(v, "lblEntChe", QStringLiteral("Valor de Entrada cheque"), 20, 16);
    ovtValorEntradaChe_ = Moeda(v, "ovtValorEntradaChe", 240, 12, 130, 2);
    lblEntCar_ = Rotulo(v, "lblEntCar", QStringLiteral("Valor de Entrada cartão"), 20, 48);
    ovtValorEntradaCart_ = Moeda(v, "ovtValorEntradaCart", 240, 44, 130, 2);
    lblEntdin_ = Rotulo(v, "lblEntdin", QStringLiteral("Valor de Entrada dinheiro"), 20, 80);
    ovtValorEntradaDin_ = Moeda(v, "ovtValorEntradaDin", 240, 76, 130, 2);
    lblEntTrocoPara_ = Rotulo(v, "lblEntTrocoPara", QStringLiteral("Troco para"), 20, 112);
    ovtValorEntradaTrocoPara_ = Moeda(v, "ovtValorEntradaTrocoPara", 240, 108, 130, 2);
    for (QLabel* l : {lblEntChe_, lblEntCar_, lblEntdin_}) l->setFixedWidth(210);
    lblTrocoDescricao_ = Rotulo(v, "lblTrocoDescricao", QStringLiteral("Troco"), 20, 148);
    lblTroco_ = Rotulo(v, "lblTroco", QStringLiteral("0.00"), 240, 148);
    lblTroco_->setFixedWidth(130);
    lblTroco_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {lblTrocoDescricao_, lblTroco_}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        l->setFont(f);
        l->hide();
    }
    const Currency maximo = Currency::parse(u"9999999.99").value_or(Currency());
    for (TCurrencyEdit* e : {ovtValorChequeOperacao_, ovtValorEntradaChe_, ovtValorEntradaCart_,
                             ovtValorEntradaDin_, ovtValorEntradaTrocoPara_}) {
        e->SetMaxValue(e == ovtValorEntradaTrocoPara_ ? Currency::parse(u"9999.99").value_or(Currency())
                                                      : maximo);
        e->SetDisplayFormat(QStringLiteral("0.00;0.00"));
        QObject::connect(e, &QLineEdit::textEdited, &form_, [this, e] { EntersCampo(e) = 0; });
    }
    DesdobraAux::OrdemTab({ovtValorChequeOperacao_, ovtValorEntradaChe_, ovtValorEntradaCart_,
                           ovtValorEntradaDin_, ovtValorEntradaTrocoPara_});
    return p;
}

bool TPaginaEntradaVenda::EntradaVendaCampo(const QWidget* w) const {
    return w && (w == ovtValorChequeOperacao_ || w == ovtValorEntradaChe_ || w == ovtValorEntradaCart_ ||
                 w == ovtValorEntradaDin_ || w == ovtValorEntradaTrocoPara_);
}

void TPaginaEntradaVenda::Update_EntradaVenda() {
    using DesdobraAux::Valor;
    const TReg_DesdobraAux& e = estado_.Entrada;
    Carrega_Fundo_Form(&Form(), oviEntradaVenda_, 1, true);
    oviEntradaVenda_->lower();
    Rotulos_EntradaVenda();
    for (QWidget* w :
         {static_cast<QWidget*>(ovtValorChequeOperacao_), static_cast<QWidget*>(ovtValorEntradaChe_),
          static_cast<QWidget*>(ovtValorEntradaCart_), static_cast<QWidget*>(ovtValorEntradaDin_),
          static_cast<QWidget*>(ovtValorEntradaTrocoPara_)})
        EntersCampo(w) = 0;
    ovtSomaVendaEnt_->SetValue(e.Valor);
    const struct {
        TCurrencyEdit* edit;
        const QString& texto;
    } oferta[] = {{ovtValorEntradaDin_, e.Texto},
                  {ovtValorEntradaChe_, e.Campos[0]},
                  {ovtValorEntradaCart_, e.Campos[1]}};
    for (const auto& o : oferta) {
        if (NaoOferecido(o.texto))
            Ajusta(o.edit, false, true, true);
        else
            o.edit->SetValue(Valor(o.texto));
    }
    Ajusta_ValorOperacao();
    MarcaUltimoEntrada();
    for (TCurrencyEdit* ed :
         {ovtValorChequeOperacao_, ovtValorEntradaChe_, ovtValorEntradaCart_, ovtValorEntradaDin_}) {
        if (Editavel(ed)) {
            ed->setFocus();
            return;
        }
    }
    if (ovtValorEntradaTrocoPara_->Value() > Currency()) Processa_EntradaVenda(ovtValorEntradaTrocoPara_);
    if (Editavel(ovtValorEntradaTrocoPara_))
        ovtValorEntradaTrocoPara_->setFocus();
    else if (Editavel(ovtValorEntradaCart_))
        ovtValorEntradaCart_->setFocus();
}

// The captions and title of the page by who calls it.
void TPaginaEntradaVenda::Rotulos_EntradaVenda() {
    ovtValorEntradaTrocoPara_->setToolTip(QStringLiteral(
        "Nesse campo deve ser preenchido o valor \rque o cliente está te repassando em dinheiro, \rpara "
        "que seja possível calcular o troco a ser devolvido."));
    ovtValorChequeOperacao_->setToolTip(QStringLiteral(
        "Nesse campo deve  ser  preenchido o valor \rque o  cliente está   lhe  repassando  em \rCHEQUE."));
    const QString tag = Etiqueta();
    Form().setWindowTitle(tag == kBej420          ? QStringLiteral("Desdobramento do recebimento")
                          : tag == kLinkPagamento ? QStringLiteral("Entrada na venda a prazo")
                                                  : QStringLiteral("Desdobramento com entrada"));
    if (tag == kBej420) {
        lblEntSoma_->setText(QStringLiteral("Soma Total Recebimento"));
        lblEntdin_->setText(QStringLiteral("Valor em Dinheiro"));
        lblEntChe_->setText(QStringLiteral("Valor em Cheque"));
        lblEntCar_->setText(QStringLiteral("Valor em Cartão"));
    } else if (tag == kLinkPagamento) {
        lblEntSoma_->setText(QStringLiteral("Soma Total da Venda"));
        lblEntdin_->setText(QStringLiteral("Valor de Entrada Dinheiro"));
        lblEntChe_->setText(QStringLiteral("Valor de Entrada Cheque"));
        lblEntCar_->setText(QStringLiteral("V. de Entrada Link de Pagamento"));
    }
    lblEntSoma_->adjustSize();
}

// The operation value (credit remainder, typed cheque, card remainder) and the change field, by
// the caller's change mode.
void TPaginaEntradaVenda::Ajusta_ValorOperacao() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    const int tipo = e.TipoValorOperacao;
    if (e.ModoTroco < 3) {
        if (tipo == 0) {
            Ajusta(ovtValorChequeOperacao_, false, true, false);
            lblValorChequeOperacao_->hide();
            pnEntradaVenda_->move(pnEntradaVenda_->x(), 48);
        } else if (tipo == 2) {
            if (!NaoOferecido(e.Campos[4])) ovtValorChequeOperacao_->SetValue(ValorOuZero(e.Campos[4]));
            Ajusta(ovtValorEntradaTrocoPara_, e.ChequeParcial != 0, true, true);
            // A proposed cheque lays the page out; without one there is nothing yet to refuse.
            if (ovtValorChequeOperacao_->Value() > Currency()) Processa_EntradaVenda(ovtValorChequeOperacao_);
        } else if (tipo == 1 || tipo == 3) {
            if (NaoOferecido(e.Texto))
                EscondeTrocoPara();
            else if (!NaoOferecido(e.Campos[3]))
                ovtValorEntradaTrocoPara_->SetValue(ValorOuZero(e.Campos[3]));
            Ajusta(ovtValorChequeOperacao_, false, true, true);
            ovtValorChequeOperacao_->SetValue(e.Valor);
            ovtValorChequeOperacao_->setToolTip(QString());
            lblValorChequeOperacao_->setText(tipo == 1 ? QStringLiteral("Valor a prazo")
                                                       : QStringLiteral("Valor em cartão"));
        }
        if (tipo != 1 && tipo != 3) {
            if (NaoOferecido(e.Campos[3]))
                Ajusta(ovtValorEntradaTrocoPara_, false, true, true);
            else
                ovtValorEntradaTrocoPara_->SetValue(ValorOuZero(e.Campos[3]));
        }
    } else {
        Ajusta(ovtValorChequeOperacao_, false, true, false);
        lblValorChequeOperacao_->hide();
        EscondeTrocoPara();
    }
}

void TPaginaEntradaVenda::EscondeTrocoPara() {
    Ajusta(ovtValorEntradaTrocoPara_, false, true, false);
    lblEntTrocoPara_->hide();
    const int topoCartao = ovtValorEntradaCart_->y();
    lblTrocoDescricao_->move(lblTrocoDescricao_->x(), topoCartao + 72);
    lblTroco_->move(lblTroco_->x(), topoCartao + 72);
    pnEntradaVenda_->move(pnEntradaVenda_->x(), ovtSomaVendaEnt_->y() + 28);
    bvLinha_->hide();
    lblEntdin_->move(lblEntdin_->x(), lblEntCar_->y() + 32);
    ovtValorEntradaDin_->move(ovtValorEntradaDin_->x(), topoCartao + 32);
}

void TPaginaEntradaVenda::MarcaUltimoEntrada() {
    ultimoEntrada_ = ovtValorChequeOperacao_;
    for (TCurrencyEdit* ed :
         {ovtValorEntradaTrocoPara_, ovtValorEntradaDin_, ovtValorEntradaCart_, ovtValorEntradaChe_}) {
        if (Editavel(ed)) {
            ultimoEntrada_ = ed;
            return;
        }
    }
}

void TPaginaEntradaVenda::ReiniciaEntradas() {
    for (TCurrencyEdit* ed : {ovtValorEntradaDin_, ovtValorEntradaChe_, ovtValorEntradaCart_})
        ed->SetValue(Currency());
    lblTrocoDescricao_->hide();
    lblTroco_->hide();
    ovtValorEntradaDin_->setFocus();
    const int tipo = estado_.Entrada.TipoValorOperacao;
    if ((tipo == 1 || tipo == 3) && ovtValorChequeOperacao_->isVisibleTo(&form_) &&
        ovtValorChequeOperacao_->isReadOnly())
        ovtValorChequeOperacao_->SetValue(estado_.Entrada.Valor);
}

// The change: from the cash handed over when it is asked, else what was entered beyond the total.
Currency TPaginaEntradaVenda::TrocoEntrada(Currency entrada) const {
    const Currency total = estado_.Entrada.Valor;
    if (!ovtValorEntradaTrocoPara_->isVisibleTo(&form_)) return entrada - total;
    return ovtValorEntradaTrocoPara_->Value() -
           (ovtValorEntradaDin_->isReadOnly() ? total : ovtValorEntradaDin_->Value());
}

bool TPaginaEntradaVenda::Processa_EntradaVenda(QWidget* e) {
    const TReg_DesdobraAux& in = estado_.Entrada;
    const Currency total = in.Valor;
    lblTrocoDescricao_->hide();
    lblTroco_->hide();
    if (e == ovtValorChequeOperacao_ && !ovtValorChequeOperacao_->isReadOnly()) {
        const Currency operacao = ovtValorChequeOperacao_->Value();
        if (operacao >= total) {
            ovtValorEntradaTrocoPara_->SetValue(operacao);
            Ajusta(ovtValorEntradaDin_, false, true, ovtValorEntradaDin_->isVisibleTo(&form_));
            Ajusta(ovtValorEntradaCart_, false, true, ovtValorEntradaCart_->isVisibleTo(&form_));
            Habilita_Controle(ovtValorEntradaTrocoPara_, true);
        } else if (in.ChequeParcial) {
            if (!NaoOferecido(in.Texto)) Habilita_Controle(ovtValorEntradaDin_, false);
            if (!NaoOferecido(in.Campos[1])) Habilita_Controle(ovtValorEntradaCart_, false);
            if (in.ModoTroco < 3) Habilita_Controle(ovtValorEntradaTrocoPara_, false);
            if (ovtValorEntradaDin_->Value() == Currency()) ovtValorEntradaTrocoPara_->SetValue(Currency());
        } else {
            Mensagem(0, QStringLiteral("Valor do cheque deve ser igual ou maior que a soma total da venda."),
                     0, 0);
            ovtValorChequeOperacao_->SetValue(Currency());
            ovtValorChequeOperacao_->setFocus();
            return false;
        }
    }
    // Taken after the operation value, which may have zeroed some amounts.
    const Currency entrada =
        ovtValorEntradaDin_->Value() + ovtValorEntradaChe_->Value() + ovtValorEntradaCart_->Value();
    const Currency troco = TrocoEntrada(entrada);
    const int tipo = in.TipoValorOperacao;
    if ((tipo == 1 || tipo == 3) && ovtValorChequeOperacao_->isVisibleTo(&form_) &&
        ovtValorChequeOperacao_->isReadOnly())
        ovtValorChequeOperacao_->SetValue(std::max(Currency(), total - entrada));
    lblTroco_->setText(troco > Currency() ? troco.toString(2) : QStringLiteral("0.00"));
    lblTrocoDescricao_->setVisible(troco > Currency());
    lblTroco_->setVisible(troco > Currency());
    const QString tag = Etiqueta();
    QString recusa;
    if (tag != kBej420 && tag != kNix421 && tag != kMrq405 && entrada >= total)
        recusa = QStringLiteral("Valor da entrada não pode ser maior/igual que valor da venda");
    else if (tag != kBej420 && entrada > total)
        recusa = QStringLiteral("Valor da entrada não pode ser maior que valor da venda");
    else if (tag == kNix421 && e == ultimoEntrada_ && entrada != total)
        recusa = QStringLiteral("O valor informado não pode ser diferente que valor da operação");
    if (!recusa.isEmpty()) {
        Mensagem(0, recusa, 0, 0);
        ReiniciaEntradas();
        return false;
    }
    MarcaUltimoEntrada();
    const int enters = ++EntersCampo(e);
    if (e != ultimoEntrada_) return true;
    if (enters > 1) {
        estado_.Resposta.Confirmado = 1;
        PedeFechamento();
    }
    return false;
}

bool TPaginaEntradaVenda::EntradaVendaKeyPress(QWidget* w, QKeyEvent* ev) {
    if (!EntradaVendaCampo(w)) return false;
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        bool avanca = false;
        DesdobraAux::Guarda(&Form(), "Processa_EntradaVenda", [&] { avanca = Processa_EntradaVenda(w); });
        if (avanca) ProximoControle(w, true);
        return true;
    }
    if (ev->key() != Qt::Key_Escape) return false;
    const bool operacaoFixa = ovtValorChequeOperacao_->isReadOnly();
    const bool primeiro =
        w == ovtValorChequeOperacao_ || (w == ovtValorEntradaDin_ && operacaoFixa) ||
        (w == ovtValorEntradaTrocoPara_ && ovtValorEntradaDin_->isReadOnly() &&
         ovtValorEntradaChe_->isReadOnly() && ovtValorEntradaCart_->isReadOnly() && operacaoFixa) ||
        (w == ovtValorEntradaCart_ && Etiqueta() == kLinkPagamento);
    EscNaPagina(w, primeiro);
    return true;
}

QString TPaginaEntradaVenda::Valida_EntradaVenda() {
    const TReg_DesdobraAux& in = estado_.Entrada;
    const Currency zero, total = in.Valor;
    const auto recusa = Recusa;
    const bool operacaoLivre = Editavel(ovtValorChequeOperacao_);
    if (operacaoLivre && ovtValorChequeOperacao_->Value() < zero) {
        ovtValorChequeOperacao_->SetValue(zero);
        return recusa(ovtValorChequeOperacao_, QStringLiteral("Valor do cheque não pode ser menor que zero"));
    }
    for (TCurrencyEdit* ed : {ovtValorEntradaDin_, ovtValorEntradaChe_, ovtValorEntradaCart_}) {
        if (ed->Value() < zero) {
            ed->SetValue(zero);
            return recusa(ed, QStringLiteral("Valor da entrada não pode ser menor que zero"));
        }
    }
    const Currency din = ovtValorEntradaDin_->Value(), che = ovtValorEntradaChe_->Value(),
                   car = ovtValorEntradaCart_->Value(), entrada = din + che + car;
    const QString tag = Etiqueta();
    if (tag != kBej420 && tag != kNix421 && tag != kMrq405 && entrada >= total) {
        for (TCurrencyEdit* ed : {ovtValorEntradaDin_, ovtValorEntradaChe_, ovtValorEntradaCart_})
            ed->SetValue(zero);
        return recusa(ovtValorEntradaDin_,
                      QStringLiteral("Valor da entrada não pode ser maior ou igual a soma total"));
    }
    const QString suficiente = QStringLiteral(
        "O valor informado %1 já é suficiente para realizar o pagamento.\r"
        "Retire os demais valores.");
    if (din >= total && (che > zero || car > zero))
        return recusa(ovtValorEntradaDin_, suficiente.arg(QStringLiteral("em dinheiro")));
    if (che >= total && (din > zero || car > zero))
        return recusa(ovtValorEntradaChe_, suficiente.arg(QStringLiteral("em cheque")));
    if (car >= total && (che > zero || din > zero))
        return recusa(ovtValorEntradaDin_, suficiente.arg(QStringLiteral("em cartão")));
    if (ValorOuZero(lblTroco_->text()) > Currency::parse(u"9999.99").value_or(zero)) {
        Mensagem(0,
                 QStringLiteral(
                     "Os valores informados não parecem estarem corretos.\rO valor de troco maior que o "
                     "permitido.\rPor favor, verifique-os."),
                 0, 0);
        if (Editavel(ovtValorEntradaTrocoPara_)) ovtValorEntradaTrocoPara_->setFocus();
    }
    const Currency trocoPara = ovtValorEntradaTrocoPara_->Value();
    if (in.ModoTroco < 3) {
        const QString status = Valida_TrocoEntrada(entrada, din, operacaoLivre);
        if (!status.isEmpty()) return status;
    }
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Texto = Texto_DecimalCurto(din);
    r.Campos[0] = Texto_DecimalCurto(che);
    r.Campos[1] = Texto_DecimalCurto(car);
    const bool comTroco =
        in.ModoTroco < 3 && ovtValorEntradaTrocoPara_->isVisibleTo(&form_) && trocoPara > zero;
    const Currency troco = trocoPara - (ovtValorEntradaDin_->isReadOnly() ? total : din);
    r.Campos[3] = comTroco ? Texto_DecimalCurto(trocoPara) : QStringLiteral("0");
    r.Campos[4] = comTroco ? Texto_DecimalCurto(troco) : QStringLiteral("0");
    return QString();
}

// The operation value and the "change for" amount against the total, when the page offers the
// change.
QString TPaginaEntradaVenda::Valida_TrocoEntrada(Currency entrada, Currency din, bool operacaoLivre) {
    const TReg_DesdobraAux& in = estado_.Entrada;
    const Currency zero, total = in.Valor;
    const auto recusa = Recusa;
    const Currency trocoPara = ovtValorEntradaTrocoPara_->Value();
    if (operacaoLivre) {
        const Currency operacao = ovtValorChequeOperacao_->Value();
        const bool parcial =
            in.ChequeParcial && (Editavel(ovtValorEntradaDin_) || Editavel(ovtValorEntradaChe_) ||
                                 Editavel(ovtValorEntradaCart_));
        if (parcial && operacao + entrada != total)
            return recusa(
                ovtValorChequeOperacao_,
                QStringLiteral("A soma dos valores informado deve ser igual a soma total da venda."));
        if (!parcial && operacao < total)
            return recusa(
                ovtValorChequeOperacao_,
                QStringLiteral("O valor do cheque deve ser igual ou maior que a soma total da venda."));
    }
    if (Editavel(ovtValorEntradaTrocoPara_)) {
        const QString menor =
            QStringLiteral("Valor do \"Troco para\" não pode ser menor que o valor a pagar em dinheiro");
        if (trocoPara < zero) {
            ovtValorEntradaTrocoPara_->SetValue(zero);
            return recusa(ovtValorEntradaTrocoPara_,
                          QStringLiteral("Valor do \"Troco para\" não pode ser menor que zero"));
        }
        if (trocoPara > zero && !ovtValorEntradaDin_->isReadOnly()) {
            if (din == zero) {
                lblTrocoDescricao_->hide();
                lblTroco_->hide();
                ovtValorEntradaTrocoPara_->SetValue(zero);
                return recusa(
                    ovtValorEntradaDin_,
                    QStringLiteral("Esta venda não movimentou dinheiro portanto não pode haver valor "
                                   "de troco."));
            }
            if (trocoPara < din) return recusa(ovtValorEntradaTrocoPara_, menor);
        } else if (trocoPara > zero && trocoPara < total) {
            return recusa(ovtValorEntradaTrocoPara_, menor);
        }
        if (operacaoLivre && din == zero && trocoPara > total)
            return recusa(
                ovtValorEntradaTrocoPara_,
                QStringLiteral("Valor do \"Troco para\" não pode ser maior que a soma total da venda "
                               "quando não há valor de entrada em dinheiro."));
    }
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaEntradaVenda(TfDesdobraAux& form) {
    return std::make_unique<TPaginaEntradaVenda>(form);
}
