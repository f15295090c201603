// The split of what the customer still pays after a third party paid its share: a sale authorised
// by a benefit programme (option 18) and a sale an agreement subsidises (options 22 and 25; with
// 25 the rest is paid on credit).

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

bool Enter(const QKeyEvent* ev) {
    return ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
}

bool Editavel(const QWidget* w) {
    auto* e = qobject_cast<const QLineEdit*>(w);
    return e && e->isVisibleTo(e->window()) && e->isEnabled() && !e->isReadOnly();
}

// The first or last of the edits, in this order, that the operator may type in.
QWidget* Extremo(std::initializer_list<QWidget*> edits, bool primeiro) {
    QWidget* achado = nullptr;
    for (QWidget* w : edits) {
        if (!Editavel(w)) continue;
        if (primeiro) return w;
        achado = w;
    }
    return achado;
}

QString Reais(Currency v) {
    return QStringLiteral("R$") + v.toString(2);
}

// A money edit that is only shown.
TCurrencyEdit* SoLeitura(QWidget* pagina, const char* nome, int x, int y) {
    TCurrencyEdit* e = DesdobraAux::Moeda(pagina, nome, x, y, 120, 2);
    DesdobraAux::SoExibe({e});
    return e;
}

// An amount edit of the split: at most 9999999.99, shown as "0.00".
TCurrencyEdit* Parcela(QWidget* pagina, const char* nome, int x, int y) {
    TCurrencyEdit* e = DesdobraAux::Moeda(pagina, nome, x, y, 120, 2);
    e->setMaxLength(10);
    e->SetMaxValue(Currency::parse(u"9999999.99").value_or(Currency()));
    return e;
}

}  // namespace

// ---- option 18 -----------------------------------------------------------------------------

namespace {
// Option 18: the customer's part of a benefit-programme sale.
class TPaginaDesdobraValorVendaPBM : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_DesdobraValorVendaPBM(); }
    QString Validar(int) override { return Valida_DesdobraValorVendaPBM(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return DesdVlrPBMKeyPress(w, ev); }

private:
    QWidget* Montar() override { return MontaDesdobraValorVendaPBM(); }
    QWidget* ExtremoPBM(bool primeiro) const;  // the first or last amount the operator may type
    QWidget* MontaDesdobraValorVendaPBM();
    void Update_DesdobraValorVendaPBM();
    bool DesdVlrPBMKeyPress(QWidget* w, QKeyEvent* ev);
    QString Valida_DesdobraValorVendaPBM();
    // Enters counted on an amount edit since it was entered or changed.
    int& EntersCampo(QWidget* w) { return entersCampo_[w]; }

    QLabel *oviDesdVlrPBM_ = nullptr, *lblDesdVlrPBM_Subsidio_ = nullptr, *lblDesdVlrPBM_Convenio_ = nullptr,
           *lblDesdVlrPBM_CARTAO_ = nullptr, *lblDesdVlrPBM_Modalidade_ = nullptr,
           *lblDesdVlrPBM_Troco_ = nullptr, *lblDesdVlrPBM_ObsTaxa_ = nullptr;
    TCurrencyEdit *ovtDesdVlrPBM_VlrReceber_ = nullptr, *ovtDesdVlrPBM_VlrSubsidio_ = nullptr,
                  *ovtDesdVlrPBM_VlrConvenio_ = nullptr, *ovtDesdVlrPBM_VlrDINHEIRO_ = nullptr,
                  *ovtDesdVlrPBM_VlrCHEQUE_ = nullptr, *ovtDesdVlrPBM_VlrCARTAO_ = nullptr,
                  *ovtDesdVlrPBM_VlrModalidade_ = nullptr;
    QWidget* pnlDesdVlrPBM_Valores_ = nullptr;
    QHash<QWidget*, int> entersCampo_;
};

// Options 22 and 25: the customer's part of a sale an agreement subsidises.
class TPaginaVendaComSubsidio : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_VendaComSubsidio(); }
    QString Validar(int) override { return Valida_VendaComSubsidio(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return VendaComSubsidioKeyPress(w, ev); }
    void Foco(QWidget* w, bool entrou) override {
        if (!entrou && (w == ovtSubsDinheiro_ || w == ovtSubsCheque_ || w == ovtSubsCartao_))
            EntersCampo(w) = 0;
    }

private:
    QWidget* Montar() override { return MontaVendaComSubsidio(); }
    QWidget* MontaVendaComSubsidio();
    void Update_VendaComSubsidio();
    void StatusSubsidio(bool comSobra);
    bool VendaComSubsidioKeyPress(QWidget* w, QKeyEvent* ev);
    QString Valida_VendaComSubsidio();
    int& EntersCampo(QWidget* w) { return entersCampo_[w]; }

    QLabel *oviSubsidio_ = nullptr, *lblSubsADesdobrar_ = nullptr;
    TCurrencyEdit *ovtSubsTotal_ = nullptr, *ovtSubsSubsidio_ = nullptr, *ovtSubsCliente_ = nullptr,
                  *ovtSubsDinheiro_ = nullptr, *ovtSubsCheque_ = nullptr, *ovtSubsCartao_ = nullptr;
    QWidget* ultimoSubs_ = nullptr;  // the edit whose second Enter confirms
    QHash<QWidget*, int> entersCampo_;
};
}  // namespace

QWidget* TPaginaDesdobraValorVendaPBM::MontaDesdobraValorVendaPBM() {
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviDesdVlrPBM_ = DesdobraAux::Fundo(p, "oviDesdVlrPBM");
    DesdobraAux::Titulo(p, "lblDesdVlrPBM_Titulo", QStringLiteral("Desdobramento do valor a receber"));
    Rotulo(p, "lblDesdVlrPBM_Receber", QStringLiteral("Valor Receber Cliente"), 20, 48);
    ovtDesdVlrPBM_VlrReceber_ = SoLeitura(p, "ovtDesdVlrPBM_VlrReceber", 220, 44);
    lblDesdVlrPBM_Subsidio_ =
        Rotulo(p, "lblDesdVlrPBM_Subsidio", QStringLiteral("Valor Subsídio {PBM}"), 20, 80);
    lblDesdVlrPBM_Subsidio_->setFixedWidth(190);
    ovtDesdVlrPBM_VlrSubsidio_ = SoLeitura(p, "ovtDesdVlrPBM_VlrSubsidio", 220, 76);
    lblDesdVlrPBM_Convenio_ =
        Rotulo(p, "lblDesdVlrPBM_Convenio", QStringLiteral("Valor Receber Convênio"), 20, 112);
    ovtDesdVlrPBM_VlrConvenio_ = SoLeitura(p, "ovtDesdVlrPBM_VlrConvenio", 220, 108);
    pnlDesdVlrPBM_Valores_ =
        DesdobraAux::PainelComLinha(p, "pnlDesdVlrPBM_Valores", "bvDesdVlrPBM_Linha", 140, 250, 330);
    QWidget* v = pnlDesdVlrPBM_Valores_;
    Rotulo(v, "lblDesdVlrPBM_DINHEIRO", QStringLiteral("Valor DINHEIRO"), 20, 16);
    ovtDesdVlrPBM_VlrDINHEIRO_ = Parcela(v, "ovtDesdVlrPBM_VlrDINHEIRO", 220, 12);
    Rotulo(v, "lblDesdVlrPBM_CHEQUE", QStringLiteral("Valor CHEQUE"), 20, 48);
    ovtDesdVlrPBM_VlrCHEQUE_ = Parcela(v, "ovtDesdVlrPBM_VlrCHEQUE", 220, 44);
    lblDesdVlrPBM_CARTAO_ = Rotulo(v, "lblDesdVlrPBM_CARTAO", QStringLiteral("Valor CARTÃO"), 20, 80);
    lblDesdVlrPBM_CARTAO_->setFixedWidth(190);
    ovtDesdVlrPBM_VlrCARTAO_ = Parcela(v, "ovtDesdVlrPBM_VlrCARTAO", 220, 76);
    lblDesdVlrPBM_Modalidade_ =
        Rotulo(v, "lblDesdVlrPBM_Modalidade", QStringLiteral("Valor {MODALIDADE}"), 20, 112);
    lblDesdVlrPBM_Modalidade_->setFixedWidth(190);
    ovtDesdVlrPBM_VlrModalidade_ = Parcela(v, "ovtDesdVlrPBM_VlrModalidade", 220, 108);
    lblDesdVlrPBM_Troco_ = Rotulo(v, "lblDesdVlrPBM_Troco", QStringLiteral("Troco"), 360, 16);
    lblDesdVlrPBM_ObsTaxa_ =
        Rotulo(v, "lblDesdVlrPBM_ObsTaxa",
               QStringLiteral("OBS: No valor da venda a taxa de Tele-Entrega não está sendo "
                              "considerada, pois o valor da taxa ainda será determinado "
                              "posteriormente"),
               20, 144);
    lblDesdVlrPBM_ObsTaxa_->setWordWrap(true);
    lblDesdVlrPBM_ObsTaxa_->setFixedSize(560, 48);
    lblDesdVlrPBM_ObsTaxa_->hide();
    for (TCurrencyEdit* e : {ovtDesdVlrPBM_VlrDINHEIRO_, ovtDesdVlrPBM_VlrCHEQUE_, ovtDesdVlrPBM_VlrCARTAO_,
                             ovtDesdVlrPBM_VlrModalidade_})
        QObject::connect(e, &QLineEdit::textEdited, &form_, [this, e] { EntersCampo(e) = 0; });
    DesdobraAux::OrdemTab({ovtDesdVlrPBM_VlrDINHEIRO_, ovtDesdVlrPBM_VlrCHEQUE_, ovtDesdVlrPBM_VlrCARTAO_,
                           ovtDesdVlrPBM_VlrModalidade_});
    return p;
}

void TPaginaDesdobraValorVendaPBM::Update_DesdobraValorVendaPBM() {
    using DesdobraAux::Valor;
    const TReg_DesdobraAux& e = estado_.Entrada;
    Form().setWindowTitle(QStringLiteral("Desdobramento"));
    Carrega_Fundo_Form(&Form(), oviDesdVlrPBM_, 1, true);
    oviDesdVlrPBM_->lower();
    ovtDesdVlrPBM_VlrReceber_->SetValue(Valor(e.Campos[0]));
    ovtDesdVlrPBM_VlrSubsidio_->SetValue(Valor(e.Campos[1]));
    lblDesdVlrPBM_Subsidio_->setText(QStringLiteral("Valor Subsídio ") + e.Campos[2]);
    const Currency convenio = Currency::parse(e.Campos[8].trimmed()).value_or(Currency());
    ovtDesdVlrPBM_VlrConvenio_->SetValue(convenio);
    if (convenio <= Currency()) {
        ovtDesdVlrPBM_VlrConvenio_->hide();
        lblDesdVlrPBM_Convenio_->hide();
        pnlDesdVlrPBM_Valores_->move(pnlDesdVlrPBM_Valores_->x(), pnlDesdVlrPBM_Valores_->y() - 32);
    }
    ovtDesdVlrPBM_VlrModalidade_->setVisible(e.ExibeModalidade != 0);
    lblDesdVlrPBM_Modalidade_->setVisible(e.ExibeModalidade != 0);
    if (e.ExibeModalidade && e.BloqueiaModalidade) Habilita_Controle(ovtDesdVlrPBM_VlrModalidade_, true);
    const struct {
        TCurrencyEdit* edit;
        const QString& texto;
    } propostas[] = {{ovtDesdVlrPBM_VlrDINHEIRO_, e.Campos[3]},
                     {ovtDesdVlrPBM_VlrCHEQUE_, e.Campos[4]},
                     {ovtDesdVlrPBM_VlrCARTAO_, e.Campos[5]}};
    for (const auto& p : propostas) {
        const Currency v = Valor(p.texto);
        p.edit->SetValue(v < Currency() ? Currency() : v);
        if (v < Currency()) Habilita_Controle(p.edit, true);
    }
    if (e.VendaLinkPagamento) {
        for (TCurrencyEdit* ed : {ovtDesdVlrPBM_VlrDINHEIRO_, ovtDesdVlrPBM_VlrCHEQUE_}) {
            ed->SetValue(Currency());
            Habilita_Controle(ed, true);
        }
        lblDesdVlrPBM_CARTAO_->setText(QStringLiteral("Valor LINK DE PAGAMENTO"));
        lblDesdVlrPBM_Modalidade_->setText(QStringLiteral("Valor A PRAZO"));
    } else {
        lblDesdVlrPBM_Modalidade_->setText(QStringLiteral("Valor ") + e.Campos[6]);
    }
    lblDesdVlrPBM_Troco_->hide();
    for (TCurrencyEdit* ed : {ovtDesdVlrPBM_VlrDINHEIRO_, ovtDesdVlrPBM_VlrCHEQUE_, ovtDesdVlrPBM_VlrCARTAO_,
                              ovtDesdVlrPBM_VlrModalidade_})
        EntersCampo(ed) = 0;
    if (QWidget* primeiro = ExtremoPBM(true)) primeiro->setFocus();
    lblDesdVlrPBM_ObsTaxa_->setVisible(Currency::parse(e.Campos[7].trimmed()).value_or(Currency()) >
                                       Currency());
}

QWidget* TPaginaDesdobraValorVendaPBM::ExtremoPBM(bool primeiro) const {
    return Extremo({ovtDesdVlrPBM_VlrDINHEIRO_, ovtDesdVlrPBM_VlrCHEQUE_, ovtDesdVlrPBM_VlrCARTAO_,
                    ovtDesdVlrPBM_VlrModalidade_},
                   primeiro);
}

bool TPaginaDesdobraValorVendaPBM::DesdVlrPBMKeyPress(QWidget* w, QKeyEvent* ev) {
    if (!pnlDesdVlrPBM_Valores_->isAncestorOf(w)) return false;
    if (Enter(ev)) {
        if (w == ExtremoPBM(false)) {
            if (++EntersCampo(w) >= 3) {
                estado_.Resposta.Confirmado = 1;
                PedeFechamento();
            }
        } else {
            ProximoControle(w, true);
        }
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, w == ExtremoPBM(true));
        return true;
    }
    return false;
}

QString TPaginaDesdobraValorVendaPBM::Valida_DesdobraValorVendaPBM() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    const Currency dinheiro = ovtDesdVlrPBM_VlrDINHEIRO_->Value(), cheque = ovtDesdVlrPBM_VlrCHEQUE_->Value(),
                   cartao = ovtDesdVlrPBM_VlrCARTAO_->Value(),
                   modalidade = ovtDesdVlrPBM_VlrModalidade_->Value();
    if (dinheiro < Currency() || cheque < Currency() || cartao < Currency() || modalidade < Currency())
        return QStringLiteral("Há valores negativos informados");
    const Currency soma = dinheiro + cheque + cartao + modalidade;
    const Currency receber = ovtDesdVlrPBM_VlrReceber_->Value();
    const QString inicio =
        QStringLiteral("O total informado para recebimento (DINHEIRO + CHEQUE + CARTÃO + ") + e.Campos[6];
    if (soma > receber)
        return inicio +
               QStringLiteral(
                   ") é superior ao valor total a receber do cliente. A soma total informada não pode "
                   "gerar troco no recebimento");
    if (soma < receber)
        return inicio +
               QStringLiteral(
                   ") é inferior ao valor total a receber do cliente. A soma total informada não pode "
                   "ser menor.");
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Texto = dinheiro.toString(2);
    r.Campos[0] = cheque.toString(2);
    r.Campos[1] = cartao.toString(2);
    return QString();
}

// ---- options 22 and 25 ---------------------------------------------------------------------

QWidget* TPaginaVendaComSubsidio::MontaVendaComSubsidio() {
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviSubsidio_ = DesdobraAux::Fundo(p, "oviSubsidio");
    DesdobraAux::Titulo(p, "lblSubs_Titulo", QStringLiteral("Venda com subsídio do convênio"));
    Rotulo(p, "lblSubsTotal", QStringLiteral("Soma Total da Venda:"), 20, 48);
    ovtSubsTotal_ = SoLeitura(p, "ovtSubsTotal", 260, 44);
    Rotulo(p, "lblSubsSubsidio", QStringLiteral("Valor Subsidiado pelo Convênio:"), 20, 80);
    ovtSubsSubsidio_ = SoLeitura(p, "ovtSubsSubsidio", 260, 76);
    Rotulo(p, "lblSubsCliente", QStringLiteral("Total a ser Pago pelo Cliente:"), 20, 112);
    ovtSubsCliente_ = SoLeitura(p, "ovtSubsCliente", 260, 108);
    Rotulo(p, "lblSubsDinheiro", QStringLiteral("Em Dinheiro:"), 20, 160);
    ovtSubsDinheiro_ = Parcela(p, "ovtSubsDinheiro", 260, 156);
    Rotulo(p, "lblSubsCheque", QStringLiteral("Em Cheque:"), 20, 192);
    ovtSubsCheque_ = Parcela(p, "ovtSubsCheque", 260, 188);
    Rotulo(p, "lblSubsCartao", QStringLiteral("Em Cartão:"), 20, 224);
    ovtSubsCartao_ = Parcela(p, "ovtSubsCartao", 260, 220);
    lblSubsADesdobrar_ = Rotulo(p, "lblSubsADesdobrar", QString(), 20, 268);
    lblSubsADesdobrar_->setFixedWidth(560);
    QFont f = lblSubsADesdobrar_->font();
    f.setBold(true);
    lblSubsADesdobrar_->setFont(f);
    for (TCurrencyEdit* e : {ovtSubsDinheiro_, ovtSubsCheque_, ovtSubsCartao_})
        QObject::connect(e, &QLineEdit::textEdited, &form_, [this, e] { EntersCampo(e) = 0; });
    DesdobraAux::OrdemTab({ovtSubsDinheiro_, ovtSubsCheque_, ovtSubsCartao_});
    return p;
}

void TPaginaVendaComSubsidio::Update_VendaComSubsidio() {
    using DesdobraAux::Valor;
    const TReg_DesdobraAux& e = estado_.Entrada;
    Carrega_Fundo_Form(&Form(), oviSubsidio_, 1, true);
    oviSubsidio_->lower();
    Form().setWindowTitle(QStringLiteral("Desdobramento do Valor Pago pelo Cliente"));
    ovtSubsTotal_->SetValue(e.Valor);
    ovtSubsSubsidio_->SetValue(Valor(e.Texto));
    ovtSubsCliente_->SetValue(e.Valor - Valor(e.Texto));
    ovtSubsDinheiro_->SetValue(Valor(e.Campos[0]));
    for (TCurrencyEdit* ed : {ovtSubsDinheiro_, ovtSubsCheque_, ovtSubsCartao_}) EntersCampo(ed) = 0;
    for (int i = 1; i <= 2; ++i) {
        TCurrencyEdit* ed = i == 1 ? ovtSubsCheque_ : ovtSubsCartao_;
        if (e.Campos[i].trimmed() == QLatin1String("-1"))
            Habilita_Controle(ed, true);
        else
            ed->SetValue(Valor(e.Campos[i]));
    }
    ultimoSubs_ = !ovtSubsCartao_->isReadOnly()   ? static_cast<QWidget*>(ovtSubsCartao_)
                  : !ovtSubsCheque_->isReadOnly() ? static_cast<QWidget*>(ovtSubsCheque_)
                                                  : static_cast<QWidget*>(ovtSubsDinheiro_);
    StatusSubsidio(false);
    ovtSubsDinheiro_->setFocus();
}

// The status line: what is still to split (22) or left on credit (25); with `comSobra` an
// amount above the customer's part shows as what is over.
void TPaginaVendaComSubsidio::StatusSubsidio(bool comSobra) {
    const Currency resto = ovtSubsCliente_->Value() - ovtSubsDinheiro_->Value() - ovtSubsCheque_->Value() -
                           ovtSubsCartao_->Value();
    if (estado_.Entrada.Opcao == 22)
        lblSubsADesdobrar_->setText(QStringLiteral("Valor a desdobrar: ") + Reais(resto));
    else if (comSobra && resto < Currency())
        lblSubsADesdobrar_->setText(QStringLiteral("Sobrando: ") + Reais(-resto));
    else
        lblSubsADesdobrar_->setText(QStringLiteral("Total a ser pago A Prazo pelo Cliente: ") + Reais(resto));
}

bool TPaginaVendaComSubsidio::VendaComSubsidioKeyPress(QWidget* w, QKeyEvent* ev) {
    if (w != ovtSubsDinheiro_ && w != ovtSubsCheque_ && w != ovtSubsCartao_) return false;
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, w == ovtSubsDinheiro_);
        return true;
    }
    if (!Enter(ev)) return false;
    StatusSubsidio(true);
    const int enters = ++EntersCampo(w);
    if (w != ultimoSubs_) {
        ProximoControle(w, true);
        return true;
    }
    if (enters == 1) return true;
    const Currency soma = ovtSubsDinheiro_->Value() + ovtSubsCheque_->Value() + ovtSubsCartao_->Value();
    const Currency cliente = ovtSubsCliente_->Value();
    const bool confere = estado_.Entrada.Opcao == 22 ? soma == cliente : soma <= cliente;
    if (confere) {
        estado_.Resposta.Confirmado = 1;
        PedeFechamento();
        return true;
    }
    Mensagem(
        0,
        QStringLiteral(
            "Soma dos valores lançados em Dinheiro, Cheque ou Cartão a ser pago pelo cliente não confere."),
        0, 0);
    for (TCurrencyEdit* ed : {ovtSubsDinheiro_, ovtSubsCheque_, ovtSubsCartao_}) {
        ed->SetValue(Currency());
        EntersCampo(ed) = 0;
    }
    ovtSubsDinheiro_->setFocus();
    StatusSubsidio(false);
    return true;
}

QString TPaginaVendaComSubsidio::Valida_VendaComSubsidio() {
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Texto = Texto_DecimalCurto(ovtSubsDinheiro_->Value());
    r.Campos[0] = Texto_DecimalCurto(ovtSubsCheque_->Value());
    r.Campos[1] = Texto_DecimalCurto(ovtSubsCartao_->Value());
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaDesdobraValorVendaPBM(TfDesdobraAux& form) {
    return std::make_unique<TPaginaDesdobraValorVendaPBM>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaVendaComSubsidio(TfDesdobraAux& form) {
    return std::make_unique<TPaginaVendaComSubsidio>(form);
}
