#pragma once
// Origin items of returns for the tax tests: the older sale-line tables that the return calculator
// reads (quantity, total, discount and extras) and the stored tax entries of a sold item, written
// straight on the server.

#include <QString>

#include "tax/NotaImposto.h"
#include "testing/TestEnvironment.h"

namespace linhasorigem {

// The sale lines the return reads, as the sale side keeps them.
inline void criaTabelasVenda() {
    mrqtest::execSql(
        "create table if not exists estlct2v (lct_fg int not null, lct_tipo int not null, lct_nota int not "
        "null,"
        " lct_serie varchar(10) not null, lct_seq int not null, lct_codigo int not null default 0,"
        " lct_qtde int not null default 0, lct_vlr_total decimal(15,4) not null default 0,"
        " lct_vlr_descto decimal(15,4) not null default 0,"
        " primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq))");
    mrqtest::execSql(
        "create table if not exists estlct7v (lct_fg int not null, lct_tipo int not null, lct_nota int not "
        "null,"
        " lct_serie varchar(10) not null, lct_seq int not null, lct_vlr_frete decimal(15,4) null,"
        " lct_vlr_seguro decimal(15,4) null, lct_vlr_despesa decimal(15,4) null,"
        " primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq))");
}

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
