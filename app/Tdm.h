#pragma once
#include "Component.h"
#include "PrinterOffsets.h"

#include <QString>

class TsiLangLinked;

// The main data module (one instance for the whole run, reached through dm()).
// So far: the program's paths, the message texts of the language file (through its
// translation container siLang) and the per-printer offsets of the settings file.
class Tdm : public TComponent, public IPrinterOffsetsStore, public ILanguageLoader {
    Q_OBJECT
public:
    // exeName: the program file whose folder and name give the paths; the running program
    // when empty. Creating the module makes it the one dm() returns and the print dialog's
    // source of offsets and translation.
    explicit Tdm(TComponent* owner = nullptr, const QString& exeName = QString());
    ~Tdm() override;

    // The program's folder with a trailing '/'.
    QString AppDir() const { return m_AppDir; }
    // The language file: the program's path with the extension ".sib".
    QString LangFile() const { return m_LangFile; }
    TsiLangLinked* siLang() const { return m_siLang; }

    // The text of Key in the active language; Key itself when there is none or it is empty.
    QString GetLangText(const QString& Key) const;
    // The settings file: the program's path with the extension ".ini", worked out on each use.
    QString GetIniFileName() const;

    // Reads the printer's section of the settings file; a name that cannot be a section name
    // has none.
    void LoadPrinterOffsets(const QString& PrinterName, TPrinterOffsets& Offsets) override;
    // Asks "str_SavePrinterSetup"; on Yes writes "OffsetX" and "OffsetY" into the printer's
    // section in one atomic save. Throws when the name cannot be a section name or the file
    // cannot be written (the file stays as it was).
    void SavePrinterOffsets(const QString& PrinterName, const TPrinterOffsets& Offsets) override;
    // Passes on to the language data module, when it exists.
    void LoadLanguageFile(TsiLangLinked* Container) override;

private:
    void DataModuleCreate();

    QString m_exeName;
    QString m_AppDir;
    QString m_LangFile;
    TsiLangLinked* m_siLang = nullptr;
};

// The main data module; nullptr while none exists.
Tdm* dm();
