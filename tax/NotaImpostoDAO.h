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

    void Delete_LctoCFOP(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoCFOP> get_LctoCFOP(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoCFOP> TableToObject_LctoCFOP();
    void InsertUpdate_LctoCFOP(const TNI_LctoCFOP& lcto);

    void Delete_LctoPisCofins(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoPisCofins> get_LctoPisCofins(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoPisCofins> TableToObject_LctoPisCofins();
    void InsertUpdate_LctoPisCofins(const TNI_LctoPisCofins& lcto);

    void Delete_LctoICMS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMS> get_LctoICMS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMS> TableToObject_LctoICMS();
    void InsertUpdate_LctoICMS(const TNI_LctoICMS& lcto);

    void Delete_LctoFCP(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCP> get_LctoFCP(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCP> TableToObject_LctoFCP();
    void InsertUpdate_LctoFCP(const TNI_LctoFCP& lcto);

    void Delete_LctoICMSST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSST> get_LctoICMSST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSST> TableToObject_LctoICMSST();
    void InsertUpdate_LctoICMSST(const TNI_LctoICMSST& lcto);

    void Delete_LctoFCPST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPST> get_LctoFCPST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPST> TableToObject_LctoFCPST();
    void InsertUpdate_LctoFCPST(const TNI_LctoFCPST& lcto);

    void Delete_LctoICMSSTRet(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSSTRet> get_LctoICMSSTRet(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSSTRet> TableToObject_LctoICMSSTRet();
    void InsertUpdate_LctoICMSSTRet(const TNI_LctoICMSSTRet& lcto);

    void Delete_LctoFCPSTRet(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPSTRet> get_LctoFCPSTRet(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPSTRet> TableToObject_LctoFCPSTRet();
    void InsertUpdate_LctoFCPSTRet(const TNI_LctoFCPSTRet& lcto);

    void Delete_LctoDesoneracao(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoDesoneracao> get_LctoDesoneracao(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoDesoneracao> TableToObject_LctoDesoneracao();
    void InsertUpdate_LctoDesoneracao(const TNI_LctoDesoneracao& lcto);

    void Delete_LctoDesoneracaoST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoDesoneracaoST> get_LctoDesoneracaoST(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoDesoneracaoST> TableToObject_LctoDesoneracaoST();
    void InsertUpdate_LctoDesoneracaoST(const TNI_LctoDesoneracaoST& lcto);

    void Delete_LctoISS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoServicoISS> get_LctoISS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoServicoISS> TableToObject_LctoISS();
    void InsertUpdate_LctoISS(const TNI_LctoServicoISS& lcto);

    void Delete_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave);
    std::shared_ptr<TNI_LctoAjusteICMS> get_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave);
    std::shared_ptr<TNI_LctoAjusteICMS> TableToObject_LctoAjusteICMS();
    void InsertUpdate_LctoAjusteICMS(const TNI_LctoAjusteICMS& lcto);

    void Delete_LctoCreditoICMSSN(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoCreditoICMSSN> get_LctoCreditoICMSSN(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoCreditoICMSSN> TableToObject_LctoCreditoICMSSN();
    void InsertUpdate_LctoCreditoICMSSN(const TNI_LctoCreditoICMSSN& lcto);

    void Delete_LctoICMSEfetivo(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSEfetivo> get_LctoICMSEfetivo(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSEfetivo> TableToObject_LctoICMSEfetivo();
    void InsertUpdate_LctoICMSEfetivo(const TNI_LctoICMSEfetivo& lcto);

    void Delete_LctoICMSIsencao(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSIsencao> get_LctoICMSIsencao(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoICMSIsencao> TableToObject_LctoICMSIsencao();
    void InsertUpdate_LctoICMSIsencao(const TNI_LctoICMSIsencao& lcto);

    void Delete_LctoFCPDiferimento(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPDiferimento> get_LctoFCPDiferimento(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoFCPDiferimento> TableToObject_LctoFCPDiferimento();
    void InsertUpdate_LctoFCPDiferimento(const TNI_LctoFCPDiferimento& lcto);

    void Delete_LctoExtras(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoExtras> get_LctoExtras(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoExtras> TableToObject_LctoExtras();
    void InsertUpdate_LctoExtras(const TNI_LctoExtras& lcto);

    void Delete_LctoPartilhaICMS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoPartilhaICMS> get_LctoPartilhaICMS(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoPartilhaICMS> TableToObject_LctoPartilhaICMS();
    void InsertUpdate_LctoPartilhaICMS(const TNI_LctoPartilhaICMS& lcto);

    void Delete_LctoTerceiros(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoTerceiros> get_LctoTerceiros(const TNI_ChaveItem& chave);
    std::shared_ptr<TNI_LctoTerceiros> TableToObject_LctoTerceiros();
    void InsertUpdate_LctoTerceiros(const TNI_LctoTerceiros& lcto);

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
