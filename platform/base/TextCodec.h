#pragma once
#include <QByteArray>
#include <QString>

// Text files of unknown encoding: a byte-order mark decides (UTF-8, UTF-16 little- or
// big-endian), else bytes that are valid UTF-8 are UTF-8, else they are Windows-1252.
namespace TextCodec
{
enum class Encoding { Utf8Bom, Utf16LE, Utf16BE, Utf8, Windows1252 };

// The encoding of bytes. With complete false the bytes are the start of a longer file: a
// character cut off at their end does not count against UTF-8.
Encoding detect(const QByteArray& bytes, bool complete = true);
// The text of bytes in that encoding, without its byte-order mark.
QString decode(const QByteArray& bytes, Encoding encoding);
// The text after a UTF-16 byte-order mark (LE or BE); null when the bytes have none.
QString decodeUtf16(const QByteArray& bytes);
bool isValidUtf8(const QByteArray& bytes, bool complete = true);

// One pass over a file's bytes, given in pieces in order: what choosing its encoding on the
// whole file needs, without holding it.
class Scan
{
public:
    void add(QByteArrayView bytes);
    // After the last piece: a character cut off at the end is not valid UTF-8.
    void finish();

    // The byte-order mark the bytes begin with, if any (Utf8Bom, Utf16LE, Utf16BE).
    bool hasBom(Encoding* encoding) const;
    bool validUtf8() const { return m_firstBadLine == 0; }
    // 1-based line (counted by line feeds) of the first byte that is not valid UTF-8; 0 for none.
    qint64 firstBadLine() const { return m_firstBadLine; }
    // Whether a valid UTF-8 sequence of two or more bytes occurs.
    bool multibyteUtf8() const { return m_multibyte; }
    // Zero bytes: how many at even and at odd offsets, and the line of the first.
    qint64 zerosEven() const { return m_zeros[0]; }
    qint64 zerosOdd() const { return m_zeros[1]; }
    qint64 firstZeroLine() const { return m_firstZeroLine; }
    // The byte order of UTF-16 text without a mark, told by where its zero bytes lie (the high
    // byte of every Latin character, line break and delimiter): Utf16LE, Utf16BE, or false when
    // the zero bytes show no such order.
    bool utf16Order(Encoding* encoding) const;
    qint64 size() const { return m_size; }

private:
    void bad();
    qint64 m_size = 0;
    qint64 m_line = 1;
    qint64 m_firstBadLine = 0;
    qint64 m_firstZeroLine = 0;
    qint64 m_zeros[2] = { 0, 0 };
    bool m_multibyte = false;
    QByteArray m_head; // the first bytes, for a byte-order mark
    // UTF-8 sequence in progress: continuation bytes still needed and the range of the next.
    int m_need = 0;
    unsigned char m_low = 0x80, m_high = 0xBF;
};
} // namespace TextCodec
