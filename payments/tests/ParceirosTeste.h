#pragma once
// Partner libraries of the program folder in tests: the stand-in copied in, its answers written
// ("key=value" lines, in the libraries' Windows-1252) and its log read back; the branch's settings of an
// integration in parkey.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/codec/Win1252.h"
#include "testing/TestEnvironment.h"

namespace parceirosteste {

inline QString caminhoParceiro(const QString& arquivo) {
    return mrqtest::arquivoPrograma(arquivo);
}

// The stand-in `nome`.so in the program folder with no answers (".resposta" or ".cfg", by
// stand-in) and an empty log.
inline void instalarParceiro(const QString& nome) {
    const QString destino = caminhoParceiro(nome + ".so");
    QFile::remove(destino);
    for (const char* sufixo : {".resposta", ".cfg", ".log"}) QFile::remove(caminhoParceiro(nome + sufixo));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/" + nome + ".so", destino))
        << qPrintable(nome);
}

inline void responderParceiro(const QString& nome, const QString& linhas) {
    QFile f(caminhoParceiro(nome + ".resposta"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(Win1252::encode(linhas));
}

inline QStringList logParceiro(const QString& nome) {
    QFile f(caminhoParceiro(nome + ".log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return Win1252::decode(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The branch's rows of the integration session: "KEY=value" each.
inline void configurarSessao(int filial, const QString& sessao, const QStringList& chaves) {
    mrqtest::execSql(QString("delete from parkey where key_session='%1'").arg(sessao));
    for (const QString& c : chaves) {
        const int igual = c.indexOf('=');
        mrqtest::execSql(
            QString("insert into parkey (key_fg, key_usuario, key_session, key_key, key_valor_key) "
                    "values (%1, '', '%2', '%3', '%4')")
                .arg(filial)
                .arg(sessao, c.left(igual), c.mid(igual + 1)));
    }
}

}  // namespace parceirosteste
