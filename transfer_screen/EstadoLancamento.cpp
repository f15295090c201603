#include "transfer_screen/EstadoLancamento.h"

TEstadoLancamento::TEstadoLancamento() = default;
TEstadoLancamento::~TEstadoLancamento() = default;

void TEstadoLancamento::Adicionar_Item(std::unique_ptr<TProdutos_Dig> item, const TMarcasItem& marcas) {
    itens_.Adicionar(std::move(item), marcas);
}

void TEstadoLancamento::Atualizar_ContextoTributacao() {
    TContextoTributacaoItem& c = ContextoTributacao;
    c.Operacao = operacao_;
    c.DataHoraLancamento = DataHoraLancamento;
    c.QtdeItens = itens_.Qtde();
    c.RetornoSemVenda = RetornoSemVenda;
}

void TEstadoLancamento::Free_CreatePtr() {
    itens_.Limpar();
}

QString TEstadoLancamento::Pergunta_TrocaOperacao() {
    if (LimiteItensAtingido || itens_.Vazia()) return QString();
    SuprimePerguntaNovo = true;
    return QStringLiteral("Há uma digitação iniciada. Tem certeza que deseja iniciar outra?");
}

QString TEstadoLancamento::Pergunta_NovaDigitacao() const {
    if (itens_.Vazia() || SuprimePerguntaNovo || LimiteItensAtingido) return QString();
    return QStringLiteral("Há uma Digitação Iniciada, Tem certeza que deseja iniciar Outra?");
}

QString TEstadoLancamento::Pergunta_Fechar(const TModoInvocacao& modo) const {
    if (itens_.Vazia()) return QString();
    if (modo.isModo_SolicTransfTOV408() || modo.isModo_Wyn450_Tov471() ||
        modo.isModo_PrintNFRetornoClienteMRQ600())
        return QString();
    if (modo.isModo_PerdasBalancoTOV535())
        return QStringLiteral(
            "A emissão das notas fiscais para balanço é obrigatória.\rDeseja realmente cancelar a emissão "
            "desta nota?");
    return QStringLiteral("Há uma Digitação iniciada, Tem certeza que deseja sair deste programa?");
}
