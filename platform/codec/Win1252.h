#pragma once
// The one Windows-1252 codec of the system, with MariaDB's latin1 table: bytes 0x81, 0x8D, 0x8F,
// 0x90 and 0x9D map to the control characters of the same code. A character it cannot map
// becomes "?" (one "?" per character, surrogate pairs included).

#include <QByteArray>
#include <QString>

#include "platform/host/Exception.h"

namespace Win1252 {
MRQ_EXPORT QByteArray encode(const QString& text);
MRQ_EXPORT QString decode(const QByteArray& bytes);
// The text as a Windows-1252 column can hold it: every character the code page lacks becomes "?".
// A typed text compared with such a column goes through it first (the server refuses to compare a
// latin1 column with characters latin1 lacks).
MRQ_EXPORT QString representavel(const QString& text);
// Windows-1252 byte of one character, or '?' when it has none.
MRQ_EXPORT unsigned char byteOf(QChar c);
MRQ_EXPORT QChar charOf(unsigned char b);
}  // namespace Win1252
