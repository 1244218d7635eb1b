#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// An INI file edited in place, read the way the Windows profile functions read it:
// - a line "[name]" opens a section (the name runs to the last ']' of the line); a line
//   "key=value" is a key; names and values are trimmed, a value in matching quotes loses them;
//   other lines (comments, blank lines, junk) are no keys;
// - section and key names are compared without regard to case; the first section of a name
//   and the first key of a name in it are the ones read and written.
// A write changes only the line of its key, or adds the key (after the section's last key) or
// the section (at the end); every other line keeps its bytes and its line ending. Nothing
// reaches the disk before save(), which replaces the file atomically.
// Files are written in UTF-8; a file that is not valid UTF-8 is read as Windows-1252, one that
// starts with a UTF-16 byte-order mark as UTF-16 (both are written back as UTF-8 with the same
// text). A byte-order mark counts only at the start of the file; elsewhere it is text.
class IniFile
{
public:
    // Reads the file now. A missing file, or one that cannot be read, reads as empty; saving
    // over a file that exists but could not be read is refused.
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // A missing key, or a value that is not a 32-bit integer (decimal, or hex after "$" or
    // "0x"), gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Throw Exception for a section, key or value that the file cannot hold (see below).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

    bool isModified() const { return m_modified; }
    // Writes the file through a temporary file that replaces it only when complete: a
    // failure leaves the old file as it was. Throws EFileError naming the file.
    void save();

    // A section name cannot be empty, hold ']' or a line break; a key name cannot be empty,
    // hold '=' or a line break, start with '[' or ';', or start or end with blanks; a value
    // cannot hold a line break.
    static bool isValidSectionName(const QString& name);
    static bool isValidKeyName(const QString& name);
    static bool isValidValue(const QString& value);

private:
    struct Line {
        QByteArray raw; // the line's bytes without its ending
        QByteArray ending; // "\n", "\r\n" or empty (last line without one)
        QString text; // decoded, without byte-order mark
    };
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        QString name; // section or key name
        QString value; // key value, trimmed and unquoted
    };
    static Parsed parse(const QString& text);
    int findSection(const QString& section) const; // index of the section line or -1
    int sectionEnd(int sectionLine) const; // index of the next section line or size
    int findKey(const QString& section, const QString& key) const;
    void setLine(int index, const QString& text);
    void insertLine(int index, const QString& text);
    QByteArray newLineEnding() const;

    QString m_fileName;
    QList<Line> m_lines;
    QByteArray m_bom;
    bool m_readFailed = false;
    bool m_utf8 = true;
    bool m_modified = false;
};
