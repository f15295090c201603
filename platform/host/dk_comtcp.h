#pragma once
// The host's HTTP form-post library: collect fields, then post them synchronously.

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/host/Exception.h"

MRQ_EXPORT void AddParametroToPost(const QString& nome, const QString& valor, int primeiro);
// The most a reply may hold, in bytes (the central server answers one line).
constexpr int Host_kLimiteResposta = 1 << 20;
// Posts the collected form to http://host:porta/caminho and returns the reply body, never empty.
// Any status but 2xx (a redirection too) raises EIdHTTPProtocolException with the status and the
// body; a 2xx with an empty body raises it too, its message telling so (isRespostaVazia); a reply
// beyond Host_kLimiteResposta, no answer in time or no server raise Exception.
MRQ_EXPORT QString Envia_Str(const QString& host, const QString& porta, const QString& caminho,
                             int timeoutSegundos);
// True when the text (a failure's message, also re-raised or turned into a reply text with a
// prefix) is that of a success with an empty body: for a caller to whom an empty answer means
// something ("this server does not offer it").
MRQ_EXPORT bool isRespostaVazia(const QString& texto);

// One form post as it went out: the trace of the library. Benchmarks replay what a posting sent,
// its posts included, and leave each post's time out of both sides.
struct Host_Post {
    QString host, porta, caminho;
    QList<QPair<QString, QString>> campos;  // the form's fields, in order
    int timeoutSegundos = 0;
    std::int64_t inicioNs = 0;  // std::chrono::steady_clock at the call, in nanoseconds
    std::int64_t fimNs = 0;     // and when it answered or failed
};
// Called with every post once it is over, answered or not. Off when empty. Answers the one it
// replaces.
using Host_GanchoPost = std::function<void(const Host_Post& post)>;
MRQ_EXPORT Host_GanchoPost Host_SetGanchoPost(Host_GanchoPost gancho);
