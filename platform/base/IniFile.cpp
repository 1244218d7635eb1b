/*
 * Loads an INI file into a list of lines that each keep their raw bytes, their line ending and
 * their decoded text, and answers reads and applies writes by parsing those lines again on each
 * lookup. The constructor picks the encoding once (UTF-16 mark, UTF-8 mark, valid UTF-8, else
 * Windows-1252) and sets m_bom, m_utf8 and m_readFailed, which save() later relies on. Lookups run
 * findSection, sectionEnd and findKey through parse, so no line index is cached and an edit needs
 * no bookkeeping beyond m_modified. save() clears m_modified only after the replacement file is
 * committed.
 */
#include "base/IniFile.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/TextCodec.h"
#include "base/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>

namespace
{
const QByteArray kBom("\xEF\xBB\xBF");

QString nativePath(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// A byte-order mark inside a line is a character of that line, not a marker to drop.
QString decodeUtf8Line(const QByteArray& raw)
{
    // A fresh stateless decoder per call means an incomplete byte sequence at the end of one line
    // cannot carry over into the next line.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(raw);
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // Any other character gives -1, and parseInteger also rejects a digit not below its base, so
    // "1a" fails as decimal but "$1a" parses as hex.
    return -1;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Decimal, or hex after "$" or "0x", with an optional sign; 32 bits (hex may use all 32).
bool parseInteger(const QString& s, int& result)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0')
        && (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it ("-", "$", "0x"), and the empty string, fail; so
    // readInteger on a missing key falls back to its default.
    if (i >= s.size())
        return false;
    // The negative decimal limit is one higher so "-2147483648" parses; hex may reach 0xFFFFFFFF.
    // Checking the limit after every digit keeps value far below the qint64 range.
    const qint64 limit = base == 16 ? qint64(0xFFFFFFFF) : qint64(2147483647) + (negative ? 1 : 0);
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const int digit = digitValue(s.at(i));
        if (digit < 0 || digit >= base)
            return false;
        value = value * base + digit;
        if (value > limit)
            return false;
    }
    // Hex is read as a signed 32-bit pattern: "$FFFFFFFF" becomes -1, and "-$FFFFFFFF" becomes 1.
    const qint64 v = base == 16 ? qint64(qint32(quint32(value))) : value;
    result = int(negative ? -v : v);
    return true;
}
} // namespace

IniFile::IniFile(const QString& fileName)
    : m_fileName(fileName)
{
    const QFileInfo info(fileName);
    // A missing file leaves no lines and m_readFailed false, so save() may create it.
    if (!info.exists())
        return;
    QFile file(fileName);
    // A folder or an unopenable file sets m_readFailed, which makes save() refuse rather than
    // overwrite it with nothing.
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        m_readFailed = true;
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readFailed = true;
        return;
    }
    // A file saved as "Unicode" by a Windows editor: read as UTF-16, written back as UTF-8
    // (its mark becomes the UTF-8 one).
    const QString utf16 = TextCodec::decodeUtf16(data);
    if (!utf16.isNull())
        data = kBom + utf16.toUtf8();
    // The mark says UTF-8 whatever follows: it is never part of the first line, also when the
    // rest turns out to be Windows-1252.
    if (data.startsWith(kBom)) {
        m_bom = kBom;
        data.remove(0, kBom.size());
    }
    // Decided for the whole file: one invalid UTF-8 byte anywhere makes every line decode as
    // Windows-1252.
    m_utf8 = TextCodec::isValidUtf8(data);
    qsizetype start = 0;
    // Lines split at '\n' only. For "a\r\nb" the first line has raw "a" and ending "\r\n", the
    // second raw "b" and an empty ending; a file ending in '\n' adds no empty last line because
    // the loop stops when start reaches the size.
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.raw = data.mid(start);
            start = data.size();
        } else {
            qsizetype end = nl;
            // The end > start guard keeps an empty line from reading the previous line's bytes, or
            // index -1 on the first line.
            if (end > start && data.at(end - 1) == '\r')
                --end;
            line.raw = data.mid(start, end - start);
            line.ending = data.mid(end, nl + 1 - end);
            start = nl + 1;
        }
        line.text = m_utf8 ? decodeUtf8Line(line.raw) : Win1252::toUnicode(line.raw);
        m_lines.append(line);
    }
}

IniFile::Parsed IniFile::parse(const QString& text)
{
    Parsed p;
    // Trimming first lets indented sections, keys and ';' comments count as such.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return p;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
        // "[a] ; note" gives "a", "[a]b]" gives "a]b", "[]" gives an empty section name, and "["
        // without ']' is no section at all.
        if (close > 0) {
            p.kind = Kind::Section;
            p.name = t.mid(1, close - 1);
        }
        return p;
    }
    // The first '=' splits, so "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return p;
    p.name = t.left(eq).trimmed();
    if (p.name.isEmpty())
        return p;
    p.kind = Kind::Key;
    p.value = t.mid(eq + 1).trimmed();
    // Only matching quotes at both ends go: "\"x\"" gives x, while "\"x'" and a lone quote are
    // kept as they are.
    if (p.value.size() >= 2 && (p.value.front() == QLatin1Char('"') || p.value.front() == QLatin1Char('\''))
        && p.value.back() == p.value.front())
        p.value = p.value.mid(1, p.value.size() - 2);
    return p;
}

int IniFile::findSection(const QString& section) const
{
    // The first matching section wins; each call scans all lines again.
    for (int i = 0; i < m_lines.size(); ++i) {
        const Parsed p = parse(m_lines.at(i).text);
        if (p.kind == Kind::Section && p.name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    // Key lines above the first section belong to no section, so findKey never finds them.
    for (int i = sectionLine + 1; i < m_lines.size(); ++i)
        if (parse(m_lines.at(i).text).kind == Kind::Section)
            return i;
    return int(m_lines.size());
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return -1;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const Parsed p = parse(m_lines.at(i).text);
        if (p.kind == Kind::Key && p.name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int k = findKey(section, key);
    return k < 0 ? defaultValue : parse(m_lines.at(k).text).value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = 0;
    return parseInteger(readString(section, key), value) ? value : defaultValue;
}

bool IniFile::isValidSectionName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char(']')) && !hasLineBreak(name);
}

bool IniFile::isValidKeyName(const QString& name)
{
    return !name.isEmpty() && name == name.trimmed() && !name.contains(QLatin1Char('='))
        && !name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char(';')) && !hasLineBreak(name);
}

bool IniFile::isValidValue(const QString& value)
{
    return !hasLineBreak(value);
}

// New lines copy the first ending found, so a CRLF file stays CRLF; a file with no ending at all
// gets "\n".
QByteArray IniFile::newLineEnding() const
{
    for (const Line& l : m_lines)
        if (!l.ending.isEmpty())
            return l.ending;
    return QByteArrayLiteral("\n");
}

void IniFile::setLine(int index, const QString& text)
{
    Line& l = m_lines[index];
    // Unchanged text leaves m_modified alone, so rewriting the same value does not mark the file
    // modified.
    if (l.text == text)
        return;
    l.text = text;
    // raw is UTF-8 even in a Windows-1252 file; save() writes text.toUtf8() for such files anyway.
    l.raw = text.toUtf8();
    m_modified = true;
}

void IniFile::insertLine(int index, const QString& text)
{
    const QByteArray ending = newLineEnding();
    // A last line without an ending gets one first, otherwise the inserted line would run into it
    // on disk.
    if (index > 0 && m_lines.at(index - 1).ending.isEmpty())
        m_lines[index - 1].ending = ending;
    m_lines.insert(index, Line { text.toUtf8(), ending, text });
    m_modified = true;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!isValidSectionName(section))
        throw Exception(LangText("err_ini_section", { section, nativePath(m_fileName) }));
    if (!isValidKeyName(key))
        throw Exception(LangText("err_ini_key", { key, nativePath(m_fileName) }));
    if (!isValidValue(value))
        throw Exception(LangText("err_ini_value", { key, nativePath(m_fileName) }));

    const int k = findKey(section, key);
    if (k >= 0) {
        // Keep the key as written and the blanks around '='; only the value changes.
        const QString& text = m_lines.at(k).text;
        // For "Name = old" pos stops after "= ", giving "Name = new". The value goes in as given,
        // without quotes.
        qsizetype pos = text.indexOf(QLatin1Char('=')) + 1;
        while (pos < text.size() && (text.at(pos) == QLatin1Char(' ') || text.at(pos) == QLatin1Char('\t')))
            ++pos;
        setLine(k, text.left(pos) + value);
        return;
    }
    const QString keyLine = key + QLatin1Char('=') + value;
    const int s = findSection(section);
    if (s >= 0) {
        // pos ends after the section's last key line (or right after the header in a section
        // without keys), so blank and comment lines after the keys stay after the new key.
        int pos = s + 1;
        const int end = sectionEnd(s);
        for (int i = s + 1; i < end; ++i)
            if (parse(m_lines.at(i).text).kind == Kind::Key)
                pos = i + 1;
        insertLine(pos, keyLine);
        return;
    }
    // A missing section is appended at the end of the file, with its key on the line after it.
    insertLine(int(m_lines.size()), QLatin1Char('[') + section + QLatin1Char(']'));
    insertLine(int(m_lines.size()), keyLine);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::save()
{
    const QString path = nativePath(m_fileName);
    if (m_readFailed)
        throw EFileError(LangText("err_write_file", { path, LangText("sys_unreadable") }));
    QByteArray out = m_bom;
    for (const Line& l : m_lines)
        out += (m_utf8 ? l.raw : l.text.toUtf8()) + l.ending;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(LangText("err_write_file", { path, SystemErrorText(errno) }));
    // commit() alone can report success after its final flush failed (disk full): flush first.
    if (file.write(out) != out.size() || !file.flush()) {
        // errno is read before cancelWriting, which could change it.
        const QString reason = SystemErrorText(errno);
        file.cancelWriting();
        throw EFileError(LangText("err_write_file", { path, reason }));
    }
    if (!file.commit())
        throw EFileError(LangText("err_write_file", { path, SystemErrorText(errno) }));
    // The file on disk is now UTF-8, so raw is brought into line with it and later saves copy
    // bytes again.
    if (!m_utf8) {
        for (Line& l : m_lines)
            l.raw = l.text.toUtf8();
        m_utf8 = true;
    }
    m_modified = false;
}
