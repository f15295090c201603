#pragma once
// What a child process of a test (a terminal driven by lines on its input) prints, read line by
// line as it comes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace mrqtest {

// The next line `processo` prints that begins with `inicio`; every line read goes to `saida`, and
// `lido` keeps what came after it. A failure of the test, and "", when none comes in two minutes.
inline QString esperarLinha(QProcess& processo, QByteArray& lido, QStringList& saida, const QString& inicio) {
    for (;;) {
        const qsizetype fim = lido.indexOf('\n');
        if (fim >= 0) {
            const QString linha = QString::fromUtf8(lido.left(fim));
            lido.remove(0, fim + 1);
            saida << linha;
            if (linha.startsWith(inicio)) return linha;
            continue;
        }
        if (!processo.waitForReadyRead(120000)) {
            ADD_FAILURE() << "no " << inicio.toStdString()
                          << " from the child: " << saida.join('\n').toStdString();
            return QString();
        }
        lido += processo.readAllStandardOutput();
    }
}

}  // namespace mrqtest
