// The small handlers of the screen: the copies, discount and party edits, the activation, the
// modality list, the knowledge-base label and the thermal printer's wait box.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/Titlebtn.h"
#include "controls/ui/UtilForm.h"
#include "controls/ui/uWaitSefaz.h"
#include "documents/RegrasNota.h"
#include "framework/IniFile.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ui/MenuFiscalTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

const QString kEnderecoVexoShare = QStringLiteral("https://share.vexo.com.br/transferencia-de-mercadoria");
constexpr int kLarguraListaModalidade = 300;

}  // namespace

void TFMRQ415::ovtViasImpressaoChange() {
    estado_.Vias = ovtViasImpressao->text().toInt();
    lblViasImpressao_Total->setText(
        RegrasNota::Texto_ViasTotal(lblViasImpressao_Total->isVisible(), estado_.Vias));
}

void TFMRQ415::ovtDescontoChange() {
    ovtLiquido->SetValue(ovtBruto->Value() - ovtDesconto->Value());
}

void TFMRQ415::ovtMatriculaChange() {
    cliente_ = TClienteTela();
    SetHelpContext(ovtMatricula, 99);
}

void TFMRQ415::ovtFornecedorChange() {
    SetHelpContext(ovtFornecedor, 99);
}

void TFMRQ415::chSomarEnter(QCheckBox* caixa) {
    caixa->setStyleSheet(QStringLiteral("QCheckBox { background-color: red; }"));
}

void TFMRQ415::chSomarExit(QCheckBox* caixa) {
    caixa->setStyleSheet(QString());
}

void TFMRQ415::FormActivate() {
    TTitlebtn* menuFiscal = Criar_BotaoMenuFiscal(this, parentWidget() ? parentWidget()->window() : nullptr);
    // The button is drawn over the top right corner: the knowledge-base label goes to its left.
    if (QWidget* botao = menuFiscal ? menuFiscal->Botao() : nullptr) {
        const QPoint canto = botao->mapTo(this, QPoint(0, 0));
        lblVexoShare->move(lblVexoShare->parentWidget()->mapFrom(this, canto).x() - lblVexoShare->width() - 6,
                           lblVexoShare->y());
    }
}

void TFMRQ415::BoxModalidadeFreteDropDown() {
    BoxModalidadeFrete->view()->setMinimumWidth(kLarguraListaModalidade);
}

QString TFMRQ415::EnderecoVexoShare() const {
    const QString ini = QDir(Host_PastaPrograma()).filePath(QStringLiteral("mrq415.ini"));
    const QString lido =
        TIniFile(ini).ReadString(QStringLiteral("Geral"), QStringLiteral("EnderecoVexoShare"), QString());
    return lido.trimmed().isEmpty() ? kEnderecoVexoShare : lido.trimmed();
}

void TFMRQ415::lblVexoShareClick() {
    QDesktopServices::openUrl(QUrl(EnderecoVexoShare()));
}

void TFMRQ415::lblVexoShareMouseEnter() {
    QFont f = lblVexoShare->font();
    f.setUnderline(true);
    lblVexoShare->setFont(f);
}

void TFMRQ415::lblVexoShareMouseLeave() {
    QFont f = lblVexoShare->font();
    f.setUnderline(false);
    lblVexoShare->setFont(f);
}

bool TFMRQ415::Filtro_Manipuladores(QObject* obj, QEvent* ev) {
    if (obj == this && ev->type() == QEvent::WindowActivate) {
        FormActivate();
        return false;
    }
    if (obj != lblVexoShare) return false;
    switch (ev->type()) {
        case QEvent::MouseButtonRelease:
            lblVexoShareClick();
            return true;
        case QEvent::Enter:
            lblVexoShareMouseEnter();
            return false;
        case QEvent::Leave:
            lblVexoShareMouseLeave();
            return false;
        default:
            return false;
    }
}

void TFMRQ415::Registrar_Espera() {
    esperaAnterior_ =
        Registrar_EsperaImpressora([](bool mostrar, const QString& titulo, const QString& texto) {
            if (mostrar)
                Mostra_WaitSefaz(titulo, texto, false);
            else
                Fecha_WaitSefaz(true);
        });
    esperaRegistrada_ = true;
}
