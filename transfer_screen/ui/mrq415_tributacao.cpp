// The form's per-item CFOP and taxes: BoxCFOPItem seen through the CFOP box interface, and the
// form methods that hand the entry's values to TTributacaoItem.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

// A combo box as the CFOP rules see it. The change handler is the box's own signal.
class TCaixaCFOPCombo final : public TCaixaCFOP {
public:
    explicit TCaixaCFOPCombo(QComboBox* box) : box_(box) {}
    void Limpar() override { box_->clear(); }
    void Adicionar(const QString& texto) override {
        const QSignalBlocker quieto(box_);
        box_->addItem(texto);
    }
    int Qtde() const override { return box_->count(); }
    QString Texto(int indice) const override { return box_->itemText(indice); }
    int Selecionado() const override { return box_->currentIndex(); }
    void Selecionar(int indice) override {
        const QSignalBlocker quieto(box_);
        box_->setCurrentIndex(indice);
    }
    void RodarOnChange() override { emit box_->activated(box_->currentIndex()); }
    bool Disponivel() const override { return !box_->isHidden() && box_->isEnabled(); }
    bool Oculta() const override { return box_->isHidden(); }

private:
    QComboBox* box_;
};

}  // namespace

void TFMRQ415::Criar_RegrasTributacao() {
    objetos_.TributacaoItem = std::make_unique<TTributacaoItem>(estado_.ContextoTributacao);
    // BoxCFOPItem shows the entry's CFOP list and writes the user's choice into it.
    TListaCFOP& lista = estado_.CFOPItem;
    lista.Mudou = [this] { Mostrar_CFOPItem(); };
    lista.AoMudar = [this] {
        emit linhaItem_.BoxCFOPItem->activated(linhaItem_.BoxCFOPItem->currentIndex());
    };
    connect(linhaItem_.BoxCFOPItem, &QComboBox::currentIndexChanged, this,
            [this](int i) { estado_.CFOPItem.Escolher(i); });
    Escrever_VisibilidadeCFOPItem();
    // The note type and the operation's text follow their boxes, whoever changes them (the boxes'
    // handlers run on the user's choice only, `activated`); whether the type may be chosen follows
    // its box's enabled state (eventFilter).
    connect(cabecalho_.BoxTipoNota, &QComboBox::currentTextChanged, this, [this] { Escrever_TipoNota(); });
    connect(cabecalho_.BoxOpcao, &QComboBox::currentTextChanged, this,
            [this](const QString& texto) { estado_.ContextoTributacao.TextoOperacao = texto; });
    Escrever_TipoNota();
    estado_.ContextoTributacao.TextoOperacao = cabecalho_.BoxOpcao->currentText();
    // Read only when an M1 note's taxes need it: choosing CFOPs or starting an entry reads nothing
    // for it, and the series row is read once per entry (TOperacaoTela::Serie_HomologacaoNFe).
    estado_.ContextoTributacao.SerieHomologacaoNFe = [this] {
        return areas_->Operacao->Serie_HomologacaoNFe();
    };
    objetos_.TributacaoItem->CriaCadastroTributacao = [this](const QString& codigo, bool mostrar) {
        CriaCadastroTributacao(codigo, mostrar);
    };
    // The typed freight, as the note's taxes spread it over the lines.
    connect(cabecalho_.ovtVlrFrete, &QLineEdit::textChanged, this, [this](const QString& texto) {
        estado_.ContextoTributacao.ValorFrete =
            texto.trimmed().isEmpty() ? std::nullopt : std::optional<Currency>(Get_ValorFrete());
    });
}

void TFMRQ415::Mostrar_CFOPItem() {
    const TListaCFOP& lista = estado_.CFOPItem;
    const QSignalBlocker quieto(linhaItem_.BoxCFOPItem);
    bool iguais = linhaItem_.BoxCFOPItem->count() == lista.Qtde();
    for (int i = 0; iguais && i < lista.Qtde(); ++i)
        iguais = linhaItem_.BoxCFOPItem->itemText(i) == lista.Texto(i);
    if (!iguais) {
        linhaItem_.BoxCFOPItem->clear();
        linhaItem_.BoxCFOPItem->addItems(lista.Itens());
    }
    linhaItem_.BoxCFOPItem->setCurrentIndex(lista.Selecionado());
}

// Whether the rules may move the item's CFOP box: shown and enabled, as the screen has it now.
void TFMRQ415::Escrever_VisibilidadeCFOPItem() {
    estado_.CFOPItem.Definir_Visibilidade(linhaItem_.BoxCFOPItem->isHidden(),
                                          linhaItem_.BoxCFOPItem->isEnabled());
}

// The note type the box shows, and whether the user may still choose it (the type is remembered for
// the next entry only then).
void TFMRQ415::Escrever_TipoNota() {
    estado_.ContextoTributacao.TipoNota = Get_IndexTipoNota();
    estado_.TipoNotaEscolhivel = cabecalho_.BoxTipoNota->isEnabled();
}

void TFMRQ415::Criar_TributacaoLancamento() {
    objetos_.TributacaoItem->Garantir_DataLancamento();
    objetos_.TributacaoItem->Criar_TributacaoLancamento(
        estado_.Operacao(), objetos_.TributacaoItem->Contexto.UltimoRetornoSemVenda,
        ParametrosHost::FilialLogada(), objetos_.TributacaoItem->Contexto.DataHoraLancamento.date());
}

QString TFMRQ415::LoadNaturezaOperacao(QComboBox* box, const QString& ufDestino) {
    objetos_.TributacaoItem->Contexto.HasItemImobilizado = estado_.Itens().QtdeImobilizados() > 0;
    if (box == linhaItem_.BoxCFOPItem)
        return objetos_.TributacaoItem->LoadNaturezaOperacao(estado_.CFOPItem, ufDestino);
    TCaixaCFOPCombo outra(box);
    return objetos_.TributacaoItem->LoadNaturezaOperacao(outra, ufDestino);
}

// A new recipient: the natures of operation of its state, and the CFOPs of the lines already
// entered computed again. Returns removals, "" when done or nothing to do.
QString TFMRQ415::Aplicar_NaturezaDestinatario(const QString& ufAnterior, bool devolucoesSempre) {
    if (!TTributacaoItem::Recarregar_Naturezas(estado_.CFOPItem, ufAnterior, estado_.UFDestinatario(),
                                               estado_.Operacao(), devolucoesSempre))
        return QString();
    QString status = LoadNaturezaOperacao(linhaItem_.BoxCFOPItem, estado_.UFDestinatario());
    if (!status.isEmpty()) return status;
    Reprocessar_CFOP_Itens(status);
    return status.isEmpty() ? QString() : QStringLiteral("Erro Re-processando CFOP dos itens: ") + status;
}

void TFMRQ415::Reprocessar_CFOP_Itens(QString& status) {
    status = QStringLiteral("--ERRO DEFAULT");
    try {
        for (int i = 0; i < estado_.QtdeItens(); ++i) {
            const QString item = Process_CFOP_Item(estado_.Item(i), false);
            // Later lines keep their old CFOP.
            if (!item.isEmpty()) {
                status = item;
                return;
            }
        }
        areas_->Itens->Show_InfoFitaDetalhe();
        status.clear();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("Process_CFOP_Itens_Changed_UF"), e);
    }
}

int TFMRQ415::Get_CFOPItem_Selecionado() {
    return TTributacaoItem::Get_CFOPItem_Selecionado(estado_.CFOPItem);
}

QString TFMRQ415::Process_CFOP_Item(TProdutos_Dig& item, bool selecionar) {
    return objetos_.TributacaoItem->Process_CFOP_Item(estado_.CFOPItem, item, selecionar);
}

QString TFMRQ415::Admitir_TributacaoItem(TProdutos_Dig& item) {
    return objetos_.TributacaoItem->Admitir_TributacaoItem(estado_.CFOPItem, item);
}

void TFMRQ415::CalcularICMS(QString& status) {
    objetos_.TributacaoItem->Garantir_DataLancamento();
    objetos_.TributacaoItem->CalcularICMS(estado_.Linhas(), status);
}

void TFMRQ415::CriaCadastroTributacao(const QString& codigoProduto, bool mostrarMensagem) {
    try {
        TReg_Acesso acesso{};
        Get_Acesso(acesso, 1, QStringLiteral("tov405"), 0);
        // Only a user who may open the product program is offered the registration.
        if (!acesso.flags[0]) return;
        if (mostrarMensagem)
            Mensagem_Titulo(
                QStringLiteral("Não encontrado tributação para o produto %1 necessário efetuar o cadastro.")
                    .arg(codigoProduto),
                0, QStringLiteral("Carregando Tributação"));
        TReg_ParametrosModulo copia = parametros_;
        copia.modo.set("-MRQ415");
        copia.filial = ParametrosHost::FilialLogada();
        copia.reservado2 = codigoProduto.toInt();
        areas_->Partes->Chamar_ModuloIrmao(QStringLiteral("kel470p"), copia);
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("tov405"), QString::fromUtf8(e.what()),
                    QStringLiteral("CriaCadastroTributacao"), e);
    }
}
