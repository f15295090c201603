#pragma once
// The lookup of a master-data register by its code, for the classes that keep the last register
// read: the right and the code are checked, the kept register answers when it serves, otherwise
// the row is read. Status "" found, Status::kEof no row, anything else the reason.

#include <QString>

#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"

struct ConsultaCodigo {
    QString campo;     // the code's name in the message of a code that is not a number
    QString sql;       // the select with one placeholder, the code
    QString soAtivos;  // added to `sql` when inactive registers do not count
};

// `limpa()` empties the register when there is no row; `le()` reads the current row into it. The
// kept register serves a second lookup of its code unless it is inactive and only active ones count
// now while inactive ones were allowed when it was read.
template <typename Registro, typename Limpa, typename Le>
void Consulta_PorCodigo(const TClass_Base& base, const ConsultaCodigo& q, const QString& codigo,
                        bool somenteAtivos, QString& guardado, bool& guardadoComInativos, Registro& reg,
                        Limpa&& limpa, Le&& le, QString& status) {
    status = Status::kErroDefault;
    if (!base.Consulta_Permitida(codigo, q.campo, status)) return;
    if (codigo == guardado && (!somenteAtivos || !guardadoComInativos || reg.Situacao != 1)) {
        status.clear();
        return;
    }
    const int canal = base.Canal();
    base.Valida_Tabela(canal);
    Envia_SQL(q.sql + (somenteAtivos ? q.soAtivos : QString()));
    MapaLinha::Valores(canal).add(SQL_INTEIRO, codigo);
    Exec_SQL(canal, EXEC_ABRIR);
    if (Exec_SQL(canal, EXEC_EOF)) {
        status = Status::kEof;
        limpa();
        reg.Codigo = codigo;
        return;
    }
    le();
    guardado = codigo;
    guardadoComInativos = !somenteAtivos;
    status.clear();
}
