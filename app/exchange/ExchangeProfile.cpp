/*
 * Saves and loads exchange Options in one INI section per direction. SaveProfile writes each
 * option as a text token, and LoadProfile reads the same keys back with defaults, maps the tokens
 * to values and refuses unknown formats and delimiters. ResolveProfilePath makes a FileName
 * relative to the profile's folder absolute and requires it to be an existing regular file;
 * LoadProfile uses it for import sources.
 */
#include "exchange/ExchangeProfile.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace Exchange
{

// One section per direction, so a single file can hold both an import and an export profile.
QString SectionName(Direction direction)
{
    return direction == Direction::Import ? QStringLiteral("Import") : QStringLiteral("Export");
}

void SaveProfile(const QString& fileName, Direction direction, const Options& o)
{
    // A folder is refused before the INI file is opened; the file name is stored as given.
    if (QFileInfo(fileName).isDir())
        throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(fileName), LangText("sys_is_folder") }));
    IniFile ini(fileName);
    const QString s = SectionName(direction);
    ini.writeString(s, QStringLiteral("Format"), FormatKey(o.format));
    ini.writeString(s, QStringLiteral("FileName"), o.fileName);
    // Tab and space are written as words that LoadProfile maps back; any other delimiter is
    // written as itself.
    const QString delimiter = o.delimiter == u'\t' ? QStringLiteral("TAB")
        : o.delimiter == u' '                      ? QStringLiteral("SPACE")
                                                   : QString(o.delimiter);
    ini.writeString(s, QStringLiteral("Delimiter"), delimiter);
    // Any quote other than none or a single quote is saved as DOUBLE.
    ini.writeString(s, QStringLiteral("Quote"),
        o.quote.isNull()       ? QStringLiteral("NONE")
            : o.quote == u'\'' ? QStringLiteral("SINGLE")
                               : QStringLiteral("DOUBLE"));
    ini.writeInteger(s, QStringLiteral("HeaderLine"), o.headerLine ? 1 : 0);
    // Encodings other than these two are saved as Auto.
    ini.writeString(s, QStringLiteral("Encoding"),
        o.encoding == TextEncoding::Utf8              ? QStringLiteral("UTF-8")
            : o.encoding == TextEncoding::Windows1252 ? QStringLiteral("Windows-1252")
                                                      : QStringLiteral("Auto"));
    // Nothing reaches the file until this call.
    ini.save();
}

QString ResolveProfilePath(const QString& profileFile, const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        throw EFileError(LangText("err_profile_no_file", { QDir::toNativeSeparators(profileFile) }));
    const QFileInfo given(v);
    // Example: profile /p/a.ini with value "data/x.csv" gives /p/data/x.csv; the returned path is
    // absolute and cleaned.
    const QString path = given.isAbsolute() ? v : QFileInfo(profileFile).absoluteDir().filePath(v);
    const QFileInfo info(path);
    if (!info.exists())
        throw EFileError(
            LangText("err_file_missing", { QDir::toNativeSeparators(path), QDir::toNativeSeparators(profileFile) }));
    if (!info.isFile())
        throw EFileError(LangText("err_no_regular_file", { QDir::toNativeSeparators(path) }));
    return QDir::cleanPath(info.absoluteFilePath());
}

Options LoadProfile(const QString& fileName, Direction direction)
{
    const QString where = QDir::toNativeSeparators(fileName);
    if (!QFileInfo(fileName).isFile())
        throw EFileError(LangText("err_profile_missing", { where }));
    IniFile ini(fileName);
    const QString s = SectionName(direction);
    if (!ini.sectionExists(s))
        throw Exception(LangText(
            direction == Direction::Import ? "err_profile_not_import" : "err_profile_not_export", { where, s }));
    Options o;
    const QString format = ini.readString(s, QStringLiteral("Format"), QStringLiteral("Text"));
    // The format key defaults to Text and must both parse and appear in this direction's list of
    // formats.
    if (!FormatFromKey(format, &o.format)
        || !(direction == Direction::Import ? ImportFormats() : ExportFormats()).contains(o.format))
        throw Exception(LangText("err_profile_format", { where, format }));
    const QString file = ini.readString(s, QStringLiteral("FileName"));
    // Formats without a file, such as the clipboard, ignore FileName.
    if (UsesFile(o.format)) {
        if (direction == Direction::Import)
            o.fileName = ResolveProfilePath(fileName, file);
        else if (!file.trimmed().isEmpty())
            o.fileName = QFileInfo(file).isAbsolute() ? file : QFileInfo(fileName).absoluteDir().filePath(file);
        else
            throw Exception(LangText("err_profile_no_file", { where }));
    }
    const QString delimiter = ini.readString(s, QStringLiteral("Delimiter"), QStringLiteral(";"));
    // TAB and SPACE match regardless of case. Any other value must be one character and no quote
    // character; "," gives ',' and "\"" is refused.
    if (delimiter.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
        o.delimiter = u'\t';
    else if (delimiter.compare(QLatin1String("SPACE"), Qt::CaseInsensitive) == 0)
        o.delimiter = u' ';
    else if (delimiter.size() == 1 && delimiter != QLatin1String("\"") && delimiter != QLatin1String("'"))
        o.delimiter = delimiter.at(0);
    else
        throw Exception(LangText("err_profile_delimiter", { where, delimiter }));
    const QString quote = ini.readString(s, QStringLiteral("Quote"), QStringLiteral("DOUBLE"));
    // Unknown words fall back to a double quote.
    o.quote = quote.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ? QChar()
        : quote.compare(QLatin1String("SINGLE"), Qt::CaseInsensitive) == 0   ? QChar(u'\'')
                                                                             : QChar(u'"');
    // A missing key gives 1; any non-zero value means a header line.
    o.headerLine = ini.readInteger(s, QStringLiteral("HeaderLine"), 1) != 0;
    const QString encoding = ini.readString(s, QStringLiteral("Encoding")).trimmed();
    // A missing or unknown encoding gives Auto.
    o.encoding = encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ? TextEncoding::Utf8
        : encoding.compare(QLatin1String("Windows-1252"), Qt::CaseInsensitive) == 0 ? TextEncoding::Windows1252
                                                                                    : TextEncoding::Auto;
    return o;
}

} // namespace Exchange
