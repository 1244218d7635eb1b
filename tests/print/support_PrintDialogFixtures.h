#pragma once
#include "PdfTools.h"
#include "PrinterOffsets.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace PrintDialogFixtures
{
// Offsets per printer name in memory, and what was saved.
class OffsetsStore : public IPrinterOffsetsStore
{
public:
    QHash<QString, TPrinterOffsets> saved; // printer name -> offsets (Exists set)
    QStringList loads; // printer names asked for, in order
    QList<QPair<QString, QPair<int, int>>> saves;
    void LoadPrinterOffsets(const QString& PrinterName, TPrinterOffsets& Offsets) override;
    void SavePrinterOffsets(const QString& PrinterName, const TPrinterOffsets& Offsets) override;
};

// Gives the dialog's container the message texts (captions stay keys).
class Language : public ILanguageLoader
{
public:
    QHash<QString, QString> texts;
    int loads = 0;
    void LoadLanguageFile(TsiLangLinked* Container) override;
    QString GetLangText(const QString& Key) const override { return texts.value(Key, Key); }
};

// Both installed for the lifetime of the object.
struct ScopedServices {
    OffsetsStore offsets;
    Language language;
    ScopedServices();
    ~ScopedServices();
};

// Lets queued work run (previews draw from the event loop).
void settle();

// pdfinfo's value of key ("Pages", "Page size") and pdftotext's text of a file.
using PdfTools::pdfInfo;
using PdfTools::pdfText;
// "595.276 x 841.89 pts (A4)" -> size in points.
QSizeF pdfPageSize(const QString& file);
} // namespace PrintDialogFixtures
