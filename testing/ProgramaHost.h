#pragma once
// The host program of the build run as a person runs it, on the demo chain: a program folder of its
// own (the host copied, the module, the host's libraries and the stand-ins linked from the build,
// the stand-ins' demo settings copied), its configuration naming the test program's database with
// every demo file loaded, and the chain's central numbering server on loopback watching the
// server's sessions, as scripts/run starts it. Each run answers its exit code and its two outputs.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/TestEnvironment.h"

namespace mrqtest {

struct SaidaHost {
    int codigo = -1;
    QString saida;
    QString erros;
};

class ProgramaHost {
public:
    // False (with the reason in `falha`) when the folder or the database could not be set up.
    bool Preparar(QString& falha) {
        if (!pasta_.isValid()) return falha = QStringLiteral("no temporary folder"), false;
        const QDir build(qEnvironmentVariable("MRQ415_BUILD_DIR") + QStringLiteral("/program"));
        const QStringList proprios{QStringLiteral("*.ini"), QStringLiteral("*.log"), QStringLiteral("*.cfg"),
                                   QStringLiteral("*.roteiro"), QStringLiteral("*.par")};
        for (const QFileInfo& f : build.entryInfoList(QDir::Files)) {
            if (QDir::match(proprios, f.fileName())) continue;
            const QString alvo = pasta_.filePath(f.fileName());
            // The host's own folder is where it was started from: a copy, not a link.
            const bool ok = f.fileName() == QLatin1String("mrq_host") ? QFile::copy(f.filePath(), alvo)
                                                                      : QFile::link(f.filePath(), alvo);
            if (!ok) return falha = QStringLiteral("cannot place ") + f.fileName(), false;
        }
        useDatabase();
        const QDir demo(sourceDir() + QStringLiteral("/db/demo"));
        for (const QString& nome : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(demo.filePath(nome));
            if (!f.open(QIODevice::ReadOnly)) return falha = QStringLiteral("cannot read ") + nome, false;
            execSql(QString::fromUtf8(f.readAll()));
        }
        // The stand-ins' demo settings, as scripts/run places them.
        const QDir programa(demo.filePath(QStringLiteral("programa")));
        for (const QString& nome : programa.entryList(QDir::Files))
            if (!QFile::copy(programa.filePath(nome), Arquivo(nome)))
                return falha = QStringLiteral("cannot copy ") + nome, false;
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        central_->vigiarSessoes(sessoesDoServidor());
        if (central_->iniciar() <= 0) return falha = QStringLiteral("central server did not start"), false;
        QFile parametros(demo.filePath(QStringLiteral("dk_cmyf_parametros.ini")));
        QFile ini(Arquivo(QStringLiteral("dk_cmyf.ini")));
        if (!parametros.open(QIODevice::ReadOnly) || !ini.open(QIODevice::WriteOnly))
            return falha = QStringLiteral("cannot write dk_cmyf.ini"), false;
        ini.write(QStringLiteral("[Conexao]\r\nSocket=%1\r\nBanco=%2\r\nUsuario=root\r\nSenha=\r\n"
                                 "[Sessao]\r\nUsuario=DEMO\r\nFilial=1\r\n")
                      .arg(dbSocket(), databaseName())
                      .toUtf8());
        ini.write(parametros.readAll());
        ini.write(QStringLiteral("133=http://127.0.0.1:%1/seq/\r\n").arg(central_->porta()).toUtf8());
        return true;
    }

    QString Arquivo(const QString& nome) const { return pasta_.filePath(nome); }
    // A host parameter in the host's configuration: its line replaced, or added (as scripts/run
    // changes them for its services).
    void DefinirParametro(int numero, const QString& valor) const {
        QFile f(Arquivo(QStringLiteral("dk_cmyf.ini")));
        if (!f.open(QIODevice::ReadOnly)) return;
        QString texto = QString::fromUtf8(f.readAll());
        f.close();
        const QString linha = QStringLiteral("%1=%2").arg(numero).arg(valor);
        const QRegularExpression atual(QStringLiteral("^%1=.*$").arg(numero),
                                       QRegularExpression::MultilineOption);
        if (texto.contains(atual))
            texto.replace(atual, linha);
        else
            texto += linha + QStringLiteral("\r\n");
        Escrever(QStringLiteral("dk_cmyf.ini"), texto.toUtf8());
    }
    // Written whole under another name and then put in place: a stand-in starting meanwhile reads
    // the old file or the new one, never one cut short (it reads its configuration once).
    void Escrever(const QString& nome, const QByteArray& conteudo) const {
        QSaveFile f(Arquivo(nome));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(conteudo);
            f.commit();
        }
    }

    SaidaHost Rodar(const QStringList& argumentos, int limiteMs = 60000) const {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(Arquivo(QStringLiteral("mrq_host")), argumentos);
        SaidaHost s;
        if (!p.waitForFinished(limiteMs)) {
            p.kill();
            p.waitForFinished();
            s.erros = QStringLiteral("the host did not end within the time limit");
            return s;
        }
        s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.saida = QString::fromUtf8(p.readAllStandardOutput());
        s.erros = QString::fromUtf8(p.readAllStandardError());
        return s;
    }

private:
    QTemporaryDir pasta_;
    std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
};

}  // namespace mrqtest
