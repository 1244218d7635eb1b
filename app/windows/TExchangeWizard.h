#pragma once
#include "base/TextCodec.h"
#include "exchange/ExchangeProfile.h"
#include "exchange/ExchangeTypes.h"
#include "windows/ExchangeWizardPages.h"

#include <QWizard>
#include <functional>

class QWizardPage;
class TdxMemData;
class TsiLangLinked;

// The import and export wizard over the label records: source or target and format, the
// options of delimited text, then the run with its progress (Cancel stops it; a stopped
// import leaves the records as they were). Profiles are saved, loaded and deleted on
// the first page. Its texts come from its own translation container, section
// "fImportWizard" or "fExportWizard" of the language file.
class TExchangeWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId { SourcePage, OptionsPage, RunPage };

    TExchangeWizard(Exchange::Direction direction, TdxMemData* records, QWidget* parent = nullptr);
    ~TExchangeWizard() override;

    Exchange::Direction Direction() const { return m_direction; }
    Exchange::Options Options() const;
    void SetOptions(const Exchange::Options& options);
    // The statistics of the finished run.
    const Exchange::Statistics& Statistics() const { return m_stats; }
    bool Finished() const { return m_finished; }

    // After a profile file was saved (the import wizard's notification).
    std::function<void(const QString& fileName)> AfterSaveProfile;
    // Asked before an existing file is replaced.
    std::function<bool(const QString& fileName)> ConfirmOverwrite;

    // The text of a key of the wizard's container; the key itself when there is none.
    QString Text(const QString& key) const;
    TsiLangLinked* siLangWizard() const { return m_lang; }

    // The buttons of the profile box.
    void LoadProfileClicked();
    void SaveProfileClicked();
    void DeleteProfileClicked();
    void BrowseClicked();

    bool validateCurrentPage() override;
    int nextId() const override;

public Q_SLOTS:
    void reject() override;

private:
    void translate();
    void fillFormats();
    void updateRunSummary();
    // The first rows of a text source as the import would read them, and the encoding.
    void updatePreview();
    QString encodingName(TextCodec::Encoding encoding) const;
    bool run();
    QString formatName(Exchange::Format format) const;

    Exchange::Direction m_direction;
    TdxMemData* m_records;
    TsiLangLinked* m_lang;
    ExchangeWizardPages m_pages;
    Exchange::Statistics m_stats;
    bool m_running = false, m_cancel = false, m_finished = false;
};
