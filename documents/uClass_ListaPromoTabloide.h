#pragma once
// The chain's own promotional tabloid in force for a product in a branch (lstpromo, lstpromo1).

#include "framework/uClass_Base.h"

class TClass_ListaPromoTabloide : public TClass_Base {
public:
    explicit TClass_ListaPromoTabloide(int canal);
    ~TClass_ListaPromoTabloide() override;

    // Number of a list in force (situation 3) released to the branch that holds the product; 0 when
    // none. With several lists in force the first row the server returns is the answer.
    int GetListaVigenteItem(int filial, int produto);
};
