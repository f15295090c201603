#pragma once
// Printing after a posting over the form (mrq415_impressao.cpp, mrq415_silo.cpp): the note printer,
// the M1 note, the D1 receipt and the document silo's pending note.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TImpressaoTela {
public:
    TImpressaoTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    // After the commit: the silo's pending kind of the note (3 for an authorised NF-e of a transfer
    // while the branch's silo is on); with one, the NF-e record is read for the silo and the NF-e is
    // not mailed by the screen.
    std::uint8_t Pendencia_Silo();
    void EnviarPendencia();
    void Configurar_Impressora();
    void Imprimir_NotaM1();
    void Imprimir_ReciboD1();
    TDadosRecibo Dados_Recibo() const;

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
