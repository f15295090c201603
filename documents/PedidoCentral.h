#pragma once
// Requests of the document objects to the chain's central numbering server that carry their own
// field order (transfer number check, entry-note lock). The generic sequencer client serves the
// others.

#include <QList>
#include <QPair>
#include <QString>

namespace PedidoCentral {

using Campos = QList<QPair<QString, QString>>;

// Posts the fields to "get_ids.php" of the server of host parameter 133 and answers the reply.
// An unknown address or a failed post (refused, time-out) comes back as a text naming `metodo`,
// never as an empty reply: the callers read "" as "the number may be used".
QString Enviar(const Campos& campos, const QString& metodo);

// "(WEB): Lançamento <nota> já foi ou está sendo processado pela filial <filial>" with the
// replication advice.
QString MensagemTrava(qint64 nota, const QString& filial);

// The refusal of a reply that says nothing: an empty answer must never let a number through.
QString MensagemRespostaVazia(qint64 nota);

}  // namespace PedidoCentral
