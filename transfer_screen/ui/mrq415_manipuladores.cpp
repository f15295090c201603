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

const QString kEnderecoVexoShare = QStringLiteral("https://share.vexo.com.br/transferencia-de-mercadoria");
constexpr int kLarguraListaModalidade = 300;

}  // namespace

void TManipuladoresTela::ovtViasImpressaoChange() {
    f_.estado_.Vias = f_.totais_.ovtViasImpressao->text().toInt();
    f_.totais_.lblViasImpressao_Total->setText(
        RegrasNota::Texto_ViasTotal(f_.totais_.lblViasImpressao_Total->isVisible(), f_.estado_.Vias));
}

void TManipuladoresTela::ovtDescontoChange() {
    f_.totais_.ovtLiquido->SetValue(f_.totais_.ovtBruto->Value() - f_.totais_.ovtDesconto->Value());
}

void TManipuladoresTela::ovtMatriculaChange() {
    f_.estado_.Cliente = TClienteNota();
    SetHelpContext(f_.paginas_.ovtMatricula, 99);
}

void TManipuladoresTela::ovtFornecedorChange() {
    SetHelpContext(f_.paginas_.ovtFornecedor, 99);
}

void TManipuladoresTela::chSomarEnter(QCheckBox* caixa) {
    caixa->setStyleSheet(QStringLiteral("QCheckBox { background-color: red; }"));
}

void TManipuladoresTela::chSomarExit(QCheckBox* caixa) {
    caixa->setStyleSheet(QString());
}

void TManipuladoresTela::FormActivate() {
    TTitlebtn* menuFiscal =
        Criar_BotaoMenuFiscal(&f_, f_.parentWidget() ? f_.parentWidget()->window() : nullptr);
    // The button is drawn over the top right corner: the knowledge-base label goes to its left.
    if (QWidget* botao = menuFiscal ? menuFiscal->Botao() : nullptr) {
        const QPoint canto = botao->mapTo(&f_, QPoint(0, 0));
        f_.cabecalho_.lblVexoShare->move(f_.cabecalho_.lblVexoShare->parentWidget()->mapFrom(&f_, canto).x() -
                                             f_.cabecalho_.lblVexoShare->width() - 6,
                                         f_.cabecalho_.lblVexoShare->y());
    }
}

void TManipuladoresTela::BoxModalidadeFreteDropDown() {
    f_.cabecalho_.BoxModalidadeFrete->view()->setMinimumWidth(kLarguraListaModalidade);
}

QString TManipuladoresTela::EnderecoVexoShare() const {
    const QString ini = TEstadoLancamento::ArquivoIni();
    const QString lido =
        TIniFile(ini).ReadString(QStringLiteral("Geral"), QStringLiteral("EnderecoVexoShare"), QString());
    return lido.trimmed().isEmpty() ? kEnderecoVexoShare : lido.trimmed();
}

void TManipuladoresTela::lblVexoShareClick() {
    QDesktopServices::openUrl(QUrl(EnderecoVexoShare()));
}

void TManipuladoresTela::lblVexoShareMouseEnter() {
    QFont f = f_.cabecalho_.lblVexoShare->font();
    f.setUnderline(true);
    f_.cabecalho_.lblVexoShare->setFont(f);
}

void TManipuladoresTela::lblVexoShareMouseLeave() {
    QFont f = f_.cabecalho_.lblVexoShare->font();
    f.setUnderline(false);
    f_.cabecalho_.lblVexoShare->setFont(f);
}

bool TManipuladoresTela::Filtro_Manipuladores(QObject* obj, QEvent* ev) {
    if (obj == &f_ && ev->type() == QEvent::WindowActivate) {
        FormActivate();
        return false;
    }
    if (obj != f_.cabecalho_.lblVexoShare) return false;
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

void TManipuladoresTela::Registrar_Espera() {
    f_.esperaAnterior_ =
        Registrar_EsperaImpressora([](bool mostrar, const QString& titulo, const QString& texto) {
            if (mostrar)
                Mostra_WaitSefaz(titulo, texto, false);
            else
                Fecha_WaitSefaz(true);
        });
    f_.esperaRegistrada_ = true;
}
