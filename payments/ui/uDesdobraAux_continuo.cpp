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

QStringList dependentes;  // option 6: one name an entry, in display order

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

void DesdobraAux::SetDependentes(const QStringList& nomes) {
    dependentes = nomes;
}

std::int64_t DesdobraAux::DiasCobertos(Currency embalagens, Currency porEmbalagem, Currency doseDiaria) {
    // Whole days the packs last; a dose above a pack's contents still covers the day of the sale.
    if (doseDiaria <= Currency()) return 0;
    const std::int64_t dias = (embalagens * porEmbalagem / doseDiaria).raw() / Currency::kEscala;
    return std::max<std::int64_t>(1, dias);
}

// ---- option 5 ------------------------------------------------------------------------------

QWidget* TfDesdobraAux::MontaContinuo() {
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

void TfDesdobraAux::Update_UsoContinuo() {
    const TReg_DesdobraAux& e = DesdobraAuxEstado::Entrada();
    setWindowTitle(QStringLiteral("Medicamento de uso Continuo"));
    ovtQtdeEmbalagem_->SetValue(Quantidade(e.Campos[0]));
    ovtQtdeDiaria_->SetValue(Quantidade(e.Campos[1]));
    ovtdtTermino_->setText(e.Campos[2]);
    lblProd_->setText(e.Campos[4]);
    lblLancarPosVenda_->setVisible(e.Campos[5] == QLatin1String("0"));
    Carrega_Fundo_Form(this, oviImageContinuo_, 1, true);
    oviImageContinuo_->lower();
    ovtQtdeDiaria_->setFocus();
}

void TfDesdobraAux::ovtQtdeDiariaEnter() {
    const Currency dose = ovtQtdeDiaria_->Value();
    // Half a tablet a day is a dose like any other: only no dose at all leaves the date as it is.
    if (dose <= Currency()) return;
    ovtdtTermino_->clear();
    const TReg_DesdobraAux& e = DesdobraAuxEstado::Entrada();
    const QDate inicio = Data(e.Campos[3]);
    if (!inicio.isValid()) throw Exception(QStringLiteral("'%1' is not a valid date").arg(e.Campos[3]));
    const std::int64_t dias =
        DesdobraAux::DiasCobertos(Quantidade(e.Texto), ovtQtdeEmbalagem_->Value(), dose);
    ovtdtTermino_->SetDate(inicio.addDays(dias));
    ProximoControle(ovtQtdeDiaria_, true);
}

bool TfDesdobraAux::ContinuoKeyPress(QWidget* w, QKeyEvent* ev) {
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    if (enter) {
        DesdobraAux::Guarda(this, "TelefoneKeyPress_*4*", [&] {
            if (w == ovtQtdeDiaria_) {
                ovtQtdeDiariaEnter();
            } else if (w == ovtdtTermino_) {
                DesdobraAuxEstado::Resposta().Confirmado = 1;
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

QString TfDesdobraAux::Valida_UsoContinuo() {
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
        TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
        r.Texto = Texto_DecimalCurto(dose);
        r.Campos[0] = ovtdtTermino_->text();
        return QString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// ---- option 6 ------------------------------------------------------------------------------

QWidget* TfDesdobraAux::MontaDependentes() {
    auto* p = new QWidget;
    oviImageDependentes_ = DesdobraAux::Fundo(p, "oviImageDependentes");
    rgDependentes_ = new QGroupBox(QStringLiteral("Qual autorizado(a) esta comprando p/ este cliente?"), p);
    rgDependentes_->setObjectName(QStringLiteral("rgDependentes"));
    rgDependentes_->setGeometry(20, 20, 420, 340);
    rgDependentes_->setFocusPolicy(Qt::StrongFocus);
    new QVBoxLayout(rgDependentes_);
    grupoDependentes_ = new QButtonGroup(this);
    DesdobraAux::Rotulo(p, "lblSemDependente",
                        QStringLiteral("* (asterisco) = Sem Dependente (venda ao titular)"), 20, 370);
    return p;
}

void TfDesdobraAux::Update_Dependente() {
    DesdobraAux::Guarda(this, "Update_Dependente", [&] {
        setWindowTitle(QStringLiteral("Dependentes/Autorizadas"));
        for (QAbstractButton* b : grupoDependentes_->buttons()) {
            grupoDependentes_->removeButton(b);
            delete b;
        }
        const QString preselecao = DesdobraAuxEstado::Entrada().Campos[0];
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
        Carrega_Fundo_Form(this, oviImageDependentes_, 1, true);
        oviImageDependentes_->lower();
        rgDependentes_->setFocus();
    });
}

bool TfDesdobraAux::DependentesKeyPress(QKeyEvent* ev) {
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

QString TfDesdobraAux::Valida_Dependente() {
    QAbstractButton* b = grupoDependentes_->checkedButton();
    if (!b) return QString();
    const QString texto = b->text().remove(QLatin1Char('&')).trimmed();
    if (texto.size() <= 4) {
        grupoDependentes_->setExclusive(false);
        b->setChecked(false);
        grupoDependentes_->setExclusive(true);
        return QStringLiteral("O Dependente selecionado está inválido");
    }
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    r.Texto = QString::number(grupoDependentes_->id(b));
    r.Campos[0] = texto.mid(texto.indexOf(QLatin1Char('-')) + 1).trimmed();
    return QString();
}
