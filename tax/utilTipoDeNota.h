#pragma once
// Clearers of the tax entries: each sets the amounts of one entry to zero and keeps its key and its
// other fields. A null entry is left alone.

#include <memory>

#include "tax/NotaImposto.h"

void LimpaICMS(TNI_LctoICMS* l);
void LimpaFCP(TNI_LctoFCP* l);
void LimpaICMSST(TNI_LctoICMSST* l);
void LimpaICMSSTRetido(TNI_LctoICMSSTRet* l);
void LimpaFCPST(TNI_LctoFCPST* l);
void LimpaFCPSTRetido(TNI_LctoFCPSTRet* l);
void LimpaDesoneracao(TNI_LctoDesoneracao* l);
void LimpaISS(TNI_LctoServicoISS* l);
void LimpaPartilhaICMS(TNI_LctoPartilhaICMS* l);
void LimpaCreditoSimples(TNI_LctoCreditoICMSSN* l);
void LimpaICMSEfetivo(TNI_LctoICMSEfetivo* l);
void LimpaAjusteICMS(TNI_LctoAjusteICMS* l);
void LimpaICMSIsencao(TNI_LctoICMSIsencao* l);

// The entry of the slot, created (with the item's CFOP key) when the slot is empty.
template <typename T>
T& Lancamento(std::shared_ptr<T>& slot) {
    if (!slot) slot = std::make_shared<T>();
    return *slot;
}
