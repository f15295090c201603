#pragma once
// A step of the screen that reports its own failure: what it raises is shown through the host's
// error report under the step's place, and the step answers the status it had then. A lock
// conflict or a lost transaction still climbs: the run that owns the transaction acts on those.

#include <QString>
#include <exception>

#include "platform/host/dk_cmyf.h"

template <typename F>
QString Falha_Reportada(const QString& tela, const QString& local, const QString& falha, F&& corpo) {
    try {
        return corpo();
    } catch (const std::exception& e) {
        if (isConflitoBloqueio(e) || isTransacaoPerdida(e)) throw;
        Mostra_Erro(tela, QString::fromUtf8(e.what()), local, e);
        return falha;
    }
}
