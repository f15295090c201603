// The form's per-item CFOP and taxes: BoxCFOPItem seen through the CFOP box interface, and the
// form methods that hand the entry's values to TTributacaoItemTela.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "documents/RegrasNota.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasEntregaTela.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/ui/mrq415.h"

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

// The entered lines, in list order, as the rules that go over all of them take them.
std::vector<TProdutos_Dig*> Linhas(TEstadoLancamento& estado) {
    std::vector<TProdutos_Dig*> itens;
    itens.reserve(static_cast<size_t>(estado.QtdeItens()));
    for (int i = 0; i < estado.QtdeItens(); ++i) itens.push_back(&estado.Item(i));
    return itens;
}

}  // namespace

void TFMRQ415::Criar_RegrasTributacao() {
    tributacaoItem_ = std::make_unique<TTributacaoItemTela>(estado_.ContextoTributacao);
    // BoxCFOPItem shows the entry's CFOP list and writes the user's choice into it.
    TListaCFOP& lista = estado_.CFOPItem;
    lista.Mudou = [this] { Mostrar_CFOPItem(); };
    lista.AoMudar = [this] { emit BoxCFOPItem->activated(BoxCFOPItem->currentIndex()); };
    connect(BoxCFOPItem, &QComboBox::currentIndexChanged, this,
            [this](int i) { estado_.CFOPItem.Escolher(i); });
    Escrever_VisibilidadeCFOPItem();
    tributacaoItem_->CriaCadastroTributacao = [this](const QString& codigo, bool mostrar) {
        CriaCadastroTributacao(codigo, mostrar);
    };
    // The typed freight is spread over the lines before their taxes are computed again.
    tributacaoItem_->RatearFrete = [this] {
        if (ovtVlrFrete->text().trimmed().isEmpty()) return;
        RegrasEntregaTela::Ratear_Valor_Itens(Linhas(estado_), RegrasEntregaTela::TipoRateio::Frete,
                                              Get_ValorFrete());
    };
}

void TFMRQ415::Mostrar_CFOPItem() {
    const TListaCFOP& lista = estado_.CFOPItem;
    const QSignalBlocker quieto(BoxCFOPItem);
    bool iguais = BoxCFOPItem->count() == lista.Qtde();
    for (int i = 0; iguais && i < lista.Qtde(); ++i) iguais = BoxCFOPItem->itemText(i) == lista.Texto(i);
    if (!iguais) {
        BoxCFOPItem->clear();
        BoxCFOPItem->addItems(lista.Itens());
    }
    BoxCFOPItem->setCurrentIndex(lista.Selecionado());
}

// Whether the rules may move the item's CFOP box: shown and enabled, as the screen has it now.
void TFMRQ415::Escrever_VisibilidadeCFOPItem() {
    estado_.CFOPItem.Definir_Visibilidade(BoxCFOPItem->isHidden(), BoxCFOPItem->isEnabled());
}

void TFMRQ415::Atualizar_ContextoTributacao() {
    Escrever_ContextoTributacao();
    estado_.Atualizar_ContextoTributacao();
}

// What the screen shows that the taxes read, written into the entry's tax context.
void TFMRQ415::Escrever_ContextoTributacao() {
    TContextoTributacaoItem& c = estado_.ContextoTributacao;
    c.UFDestino = ufDestinatario_.trimmed().toUpper();
    c.UFFilial = config_.UF;
    c.TipoNota = Get_IndexTipoNota();
    c.TextoOperacao = BoxOpcao->currentText();
    c.IcmsEfetivo = config_.IcmsEfetivo;
    c.IcmsRetidoAntecipado = config_.IcmsRetidoAntecipado;
    c.TributaFrete = config_.TributaFrete;
    c.DestacarFCP = config_.DestacarFCP;
    c.IsencaoParcial = config_.IsencaoParcial;
    c.ModoRetornoMRQ600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
    c.ModoPrintRetornoCliente = modo_.isModo_PrintNFRetornoCliente();
    c.InscricaoDestinatario = inscricaoDestinatario_;
}

// Whether an M1 note is issued as NF-e by its series: read only where the taxes are computed, so
// that choosing CFOPs or starting a new entry reads nothing for it.
void TFMRQ415::Atualizar_SerieHomologacaoNFe() {
    TContextoTributacaoItem& c = tributacaoItem_->Contexto;
    c.SerieHomologacaoNFe = c.TipoNota == RegrasNota::M1 && Serie_HomologacaoNFe();
}

// The entry's posting date-time, or the server's clock before the entry has one: read only where
// a date is needed (the facade, PIS/COFINS), never per item entered.
void TFMRQ415::Garantir_DataTributacao() {
    TContextoTributacaoItem& c = tributacaoItem_->Contexto;
    if (!c.DataHoraLancamento.isValid()) c.DataHoraLancamento = H_D_S(1, 0, 1);
}

void TFMRQ415::Criar_TributacaoLancamento() {
    Atualizar_ContextoTributacao();
    Garantir_DataTributacao();
    tributacaoItem_->Criar_TributacaoLancamento(
        estado_.Operacao(), tributacaoItem_->Contexto.UltimoRetornoSemVenda, ParametrosHost::FilialLogada(),
        tributacaoItem_->Contexto.DataHoraLancamento.date());
}

QString TFMRQ415::LoadNaturezaOperacao(QComboBox* box, const QString& ufDestino) {
    Atualizar_ContextoTributacao();
    tributacaoItem_->Contexto.HasItemImobilizado = estado_.Itens().QtdeImobilizados() > 0;
    if (box == BoxCFOPItem) return tributacaoItem_->LoadNaturezaOperacao(estado_.CFOPItem, ufDestino);
    TCaixaCFOPCombo outra(box);
    return tributacaoItem_->LoadNaturezaOperacao(outra, ufDestino);
}

// A new recipient: the natures of operation of its state, and the CFOPs of the lines already
// entered computed again. Returns removals, "" when done or nothing to do.
QString TFMRQ415::Aplicar_NaturezaDestinatario(const QString& ufAnterior, bool devolucoesSempre) {
    if (!TTributacaoItemTela::Recarregar_Naturezas(estado_.CFOPItem, ufAnterior, ufDestinatario_,
                                                   estado_.Operacao(), devolucoesSempre))
        return QString();
    QString status = LoadNaturezaOperacao(BoxCFOPItem, ufDestinatario_);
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
        Show_InfoFitaDetalhe();
        status.clear();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("Process_CFOP_Itens_Changed_UF"), e);
    }
}

void TFMRQ415::Selecionar_CFOPItem(const QString& cfop) {
    tributacaoItem_->Selecionar_CFOPItem(estado_.CFOPItem, cfop);
}

int TFMRQ415::Get_CFOPItem_Selecionado() {
    return TTributacaoItemTela::Get_CFOPItem_Selecionado(estado_.CFOPItem);
}

QString TFMRQ415::Process_CFOP_Item(TProdutos_Dig& item, bool selecionar) {
    Atualizar_ContextoTributacao();
    return tributacaoItem_->Process_CFOP_Item(estado_.CFOPItem, item, selecionar);
}

QString TFMRQ415::CalcularICMS_Item(TProdutos_Dig& item, bool skipPisCofins) {
    Atualizar_ContextoTributacao();
    Atualizar_SerieHomologacaoNFe();
    if (!skipPisCofins) Garantir_DataTributacao();
    return tributacaoItem_->CalcularICMS_Item(item, skipPisCofins);
}

QString TFMRQ415::Admitir_TributacaoItem(TProdutos_Dig& item) {
    Atualizar_ContextoTributacao();
    Atualizar_SerieHomologacaoNFe();
    return tributacaoItem_->Admitir_TributacaoItem(estado_.CFOPItem, item);
}

void TFMRQ415::CalcularICMS(QString& status) {
    Atualizar_ContextoTributacao();
    Atualizar_SerieHomologacaoNFe();
    Garantir_DataTributacao();
    tributacaoItem_->CalcularICMS(Linhas(estado_), status);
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
        Chamar_ModuloIrmao(QStringLiteral("kel470p"), copia);
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("tov405"), QString::fromUtf8(e.what()),
                    QStringLiteral("CriaCadastroTributacao"), e);
    }
}
