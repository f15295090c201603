#pragma once
// The checks of a posting before its transaction that need the form (mrq415_antes.cpp,
// mrq415_referenciados.cpp): the hand-written note, the NFC-e test run, and the documents the note
// refers to. TLancamentoNota asks them in its order.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TChecagensTela {
public:
    TChecagensTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    // Referenced documents: the items' CFOPs in list order, the
    // gathering and its place in the run.
    QList<int> Get_CFOPsItens() const;
    bool Reunir_Referenciados();
    void Preencher_DocumentoReferenciado(TNotaLancada& nota);
    void DocumentoReferenciadoOutrasSaidas(QString& status);
    // A dialog of the complementary information over the item list, inside the window.
    void Posicionar_SobreLista(TReg_DesdobraAux& registro, int acima = 10) const;
    void Get_RetanguloFitaDetalhe(TReg_DesdobraAux& registro) const;
    TReg_DesdobraAux Entrada_Referenciado();
    bool Checar_DocumentoReferenciado();
    bool Checar_NFManuscrita();
    bool Checar_HomologacaoNFCe();

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
