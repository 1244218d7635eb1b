/*
 * Detects and decodes text of unknown encoding: detect checks byte-order marks first, then UTF-8
 * validity through Qt's decoder, and otherwise falls back to Windows-1252. decode removes any
 * mark. Scan reaches the same decision over a file that arrives in pieces: add runs a UTF-8
 * validator whose pending sequence (m_need, m_low, m_high) carries across pieces, counts lines and
 * zero bytes by offset parity, and keeps the first three bytes for hasBom. Call add for every
 * piece in order, then finish, before reading validUtf8 or firstBadLine.
 */
#include "base/TextCodec.h"

#include "base/Win1252.h"

#include <QStringDecoder>

namespace TextCodec
{

namespace
{
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LEBom("\xFF\xFE");
const QByteArray kUtf16BEBom("\xFE\xFF");
} // namespace

bool isValidUtf8(const QByteArray& bytes, bool complete)
{
    // A decoder with state keeps a sequence cut off at the end pending instead of failing it.
    QStringDecoder decoder(
        QStringDecoder::Utf8, complete ? QStringDecoder::Flag::Stateless : QStringDecoder::Flag::ConvertInitialBom);
    const QString ignored = decoder(bytes);
    Q_UNUSED(ignored);
    return !decoder.hasError();
}

Encoding detect(const QByteArray& bytes, bool complete)
{
    if (bytes.startsWith(kUtf8Bom))
        return Encoding::Utf8Bom;
    if (bytes.startsWith(kUtf16LEBom))
        return Encoding::Utf16LE;
    if (bytes.startsWith(kUtf16BEBom))
        return Encoding::Utf16BE;
    // Bytes without a mark that fail UTF-8 anywhere, even at a single byte, are taken as
    // Windows-1252.
    return isValidUtf8(bytes, complete) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decode(const QByteArray& bytes, Encoding encoding)
{
    QString text;
    switch (encoding) {
    case Encoding::Utf8Bom:
        // The min keeps the slice in range when bytes shorter than the mark are passed with this
        // encoding.
        text = QString::fromUtf8(QByteArrayView(bytes).sliced(std::min<qsizetype>(bytes.size(), 3)));
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringDecoder decoder(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        text = decoder(QByteArrayView(bytes).sliced(std::min<qsizetype>(bytes.size(), 2)));
        break;
    }
    case Encoding::Utf8:
        text = QString::fromUtf8(bytes);
        break;
    case Encoding::Windows1252:
        text = Win1252::toUnicode(bytes);
        break;
    }
    // A null result becomes empty but non-null, so decode never returns the null that decodeUtf16
    // uses for no mark.
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

QString decodeUtf16(const QByteArray& bytes)
{
    // Only the first three bytes can hold a mark; marks are tested before UTF-8 validity, so the
    // complete flag does not change the outcome here.
    const Encoding e = detect(bytes.left(3), false);
    if (e != Encoding::Utf16LE && e != Encoding::Utf16BE)
        return QString();
    return decode(bytes, e);
}

void Scan::bad()
{
    if (m_firstBadLine == 0)
        m_firstBadLine = m_line;
}

void Scan::add(QByteArrayView bytes)
{
    // Tops m_head up to three bytes across pieces, so a mark split over several short pieces is
    // still seen.
    if (m_head.size() < 3)
        m_head += bytes.first(std::min<qsizetype>(bytes.size(), 3 - m_head.size())).toByteArray();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (b == 0) {
            // Parity is taken from the offset in the whole file (m_size + i), so a piece of odd
            // length does not shift it: after a 3-byte piece, the next piece's first byte counts
            // as odd.
            ++m_zeros[(m_size + i) & 1];
            if (m_firstZeroLine == 0)
                m_firstZeroLine = m_line;
        } else if (b == '\n') {
            ++m_line;
        }
        if (m_need > 0) {
            // After the first continuation byte the range widens back to 0x80..0xBF: for E0 A0 80,
            // A0 passes the narrowed low bound, then 80 passes and completes a multibyte
            // character.
            if (b >= m_low && b <= m_high) {
                m_low = 0x80;
                m_high = 0xBF;
                if (--m_need == 0)
                    m_multibyte = true;
                continue;
            }
            // The sequence broke off; the byte may begin the next one.
            bad();
            m_need = 0;
        }
        if (b < 0x80)
            continue;
        m_low = 0x80;
        m_high = 0xBF;
        // The leads 0xC0 and 0xC1, leads above 0xF4, and 0x80..0xBF (which cannot start a
        // sequence) all fall through to bad().
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0)
                m_low = 0xA0; // no overlong form
            else if (b == 0xED)
                m_high = 0x9F; // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0)
                m_low = 0x90;
            else if (b == 0xF4)
                m_high = 0x8F; // nothing beyond U+10FFFF
        } else {
            bad();
        }
    }
    m_size += n;
}

void Scan::finish()
{
    if (m_need > 0)
        bad();
    m_need = 0;
}

bool Scan::hasBom(Encoding* encoding) const
{
    const Encoding e = detect(m_head, false);
    if (e == Encoding::Utf8 || e == Encoding::Windows1252)
        return false;
    *encoding = e;
    return true;
}

bool Scan::utf16Order(Encoding* encoding) const
{
    // Text has a zero high byte in at least one of every sixteen characters; the other half of
    // the bytes is hardly ever zero.
    const qint64 units = m_size / 2;
    // Worked numbers: 200 bytes are 100 units; 10 zeros at one parity pass (10*16 = 160 >= 100)
    // only if the other parity has at most 2 (2*4 <= 10).
    const auto ordered = [units](qint64 many, qint64 few) { return many > 0 && many * 16 >= units && few * 4 <= many; };
    if (m_size % 2 != 0)
        return false;
    // Zeros at odd offsets are the high bytes in little-endian order.
    if (ordered(m_zeros[1], m_zeros[0])) {
        *encoding = Encoding::Utf16LE;
        return true;
    }
    if (ordered(m_zeros[0], m_zeros[1])) {
        *encoding = Encoding::Utf16BE;
        return true;
    }
    return false;
}

} // namespace TextCodec
