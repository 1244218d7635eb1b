/*
 * Writes records into an XLSX workbook through libxlsxwriter, which api() loads at run time. Begin
 * opens the workbook on a TempTarget's path, creates the sheet and the number formats, and writes
 * the optional header. WriteRow writes one record per call, choosing number, date, time or text by
 * each column's field type. Finish closes the workbook and commits the temporary file, and the
 * destructor closes a workbook that Finish never reached. Each library call runs inside a CNumbers
 * scope, so numbers are printed in the C locale whatever the process locale is.
 */
#include "exchange/XlsxWriter.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/DataRules.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include <xlsxwriter.h>

#include <clocale>
#include <dlfcn.h>
#include <locale.h>

namespace
{
// The XLSX row limit, with the header row counted.
constexpr int kMaxRows = 1048576;

// libxlsxwriter zips through the system's minizip, whose function names QuaZip's own copy of
// minizip also exports: linked into one program, the first library loaded would serve both,
// and one of them crashes. So libxlsxwriter is loaded with deep binding, which keeps its
// minizip calls inside its own dependencies.
struct XlsxApi {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    QString error;
};

const XlsxApi& api()
{
    // Loaded once per process; a failed load is kept, so every later call throws the same message.
    static const XlsxApi loaded = [] {
        XlsxApi a;
        // RTLD_NOW resolves every symbol at load time, so a broken library fails here and not in
        // the middle of a write; RTLD_LOCAL keeps its symbols out of the global namespace.
        void* lib = dlopen(TAVINDOR_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!lib) {
            a.error = QString::fromLocal8Bit(dlerror());
            return a;
        }
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            // Only the first missing symbol is named.
            if (!fn && a.error.isEmpty())
                a.error = QStringLiteral("%1 lacks %2")
                              .arg(QLatin1String(TAVINDOR_XLSXWRITER_LIBRARY), QLatin1String(name));
        };
        get(a.workbook_new_opt, "workbook_new_opt");
        get(a.workbook_add_worksheet, "workbook_add_worksheet");
        get(a.workbook_add_format, "workbook_add_format");
        get(a.format_set_num_format, "format_set_num_format");
        get(a.worksheet_write_string, "worksheet_write_string");
        get(a.worksheet_write_number, "worksheet_write_number");
        get(a.workbook_close, "workbook_close");
        get(a.lxw_strerror, "lxw_strerror");
        return a;
    }();
    if (!loaded.error.isEmpty())
        throw Exception(LangText("err_xlsx_library", { loaded.error }));
    return loaded;
}
// libxlsxwriter prints its numbers (cell values, margins, widths) with the C library, which
// follows the process's locale: Qt takes it from the environment, and a German one writes
// "0,7". Its calls run in the C locale of this thread.
class CNumbers
{
public:
    CNumbers()
    {
        // One C locale object serves every instance and is never freed; if it cannot be created,
        // the thread's locale is left unchanged.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (c)
            m_before = uselocale(c);
    }
    ~CNumbers()
    {
        if (m_before)
            uselocale(m_before);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t m_before = locale_t(0);
};
} // namespace

XlsxWriter::XlsxWriter(const QString& fileName)
    : m_fileName(fileName)
{
}

XlsxWriter::~XlsxWriter()
{
    // An unfinished workbook still has to be closed to free it; TempTarget removes its file.
    if (m_book) {
        const CNumbers numbers;
        api().workbook_close(m_book);
    }
}

void XlsxWriter::check(int error, int column)
{
    if (error == LXW_NO_ERROR)
        return;
    // The row and column are shown 1-based; the column name is added only when the index lies
    // within the columns given to Begin.
    throw EConvertError(LangText("err_xlsx_cell",
        { QString::number(m_row + 1), QString::number(column + 1),
            column < m_columns.size() ? m_columns.at(column).name : QString(), QString::number(int(error)) }));
}

void XlsxWriter::Begin(const QVector<Column>& columns, bool headerLine)
{
    const CNumbers numbers;
    m_columns = columns;
    m_temp = std::make_unique<TempTarget>(m_fileName);
    const QByteArray path = QFile::encodeName(m_temp->Path());
    // The library's temporary files go in the target's folder, on the same volume as the output.
    const QByteArray tmpdir = QFile::encodeName(QFileInfo(m_fileName).absolutePath());
    lxw_workbook_options options {};
    // Rows go straight to a temporary file: memory stays flat however many records there are.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    options.use_zip64 = LXW_FALSE;
    m_book = api().workbook_new_opt(path.constData(), &options);
    if (!m_book)
        throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(m_fileName), QString() }));
    m_sheet = api().workbook_add_worksheet(m_book, "Tabelle1");
    m_date = api().workbook_add_format(m_book);
    api().format_set_num_format(m_date, "dd.mm.yyyy");
    m_time = api().workbook_add_format(m_book);
    api().format_set_num_format(m_time, "hh:mm:ss");
    m_dateTime = api().workbook_add_format(m_book);
    api().format_set_num_format(m_dateTime, "dd.mm.yyyy hh:mm:ss");
    m_money = api().workbook_add_format(m_book);
    api().format_set_num_format(m_money, "#,##0.00 \"\u20AC\"");
    if (!m_sheet || !m_date || !m_time || !m_dateTime || !m_money)
        throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(m_fileName), QString() }));
    // Without a header, records start at row 0.
    if (!headerLine)
        return;
    for (qsizetype c = 0; c < columns.size(); ++c)
        check(api().worksheet_write_string(
                  m_sheet, lxw_row_t(m_row), lxw_col_t(c), columns.at(c).name.toUtf8().constData(), nullptr),
            int(c));
    // The header takes row 0, so WriteRow's limit leaves room for 1048575 records.
    ++m_row;
}

void XlsxWriter::WriteRow(const QVector<QVariant>& values)
{
    // Checked before anything is written, so the last allowed row is 1048575 (0-based), and an
    // extra record is refused before any of its cells is written.
    if (m_row >= kMaxRows)
        throw EConvertError(LangText("err_xlsx_rows", { QString::number(kMaxRows) }));
    const CNumbers numbers;
    const lxw_row_t row = lxw_row_t(m_row);
    for (qsizetype c = 0; c < values.size(); ++c) {
        const QVariant& v = values.at(c);
        // A null value leaves its cell blank.
        if (v.isNull())
            continue;
        const TFieldDef& def = m_columns.at(c).def;
        const lxw_col_t col = lxw_col_t(c);
        int error = LXW_NO_ERROR;
        switch (def.DataType) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
            error = api().worksheet_write_number(
                m_sheet, row, col, v.toDouble(), DataRules::IsMoney(def) ? m_money : nullptr);
            break;
        case ftLargeint:
            // Beyond 2^53 a spreadsheet number loses digits: those go as text.
            if (std::llabs(v.toLongLong()) <= (1LL << 53))
                error = api().worksheet_write_number(m_sheet, row, col, v.toDouble(), nullptr);
            else
                error = api().worksheet_write_string(
                    m_sheet, row, col, QByteArray::number(v.toLongLong()).constData(), nullptr);
            break;
        case ftDate:
            error = api().worksheet_write_number(
                m_sheet, row, col, double(QDate(1899, 12, 30).daysTo(v.toDate())), m_date);
            break;
        case ftTime:
            // A time is the fraction of a day it covers: 12:00:00 gives 43200000 / 86400000 = 0.5.
            error = api().worksheet_write_number(
                m_sheet, row, col, v.toTime().msecsSinceStartOfDay() / 86400000.0, m_time);
            break;
        case ftDateTime:
        case ftTimeStamp:
            error = api().worksheet_write_number(
                m_sheet, row, col, DataRules::SerialOfDateTime(v.toDateTime()), m_dateTime);
            break;
        default: {
            const QByteArray text = DataRules::ExportText(v, def).toUtf8();
            // Empty text leaves the cell blank; no empty string is written.
            if (!text.isEmpty())
                error = api().worksheet_write_string(m_sheet, row, col, text.constData(), nullptr);
            break;
        }
        }
        check(error, int(c));
    }
    ++m_row;
}

void XlsxWriter::Finish()
{
    // m_book is cleared before closing, so the destructor does not close the workbook again, even
    // when closing fails and this method throws.
    lxw_workbook* book = m_book;
    m_book = nullptr;
    lxw_error error;
    int why;
    {
        const CNumbers numbers;
        error = api().workbook_close(book);
        // errno is read at once, before any later call can change it.
        why = errno;
    }
    if (error != LXW_NO_ERROR)
        throw EFileError(LangText("err_write_file",
            { QDir::toNativeSeparators(m_fileName),
                error == LXW_ERROR_CREATING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION ? SystemErrorText(why)
                                                                                             : QString() }));
    // The file is committed only after a successful close; when an exception is thrown first, the
    // TempTarget is left uncommitted.
    m_temp->Commit();
}
