#pragma once
// A partner library of the build put in the test's program folder, with no answers set and no
// calls logged yet.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "transfer_screen/tests/TelaTeste.h"

namespace mrqtest {

inline void instalarParceiro(const QString& nome) {
    const QString so = nome + ".so";
    QFile::remove(arquivoPrograma(so));
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/" + so, arquivoPrograma(so)));
    QFile::remove(arquivoPrograma(nome + ".log"));
    QFile::remove(arquivoPrograma(nome + ".cfg"));
}

}  // namespace mrqtest
