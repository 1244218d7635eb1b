/*
 * Runs data exchange between the main module's in-memory records and external files, either
 * through a wizard or from a saved profile without dialogs, and reports the result in a message
 * box that closes itself. The static ExecuteImport and ExecuteExport build a short-lived module
 * owned by dm and pick the wizard or the profile by whether a profile name was given. Each import
 * profile saved from the wizard gets an AUTOLOAD section naming the open database and the current
 * template, which ReadAutoLoad later checks and resolves for the batch. Texts come from the
 * module's own container first, then from dm.
 */
#include "Tdm_import.h"
#include "base/LangText.h"

#include "Tdm.h"
#include "Tdm_language.h"
#include "Tdm_templates.h"
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/TdxMemData.h"
#include "exchange/ExchangeEngine.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "widgets/TsiLangLinked.h"
#include "widgets/UiService.h"
#include "windows/TExchangeWizard.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace
{
// Section name shared by the writer (Import2WizardAfterSaveProfile) and the reader (ReadAutoLoad).
const QString kAutoLoad = QStringLiteral("AUTOLOAD");

void showSelfClosing(const QString& text)
{
    // Without a QApplication, as in a console run, there is no widget to show, so the message is
    // dropped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tavindor Nelvo"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The batch ends the program right after its import: the box must not keep it running.
    box->setAttribute(Qt::WA_QuitOnClose, false);
    // The box is non-modal so the caller goes on; WA_DeleteOnClose frees it however it is closed.
    box->setModal(false);
    // The timer is bound to the box, so closing it by hand before the 5000 ms pass also cancels
    // the timed close.
    QTimer::singleShot(5000, box, &QWidget::close);
    box->show();
}
} // namespace

// Empty unless set, so currentTemplateId falls back to the template module.
std::function<int()> Tdm_import::CurrentTemplateId;
std::function<void(const QString&)> Tdm_import::ClosingMessage = showSelfClosing;

Tdm_import::Tdm_import(TComponent* owner)
    : TComponent(owner)
{
    SetName(QStringLiteral("dm_import"));
    m_siLangLink = new TsiLangLinked(this);
    m_siLangLink->setObjectName(QStringLiteral("siLangLink"));
    // Without the language module the container stays empty and Text falls back to dm's texts.
    if (dm_language())
        dm_language()->LoadLanguageFile(m_siLangLink);
}

Tdm_import::~Tdm_import() = default;

QString Tdm_import::Text(const QString& key) const
{
    const QString t = m_siLangLink->Text(key);
    if (!t.isEmpty())
        return t;
    // The key itself comes back only when dm is absent; with dm, its GetLangText result is
    // returned as it is.
    return dm() ? dm()->GetLangText(key) : key;
}

bool Tdm_import::ConfirmOverwrite(const QString& fileName) const
{
    return Ui().Confirm(
        FillLangText(Text(QStringLiteral("str_overwrite_file")), { QDir::toNativeSeparators(fileName) }));
}

QString Tdm_import::countText(const char* key, qint64 count) const
{
    // One thing is named in the singular ("1 leere Zeile"), any other number in the plural.
    const QString name = QString::fromLatin1(key) + (count == 1 ? QString() : QStringLiteral("s"));
    // For example a count of 0 or 2 looks up "cnt_records" and a count of 1 "cnt_record"; the
    // number fills the text's placeholder.
    return FillLangText(Text(name), { QString::number(count) });
}

QString Tdm_import::StatisticsText(Exchange::Direction direction, const Exchange::Statistics& s) const
{
    // The message texts expect this order: for an import records, rows read, empty rows skipped,
    // columns and milliseconds; for an export records, columns and milliseconds.
    if (direction == Exchange::Direction::Import)
        return FillLangText(Text(QStringLiteral("str_import_done")),
            { countText("cnt_record", s.records), countText("cnt_row", s.rowsRead),
                countText("cnt_empty_row", s.emptyRowsSkipped), countText("cnt_column", s.columns),
                QString::number(s.msecs) });
    return FillLangText(Text(QStringLiteral("str_export_done")),
        { countText("cnt_record", s.records), countText("cnt_column", s.columns), QString::number(s.msecs) });
}

int Tdm_import::currentTemplateId() const
{
    if (CurrentTemplateId)
        return CurrentTemplateId();
    const Tdm_templates* templates = dm_templates();
    return templates ? int(templates->CurrentTemplateID()) : -1;
}

void Tdm_import::Import2WizardAfterSaveProfile(QObject*, const QString& FileName)
{
    // A missing path or a folder is left alone, so no ini file is created here.
    if (!QFileInfo(FileName).isFile())
        return;
    IniFile ini(FileName);
    // Without dm an empty template file is written, which ReadAutoLoad later rejects.
    ini.writeString(kAutoLoad, QStringLiteral("Templatefile"), dm() ? dm()->db()->Location() : QString());
    ini.writeInteger(kAutoLoad, QStringLiteral("TemplateID"), currentTemplateId());
    ini.save();
}

Tdm_import::AutoLoad Tdm_import::ReadAutoLoad(const QString& profileFile)
{
    const QString where = QDir::toNativeSeparators(profileFile);
    // The checks run in order (file, section, database path, ID present, ID numeric) and the first
    // that fails throws with the profile path in native separators.
    if (!QFileInfo(profileFile).isFile())
        throw EFileError(LangText("err_profile_missing", { where }));
    IniFile ini(profileFile);
    if (!ini.sectionExists(kAutoLoad))
        throw Exception(LangText("err_autoload_section", { where }));
    AutoLoad a;
    const QString file = ini.readString(kAutoLoad, QStringLiteral("TEMPLATEFILE"));
    if (file.trimmed().isEmpty())
        throw Exception(LangText("err_autoload_no_db", { where }));
    try {
        // The resolver's own error is wrapped so that the message names the profile, the path as
        // written and the reason.
        a.TemplateFile = Exchange::ResolveProfilePath(profileFile, file);
    } catch (const EFileError& e) {
        throw EFileError(LangText("err_autoload_db", { where, file.trimmed(), e.Message() }));
    }
    if (!ini.valueExists(kAutoLoad, QStringLiteral("TemplateID")))
        throw Exception(LangText("err_autoload_no_id", { where }));
    bool ok = false;
    // For example "12" gives 12, while "12a" or an empty value fails and is quoted in the error.
    a.TemplateID = ini.readString(kAutoLoad, QStringLiteral("TemplateID")).toInt(&ok);
    if (!ok)
        throw Exception(
            LangText("err_autoload_id", { where, ini.readString(kAutoLoad, QStringLiteral("TemplateID")) }));
    return a;
}

void Tdm_import::RunImportWizard()
{
    TExchangeWizard wizard(Exchange::Direction::Import, dm()->MemData(), QApplication::activeWindow());
    // Every profile the wizard saves gets the AUTOLOAD section.
    wizard.AfterSaveProfile = [this](const QString& file) { Import2WizardAfterSaveProfile(this, file); };
    // The records count as modified only for an accepted, finished wizard; cancelling leaves the
    // flag unchanged.
    if (wizard.exec() == QDialog::Accepted && wizard.Finished()) {
        dm()->SetDataModified(true);
        ClosingMessage(StatisticsText(Exchange::Direction::Import, wizard.Statistics()));
    }
}

void Tdm_import::RunExportWizard()
{
    TExchangeWizard wizard(Exchange::Direction::Export, dm()->MemData(), QApplication::activeWindow());
    wizard.ConfirmOverwrite = [this](const QString& file) { return ConfirmOverwrite(file); };
    if (wizard.exec() == QDialog::Accepted && wizard.Finished())
        ClosingMessage(StatisticsText(Exchange::Direction::Export, wizard.Statistics()));
}

Exchange::Statistics Tdm_import::RunImportProfile(const QString& fileName)
{
    const Exchange::Options o = Exchange::LoadProfile(fileName, Exchange::Direction::Import);
    // Errors from loading or importing pass out before the message, so a failed run shows no
    // statistics.
    const Exchange::Statistics s = Exchange::Import(*dm()->MemData(), o);
    // An import that added no record leaves the modified flag as it was.
    if (s.records > 0)
        dm()->SetDataModified(true);
    ClosingMessage(StatisticsText(Exchange::Direction::Import, s));
    return s;
}

Exchange::Statistics Tdm_import::RunExportProfile(const QString& fileName)
{
    const Exchange::Options o = Exchange::LoadProfile(fileName, Exchange::Direction::Export);
    const Exchange::Statistics s
        = Exchange::Export(*dm()->MemData(), o, {}, [this](const QString& file) { return ConfirmOverwrite(file); });
    ClosingMessage(StatisticsText(Exchange::Direction::Export, s));
    return s;
}

void Tdm_import::ExecuteImport(const QString& profile)
{
    // The module lives only for this call; its constructor loads its texts before the run starts.
    Tdm_import module(dm());
    if (profile.isEmpty())
        module.RunImportWizard();
    else
        module.RunImportProfile(profile);
}

void Tdm_import::ExecuteExport(const QString& profile)
{
    Tdm_import module(dm());
    if (profile.isEmpty())
        module.RunExportWizard();
    else
        module.RunExportProfile(profile);
}
