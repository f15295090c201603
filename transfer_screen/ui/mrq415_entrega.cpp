// Delivery kind, freight fields and the carrier page of the note.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasEntregaTela.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"

namespace Entrega = RegrasEntregaTela;

namespace {

// An edit in or out of the tab order, editable or not, in the window or the button-face colour.
void editavel(QLineEdit* edit, bool sim) {
    edit->setReadOnly(!sim);
    edit->setFocusPolicy(sim ? Qt::StrongFocus : Qt::NoFocus);
    edit->setStyleSheet(sim ? QString() : QStringLiteral("QLineEdit { background-color: palette(button); }"));
}

}  // namespace

void TFMRQ415::Carregar_BoxEntrega() {
    const QSignalBlocker quieto(BoxEntrega);
    BoxEntrega->clear();
    BoxEntrega->addItems(Entrega::Itens_BoxEntrega(estado_.Operacao()));
    BoxEntrega->setCurrentIndex(0);
}

void TFMRQ415::Show_BoxEntrega(int indice) {
    const bool mostrar = indice != Entrega::SemEscolha;
    BoxEntrega->setVisible(mostrar);
    lblEntrega->setVisible(mostrar);
    BoxEntrega->setEnabled(mostrar);
    const int posicao = BoxEntrega->findText(Entrega::Tabela_Entrega().value(indice));
    if (posicao >= 0) BoxEntrega->setCurrentIndex(posicao);
}

int TFMRQ415::Get_TipoEntrega() const {
    return Entrega::Get_TipoEntrega(BoxEntrega->currentText());
}

int TFMRQ415::Get_IndexModalidadeFrete() const {
    return Entrega::Get_IndexModalidadeFrete(BoxModalidadeFrete->currentText());
}

void TFMRQ415::BoxEntregaChange() {
    const bool frete = Entrega::Frete_Aplicavel(Get_TipoEntrega(), estado_.Operacao());
    for (QWidget* w : {static_cast<QWidget*>(ovtVlrFrete), static_cast<QWidget*>(lblModalidadeFrete),
                       static_cast<QWidget*>(BoxModalidadeFrete)})
        w->setVisible(frete);
    editavel(ovtVlrFrete, frete);
    BoxModalidadeFrete->setEnabled(frete);
    BoxModalidadeFrete->setFocusPolicy(frete ? Qt::StrongFocus : Qt::NoFocus);
    ovtVlrFrete->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(button); }"));
    ovtVlrFrete->clear();
    {
        const QSignalBlocker quieto(BoxModalidadeFrete);
        BoxModalidadeFrete->setCurrentIndex(Entrega::kModalidadePadrao);
    }
    lblModalidadeFrete->move(lblEntrega->x(), lblEntrega->y() + 25 + BoxEntrega->height());
    BoxModalidadeFrete->move(BoxEntrega->x(), BoxEntrega->y() + 25 + BoxEntrega->height());
    BoxModalidadeFrete->resize(170, BoxModalidadeFrete->height());
    ovtVlrFrete->move(BoxModalidadeFrete->x() + BoxModalidadeFrete->width() + 10, BoxModalidadeFrete->y());
}

void TFMRQ415::BoxModalidadeFreteChange() {
    const bool editar = Entrega::Frete_Editavel(Get_IndexModalidadeFrete());
    editavel(ovtVlrFrete, editar);
    ovtVlrFrete->setEnabled(true);
    if (!editar) ovtVlrFrete->clear();
}

Currency TFMRQ415::Get_ValorFrete() const {
    return Currency::parse(ovtVlrFrete->text().trimmed().replace(u',', u'.')).value_or(Currency());
}

// The carrier page of the complementary information, before the transaction of the posting run.
QString TFMRQ415::Carrega_Dados_Transportadora() {
    try {
        const Currency frete = Get_ValorFrete();
        ovtBruto->SetValue(ovtBruto->Value() + frete);
        if (modo_.isModo_ReemissaoMRQ445()) return QString();
        Entrega::Preparar_Frete(transportadora_, !ovtVlrFrete->isReadOnly(), frete,
                                Get_IndexModalidadeFrete());
        if (!Servicos_Tela().DesdobraAux)
            return Mensagem_NaoDisponivel(QStringLiteral("A página da transportadora"));
        TReg_DesdobraAux entrada;
        Init_Reg_DesdobraAux(entrada);
        entrada.Opcao = OpcaoDesdobraAux::Transportadora;
        entrada.Texto = Encode_DadosTransportadora(transportadora_);
        Posicionar_SobreLista(entrada, 75);
        TReg_ParametrosModulo copia = parametros_;
        copia.modo.set("FROM_MRQ415");
        const TReg_DesdobraAux saida = Servicos_Tela().DesdobraAux(entrada, copia);
        if (!saida.Confirmado) return QStringLiteral("Processo completamente abortado");
        transportadora_ = Decode_DadosTransportadora(saida.Texto);
        ovtVlrFrete->setText(transportadora_.ValorFrete.toString(2));
        return QString();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Carrega_Dados_Transportadora"),
                    e);
        return QStringLiteral("<.NO_MSG.>");
    }
}
