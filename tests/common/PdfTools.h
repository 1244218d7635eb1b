#pragma once
#include <QString>
#include <QStringList>

// Reading printed PDF files through poppler's tools.
namespace PdfTools
{
// The tool's standard output; a null string when it could not run or failed.
QString run(const QString& program, const QStringList& args);
// pdfinfo's value of key ("Pages", "Page size"); empty when missing.
QString pdfInfo(const QString& file, const QString& key);
// pdftotext's text of the whole file, laid out as printed.
QString pdfText(const QString& file);
// The page count; -1 when pdfinfo cannot tell.
int pdfPages(const QString& file);
} // namespace PdfTools
