/*
 * Moves rows between an open TdxMemData and table readers or writers picked by format. Import
 * checks the source file and opens a reader. ImportFrom then maps source columns to data fields,
 * either from the reader's own column names, from a header row, or by field order. It converts
 * each cell into a staging copy with the same fields, and appends the staged values to target only
 * once every row has posted. On failure it removes what it appended unless target is filtered.
 * Export checks the target file and asks before overwriting; ExportTo then drives the writer
 * through Begin, WriteRow per cursor record and Finish, asking for progress every 512 rows and
 * once at the end.
 */
#include "exchange/ExchangeEngine.h"
#include "base/LangText.h"

#include "data/TdxMemData.h"
#include "exchange/DataRules.h"
#include "exchange/HtmlTableWriter.h"
#include "exchange/OdsReader.h"
#include "exchange/OdsWriter.h"
#include "exchange/PdfTableWriter.h"
#include "exchange/TextTableReader.h"
#include "exchange/TextTableWriter.h"
#include "exchange/XlsReader.h"
#include "exchange/XlsxReader.h"
#include "exchange/XlsxWriter.h"
#include "exchange/XmlTable.h"
#include "widgets/UiService.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

namespace Exchange
{

namespace
{
// Rows between progress calls; a final call is always made after the last row.
constexpr int kProgressEvery = 512;

// A header cell read as a field name: its text without surrounding blanks.
QString cellName(const QVariant& cell)
{
    return cell.toString().trimmed();
}

// Collects the table as tab-separated, double-quoted UTF-8 text with no file name, and hands
// Text() to the clipboard in Finish instead of writing a file.
class ClipboardWriter : public TextTableWriter
{
public:
    ClipboardWriter()
        : TextTableWriter(QString(), QLatin1Char('\t'), QLatin1Char('"'), TextEncoding::Utf8)
    {
    }
    // Without a clipboard the export fails here, at the end, rather than losing the text
    // unnoticed.
    void Finish() override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            throw Exception(LangText("err_no_clipboard"));
        clipboard->setText(Text());
    }
};

// The whole clipboard text is taken once, when the reader is opened.
QString clipboardText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw Exception(LangText("err_no_clipboard"));
    return clipboard->text();
}

// A callback returning false stops the run through Abort; with no callback the run never stops
// here.
void checkProgress(const ProgressFn& progress, qint64 done, qint64 total)
{
    if (progress && !progress(done, total))
        Abort();
}

} // namespace

// With a column above 0 the message names row, column, field and reason; with 0 it names only row
// and reason.
EImportError::EImportError(int row, int column, const QString& field, const QString& reason)
    : EConvertError(column > 0
            ? LangText("err_import_row_column", { QString::number(row), QString::number(column), field, reason })
            : LangText("err_import_row", { QString::number(row), reason }))
    , m_row(row)
    , m_column(column)
    , m_field(field)
    , m_reason(reason)
{
}

// Starts at index 1, so field 0 is never listed; only fields of kind fkData are kept, in index
// order.
QVector<int> DataFields(const TdxMemData& data)
{
    QVector<int> out;
    for (int i = 1; i < data.FieldCount(); ++i)
        if (data.FieldKind(i) == fkData)
            out << i;
    return out;
}

// Formats with no case here, such as Html and Pdf, which are only written, end at the throw below.
std::unique_ptr<TableReader> OpenReader(const Options& o)
{
    switch (o.format) {
    case Format::Text:
        return std::make_unique<TextTableReader>(o.fileName, o.delimiter, o.quote, o.encoding);
    case Format::Clipboard:
        return std::make_unique<TextTableReader>(clipboardText(), QLatin1Char('\t'), QLatin1Char('"'));
    case Format::Xlsx:
        return std::make_unique<XlsxReader>(o.fileName);
    case Format::Ods:
        return std::make_unique<OdsReader>(o.fileName);
    case Format::Xls:
        return std::make_unique<XlsReader>(o.fileName);
    case Format::Xml:
        return std::make_unique<XmlTableReader>(o.fileName);
    default:
        break;
    }
    throw Exception(LangText("err_format_import", { FormatKey(o.format) }));
}

// Xls has no writer, so it ends at the throw below.
std::unique_ptr<TableWriter> MakeWriter(const Options& o)
{
    switch (o.format) {
    case Format::Text:
        return std::make_unique<TextTableWriter>(o.fileName, o.delimiter, o.quote, o.encoding);
    case Format::Clipboard:
        return std::make_unique<ClipboardWriter>();
    case Format::Xlsx:
        return std::make_unique<XlsxWriter>(o.fileName);
    case Format::Ods:
        return std::make_unique<OdsWriter>(o.fileName);
    case Format::Xml:
        return std::make_unique<XmlTableWriter>(o.fileName);
    case Format::Html:
        return std::make_unique<HtmlTableWriter>(o.fileName);
    case Format::Pdf:
        return std::make_unique<PdfTableWriter>(o.fileName);
    default:
        break;
    }
    throw Exception(LangText("err_format_export", { FormatKey(o.format) }));
}

// A file format must name an existing regular file before a reader is opened, so a missing path
// gives EFileError naming it. The reader is owned here and destroyed after ImportFrom returns or
// throws.
Statistics Import(TdxMemData& target, const Options& options, const ProgressFn& progress)
{
    if (!target.Active())
        throw Exception(QStringLiteral("The records to import into are not open"));
    if (UsesFile(options.format)) {
        const QFileInfo info(options.fileName);
        if (options.fileName.isEmpty() || !info.isFile())
            throw EFileError(LangText("err_no_regular_file", { QDir::toNativeSeparators(options.fileName) }));
    }
    std::unique_ptr<TableReader> reader = OpenReader(options);
    return ImportFrom(target, *reader, options.headerLine, progress);
}

Statistics ImportFrom(TdxMemData& target, TableReader& reader, bool headerLine, const ProgressFn& progress)
{
    QElapsedTimer clock;
    clock.start();
    Statistics stats;
    if (!target.Active())
        throw Exception(QStringLiteral("The records to import into are not open"));

    // The copy the rows go into first: the same fields at the same indexes.
    TdxMemData staging;
    // Every field from index 1 is copied, not only data fields, so a target field index f
    // addresses the same field in staging.
    for (int i = 1; i < target.FieldCount(); ++i) {
        TFieldDef def = target.FieldDef(i);
        staging.AddField(def);
    }
    staging.Open();
    staging.DisableControls();

    const QVector<int> ordered = DataFields(target);
    // Gives -1 for a name that matches no field, matches field 0, or matches a field that is not a
    // data field.
    auto dataField = [&](const QString& name) {
        const int f = target.FindField(name.trimmed());
        return f > 0 && target.FieldKind(f) == fkData ? f : -1;
    };
    // Built but not thrown here, so each caller throws it with the row it blames; the message
    // lists every data field name.
    auto fillsNoField = [&](int row) {
        QStringList names;
        for (int f : ordered)
            names << target.FieldName(f);
        return EImportError(row, 0, QString(), LangText("err_import_no_field", { names.join(QStringLiteral(", ")) }));
    };

    // Only the cells that fill a field are read into a row, at the places fieldOf gives the
    // field of: a row is empty when they are, and its cost does not grow with columns that
    // fill no field.
    QVector<int> fieldOf;
    // The reader holds lambdas that refer to this function's locals (fieldOf, reader, dataField).
    // This guard clears them on every way out, including throws, so the reader never keeps
    // references to destroyed locals.
    struct PlacesReset {
        TableReader& reader;
        ~PlacesReset() { reader.SetColumnPlaces(nullptr); }
    } placesReset { reader };
    // A field takes the first column that names it; no column after the last taken is read.
    auto placeColumns = [&](const QVector<int>& fieldOfColumn) {
        // Example: fieldOfColumn {3,-1,3,5,-1} gives places {0,-1,-1,1} and fieldOf {3,5}, with 4
        // columns read. Column 2 is skipped because field 3 is taken, and column 4 is never read.
        // fieldOf must be empty before this runs.
        QVector<int> placeOfColumn(fieldOfColumn.size(), -1);
        QSet<int> taken;
        int columns = 0;
        for (qsizetype c = 0; c < fieldOfColumn.size(); ++c) {
            const int f = fieldOfColumn.at(c);
            if (f < 0 || taken.contains(f))
                continue;
            taken.insert(f);
            placeOfColumn[c] = int(fieldOf.size());
            fieldOf << f;
            columns = int(c) + 1;
        }
        // Columns past the last taken one are cut off; the lambda returns -1 for them.
        placeOfColumn.resize(columns);
        reader.SetColumnPlaces(
            [placeOfColumn](int c) { return c < placeOfColumn.size() ? placeOfColumn.at(c) : -1; }, columns);
    };
    // False means the next non-empty row is the header, not a record.
    bool mapped = true;
    if (reader.NamedColumns()) {
        // Each column that names a data field gets the next place in fieldOf, others -1. There is
        // no taken check here, so two columns naming one field both get places and the later one's
        // value is set last.
        reader.SetColumnPlaces([&](int c) {
            const int f = c < reader.Names().size() ? dataField(reader.Names().at(c)) : -1;
            if (f < 0)
                return -1;
            fieldOf << f;
            return int(fieldOf.size()) - 1;
        });
    } else if (headerLine) {
        mapped = false;
    } else {
        // Without a header, column 0 goes to the first data field, column 1 to the second, and so
        // on.
        placeColumns(ordered);
    }

    int firstDroppedRow = 0; // the first row whose values all lie in columns that fill no field
    QVector<QVariant> cells;
    while (reader.ReadRow(cells)) {
        ++stats.rowsRead;
        // Progress is reported in the reader's Position and Size, not in rows.
        if (stats.rowsRead % kProgressEvery == 0)
            checkProgress(progress, reader.Position(), reader.Size());
        // Only the cells at mapped places are present, so a row whose values all lie in unmapped
        // columns counts as empty here.
        bool empty = true;
        for (const QVariant& c : cells)
            if (!DataRules::IsEmptyCell(c)) {
                empty = false;
                break;
            }
        if (empty) {
            ++stats.emptyRowsSkipped;
            if (!firstDroppedRow && reader.DroppedValues())
                firstDroppedRow = reader.RowNumber();
            continue;
        }
        // The first non-empty row becomes the header. If none of its cells names a data field, the
        // import is refused at that row. The header itself is never stored.
        if (!mapped) {
            mapped = true;
            QVector<int> fieldOfColumn;
            for (const QVariant& c : cells)
                fieldOfColumn << dataField(cellName(c));
            if (std::all_of(fieldOfColumn.begin(), fieldOfColumn.end(), [](int f) { return f < 0; }))
                throw fillsNoField(reader.RowNumber());
            placeColumns(fieldOfColumn);
            continue;
        }
        // Checked before Append, so exactly kMaxRecords records are taken and the next one is
        // refused.
        if (stats.records == TableReader::kMaxRecords)
            throw EImportError(reader.RowNumber(), 0, QString(),
                LangText("err_import_too_many_records", { QString::number(TableReader::kMaxRecords) }));
        staging.Append();
        // A short row leaves the remaining fields unset; cells beyond fieldOf are ignored.
        const qsizetype n = std::min<qsizetype>(cells.size(), fieldOf.size());
        for (qsizetype c = 0; c < n; ++c) {
            const int f = fieldOf.at(c);
            try {
                const QVariant v = DataRules::ImportValue(cells.at(c), target.FieldDef(f));
                if (!v.isNull())
                    staging.SetFieldValue(f, v);
            } catch (const Exception& e) {
                // The half-filled staging record is dropped. The error reports the source column
                // from ColumnOfPlace, made 1-based, rather than the place index.
                staging.Cancel();
                throw EImportError(
                    reader.RowNumber(), reader.ColumnOfPlace(int(c)) + 1, target.FieldName(f), e.Message());
            }
        }
        try {
            staging.Post();
        } catch (const Exception& e) {
            staging.Cancel();
            // Post refused the whole record, so no column is named.
            throw EImportError(reader.RowNumber(), 0, QString(), e.Message());
        }
        ++stats.records;
    }
    checkProgress(progress, reader.Position(), reader.Size());
    // No record was taken, yet some row held values only in unused columns. The error names the
    // first such row or, failing that, the reader's last row number, at least 1.
    if (stats.records == 0 && (firstDroppedRow > 0 || reader.DroppedValues()))
        throw fillsNoField(firstDroppedRow > 0 ? firstDroppedRow : std::max(1, reader.RowNumber()));
    // Counts places, that is the source columns that fill a field.
    stats.columns = int(fieldOf.size());

    // Every row was taken: now the records get them.
    if (target.State() == TDataSetState::dsEdit || target.State() == TDataSetState::dsInsert)
        target.Post();
    // Distinct fields in first-use order; only these are copied, so other target fields keep what
    // Append gives them.
    QVector<int> used;
    for (int f : fieldOf)
        if (!used.contains(f))
            used << f;
    const int before = target.StoredRecordCount();
    target.DisableControls();
    try {
        for (int s = 0; s < staging.StoredRecordCount(); ++s) {
            target.Append();
            for (int f : used)
                if (!staging.StoredIsNull(s, f))
                    target.SetFieldValue(f, staging.StoredValue(s, f));
            target.Post();
        }
    } catch (...) {
        target.Cancel();
        if (!target.Filtered())
            while (target.StoredRecordCount() > before) {
                target.Last();
                target.Delete();
            }
        // Controls are re-enabled before the rethrow, pairing with DisableControls above.
        target.EnableControls();
        throw;
    }
    target.EnableControls();
    stats.msecs = clock.elapsed();
    return stats;
}

Statistics Export(
    TdxMemData& source, const Options& given, const ProgressFn& progress, const ConfirmOverwriteFn& confirm)
{
    Options options = given;
    // The extension is added before any check, so the existence and folder tests apply to the
    // final name.
    options.fileName = ExportFileName(options.format, options.fileName);
    if (!source.Active())
        throw Exception(QStringLiteral("The records to export are not open"));
    if (UsesFile(options.format)) {
        if (options.fileName.isEmpty())
            throw EFileError(LangText("err_no_export_file"));
        const QFileInfo info(options.fileName);
        if (info.isDir())
            throw EFileError(
                LangText("err_write_file", { QDir::toNativeSeparators(options.fileName), LangText("sys_is_folder") }));
        if (info.exists()) {
            const bool yes = confirm
                ? confirm(options.fileName)
                : Ui().Confirm(QStringLiteral("The file %1 already exists.\nDo you want to replace it?")
                                   .arg(QDir::toNativeSeparators(options.fileName)));
            // Both a confirm callback and the UI question end in Abort when the answer is no.
            if (!yes)
                Abort();
        }
    }
    std::unique_ptr<TableWriter> writer = MakeWriter(options);
    return ExportTo(source, *writer, options.headerLine, progress);
}

Statistics ExportTo(TdxMemData& source, TableWriter& writer, bool headerLine, const ProgressFn& progress)
{
    QElapsedTimer clock;
    clock.start();
    Statistics stats;
    // A pending edit is posted so the exported values include it.
    if (source.State() == TDataSetState::dsEdit || source.State() == TDataSetState::dsInsert)
        source.Post();
    const QVector<int> fields = DataFields(source);
    QVector<TableWriter::Column> columns;
    for (int f : fields)
        columns.append({ source.FieldName(f), source.FieldDef(f) });
    stats.columns = int(columns.size());
    writer.Begin(columns, headerLine);
    if (headerLine)
        ++stats.rowsRead;
    const int rows = source.RecordCount();
    QVector<QVariant> values(fields.size());
    for (int r = 0; r < rows; ++r) {
        if (r % kProgressEvery == 0)
            checkProgress(progress, r, rows);
        // Cursor position r is mapped to the stored record, and values are read from storage in
        // data-field order.
        const int stored = source.StoredIndex(r);
        for (qsizetype i = 0; i < fields.size(); ++i)
            values[i] = source.StoredValue(stored, fields.at(i));
        writer.WriteRow(values);
        ++stats.records;
        ++stats.rowsRead;
    }
    // Finish comes after this last check, so an abort here leaves, for ClipboardWriter, the
    // clipboard untouched.
    checkProgress(progress, rows, rows);
    writer.Finish();
    stats.msecs = clock.elapsed();
    return stats;
}

} // namespace Exchange
