/*
 * Turns a text with named placeholders into PREPARE and EXECUTE statements and prepares it at most
 * once per connection id.
 */
#include "framework/ComandoPreparado.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "framework/MapaLinha.h"
#include "platform/host/dk_cmyf.h"

namespace preparado {

Comando Montar(const QString& nome, const QString& texto, bool umaVez) {
    QHash<QString, int> vezes;
    // This first pass only counts each marker's occurrences; its replaced text is thrown away.
    if (umaVez)
        MapaLinha::ValoresNomeados::TrocaMarcadores(texto,
                                                    [&](const QString& m) { return ++vezes[m], QString(); });
    QStringList usando;
    QSet<QString> tomados;
    QString sql = MapaLinha::ValoresNomeados::TrocaMarcadores(texto, [&](const QString& m) -> QString {
        // Without umaVez every count is 0, so each occurrence becomes "?" and is listed once per
        // occurrence in USING.
        if (vezes.value(m) < 2) {
            usando << m;
            return QStringLiteral("?");
        }
        // A repeated marker :x becomes @mrq_ni_x, assigned where it first occurs and read at the
        // others, so USING lists :x once.
        const QString variavel = QStringLiteral("@mrq_ni_") + m.mid(1);
        if (tomados.contains(m)) return variavel;
        tomados.insert(m);
        usando << m;
        return QLatin1Char('(') + variavel + QStringLiteral(" := ?)");
    });
    // Quoted as the server reads a literal: a backslash in the text is one, not an escape.
    sql.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    sql.replace(QLatin1Char('\''), QStringLiteral("''"));
    Comando c;
    c.preparo = QStringLiteral("prepare ") + nome + QStringLiteral(" from '") + sql + QLatin1Char('\'');
    c.execucao = QStringLiteral("execute ") + nome +
                 (usando.isEmpty() ? QString() : QStringLiteral(" using ") + usando.join(u", "));
    return c;
}

void Preparar(int canal, Comando& c) {
    // Prepared already on this connection id: nothing is sent.
    if (c.conexao != 0 && c.conexao == Host_IdConexao()) return;
    Envia_SQL(c.preparo);
    MapaLinha::ValoresNomeados().liga(canal, c.preparo);
    Exec_SQL(canal, EXEC_EXECUTAR);
    c.conexao = Host_IdConexao();
}

}  // namespace preparado
