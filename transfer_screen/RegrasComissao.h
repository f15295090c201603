#pragma once
// Seller rules of the screen apart from the widgets: the seller a note is posted under, whether its
// items carry different sellers, the reduction of a commission by the item's discount, and the
// commission of a customer return that the sale-side posting reverses.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "framework/Currency.h"

class TClass_Vendedor;
class TClass_Venda;
struct TReg_ChaveNotaTipo;

namespace RegrasComissao {

// Seller of the note: the items' seller above 0, 990 when they carry two different ones, else the
// screen's seller.
int Get_VendedorNota(int vendedorTela, const std::vector<int>& vendedoresItens);
// Whether the note's items and the seller edit name different sellers.
bool Has_VendedoresDiferentes(const QString& textoVendedor, const std::vector<int>& vendedoresItens);

// The reduction of the rule's last entry whose bounds hold the discount, and that entry's text.
struct TReducao {
    Currency Reducao;
    QString Mensagem;
};
// Five entries of 12 characters (from, to, reduction: IIDD each); an entry that is not 12
// characters once trimmed ends the scan.
TReducao Get_Regra_ReducaoComissao(const QString& regra, Currency desconto);
// Items sold in a promotion (sale kinds 14 and 23) take rate 0 when the branch commissions them.
bool isOperacaoComComissao(bool comissaoPromocao, int tipoVenda);

// One line as the commission sees it, with its results.
struct TItemComissao {
    int Vendedor = 0;  // 0 or outside 1-999: the screen's seller
    int Quantidade = 0;
    Currency ValorUnitario;
    Currency Desconto;  // percentage
    Currency TipoProduto;
    int TipoVenda = 5;              // 5 for an item typed on the screen
    int SeqOrigem = -1;             // position in the returned sale
    Currency TaxaGeral;             // the product's general commission rate
    std::array<Currency, 4> Taxas;  // table rates 0 to 3
    Currency Preco, Preco2;         // the product's price and second price
    QString Texto;                  // description and complement, for messages
    // Results.
    Currency Comissao1, Comissao2;
    QString Mensagem;
    bool Calculada = false;
};

// The origin sale's commission values per unit of an item: status "" found, "<.EOF.>" none, else a
// failure.
struct TComissaoOrigem {
    QString Status;
    Currency Valor1, Valor2;
};
using OrigemComissao = std::function<TComissaoOrigem(const TItemComissao& item)>;
// The reader of the sale the return is based on, per unit of each line.
OrigemComissao Origem_DaVenda(TClass_Venda& venda, const TReg_ChaveNotaTipo& chave);

struct TContextoComissao {
    int Operacao = 0;
    bool ModoRetorno = false;      // a customer-return print mode: nothing is computed
    bool RetornoSemVenda = false;  // a return not based on a sale
    bool ComissaoPromocao = false;
    bool VendedorTelaIsento = false;  // the screen's seller is exempt from reduction
    QString VendedorTela;             // code of the screen's seller
};

// The commission of one item for the seller (read, with its commission product types loaded).
QString Calcular_Comissao_Item(TClass_Vendedor& vendedor, TItemComissao& item,
                               const TContextoComissao& contexto, const OrigemComissao& origem);

// The note's totals written by the commission.
struct TTotaisComissao {
    Currency Comissao;
    Currency TotalPreco, TotalPreco2;  // quantity x price and x second price (operation 6)
};
// The commission of every item of a customer return; "" or the failure that stops the posting.
// `canal` is the query channel of the sellers read per item.
QString Calcular_Comissao(std::vector<TItemComissao>& itens, TClass_Vendedor& vendedorTela,
                          const TContextoComissao& contexto, const OrigemComissao& origem,
                          TTotaisComissao& totais, int canal = 2);

}  // namespace RegrasComissao
