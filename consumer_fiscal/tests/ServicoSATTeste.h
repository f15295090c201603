#pragma once
// The S@T service stand-in of the build as a process of its own, on the test program's database
// (its program folder's dk_cmyf.ini), with the scenario asked; stopped when the object goes.

#include <QProcess>
#include <QStringList>
#include <csignal>

#include "testing/TestEnvironment.h"

namespace satteste {

class ServicoSAT {
public:
    explicit ServicoSAT(const QString& cenario = QStringLiteral("normal"), int atrasoSegundos = 0) {
        mrqtest::useDatabase();
        processo_.setProgram(qEnvironmentVariable("MRQ415_BUILD_DIR") +
                             QStringLiteral("/program/sat_servico"));
        processo_.setArguments({QStringLiteral("--pasta"), mrqtest::programFolder(),
                                QStringLiteral("--cenario"), cenario, QStringLiteral("--atraso"),
                                QString::number(atrasoSegundos), QStringLiteral("--intervalo"),
                                QStringLiteral("50")});
        processo_.start();
        pronto_ = processo_.waitForStarted(5000) && processo_.waitForReadyRead(10000) &&
                  processo_.readLine().startsWith("sat_servico pronto");
    }
    ~ServicoSAT() {
        if (processo_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(processo_.processId()), SIGTERM);
        if (!processo_.waitForFinished(5000)) processo_.kill();
        processo_.waitForFinished(2000);
    }
    bool Pronto() const { return pronto_; }
    // What the service printed so far (one line per command answered) and its errors.
    QString Saida() {
        return QString::fromUtf8(processo_.readAllStandardOutput() + processo_.readAllStandardError());
    }

private:
    QProcess processo_;
    bool pronto_ = false;
};

}  // namespace satteste
