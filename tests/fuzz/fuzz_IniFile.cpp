// The INI editor on arbitrary file contents: parse, write one key, save, read the file again.
// The key written must be there with the value it reads back before the save, and that value
// must be the written one as the reader sees values (trimmed, one pair of quotes taken off).
// A name or value the file cannot hold must be refused, and then nothing changes.
#include "FuzzLimits.h"
#include "base/Exceptions.h"
#include "base/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace
{
[[noreturn]] void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_IniFile: %s %s\n", what, qPrintable(detail));
    std::abort();
}

QString expectedValue(const QString& value)
{
    QString v = value.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write the input file", path);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("cannot read the saved file", path);
    return f.readAll();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzLimits::Apply(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));

    FuzzedDataProvider input(data, size);
    const QString section = QString::fromStdString(input.ConsumeRandomLengthString(40));
    const QString key = QString::fromStdString(input.ConsumeRandomLengthString(40));
    const QString value = QString::fromStdString(input.ConsumeRandomLengthString(80));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray file(rest.data(), qsizetype(rest.size()));
    writeBytes(path, file);

    IniFile ini(path);
    const bool valid
        = IniFile::isValidSectionName(section) && IniFile::isValidKeyName(key) && IniFile::isValidValue(value);
    try {
        ini.writeString(section, key, value);
        if (!valid)
            fail("a name or value the file cannot hold was taken");
    } catch (const Exception& e) {
        if (valid)
            fail("a valid write was refused:", e.Message());
        if (ini.isModified())
            fail("a refused write changed the file");
        return 0;
    }
    const QString expected = expectedValue(value);
    if (!ini.valueExists(section, key) || ini.readString(section, key) != expected)
        fail("the key does not read back before saving");

    try {
        ini.save();
    } catch (const Exception& e) {
        fail("save failed:", e.Message());
    }
    const QByteArray saved = readBytes(path);
    const IniFile back(path);
    if (!back.sectionExists(section) || !back.valueExists(section, key))
        fail("the key is gone after saving and reading again");
    if (back.readString(section, key) != expected)
        fail("the key reads back another value:", back.readString(section, key));

    // Saving what was read again changes no byte.
    IniFile again(path);
    again.save();
    if (readBytes(path) != saved)
        fail("a second save changed the file");
    return 0;
}
