#pragma once
// A select or a compound statement prepared on the server once per connection and then run by
// EXECUTE with its values: the server parses a long text once, not at every run.

#include <QString>

#include "platform/host/Exception.h"

namespace preparado {

struct Comando {
    QString preparo;            // "prepare <nome> from '...'", "?" in place of each placeholder
    QString execucao;           // "execute <nome> using :a, :b, ...", the placeholders' values by name
    unsigned long conexao = 0;  // the connection it was prepared on (0: none)
};

// The PREPARE and EXECUTE of `texto` under `nome`. The server parses the values of every EXECUTE:
// with `umaVez`, a placeholder that occurs more than once takes its value into a session variable
// where it first occurs and reads it at the others, so that the EXECUTE carries each value once.
// Only for statements run in order (the inserts of a compound statement).
Comando Montar(const QString& nome, const QString& texto, bool umaVez = false);

// Prepares `c` on `canal` unless it already is on this connection.
void Preparar(int canal, Comando& c);

// The server's "unknown prepared statement handler": prepared on a connection that is gone (a
// connection made anew after a restart can get the old number).
constexpr int kDesconhecido = 1243;

// Prepares `c` when needed, then `executar()`; when the server no longer knows it, once more,
// prepared anew.
template <class F>
auto Executar(int canal, Comando& c, F&& executar) {
    Preparar(canal, c);
    try {
        return executar();
    } catch (const EZSQLException& e) {
        if (e.ErrorCode() != kDesconhecido) throw;
        c.conexao = 0;
        Preparar(canal, c);
        return executar();
    }
}

}  // namespace preparado
