#pragma once
// INI files read and written as Windows writes them ("sistema.ini", "mrq415.ini", "StatusPDV.ini"
// and the like, shared with the suite's other programs), read as the host reads its own
// configuration (LeituraIni): section and key names compared without regard to case, values
// trimmed and freed of one pair of enclosing quotes, a section named again going on with the same
// keys and the first of repeated keys winning; CRLF, LF or CR line ends; Windows-1252 bytes, or
// UTF-8 after a byte-order mark. Every call reads the file again and every write rewrites it (CRLF,
// Windows-1252), keeping the other lines (comments included) as they were; a new key goes to the
// first section of its name.

#include <QString>
#include <QStringList>

class TIniFile {
public:
    // A file whose name differs from an existing one only in case is that file (files copied
    // from Windows keep their own spelling).
    explicit TIniFile(const QString& caminho);

    const QString& FileName() const { return caminho_; }

    QString ReadString(const QString& secao, const QString& chave, const QString& padrao) const;
    // Decimal, or hexadecimal after "0x"; the default when the value is not a number.
    int ReadInteger(const QString& secao, const QString& chave, int padrao) const;
    // A number other than 0 is true.
    bool ReadBool(const QString& secao, const QString& chave, bool padrao) const;

    // Raises Exception when the file cannot be written, and, writing nothing, when the section,
    // key or value holds a line break (it would add lines of its own to the file), a key holds "="
    // or a section "]".
    void WriteString(const QString& secao, const QString& chave, const QString& valor);
    void WriteInteger(const QString& secao, const QString& chave, int valor);
    void WriteBool(const QString& secao, const QString& chave, bool valor);  // "1" or "0"

    bool SectionExists(const QString& secao) const;
    bool ValueExists(const QString& secao, const QString& chave) const;
    // Key names of a section, in file order.
    QStringList ReadSection(const QString& secao) const;
    QStringList ReadSections() const;

    void DeleteKey(const QString& secao, const QString& chave);
    void EraseSection(const QString& secao);

private:
    QStringList lerLinhas() const;
    void gravarLinhas(const QStringList& linhas);

    QString caminho_;
};
