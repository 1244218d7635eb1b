/*
 * Test services for the print dialog: an offsets store that logs each load and save and answers
 * from a hash, and a language loader that counts loads and hands over a fixed text table.
 * ScopedServices installs both while it lives. Two helpers let queued events run and read a PDF's
 * page size.
 */
#include "support_PrintDialogFixtures.h"

#include "TfLabelPrintDialog.h"
#include "widgets/TsiLangLinked.h"

#include <QApplication>
#include <QRegularExpression>

namespace PrintDialogFixtures
{
void OffsetsStore::LoadPrinterOffsets(const QString& PrinterName, TPrinterOffsets& Offsets)
{
    loads << PrinterName;
    // An unknown printer gets a default-constructed TPrinterOffsets from QHash::value.
    Offsets = saved.value(PrinterName);
}

void OffsetsStore::SavePrinterOffsets(const QString& PrinterName, const TPrinterOffsets& Offsets)
{
    // Only OffsetX and OffsetY are recorded.
    saves.append({ PrinterName, { Offsets.OffsetX, Offsets.OffsetY } });
}

void Language::LoadLanguageFile(TsiLangLinked* Container)
{
    ++loads;
    Container->SetTexts(texts);
}

ScopedServices::ScopedServices()
{
    language.texts.insert(QStringLiteral("str_PdfFile"), QStringLiteral("PDF-Datei"));
    language.texts.insert(QStringLiteral("str_overwrite_file"), QStringLiteral("Die Datei %s ist bereits vorhanden."));
    PrintDialogServices::Install(&offsets, &language);
}

ScopedServices::~ScopedServices()
{
    // Uninstalls on destruction, so the services never point at destroyed members.
    PrintDialogServices::Install(nullptr, nullptr);
}

void settle()
{
    // Three rounds also let work run that handlers of an earlier round posted.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QSizeF pdfPageSize(const QString& file)
{
    static const QRegularExpression re(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = re.match(pdfInfo(file, QStringLiteral("Page size")));
    // "595.276 x 841.89 pts (A4)" gives 595.276 by 841.89. If the text does not match, an invalid
    // QSizeF is returned.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}
} // namespace PrintDialogFixtures
