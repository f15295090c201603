/*
 * TIniFile keeps only its resolved path. Every read loads the whole file as lines, and every write
 * edits that line list and writes all of it back, so each call reflects the file at that moment.
 * Line parsing (section names, key names, values with continuation lines, key lookup and refusal
 * of bad writes) belongs to LeituraIni. This file adds section ranges, placement of new lines and
 * case-insensitive resolution of the file name.
 */
#include "framework/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"
#include "platform/host/HostConfig.h"

namespace {

using LeituraIni::NomeChave;
using LeituraIni::NomeSecao;

bool mesmoNome(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [inicio, fim) of the first section of that name (inicio is the header); -1 when absent.
struct Faixa {
    qsizetype inicio = -1, fim = -1;
};

// A line whose NomeSecao is null is not a header. Names are compared case-insensitively after
// trimming the requested name, and only the first section of that name counts.
Faixa acharSecao(const QStringList& linhas, const QString& secao) {
    Faixa f;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString nome = NomeSecao(linhas[i]);
        if (nome.isNull()) continue;
        // The next header of any name, even the same one, ends the range.
        if (f.inicio >= 0) {
            f.fim = i;
            return f;
        }
        if (mesmoNome(nome, secao.trimmed())) f.inicio = i;
    }
    if (f.inicio >= 0) f.fim = linhas.size();
    return f;
}

// When the exact path does not exist, a file in the same directory whose name differs only in case
// is used. If none matches, the path is kept as given, so a write creates it.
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
    QFile f(caminho_);
    // A missing or unreadable file reads as no lines, so reads return their defaults.
    return f.open(QIODevice::ReadOnly) ? LeituraIni::Linhas(f.readAll()) : QStringList();
}

void TIniFile::gravarLinhas(const QStringList& linhas) {
    if (!Grava_Arquivo_Texto(caminho_, linhas))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho_));
}

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const {
    const QStringList linhas = lerLinhas();
    const qsizetype i = LeituraIni::AcharChave(linhas, secao, chave);
    return i < 0 ? padrao : LeituraIni::Valor(linhas, i);
}

int TIniFile::ReadInteger(const QString& secao, const QString& chave, int padrao) const {
    const QString v = ReadString(secao, chave, QString());
    bool ok = false;
    const int n =
        v.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? n : padrao;
}

bool TIniFile::ReadBool(const QString& secao, const QString& chave, bool padrao) const {
    // Any nonzero integer is true; text such as "true" is not an integer and gives padrao.
    return ReadInteger(secao, chave, padrao ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor) {
    // A non-empty refusal text from LeituraIni becomes the failure's message, and the file is left
    // untouched.
    if (const QString recusa = LeituraIni::RecusaEscrita(secao, chave, valor); !recusa.isEmpty())
        throw Exception(recusa);
    QStringList linhas = lerLinhas();
    const Faixa f = acharSecao(linhas, secao);
    if (const qsizetype i = LeituraIni::AcharChave(linhas, secao, chave); i >= 0) {
        // The value's continuation lines go with it.
        qsizetype ultima = i;
        // Valor reports in ultima the index of the value's last continuation line.
        LeituraIni::Valor(linhas, i, &ultima);
        linhas.remove(i + 1, ultima - i);
        // Everything up to and including the first "=" is kept, so the key's spelling and spacing
        // survive.
        linhas[i] = linhas[i].left(linhas[i].indexOf(u'=') + 1) + valor;
    } else if (f.inicio < 0) {
        // A new section goes at the end, apart from the one before by a blank line.
        if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty()) linhas.append(QString());
        linhas.append(u'[' + secao.trimmed() + u']');
        linhas.append(chave.trimmed() + u'=' + valor);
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
    return LeituraIni::AcharChave(lerLinhas(), secao, chave) >= 0;
}

QStringList TIniFile::ReadSection(const QString& secao) const {
    // A section named again goes on with the same keys.
    QStringList chaves;
    bool dentro = false;
    for (const QString& l : lerLinhas()) {
        // Every header of that name turns collection on again, so keys of repeated sections are
        // merged, whereas EraseSection removes only the first range.
        if (const QString nome = NomeSecao(l); !nome.isNull()) {
            dentro = mesmoNome(nome, secao.trimmed());
            continue;
        }
        // A line whose NomeChave is null, such as a blank line, adds nothing.
        const QString nome = dentro ? NomeChave(l) : QString();
        if (!nome.isNull()) chaves.append(nome);
    }
    return chaves;
}

QStringList TIniFile::ReadSections() const {
    QStringList secoes;
    for (const QString& l : lerLinhas())
        if (const QString nome = NomeSecao(l); !nome.isNull()) secoes.append(nome);
    return secoes;
}

void TIniFile::DeleteKey(const QString& secao, const QString& chave) {
    QStringList linhas = lerLinhas();
    const qsizetype i = LeituraIni::AcharChave(linhas, secao, chave);
    if (i < 0) return;
    qsizetype ultima = i;
    LeituraIni::Valor(linhas, i, &ultima);
    // Removes the key line together with its continuation lines.
    linhas.remove(i, ultima - i + 1);
    gravarLinhas(linhas);
}

void TIniFile::EraseSection(const QString& secao) {
    QStringList linhas = lerLinhas();
    const Faixa f = acharSecao(linhas, secao);
    if (f.inicio < 0) return;
    // Removes the header and every line up to the next header, blank lines included.
    linhas.remove(f.inicio, f.fim - f.inicio);
    gravarLinhas(linhas);
}
