#pragma once
// The checks of the posting run before its transaction, over the form (mrq415_processar.cpp): the
// party, the destination, the CFOPs of the lines, the confirmations, the delivery and the losses'
// destination.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TValidacaoTela {
public:
    TValidacaoTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    bool Checar_AntesTransacao();
    bool Coletar_InfoComplDigitadas();
    bool Checar_Confirmacoes();
    bool Checar_Entrega();
    QString Validar_Parte();
    QString Validar_Destino();
    QString Validar_CFOPImobilizado();
    bool Checar_DestinoPerdas();
    bool Checar_CFOPDevolucao();

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
