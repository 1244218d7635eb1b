/*
 * Maps each exchange format to the lists the two directions offer, to the key a profile stores, to
 * a file-dialog filter and to a default export file name. FormatKey holds the only table of keys,
 * and FormatFromKey searches it. A new format therefore needs a case there and an entry in
 * FormatFromKey's list. The functions keep no state.
 */
#include "exchange/ExchangeTypes.h"
#include "base/LangText.h"

#include <QFileInfo>
#include <QList>

namespace Exchange
{

QList<Format> ImportFormats()
{
    return { Format::Text, Format::Xlsx, Format::Ods, Format::Xls, Format::Xml, Format::Clipboard };
}

QList<Format> ExportFormats()
{
    return { Format::Text, Format::Xlsx, Format::Ods, Format::Xml, Format::Html, Format::Pdf, Format::Clipboard };
}

QString FormatKey(Format format)
{
    switch (format) {
    case Format::Text:
        return QStringLiteral("Text");
    case Format::Xlsx:
        return QStringLiteral("XLSX");
    case Format::Ods:
        return QStringLiteral("ODS");
    case Format::Xls:
        return QStringLiteral("XLS");
    case Format::Xml:
        return QStringLiteral("XML");
    case Format::Clipboard:
        return QStringLiteral("Clipboard");
    case Format::Html:
        return QStringLiteral("HTML");
    case Format::Pdf:
        return QStringLiteral("PDF");
    }
    // Reached only for a value outside the enumerators, which gets an empty key.
    return QString();
}

bool FormatFromKey(const QString& key, Format* format)
{
    // The key is trimmed and compared without case, so " xlsx" gives Format::Xlsx. When nothing
    // matches, *format keeps its old value and false is returned.
    for (Format f : { Format::Text, Format::Xlsx, Format::Ods, Format::Xls, Format::Xml, Format::Clipboard,
             Format::Html, Format::Pdf })
        if (key.trimmed().compare(FormatKey(f), Qt::CaseInsensitive) == 0) {
            *format = f;
            return true;
        }
    return false;
}

bool UsesFile(Format format)
{
    return format != Format::Clipboard;
}

QString FileFilter(Format format)
{
    // The names come from the language file, the patterns stay here.
    const auto entry = [](const char* key, const char* patterns) {
        // Each entry ends in ";;", the file dialog's separator between filters, so the all-files
        // entry added at the end follows straight on.
        return LangText(key) + QStringLiteral(" (") + QLatin1String(patterns) + QStringLiteral(");;");
    };
    QString filter;
    switch (format) {
    case Format::Text:
        filter = entry("flt_text", "*.csv *.txt *.tab");
        break;
    case Format::Xlsx:
        filter = entry("flt_xlsx", "*.xlsx");
        break;
    case Format::Ods:
        filter = entry("flt_ods", "*.ods");
        break;
    case Format::Xls:
        filter = entry("flt_xls", "*.xls");
        break;
    case Format::Xml:
        filter = entry("flt_xml", "*.xml");
        break;
    case Format::Html:
        filter = entry("flt_html", "*.html *.htm");
        break;
    case Format::Pdf:
        filter = entry("flt_pdf", "*.pdf");
        break;
    // The clipboard has no file pattern, so its filter holds only the all-files entry.
    case Format::Clipboard:
        break;
    }
    // Example: Xlsx gives the flt_xlsx text, then " (*.xlsx);;", then the flt_all text and " (*)".
    return filter + LangText("flt_all") + QStringLiteral(" (*)");
}

QString ExportFileName(Format format, const QString& fileName)
{
    // Any suffix keeps the name, so for Text "report" becomes "report.csv" while "report.txt" and
    // "a.b" stay as they are. A trailing slash names a folder and is left alone.
    if (!UsesFile(format) || fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty() || fileName.endsWith(u'/'))
        return fileName;
    switch (format) {
    case Format::Text:
        return fileName + QStringLiteral(".csv");
    case Format::Xlsx:
        return fileName + QStringLiteral(".xlsx");
    case Format::Ods:
        return fileName + QStringLiteral(".ods");
    case Format::Xml:
        return fileName + QStringLiteral(".xml");
    case Format::Html:
        return fileName + QStringLiteral(".html");
    case Format::Pdf:
        return fileName + QStringLiteral(".pdf");
    // Xls, which is only read, and any other format without a case here get no extension.
    default:
        return fileName;
    }
}

} // namespace Exchange
