/*
 * Reads INI text one line at a time: Linhas decodes and splits the bytes, NomeSecao and NomeChave
 * classify each line, and Valor gathers a key's value with its indented continuation lines.
 * HostConfig::load runs this reading once into a two-level hash of lower-case section and key
 * names and keeps the first of repeated keys; value and section look names up lower-cased.
 * AcharChave walks the same lines to find a key's line. RecusaEscrita refuses names and values
 * whose breaks, brackets or signs would make new lines.
 */
#include "platform/host/HostConfig.h"

#include <QFile>

#include "platform/codec/Win1252.h"

namespace LeituraIni {

QStringList Linhas(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    // The mark is cut before decoding, so it does not lead the first line.
    QString texto = bytes.startsWith(bom) ? QString::fromUtf8(bytes.mid(bom.size())) : Win1252::decode(bytes);
    // CRLF is replaced first, so "a\r\nb" gives ["a","b"] and not ["a","","b"].
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    QStringList linhas = texto.split(u'\n');
    // A final line end would leave an empty last line; only that one is dropped.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

QString NomeSecao(const QString& linha) {
    const QString t = linha.trimmed();
    if (!t.startsWith(u'[')) return QString();
    const qsizetype fim = t.indexOf(u']');
    if (fim < 0) return QString();
    // Text after the first ']' is ignored: "[ Geral ] x" names "Geral".
    return t.mid(1, fim - 1).trimmed();
}

QString NomeChave(const QString& linha) {
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[')) return QString();
    const qsizetype igual = t.indexOf(u'=');
    if (igual < 0) return QString();
    const QString chave = t.left(igual).trimmed();
    return chave.isEmpty() ? QString() : chave;
}

bool Continuacao(const QString& linha) {
    // An indented line with '=' is not a continuation: it starts a new key, since NomeChave trims
    // it.
    return (linha.startsWith(u' ') || linha.startsWith(u'\t')) && !linha.contains(u'=') &&
           !linha.trimmed().isEmpty() && !linha.trimmed().startsWith(u';');
}

QString Valor(const QStringList& linhas, qsizetype i, qsizetype* ultima) {
    const QString& linha = linhas[i];
    // Splits at the first '=', so "k = a=b" gives "a=b".
    QString v = linha.mid(linha.indexOf(u'=') + 1).trimmed();
    // Quotes are dropped only when both ends carry the same one; "'a" stays as it is.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    qsizetype j = i + 1;
    for (; j < linhas.size() && Continuacao(linhas[j]); ++j)
        v += QStringLiteral("\r\n") + linhas[j].trimmed();
    // With no continuation lines, ultima is i itself.
    if (ultima) *ultima = j - 1;
    return v;
}

qsizetype AcharChave(const QStringList& linhas, const QString& secao, const QString& chave) {
    bool dentro = false;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (const QString nome = NomeSecao(linhas[i]); !nome.isNull()) {
            // A section named again makes its keys searchable again.
            dentro = nome.compare(secao.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro) continue;
        const QString nome = NomeChave(linhas[i]);
        if (!nome.isNull() && nome.compare(chave.trimmed(), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString RecusaEscrita(const QString& secao, const QString& chave, const QString& valor) {
    const auto quebra = [](const QString& t) { return t.contains(u'\r') || t.contains(u'\n'); };
    // A ']' would end the header early.
    if (quebra(secao) || secao.contains(u']'))
        return QStringLiteral("Nome de seção inválido para o arquivo de configuração: %1").arg(secao);
    // An '=' would split the key; a leading ';' or '[' would turn the line into a comment or a
    // section.
    if (quebra(chave) || chave.contains(u'=') || chave.trimmed().isEmpty() ||
        chave.trimmed().startsWith(u';') || chave.trimmed().startsWith(u'['))
        return QStringLiteral("Nome de chave inválido para o arquivo de configuração: %1").arg(chave);
    if (quebra(valor))
        return QStringLiteral("O valor da chave %1 não pode ter quebra de linha no arquivo de configuração")
            .arg(chave);
    return QString();
}

}  // namespace LeituraIni

bool HostConfig::load(const QString& path) {
    sections_.clear();
    QFile f(path);
    // sections_ is already cleared, so a file that fails to open leaves no keys.
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList linhas = LeituraIni::Linhas(f.readAll());
    // Keys before any section header are stored under the empty section name.
    QString current;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (const QString nome = LeituraIni::NomeSecao(linhas[i]); !nome.isNull()) {
            current = nome.toLower();
            continue;
        }
        const QString chave = LeituraIni::NomeChave(linhas[i]);
        if (chave.isNull()) continue;
        qsizetype ultima = i;
        const QString valor = LeituraIni::Valor(linhas, i, &ultima);
        // The first of repeated keys wins, as for every INI file of the suite.
        QHash<QString, QString>& secao = sections_[current];
        if (!secao.contains(chave.toLower())) secao.insert(chave.toLower(), valor);
        // Skips the continuation lines, so they are not read again as keys.
        i = ultima;
    }
    return true;
}

QString HostConfig::value(const QString& section, const QString& key, const QString& def) const {
    const auto s = sections_.constFind(section.toLower());
    if (s == sections_.constEnd()) return def;
    const auto v = s->constFind(key.toLower());
    return v == s->constEnd() ? def : *v;
}

QHash<QString, QString> HostConfig::section(const QString& section) const {
    // A missing section gives an empty hash.
    return sections_.value(section.toLower());
}
