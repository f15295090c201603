#pragma once
// The SQL of the per-item tax entry tables and nothing else: for each kind of entry, delete the rows
// of a note (sequence 0) or of one item, read the row of one item into a new entry, convert the
// channel's current row into an entry, and write an entry by "insert ... on duplicate key update".
// Every statement runs on one query channel of the host library, inside whatever transaction the
// caller holds. Failures are re-raised as "<TNotaImpostoDAO.Operation> message".

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

#include "tax/NotaImposto.h"

class TNotaImpostoDAO {
public:
    explicit TNotaImpostoDAO(std::uint8_t canal);
    TNotaImpostoDAO(const TNotaImpostoDAO&) = delete;
    TNotaImpostoDAO& operator=(const TNotaImpostoDAO&) = delete;

    std::uint8_t Canal() const { return canal_; }
    // Text of the last statement sent.
    const QString& SQL() const { return sql_; }

    // Adjustment key of the same item with operator 0 (every operator, in a delete).
    TNI_ChaveItemAjuste CastChaveNotaToChaveNotaAjuste(const TNI_ChaveItem& chave) const;

#define MRQ_DAO_LCTO(X, Classe, Chave)                       \
    void Delete_Lcto##X(const Chave& chave);                 \
    std::shared_ptr<Classe> get_Lcto##X(const Chave& chave); \
    std::shared_ptr<Classe> TableToObject_Lcto##X();         \
    void InsertUpdate_Lcto##X(const Classe& lcto);

    MRQ_DAO_LCTO(CFOP, TNI_LctoCFOP, TNI_ChaveItem)
    MRQ_DAO_LCTO(PisCofins, TNI_LctoPisCofins, TNI_ChaveItem)
    MRQ_DAO_LCTO(ICMS, TNI_LctoICMS, TNI_ChaveItem)
    MRQ_DAO_LCTO(FCP, TNI_LctoFCP, TNI_ChaveItem)
    MRQ_DAO_LCTO(ICMSST, TNI_LctoICMSST, TNI_ChaveItem)
    MRQ_DAO_LCTO(FCPST, TNI_LctoFCPST, TNI_ChaveItem)
    MRQ_DAO_LCTO(ICMSSTRet, TNI_LctoICMSSTRet, TNI_ChaveItem)
    MRQ_DAO_LCTO(FCPSTRet, TNI_LctoFCPSTRet, TNI_ChaveItem)
    MRQ_DAO_LCTO(Desoneracao, TNI_LctoDesoneracao, TNI_ChaveItem)
    MRQ_DAO_LCTO(DesoneracaoST, TNI_LctoDesoneracaoST, TNI_ChaveItem)
    MRQ_DAO_LCTO(ISS, TNI_LctoServicoISS, TNI_ChaveItem)
    MRQ_DAO_LCTO(AjusteICMS, TNI_LctoAjusteICMS, TNI_ChaveItemAjuste)
    MRQ_DAO_LCTO(CreditoICMSSN, TNI_LctoCreditoICMSSN, TNI_ChaveItem)
    MRQ_DAO_LCTO(ICMSEfetivo, TNI_LctoICMSEfetivo, TNI_ChaveItem)
    MRQ_DAO_LCTO(ICMSIsencao, TNI_LctoICMSIsencao, TNI_ChaveItem)
    MRQ_DAO_LCTO(FCPDiferimento, TNI_LctoFCPDiferimento, TNI_ChaveItem)
    MRQ_DAO_LCTO(Extras, TNI_LctoExtras, TNI_ChaveItem)
    MRQ_DAO_LCTO(PartilhaICMS, TNI_LctoPartilhaICMS, TNI_ChaveItem)
    MRQ_DAO_LCTO(Terceiros, TNI_LctoTerceiros, TNI_ChaveItem)
#undef MRQ_DAO_LCTO

    // ---- a whole item ----
    // Fills the nineteen slots with the item's entries by one query; a slot without a row is null.
    void get_NotaImpostoItem(const TNI_ChaveItem& chave, TNI_NotaImposto_Item& item);
    // Every item of the note (the key's sequence aside) that has an entry in any table, by its
    // sequence, read as get_NotaImpostoItem reads one, by one query.
    void get_NotaImpostoNota(const TNI_ChaveItem& chave, std::map<std::int32_t, TNI_NotaImposto_Item>& itens);
    // Writes every present entry of the item, in slot order, by one statement.
    void InsertUpdate_NotaImpostoItem(const TNI_NotaImposto_Item& item);
    // The rows of the key in every table, in the controller's order, by one statement; sequence 0
    // is every item of the note.
    void Delete_NotaImpostoItem(const TNI_ChaveItem& chave);

    // ---- notes posted before the tax entries existed ----
    // Whether the note (the key's sequence aside) has CFOP entries.
    bool NotaImpostoItem_Existe(const TNI_ChaveItem& chave);
    // A purchase-side note without posting origin whose total differs from the sum of its items:
    // its entries are deleted and the answer is true.
    bool NotaImpostoItem_TotalizadoresResetDivergencia(const TNI_ChaveItem& chave);
    // Builds the missing entries of a note (number above 0) or of every note of the branches in
    // the comma-separated `filiais` (number 0 or less) from the tax columns of its item lines;
    // existing entries stay. `status` is emptied.
    void Converter_NotaImpostoItem(const QString& filiais, std::int16_t baseOper, std::int16_t tipo,
                                   std::int32_t nota, const QString& serie, std::int64_t participante,
                                   QString& status);

private:
    std::uint8_t canal_;
    QString sql_;
};
