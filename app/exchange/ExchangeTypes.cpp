#include "exchange/ExchangeTypes.h"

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
    return QString();
}

bool FormatFromKey(const QString& key, Format* format)
{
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
    switch (format) {
    case Format::Text:
        return QStringLiteral("Text (*.csv *.txt *.tab);;All files (*)");
    case Format::Xlsx:
        return QStringLiteral("Excel workbook (*.xlsx);;All files (*)");
    case Format::Ods:
        return QStringLiteral("OpenDocument spreadsheet (*.ods);;All files (*)");
    case Format::Xls:
        return QStringLiteral("Excel 97-2003 workbook (*.xls);;All files (*)");
    case Format::Xml:
        return QStringLiteral("XML (*.xml);;All files (*)");
    case Format::Html:
        return QStringLiteral("HTML (*.html *.htm);;All files (*)");
    case Format::Pdf:
        return QStringLiteral("PDF (*.pdf);;All files (*)");
    case Format::Clipboard:
        break;
    }
    return QStringLiteral("All files (*)");
}

QString ExportFileName(Format format, const QString& fileName)
{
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
    default:
        return fileName;
    }
}

} // namespace Exchange
