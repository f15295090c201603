#pragma once
// Small helpers of the payment classes' queries: a statement opened with its bound values, and a
// date bound as the host takes it.

#include <QDate>
#include <QString>

#include "framework/DateUtil.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace ConsultaLinhas {

// Sends the statement, binds the values that `liga` gives and opens it; true when a row is current.
template <typename F>
bool Abre(int canal, const QString& sql, F&& liga) {
    Envia_SQL(sql);
    MapaLinha::Valores v(canal);
    liga(v);
    Exec_SQL(canal, EXEC_ABRIR);
    return !Exec_SQL(canal, EXEC_EOF);
}

// The same with the values given by placeholder name. With EXEC_EXECUTAR the statement only runs
// (an insert, a delete) and the answer is false.
inline bool AbreNomeados(int canal, const QString& sql, const MapaLinha::ValoresNomeados& v,
                         int modo = EXEC_ABRIR) {
    Envia_SQL(sql);
    v.liga(canal, sql);
    Exec_SQL(canal, modo);
    return modo == EXEC_ABRIR && !Exec_SQL(canal, EXEC_EOF);
}

inline void LigaData(MapaLinha::Valores& v, QDate data) {
    v.add(SQL_DATA, DateUtil::textoData(data));
}

}  // namespace ConsultaLinhas
