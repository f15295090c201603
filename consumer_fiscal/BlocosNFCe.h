#pragma once
// The blocks of an NFC-e filled from the rows of the sale (header, payments, items): plain
// functions over a row of aliases, so that every rule is one place and can be checked without a
// database or an engine. The driver (uClass_NFCe_Documento.cpp) reads the rows and sends the
// blocks.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "consumer_fiscal/NFCeRegistros.h"

// One row of a query: column alias to its text as the database gives it ("" for NULL).
using TLinhaNFCe = QHash<QString, QString>;

// ---- header ---------------------------------------------------------------------------------

struct TContextoCabecalho {
    bool homologacao = false;  // sale operation kind 16
    bool forcarContingencia = false;
    bool ignorarContingencia = false;
    std::uint8_t ambiente = 1;  // deciphered from the branch's configuration
    std::uint8_t presenca = 1;
    std::uint8_t dispositivo = 2;
    QString matriculaConsumidor;  // host parameter 37: the unidentified consumer
    QString serieNumeracao;       // the series the note's number was reserved in
};

// The series of the note: the sale's, or for a sale stored without series ("--") the series its
// number was reserved in. Raises Exception when neither is a series.
std::int32_t Get_SerieNFCe(const QString& serieVenda, const QString& serieNumeracao);

// 1 when the sale's payment condition is 1 (credit), else 0.
std::uint8_t Get_IndicadorPagamentoNFCe(const TLinhaNFCe& l);
void Preencher_IDNFCe(const TLinhaNFCe& l, const TContextoCabecalho& c, TReg_IDNFCe& r);
void Preencher_EmitenteNFCe(const TLinhaNFCe& l, TReg_Emitente& r);
// `ieValida` (registration, state) tells whether the state accepts the registration.
void Preencher_DestinatarioNFCe(const TLinhaNFCe& l, const TContextoCabecalho& c,
                                const std::function<bool(const QString&, const QString&)>& ieValida,
                                TReg_Destinatario& r);
void Preencher_TransporteNFCe(const TLinhaNFCe& l, TReg_Transporte& r);

// ---- payments -------------------------------------------------------------------------------

// The payment blocks of the sale's payment rows, cut at the note total: a payment beyond what is
// left is sent for the rest (or not at all) and ends the list; no row gives one cash payment of
// the total.
std::vector<TReg_FormaPgto> Montar_PagamentosNFCe(const QList<TLinhaNFCe>& linhas, Currency totalNota,
                                                  std::uint8_t indicadorPagamento, bool cartaoComoOutros,
                                                  bool indicadorPagamento2);

// ---- items and totals -----------------------------------------------------------------------

struct TContextoItem {
    bool novasTabelas = false;  // taxes from the per-tax tables instead of estlct3v
    bool layout400 = true;
    bool homologacao = false;  // environment of the identification block is 1
    bool primeiro = false;     // the note's first item
    std::uint8_t crt = 2;      // the issuer's
    std::int32_t ibgeEmitente = 0;
    bool icmsEfetivo = false;  // the issuer's state asks for the effective-ICMS group
};

// The item block of one item row. Raises Exception with the message for the user when the row
// cannot make an item (a value that is not a number, a quantity of zero, a service item whose
// rate would divide by a base of zero).
void Preencher_ItemNFCe(const TLinhaNFCe& l, const TContextoItem& c, TReg_Item& r);
// Adds the item to the note totals; `saida` is the exit date-time of the identification block.
void Acumular_TotalNFCe(const TReg_Item& item, const QDateTime& saida, std::uint8_t crt, TReg_TotalNF& total);

// Conversions to the engine's numbering.
std::uint8_t Get_CSTIcmsEngine(int indiceCST);
std::uint8_t Get_CSOSNEngine(int indiceCST);
std::uint8_t Get_OrigemEngine(int origem);
std::uint8_t Get_CSTPisEngine(int tipo);
std::uint8_t Get_CSTCofinsEngine(int tipo);
