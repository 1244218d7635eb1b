/*
 * Converts between Unicode and Windows-1252 with a fixed table. Bytes below 0x80 and from 0xA0 up
 * keep their value as the code point, and 0x80..0x9F go through kHigh. Encoding searches that same
 * table in reverse. A character that cannot be mapped becomes '?', and a surrogate pair becomes a
 * single '?'.
 */
#include "base/Win1252.h"

#include <array>

namespace
{
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which map to U+0080.. as
// Windows' own conversion does.
const char16_t kHigh[32] = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

char16_t decode(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F) {
        const char16_t u = kHigh[b - 0x80];
        // An undefined byte (0 in the table) decodes to its own value as a code point, so 0x81
        // becomes U+0081.
        return u ? u : char16_t(b);
    }
    return char16_t(b);
}
} // namespace

QChar Win1252::toUnicodeChar(unsigned char b)
{
    return QChar(decode(b));
}

char Win1252::fromUnicodeChar(QChar c, bool* ok)
{
    const char16_t u = c.unicode();
    if (ok)
        *ok = true;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i) {
        // The same substitute is used here, so every byte round-trips: U+0081 encodes back to
        // 0x81.
        const char16_t m = kHigh[i] ? kHigh[i] : char16_t(0x80 + i);
        if (m == u)
            return char(0x80 + i);
    }
    if (ok)
        *ok = false;
    return '?';
}

QByteArray Win1252::fromUnicode(const QString& s)
{
    QByteArray out;
    // One byte per UTF-16 unit is the most that can be needed; a surrogate pair writes one '?' for
    // two units, so the array is then shrunk to what was written.
    out.resize(s.size());
    char* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A surrogate pair is one character that cannot be mapped: one '?'.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            *d++ = '?';
            ++i;
            continue;
        }
        *d++ = fromUnicodeChar(c);
    }
    out.resize(d - out.data());
    return out;
}

QString Win1252::toUnicode(const char* data, int size)
{
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (int i = 0; i < size; ++i)
        d[i] = QChar(decode(static_cast<unsigned char>(data[i])));
    return out;
}

QString Win1252::toUnicode(const QByteArray& b)
{
    return toUnicode(b.constData(), int(b.size()));
}

bool Win1252::canEncode(const QString& s)
{
    return firstUnmappable(s) < 0;
}

qsizetype Win1252::firstUnmappable(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        bool ok;
        // Checks single units, so each half of a surrogate pair fails on its own and the index of
        // the first half is returned.
        fromUnicodeChar(s.at(i), &ok);
        if (!ok)
            return i;
    }
    return -1;
}
