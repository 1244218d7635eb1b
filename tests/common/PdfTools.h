#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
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
// A word pdftotext finds, with its box in millimetres from the page's top-left corner.
struct Word {
    QString text;
    QRectF box;
};
// The words of one page (pdftotext -bbox).
QList<Word> pdfWords(const QString& file, int page);
// One page (from 1) rasterised by pdftoppm at ppi; a null image when it could not run.
QImage pdfPageImage(const QString& file, int page, int ppi);
// The drawing operators of every page, the compressed streams uncompressed, one after the other.
QByteArray pdfContent(const QString& file);
} // namespace PdfTools
