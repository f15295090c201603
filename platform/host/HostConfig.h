#pragma once
// INI files as the suite reads them, the host's configuration and the module's own files alike:
// one reading for both (LeituraIni), so that a file means the same to each.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/host/Exception.h"

namespace LeituraIni {

// The lines of a file's bytes: after a UTF-8 byte-order mark the text is UTF-8, otherwise
// Windows-1252; lines end with CRLF, LF or a lone CR.
MRQ_EXPORT QStringList Linhas(const QByteArray& bytes);
// Name of a "[section]" line (blanks inside the brackets dropped), or a null text.
MRQ_EXPORT QString NomeSecao(const QString& linha);
// Key of a "key=value" line, or a null text (blank lines, ";" comments, sections, no "=").
MRQ_EXPORT QString NomeChave(const QString& linha);
// An indented line without "=" right under a key continues its value on a new line (the host's
// long texts, such as the lines of the destination-branch list).
MRQ_EXPORT bool Continuacao(const QString& linha);
// The value of the key line `i` with its continuation lines: blanks around it and one pair of
// enclosing quotes (" or ') dropped, each continuation line joined by CRLF. `ultima` gets the
// index of the value's last line.
MRQ_EXPORT QString Valor(const QStringList& linhas, qsizetype i, qsizetype* ultima = nullptr);
// Index of the first line of key `chave` under a section named `secao` (names without regard to
// case; a section named again goes on with the same keys, and the first of repeated keys wins), or
// -1.
MRQ_EXPORT qsizetype AcharChave(const QStringList& linhas, const QString& secao, const QString& chave);
// "" when the section, key and value can be written as one line each, else why not: a line break
// would add lines (sections, keys) of the writer's choosing to the file.
MRQ_EXPORT QString RecusaEscrita(const QString& secao, const QString& chave, const QString& valor);

}  // namespace LeituraIni

class MRQ_EXPORT HostConfig {
public:
    bool load(const QString& path);
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    QHash<QString, QString> section(const QString& section) const;  // keys in lower case

private:
    QHash<QString, QHash<QString, QString>> sections_;
};
