#pragma once
// The price-list integration's tabloid in force for a product in a branch (lstbrix, lstbrix1).

#include "framework/uClass_Base.h"

class TClass_ListaTabloideBrix : public TClass_Base {
public:
    // `numero` is kept for the object's users; the lookup does not read it.
    TClass_ListaTabloideBrix(int canal, int numero);
    ~TClass_ListaTabloideBrix() override;

    // Number of a list in force (situation 3) of the branch that holds the product; 0 when none.
    int GetListaVigenteItem(int filial, int produto);

    int Numero() const { return numero_; }

private:
    int numero_;
};
