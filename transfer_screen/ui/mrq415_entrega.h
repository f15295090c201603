#pragma once
// Delivery and freight over the form (mrq415_entrega.cpp): the delivery box, its change and the
// freight modality.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TEntregaTela {
public:
    TEntregaTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    void Carregar_BoxEntrega();
    void Show_BoxEntrega(int indice);
    void BoxEntregaChange();
    void BoxModalidadeFreteChange();

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
