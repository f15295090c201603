#pragma once
// The checks of the posting run before its transaction that need the form (mrq415_processar.cpp):
// the party, the destination, the NF-e, the typed texts, the delivery; and the form's answers to
// the run's questions, which TLancamentoNota asks in its order.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;
struct TChecagensTelaLancamento;

class TValidacaoTela {
public:
    TValidacaoTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    // The run's checks that need the screen (TLancamentoNota runs them in its order).
    void Ligar_Checagens(TChecagensTelaLancamento& checagens);
    bool Coletar_InfoComplDigitadas();
    bool Checar_Entrega();
    QString Validar_NFe();
    QString Validar_Parte();
    QString Validar_Destino();
    QString Validar_CFOPImobilizado();

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
