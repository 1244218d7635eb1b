#pragma once
#include <QChar>
#include <QString>
#include <functional>

// What the import and export engine reads and writes, and how.
namespace Exchange
{

enum class Format {
    Text, // delimited text
    Xlsx,
    Ods,
    Xls, // legacy Excel workbook, read only
    Xml,
    Clipboard, // tab-separated rows, as spreadsheets copy them
    Html, // written only
    Pdf, // written only
};

// Auto: a byte-order mark (UTF-8, UTF-16), else UTF-8 when all bytes are valid UTF-8, else
// Windows-1252 when none of them forms a UTF-8 character (a file of both is refused); exports
// written with Auto are Windows-1252. A byte-order mark, or the zero bytes of UTF-16 without
// one, is honoured whatever the choice (TextTableReader::ChooseEncoding).
enum class TextEncoding { Auto, Windows1252, Utf8 };

// The formats each direction offers, in the order the wizard lists them.
QList<Format> ImportFormats();
QList<Format> ExportFormats();
// The name a profile file stores ("Text", "XLSX" ...); compared without regard to case.
QString FormatKey(Format format);
bool FormatFromKey(const QString& key, Format* format);
// Whether the format reads or writes a file (the clipboard does not).
bool UsesFile(Format format);
// The file dialog filter of a format, "Text files (*.csv *.txt)".
QString FileFilter(Format format);
// The file an export writes: the name given, with the format's extension when it has none.
QString ExportFileName(Format format, const QString& fileName);

struct Options {
    Format format = Format::Text;
    QString fileName;
    QChar delimiter = QLatin1Char(';');
    QChar quote = QLatin1Char('"'); // null: fields are not quoted
    // Import: the first row names the fields its columns go to. Export: a first row with the
    // field names is written, so that what is exported imports with the same defaults.
    bool headerLine = true;
    TextEncoding encoding = TextEncoding::Auto;
};

struct Statistics {
    int rowsRead = 0; // rows of the source, empty rows and the header line included
    int records = 0; // records imported or exported
    int emptyRowsSkipped = 0;
    int columns = 0; // columns taken (import: matched to a field)
    qint64 msecs = 0;
};

// Called now and then with the work done and the whole (both in the same unit, the whole may
// be 0 when unknown); returning false cancels.
using ProgressFn = std::function<bool(qint64 done, qint64 total)>;
// Asked before an existing file is replaced; false ends the export without a message.
using ConfirmOverwriteFn = std::function<bool(const QString& fileName)>;

} // namespace Exchange
