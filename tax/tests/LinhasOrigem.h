#pragma once
// Origin items of returns for the tax tests: the stored tax entries of a sold item, written straight
// on the server.

#include <QString>

#include "tax/NotaImposto.h"
#include "testing/TestEnvironment.h"

namespace linhasorigem {

inline TNI_ChaveItem chave(int nota, int seq = 1) {
    TNI_ChaveItem k;
    k.lct_fg = 1;
    k.lct_base_oper = 0;
    k.lct_tipo = 4;
    k.lct_nota = nota;
    k.lct_serie = QStringLiteral("1");
    k.lct_seq = seq;
    return k;
}

// One stored entry of the item: `colunas` and `valores` after the key columns.
inline void insere(const char* tabela, const TNI_ChaveItem& k, const QString& colunas,
                   const QString& valores) {
    mrqtest::execSql(
        QStringLiteral("insert into %1 (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
                       "lct_codigo_participante, %2) values (%3, %4, %5, %6, '%7', %8, %9, %10)")
            .arg(QString::fromLatin1(tabela), colunas)
            .arg(k.lct_fg)
            .arg(k.lct_base_oper)
            .arg(k.lct_tipo)
            .arg(k.lct_nota)
            .arg(k.lct_serie)
            .arg(k.lct_seq)
            .arg(k.lct_codigo_participante)
            .arg(valores));
}

}  // namespace linhasorigem
