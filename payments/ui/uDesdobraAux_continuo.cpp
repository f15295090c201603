// Options 5 and 6 of the complementary-information dialog: the daily dose of a medicine of
// continuous use with the date the packs sold run out, and the dependent who is buying.

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "masterdata/uClass_Banco.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

// A quantity of the caller's record, none for an empty text.
Currency Quantidade(const QString& texto) {
    if (texto.trimmed().isEmpty()) return Currency();
    const std::optional<Currency> v = Currency::parse(texto.trimmed());
    if (!v) throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    return *v;
}

QDate Data(const QString& texto) {
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

std::int64_t DesdobraAux::DiasCobertos(Currency embalagens, Currency porEmbalagem, Currency doseDiaria) {
    // Whole days the packs last; a dose above a pack's contents still covers the day of the sale.
    if (doseDiaria <= Currency()) return 0;
    const std::int64_t dias = (embalagens * porEmbalagem / doseDiaria).raw() / Currency::kEscala;
    return std::max<std::int64_t>(1, dias);
}

// ---- option 5 ------------------------------------------------------------------------------

namespace {
// Option 5: the daily dose and the date the packs run out.
class TPaginaContinuo : public TPaginaDesdobraAux {
public:
    explicit TPaginaContinuo(TfDesdobraAux& form)
        : TPaginaDesdobraAux(form), banco_(std::make_unique<TClass_Banco>(3)) {}
    void Atualizar(int) override { Update_UsoContinuo(); }
    QString Validar(int) override { return Valida_UsoContinuo(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override {
        return pagina_->isAncestorOf(w) && ContinuoKeyPress(w, ev);
    }

private:
    QWidget* Montar() override { return MontaContinuo(); }
    QWidget* MontaContinuo();
    void Update_UsoContinuo();
    void ovtQtdeDiariaEnter();
    bool ContinuoKeyPress(QWidget* w, QKeyEvent* ev);
    QString Valida_UsoContinuo();

    QLabel *oviImageContinuo_ = nullptr, *lblProd_ = nullptr, *lblLancarPosVenda_ = nullptr;
    TCurrencyEdit *ovtQtdeEmbalagem_ = nullptr, *ovtQtdeDiaria_ = nullptr;
    TDateEdit* ovtdtTermino_ = nullptr;
    std::unique_ptr<TClass_Banco> banco_;
};

// Option 6: the dependent buying.
class TPaginaDependentes : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_Dependente(); }
    QString Validar(int) override { return Valida_Dependente(); }
    bool Tecla(QWidget*, QKeyEvent* ev) override { return DependentesKeyPress(ev); }

private:
    QWidget* Montar() override { return MontaDependentes(); }
    QWidget* MontaDependentes();
    void Update_Dependente();
    bool DependentesKeyPress(QKeyEvent* ev);
    QString Valida_Dependente();

    QLabel* oviImageDependentes_ = nullptr;
    QGroupBox* rgDependentes_ = nullptr;
    QButtonGroup* grupoDependentes_ = nullptr;
};
}  // namespace

QWidget* TPaginaContinuo::MontaContinuo() {
    auto* p = new QWidget;
    oviImageContinuo_ = DesdobraAux::Fundo(p, "oviImageContinuo");
    DesdobraAux::Titulo(p, "lblTituloContinuo", QStringLiteral("Medicamento de uso Continuo"));
    lblProd_ = DesdobraAux::Rotulo(p, "lblProd", QString(), 20, 44);
    lblProd_->setFixedWidth(560);
    DesdobraAux::Rotulo(p, "lblQtdeEmbalagem", QStringLiteral("Qtde Embalagem"), 20, 80);
    ovtQtdeEmbalagem_ = DesdobraAux::Moeda(p, "ovtQtdeEmbalagem", 20, 98, 100, 1);
    ovtQtdeEmbalagem_->SetDisplayFormat(QStringLiteral("0.0"));
    ovtQtdeEmbalagem_->setReadOnly(true);
    ovtQtdeEmbalagem_->setFocusPolicy(Qt::NoFocus);
    DesdobraAux::Rotulo(p, "lblQtdeDiaria", QStringLiteral("Informe a Dosagem diária"), 140, 80);
    ovtQtdeDiaria_ = DesdobraAux::Moeda(p, "ovtQtdeDiaria", 140, 98, 100, 1);
    ovtQtdeDiaria_->SetDisplayFormat(QStringLiteral("0.0"));
    DesdobraAux::Rotulo(p, "lblTermino", QStringLiteral("Data de Término"), 320, 80);
    ovtdtTermino_ = DesdobraAux::EditData(p, "ovtdtTermino", 320, 98, 120);
    lblLancarPosVenda_ = DesdobraAux::Rotulo(
        p, "lblLancarPosVenda", QStringLiteral("Cliente parametrizado para NÃO LIGAR EM PÓS-VENDA"), 20, 140);
    QPalette pal = lblLancarPosVenda_->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    lblLancarPosVenda_->setPalette(pal);
    lblLancarPosVenda_->hide();
    QWidget::setTabOrder(ovtQtdeDiaria_, ovtdtTermino_);
    return p;
}

void TPaginaContinuo::Update_UsoContinuo() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    Form().setWindowTitle(QStringLiteral("Medicamento de uso Continuo"));
    ovtQtdeEmbalagem_->SetValue(Quantidade(e.Campos[0]));
    ovtQtdeDiaria_->SetValue(Quantidade(e.Campos[1]));
    ovtdtTermino_->setText(e.Campos[2]);
    lblProd_->setText(e.Campos[4]);
    lblLancarPosVenda_->setVisible(e.Campos[5] == QLatin1String("0"));
    Carrega_Fundo_Form(&Form(), oviImageContinuo_, 1, true);
    oviImageContinuo_->lower();
    ovtQtdeDiaria_->setFocus();
}

void TPaginaContinuo::ovtQtdeDiariaEnter() {
    const Currency dose = ovtQtdeDiaria_->Value();
    // Half a tablet a day is a dose like any other: only no dose at all leaves the date as it is.
    if (dose <= Currency()) return;
    ovtdtTermino_->clear();
    const TReg_DesdobraAux& e = estado_.Entrada;
    const QDate inicio = Data(e.Campos[3]);
    if (!inicio.isValid()) throw Exception(QStringLiteral("'%1' is not a valid date").arg(e.Campos[3]));
    const std::int64_t dias =
        DesdobraAux::DiasCobertos(Quantidade(e.Texto), ovtQtdeEmbalagem_->Value(), dose);
    ovtdtTermino_->SetDate(inicio.addDays(dias));
    ProximoControle(ovtQtdeDiaria_, true);
}

bool TPaginaContinuo::ContinuoKeyPress(QWidget* w, QKeyEvent* ev) {
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    if (enter) {
        DesdobraAux::Guarda(&Form(), "TelefoneKeyPress_*4*", [&] {
            if (w == ovtQtdeDiaria_) {
                ovtQtdeDiariaEnter();
            } else if (w == ovtdtTermino_) {
                estado_.Resposta.Confirmado = 1;
                PedeFechamento();
            } else {
                ProximoControle(w, true);
            }
        });
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, false);
        return true;
    }
    return false;
}

QString TPaginaContinuo::Valida_UsoContinuo() {
    try {
        const QString falta = QStringLiteral("Falta informar %1");
        const Currency dose = ovtQtdeDiaria_->Value();
        if (dose <= Currency()) return falta.arg(QStringLiteral("Quantidade Diária"));
        if (!Data(ovtdtTermino_->text()).isValid()) return falta.arg(QStringLiteral("Data do Término"));
        TReg_InfoCampo info;
        const QString status = banco_->getInfoByField(Ret_Nome_Banco(), QStringLiteral("estfpc"),
                                                      QStringLiteral("fpc_dosagem"), info);
        if (!status.isEmpty()) return status;
        // A dose with a fraction is kept in hundredths.
        const bool inteira = dose.raw() % Currency::kEscala == 0;
        const Currency medida = inteira ? dose : (dose < Currency() ? -dose : dose) * 100;
        QString digitos = Texto_DecimalCurto(medida);
        digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        const TVersaoMySQL versao = banco_->Get_VersaoMySQL();
        const int permitidos = info.precisao + (versao.maior == 4 && versao.menor == 0 ? 1 : 0);
        if (digitos.size() > permitidos)
            return QStringLiteral(
                       "Caro Usuário, \r\rA quantidade máxima de dígitos suportado para o campo Dosagem é "
                       "%1 dígitos,  porém o valor informado ultrapassa este limite. Verifique.")
                .arg(permitidos);
        TReg_DesdobraAux& r = estado_.Resposta;
        r.Texto = Texto_DecimalCurto(dose);
        r.Campos[0] = ovtdtTermino_->text();
        return QString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// ---- option 6 ------------------------------------------------------------------------------

QWidget* TPaginaDependentes::MontaDependentes() {
    auto* p = new QWidget;
    oviImageDependentes_ = DesdobraAux::Fundo(p, "oviImageDependentes");
    rgDependentes_ = new QGroupBox(QStringLiteral("Qual autorizado(a) esta comprando p/ este cliente?"), p);
    rgDependentes_->setObjectName(QStringLiteral("rgDependentes"));
    rgDependentes_->setGeometry(20, 20, 420, 340);
    rgDependentes_->setFocusPolicy(Qt::StrongFocus);
    new QVBoxLayout(rgDependentes_);
    grupoDependentes_ = new QButtonGroup(&form_);
    DesdobraAux::Rotulo(p, "lblSemDependente",
                        QStringLiteral("* (asterisco) = Sem Dependente (venda ao titular)"), 20, 370);
    return p;
}

void TPaginaDependentes::Update_Dependente() {
    DesdobraAux::Guarda(&Form(), "Update_Dependente", [&] {
        Form().setWindowTitle(QStringLiteral("Dependentes/Autorizadas"));
        for (QAbstractButton* b : grupoDependentes_->buttons()) {
            grupoDependentes_->removeButton(b);
            delete b;
        }
        const QString preselecao = estado_.Entrada.Campos[0];
        const QStringList& dependentes = estado_.Complemento.Dependentes;
        int escolhido = 0;
        for (int n = 0; n < 9 || n < dependentes.size(); ++n) {
            const QString nome = dependentes.value(n);
            if (n < dependentes.size() && nome == preselecao) escolhido = n;
            auto* b = new QRadioButton(
                QStringLiteral("%1%2 - %3").arg(n < 10 ? QStringLiteral("&") : QString()).arg(n).arg(nome),
                rgDependentes_);
            b->setObjectName(QStringLiteral("rgDependentes_%1").arg(n));
            b->setFocusPolicy(Qt::NoFocus);
            grupoDependentes_->addButton(b, n);
            rgDependentes_->layout()->addWidget(b);
        }
        grupoDependentes_->button(escolhido)->setChecked(true);
        Carrega_Fundo_Form(&Form(), oviImageDependentes_, 1, true);
        oviImageDependentes_->lower();
        rgDependentes_->setFocus();
    });
}

bool TPaginaDependentes::DependentesKeyPress(QKeyEvent* ev) {
    const QString t = ev->text();
    if (t.size() != 1) return false;
    int n = -1;
    if (t == QLatin1String("*"))
        n = 0;  // no dependent: the sale is to the holder
    else if (t.at(0).isDigit())
        n = t.at(0).digitValue();
    if (n < 0) return false;
    if (QAbstractButton* b = grupoDependentes_->button(n)) b->setChecked(true);
    return true;
}

QString TPaginaDependentes::Valida_Dependente() {
    QAbstractButton* b = grupoDependentes_->checkedButton();
    if (!b) return QString();
    const QString texto = b->text().remove(QLatin1Char('&')).trimmed();
    if (texto.size() <= 4) {
        grupoDependentes_->setExclusive(false);
        b->setChecked(false);
        grupoDependentes_->setExclusive(true);
        return QStringLiteral("O Dependente selecionado está inválido");
    }
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Texto = QString::number(grupoDependentes_->id(b));
    r.Campos[0] = texto.mid(texto.indexOf(QLatin1Char('-')) + 1).trimmed();
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaContinuo(TfDesdobraAux& form) {
    return std::make_unique<TPaginaContinuo>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaDependentes(TfDesdobraAux& form) {
    return std::make_unique<TPaginaDependentes>(form);
}
