/*
 * Reads, writes, deletes and converts the tax entries of invoice items through a DAO made for one
 * channel, running every public call inside Protege_Generico with the class name and the method's
 * name. Each key and entry the controller reads or writes is pushed into guardados_ as a
 * type-erased shared pointer, so it stays alive while that list holds it. Writing a whole item may
 * first derive the ICMS kind of a purchase-side item, then keeps only the entries that pass their
 * tests and checks that they share one item key. It then writes them in one DAO call, retrying
 * entry by entry when that fails. Reading sets the CFOP entry's fiscal-book taxation kind from the
 * entries the item holds.
 */
#include "tax/NotaImpostoCTRL.h"

#include <array>
#include <optional>

#include "framework/GenericException.h"
#include "framework/UtilTributacao.h"

namespace {

// The class name handed to Protege_Generico together with each method's name.
const QString kClasse = QStringLiteral("TNotaImpostoCTRL");

// An entry's test counts a value only when it is strictly greater than a default-constructed
// Currency, so zero or negative amounts never make an entry count.
bool positivo(Currency v) {
    return v > Currency();
}

// The seven values of an item key, whichever of the two key classes holds them.
template <typename K>
TNI_ChaveItem chaveDoItem(const K& k) {
    // Drops the operator of an adjustment key, so the adjustment entry's key can be compared with
    // the plain item keys of the other eighteen entries.
    TNI_ChaveItem c;
    c.lct_fg = k.lct_fg;
    c.lct_base_oper = k.lct_base_oper;
    c.lct_tipo = k.lct_tipo;
    c.lct_nota = k.lct_nota;
    c.lct_serie = k.lct_serie;
    c.lct_seq = k.lct_seq;
    c.lct_codigo_participante = k.lct_codigo_participante;
    return c;
}

}  // namespace

// The DAO is created inside Protege_Generico, so a failure there goes through the same handling as
// every other call.
TNotaImpostoCTRL::TNotaImpostoCTRL(std::uint8_t canal) {
    Protege_Generico(kClasse, "Create", [&] { dao_ = std::make_unique<TNotaImpostoDAO>(canal); });
}

// A null pointer is ignored, so callers may pass empty slots or failed reads without checking. Any
// entry or key type fits, because shared_ptr<const void> keeps the object and its deleter.
void TNotaImpostoCTRL::guarda(std::shared_ptr<const void> objeto) {
    if (!objeto) return;
    // Capacity is zero only before the first push, so this reservation happens once and later
    // growth is left to the vector.
    if (guardados_.capacity() == 0) guardados_.reserve(8);  // an item's entries at once, not one by one
    guardados_.push_back(std::move(objeto));
}

// ---- delete and read -------------------------------------------------------------------------

void TNotaImpostoCTRL::Delete_NotaImpostoItem(const TNI_ChaveItem& chave) {
    // The nineteen deletes of the item, in their order, by one statement.
    Protege_Generico(kClasse, "Delete_NotaImpostoItem", [&] { dao_->Delete_NotaImpostoItem(chave); });
}

// Builds an item with empty slots, keeps the key and the adjustment key the DAO derives from it,
// and lets the DAO fill the slots that have rows. The result then goes through completaLido.
std::shared_ptr<TNI_NotaImposto_Item> TNotaImpostoCTRL::get_NotaImpostoItem(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_NotaImpostoItem", [&] {
        // false leaves all nineteen slots empty, so a slot the DAO does not fill stays empty and
        // means no row.
        auto item = std::make_shared<TNI_NotaImposto_Item>(false);
        guarda(std::make_shared<TNI_ChaveItem>(chave));
        const auto ajuste =
            std::make_shared<TNI_ChaveItemAjuste>(dao_->CastChaveNotaToChaveNotaAjuste(chave));
        guarda(ajuste);
        // One query gives the nineteen entries the single reads would give (the adjustment slot:
        // the first row of any operator).
        dao_->get_NotaImpostoItem(chave, *item);
        return completaLido(item);
    });
}

// Reads every item of the note into a map keyed by lct_seq. Each item is then moved into a shared
// item and completed like a single read, so the result iterates in ascending sequence.
std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>> TNotaImpostoCTRL::get_NotaImpostoNota(
    const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_NotaImpostoNota", [&] {
        guarda(std::make_shared<TNI_ChaveItem>(chave));
        std::map<std::int32_t, TNI_NotaImposto_Item> lidos;
        dao_->get_NotaImpostoNota(chave, lidos);
        std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>> itens;
        for (auto& [seq, lido] : lidos)
            itens.emplace(seq, completaLido(std::make_shared<TNI_NotaImposto_Item>(std::move(lido))));
        return itens;
    });
}

// An item as read: its CFOP entry's ICMS kind of the books, and kept with the controller.
std::shared_ptr<TNI_NotaImposto_Item> TNotaImpostoCTRL::completaLido(
    std::shared_ptr<TNI_NotaImposto_Item> item) {
    // TipoICMS_Livro dereferences the CFOP entry without checking it, so an item read without a
    // CFOP row skips the derivation and keeps every value as read.
    if (auto& cfop = item->CFOP)
        cfop->old_lct_tipo_tributacao = static_cast<std::uint8_t>(TipoICMS_Livro(*item));
    guarda(item);
    return item;
}

// A single entry read through the DAO; the key and the entry are kept with the controller.
template <typename Classe, typename Chave>
std::shared_ptr<Classe> TNotaImpostoCTRL::le(const char* metodo,
                                             std::shared_ptr<Classe> (TNotaImpostoDAO::*get)(const Chave&),
                                             const Chave& chave) {
    // The key is kept before the DAO call and the entry after it. A null result passes through
    // guarda harmlessly and is returned as is.
    return Protege_Generico(kClasse, metodo, [&] {
        guarda(std::make_shared<Chave>(chave));
        auto lcto = ((*dao_).*get)(chave);
        guarda(lcto);
        return lcto;
    });
}

// Each single read below differs only in the method name reported on failure, the DAO getter it
// calls and the key type.
std::shared_ptr<TNI_LctoCFOP> TNotaImpostoCTRL::get_LctoCFOP(const TNI_ChaveItem& chave) {
    return le("get_LctoCFOP", &TNotaImpostoDAO::get_LctoCFOP, chave);
}

std::shared_ptr<TNI_LctoDesoneracao> TNotaImpostoCTRL::get_LctoDesoneracao(const TNI_ChaveItem& chave) {
    return le("get_LctoDesoneracao", &TNotaImpostoDAO::get_LctoDesoneracao, chave);
}

std::shared_ptr<TNI_LctoFCP> TNotaImpostoCTRL::get_LctoFCP(const TNI_ChaveItem& chave) {
    return le("get_LctoFCP", &TNotaImpostoDAO::get_LctoFCP, chave);
}

std::shared_ptr<TNI_LctoFCPST> TNotaImpostoCTRL::get_LctoFCPST(const TNI_ChaveItem& chave) {
    return le("get_LctoFCPST", &TNotaImpostoDAO::get_LctoFCPST, chave);
}

std::shared_ptr<TNI_LctoFCPSTRet> TNotaImpostoCTRL::get_LctoFCPSTRet(const TNI_ChaveItem& chave) {
    return le("get_LctoFCPSTRet", &TNotaImpostoDAO::get_LctoFCPSTRet, chave);
}

std::shared_ptr<TNI_LctoICMS> TNotaImpostoCTRL::get_LctoICMS(const TNI_ChaveItem& chave) {
    return le("get_LctoICMS", &TNotaImpostoDAO::get_LctoICMS, chave);
}

std::shared_ptr<TNI_LctoICMSST> TNotaImpostoCTRL::get_LctoICMSST(const TNI_ChaveItem& chave) {
    return le("get_LctoICMSST", &TNotaImpostoDAO::get_LctoICMSST, chave);
}

std::shared_ptr<TNI_LctoICMSSTRet> TNotaImpostoCTRL::get_LctoICMSSTRet(const TNI_ChaveItem& chave) {
    return le("get_LctoICMSSTRet", &TNotaImpostoDAO::get_LctoICMSSTRet, chave);
}

std::shared_ptr<TNI_LctoPartilhaICMS> TNotaImpostoCTRL::get_LctoPartilhaICMS(const TNI_ChaveItem& chave) {
    return le("get_LctoPartilhaICMS", &TNotaImpostoDAO::get_LctoPartilhaICMS, chave);
}

std::shared_ptr<TNI_LctoICMSEfetivo> TNotaImpostoCTRL::get_LctoICMSEfetivo(const TNI_ChaveItem& chave) {
    return le("get_LctoICMSEfetivo", &TNotaImpostoDAO::get_LctoICMSEfetivo, chave);
}

std::shared_ptr<TNI_LctoICMSIsencao> TNotaImpostoCTRL::get_LctoICMSIsencao(const TNI_ChaveItem& chave) {
    return le("get_LctoICMSIsencao", &TNotaImpostoDAO::get_LctoICMSIsencao, chave);
}

// Takes the adjustment key with its operator, whereas the whole-item read fills the adjustment
// slot from the first row of any operator.
std::shared_ptr<TNI_LctoAjusteICMS> TNotaImpostoCTRL::get_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave) {
    return le("get_LctoAjusteICMS", &TNotaImpostoDAO::get_LctoAjusteICMS, chave);
}

// ---- writes ----------------------------------------------------------------------------------

void TNotaImpostoCTRL::InsertUpdate_NotaImpostoItem(TNI_NotaImposto_Item& item, bool semTipoICMS) {
    // SetTipoICMS runs only when the caller allows it, TipoICMSDefinido is 0 and the supplier
    // entry is present with lct_base_oper 1. It changes the item's own ICMS entry before any test,
    // so the change is also seen by whoever shares that entry.
    Protege_Generico(kClasse, "InsertUpdate_NotaImpostoItem", [&] {
        if (!semTipoICMS && item.TipoICMSDefinido == 0 && item.Terceiros &&
            item.Terceiros->Chave.lct_base_oper == 1)
            SetTipoICMS(item);

        // Every entry that will be written must carry the same item key: an entry left with another
        // key would land its row under another item. Checked before the first row is written.
        std::optional<TNI_ChaveItem> chave;
        // Names the first entry, in slot order, whose key differs from the reference key; it stays
        // empty while all keys agree.
        QString divergente;
        // The entries that pass their test, in their slots.
        TNI_NotaImposto_Item gravar(false);
        // Entries that fail their test are neither placed in gravar nor compared. A passing entry
        // goes into the one slot of gravar whose type matches its own, since each entry type
        // occupies exactly one slot, and the entry is shared, not copied.
        auto confere = [&](const auto& lcto, bool valido, const char* tipo) {
            if (!valido) return;
            gravar.ParaCadaSlot([&](auto& slot) {
                if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, std::decay_t<decltype(lcto)>>)
                    slot = lcto;
            });
            // After the first mismatch, later passing entries are still collected but no longer
            // compared, so the message names only the first.
            if (!divergente.isEmpty()) return;
            // The first passing entry supplies the reference key. For example, a supplier entry
            // with lct_seq 3 followed by a valid CFOP entry with lct_seq 4 sets divergente to
            // CFOP, and nothing is written.
            const TNI_ChaveItem c = chaveDoItem(lcto->Chave);
            if (!chave)
                chave = c;
            else if (!(*chave == c))
                divergente = QString::fromLatin1(tipo);
        };
        // The calls follow slot order, which decides both the reference key and which mismatching
        // entry is named.
        confere(item.Terceiros, ValidateObject_LctoTerceiros(item.Terceiros.get()), "Terceiros");
        confere(item.CFOP, ValidateObject_LctoCFOP(item.CFOP.get()), "CFOP");
        confere(item.PisCofins, ValidateObject_LctoPisCofins(item.PisCofins.get()), "PisCofins");
        confere(item.ICMS, ValidateObject_LctoICMS(item.ICMS.get()), "ICMS");
        confere(item.FCP, ValidateObject_LctoFCP(item.FCP.get()), "FCP");
        confere(item.ICMSST, ValidateObject_LctoICMSST(item.ICMSST.get()), "ICMSST");
        confere(item.FCPST, ValidateObject_LctoFCPST(item.FCPST.get()), "FCPST");
        confere(item.ICMSSTRet, ValidateObject_LctoICMSSTRet(item.ICMSSTRet.get()), "ICMSSTRet");
        confere(item.FCPSTRet, ValidateObject_LctoFCPSTRet(item.FCPSTRet.get()), "FCPSTRet");
        confere(item.Desoneracao, ValidateObject_LctoDesoneracao(item.Desoneracao.get()), "Desoneracao");
        confere(item.ServicoISS, ValidateObject_LctoISS(item.ServicoISS.get()), "ServicoISS");
        confere(item.AjusteICMS, ValidateObject_LctoAjusteICMS(item.AjusteICMS.get()), "AjusteICMS");
        confere(item.CreditoICMSSN, ValidateObject_LctoCreditoICMSSN(item.CreditoICMSSN.get()),
                "CreditoICMSSN");
        confere(item.Extras, ValidateObject_LctoExtras(item.Extras.get()), "Extras");
        confere(item.PartilhaICMS, ValidateObject_LctoPartilhaICMS(item.PartilhaICMS.get()), "PartilhaICMS");
        confere(item.ICMSEfetivo, ValidateObject_LctoICMSEfetivo(item.ICMSEfetivo.get()), "ICMSEfetivo");
        confere(item.ICMSIsencao, ValidateObject_LctoICMSIsencao(item.ICMSIsencao.get()), "ICMSIsencao");
        confere(item.DesoneracaoST, ValidateObject_LctoDesoneracaoST(item.DesoneracaoST.get()),
                "DesoneracaoST");
        confere(item.FCPDiferimento, ValidateObject_LctoFCPDiferimento(item.FCPDiferimento.get()),
                "FCPDiferimento");
        // The mismatch is thrown before the DAO is called, so no row of the item is written.
        if (!divergente.isEmpty())
            throw Exception(QStringLiteral("O lançamento %1 não tem a chave dos demais lançamentos do item")
                                .arg(divergente));

        // The single statement receives only the passing entries held in gravar.
        try {
            // Every row by one statement.
            dao_->InsertUpdate_NotaImpostoItem(gravar);
        } catch (const Exception&) {
            // Written again one entry at a time (each write is an upsert), so that the failure names
            // the entry that failed; should every entry pass this time, the first failure stands.
            InsertUpdate_PorLancamento(item);
            // The retry walks item, not gravar, and grava applies each test again, so the same
            // entries are written. When the retry returns normally, the first exception is
            // rethrown.
            throw;
        }
        // Reached only after a successful write. Every present entry of the item is kept,
        // including those whose test failed and were not written.
        item.ParaCadaSlot([&](const auto& lcto) { guarda(lcto); });
    });
}

// Writes each slot on its own through grava, in slot order, each call testing its entry before
// writing it.
void TNotaImpostoCTRL::InsertUpdate_PorLancamento(TNI_NotaImposto_Item& item) {
    InsertUpdate_LctoTerceiros(item.Terceiros);
    InsertUpdate_LctoCFOP(item.CFOP);
    InsertUpdate_LctoPisCofins(item.PisCofins);
    InsertUpdate_LctoICMS(item.ICMS);
    InsertUpdate_LctoFCP(item.FCP);
    InsertUpdate_LctoICMSST(item.ICMSST);
    InsertUpdate_LctoFCPST(item.FCPST);
    InsertUpdate_LctoICMSSTRet(item.ICMSSTRet);
    InsertUpdate_LctoFCPSTRet(item.FCPSTRet);
    InsertUpdate_LctoDesoneracao(item.Desoneracao);
    InsertUpdate_LctoISS(item.ServicoISS);
    InsertUpdate_LctoAjusteICMS(item.AjusteICMS);
    InsertUpdate_LctoCreditoICMSSN(item.CreditoICMSSN);
    InsertUpdate_LctoExtras(item.Extras);
    InsertUpdate_LctoPartilhaICMS(item.PartilhaICMS);
    InsertUpdate_LctoICMSEfetivo(item.ICMSEfetivo);
    InsertUpdate_LctoICMSIsencao(item.ICMSIsencao);
    InsertUpdate_LctoDesoneracaoST(item.DesoneracaoST);
    InsertUpdate_LctoFCPDiferimento(item.FCPDiferimento);
}

// A single entry written through the DAO when valid; the entry is kept with the controller.
template <typename Classe>
void TNotaImpostoCTRL::grava(const char* metodo, bool (*valida)(const Classe*),
                             void (TNotaImpostoDAO::*insere)(const Classe&),
                             const std::shared_ptr<Classe>& lcto) {
    // An entry that fails its test is skipped without error but still kept. For example, a
    // PisCofins entry with both bases at zero is not written.
    Protege_Generico(kClasse, metodo, [&] {
        if (valida(lcto.get())) ((*dao_).*insere)(*lcto);
        guarda(lcto);
    });
}

// Each single write below differs only in the reported method name, the test it applies and the
// DAO writer it calls.
void TNotaImpostoCTRL::InsertUpdate_LctoTerceiros(const std::shared_ptr<TNI_LctoTerceiros>& lcto) {
    grava("InsertUpdate_LctoTerceiros", &ValidateObject_LctoTerceiros,
          &TNotaImpostoDAO::InsertUpdate_LctoTerceiros, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoCFOP(const std::shared_ptr<TNI_LctoCFOP>& lcto) {
    grava("InsertUpdate_LctoCFOP", &ValidateObject_LctoCFOP, &TNotaImpostoDAO::InsertUpdate_LctoCFOP, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoPisCofins(const std::shared_ptr<TNI_LctoPisCofins>& lcto) {
    grava("InsertUpdate_LctoPisCofins", &ValidateObject_LctoPisCofins,
          &TNotaImpostoDAO::InsertUpdate_LctoPisCofins, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoICMS(const std::shared_ptr<TNI_LctoICMS>& lcto) {
    grava("InsertUpdate_LctoICMS", &ValidateObject_LctoICMS, &TNotaImpostoDAO::InsertUpdate_LctoICMS, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoFCP(const std::shared_ptr<TNI_LctoFCP>& lcto) {
    grava("InsertUpdate_LctoFCP", &ValidateObject_LctoFCP, &TNotaImpostoDAO::InsertUpdate_LctoFCP, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoICMSST(const std::shared_ptr<TNI_LctoICMSST>& lcto) {
    grava("InsertUpdate_LctoICMSST", &ValidateObject_LctoICMSST, &TNotaImpostoDAO::InsertUpdate_LctoICMSST,
          lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoFCPST(const std::shared_ptr<TNI_LctoFCPST>& lcto) {
    grava("InsertUpdate_LctoFCPST", &ValidateObject_LctoFCPST, &TNotaImpostoDAO::InsertUpdate_LctoFCPST,
          lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoICMSSTRet(const std::shared_ptr<TNI_LctoICMSSTRet>& lcto) {
    grava("InsertUpdate_LctoICMSSTRet", &ValidateObject_LctoICMSSTRet,
          &TNotaImpostoDAO::InsertUpdate_LctoICMSSTRet, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoFCPSTRet(const std::shared_ptr<TNI_LctoFCPSTRet>& lcto) {
    grava("InsertUpdate_LctoFCPSTRet", &ValidateObject_LctoFCPSTRet,
          &TNotaImpostoDAO::InsertUpdate_LctoFCPSTRet, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoDesoneracao(const std::shared_ptr<TNI_LctoDesoneracao>& lcto) {
    grava("InsertUpdate_LctoDesoneracao", &ValidateObject_LctoDesoneracao,
          &TNotaImpostoDAO::InsertUpdate_LctoDesoneracao, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoISS(const std::shared_ptr<TNI_LctoServicoISS>& lcto) {
    grava("InsertUpdate_LctoISS", &ValidateObject_LctoISS, &TNotaImpostoDAO::InsertUpdate_LctoISS, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoAjusteICMS(const std::shared_ptr<TNI_LctoAjusteICMS>& lcto) {
    grava("InsertUpdate_LctoAjusteICMS", &ValidateObject_LctoAjusteICMS,
          &TNotaImpostoDAO::InsertUpdate_LctoAjusteICMS, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoCreditoICMSSN(const std::shared_ptr<TNI_LctoCreditoICMSSN>& lcto) {
    grava("InsertUpdate_LctoCreditoICMSSN", &ValidateObject_LctoCreditoICMSSN,
          &TNotaImpostoDAO::InsertUpdate_LctoCreditoICMSSN, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoExtras(const std::shared_ptr<TNI_LctoExtras>& lcto) {
    grava("InsertUpdate_LctoExtras", &ValidateObject_LctoExtras, &TNotaImpostoDAO::InsertUpdate_LctoExtras,
          lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoPartilhaICMS(const std::shared_ptr<TNI_LctoPartilhaICMS>& lcto) {
    grava("InsertUpdate_LctoPartilhaICMS", &ValidateObject_LctoPartilhaICMS,
          &TNotaImpostoDAO::InsertUpdate_LctoPartilhaICMS, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoICMSEfetivo(const std::shared_ptr<TNI_LctoICMSEfetivo>& lcto) {
    grava("InsertUpdate_LctoICMSEfetivo", &ValidateObject_LctoICMSEfetivo,
          &TNotaImpostoDAO::InsertUpdate_LctoICMSEfetivo, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoICMSIsencao(const std::shared_ptr<TNI_LctoICMSIsencao>& lcto) {
    grava("InsertUpdate_LctoICMSIsencao", &ValidateObject_LctoICMSIsencao,
          &TNotaImpostoDAO::InsertUpdate_LctoICMSIsencao, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoDesoneracaoST(const std::shared_ptr<TNI_LctoDesoneracaoST>& lcto) {
    grava("InsertUpdate_LctoDesoneracaoST", &ValidateObject_LctoDesoneracaoST,
          &TNotaImpostoDAO::InsertUpdate_LctoDesoneracaoST, lcto);
}

void TNotaImpostoCTRL::InsertUpdate_LctoFCPDiferimento(const std::shared_ptr<TNI_LctoFCPDiferimento>& lcto) {
    grava("InsertUpdate_LctoFCPDiferimento", &ValidateObject_LctoFCPDiferimento,
          &TNotaImpostoDAO::InsertUpdate_LctoFCPDiferimento, lcto);
}

// Requires the item to have a CFOP entry. The six-flag array, in the order the comment lists,
// together with the CFOP code, CST/CSOSN, stored taxation kind, override, ISS flag and exemption
// flag, goes to Get_TipoICMS_ByCSTNum, whose result is returned unchanged.
int TNotaImpostoCTRL::TipoICMS_Livro(const TNI_NotaImposto_Item& item, bool pelosValores) {
    const TNI_LctoCFOP& cfop = *item.CFOP;
    // An entry counts when it is there (read from the store) or, for an item computed in memory,
    // when it would be stored.
    const auto conta = [pelosValores](const auto& l, auto valida) {
        // With pelosValores the entry's test decides; otherwise mere presence does. For example,
        // an ICMS entry with base and value at zero counts when pelosValores is false but not when
        // it is true.
        return pelosValores ? valida(l.get()) : l != nullptr;
    };
    // Withheld FCP-ST, withheld ICMS-ST, FCP-ST, ICMS-ST, FCP and ICMS keep a CST 90/900 taxed.
    const std::array<bool, 6> tributado{conta(item.FCPSTRet, ValidateObject_LctoFCPSTRet),
                                        conta(item.ICMSSTRet, ValidateObject_LctoICMSSTRet),
                                        conta(item.FCPST, ValidateObject_LctoFCPST),
                                        conta(item.ICMSST, ValidateObject_LctoICMSST),
                                        conta(item.FCP, ValidateObject_LctoFCP),
                                        conta(item.ICMS, ValidateObject_LctoICMS)};
    return Get_TipoICMS_ByCSTNum(cfop.lct_cfop_lcto, cfop.lct_cst_csosn, cfop.old_lct_tipo_tributacao,
                                 cfop.old_lct_cod_tributacao, tributado,
                                 conta(item.ServicoISS, ValidateObject_LctoISS),
                                 conta(item.ICMSIsencao, ValidateObject_LctoICMSIsencao));
}

// ---- the entry tests -------------------------------------------------------------------------

bool TNotaImpostoCTRL::ValidateObject_LctoTerceiros(const TNI_LctoTerceiros* l) {
    // The supplier and CFOP entries pass whenever they are present, whatever their values.
    return l != nullptr;
}
bool TNotaImpostoCTRL::ValidateObject_LctoCFOP(const TNI_LctoCFOP* l) {
    return l != nullptr;
}
bool TNotaImpostoCTRL::ValidateObject_LctoPisCofins(const TNI_LctoPisCofins* l) {
    // Rates and values alone do not count: a positive PIS or COFINS base is needed. For example, a
    // PIS base of 0 and a COFINS base of 100 pass.
    return l && (positivo(l->lct_base_pis) || positivo(l->lct_base_cofins));
}
bool TNotaImpostoCTRL::ValidateObject_LctoICMS(const TNI_LctoICMS* l) {
    return l && (positivo(l->lct_valor_bc) || positivo(l->lct_valor_icms));
}
bool TNotaImpostoCTRL::ValidateObject_LctoFCP(const TNI_LctoFCP* l) {
    return l && (positivo(l->lct_valor_bc) || positivo(l->lct_valor_fcp));
}
bool TNotaImpostoCTRL::ValidateObject_LctoICMSST(const TNI_LctoICMSST* l) {
    return l && (positivo(l->lct_base_icms_st) || positivo(l->lct_valor_icms_st));
}
bool TNotaImpostoCTRL::ValidateObject_LctoFCPST(const TNI_LctoFCPST* l) {
    return l && (positivo(l->lct_valor_bc_st) || positivo(l->lct_valor_fcp_st));
}
bool TNotaImpostoCTRL::ValidateObject_LctoICMSSTRet(const TNI_LctoICMSSTRet* l) {
    // Passes on the withheld base or the substitute's ICMS value; the withheld ICMS-ST value by
    // itself does not count.
    return l && (positivo(l->lct_valor_bc_st_ret) || positivo(l->lct_valor_icms_substituto));
}
bool TNotaImpostoCTRL::ValidateObject_LctoFCPSTRet(const TNI_LctoFCPSTRet* l) {
    // Only the withheld base counts; the rate and the value alone do not.
    return l && positivo(l->lct_valor_bc_st_ret);
}
bool TNotaImpostoCTRL::ValidateObject_LctoDesoneracao(const TNI_LctoDesoneracao* l) {
    return l && positivo(l->lct_valor_desoneracao);
}
bool TNotaImpostoCTRL::ValidateObject_LctoISS(const TNI_LctoServicoISS* l) {
    return l && positivo(l->lct_base_iss);
}
bool TNotaImpostoCTRL::ValidateObject_LctoAjusteICMS(const TNI_LctoAjusteICMS* l) {
    // With the system operator (13), the base need not be positive but the adjustment code must be
    // non-empty. With any other operator, the base must be positive and the code may be empty.
    if (!l) return false;
    const bool sistema = l->Chave.lct_operador == TNI_ChaveItemAjuste::kOperadorSistema;
    // For example, operator 13 with base 0 and code present passes, operator 13 with an empty code
    // fails, and operator 5 with base 50 and an empty code passes.
    return (positivo(l->lct_base_icms) || sistema) && (!l->lct_cod_ajuste.isEmpty() || !sistema);
}
bool TNotaImpostoCTRL::ValidateObject_LctoCreditoICMSSN(const TNI_LctoCreditoICMSSN* l) {
    return l && positivo(l->lct_vlr_cred_simples);
}
bool TNotaImpostoCTRL::ValidateObject_LctoExtras(const TNI_LctoExtras* l) {
    if (!l) return false;
    // Any one of the eleven amounts above zero is enough; all of them zero or negative fail.
    for (Currency v : {l->lct_vlr_frete, l->lct_vlr_seguro, l->lct_vlr_despesa, l->lct_vlr_repasse,
                       l->lct_vlr_gnre, l->lct_vlr_ipi_entrada, l->lct_vlr_ipi_dev, l->lct_base_st_dev,
                       l->lct_vlr_st_dev, l->lct_base_fcp_st_dev, l->lct_vlr_fcp_st_dev})
        if (positivo(v)) return true;
    return false;
}
bool TNotaImpostoCTRL::ValidateObject_LctoPartilhaICMS(const TNI_LctoPartilhaICMS* l) {
    // Judged by the key alone, never by the amounts. lct_fg, lct_tipo, lct_nota and lct_seq must
    // all be positive, so an entry still carrying a default key (lct_seq 0) fails, while serie,
    // base_oper and participant are not checked.
    return l && l->Chave.lct_fg > 0 && l->Chave.lct_tipo > 0 && l->Chave.lct_nota > 0 && l->Chave.lct_seq > 0;
}
bool TNotaImpostoCTRL::ValidateObject_LctoICMSEfetivo(const TNI_LctoICMSEfetivo* l) {
    return l && (positivo(l->lct_base) || positivo(l->lct_valor));
}
bool TNotaImpostoCTRL::ValidateObject_LctoICMSIsencao(const TNI_LctoICMSIsencao* l) {
    // A partial-exemption rule above zero passes even when the base and the value are zero.
    return l &&
           (l->lct_regra_isencao_parcial > 0 || positivo(l->lct_valor_bc) || positivo(l->lct_valor_icms));
}
bool TNotaImpostoCTRL::ValidateObject_LctoDesoneracaoST(const TNI_LctoDesoneracaoST* l) {
    return l && positivo(l->lct_valor_desoneracao);
}
bool TNotaImpostoCTRL::ValidateObject_LctoFCPDiferimento(const TNI_LctoFCPDiferimento* l) {
    // Only the deferred amount counts; the operation and effective values alone do not.
    return l && positivo(l->lct_valor_diferido);
}

// ---- ICMS kind of a purchase-side item -------------------------------------------------------

void TNotaImpostoCTRL::SetTipoICMS(TNI_NotaImposto_Item& item) {
    // Both the CFOP and ICMS entries are required, and their absence throws. The ICMS kind becomes
    // 3 for the first group of codes and 0 for the second; any other code, such as 500, leaves the
    // kind as it was.
    Protege_Generico(kClasse, "SetTipoICMS", [&] {
        if (!item.CFOP || !item.ICMS)
            throw Exception(QStringLiteral("Item sem lançamento de CFOP ou de ICMS"));
        // CST and CSOSN numbers share one switch, since lct_cst_csosn holds either kind (0 to 90
        // or 101 to 900).
        switch (item.CFOP->lct_cst_csosn) {
            case 0:
            case 20:
            case 40:
            case 41:
            case 50:
            case 51:
            case 90:
            case 101:
            case 102:
            case 103:
            case 300:
            case 400:
                item.ICMS->lct_tipo_icms = 3;
                break;
            case 10:
            case 30:
            case 60:
            case 70:
            case 201:
                item.ICMS->lct_tipo_icms = 0;
                break;
            default:
                break;
        }
    });
}

// ---- notes posted before the tax entries existed ---------------------------------------------

void TNotaImpostoCTRL::Converter_NotaImpostoItem(const TNI_ChaveItem& chave, bool reset, QString& status) {
    // status starts as "--RECORD_FOUND" and only the DAO conversion can change it, so a call that
    // converts nothing returns that value.
    Protege_Generico(kClasse, "Converter_NotaImpostoItem", [&] {
        status = QStringLiteral("--RECORD_FOUND");
        guarda(std::make_shared<TNI_ChaveItem>(chave));
        // Converts when the item has no rows at all, or when reset is asked and the DAO reports
        // divergent totals. The divergence query runs only when the item exists and reset is true.
        const bool converte = !dao_->NotaImpostoItem_Existe(chave) ||
                              (reset && dao_->NotaImpostoItem_TotalizadoresResetDivergencia(chave));
        if (!converte) return;
        // lct_fg is passed as text and lct_seq is not among the values passed.
        dao_->Converter_NotaImpostoItem(QString::number(chave.lct_fg), chave.lct_base_oper, chave.lct_tipo,
                                        chave.lct_nota, chave.lct_serie, chave.lct_codigo_participante,
                                        status);
    });
}
