#pragma once
// The lines of the note being entered, in entry order, with what the chain asks of them kept up to
// date as lines are added, changed and removed: the gross total, the quantity per barcode, the
// first line of each barcode, the lines per product, the quantity held per product and lot, the
// fixed-asset and other-group counts, the marked lines and the loyalty points. Every question the
// item chain asks on Enter is a lookup here, never a walk over the list.

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "framework/Currency.h"
#include "tax/ProdutosDig.h"

// What the screen knows of a line beside the tax engine's record.
// The prescription of a controlled drug's line, as its register entry is written at the posting.
struct TReceitaItem {
    QString Numero;  // prescription number
    QString NomePrescritor;
    QString NumeroConselho;  // the prescriber's council number
    QString UFConselho;
    QString TipoConselho;  // the council kind as a decimal text
    QString OrgaoEmissor;  // issuer of the customer's document
    QDate Data;            // invalid: the posting date stands for it
};

struct TMarcasItem {
    bool ControladoReceita = false;     // the product type requires a prescription
    bool SubstanciaControlada = false;  // the principal substance is reported to SNGPC
    bool ControlaLote = false;
    bool Fidelidade = false;
    bool AlterarPreco = false;
    bool PromTele = false;
    bool PromChequePre = false;
    std::int32_t PontosPremio = 0;
    std::uint8_t StatusNCM = 0;  // 0 none, 1 blocking, other values warn
    std::uint8_t MotivoPerda = 0;
    std::int32_t Vendedor = 0;
    std::int32_t PosicaoRetorno = 0;
    Currency Frete;
    Currency PrecoConsumo;
    // What the line was worth in the returned sale (a handed-in customer return); 0 otherwise.
    Currency ValorOriginal;
    // The commission a customer return takes back on the line, as the posting computed it: the
    // commission, the commission before its reduction and the reduction entry applied.
    Currency Comissao;
    Currency ComissaoOriginal;
    QString ReducaoComissao;
    TReceitaItem Receita;

    // The item needs lots: lot-controlled or with a controlled substance.
    bool PrecisaLotes() const { return ControlaLote || SubstanciaControlada; }
};

struct TLinhaItem {
    std::unique_ptr<TProdutos_Dig> Item;
    TMarcasItem Marcas;
};

class TListaItens {
public:
    // More lines than this are refused by the add step (so 501 lines at most).
    static constexpr int kMaximoItens = 500;

    // Told after a line came in or went out, so that whoever counts the lines follows.
    std::function<void()> QtdeMudou;

    int Qtde() const { return static_cast<int>(linhas_.size()); }
    bool Vazia() const { return linhas_.empty(); }
    const TProdutos_Dig& Item(int i) const { return *linhas_.at(static_cast<size_t>(i)).Item; }
    // The taxes of a line may be recomputed in place; its quantity and value change through
    // Somar_Quantidade so that the running figures follow.
    TProdutos_Dig& Item(int i) { return *linhas_.at(static_cast<size_t>(i)).Item; }
    const TMarcasItem& Marcas(int i) const { return linhas_.at(static_cast<size_t>(i)).Marcas; }

    void Adicionar(std::unique_ptr<TProdutos_Dig> item, const TMarcasItem& marcas = {});
    // Takes line i out of the list and hands it to the caller.
    TLinhaItem Retirar(int i);
    // Adds to the quantity of line i (a repeated product grouped into its line).
    void Somar_Quantidade(int i, std::int32_t quantidade);
    void Limpar();
    // Gives line i its own seller (a returned sale's item keeps the seller who sold it).
    void Definir_Vendedor(int i, std::int32_t vendedor);
    // Gives line i what it was worth in the returned sale.
    void Definir_ValorOriginal(int i, Currency valor);
    // Gives line i the commission its return takes back.
    void Definir_Comissao(int i, Currency comissao, Currency original, const QString& reducao);
    // Gives line i its lot list (the lots chosen at posting for a line that had none).
    void Definir_Lotes(int i, const QString& lotes);
    // Every line's prescription emptied, its number "0": the register then takes the note's
    // customer and the posting date.
    void Limpar_Receitas();
    // Gives line i the prescription a handed-in document brings.
    void Definir_Receita(int i, const TReceitaItem& receita);

    // True when the add step must refuse another line (more than kMaximoItens already).
    bool Excede_Maximo() const { return Qtde() > kMaximoItens; }

    // Sum of quantity x unit value, each product rounded to the fixed-point unit.
    Currency Bruto() const { return bruto_; }
    // Sum of the freight amounts of the lines (customer returns).
    Currency Frete() const { return frete_; }
    // Quantity of the lines with this barcode.
    std::int32_t QtdeProduto_NaFita(const QString& codBarra) const;
    // Position of the first line with this barcode; -1 when none or when that line needs lots.
    int IndexItem_ByCodBarras(const QString& codBarra) const;
    bool Contem_Produto(const QString& codigo) const { return porProduto_.value(codigo) > 0; }
    // Quantity of a lot held by the lines of a product: each lot entry counts with its own quantity
    // (a line split 5 + 5 over two lots holds 5 of each, not 10 of each).
    std::int32_t QtdeLote_NaFita(const QString& produto, const QString& lote) const;
    int QtdeImobilizados() const { return imobilizados_; }
    int QtdeOutrosGrupos() const { return Qtde() - imobilizados_; }
    // A line with the controlled-drug or the controlled-substance mark.
    bool Has_ItemMarcado() const { return marcados_ > 0; }
    std::int64_t PontosFidelidade() const { return pontos_; }
    // Lines per seller code, for the sellers other than 0.
    const QHash<std::int32_t, int>& Vendedores() const { return vendedores_; }

    // Total of line i as the list shows it: quantity x unit value less its discount, the discount
    // rounded to cents half up.
    static Currency Total_Linha(const TProdutos_Dig& item);

private:
    // Adds (sinal 1) or takes out (sinal -1) what line i contributes to the running figures.
    void Contar(const TLinhaItem& linha, int sinal);
    void Contar_Lotes(const TLinhaItem& linha, int sinal);
    void Reindexar_Posicoes();

    std::vector<TLinhaItem> linhas_;
    Currency bruto_;
    Currency frete_;
    QHash<QString, std::int32_t> qtdePorBarra_;
    QHash<QString, std::set<int>> posicoesPorBarra_;
    QHash<QString, int> porProduto_;
    QHash<QString, std::int32_t> qtdePorLote_;  // key: product + '\n' + lot
    QHash<std::int32_t, int> vendedores_;
    int imobilizados_ = 0;
    int marcados_ = 0;
    std::int64_t pontos_ = 0;
};

namespace ListaItens {
// Two-decimal rounding of the screen: from the fourth decimal, 0.0050 and above round up
// (1.2349 -> 1.23, 1.2350 -> 1.24).
Currency Arredondar_2Casas(Currency valor);
// The amount a discount percentage takes off a gross amount, rounded as above; 0 for 0 %.
Currency Desconto_Percentual(Currency bruto, Currency percentual);

// Foreign-currency values of the totals.
struct TMoedas {
    Currency Dolar, Peso, Euro, Guarani;
};
struct TCotacoes {
    Currency Dolar, Peso, Guarani, Euro;
};
// Quotients rounded to four places, 0 for a zero rate; the guarani is a product. Answers false
// (nothing changes) when the dollar rate is 0.
bool Converter_Moedas(Currency base, const TCotacoes& cotacoes, TMoedas& moedas);
// The rates of host parameters 3 to 6; 0 for a text that is not an amount.
TCotacoes Cotacoes_Host();
}  // namespace ListaItens
