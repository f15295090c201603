/*
 * Copies item keys and builds or deep-copies a tax item. The key setters ignore a null source, and
 * the constructor fills every slot with a fresh empty entry only when asked. Clone gives each slot
 * present in the source its own Clone, while absent slots stay null.
 */
#include "tax/NotaImposto.h"

void TNI_ChaveItem::SetChaveItem(const TNI_ChaveItem* origem) {
    if (origem) *this = *origem;
}

void TNI_ChaveItemAjuste::SetChaveItem(const TNI_ChaveItemAjuste* origem) {
    if (origem) *this = *origem;
}

void TNI_ChaveItemAjuste::SetChaveItemToAjuste(const TNI_ChaveItem* origem, std::uint8_t operador) {
    // Only the fields shared with the item key are copied and the operator is set; every other
    // adjustment field keeps its value.
    if (!origem) return;
    lct_fg = origem->lct_fg;
    lct_base_oper = origem->lct_base_oper;
    lct_tipo = origem->lct_tipo;
    lct_nota = origem->lct_nota;
    lct_serie = origem->lct_serie;
    lct_seq = origem->lct_seq;
    lct_codigo_participante = origem->lct_codigo_participante;
    lct_operador = operador;
}

TNI_NotaImposto_Item::TNI_NotaImposto_Item(bool comLancamentos) {
    if (!comLancamentos) return;
    ParaCadaSlot(
        [](auto& slot) { slot = std::make_shared<typename std::decay_t<decltype(slot)>::element_type>(); });
}

std::unique_ptr<TNI_NotaImposto_Item> TNI_NotaImposto_Item::Clone() const {
    // The copy is built without entries, so a slot absent in the source stays null instead of
    // holding a fresh empty entry.
    auto copia = std::make_unique<TNI_NotaImposto_Item>(false);
    auto clona = [](auto& destino, const auto& origem) {
        if (origem) destino = origem->Clone();
    };
    clona(copia->Terceiros, Terceiros);
    clona(copia->CFOP, CFOP);
    clona(copia->PisCofins, PisCofins);
    clona(copia->ICMS, ICMS);
    clona(copia->FCP, FCP);
    clona(copia->ICMSST, ICMSST);
    clona(copia->FCPST, FCPST);
    clona(copia->ICMSSTRet, ICMSSTRet);
    clona(copia->FCPSTRet, FCPSTRet);
    clona(copia->Desoneracao, Desoneracao);
    clona(copia->ServicoISS, ServicoISS);
    clona(copia->AjusteICMS, AjusteICMS);
    clona(copia->CreditoICMSSN, CreditoICMSSN);
    clona(copia->Extras, Extras);
    clona(copia->PartilhaICMS, PartilhaICMS);
    clona(copia->ICMSEfetivo, ICMSEfetivo);
    clona(copia->ICMSIsencao, ICMSIsencao);
    clona(copia->DesoneracaoST, DesoneracaoST);
    clona(copia->FCPDiferimento, FCPDiferimento);
    return copia;
}
