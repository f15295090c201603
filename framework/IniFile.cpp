#include "framework/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"

namespace {

// Name of a "[section]" line, or a null text when the line is not one.
QString nomeSecao(const QString& linha) {
    const QString t = linha.trimmed();
    if (!t.startsWith(u'[')) return QString();
    const qsizetype fim = t.indexOf(u']');
    if (fim < 0) return QString();
    return t.mid(1, fim - 1).trimmed();
}

// Key of a "key=value" line, or a null text (blank lines, comments, lines without "=").
QString nomeChave(const QString& linha) {
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[')) return QString();
    const qsizetype igual = t.indexOf(u'=');
    if (igual < 0) return QString();
    const QString chave = t.left(igual).trimmed();
    return chave.isEmpty() ? QString() : chave;
}

QString valorDaLinha(const QString& linha) {
    QString v = linha.mid(linha.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool mesmoNome(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [inicio, fim) of the first section of that name (inicio is the header); -1 when absent.
struct Faixa {
    qsizetype inicio = -1, fim = -1;
};

Faixa acharSecao(const QStringList& linhas, const QString& secao) {
    Faixa f;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString nome = nomeSecao(linhas[i]);
        if (nome.isNull()) continue;
        if (f.inicio >= 0) {
            f.fim = i;
            return f;
        }
        if (mesmoNome(nome, secao.trimmed())) f.inicio = i;
    }
    if (f.inicio >= 0) f.fim = linhas.size();
    return f;
}

qsizetype acharChave(const QStringList& linhas, const Faixa& f, const QString& chave) {
    if (f.inicio < 0) return -1;
    for (qsizetype i = f.inicio + 1; i < f.fim; ++i) {
        const QString nome = nomeChave(linhas[i]);
        if (!nome.isNull() && mesmoNome(nome, chave.trimmed())) return i;
    }
    return -1;
}

QString resolverCaminho(const QString& caminho) {
    const QFileInfo info(caminho);
    if (info.exists()) return caminho;
    const QDir dir = info.absoluteDir();
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden))
        if (mesmoNome(nome, info.fileName())) return dir.filePath(nome);
    return caminho;
}

}  // namespace

TIniFile::TIniFile(const QString& caminho) : caminho_(resolverCaminho(caminho)) {}

QStringList TIniFile::lerLinhas() const {
    QString texto = Le_Arquivo_Texto(caminho_);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    QStringList linhas = texto.split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

void TIniFile::gravarLinhas(const QStringList& linhas) {
    if (!Grava_Arquivo_Texto(caminho_, linhas))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho_));
}

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const {
    const QStringList linhas = lerLinhas();
    const qsizetype i = acharChave(linhas, acharSecao(linhas, secao), chave);
    return i < 0 ? padrao : valorDaLinha(linhas[i]);
}

int TIniFile::ReadInteger(const QString& secao, const QString& chave, int padrao) const {
    const QString v = ReadString(secao, chave, QString());
    bool ok = false;
    const int n =
        v.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? n : padrao;
}

bool TIniFile::ReadBool(const QString& secao, const QString& chave, bool padrao) const {
    return ReadInteger(secao, chave, padrao ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor) {
    QStringList linhas = lerLinhas();
    const Faixa f = acharSecao(linhas, secao);
    if (f.inicio < 0) {
        // A new section goes at the end, apart from the one before by a blank line.
        if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty()) linhas.append(QString());
        linhas.append(u'[' + secao.trimmed() + u']');
        linhas.append(chave.trimmed() + u'=' + valor);
    } else if (const qsizetype i = acharChave(linhas, f, chave); i >= 0) {
        linhas[i] = linhas[i].left(linhas[i].indexOf(u'=') + 1) + valor;
    } else {
        // After the section's last non-blank line.
        qsizetype pos = f.fim;
        while (pos - 1 > f.inicio && linhas[pos - 1].trimmed().isEmpty()) --pos;
        linhas.insert(pos, chave.trimmed() + u'=' + valor);
    }
    gravarLinhas(linhas);
}

void TIniFile::WriteInteger(const QString& secao, const QString& chave, int valor) {
    WriteString(secao, chave, QString::number(valor));
}

void TIniFile::WriteBool(const QString& secao, const QString& chave, bool valor) {
    WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& secao) const {
    return acharSecao(lerLinhas(), secao).inicio >= 0;
}

bool TIniFile::ValueExists(const QString& secao, const QString& chave) const {
    const QStringList linhas = lerLinhas();
    return acharChave(linhas, acharSecao(linhas, secao), chave) >= 0;
}

QStringList TIniFile::ReadSection(const QString& secao) const {
    const QStringList linhas = lerLinhas();
    const Faixa f = acharSecao(linhas, secao);
    QStringList chaves;
    if (f.inicio < 0) return chaves;
    for (qsizetype i = f.inicio + 1; i < f.fim; ++i) {
        const QString nome = nomeChave(linhas[i]);
        if (!nome.isNull()) chaves.append(nome);
    }
    return chaves;
}

QStringList TIniFile::ReadSections() const {
    QStringList secoes;
    for (const QString& l : lerLinhas())
        if (const QString nome = nomeSecao(l); !nome.isNull()) secoes.append(nome);
    return secoes;
}

void TIniFile::DeleteKey(const QString& secao, const QString& chave) {
    QStringList linhas = lerLinhas();
    const qsizetype i = acharChave(linhas, acharSecao(linhas, secao), chave);
    if (i < 0) return;
    linhas.removeAt(i);
    gravarLinhas(linhas);
}

void TIniFile::EraseSection(const QString& secao) {
    QStringList linhas = lerLinhas();
    const Faixa f = acharSecao(linhas, secao);
    if (f.inicio < 0) return;
    linhas.remove(f.inicio, f.fim - f.inicio);
    gravarLinhas(linhas);
}
