#pragma once
// A second connection of the process, always in autocommit, beside the one the query channels
// share: for the few rows that must be permanent the moment they are written, whatever becomes of
// the transaction open on the channels (what an outside partner has already done for a note, so
// that a posting rolled back and run again does not ask the partner a second time). Each call
// connects with the host's configuration, runs one statement and disconnects: the calls are rare.
// Values replace the "?" of the text in order, quoted by the client library.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/host/Exception.h"

// Runs a statement that answers no rows; the number of rows it touched.
MRQ_EXPORT int Host_ExecutarAutonomo(const QString& sql, const QStringList& valores);
// Runs a select; its rows, each column as text (NULL as "").
MRQ_EXPORT QList<QStringList> Host_ConsultarAutonomo(const QString& sql, const QStringList& valores);
