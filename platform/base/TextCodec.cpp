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
    return isValidUtf8(bytes, complete) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decode(const QByteArray& bytes, Encoding encoding)
{
    QString text;
    switch (encoding) {
    case Encoding::Utf8Bom:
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
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

QString decodeUtf16(const QByteArray& bytes)
{
    const Encoding e = detect(bytes.left(3), false);
    if (e != Encoding::Utf16LE && e != Encoding::Utf16BE)
        return QString();
    return decode(bytes, e);
}

} // namespace TextCodec
