#pragma once
// The chain's own promotional tabloid in force for a product in a branch (lstpromo, lstpromo1). It
// sits with the master data because the discount context of the products owns one as well as the
// sale document.

#include <memory>

#include "framework/Class_BinTree.h"
#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"

// One product of a promotional list.
struct TReg_ItemListaPromo {
    int Lista = 0;
    int Produto = 0;
};

class TClass_ListaPromoTabloide : public TClass_Base {
public:
    static constexpr int kQtdeListas = 4;

    explicit TClass_ListaPromoTabloide(int canal);
    ~TClass_ListaPromoTabloide() override;

    // Number of a list in force (situation 3) released to the branch that holds the product; 0 when
    // none. With several lists in force the first row the server returns is the answer.
    int GetListaVigenteItem(int filial, int produto);

    // The record lists (0 to 3) and the keyed table: created by whoever fills them, freed here.
    ListaRegistros<TReg_ItemListaPromo>& Lista(int indice);
    std::unique_ptr<TClass_BinTree>& Arvore() { return arvore_; }
    void Libera_Lista();
    void Libera_Arvore();

private:
    ListaRegistros<TReg_ItemListaPromo> listas_[kQtdeListas];
    std::unique_ptr<TClass_BinTree> arvore_;
};
