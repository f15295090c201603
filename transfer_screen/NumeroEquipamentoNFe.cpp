/*
 * Answers two lookups of the NF-e builders, both on channel 1. The equipment number comes from the
 * S@T record of the linked note or from the fiscal printer map of the link's serial, and the
 * receivable titles come from a duplicate number. Instalar_NumeroEquipamentoNFe hands both
 * functions to the builders.
 */
#include "transfer_screen/NumeroEquipamentoNFe.h"

#include "consumer_fiscal/UtilSAT.h"
#include "consumer_fiscal/uClass_HomologacaoECF.h"
#include "consumer_fiscal/uClass_SAT.h"
#include "documents/TReg_VinculoLcto.h"
#include "fiscal/uClass_NFe.h"
#include "payments/uClass_ContasReceber.h"

namespace {
constexpr int kCanalEquipamento = 1;
}

QString Get_NumeroEquipamentoNFe(bool sat, const TReg_VinculoLcto& v, QString& numero) {
    QString st;
    // Cleared first, so a failed lookup leaves it empty rather than holding an earlier number.
    numero.clear();
    if (sat) {
        TClass_SAT registro(kCanalEquipamento);
        registro.Consultar(TReg_ChaveNotaTipo{v.VincFG, v.VincNota, v.VincTipo, v.VincSerie}, st);
        if (!st.isEmpty()) return st;
        TReg_SATLCT r;
        registro.Get_Registro(r);
        // A S@T coupon gives the record's S@T id; the printer path below gives its sequential
        // number.
        numero = QString::number(r.lct_id_sat);
        return st;
    }
    TClass_HomologacaoECF mapa(kCanalEquipamento);
    mapa.Consultar_MAPECF(v.SerieECF, st);
    if (!st.isEmpty()) return st;
    TReg_MAPECF r;
    mapa.Get_Registro_MAPECF(r);
    numero = QString::number(r.NumeroSequencialECF);
    return st;
}

QString Get_TitulosNFeVenda(int filial, const QString& duplicata,
                            std::vector<NFeVenda::TTituloNFeVenda>& titulos) {
    titulos.clear();
    TClass_ContasReceber receber(kCanalEquipamento);
    QString st = receber.Carrega_Lista_Tit_By_Duplicata(filial, duplicata, true);
    // Reading stops at the first failing title; titles read before it stay in the vector and the
    // failure text is returned.
    for (int i = 0; st.isEmpty() && i < receber.Get_Count_CtaRec(); ++i) {
        const TReg_CARCDT t = receber.Get_Lst_CtaRec(i, st);
        if (st.isEmpty()) titulos.push_back({t.cdt_dt_vcto, t.cdt_vlr_titulo});
    }
    return st;
}

void Instalar_NumeroEquipamentoNFe() {
    TClass_NFe::Set_NumeroEquipamento(&Get_NumeroEquipamentoNFe);
    NFeVenda::LerTitulos() = &Get_TitulosNFeVenda;
}
