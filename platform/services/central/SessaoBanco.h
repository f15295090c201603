#pragma once
// How the central numbering server stand-in tells the chain's database sessions apart: the
// connection id with the server thread that serves it. The text stays the same while the session
// lives; once the session has ended the id is gone, or (after a restart of the server) names
// another session served by another thread.

#include <QString>

namespace mrqservices {

// The query of the session that holds connection `conexao` (its id as text): one column named
// "sessao", no row once no session has the id. A null text when `conexao` is no connection id.
inline QString SqlSessao(const QString& conexao) {
    bool ok = false;
    const qint64 id = conexao.trimmed().toLongLong(&ok);
    if (!ok) return QString();
    return QStringLiteral(
               "select concat(id, ':', tid) as sessao from information_schema.processlist where id = %1")
        .arg(id);
}

}  // namespace mrqservices
