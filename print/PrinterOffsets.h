#pragma once
#include <QString>
#include <QtGlobal>

class TsiLangLinked;

// The print offsets remembered for one printer, in whole millimetres.
struct TPrinterOffsets {
    bool Exists = false; // the settings file has a section for the printer
    qint32 OffsetX = 0;
    qint32 OffsetY = 0;
};

// What the print dialog needs of the application. The dialog cannot reach the data modules
// (print/ lies below app/), so the application installs its implementations here.
class IPrinterOffsetsStore
{
public:
    virtual ~IPrinterOffsetsStore() = default;
    // Fills all three fields; a printer without saved offsets gives Exists false and zeros.
    virtual void LoadPrinterOffsets(const QString& PrinterName, TPrinterOffsets& Offsets) = 0;
    // Asks first; writes OffsetX and OffsetY (Exists is not read). Throws on failure.
    virtual void SavePrinterOffsets(const QString& PrinterName, const TPrinterOffsets& Offsets) = 0;
};

class ILanguageLoader
{
public:
    virtual ~ILanguageLoader() = default;
    // Loads the language file into that one container and translates its window.
    virtual void LoadLanguageFile(TsiLangLinked* Container) = 0;
    // The text of a message key; the key itself when it has none.
    virtual QString GetLangText(const QString& Key) const { return Key; }
};

namespace PrintDialogServices
{
// Installed by the main data module while it exists; nullptr before.
void Install(IPrinterOffsetsStore* offsets, ILanguageLoader* language);
IPrinterOffsetsStore* Offsets();
ILanguageLoader* Language();
} // namespace PrintDialogServices
