#pragma once
// Requests of the document objects to the chain's central numbering server that carry their own
// field order (transfer number check, entry-note lock). The generic sequencer client serves the
// others.

#include <QString>
#include <functional>

#include "framework/UtilDLL_SeqWEB.h"

namespace PedidoCentral {

using Campos = TCamposSeqWEB;

// Posts the fields to "get_ids.php" of the server of host parameter 133 and answers the reply.
// An unknown address or a failed post (refused, time-out) comes back as a text naming `metodo`,
// never as an empty reply: the callers read "" as "the number may be used".
QString Enviar(const Campos& campos, const QString& metodo);

// "(WEB): Lançamento <nota> já foi ou está sendo processado pela filial <filial>" with the
// replication advice.
QString MensagemTrava(qint64 nota, const QString& filial);

// Reads the reply of a number check: `livre` gives "", `existe` gives `mensagemExiste()` (made
// only then: most checks find the number free), a reply
// beginning with `trava` gives the lock message naming the branch after the first ":", an empty
// reply a refusal (it must never let a number through), any other reply itself.
QString Interpreta(const QString& resposta, const char* livre, const char* existe,
                   const std::function<QString()>& mensagemExiste, const char* trava, qint64 nota);

}  // namespace PedidoCentral
