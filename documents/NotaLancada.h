#pragma once
// The note the screen has just posted, as the folders that post steps of their own for it (the
// complementary texts, the cash diary) read it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

#include "framework/Currency.h"
#include "platform/host/HostRecords.h"

class TClass_BinTree;
class TListaItens;
struct TReg_ESTLCT1t;
struct TReg_ESTLCT1c;
struct TReg_CapaVenda;

// The note the screen's posting run has just written, as the steps that the fiscal and payment
// folders post for it read it: the header of its document family (the other two null), its lines, and what
// the entry knows of its parties. Filled by the run after the items, inside its transaction.
struct TNotaLancada {
    int Operacao = 0;
    int Familia = 2;   // 0 purchase side (losses), 1 sale side, 2 transfer side
    int TipoNota = 1;  // 0 "M1", 1 "D1", 2 "NF-e", 3 "NFC-e", 4 "S@T"
    const TReg_ESTLCT1t* CapaTransferencia = nullptr;
    const TReg_CapaVenda* CapaVenda = nullptr;
    const TReg_ESTLCT1c* CapaCompra = nullptr;
    const TListaItens* Itens = nullptr;  // the lines with their tax entries, in entry order
    TReg_ParametrosModulo Parametros;    // logged user and branch
    QString TextoOperacao;               // text of the operation box
    QString NomeParte;                   // the customer's name (families 1, 2), the supplier's (0)
    bool PlanoLancaCaixa = false;        // the operation's account posts to the cash diary
    QDateTime DataHoraLancamento;        // posting date-time and time of the run
    QString HoraLancamento;
    QString InfoComplDigitadas;  // typed complementary texts joined by "@#_#@"
    // Referenced document of the note (operations 1 and 6), "" when none.
    QString DocRef, SerieRef, DataEmissaoRef, CupomFiscalRef;
    // State of the note's destination ("" the branch's own): it chooses the operation's CFOP kind.
    QString UFDestino;
    // Operation 5, the agreement billing handed in with the note: its nine amounts (partial
    // payments, down payments, interest, manual inclusions, associate discount, sales on D1, M1,
    // NF-e and service notes), the first and last issue dates of the billed period, and the tree
    // of the billed notes (fields "Numero da Nota", "Serie da ECF", "COO da Nota"); null outside.
    std::array<Currency, 9> ValoresConvenio{};
    QDate EmissaoInicialConvenio, EmissaoFinalConvenio;
    TClass_BinTree* NotasConvenio = nullptr;
};
