#pragma once
#include "component/Component.h"
#include "exchange/ExchangeProfile.h"
#include "exchange/ExchangeTypes.h"

#include <QString>
#include <functional>

class TsiLangLinked;
class TdxMemData;

// The import and export data module: created for one import, export or batch run (owned by
// dm) and freed right after. It runs the wizard over the label records, or a profile
// without any dialog, and adds the auto-load section to each import profile saved.
// Its message texts come from its container siLangLink (section "dm_import").
class Tdm_import : public TComponent
{
    Q_OBJECT
public:
    explicit Tdm_import(TComponent* owner = nullptr);
    ~Tdm_import() override;

    TsiLangLinked* siLangLink() const { return m_siLangLink; }
    // The text of key in the module's container, else in dm's; the key itself when neither has it.
    QString Text(const QString& key) const;

    // The wizard over dm's label records; returns when it closes.
    void RunImportWizard();
    void RunExportWizard();
    // The profile's import or export, without any dialog but the overwrite question.
    // Throws on failure (the records stay as they were).
    Exchange::Statistics RunImportProfile(const QString& fileName);
    Exchange::Statistics RunExportProfile(const QString& fileName);

    // Writes section "AUTOLOAD" of a profile just saved: "Templatefile" (the open
    // template database) and "TemplateID" (the current template). Nothing when the file does
    // not exist.
    void Import2WizardAfterSaveProfile(QObject* Sender, const QString& FileName);

    // The module for one run: with a profile file, no dialog; errors pass to the caller.
    static void ExecuteImport(const QString& profile = QString());
    static void ExecuteExport(const QString& profile = QString());

    // What the batch reads from section "AUTOLOAD" (section and keys without regard to case).
    struct AutoLoad {
        QString TemplateFile; // absolute path of an existing regular file
        int TemplateID = -1;
    };
    // Throws Exception naming the file when it has no "AUTOLOAD" section, names no template
    // database or one that is no existing regular file (relative paths from the
    // profile's folder), or has no "TemplateID".
    static AutoLoad ReadAutoLoad(const QString& profileFile);

    // The current template's ID (the template data module supplies it); without one, the
    // current record of dm's templates table, else -1.
    static std::function<int()> CurrentTemplateId;
    // The closing message with the statistics, which closes by itself; tests replace it.
    static std::function<void(const QString& text)> ClosingMessage;

    QString StatisticsText(Exchange::Direction direction, const Exchange::Statistics& stats) const;
    bool ConfirmOverwrite(const QString& fileName) const;

private:
    // "1 Datensatz", "2 Datensätze": the text of key for one, of key + "s" for any other count.
    QString countText(const char* key, qint64 count) const;
    int currentTemplateId() const;
    TsiLangLinked* m_siLangLink;
};
