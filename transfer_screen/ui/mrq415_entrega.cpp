// Delivery kind, freight fields and the carrier page of the note.
#include "transfer_screen/ui/mrq415_entrega.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_areas.h"

namespace Entrega = RegrasEntrega;

namespace {

// An edit in or out of the tab order, editable or not, in the window or the button-face colour.
void editavel(QLineEdit* edit, bool sim) {
    // One switch drives read-only state, tab order and colour together; the empty style sheet
    // gives back the default look.
    edit->setReadOnly(!sim);
    edit->setFocusPolicy(sim ? Qt::StrongFocus : Qt::NoFocus);
    edit->setStyleSheet(sim ? QString() : QStringLiteral("QLineEdit { background-color: palette(button); }"));
}

}  // namespace

void TEntregaTela::Carregar_BoxEntrega() {
    // The blocker keeps the refill and reset to index 0 from running BoxEntregaChange.
    const QSignalBlocker quieto(cabecalho_.BoxEntrega);
    cabecalho_.BoxEntrega->clear();
    // The delivery kinds offered depend on the note's operation.
    cabecalho_.BoxEntrega->addItems(Entrega::Itens_BoxEntrega(estado_.Operacao()));
    cabecalho_.BoxEntrega->setCurrentIndex(0);
}

void TEntregaTela::Show_BoxEntrega(int indice) {
    // SemEscolha hides and disables both the box and its label; any other index shows them.
    const bool mostrar = indice != Entrega::SemEscolha;
    cabecalho_.BoxEntrega->setVisible(mostrar);
    cabecalho_.lblEntrega->setVisible(mostrar);
    cabecalho_.BoxEntrega->setEnabled(mostrar);
    // An index missing from the table gives an empty text. findText then answers -1, and the
    // current choice stays.
    const int posicao = cabecalho_.BoxEntrega->findText(Entrega::Tabela_Entrega().value(indice));
    if (posicao >= 0) cabecalho_.BoxEntrega->setCurrentIndex(posicao);
}

int TFMRQ415::Get_TipoEntrega() const {
    return Entrega::Get_TipoEntrega(cabecalho_.BoxEntrega->currentText());
}

int TFMRQ415::Get_IndexModalidadeFrete() const {
    return Entrega::Get_IndexModalidadeFrete(cabecalho_.BoxModalidadeFrete->currentText());
}

void TEntregaTela::BoxEntregaChange() {
    // Frete_Aplicavel weighs the chosen delivery kind against the operation. The freight value,
    // modality label and modality box are shown or hidden together.
    const bool frete = Entrega::Frete_Aplicavel(forma_.Get_TipoEntrega(), estado_.Operacao());
    for (QWidget* w :
         {static_cast<QWidget*>(cabecalho_.ovtVlrFrete), static_cast<QWidget*>(cabecalho_.lblModalidadeFrete),
          static_cast<QWidget*>(cabecalho_.BoxModalidadeFrete)})
        w->setVisible(frete);
    editavel(cabecalho_.ovtVlrFrete, frete);
    cabecalho_.BoxModalidadeFrete->setEnabled(frete);
    cabecalho_.BoxModalidadeFrete->setFocusPolicy(frete ? Qt::StrongFocus : Qt::NoFocus);
    cabecalho_.ovtVlrFrete->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(button); }"));
    // Each delivery change drops the typed freight.
    cabecalho_.ovtVlrFrete->clear();
    {
        // The modality goes back to kModalidadePadrao with signals blocked, so
        // BoxModalidadeFreteChange does not run during this reset.
        const QSignalBlocker quieto(cabecalho_.BoxModalidadeFrete);
        cabecalho_.BoxModalidadeFrete->setCurrentIndex(Entrega::kModalidadePadrao);
    }
    // The modality row sits 25 pixels below the delivery box, aligned with it. For example, a box
    // at y 40 that is 21 high puts the row at y 86, with the freight edit 10 pixels right of the
    // 170-wide modality box.
    cabecalho_.lblModalidadeFrete->move(cabecalho_.lblEntrega->x(),
                                        cabecalho_.lblEntrega->y() + 25 + cabecalho_.BoxEntrega->height());
    cabecalho_.BoxModalidadeFrete->move(cabecalho_.BoxEntrega->x(),
                                        cabecalho_.BoxEntrega->y() + 25 + cabecalho_.BoxEntrega->height());
    cabecalho_.BoxModalidadeFrete->resize(170, cabecalho_.BoxModalidadeFrete->height());
    cabecalho_.ovtVlrFrete->move(
        cabecalho_.BoxModalidadeFrete->x() + cabecalho_.BoxModalidadeFrete->width() + 10,
        cabecalho_.BoxModalidadeFrete->y());
}

void TEntregaTela::BoxModalidadeFreteChange() {
    // The modality alone decides whether freight can be typed; a modality without typed freight
    // clears the value.
    const bool editar = Entrega::Frete_Editavel(forma_.Get_IndexModalidadeFrete());
    editavel(cabecalho_.ovtVlrFrete, editar);
    // The edit stays enabled even when read-only, so it still shows its value.
    cabecalho_.ovtVlrFrete->setEnabled(true);
    if (!editar) cabecalho_.ovtVlrFrete->clear();
}

Currency TFMRQ415::Get_ValorFrete() const {
    // A comma decimal becomes a dot before parsing, so "12,50" reads as 12.50. Empty or
    // unparseable text gives a default Currency.
    return Currency::parse(cabecalho_.ovtVlrFrete->text().trimmed().replace(u',', u'.')).value_or(Currency());
}

// The carrier page of the complementary information, before the transaction of the posting run.
QString TFMRQ415::Carrega_Dados_Transportadora() {
    try {
        const Currency frete = Get_ValorFrete();
        // The freight is added to the gross total before the re-emission test, so a re-emission
        // also gets it added.
        totais_.ovtBruto->SetValue(totais_.ovtBruto->Value() + frete);
        if (modo_.isModo_ReemissaoMRQ445()) return QString();
        // Typed freight counts only when the edit is editable at this point.
        Entrega::Preparar_Frete(estado_.Transportadora, !cabecalho_.ovtVlrFrete->isReadOnly(), frete,
                                Get_IndexModalidadeFrete());
        if (!Servicos_Lancamento().DesdobraAux)
            return Mensagem_NaoDisponivel(QStringLiteral("A página da transportadora"));
        TReg_DesdobraAux entrada;
        Init_Reg_DesdobraAux(entrada);
        entrada.Opcao = OpcaoDesdobraAux::Transportadora;
        entrada.Texto = Encode_DadosTransportadora(estado_.Transportadora);
        areas_->Checagens->Posicionar_SobreLista(entrada, 75);
        // A copy carries the "FROM_MRQ415" mode, leaving the form's own parameters unchanged.
        TReg_ParametrosModulo copia = parametros_;
        copia.modo.set("FROM_MRQ415");
        const TReg_DesdobraAux saida = Servicos_Lancamento().DesdobraAux(entrada, copia);
        // Cancelling the carrier page aborts the whole posting run.
        if (!saida.Confirmado) return QStringLiteral("Processo completamente abortado");
        estado_.Transportadora = Decode_DadosTransportadora(saida.Texto);
        // The freight returned by the carrier page is written back with two decimals.
        cabecalho_.ovtVlrFrete->setText(estado_.Transportadora.ValorFrete.toString(2));
        return QString();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Carrega_Dados_Transportadora"),
                    e);
        // "<.NO_MSG.>" tells the caller the failure has already been shown.
        return QStringLiteral("<.NO_MSG.>");
    }
}
