// Option 1 of the complementary-information dialog: why a customer's credit limit does not cover
// the sale; Enter goes on with it, Esc gives up.

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "customers/uClass_Convenio.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Autorizacao.h"
#include "masterdata/uClass_Banco.h"
#include "masterdata/uClass_Vendedor.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

using DesdobraAux::Valor;

// A value label of the credit pages: right-aligned in a fixed room.
QLabel* ValorLimite(QWidget* pagina, const char* nome, int y) {
    QLabel* l = DesdobraAux::Rotulo(pagina, nome, QString(), 230, y);
    l->setFixedWidth(120);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The customer's agreement decides whether the button that opens the customer's purchase limit
// shows (false: agreement not found).
bool ConvenioDecideLimite(const QString& chaveCliente, QWidget* botao);

// The customer's purchase limit, opened by the button of either credit page; `campo` of the
// caller's record holds the customer.
void VerLimite(QWidget& form, const TEstadoDesdobraAux& estado, QWidget* botao, int campo, bool& rodando) {
    if (rodando || !botao->isEnabled()) return;
    rodando = true;
    struct Fim {
        bool& marca;
        ~Fim() { marca = false; }
    } fim{rodando};
    TReg_ParametrosModulo copia = estado.Parametros;
    copia.reservado1 = form.y();
    copia.reservado2 = form.x();
    copia.modo.set(Win1252::encode(estado.Entrada.Campos[campo]));
    TReg_RetornoModulo retorno{};
    CriarDLL(retorno, copia, QStringLiteral("mrq405p3"), 1, true, 2);
}

}  // namespace

namespace {
// Option 1: the credit limit the sale exceeds.
class TPaginaLimiteCredito : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_LimiteCredito(); }
    void TeclaAlt(int tecla) override {
        if (tecla == Qt::Key_V) ovbVerLimiteClick();
    }

private:
    QWidget* Montar() override { return MontaLimiteCredito(); }
    QWidget* MontaLimiteCredito();
    void Update_LimiteCredito();
    void ovbVerLimiteClick() { VerLimite(form_, estado_, ovbVerLimite1_, 4, verLimiteRodando_); }

    QLabel *oviImageLimite_ = nullptr, *lblVlrLimite_ = nullptr, *lblVlrCompraCAR_ = nullptr,
           *lblVlrCompraCHE_ = nullptr, *lblSaldoDevedor_ = nullptr, *lblValorNovaParcela_ = nullptr,
           *lblVlrExcedido_ = nullptr;
    QPushButton* ovbVerLimite1_ = nullptr;
    bool verLimiteRodando_ = false;
};
}  // namespace

namespace {
// Option 2: one post-dated cheque; a second Enter on the value confirms it.
class TPaginaChequePre : public TPaginaDesdobraAux {
public:
    explicit TPaginaChequePre(TfDesdobraAux& form)
        : TPaginaDesdobraAux(form), banco_(std::make_unique<TClass_Banco>(3)) {}
    void Atualizar(int) override { Update_ChequePre(); }
    QString Validar(int) override {
        try {
            return Valida_ChequePre();
        } catch (const std::exception& e) {
            Mostra_Erro(form_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Valida_ChequePre"),
                        e);
            return QStringLiteral("--ERRO DEFAULT");
        }
    }
    void TeclaAlt(int tecla) override {
        if (tecla == Qt::Key_V) ovbVerLimiteClick();
    }
    bool TeclaF2(QWidget* w) override {
        if (w != ovtBanco_) return false;
        ConsultaF2(ovtBanco_, TipoConsulta::kBancos, QString());
        return true;
    }
    bool Tecla(QWidget* w, QKeyEvent* ev) override {
        return pagina_->isAncestorOf(w) && ChequePreKeyPress(w, ev);
    }
    void Foco(QWidget* w, bool entrou) override {
        if (entrou && w == ovtValor_) enterValor_ = 0;
        if (!entrou && w == ovtDiasBom_) DiasBomParaData();
        if (!entrou && w == ovtDataBom_) DataBomParaDias();
    }

private:
    QWidget* Montar() override { return MontaChequePre(); }
    QWidget* MontaChequePre();
    void Update_ChequePre();
    void TotaisCheque();
    void DiasBomParaData();
    void DataBomParaDias();
    bool ChequePreKeyPress(QWidget* w, QKeyEvent* ev);
    void ovtBancoEnter();
    void ovtValorEnter();
    QString Valida_ChequePre();
    void ovbVerLimiteClick() { VerLimite(form_, estado_, ovbVerLimite_, 3, verLimiteRodando_); }

    QLabel *oviImageCheque_ = nullptr, *lblSomaCheque_ = nullptr, *lblFaltaInfoCheque_ = nullptr,
           *lblFaltaCheque_ = nullptr, *lblCheque_InfoNota_ = nullptr;
    QLineEdit *ovtBanco_ = nullptr, *ovtDBanco_ = nullptr, *ovtCheque_ = nullptr, *ovtFone_ = nullptr,
              *ovtDiasBom_ = nullptr;
    TDateEdit* ovtDataBom_ = nullptr;
    TCurrencyEdit* ovtValor_ = nullptr;
    QWidget* pnlCheque_InfoNota_ = nullptr;
    QPushButton* ovbVerLimite_ = nullptr;
    bool verLimiteRodando_ = false;
    int enterValor_ = 0;  // Enters on the value since it was entered or changed
    std::unique_ptr<TClass_Banco> banco_;
};
}  // namespace

QWidget* TPaginaLimiteCredito::MontaLimiteCredito() {
    auto* p = new QWidget;
    // Nothing on the page takes the keyboard: the page itself does, so that Enter and Esc reach the form.
    p->setFocusPolicy(Qt::StrongFocus);
    oviImageLimite_ = DesdobraAux::Fundo(p, "oviImageLimite");
    DesdobraAux::Titulo(p, "lblTituloLimite", QStringLiteral("Limite de crédito excedido"));
    const struct {
        const char* rotulo;
        const char* nome;
        const char* texto;
        QLabel** valor;
    } linhas[] = {
        {"lblCapVlrLimite", "lblVlrLimite", "Valor do Limite r$", &lblVlrLimite_},
        {"lblCapVlrCompraCAR", "lblVlrCompraCAR", "Contas a Receber r$", &lblVlrCompraCAR_},
        {"lblCapVlrCompraCHE", "lblVlrCompraCHE", "Cheque pré-datados r$", &lblVlrCompraCHE_},
        {"lblCapSaldoDevedor", "lblSaldoDevedor", "Saldo Devedor r$", &lblSaldoDevedor_},
        {"lblCapValorNovaParcela", "lblValorNovaParcela", "Parcela desta Venda r$", &lblValorNovaParcela_},
        {"lblCapVlrExcedido", "lblVlrExcedido", "Valor Excedido r$", &lblVlrExcedido_},
    };
    int y = 50;
    for (const auto& l : linhas) {
        DesdobraAux::Rotulo(p, l.rotulo, QString::fromUtf8(l.texto), 40, y);
        *l.valor = ValorLimite(p, l.nome, y);
        y += 30;
    }
    ovbVerLimite1_ = new QPushButton(QStringLiteral("Ver limite do cliente"), p);
    ovbVerLimite1_->setObjectName(QStringLiteral("ovbVerLimite1"));
    ovbVerLimite1_->setToolTip(
        QStringLiteral("Clique aqui para visualizar o limite para compras do cliente"));
    ovbVerLimite1_->setFocusPolicy(Qt::NoFocus);
    ovbVerLimite1_->setGeometry(40, y + 20, 180, 28);
    QObject::connect(ovbVerLimite1_, &QPushButton::clicked, &form_, [this] { ovbVerLimiteClick(); });
    DesdobraAux::Rotulo(p, "lblLimiteTeclas", QStringLiteral("<ENTER> Continua a venda    <ESC> Desiste"), 40,
                        y + 70);
    return p;
}

void TPaginaLimiteCredito::Update_LimiteCredito() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    lblVlrLimite_->setText(e.Texto);
    lblVlrCompraCAR_->setText(e.Campos[0]);
    lblVlrCompraCHE_->setText(e.Campos[1]);
    const Currency saldo = Valor(e.Campos[0]) + Valor(e.Campos[1]) + Valor(e.Campos[2]);
    lblSaldoDevedor_->setText(saldo.toString(2));
    lblValorNovaParcela_->setText(e.Campos[2]);
    lblVlrExcedido_->setText(e.Campos[3]);
    if (!e.Campos[4].isEmpty()) ConvenioDecideLimite(e.Campos[4], ovbVerLimite1_);
    Carrega_Fundo_Form(&Form(), oviImageLimite_, 1, true);
    oviImageLimite_->lower();
    pagina_->setFocus();
}

namespace {
bool ConvenioDecideLimite(const QString& chaveCliente, QWidget* botao) {
    const QString convenio = Decodifica_Cliente(chaveCliente).first;
    TClass_Convenio convenios(2);
    QString status;
    convenios.Consultar(convenio, false, false, status);
    if (!status.isEmpty()) return false;
    const bool mostra = convenios.Get_Registro().emp_calculo_limite_credito == 0;
    botao->setVisible(mostra);
    botao->setEnabled(mostra);
    return true;
}
}  // namespace

// ---- option 2: one post-dated cheque --------------------------------------------------------

namespace {

void Cor(QLabel* l, const QColor& cor) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

}  // namespace

QWidget* TPaginaChequePre::MontaChequePre() {
    auto* p = new QWidget;
    oviImageCheque_ = DesdobraAux::Fundo(p, "oviImageCheque");
    DesdobraAux::Titulo(p, "lblTituloCheque", QStringLiteral("Cheque pré-datado"));
    using DesdobraAux::Edit;
    using DesdobraAux::Rotulo;
    Rotulo(p, "lblBanco", QStringLiteral("Banco"), 20, 44);
    ovtBanco_ = Edit(p, "ovtBanco", 20, 62, 50, 3);
    ovtDBanco_ = Edit(p, "ovtDBanco", 76, 62, 300, 0);
    ovtDBanco_->setReadOnly(true);
    ovtDBanco_->setFocusPolicy(Qt::NoFocus);
    Rotulo(p, "lblCheque", QStringLiteral("Nº Cheque"), 20, 94);
    ovtCheque_ = Edit(p, "ovtCheque", 20, 112, 80, 6);
    Rotulo(p, "lblFone", QStringLiteral("Telefone"), 120, 94);
    ovtFone_ = Edit(p, "ovtFone", 120, 112, 140, 16);
    Rotulo(p, "lblDiasBom", QStringLiteral("Bom Para"), 20, 144);
    ovtDiasBom_ = Edit(p, "ovtDiasBom", 20, 162, 60, 6);
    Rotulo(p, "lblDias", QStringLiteral("dias"), 86, 166);
    Rotulo(p, "lblDataBom", QStringLiteral("Bom Para a data"), 120, 144);
    ovtDataBom_ = DesdobraAux::EditData(p, "ovtDataBom", 120, 162, 120);
    Rotulo(p, "lblValor", QStringLiteral("Valor"), 260, 144);
    ovtValor_ = DesdobraAux::Moeda(p, "ovtValor", 260, 162, 116, 2);
    QObject::connect(ovtValor_, &QLineEdit::textChanged, &form_, [this] { enterValor_ = 0; });
    Rotulo(p, "lblCapSomaCheque", QStringLiteral("Valor Lançar:"), 20, 206);
    lblSomaCheque_ = Rotulo(p, "lblSomaCheque", QString(), 120, 206);
    lblFaltaInfoCheque_ = Rotulo(p, "lblFaltaInfoCheque", QStringLiteral("Falta:"), 20, 230);
    lblFaltaCheque_ = Rotulo(p, "lblFaltaCheque", QString(), 120, 230);
    for (QLabel* l : {lblSomaCheque_, lblFaltaCheque_}) {
        l->setFixedWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    ovbVerLimite_ = new QPushButton(QStringLiteral("Ver limite do cliente"), p);
    ovbVerLimite_->setObjectName(QStringLiteral("ovbVerLimite"));
    ovbVerLimite_->setToolTip(QStringLiteral("Clique aqui para visualizar o limite para compras do cliente"));
    ovbVerLimite_->setFocusPolicy(Qt::NoFocus);
    ovbVerLimite_->setGeometry(260, 206, 160, 28);
    QObject::connect(ovbVerLimite_, &QPushButton::clicked, &form_, [this] { ovbVerLimiteClick(); });
    pnlCheque_InfoNota_ = new QWidget(p);
    pnlCheque_InfoNota_->setObjectName(QStringLiteral("pnlCheque_InfoNota"));
    pnlCheque_InfoNota_->setGeometry(20, 270, 560, 22);
    lblCheque_InfoNota_ = new QLabel(pnlCheque_InfoNota_);
    lblCheque_InfoNota_->setObjectName(QStringLiteral("lblCheque_InfoNota"));
    lblCheque_InfoNota_->setAlignment(Qt::AlignCenter);
    lblCheque_InfoNota_->setGeometry(0, 0, 560, 22);
    pnlCheque_InfoNota_->hide();
    QWidget::setTabOrder(ovtBanco_, ovtCheque_);
    QWidget::setTabOrder(ovtCheque_, ovtFone_);
    QWidget::setTabOrder(ovtFone_, ovtDiasBom_);
    QWidget::setTabOrder(ovtDiasBom_, ovtDataBom_);
    QWidget::setTabOrder(ovtDataBom_, ovtValor_);
    return p;
}

void TPaginaChequePre::Update_ChequePre() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    TotaisCheque();
    ovtFone_->setText(e.Texto);
    if (e.Campos[6].trimmed().isEmpty()) {
        ovtDataBom_->setText(e.Campos[0]);
        DataBomParaDias();
    }
    ovtValor_->SetValue(Valor(e.Campos[1]));
    QString digitos = e.Campos[3];
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const bool chave = digitos.size() >= Codifica_Cliente(QStringLiteral("1"), QStringLiteral("1")).size();
    ovbVerLimite_->setVisible(chave);
    ovbVerLimite_->setEnabled(chave);
    if (!e.Campos[3].isEmpty()) ConvenioDecideLimite(e.Campos[3], ovbVerLimite_);
    if (!e.Campos[6].isEmpty()) {
        QString info = e.Campos[6];
        if (info.size() > 60) {
            info.replace(QStringLiteral("Nota:"), QStringLiteral("\rNota:"));
            pnlCheque_InfoNota_->setFixedHeight(40);
            lblCheque_InfoNota_->setFixedHeight(40);
        }
        lblCheque_InfoNota_->setText(info);
        pnlCheque_InfoNota_->show();
    }
    Carrega_Fundo_Form(&Form(), oviImageCheque_, 1, true);
    oviImageCheque_->lower();
    ovtBanco_->setFocus();
}

void TPaginaChequePre::TotaisCheque() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    const Currency outros = Valor(e.Campos[4]);
    const Currency soma = outros + Valor(e.Campos[1]);
    const Currency diferenca = outros + ovtValor_->Value() - soma;
    lblSomaCheque_->setText(soma.toString(2));
    lblFaltaCheque_->setText((diferenca < Currency() ? -diferenca : diferenca).toString(2));
    const bool sobra = diferenca > Currency();
    lblFaltaInfoCheque_->setText(sobra ? QStringLiteral("Diferença:") : QStringLiteral("Falta:"));
    lblFaltaInfoCheque_->adjustSize();
    for (QLabel* l : {lblSomaCheque_, lblFaltaCheque_}) Cor(l, sobra ? Qt::blue : Qt::red);
}

void TPaginaChequePre::DiasBomParaData() {
    bool ok = false;
    const int dias = ovtDiasBom_->text().trimmed().toInt(&ok);
    const QDateTime agora = H_D_S(1, ParametrosHost::FilialLogada(), 0);
    ovtDataBom_->SetDate(agora.date().addDays(ok ? dias : 0));
}

void TPaginaChequePre::DataBomParaDias() {
    const QDate data = QDate::fromString(ovtDataBom_->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    qint64 dias = 0;
    if (data.isValid()) {
        const QDateTime agora = H_D_S(1, ParametrosHost::FilialLogada(), 0);
        // Whole days from now to the start of that date, the fraction dropped.
        dias = std::max<qint64>(0, agora.secsTo(QDateTime(data, QTime(0, 0))) / 86400);
    }
    ovtDiasBom_->setText(QString::number(dias));
}

bool TPaginaChequePre::ChequePreKeyPress(QWidget* w, QKeyEvent* ev) {
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    if (enter) {
        if (w == ovtBanco_)
            ovtBancoEnter();
        else if (w == ovtValor_)
            ovtValorEnter();
        else
            ProximoControle(w, true);
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, w == ovtBanco_);
        return true;
    }
    if (ev->text().isEmpty()) return false;
    using TeleEntrega::Filtro;
    const Filtro filtro = (w == ovtBanco_ || w == ovtCheque_ || w == ovtDiasBom_) ? Filtro::SoDigitos
                          : w == ovtFone_                                         ? Filtro::Telefone
                                                                                  : Filtro::Livre;
    auto* e = qobject_cast<QLineEdit*>(w);
    return !TeleEntrega::TeclaAceita(filtro, e ? e->text() : QString(), ev->text().at(0));
}

void TPaginaChequePre::ovtBancoEnter() {
    const QString codigo = ovtBanco_->text().trimmed();
    if (codigo.isEmpty()) return;
    // The question, the bank register it may open and any other refusal come from the bank master.
    if (!banco_->bancoAtivo(estado_.Parametros, codigo, true)) return;
    TReg_SCBCAD r;
    banco_->Get_Registro(r);
    ovtDBanco_->setText(r.Nome);
    ProximoControle(ovtBanco_, true);
}

void TPaginaChequePre::ovtValorEnter() {
    if (!banco_->bancoAtivo(estado_.Parametros, ovtBanco_->text().trimmed(), false)) {
        Mensagem(0, QStringLiteral("Selecione um Banco"), 0, 0);
        ovtBanco_->setFocus();
        return;
    }
    TotaisCheque();
    if (++enterValor_ <= 1) return;  // the first Enter shows the totals
    estado_.Resposta.Confirmado = 1;
    PedeFechamento();
}

QString TPaginaChequePre::Valida_ChequePre() {
    const QString falta = QStringLiteral("Falta informar %1");
    auto recusa = [](QWidget* campo, const QString& texto) {
        if (campo) campo->setFocus();
        return texto;
    };
    if (ovtBanco_->text().trimmed().isEmpty()) return recusa(ovtBanco_, falta.arg(QStringLiteral("Banco")));
    QString status;
    banco_->Consultar(ovtBanco_->text().trimmed(), false, status);
    if (!status.isEmpty()) return recusa(ovtBanco_, falta.arg(QStringLiteral("Código do Banco")));
    if (ovtCheque_->text().trimmed().isEmpty())
        return recusa(ovtCheque_, falta.arg(QStringLiteral("Número do Cheque")));
    const QDate data = QDate::fromString(ovtDataBom_->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return recusa(ovtDataBom_,
                      QStringLiteral("O campo %1 esta inválido com valor %2. Informe uma data válida")
                          .arg(QStringLiteral("Data Pré-Datado"), ovtDataBom_->text()));
    const TReg_DesdobraAux& e = estado_.Entrada;
    const QDate limite = QDate::fromString(e.Campos[0].trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!limite.isValid()) return QStringLiteral("'%1' não é uma data válida").arg(e.Campos[0]);
    if (limite < data && e.Campos[5].trimmed().toInt() > 0) {
        TClass_Autorizacao autorizacao(4);
        std::int32_t autorizador = 0;
        if (!autorizacao.Validar_Liberacao(ParametrosHost::FilialLogada(), 1,
                                           QStringLiteral("Dias do cheque pré-datado maior que especificado"),
                                           autorizador, QString()))
            return QStringLiteral("Processo completamente abortado");
    }
    if (ovtValor_->Value() <= Currency())
        return recusa(ovtValor_, falta.arg(QStringLiteral("Valor do Cheque")));
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Texto = ovtFone_->text();
    r.Campos[0] = ovtDataBom_->text();
    r.Valor = ovtValor_->Value();
    r.Campos[3] = ovtCheque_->text();
    r.Campos[5] = ovtBanco_->text();
    r.Campos[2].clear();
    r.Campos[4].clear();
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaLimiteCredito(TfDesdobraAux& form) {
    return std::make_unique<TPaginaLimiteCredito>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaChequePre(TfDesdobraAux& form) {
    return std::make_unique<TPaginaChequePre>(form);
}
