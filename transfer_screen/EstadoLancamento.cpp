#include "transfer_screen/EstadoLancamento.h"

TEstadoLancamento::TEstadoLancamento() = default;
TEstadoLancamento::~TEstadoLancamento() = default;

void TEstadoLancamento::Adicionar_Item(std::unique_ptr<TProdutos_Dig> item) {
    itens_.push_back(std::move(item));
}

void TEstadoLancamento::Free_CreatePtr() {
    itens_.clear();
}

QString TEstadoLancamento::Pergunta_TrocaOperacao() {
    if (LimiteItensAtingido || itens_.empty()) return QString();
    SuprimePerguntaNovo = true;
    return QStringLiteral("Há uma digitação iniciada. Tem certeza que deseja iniciar outra?");
}

QString TEstadoLancamento::Pergunta_NovaDigitacao() const {
    if (itens_.empty() || SuprimePerguntaNovo || LimiteItensAtingido) return QString();
    return QStringLiteral("Há uma Digitação Iniciada, Tem certeza que deseja iniciar Outra?");
}

QString TEstadoLancamento::Pergunta_Fechar(const TModoInvocacao& modo) const {
    if (itens_.empty()) return QString();
    if (modo.isModo_SolicTransfTOV408() || modo.isModo_Wyn450_Tov471() ||
        modo.isModo_PrintNFRetornoClienteMRQ600())
        return QString();
    if (modo.isModo_PerdasBalancoTOV535())
        return QStringLiteral(
            "A emissão das notas fiscais para balanço é obrigatória.\rDeseja realmente cancelar a emissão "
            "desta nota?");
    return QStringLiteral("Há uma Digitação iniciada, Tem certeza que deseja sair deste programa?");
}
