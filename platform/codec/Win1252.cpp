#include "platform/codec/Win1252.h"

namespace {
// Code points of bytes 0x80..0x9F (MariaDB latin1 = Windows-1252 plus the five undefined bytes).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

namespace Win1252 {

unsigned char byteOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QChar charOf(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return QChar(kHigh[b - 0x80]);
    return QChar(static_cast<char16_t>(b));
}

QByteArray encode(const QString& text) {
    // Command texts and stored XML are nearly always ASCII, the same bytes: converted as a block.
    if (QtPrivate::isAscii(QStringView(text))) return text.toLatin1();
    // Never more bytes than characters: written in place, then cut to what was written.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    const qsizetype n = text.size();
    const auto* t = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        // Most text is ASCII or Latin-1: the same byte, without the call.
        if (t[i] < 0x80 || (t[i] >= 0xA0 && t[i] <= 0xFF)) {
            *p++ = static_cast<char>(t[i]);
            continue;
        }
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            *p++ = '?';
            ++i;
            continue;
        }
        *p++ = static_cast<char>(byteOf(c));
    }
    out.truncate(p - out.constData());
    return out;
}

QString decode(const QByteArray& bytes) {
    if (QtPrivate::isAscii(QLatin1StringView(bytes))) return QString::fromLatin1(bytes);
    // One character per byte, written in place: stored XML texts run to tens of kilobytes.
    QString out(bytes.size(), Qt::Uninitialized);
    auto* p = reinterpret_cast<char16_t*>(out.data());
    for (char b : bytes) *p++ = charOf(static_cast<unsigned char>(b)).unicode();
    return out;
}

QString representavel(const QString& text) {
    // Nearly every text is ASCII or Latin-1 already, the same after the round trip: given back as
    // it is (shared, not copied; a stored XML runs to kilobytes).
    const auto* t = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (t[i] < 0x80 || (t[i] >= 0xA0 && t[i] <= 0xFF))) ++i;
    return i == n && n > 0 ? text : decode(encode(text));
}

}  // namespace Win1252
