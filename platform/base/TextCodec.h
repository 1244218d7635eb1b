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
} // namespace TextCodec
