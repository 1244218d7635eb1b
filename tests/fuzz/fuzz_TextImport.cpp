// Delimited text: the first byte picks delimiter, quote, encoding (0x40 detect, else 0x10 UTF-8,
// else Windows-1252; a byte-order mark always wins) and header line.
#include "FuzzImport.h"
#include "FuzzImportLimits.h"
#include "exchange/TextTableReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QChar delimiters[] = { u';', u',', u'\t', u'|' };
    const QChar quotes[] = { u'"', u'\'', QChar(), u'"' };
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const Exchange::TextEncoding encoding = (mode & 0x40) ? Exchange::TextEncoding::Auto
        : (mode & 0x10)                                   ? Exchange::TextEncoding::Utf8
                                                          : Exchange::TextEncoding::Windows1252;
    FuzzImport::run(
        [&] {
            return std::make_unique<TextTableReader>(
                bytes, QStringLiteral("fuzz"), delimiters[mode & 3], quotes[(mode >> 2) & 3], encoding);
        },
        mode & 0x20);
    return 0;
}
