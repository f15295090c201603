#pragma once
// What the sale chooser ("nix427ep") leaves for a customer return chosen from a sale: a text file
// naming the pre-sale that holds the items given back, the sale, and the sale's sequence and CFOP
// of each chosen item in the order the items are loaded.

#include <QList>
#include <QString>
#include <QStringList>

struct TReg_ChaveVenda;

namespace SelecaoVendaRetorno {

struct TSelecaoVenda {
    qint64 PreVenda = 0;  // 0 when the first line is not a number
    QString ChaveVenda;
    QList<int> Sequencias;  // -1 for an entry that is not a number
    QStringList CFOPs;
};

// Lines 1, 2, 3 and 5, each read whole: a return of many items has lists far longer than any
// fixed-width text. The file is removed whatever it held, also when it could not be read.
TSelecaoVenda Ler_SelecaoVenda(const QString& caminho);

// The sale sequence of the n-th loaded item (from 0); -1 when the list names none.
int Sequencia_DoItem(const QList<int>& sequencias, int n);

// "" when both lists name exactly one entry per item of the pre-sale; otherwise the refusal: an
// item without its sequence would lose the sale's cost, CFOP and "already returned" bookkeeping.
QString Conferir_Itens(const QList<int>& sequencias, const QStringList& cfops, int itens);

// The sequences as the comma-separated text the promotion reply reads.
QString Texto_Sequencias(const QList<int>& sequencias);

// A sale posted before the per-item tax entries existed gets them from its older invoice lines, so
// that the return can copy them; "" when converted or already converted, else the failure. On its
// own it runs in a transaction of its own, committed only when converted. `transacaoDoChamador`: the
// statements run in the caller's open transaction, which is neither committed nor rolled back here.
QString ConverterTabelas_Retorno(const TReg_ChaveVenda& venda, int canal, bool transacaoDoChamador);

}  // namespace SelecaoVendaRetorno
