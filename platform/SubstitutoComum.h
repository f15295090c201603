#pragma once
// What the stand-in libraries of the suite's outside parties share: the folder they were loaded
// from, their box mode, scripted answers and the record of their calls. Each stand-in named N
// keeps beside itself:
//   N.cfg      lines "chave=valor": "modo" (interativo, roteirizado or desassistido) and the
//              answers of unattended runs;
//   N.roteiro  scripted answers, one per line, taken in order;
//   N.log      one line per call (tests read it).
// Without "modo" a stand-in shows its window when a display is there and otherwise answers as
// configured for unattended runs.

#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

namespace Substituto {

enum class Modo { Interativo, Roteirizado, Desassistido };

// Folder of the library holding `endereco`.
inline QString Pasta(const void* endereco) {
    Dl_info info{};
    if (dladdr(endereco, &info) == 0 || !info.dli_fname) return QStringLiteral(".");
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

inline QStringList Linhas(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

// A value of N.cfg ("" when absent).
inline QString Config(const QString& pasta, const QString& nome, const QString& chave) {
    for (const QString& l : Linhas(QDir(pasta).filePath(nome + QStringLiteral(".cfg")))) {
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual > 0 && l.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return l.mid(igual + 1);
    }
    return QString();
}

inline bool TemTela() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("minimal");
}

inline Modo ModoAtual(const QString& pasta, const QString& nome) {
    const QString m = Config(pasta, nome, QStringLiteral("modo")).trimmed().toLower();
    if (m == QLatin1String("roteirizado")) return Modo::Roteirizado;
    if (m == QLatin1String("desassistido")) return Modo::Desassistido;
    if (m == QLatin1String("interativo")) return TemTela() ? Modo::Interativo : Modo::Desassistido;
    return TemTela() && QGuiApplication::platformName() != QLatin1String("offscreen") ? Modo::Interativo
                                                                                      : Modo::Desassistido;
}

// Takes the first scripted answer; false when none is left.
inline bool ProximaResposta(const QString& pasta, const QString& nome, QString& resposta) {
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".roteiro"));
    QStringList linhas = Linhas(arquivo);
    if (linhas.isEmpty()) return false;
    resposta = linhas.takeFirst();
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return true;
}

inline void Registrar(const QString& pasta, const QString& nome, const QString& linha) {
    QFile f(QDir(pasta).filePath(nome + QStringLiteral(".log")));
    if (f.open(QIODevice::Append)) f.write((linha + QLatin1Char('\n')).toUtf8());
}

inline QString NomeModo(Modo m) {
    switch (m) {
        case Modo::Interativo:
            return QStringLiteral("interativo");
        case Modo::Roteirizado:
            return QStringLiteral("roteirizado");
        case Modo::Desassistido:
            return QStringLiteral("desassistido");
    }
    return QString();
}

}  // namespace Substituto
