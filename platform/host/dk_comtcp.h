#pragma once
// The host's HTTP form-post library: collect fields, then post them synchronously.

#include <QString>

#include "platform/host/Exception.h"

MRQ_EXPORT void AddParametroToPost(const QString& nome, const QString& valor, int primeiro);
// Posts the collected form to http://host:porta/caminho and returns the reply body. An HTTP error
// status raises EIdHTTPProtocolException with the body; no answer in time raises Exception.
MRQ_EXPORT QString Envia_Str(const QString& host, const QString& porta, const QString& caminho,
                             int timeoutSegundos);
