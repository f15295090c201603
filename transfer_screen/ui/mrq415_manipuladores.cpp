// The small handlers of the screen: the copies, discount and party edits, the activation, the
// modality list, the knowledge-base label and the thermal printer's wait box.
#include "transfer_screen/ui/mrq415_manipuladores.h"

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

// Used by EnderecoVexoShare when the ini entry is blank.
const QString kEnderecoVexoShare = QStringLiteral("https://share.vexo.com.br/transferencia-de-mercadoria");
// The width in pixels that the open list needs; the box itself is 270 wide.
constexpr int kLarguraListaModalidade = 300;

}  // namespace

void TManipuladoresTela::ovtViasImpressaoChange() {
    // toInt gives 0 for empty or non-numeric text, so clearing the field sets Vias to 0. The total
    // text is built for the label's current visibility.
    estado_.Vias = totais_.ovtViasImpressao->text().toInt();
    totais_.lblViasImpressao_Total->setText(
        RegrasNota::Texto_ViasTotal(totais_.lblViasImpressao_Total->isVisible(), estado_.Vias));
}

void TManipuladoresTela::ovtDescontoChange() {
    // The net is gross minus discount with no floor: a discount of 120 on a gross of 100 shows
    // -20.
    totais_.ovtLiquido->SetValue(totais_.ovtBruto->Value() - totais_.ovtDesconto->Value());
}

void TManipuladoresTela::ovtMatriculaChange() {
    // The loaded customer is replaced by an empty one, so later steps must look the customer up
    // again.
    estado_.Cliente = TClienteNota();
    SetHelpContext(paginas_.ovtMatricula, 99);
}

void TManipuladoresTela::ovtFornecedorChange() {
    SetHelpContext(paginas_.ovtFornecedor, 99);
}

void TManipuladoresTela::chSomarEnter(QCheckBox* caixa) {
    // The style applies only to the check box passed in. chSomarExit removes it by setting an
    // empty sheet.
    caixa->setStyleSheet(QStringLiteral("QCheckBox { background-color: red; }"));
}

void TManipuladoresTela::chSomarExit(QCheckBox* caixa) {
    caixa->setStyleSheet(QString());
}

void TManipuladoresTela::FormActivate() {
    // With no parent widget, no window is passed to Criar_BotaoMenuFiscal.
    TTitlebtn* menuFiscal =
        Criar_BotaoMenuFiscal(&tela_, tela_.parentWidget() ? tela_.parentWidget()->window() : nullptr);
    // The button is drawn over the top right corner: the knowledge-base label goes to its left.
    if (QWidget* botao = menuFiscal ? menuFiscal->Botao() : nullptr) {
        // The button's top-left corner is taken in form coordinates and then mapped into the
        // label's parent, the top band. The label's right edge ends 6 px before the button: with
        // the button at x 740 in the band, the label goes to x 740 - 68 - 6 = 666, and its y is
        // kept.
        const QPoint canto = botao->mapTo(&tela_, QPoint(0, 0));
        cabecalho_.lblVexoShare->move(cabecalho_.lblVexoShare->parentWidget()->mapFrom(&tela_, canto).x() -
                                          cabecalho_.lblVexoShare->width() - 6,
                                      cabecalho_.lblVexoShare->y());
    }
}

void TManipuladoresTela::BoxModalidadeFreteDropDown() {
    cabecalho_.BoxModalidadeFrete->view()->setMinimumWidth(kLarguraListaModalidade);
}

QString TManipuladoresTela::EnderecoVexoShare() const {
    const QString ini = TEstadoLancamento::ArquivoIni();
    // A value made only of spaces counts as absent. Any value that is used is trimmed first.
    const QString lido =
        TIniFile(ini).ReadString(QStringLiteral("Geral"), QStringLiteral("EnderecoVexoShare"), QString());
    return lido.trimmed().isEmpty() ? kEnderecoVexoShare : lido.trimmed();
}

void TManipuladoresTela::lblVexoShareClick() {
    QDesktopServices::openUrl(QUrl(EnderecoVexoShare()));
}

void TManipuladoresTela::lblVexoShareMouseEnter() {
    QFont f = cabecalho_.lblVexoShare->font();
    f.setUnderline(true);
    cabecalho_.lblVexoShare->setFont(f);
}

void TManipuladoresTela::lblVexoShareMouseLeave() {
    QFont f = cabecalho_.lblVexoShare->font();
    f.setUnderline(false);
    cabecalho_.lblVexoShare->setFont(f);
}

bool TManipuladoresTela::Filtro_Manipuladores(QObject* obj, QEvent* ev) {
    // Activation is handled but not consumed, so the window still gets the event.
    if (obj == &tela_ && ev->type() == QEvent::WindowActivate) {
        FormActivate();
        return false;
    }
    if (obj != cabecalho_.lblVexoShare) return false;
    switch (ev->type()) {
        // Only a mouse release on the label is consumed; Enter and Leave still reach it after the
        // underline changes.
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

void TManipuladoresTela::Registrar_Espera() {
    // Registrar_EsperaImpressora gives back the earlier callback, which is stored in the form's
    // variable through the reference. The flag tells the form that there is something to restore
    // when it closes. The new callback shows the wait box when mostrar is true and closes it
    // otherwise.
    esperaAnterior_ =
        Registrar_EsperaImpressora([](bool mostrar, const QString& titulo, const QString& texto) {
            if (mostrar)
                Mostra_WaitSefaz(titulo, texto, false);
            else
                Fecha_WaitSefaz(true);
        });
    esperaRegistrada_ = true;
}
