#pragma once
// The host parameters of the demo chain as scripts/run gives them to the host
// (db/demo/dk_cmyf_parametros.ini), set in the test program's host library.

#include "platform/host/HostConfig.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace mrqtest {

inline bool usarParametrosDemo() {
    HostConfig ini;
    if (!ini.load(sourceDir() + QStringLiteral("/db/demo/dk_cmyf_parametros.ini"))) return false;
    const QHash<QString, QString> parametros = ini.section(QStringLiteral("Parametros"));
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        Host_SetParametro(it.key().toInt(), it.value());
    return true;
}

}  // namespace mrqtest
