/*
 * Runs an import into or an export from the label records as a three-page wizard whose widgets
 * come from CreateExchangeWizardPages. Options() reads every setting back from those widgets and
 * SetOptions() writes them, so profiles, the run summary, the text preview and the run itself all
 * work from the same widget state. nextId() sends only delimited text through the options page.
 * validateCurrentPage() checks the file on the first page and starts run() when Finish is pressed
 * on the last. While run() works, m_running and m_cancel let reject() turn Cancel into a stop
 * request that the progress callback passes to the engine.
 */
#include "windows/TExchangeWizard.h"

#include "Tdm_language.h"
#include "base/Exceptions.h"
#include "base/LangText.h"
#include "data/TdxMemData.h"
#include "exchange/DataRules.h"
#include "exchange/ExchangeEngine.h"
#include "exchange/TextTableReader.h"
#include "widgets/TsiLangLinked.h"
#include "widgets/UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QWizardPage>

using Exchange::Format;

namespace
{
// Filter for the open and save dialogs of profiles: profile files (*.ini) first, then all files,
// both with translated captions.
QString profileFilter()
{
    return LangText("flt_profiles") + QStringLiteral(" (*.ini);;") + LangText("flt_all") + QStringLiteral(" (*)");
}
// Indexed by the position of cb_Delimiter's current item, so this order must match that combo's
// items; SetOptions() searches it the other way round.
const QChar kDelimiters[] = { u';', u',', u'\t', u'|', u' ' };
// Same scheme for cb_Quote; the third entry is a null QChar, which is what Options() yields for
// the combo's third item.
const QChar kQuotes[] = { u'"', u'\'', QChar() };
// Data rows the preview shows; updatePreview() reads one more so that a header row can be taken
// off.
constexpr int kPreviewRows = 8;
// Upper bound on preview columns, both for the reader and for the table.
constexpr int kPreviewColumns = 64;

} // namespace

TExchangeWizard::TExchangeWizard(Exchange::Direction direction, TdxMemData* records, QWidget* parent)
    : QWizard(parent)
    , m_direction(direction)
    , m_records(records)
{
    const bool import = direction == Exchange::Direction::Import;
    setObjectName(import ? QStringLiteral("fImportWizard") : QStringLiteral("fExportWizard"));
    setWindowTitle(import ? QStringLiteral("Import") : QStringLiteral("Export"));
    setWizardStyle(QWizard::ClassicStyle);
    // Back stays on the run page; run() disables it only while it works.
    setOption(QWizard::NoBackButtonOnLastPage, false);
    m_lang = new TsiLangLinked(this);
    m_lang->setObjectName(QStringLiteral("siLangWizard"));

    // The pages are registered under the PageId values that nextId() and validateCurrentPage()
    // compare against.
    m_pages = CreateExchangeWizardPages(this);
    setPage(SourcePage, m_pages.source);
    setPage(OptionsPage, m_pages.options);
    setPage(RunPage, m_pages.run);
    m_pages.gb_Profile->setVisible(true);
    // What an export writes by default imports again by default: with the field names.
    m_pages.cb_HeaderLine->setChecked(true);
    // Detecting the encoding is for reading; the preview shows what a reading gives.
    if (!import)
        m_pages.cb_Encoding->removeItem(0);
    m_pages.l_Preview->setVisible(import);
    m_pages.tw_Preview->setVisible(import);

    connect(m_pages.btn_Browse, &QPushButton::clicked, this, [this] { BrowseClicked(); });
    connect(m_pages.btn_LoadSpec, &QPushButton::clicked, this, [this] { LoadProfileClicked(); });
    connect(m_pages.btn_SaveSpec, &QPushButton::clicked, this, [this] { SaveProfileClicked(); });
    connect(m_pages.btn_DeleteSpec, &QPushButton::clicked, this, [this] { DeleteProfileClicked(); });
    // Formats without a file leave the file field and Browse disabled; Options() already sees the
    // new format because the combo's current data has changed.
    connect(m_pages.cb_Format, &QComboBox::currentIndexChanged, this, [this] {
        const bool file = Exchange::UsesFile(Options().format);
        m_pages.ed_File->setEnabled(file);
        m_pages.btn_Browse->setEnabled(file);
    });
    // Entering the run page rebuilds the summary from the current options; entering the options
    // page rereads the preview.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (id == RunPage)
            updateRunSummary();
        if (id == OptionsPage)
            updatePreview();
    });
    // Only the import shows a preview, so only its reading options refresh the preview as they
    // change.
    if (import) {
        for (QComboBox* c : { m_pages.cb_Delimiter, m_pages.cb_Quote, m_pages.cb_Encoding })
            connect(c, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
        connect(m_pages.cb_HeaderLine, &QCheckBox::toggled, this, [this] { updatePreview(); });
    }
    // translate() loads the language file before fillFormats() asks Text() for the format names,
    // so the combo gets translated names.
    translate();
    fillFormats();
    resize(600, 400);
}

TExchangeWizard::~TExchangeWizard() = default;

// Used for every visible string: a missing translation shows the key itself, e.g. "str_btn_next",
// rather than an empty caption.
QString TExchangeWizard::Text(const QString& key) const
{
    const QString t = m_lang->Text(key);
    return t.isEmpty() ? key : t;
}

void TExchangeWizard::translate()
{
    // Without the language module only the fallback keys are shown.
    if (dm_language())
        dm_language()->LoadLanguageFile(m_lang);
    const bool import = m_direction == Exchange::Direction::Import;
    m_pages.source->setTitle(Text(import ? QStringLiteral("str_page_source") : QStringLiteral("str_page_target")));
    m_pages.source->setSubTitle(
        Text(import ? QStringLiteral("str_page_source_hint") : QStringLiteral("str_page_target_hint")));
    m_pages.options->setTitle(Text(QStringLiteral("str_page_options")));
    m_pages.options->setSubTitle(Text(QStringLiteral("str_page_options_hint")));
    m_pages.run->setTitle(Text(import ? QStringLiteral("str_page_run_import") : QStringLiteral("str_page_run_export")));
    m_pages.run->setSubTitle(Text(QStringLiteral("str_page_run_hint")));
    setButtonText(QWizard::BackButton, Text(QStringLiteral("str_btn_back")));
    setButtonText(QWizard::NextButton, Text(QStringLiteral("str_btn_next")));
    setButtonText(
        QWizard::FinishButton, Text(import ? QStringLiteral("str_btn_import") : QStringLiteral("str_btn_export")));
    setButtonText(QWizard::CancelButton, Text(QStringLiteral("str_btn_cancel")));
}

QString TExchangeWizard::formatName(Format format) const
{
    // Key built from the format's key in lower case; e.g. a format key "Csv" would give
    // "str_format_csv".
    return Text(QStringLiteral("str_format_") + Exchange::FormatKey(format).toLower());
}

void TExchangeWizard::fillFormats()
{
    // The direction chooses the list; each item stores int(format) as its data, which Options()
    // converts back and SetOptions() finds with findData().
    const auto formats
        = m_direction == Exchange::Direction::Import ? Exchange::ImportFormats() : Exchange::ExportFormats();
    m_pages.cb_Format->clear();
    for (Format f : formats)
        m_pages.cb_Format->addItem(formatName(f), int(f));
}

Exchange::Options TExchangeWizard::Options() const
{
    Exchange::Options o;
    o.format = Format(m_pages.cb_Format->currentData().toInt());
    o.fileName = m_pages.ed_File->text().trimmed();
    // Clamping keeps an index of -1 (no item) or one past the arrays inside them; -1 gives the
    // first delimiter.
    o.delimiter = kDelimiters[std::clamp(m_pages.cb_Delimiter->currentIndex(), 0, 4)];
    o.quote = kQuotes[std::clamp(m_pages.cb_Quote->currentIndex(), 0, 2)];
    o.headerLine = m_pages.cb_HeaderLine->isChecked();
    // The export's list has no "detect" item.
    const int encoding = m_pages.cb_Encoding->currentIndex() + (m_direction == Exchange::Direction::Export ? 1 : 0);
    // Import indices 0, 1 and 2 mean Auto, Windows-1252 and UTF-8; on export, index 0 is shifted
    // to 1 (Windows-1252) and index 1 to 2 (UTF-8).
    o.encoding = encoding == 2 ? Exchange::TextEncoding::Utf8
        : encoding == 1        ? Exchange::TextEncoding::Windows1252
                               : Exchange::TextEncoding::Auto;
    return o;
}

void TExchangeWizard::SetOptions(const Exchange::Options& o)
{
    // A format not offered in this direction leaves the current choice as it is.
    const int index = m_pages.cb_Format->findData(int(o.format));
    if (index >= 0)
        m_pages.cb_Format->setCurrentIndex(index);
    m_pages.ed_File->setText(o.fileName);
    // A delimiter or quote that is not in the tables leaves its combo unchanged.
    for (int i = 0; i < 5; ++i)
        if (kDelimiters[i] == o.delimiter)
            m_pages.cb_Delimiter->setCurrentIndex(i);
    for (int i = 0; i < 3; ++i)
        if (kQuotes[i] == o.quote)
            m_pages.cb_Quote->setCurrentIndex(i);
    m_pages.cb_HeaderLine->setChecked(o.headerLine);
    // The inverse of Options(); on export, Auto has no item and maps to index 0, which reads back
    // as Windows-1252.
    const int encoding = o.encoding == Exchange::TextEncoding::Utf8 ? 2
        : o.encoding == Exchange::TextEncoding::Windows1252         ? 1
                                                                    : 0;
    m_pages.cb_Encoding->setCurrentIndex(
        m_direction == Exchange::Direction::Export ? std::max(0, encoding - 1) : encoding);
}

void TExchangeWizard::BrowseClicked()
{
    // The typed path is the dialog's start location, and the format's filter limits the files
    // listed.
    const Format f = Options().format;
    const QString dir = m_pages.ed_File->text();
    const QString file = m_direction == Exchange::Direction::Import
        ? Ui().OpenFileName(Text(QStringLiteral("str_choose_source")), dir, Exchange::FileFilter(f))
        : Ui().SaveFileName(Text(QStringLiteral("str_choose_target")), dir, Exchange::FileFilter(f));
    // An empty result means the dialog was cancelled, so the field keeps its text.
    if (!file.isEmpty())
        m_pages.ed_File->setText(QDir::toNativeSeparators(file));
}

void TExchangeWizard::LoadProfileClicked()
{
    const QString file = Ui().OpenFileName(Text(QStringLiteral("str_load_spec")), QString(), profileFilter());
    if (file.isEmpty())
        return;
    try {
        // SetOptions() runs only when the profile loaded, so a failing file leaves every widget
        // unchanged.
        SetOptions(Exchange::LoadProfile(file, m_direction));
    } catch (const Exception& e) {
        Ui().ShowError(e.Message());
    }
}

void TExchangeWizard::SaveProfileClicked()
{
    const QString file = Ui().SaveFileName(Text(QStringLiteral("str_save_spec")), QString(), profileFilter());
    if (file.isEmpty())
        return;
    try {
        // AfterSaveProfile is told only after SaveProfile returned without throwing.
        Exchange::SaveProfile(file, m_direction, Options());
        if (AfterSaveProfile)
            AfterSaveProfile(file);
    } catch (const Exception& e) {
        Ui().ShowError(e.Message());
    }
}

void TExchangeWizard::DeleteProfileClicked()
{
    const QString file = Ui().OpenFileName(Text(QStringLiteral("str_delete_spec")), QString(), profileFilter());
    if (file.isEmpty())
        return;
    // The question names the file with native separators; No leaves the file in place.
    if (!Ui().Confirm(
            FillLangText(Text(QStringLiteral("str_delete_spec_question")), { QDir::toNativeSeparators(file) })))
        return;
    QFile f(file);
    // A failed removal reports the file together with Qt's error text.
    if (!f.remove())
        Ui().ShowError(
            FillLangText(Text(QStringLiteral("err_delete_spec")), { QDir::toNativeSeparators(file), f.errorString() }));
}

int TExchangeWizard::nextId() const
{
    switch (currentId()) {
    case SourcePage:
        // Only delimited text needs the options page; other formats go straight to the run page,
        // and -1 marks the run page as the last.
        return Options().format == Format::Text ? OptionsPage : RunPage;
    case OptionsPage:
        return RunPage;
    default:
        return -1;
    }
}

void TExchangeWizard::updateRunSummary()
{
    const Exchange::Options o = Options();
    // For an export the summary shows the name the export itself derives from the format and the
    // typed name, not the raw text.
    const QString file
        = m_direction == Exchange::Direction::Export ? Exchange::ExportFileName(o.format, o.fileName) : o.fileName;
    const QString target = Exchange::UsesFile(o.format) ? QDir::toNativeSeparators(file) : formatName(o.format);
    // Placeholders are filled in order: format name, then file or format, then the record count (0
    // without records).
    m_pages.l_Summary->setText(
        FillLangText(Text(m_direction == Exchange::Direction::Import ? QStringLiteral("str_run_import")
                                                                     : QStringLiteral("str_run_export")),
            { formatName(o.format), target, QString::number(m_records ? m_records->RecordCount() : 0) }));
    // Progress and result are cleared, so returning to this page after a run starts clean.
    m_pages.pb_Progress->setValue(0);
    m_pages.l_Result->clear();
}

QString TExchangeWizard::encodingName(TextCodec::Encoding encoding) const
{
    switch (encoding) {
    case TextCodec::Encoding::Utf8Bom:
        return Text(QStringLiteral("str_encoding_utf8_bom"));
    case TextCodec::Encoding::Utf16LE:
        return Text(QStringLiteral("str_encoding_utf16le"));
    case TextCodec::Encoding::Utf16BE:
        return Text(QStringLiteral("str_encoding_utf16be"));
    case TextCodec::Encoding::Utf8:
        return Text(QStringLiteral("str_encoding_utf8"));
    // Windows-1252, and any value not named above, get the 1252 text.
    case TextCodec::Encoding::Windows1252:
        break;
    }
    return Text(QStringLiteral("str_encoding_1252"));
}

void TExchangeWizard::updatePreview()
{
    QTableWidget* table = m_pages.tw_Preview;
    // The table is emptied first, so every early return leaves no rows from an earlier file.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(0);
    const Exchange::Options o = Options();
    // Exports and non-text formats show no preview at all.
    if (m_direction != Exchange::Direction::Import || o.format != Format::Text) {
        m_pages.l_Preview->clear();
        return;
    }
    if (!QFileInfo(o.fileName).isFile()) {
        m_pages.l_Preview->setText(
            FillLangText(Text(QStringLiteral("err_no_such_file")), { QDir::toNativeSeparators(o.fileName) }));
        return;
    }
    // The reader the import uses: the encoding it shows is the one chosen on the whole file, and
    // a file the import refuses shows why.
    std::unique_ptr<TextTableReader> reader;
    try {
        reader = std::make_unique<TextTableReader>(o.fileName, o.delimiter, o.quote, o.encoding);
    } catch (const Exception& e) {
        m_pages.l_Preview->setText(e.Message());
        return;
    }
    m_pages.l_Preview->setText(FillLangText(Text(QStringLiteral("str_preview")), { encodingName(reader->Encoding()) }));

    // The rows as the import reads them: empty rows skipped, the first row the header; the
    // columns shown only.
    reader->SetColumnPlaces([](int c) { return c; }, kPreviewColumns);
    QList<QVector<QVariant>> rows;
    QVector<QVariant> cells;
    try {
        // Because of "<=", up to kPreviewRows + 1 non-empty rows are read (9 when 8 are shown),
        // since the first may become the header.
        while (rows.size() <= kPreviewRows && reader->ReadRow(cells)) {
            if (std::all_of(cells.begin(), cells.end(), DataRules::IsEmptyCell))
                continue;
            rows << cells;
        }
    } catch (const Exception&) {
        // A row the import would refuse: the rows before it.
    }
    QStringList titles;
    // With a header line, the first row read supplies the titles; otherwise the titles are the
    // names of the record fields the import fills, in their order.
    if (o.headerLine && !rows.isEmpty()) {
        for (const QVariant& c : rows.takeFirst())
            titles << c.toString().trimmed();
    } else if (m_records) {
        for (int field : Exchange::DataFields(*m_records))
            titles << m_records->FieldName(field);
    }
    int columns = 0;
    for (const QVector<QVariant>& r : rows)
        columns = std::max(columns, int(r.size()));
    // Columns are the widest row, widened to the title count only with a header line, and capped
    // at 64; e.g. rows of 3 and 5 cells under 7 titles give 7.
    columns = std::min(std::max(columns, o.headerLine ? int(titles.size()) : 0), kPreviewColumns);
    table->setColumnCount(columns);
    for (int c = 0; c < columns; ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(c < titles.size() ? titles.at(c) : QString()));
    // Without a header all 9 rows read remain, so this cap shows 8; with a header, takeFirst() has
    // left at most 8.
    const int shown = std::min<int>(int(rows.size()), kPreviewRows);
    table->setRowCount(shown);
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < columns && c < rows.at(r).size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c).toString().trimmed()));
    table->resizeColumnsToContents();
}

bool TExchangeWizard::validateCurrentPage()
{
    if (currentId() == SourcePage) {
        const Exchange::Options o = Options();
        // A format that uses a file needs a name; an import's file must also exist, an export's
        // need not.
        if (Exchange::UsesFile(o.format) && o.fileName.isEmpty()) {
            Ui().ShowError(Text(QStringLiteral("err_no_file")));
            return false;
        }
        if (m_direction == Exchange::Direction::Import && Exchange::UsesFile(o.format)
            && !QFileInfo(o.fileName).isFile()) {
            Ui().ShowError(
                FillLangText(Text(QStringLiteral("err_no_such_file")), { QDir::toNativeSeparators(o.fileName) }));
            return false;
        }
        return true;
    }
    // On the last page this is the Finish press: the wizard closes only when run() returns true.
    if (currentId() == RunPage)
        return run();
    return true;
}

bool TExchangeWizard::run()
{
    // A second call while running, or a wizard without records, does nothing and keeps the wizard
    // open.
    if (m_running || !m_records)
        return false;
    m_running = true;
    m_cancel = false;
    // Finish and Back are disabled because processEvents() in the callback keeps the window live
    // during the run.
    button(QWizard::FinishButton)->setEnabled(false);
    button(QWizard::BackButton)->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The engine calls this with done and total, scaled to 0..1000; e.g. 3 of 7 gives 428.
    // Returning false after Cancel has set m_cancel asks the engine to stop.
    auto progress = [this](qint64 done, qint64 total) {
        m_pages.pb_Progress->setRange(0, 1000);
        m_pages.pb_Progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
        QApplication::processEvents();
        return !m_cancel;
    };
    bool ok = false;
    try {
        if (m_direction == Exchange::Direction::Import)
            m_stats = Exchange::Import(*m_records, Options(), progress);
        else
            m_stats = Exchange::Export(*m_records, Options(), progress, ConfirmOverwrite);
        m_pages.pb_Progress->setValue(1000);
        m_finished = ok = true;
    } catch (const EAbort&) {
        m_pages.l_Result->setText(Text(QStringLiteral("str_cancelled")));
    } catch (const Exception& e) {
        // While the error box is up, the wait cursor is lifted and m_running is false, so Cancel
        // closes normally; the cursor is set again so that the restore below stays paired.
        QApplication::restoreOverrideCursor();
        m_running = false;
        Ui().ShowError(e.Message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    m_running = false;
    button(QWizard::FinishButton)->setEnabled(true);
    button(QWizard::BackButton)->setEnabled(true);
    // A run stopped by Cancel ends here: a run that did not finish closes the wizard.
    if (m_cancel && !ok)
        QWizard::reject();
    return ok;
}

void TExchangeWizard::reject()
{
    // While running, Cancel stops the run; the run then closes the wizard.
    if (m_running) {
        m_cancel = true;
        return;
    }
    QWizard::reject();
}
