#pragma once
// The rules of the product search screen that need no window: the user's rights, the filter of a
// search run from the page and the typed text, the list's columns and cells, the sort keys, the
// detail panel's prices, the selection check and the setting file. The window shows and forwards.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "framework/Currency.h"
#include "products/uClass_View_Produtos.h"

namespace ConsultaProdutos {

// Pages of the tabs, in page order.
enum Pagina : int {
    PagNome = 0,
    PagInativo,
    PagPrincipal,
    PagFornecedor,
    PagRegistroMS,
    PagUsoConsumo,
    PagImobilizado,
    PagAlerta,
    PagSecao,
    kPaginas
};

// Rights 0 to 7 of the screen.
struct Direitos {
    std::array<bool, 8> d{};
    bool SelecaoLivre() const { return d[0]; }
    bool VerQuantidade() const { return d[1]; }
    bool VerComissoes() const { return d[3]; }
    bool DescontarPreVenda() const { return d[4]; }
    bool VerDescontos() const { return d[5]; }
    bool VerPrecos() const { return d[6]; }
    bool SemLimiteLinhas() const { return d[7]; }
    // From the host (parameters 0, 1, 2, 131, 134) and the access record of "tov498".
    static Direitos Le(const TParView_FiltroProdutos& filtro);
};

// What one search run needs besides the caller's filter.
struct Pedido {
    int pagina = PagNome;
    QString texto;
    bool somenteMix = false;
    QString limiteEscolhido = QStringLiteral("40");  // of the row-limit box
    bool compacto = false;
    bool modoInvocacao1 = false;  // invocation mode "1" of the parameter record
    bool acessoImobilizado = false;
    bool inativosMarcado = false;  // "Pesquisar inativos" of pages 5 and 6
    QString codigoSecao;
    QString codigoFornecedor;
    QString tiposUsoConsumo;  // type lists as the product-type object gives them
    QString tiposImobilizado;
    QString tiposGrupos;  // invocation mode "1"
    QString principais;   // main products of the linked-product table
    std::int32_t filialParametros = 0;
};

// The filter of a run; `lista` tells the branch-list query from the product search; `parar` is set
// when the page has nothing to search (empty type lists of pages 5 and 6).
TParView_FiltroProdutos MontaFiltro(const TParView_FiltroProdutos& doChamador, const Direitos& direitos,
                                    const Pedido& p, bool& lista, bool& parar);
// The digits of an MS registration without leading zeros ("00.123-4" gives "1234").
QString TextoRegistroMS(const QString& texto);

// Column captions in order, after the removals of the rights and the filter.
QStringList Colunas(const TParView_FiltroProdutos& filtro, const Direitos& direitos, bool parametro213,
                    bool parametro224);

// Percentage of a promotion rule when its quantity is one (0 otherwise or for an empty rule).
Currency PercentualRegra(const QString& regra);
// The price less the percentage, rounded to four places.
Currency MenosPercentual(Currency preco, Currency percentual);
// Price of the last piece of a rule text (pieces of 10 characters); 0 without pieces.
Currency PrecoRegra(const QString& regra, Currency preco);

// Cells of one result row for the columns given.
QStringList Celulas(const TParView_Reg_Produtos& r, const QStringList& colunas, const Direitos& direitos,
                    std::int32_t reservado);
QString CelulaEstoque(std::int32_t estoque, std::int32_t reservado, bool verQuantidade);
QString NomeSazonalidade(std::uint8_t s);

// The key a column's cell sorts by (texts compared without regard to case).
QString ChaveOrdenacao(const QString& coluna, const QString& celula);

// The bar code with its last two characters replaced by "**" when longer than 6.
QString Oculta_UltDigitos(const QString& codBarra);

// Index of the lowest positive price among the texts, -1 when two share the lowest or none is positive.
int MenorPreco(const QStringList& precos);

// Taxation text of the detail panel.
QString TextoTributacao(const TParView_Reg_Produtos& r);

// A restricted user may choose a product only when its code is its bar code, the digits searched
// are its bar code, the text searched occurs in its linked bar codes, or its code is one of the
// linked bar codes the window loaded for the row detailed (`barrasJanela`).
bool PodeEscolher(const TParView_Reg_Produtos& r, const QString& textoBuscado,
                  const QStringList& barrasVinculadas, const QStringList& barrasJanela, bool selecaoLivre,
                  bool liberado);
// The row that a caller who opens the alternatives at once was looking for: the text searched is
// the product's bar code or description, or occurs in its linked bar codes.
bool isProdutoProcurado(const TParView_Reg_Produtos& r, const QString& textoBuscado,
                        const QStringList& barrasVinculadas);

// "tov498.ini" [Somente Mix] Marcado in the program folder.
bool Le_SomenteMix();
void Grava_SomenteMix(bool marcado);

// The PBM window's approximate price: the price less a discount that reads as a number above 0.
Currency PrecoAproximadoPBM(Currency preco, const QString& desconto);

}  // namespace ConsultaProdutos
