#pragma once
// The one door to the store of per-item tax entries: reads the entries of an item as a whole or one
// kind at a time, writes a whole item (each entry only when it is worth a row), deletes a whole item
// or note. It runs no transaction of its own: the posting that calls it owns the transaction.
// Failures are re-raised as "<TNotaImpostoCTRL.Operation> message", nesting the prefixes of the
// operations they pass through.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tax/NotaImposto.h"
#include "tax/NotaImpostoDAO.h"

class TNotaImpostoCTRL {
public:
    // `canal`: one of the host library's query channels 1 to 5.
    explicit TNotaImpostoCTRL(std::uint8_t canal);
    TNotaImpostoCTRL(const TNotaImpostoCTRL&) = delete;
    TNotaImpostoCTRL& operator=(const TNotaImpostoCTRL&) = delete;

    TNotaImpostoDAO& DAO() { return *dao_; }

    // The rows of the key in every table; sequence 0 is every item of the note.
    void Delete_NotaImpostoItem(const TNI_ChaveItem& chave);
    // Never null: a key without rows gives an item whose slots are all empty.
    std::shared_ptr<TNI_NotaImposto_Item> get_NotaImpostoItem(const TNI_ChaveItem& chave);
    // Every item of the note with entries (the key's sequence aside), by sequence, each as
    // get_NotaImpostoItem gives it; one query for the whole note.
    std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>> get_NotaImpostoNota(
        const TNI_ChaveItem& chave);

    std::shared_ptr<TNI_LctoCFOP> get_LctoCFOP(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoDesoneracao> get_LctoDesoneracao(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCP> get_LctoFCP(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPST> get_LctoFCPST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPSTRet> get_LctoFCPSTRet(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMS> get_LctoICMS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSST> get_LctoICMSST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSSTRet> get_LctoICMSSTRet(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoPartilhaICMS> get_LctoPartilhaICMS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSEfetivo> get_LctoICMSEfetivo(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSIsencao> get_LctoICMSIsencao(const TNI_ChaveItem& chave);
    // The first adjustment row of the item, whatever its operator.
    std::shared_ptr<TNI_LctoAjusteICMS> get_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave);

    // Writes every entry that passes its test, in slot order. Before any row is written: derives
    // the ICMS kind of a purchase-side item that carries the supplier's data (unless skipped), and
    // refuses the item when an entry to be written carries another item's key.
    void InsertUpdate_NotaImpostoItem(TNI_NotaImposto_Item& item, bool semTipoICMS = false);

    // One write per kind: the entry is written only when it passes its test; a null entry does
    // nothing.
    void InsertUpdate_LctoTerceiros(const std::shared_ptr<TNI_LctoTerceiros>& lcto);
    void InsertUpdate_LctoCFOP(const std::shared_ptr<TNI_LctoCFOP>& lcto);
    void InsertUpdate_LctoPisCofins(const std::shared_ptr<TNI_LctoPisCofins>& lcto);
    void InsertUpdate_LctoICMS(const std::shared_ptr<TNI_LctoICMS>& lcto);
    void InsertUpdate_LctoFCP(const std::shared_ptr<TNI_LctoFCP>& lcto);
    void InsertUpdate_LctoICMSST(const std::shared_ptr<TNI_LctoICMSST>& lcto);
    void InsertUpdate_LctoFCPST(const std::shared_ptr<TNI_LctoFCPST>& lcto);
    void InsertUpdate_LctoICMSSTRet(const std::shared_ptr<TNI_LctoICMSSTRet>& lcto);
    void InsertUpdate_LctoFCPSTRet(const std::shared_ptr<TNI_LctoFCPSTRet>& lcto);
    void InsertUpdate_LctoDesoneracao(const std::shared_ptr<TNI_LctoDesoneracao>& lcto);
    void InsertUpdate_LctoISS(const std::shared_ptr<TNI_LctoServicoISS>& lcto);
    void InsertUpdate_LctoAjusteICMS(const std::shared_ptr<TNI_LctoAjusteICMS>& lcto);
    void InsertUpdate_LctoCreditoICMSSN(const std::shared_ptr<TNI_LctoCreditoICMSSN>& lcto);
    void InsertUpdate_LctoExtras(const std::shared_ptr<TNI_LctoExtras>& lcto);
    void InsertUpdate_LctoPartilhaICMS(const std::shared_ptr<TNI_LctoPartilhaICMS>& lcto);
    void InsertUpdate_LctoICMSEfetivo(const std::shared_ptr<TNI_LctoICMSEfetivo>& lcto);
    void InsertUpdate_LctoICMSIsencao(const std::shared_ptr<TNI_LctoICMSIsencao>& lcto);
    void InsertUpdate_LctoDesoneracaoST(const std::shared_ptr<TNI_LctoDesoneracaoST>& lcto);
    void InsertUpdate_LctoFCPDiferimento(const std::shared_ptr<TNI_LctoFCPDiferimento>& lcto);

    // Whether an entry is worth a row; false for a null entry.
    // ICMS kind of the fiscal books (0 taxed, 1 tax substitution, 2 exempt, 3 not taxed, ...) of an
    // item with a CFOP entry, from its CST and the entries it carries (by their values for an item
    // computed in memory, whose slots are all there).
    static int TipoICMS_Livro(const TNI_NotaImposto_Item& item, bool pelosValores = false);
    static bool ValidateObject_LctoTerceiros(const TNI_LctoTerceiros* l);
    static bool ValidateObject_LctoCFOP(const TNI_LctoCFOP* l);
    static bool ValidateObject_LctoPisCofins(const TNI_LctoPisCofins* l);
    static bool ValidateObject_LctoICMS(const TNI_LctoICMS* l);
    static bool ValidateObject_LctoFCP(const TNI_LctoFCP* l);
    static bool ValidateObject_LctoICMSST(const TNI_LctoICMSST* l);
    static bool ValidateObject_LctoFCPST(const TNI_LctoFCPST* l);
    static bool ValidateObject_LctoICMSSTRet(const TNI_LctoICMSSTRet* l);
    static bool ValidateObject_LctoFCPSTRet(const TNI_LctoFCPSTRet* l);
    static bool ValidateObject_LctoDesoneracao(const TNI_LctoDesoneracao* l);
    static bool ValidateObject_LctoISS(const TNI_LctoServicoISS* l);
    static bool ValidateObject_LctoAjusteICMS(const TNI_LctoAjusteICMS* l);
    static bool ValidateObject_LctoCreditoICMSSN(const TNI_LctoCreditoICMSSN* l);
    static bool ValidateObject_LctoExtras(const TNI_LctoExtras* l);
    static bool ValidateObject_LctoPartilhaICMS(const TNI_LctoPartilhaICMS* l);
    static bool ValidateObject_LctoICMSEfetivo(const TNI_LctoICMSEfetivo* l);
    static bool ValidateObject_LctoICMSIsencao(const TNI_LctoICMSIsencao* l);
    static bool ValidateObject_LctoDesoneracaoST(const TNI_LctoDesoneracaoST* l);
    static bool ValidateObject_LctoFCPDiferimento(const TNI_LctoFCPDiferimento* l);

    // The ICMS kind of the item's ICMS entry from the CST/CSOSN of its CFOP entry; raises when
    // either entry is missing.
    void SetTipoICMS(TNI_NotaImposto_Item& item);

    // The entries of a note posted before they existed, built from its item lines: status
    // "--RECORD_FOUND" when the note already has entries (and, with `reset`, its totals agree);
    // empty when the conversion ran. Runs inside the caller's transaction.
    void Converter_NotaImpostoItem(const TNI_ChaveItem& chave, bool reset, QString& status);

    // Objects handed to or returned by the reads and writes, kept alive with the controller.
    std::size_t Qtde_Guardados() const { return guardados_.size(); }

private:
    void guarda(std::shared_ptr<const void> objeto);
    std::shared_ptr<TNI_NotaImposto_Item> completaLido(std::shared_ptr<TNI_NotaImposto_Item> item);
    template <typename Classe, typename Chave>
    std::shared_ptr<Classe> le(const char* metodo,
                               std::shared_ptr<Classe> (TNotaImpostoDAO::*get)(const Chave&),
                               const Chave& chave);
    template <typename Classe>
    void grava(const char* metodo, bool (*valida)(const Classe*),
               void (TNotaImpostoDAO::*insere)(const Classe&), const std::shared_ptr<Classe>& lcto);
    // The whole-item write one entry at a time, each through its own write.
    void InsertUpdate_PorLancamento(TNI_NotaImposto_Item& item);

    std::unique_ptr<TNotaImpostoDAO> dao_;
    std::vector<std::shared_ptr<const void>> guardados_;
};
