#pragma once
// A loopback SMTP server for tests that keeps what it receives in a mailbox folder (the system's
// Python with aiosmtpd, as Debian installs it). Stop() ends it and lists what arrived.

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

class ServidorEmailTeste {
public:
    // Listens on a free port of 127.0.0.1; `caixa` is the mailbox folder.
    explicit ServidorEmailTeste(const QString& caixa) : caixa_(caixa) {
        QTcpServer livre;
        if (livre.listen(QHostAddress::LocalHost)) porta_ = livre.serverPort();
        livre.close();
        smtp_.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                    {"-m", "aiosmtpd", "-n", "-l", QString("127.0.0.1:%1").arg(porta_), "-c",
                     "aiosmtpd.handlers.Mailbox", caixa_});
        iniciado_ = smtp_.waitForStarted();
        for (int i = 0; iniciado_ && i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, porta_);
            if (s.waitForConnected(100)) break;
            QThread::msleep(50);
        }
    }
    ~ServidorEmailTeste() { Parar(); }
    ServidorEmailTeste(const ServidorEmailTeste&) = delete;
    ServidorEmailTeste& operator=(const ServidorEmailTeste&) = delete;

    bool Iniciado() const { return iniciado_ && porta_ > 0; }
    int Porta() const { return porta_; }

    // Ends the server; the texts of the messages received (line breaks as "\n").
    QStringList Parar() {
        if (smtp_.state() != QProcess::NotRunning) {
            smtp_.terminate();
            smtp_.waitForFinished(5000);
        }
        QStringList textos;
        for (const QString& nome : QDir(caixa_ + "/new").entryList(QDir::Files)) {
            QFile f(caixa_ + "/new/" + nome);
            if (f.open(QIODevice::ReadOnly)) textos << QString::fromUtf8(f.readAll()).replace("\r\n", "\n");
        }
        return textos;
    }

private:
    QString caixa_;
    int porta_ = 0;
    QProcess smtp_;
    bool iniciado_ = false;
};
