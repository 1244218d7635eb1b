/*
 * Tests IniFile, which loads a settings file from a path, looks up sections and keys without
 * regard to case, edits values in memory and writes them back on save(). writeFile puts each
 * fixture's raw bytes on disk, and readFile returns what a save left there. Most checks compare
 * whole files byte for byte, so each test also proves that untouched lines, line endings and
 * byte-order marks survive an edit. FileSizeLimit makes a save fail part-way so the tests can
 * check that the old file is kept. Each slot whose name ends in _data supplies the rows that
 * QtTest feeds to the slot of the same name without the suffix.
 */
#include "SystemFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "base/Exceptions.h"
#include "base/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace
{
// Every call writes to the same test.ini in the temp folder and returns that path. A test that
// calls it twice therefore replaces its first fixture, and an IniFile opened earlier keeps only
// what it already loaded.
QString writeFile(const QByteArray& bytes)
{
    const QString path = TestSupport::tempDir() + QStringLiteral("/test.ini");
    QFile f(path);
    // Opening WriteOnly truncates the file, and a short write also counts as failure. qFatal stops
    // the whole run, because no later comparison would mean anything without the fixture.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A path that cannot be opened gives "<missing>", never empty bytes. That way a check against
    // an expected empty file cannot pass by accident.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// While it lives, this process cannot write a file beyond `bytes` (the write fails with EFBIG):
// a write failure in the middle of a save, even for root.
class FileSizeLimit
{
public:
    // The current limits are saved first, so the destructor can restore both values. Only the soft
    // limit is lowered; the hard limit stays, so the soft limit can be raised back to it. SIGXFSZ
    // is ignored because its default action ends the process, and the test needs the write to
    // return EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        // The old limit is restored before the old handler returns, so no write in between can
        // exceed the temporary limit and raise SIGXFSZ under the default action.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // Both the soft and the hard limit as they were before the constructor ran.
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

// Covers CRLF endings, a comment, blanks around key and value, double and single quotes, a
// commented-out key, a line without '=', a section name with blanks, one key spelled twice in
// different case, and a second section named like the first in another case.
const QByteArray kSample = "; settings\r\n"
                           "[General]\r\n"
                           "  Name = \"Label Printer\"  \r\n"
                           "Quote='x'\r\n"
                           ";OffsetX=9\r\n"
                           "junk line\r\n"
                           "\r\n"
                           "[Label Printer 1]\r\n"
                           "OffsetY=5\r\n"
                           "offsetx=2\r\n"
                           "OffsetX=3\r\n"
                           "[general]\r\n"
                           "Late=1\r\n";
} // namespace

class IniFileEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reading_data()
    {
        // A value is expected only in rows where exists is true. In the other rows, reading must
        // return the default.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("value");
        // "  Name = \"Label Printer\"  " loses the blanks around key and value, then its double
        // quotes, which leaves Label Printer. The section is found as GENERAL and the key as name.
        QTest::newRow("trimmed, quotes removed, any case") << "GENERAL"
                                                           << "name" << true << "Label Printer";
        QTest::newRow("single quotes") << "General"
                                       << "Quote" << true << "x";
        QTest::newRow("comment is no key") << "General"
                                           << ";OffsetX" << false << "";
        QTest::newRow("junk line is no key") << "General"
                                             << "junk line" << false << "";
        QTest::newRow("section with blanks") << "label printer 1"
                                             << "OffsetY" << true << "5";
        // offsetx=2 comes before OffsetX=3. Both match OFFSETX, and the first one is returned.
        QTest::newRow("first key of a name wins") << "Label Printer 1"
                                                  << "OFFSETX" << true << "2";
        // Lookup ends with the first section of a name, so keys under the later [general] are
        // never seen.
        QTest::newRow("later section of the same name is not read") << "General"
                                                                    << "Late" << false << "";
        QTest::newRow("missing section") << "Other"
                                         << "Name" << false << "";
    }
    void reading()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, exists);
        QFETCH(QString, value);
        // Each row loads a fresh copy of kSample. The IniFile is const, which shows that reading
        // needs no mutable access.
        const IniFile ini(writeFile(kSample));
        QCOMPARE(ini.valueExists(section, key), exists);
        // "<default>" differs from any value in the sample, so a missing key cannot be mistaken
        // for an empty value.
        QCOMPARE(
            ini.readString(section, key, QStringLiteral("<default>")), exists ? value : QStringLiteral("<default>"));
        QVERIFY(ini.sectionExists(QStringLiteral("LABEL PRINTER 1")));
        // The whole name is compared, so "Label Printer" does not match the longer section "Label
        // Printer 1".
        QVERIFY(!ini.sectionExists(QStringLiteral("Label Printer")));
    }

    void readInteger_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        // -99 in a row means the text is rejected and the default comes back. Hex works with a 0x
        // or $ prefix, and $FFFFFFFF gives the 32-bit pattern -1. A decimal beyond the int range,
        // trailing letters or a fraction rejects the whole value.
        QTest::newRow("decimal") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-1") << -1;
        QTest::newRow("plus and blanks") << QByteArray("  +7 ") << 7;
        QTest::newRow("hex 0x") << QByteArray("0x1F") << 31;
        QTest::newRow("hex $") << QByteArray("$ff") << 255;
        QTest::newRow("hex all bits") << QByteArray("$FFFFFFFF") << -1;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
        QTest::newRow("too large") << QByteArray("2147483648") << -99;
        QTest::newRow("letters") << QByteArray("abc") << -99;
        QTest::newRow("digits then letters") << QByteArray("7mm") << -99;
        QTest::newRow("fraction") << QByteArray("1.5") << -99;
        QTest::newRow("empty") << QByteArray("") << -99;
        QTest::newRow("sign only") << QByteArray("-") << -99;
    }
    void readInteger()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        // The key is stored as S/V and read as s/v, so every row also checks that lookup ignores
        // case.
        const IniFile ini(writeFile("[S]\nV=" + value + "\n"));
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("v"), -99), expected);
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("missing"), -99), -99);
    }

    // Only the written key's line changes, or one line (or a section) is added; every other
    // byte stays, line endings included.
    void writing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // Only the text after "=" and its blanks is replaced, and the trailing blanks go with the
        // old value: "  OffsetX =  12  " becomes "  OffsetX =  -3". [Q]'s OffsetX is left alone.
        QTest::newRow("replace in place, blanks around '=' kept")
            << QByteArray("; c\r\n[P]\r\n  OffsetX =  12  \r\nOther=a\r\n\r\n[Q]\r\nOffsetX=1\r\n") << "p"
            << "offsetx"
            << "-3" << QByteArray("; c\r\n[P]\r\n  OffsetX =  -3\r\nOther=a\r\n\r\n[Q]\r\nOffsetX=1\r\n");
        // The new line goes right after A=1, the last key in [P]. The comment and the blank line
        // stay below it.
        QTest::newRow("add after the section's last key, before the blank line")
            << QByteArray("[P]\nA=1\n; note\n\n[Q]\nB=2\n") << "P"
            << "C"
            << "3" << QByteArray("[P]\nA=1\nC=3\n; note\n\n[Q]\nB=2\n");
        // In a section with no keys, the new line follows the header and uses the file's CRLF
        // ending.
        QTest::newRow("add into an empty section") << QByteArray("[P]\r\n[Q]\r\n") << "P"
                                                   << "A"
                                                   << "1" << QByteArray("[P]\r\nA=1\r\n[Q]\r\n");
        // The last line gets its missing break before the new section is added. The new lines take
        // the CRLF ending used in the file.
        QTest::newRow("add a section to a file without final line break")
            << QByteArray("[P]\r\nA=1") << "New"
            << "X"
            << "5" << QByteArray("[P]\r\nA=1\r\n[New]\r\nX=5\r\n");
        // [P] and [p] are one name, and only the first of them is edited.
        QTest::newRow("first of two sections of a name") << QByteArray("[P]\nA=1\n[p]\nA=2\n") << "P"
                                                         << "A"
                                                         << "9" << QByteArray("[P]\nA=9\n[p]\nA=2\n");
        // The new value equals the stored text "1 ; why", so the line keeps its blanks. The ';'
        // here is part of the value, not a comment.
        QTest::newRow("same value leaves the line alone") << QByteArray("[P]\nA = 1 ; why\n") << "P"
                                                          << "A"
                                                          << "1 ; why" << QByteArray("[P]\nA = 1 ; why\n");
        // The section is asked for in a different case from the file's. The mark stays at the
        // start, and the new value is written as UTF-8.
        QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Drucker \xC3\xA4]\nA=1\n") << QString::fromUtf8("drucker \xC3\x84") << "A"
            << QString::fromUtf8("\xC3\xB6") << QByteArray("\xEF\xBB\xBF[Drucker \xC3\xA4]\nA=\xC3\xB6\n");
    }
    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = writeFile(before);
        IniFile ini(path);
        ini.writeString(section, key, value);
        // Reading straight after the write already gives the trimmed value, before anything is
        // saved.
        QCOMPARE(ini.readString(section, key), value.trimmed());
        ini.save();
        QCOMPARE(readFile(path), after);
        // A fresh IniFile proves the saved bytes read back to the same value.
        QCOMPARE(IniFile(path).readString(section, key), value.trimmed());
    }

    // A German user's settings hold the same numbers: no grouping, no other minus.
    void integersUnderAGermanLocale()
    {
        GermanLocale locale;
        // A non-empty Refused() means the fixture could not switch the locale, so the test is
        // skipped instead of passing untested.
        if (!locale.Refused().isEmpty())
            QSKIP(qPrintable(locale.Refused()));
        // The section holds no keys, so both keys are added after the header in call order, with
        // CRLF.
        const QString path = writeFile(QByteArray("[Etiketten-600]\r\n"));
        IniFile ini(path);
        // -1234567 is long enough that a locale-aware formatter would add group separators.
        ini.writeInteger(QStringLiteral("Etiketten-600"), QStringLiteral("OffsetX"), -1234567);
        ini.writeInteger(QStringLiteral("Etiketten-600"), QStringLiteral("OffsetY"), 25);
        ini.save();
        QCOMPARE(readFile(path), QByteArray("[Etiketten-600]\r\nOffsetX=-1234567\r\nOffsetY=25\r\n"));
        QCOMPARE(IniFile(path).readInteger(QStringLiteral("Etiketten-600"), QStringLiteral("OffsetX"), 0), -1234567);
    }

    void newFileAndNothingBeforeSave()
    {
        const QString path = TestSupport::tempDir() + QStringLiteral("/new.ini");
        IniFile ini(path);
        QVERIFY(!ini.sectionExists(QStringLiteral("P")));
        ini.writeInteger(QStringLiteral("Label Printer 1"), QStringLiteral("OffsetX"), 2);
        ini.writeInteger(QStringLiteral("Label Printer 1"), QStringLiteral("OffsetY"), -1);
        QVERIFY(ini.isModified());
        // Writes stay in memory until save(); nothing on disk is created before then.
        QVERIFY(!QFile::exists(path));
        ini.save();
        // With no file to copy from, lines end in "\n".
        QCOMPARE(readFile(path), QByteArray("[Label Printer 1]\nOffsetX=2\nOffsetY=-1\n"));
        // A successful save clears isModified.
        QVERIFY(!ini.isModified());
    }

    // A Windows-1252 file reads as such and is written back as UTF-8 with the same text.
    void windows1252File()
    {
        // These bytes are not valid UTF-8, so IniFile has to read the file as Windows-1252.
        const QString path = writeFile("[M\xFCller]\r\nName=Stra\xDF"
                                       "e \x80\r\n");
        IniFile ini(path);
        // The section name is found even though the text was converted and the name is asked for
        // in a different case.
        QCOMPARE(ini.readString(QString::fromUtf8("M\xC3\xBCLLER"), QStringLiteral("name")),
            QString::fromUtf8("Stra\xC3\x9F"
                              "e \xE2\x82\xAC"));
        ini.writeString(QString::fromUtf8("M\xC3\xBCller"), QStringLiteral("Ort"), QString::fromUtf8("K\xC3\xB6ln"));
        ini.save();
        // The whole file, including the untouched Name line, comes back as UTF-8, and no
        // byte-order mark is added.
        QCOMPARE(readFile(path),
            QByteArray("[M\xC3\xBCller]\r\nName=Stra\xC3\x9F"
                       "e \xE2\x82\xAC\r\nOrt=K\xC3\xB6ln\r\n"));
    }

    // A byte-order mark is one only at the very start of the file; inside the file it is part of
    // the line (here a key's name), so a key written with it reads back after the save.
    void byteOrderMarkOnlyAtTheStart()
    {
        // A key name that begins with U+FEFF, the byte-order mark character.
        const QString bomKey = QChar(0xFEFF) + QStringLiteral("Key");
        const QString path = writeFile("\xEF\xBB\xBF[P]\n\xEF\xBB\xBFOld=1\n");
        IniFile ini(path);
        // The mark at the start of the file is removed before parsing, so [P] is a section.
        QVERIFY(ini.sectionExists(QStringLiteral("P")));
        QCOMPARE(ini.readString(QStringLiteral("P"), QChar(0xFEFF) + QStringLiteral("Old")), QStringLiteral("1"));
        // The mark on the second line belongs to the key's name, so Old alone is not found.
        QVERIFY(!ini.valueExists(QStringLiteral("P"), QStringLiteral("Old")));

        ini.writeString(QStringLiteral("P"), bomKey, QStringLiteral("2"));
        ini.save();
        // The new key goes after the last key with "\n", and its leading U+FEFF is stored as the
        // mark's three UTF-8 bytes.
        QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF[P]\n\xEF\xBB\xBFOld=1\n\xEF\xBB\xBFKey=2\n"));
        const IniFile back(path);
        QCOMPARE(back.readString(QStringLiteral("p"), bomKey), QStringLiteral("2"));
        QVERIFY(!back.valueExists(QStringLiteral("P"), QStringLiteral("Key")));

        // Without a mark at the start, one at the start of a later line is still text.
        const QString plain = writeFile("[P]\r\nA=1\r\n");
        IniFile noMark(plain);
        noMark.writeString(QStringLiteral("P"), bomKey, QStringLiteral("3"));
        noMark.save();
        // A file that had no mark at the start gets none on save; the key's own mark is written as
        // text.
        QCOMPARE(readFile(plain), QByteArray("[P]\r\nA=1\r\n\xEF\xBB\xBFKey=3\r\n"));
        QCOMPARE(IniFile(plain).readString(QStringLiteral("P"), bomKey), QStringLiteral("3"));
    }

    // A UTF-8 mark before text that is not UTF-8: the mark is still no part of the first line
    // (the first section stays a section); the text reads as Windows-1252.
    void utf8MarkBeforeWindows1252Text()
    {
        // The mark is present, but the Name value is not valid UTF-8, so the text is decoded as
        // Windows-1252.
        const QString path = writeFile("\xEF\xBB\xBF[P]\r\nName=Stra\xDF"
                                       "e\r\n");
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("P"), QStringLiteral("Name")),
            QString::fromUtf8("Stra\xC3\x9F"
                              "e"));
        ini.writeInteger(QStringLiteral("P"), QStringLiteral("K"), 1);
        ini.save();
        // The mark is kept at the start, and the rest is now UTF-8.
        QCOMPARE(readFile(path),
            QByteArray("\xEF\xBB\xBF[P]\r\nName=Stra\xC3\x9F"
                       "e\r\nK=1\r\n"));
    }

    // What an editor on Windows saves as "Unicode" (UTF-16 with its byte-order mark, either byte
    // order) reads as UTF-16 and is written back, all of it, as UTF-8.
    void utf16File_data()
    {
        QTest::addColumn<bool>("littleEndian");
        QTest::newRow("UTF-16LE") << true;
        QTest::newRow("UTF-16BE") << false;
    }
    void utf16File()
    {
        QFETCH(bool, littleEndian);
        const QString text
            = QString::fromUtf8("[Drucker \xC3\xA4]\r\nOffsetX=12\r\nOffsetY=-3\r\n; K\xC3\xB6ln \xE2\x82\xAC\r\n")
            + QChar(0xFEFF) + QStringLiteral("Mark=4\r\n");
        // The mark comes in the chosen byte order. Each QChar of this text is one UTF-16 code
        // unit, so splitting it into a high and a low byte encodes it in either order.
        QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            bytes.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
        }
        const QString path = writeFile(bytes);
        const QString section = QString::fromUtf8("drucker \xC3\x84");
        IniFile ini(path);
        QCOMPARE(ini.readInteger(section, QStringLiteral("OffsetX"), 0), 12);
        QCOMPARE(ini.readInteger(section, QStringLiteral("offsety"), 0), -3);
        // The U+FEFF inside the text is part of the key's name, just as it is in UTF-8 files.
        QCOMPARE(ini.readInteger(section, QChar(0xFEFF) + QStringLiteral("Mark"), 0), 4);

        ini.writeInteger(section, QStringLiteral("OffsetX"), 7);
        ini.save();
        // The expected file is the same text with only =12 changed, written as UTF-8 with a
        // leading mark. The mark inside the text and the CRLF endings survive.
        const QByteArray expected
            = "\xEF\xBB\xBF" + QString(text).replace(QStringLiteral("=12"), QStringLiteral("=7")).toUtf8();
        QCOMPARE(readFile(path), expected);
        const IniFile back(path);
        QCOMPARE(back.readInteger(section, QStringLiteral("OffsetX"), 0), 7);
        QCOMPARE(back.readInteger(section, QStringLiteral("OffsetY"), 0), -3);
    }

    void refusesWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row would change the file's structure when read back: ']' ends a header, a line
        // break splits a line, '=' splits a key, a leading ';' makes a comment, a leading blank is
        // trimmed away, and CRLF in a value would start a section [X].
        QTest::newRow("']' in section") << "Printer [1]"
                                        << "A"
                                        << "1";
        QTest::newRow("line break in section") << "Printer\n1"
                                               << "A"
                                               << "1";
        QTest::newRow("empty section") << ""
                                       << "A"
                                       << "1";
        QTest::newRow("'=' in key") << "P"
                                    << "A=B"
                                    << "1";
        QTest::newRow("comment key") << "P"
                                     << ";A"
                                     << "1";
        QTest::newRow("blank around key") << "P"
                                          << " A"
                                          << "1";
        QTest::newRow("line break in value") << "P"
                                             << "A"
                                             << "1\r\n[X]";
    }
    void refusesWhatTheFileCannotHold()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString path = writeFile("[P]\nA=0\n");
        IniFile ini(path);
        QVERIFY_THROWS_EXCEPTION(Exception, ini.writeString(section, key, value));
        // A refused write leaves nothing pending, so the save that follows leaves the file's bytes
        // as they were.
        QVERIFY(!ini.isModified());
        ini.save();
        QCOMPARE(readFile(path), QByteArray("[P]\nA=0\n"));
    }

    void failedSaveKeepsTheOldFile()
    {
        // The folder of the file is a regular file: nothing can be created there.
        const QString blocker = writeFile("not a folder");
        // A path below a regular file, so no file can be created there.
        const QString path = blocker + QStringLiteral("/settings.ini");
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("P"), QStringLiteral("A"), 1);
        try {
            ini.save();
            QFAIL("save did not fail");
        } catch (const EFileError& e) {
            // The error names the path, so a user can tell which file failed.
            QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        }
        QCOMPARE(readFile(blocker), QByteArray("not a folder"));

        // A write that fails half-way leaves the old file as it was.
        const QByteArray old = "[P]\nA=0\n; " + QByteArray(200, 'x') + "\n";
        const QString existing = writeFile(old);
        IniFile big(existing);
        big.writeString(QStringLiteral("P"), QStringLiteral("A"), QString(300, QLatin1Char('y')));
        {
            // The limit lives in this block, so it is lifted before the old file is read and the
            // save is retried.
            FileSizeLimit limit(256);
            QVERIFY_THROWS_EXCEPTION(EFileError, big.save());
        }
        QCOMPARE(readFile(existing), old);
        // A failed save keeps the change pending, so the retry writes it without a new
        // writeString.
        QVERIFY(big.isModified());
        big.save();
        QCOMPARE(
            IniFile(existing).readString(QStringLiteral("p"), QStringLiteral("a")), QString(300, QLatin1Char('y')));
    }

    void unreadableFileIsNotOverwritten()
    {
        // An existing path that cannot be read as a file (here a folder) reads as empty, and
        // saving over it is refused instead of replacing what is there.
        const QString dir = TestSupport::tempDir();
        // The temp folder itself is used as the file's path.
        IniFile ini(dir);
        QVERIFY(!ini.sectionExists(QStringLiteral("P")));
        ini.writeInteger(QStringLiteral("P"), QStringLiteral("A"), 1);
        QVERIFY_THROWS_EXCEPTION(EFileError, ini.save());
        QVERIFY(QFileInfo(dir).isDir());
    }
};

TN_TEST(IniFileEditor);
#include "tst_IniFileEditor.moc"
