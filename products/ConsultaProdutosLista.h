#pragma once
// Rules of the rows of the product search list that need no window: the state picture of a row,
// the due expiry of a "mm/yyyy" text and the lot-controlled types.

#include <QDate>
#include <QString>
#include <functional>

#include "framework/Currency.h"

struct TParView_Reg_Produtos;

namespace ConsultaProdutos {

// Pictures of the list's image list.
enum FiguraLista : int {
    FiguraNenhuma = -1,
    FiguraPromocao = 0,      // the rule's discount is the price
    FiguraPrecoRegra = 1,    // the rule's price is below the discounted price
    FiguraAlerta = 2,        // the product carries an alert message
    FiguraPrecoEspecial = 3  // a price list or tabloid price is the lowest
};

// The state picture of a product's row.
int Figura_Estado(const TParView_Reg_Produtos& r);

// "mm/yyyy" due by the end of the month of `hoje`: longer than 6 characters with exactly six
// digits, read as the first day of that month.
bool isVencendoMes(const QString& texto, const QDate& hoje);

// True when `lista` (",1.00,3.00,") holds the type's code formatted "0.00".
bool isTipoControlaLote(const QString& lista, Currency tipo);

// Loads the ICMS tax-code list as the window shows (the tax codes stand above the products): the
// status of the load. The tax codes register it when the module is loaded; without it nothing is
// loaded.
using CarregadorICMS = std::function<QString()>;
void Set_Load_ICMS(CarregadorICMS carregador);
const CarregadorICMS& Get_Load_ICMS();

}  // namespace ConsultaProdutos
