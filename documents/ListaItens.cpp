#include "documents/ListaItens.h"

#include <QDate>

#include "framework/ParametrosHost.h"
#include "products/uClass_Lote.h"

namespace {

QString ChaveLote(const QString& produto, const QString& lote) {
    return produto + QLatin1Char('\n') + lote;
}

}  // namespace

void TListaItens::Adicionar(std::unique_ptr<TProdutos_Dig> item, const TMarcasItem& marcas) {
    linhas_.push_back(TLinhaItem{std::move(item), marcas});
    Contar(linhas_.back(), 1);
    posicoesPorBarra_[linhas_.back().Item->Produto.CodBarra].insert(Qtde() - 1);
    if (QtdeMudou) QtdeMudou();
}

TLinhaItem TListaItens::Retirar(int i) {
    TLinhaItem linha = std::move(linhas_.at(static_cast<size_t>(i)));
    linhas_.erase(linhas_.begin() + i);
    Contar(linha, -1);
    // Positions after i move up by one: a deletion is a user's act, not a per-Enter step.
    Reindexar_Posicoes();
    if (QtdeMudou) QtdeMudou();
    return linha;
}

void TListaItens::Somar_Quantidade(int i, std::int32_t quantidade) {
    TLinhaItem& linha = linhas_.at(static_cast<size_t>(i));
    Contar(linha, -1);
    linha.Item->InfoProduto.Quantidade += quantidade;
    Contar(linha, 1);
}

void TListaItens::Definir_Lotes(int i, const QString& lotes) {
    TLinhaItem& linha = linhas_.at(static_cast<size_t>(i));
    Contar_Lotes(linha, -1);
    linha.Item->InfoProduto.Lotes = lotes;
    Contar_Lotes(linha, 1);
}

void TListaItens::Definir_Vendedor(int i, std::int32_t vendedor) {
    TLinhaItem& linha = linhas_.at(static_cast<size_t>(i));
    Contar(linha, -1);
    linha.Marcas.Vendedor = vendedor;
    Contar(linha, 1);
}

void TListaItens::Definir_ValorOriginal(int i, Currency valor) {
    linhas_.at(static_cast<size_t>(i)).Marcas.ValorOriginal = valor;
}

void TListaItens::Definir_Comissao(int i, Currency comissao, Currency original, const QString& reducao) {
    TMarcasItem& m = linhas_.at(static_cast<size_t>(i)).Marcas;
    m.Comissao = comissao;
    m.ComissaoOriginal = original;
    m.ReducaoComissao = reducao;
}

void TListaItens::Limpar_Receitas() {
    for (TLinhaItem& linha : linhas_) {
        linha.Marcas.Receita = TReceitaItem{};
        linha.Marcas.Receita.Numero = QStringLiteral("0");
    }
}

void TListaItens::Definir_Receita(int i, const TReceitaItem& receita) {
    linhas_.at(static_cast<size_t>(i)).Marcas.Receita = receita;
}

void TListaItens::Limpar() {
    linhas_.clear();
    bruto_ = frete_ = Currency();
    qtdePorBarra_.clear();
    posicoesPorBarra_.clear();
    porProduto_.clear();
    qtdePorLote_.clear();
    vendedores_.clear();
    imobilizados_ = marcados_ = 0;
    pontos_ = 0;
    if (QtdeMudou) QtdeMudou();
}

void TListaItens::Contar(const TLinhaItem& linha, int sinal) {
    const TProdutos_Dig& item = *linha.Item;
    const TReg_InfoProduto& info = item.InfoProduto;
    bruto_ += item.ValorBruto() * sinal;
    frete_ += linha.Marcas.Frete * sinal;
    qtdePorBarra_[item.Produto.CodBarra] += info.Quantidade * sinal;
    porProduto_[item.Produto.Codigo] += sinal;
    if (info.Imobilizado) imobilizados_ += sinal;
    if (linha.Marcas.ControladoReceita || linha.Marcas.SubstanciaControlada) marcados_ += sinal;
    if (linha.Marcas.Fidelidade) pontos_ += std::int64_t(info.Quantidade) * linha.Marcas.PontosPremio * sinal;
    if (const std::int32_t v = linha.Marcas.Vendedor; v != 0) {
        if ((vendedores_[v] += sinal) == 0) vendedores_.remove(v);
    }
    Contar_Lotes(linha, sinal);
}

void TListaItens::Contar_Lotes(const TLinhaItem& linha, int sinal) {
    const TReg_InfoProduto& info = linha.Item->InfoProduto;
    const int n = TClass_Lote::Get_QtdeLotesString(info.Lotes);
    for (int e = 0; e < n; ++e) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t quantidade = 0;
        TClass_Lote::Get_LoteString(info.Lotes, e, lote, fabricacao, validade, quantidade, registro);
        // An entry without a quantity stands for the whole line.
        if (quantidade == 0) quantidade = info.Quantidade;
        qtdePorLote_[ChaveLote(linha.Item->Produto.Codigo, lote.trimmed())] += quantidade * sinal;
    }
}

void TListaItens::Reindexar_Posicoes() {
    posicoesPorBarra_.clear();
    for (int i = 0; i < Qtde(); ++i)
        posicoesPorBarra_[linhas_[static_cast<size_t>(i)].Item->Produto.CodBarra].insert(i);
}

std::int32_t TListaItens::QtdeProduto_NaFita(const QString& codBarra) const {
    return qtdePorBarra_.value(codBarra);
}

int TListaItens::IndexItem_ByCodBarras(const QString& codBarra) const {
    const auto it = posicoesPorBarra_.constFind(codBarra);
    if (it == posicoesPorBarra_.cend() || it->empty()) return -1;
    const int primeira = *it->begin();
    if (Marcas(primeira).ControlaLote || Marcas(primeira).SubstanciaControlada) return -1;
    return primeira;
}

std::int32_t TListaItens::QtdeLote_NaFita(const QString& produto, const QString& lote) const {
    return qtdePorLote_.value(ChaveLote(produto, lote.trimmed()));
}

Currency TListaItens::Total_Linha(const TProdutos_Dig& item) {
    const Currency bruto = item.ValorBruto();
    return bruto - ListaItens::Desconto_Percentual(bruto, item.InfoProduto.PercDesconto);
}

namespace ListaItens {

Currency Arredondar_2Casas(Currency valor) {
    return Arredonda_Casas(2, valor, Desempate::AfastaDoZero);
}

Currency Desconto_Percentual(Currency bruto, Currency percentual) {
    return percentual.isZero() ? Currency() : Arredondar_2Casas(bruto * percentual / 100);
}

bool Converter_Moedas(Currency base, const TCotacoes& c, TMoedas& m) {
    if (c.Dolar.isZero()) return false;
    const auto divide = [base](Currency taxa) { return taxa.isZero() ? Currency() : base / taxa; };
    m.Dolar = divide(c.Dolar);
    m.Peso = divide(c.Peso);
    m.Euro = divide(c.Euro);
    m.Guarani = base * c.Guarani;
    return true;
}

TCotacoes Cotacoes_Host() {
    using P = ParametroHost;
    const auto cotacao = [](P p) { return Currency::parse(ParametrosHost::Texto(p)).value_or(Currency()); };
    return {cotacao(P::CotacaoDolar), cotacao(P::CotacaoPeso), cotacao(P::CotacaoGuarani),
            cotacao(P::CotacaoEuro)};
}

}  // namespace ListaItens
