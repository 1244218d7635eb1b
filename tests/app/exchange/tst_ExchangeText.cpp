/*
 * Tests the delimited-text and clipboard paths of the exchange engine. Input files are written as
 * Windows-1252 via Win1252::fromUnicode or as UTF-8, imported through Exchange::Import, and
 * checked with rows() and the returned Statistics; exports are compared byte for byte. Errors are
 * checked by type and content: EImportError for a bad value, EFileError for an unreadable file,
 * EConvertError for broken quoting or unwritable characters, and EAbort for cancelling or
 * declining an overwrite. ScriptedUi, installed with ScopedUi, answers the overwrite question.
 * Failing cases also check that records and target folders are left as they were.
 */
#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"

#include "base/Win1252.h"
#include "exchange/ExchangeEngine.h"
#include "exchange/TextTableReader.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

using namespace ExchangeFixtures;
using Exchange::Format;
using Exchange::Options;
using Exchange::TextEncoding;

namespace
{
// Only format, file and header line are set. The delimiter and encoding keep their defaults, which
// the semicolon-separated Windows-1252 files in this test read with.
Options textOptions(const QString& file, bool header = true)
{
    Options o;
    o.format = Format::Text;
    o.fileName = file;
    o.headerLine = header;
    return o;
}
} // namespace

class ExchangeText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // A Windows-1252 file with the rules at work: header names in another case and order, an
    // unknown column left out, trimmed values, quotes with delimiters, doubled quotes and a
    // line break, empty rows skipped, thousands, decimals, "€", both Boolean pairs.
    void importAppliesTheDataRules()
    {
        const QString dir = TestSupport::tempDir();
        const QString file = dir + QStringLiteral("/in.csv");
        // The blanks around the quoted name are trimmed, while the semicolon inside the quotes
        // stays. "1.234,56 €" gives 1234.56, "€ 0,01" gives 0.01, "1,5e3" gives 1500 and "-1.000"
        // gives -1000. "1.2.0999" gives 0999-02-01, "08:30" gives 08:30:00, "Wahr" and "TRUE" give
        // True, and "falsch" gives False.
        writeFile(file,
            Win1252::fromUnicode(
                QStringLiteral("jahr;NAME;Unbekannt; Aktennummer ;Datum;Betrag;Aktiv;Zeit;Menge\r\n"
                               "2024; \"Müller; Hans\" ;x; A-1 ;31.12.2024;1.234,56 €;Wahr;08:30;0,5\r\n"
                               "\r\n"
                               " ; ;;\r\n"
                               "1999;\"Zeile \"\"1\"\"\r\nZeile 2\";;B-2;1.2.0999;-7 €;falsch;23:59:59;-1.000\r\n"
                               "0;x;;C-3;;€ 0,01;TRUE;;1,5e3\r\n")));
        auto data = makeRecords();
        // The import adds to existing records rather than replacing them, so this record stays
        // first with its other fields null.
        addRecord(*data, { QStringLiteral("OLD") });
        const Exchange::Statistics stats = Exchange::Import(*data, textOptions(file));
        QCOMPARE(rows(*data),
            QStringList({ QStringLiteral("OLD|<null>|<null>|<null>|<null>|<null>|<null>|<null>"),
                QStringLiteral("A-1|Müller; Hans|2024|1234.56|2024-12-31|True|08:30:00|0.5"),
                QStringLiteral("B-2|Zeile \"1\"\r\nZeile 2|1999|-7|0999-02-01|False|23:59:59|-1000"),
                QStringLiteral("C-3|x|0|0.01|<null>|True|<null>|1500") }));
        // rowsRead is 6: the header plus five rows, where the quoted line break keeps the 1999 row
        // as one. The two skipped rows are the empty line and the line of blanks. The eight
        // columns are the nine headers less "Unbekannt".
        QCOMPARE(stats.records, 3);
        QCOMPARE(stats.rowsRead, 6);
        QCOMPARE(stats.emptyRowsSkipped, 2);
        QCOMPARE(stats.columns, 8);
    }

    // Without a header line the columns go to the fields in their order; UTF-8 keeps what
    // Windows-1252 cannot, and the dataset's field still refuses it (row and column named).
    void importWithoutHeaderAndUtf8()
    {
        const QString file = TestSupport::tempDir() + QStringLiteral("/plain.txt");
        // Without a header, columns map by position: the first to Aktennummer, the quoted text to
        // Name, and the number to Jahr.
        writeFile(file, QByteArray("\xEF\xBB\xBF") + QStringLiteral("A,\"Größe\",7\r\nB,Ωmega,8\r\n").toUtf8());
        Options o = textOptions(file, false);
        o.delimiter = QLatin1Char(',');
        o.encoding = TextEncoding::Utf8;
        auto data = makeRecords();
        try {
            Exchange::Import(*data, o);
            QFAIL("no error");
        } catch (const Exchange::EImportError& e) {
            // Row 2, column 2 is the Name value with "Ω", which UTF-8 carries but the field
            // refuses. Rows count from 1 when there is no header.
            QCOMPARE(e.Row(), 2);
            QCOMPARE(e.Column(), 2);
            QCOMPARE(e.Field(), QStringLiteral("Name"));
            // The shipped English words here; the German ones in tst_ImportCorrectness.
            QCOMPARE(e.Message(), QStringLiteral("Import stopped at row 2, column 2 (Name): ") + e.Reason());
        }
        // Row 1 was valid but is not stored either, so the failed import added nothing at all.
        QCOMPARE(data->StoredRecordCount(), 0);
        // The same file with only the valid row now imports, and the umlaut and ß survive UTF-8
        // decoding.
        writeFile(file, QStringLiteral("A,\"Größe\",7\r\n").toUtf8());
        Exchange::Import(*data, o);
        QCOMPARE(rows(*data), QStringList({ QStringLiteral("A|Größe|7|<null>|<null>|<null>|<null>|<null>") }));
    }

    // The first bad row stops the import, named by row, column and field; the records stay
    // exactly as they were.
    void badRowStopsAndNamesIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        // Rows count the header as row 1, so every bad row's number includes it.
        const QString head = QStringLiteral("Aktennummer;Jahr;Datum;Aktiv;Betrag\r\n");
        const QString good = QStringLiteral("A;2024;01.01.2024;Wahr;1,50\r\n");
        // Each case puts one bad value after zero or more good rows. The expected row, column and
        // field point at that value.
        QTest::newRow("integer") << head + good + QStringLiteral("B;20x4;01.01.2024;Wahr;1\r\n") << 3 << 2
                                 << QStringLiteral("Jahr");
        QTest::newRow("decimal in integer")
            << head + QStringLiteral("B;1,5;;;\r\n") << 2 << 2 << QStringLiteral("Jahr");
        QTest::newRow("no such day") << head + good + good + QStringLiteral("C;1;31.02.2024;;\r\n") << 4 << 3
                                     << QStringLiteral("Datum");
        // An ISO date is refused; text dates must be written as dd.MM.yyyy.
        QTest::newRow("ISO date") << head + QStringLiteral("C;1;2024-01-31;;\r\n") << 2 << 3 << QStringLiteral("Datum");
        // The empty line is skipped but still counted, so the D row is row 3.
        QTest::newRow("Boolean") << head + QStringLiteral("\r\nD;1;;vielleicht;\r\n") << 3 << 4
                                 << QStringLiteral("Aktiv");
        // "1.5" is refused, unlike "1.234,56", because the digits after the point do not form a
        // thousands group.
        QTest::newRow("bad thousands") << head + QStringLiteral("E;1;;;1.5\r\n") << 2 << 5 << QStringLiteral("Betrag");
        QTest::newRow("out of range") << head + QStringLiteral("E;99999999999;;;\r\n") << 2 << 2
                                      << QStringLiteral("Jahr");
    }
    void badRowStopsAndNamesIt()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, field);
        const QString file = TestSupport::tempDir() + QStringLiteral("/bad.csv");
        writeFile(file, Win1252::fromUnicode(text));
        auto data = makeRecords();
        // Sample records are added first so the test can show that existing records survive a
        // failed import unchanged.
        addSampleRecords(*data);
        const QStringList before = rows(*data);
        try {
            Exchange::Import(*data, textOptions(file));
            QFAIL("no error");
        } catch (const Exchange::EImportError& e) {
            QCOMPARE(e.Row(), row);
            QCOMPARE(e.Column(), column);
            QCOMPARE(e.Field(), field);
        }
        QCOMPARE(rows(*data), before);
    }

    // Reading errors of the file itself: no such file, a folder, a quote never closed.
    void unreadableSources()
    {
        const QString dir = TestSupport::tempDir();
        auto data = makeRecords();
        // Both a missing file and a folder given as the file are refused with EFileError.
        QVERIFY_THROWS_EXCEPTION(EFileError, Exchange::Import(*data, textOptions(dir + QStringLiteral("/none.csv"))));
        QVERIFY_THROWS_EXCEPTION(EFileError, Exchange::Import(*data, textOptions(dir)));
        // The quote opened before "B" on row 3 never closes, and the error names that row.
        writeFile(dir + QStringLiteral("/open.csv"), "Aktennummer\r\nA\r\n\"B\r\nC\r\n");
        try {
            Exchange::Import(*data, textOptions(dir + QStringLiteral("/open.csv")));
            QFAIL("no error");
        } catch (const EConvertError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("row 3")), qPrintable(e.Message()));
        }
        // Row 2 was valid, but nothing from any of the three attempts was stored.
        QCOMPARE(data->StoredRecordCount(), 0);
    }

    // What an export writes, byte for byte: no title row, CR LF, Windows-1252, the quote
    // where needed, "Wahr"/"Falsch", "dd.MM.yyyy", "," decimals, "€".
    void exportWritesTheDataRules()
    {
        const QString file = TestSupport::tempDir() + QStringLiteral("/out.csv");
        auto data = makeRecords();
        addSampleRecords(*data);
        Options o = textOptions(file, false);
        // headerLine false means the export writes no title row.
        const Exchange::Statistics stats = Exchange::Export(*data, o);
        QCOMPARE(stats.records, 3);
        // A value containing ";" is quoted, with its inner quotes doubled, and the line break
        // inside a value stays as a bare LF within the quotes. Amounts have no thousands point, as
        // in "1234,5 €". "=1+2" and "@x" are written as they are, and null fields stay empty.
        const QByteArray expected = Win1252::fromUnicode(
            QStringLiteral("A-0001;\"Müller; \"\"Hans\"\"\";2024;1234,5 €;31.12.2024;Wahr;08:30:00;0,25\r\n"
                           "=1+2;\"Zeile 1\nZeile 2\";-5;-0,99 €;02.01.0999;Falsch;23:59:59;1234567,125\r\n"
                           "@x;+49 Straße ÄÖÜß €;;;;;;-1e-07\r\n"));
        QCOMPARE(readFile(file), expected);
        // With the header line and UTF-8.
        o.headerLine = true;
        o.encoding = TextEncoding::Utf8;
        o.delimiter = QLatin1Char('\t');
        // The file exists from the first export, so exactly one overwrite question is expected,
        // and the scripted answer Yes lets it be replaced.
        ScriptedUi ui;
        ui.confirmAnswers = { true };
        ScopedUi scoped(&ui);
        Exchange::Export(*data, o);
        QCOMPARE(ui.confirms().size(), 1);
        // The output starts with the tab-separated header, followed by the quoted name in UTF-8
        // bytes.
        QVERIFY(readFile(file).startsWith(
            "Aktennummer\tName\tJahr\tBetrag\tDatum\tAktiv\tZeit\tMenge\r\nA-0001\t\"M\xC3\xBCller; \"\"Hans\"\"\"\t"));
    }

    // Exported, then imported into empty records: the same records, for each delimiter,
    // quote, encoding and header setting.
    void exportThenImportGivesTheSameRecords_data()
    {
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("encoding");
        QTest::newRow("semicolon 1252 header") << QChar(u';') << true << int(TextEncoding::Windows1252);
        QTest::newRow("comma utf-8") << QChar(u',') << false << int(TextEncoding::Utf8);
        QTest::newRow("tab 1252") << QChar(u'\t') << false << int(TextEncoding::Windows1252);
        QTest::newRow("pipe utf-8 header") << QChar(u'|') << true << int(TextEncoding::Utf8);
    }
    void exportThenImportGivesTheSameRecords()
    {
        QFETCH(QChar, delimiter);
        QFETCH(bool, header);
        QFETCH(int, encoding);
        const QString file = TestSupport::tempDir() + QStringLiteral("/trip.csv");
        auto source = makeRecords();
        addSampleRecords(*source);
        // The same Options drive both directions, so the delimiter, encoding and header setting
        // match.
        Options o = textOptions(file, header);
        o.delimiter = delimiter;
        o.encoding = TextEncoding(encoding);
        Exchange::Export(*source, o);
        auto target = makeRecords();
        Exchange::Import(*target, o);
        QCOMPARE(rows(*target), rows(*source));
    }

    // The clipboard holds tab-separated rows both ways, by default with the field names first.
    void clipboardRoundTrip()
    {
        auto source = makeRecords();
        addSampleRecords(*source);
        Options o;
        // The clipboard format needs no file name. With default Options, the export puts the field
        // names first and the import reads them back as a header.
        o.format = Format::Clipboard;
        Exchange::Export(*source, o);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(
            QStringLiteral("Aktennummer\tName\tJahr\tBetrag\tDatum\tAktiv\tZeit\tMenge\r\nA-0001\t\"M")));
        auto target = makeRecords();
        Exchange::Import(*target, o);
        QCOMPARE(rows(*target), rows(*source));
        // The pasted text has bare LF line ends and an empty line. With a header, Name and Jahr
        // find their fields by name, and the empty line adds no record.
        QGuiApplication::clipboard()->setText(QStringLiteral("Name\tJahr\nEins\t1\n\nZwei\t2\n"));
        o.headerLine = true;
        auto pasted = makeRecords();
        Exchange::Import(*pasted, o);
        QCOMPARE(rows(*pasted),
            QStringList({ QStringLiteral("<null>|Eins|1|<null>|<null>|<null>|<null>|<null>"),
                QStringLiteral("<null>|Zwei|2|<null>|<null>|<null>|<null>|<null>") }));
    }

    // Cancelling through the progress callback: the records stay as they were, and an
    // existing target file is not touched.
    void cancelLeavesEverythingAsItWas()
    {
        const QString dir = TestSupport::tempDir();
        const QString file = dir + QStringLiteral("/many.csv");
        QByteArray text;
        // 5000 lines make the import report progress more than three times.
        for (int i = 0; i < 5000; ++i)
            text += "N" + QByteArray::number(i) + ";" + QByteArray::number(i) + "\r\n";
        writeFile(file, text);
        auto data = makeRecords();
        addSampleRecords(*data);
        const QStringList before = rows(*data);
        int calls = 0;
        Options o = textOptions(file, false);
        // The callback returns true on calls 1 and 2 and false on call 3, so EAbort is thrown
        // after exactly three calls.
        QVERIFY_THROWS_EXCEPTION(EAbort, Exchange::Import(*data, o, [&](qint64, qint64) { return ++calls < 3; }));
        QCOMPARE(calls, 3);
        QCOMPARE(rows(*data), before);
        // The cancelled import leaves the dataset back in its browse state.
        QCOMPARE(data->State(), TDataSetState::dsBrowse);

        const QString out = dir + QStringLiteral("/keep.csv");
        writeFile(out, "old");
        // 1000 more records make the export report progress more than once.
        for (int i = 0; i < 1000; ++i)
            addRecord(*data, { QStringLiteral("X") });
        // Progress may go on only while done is 0, so the export stops at the first report of
        // written work. The last callback returns true for any text it gets.
        QVERIFY_THROWS_EXCEPTION(EAbort,
            Exchange::Export(
                *data, textOptions(out, false), [](qint64 done, qint64) { return done == 0; },
                [](const QString&) { return true; }));
        // The target still holds "old" and the folder holds only the two earlier files: the
        // cancelled export left no partial or extra file.
        QCOMPARE(readFile(out), QByteArray("old"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({ "keep.csv", "many.csv" }));
    }

    // An existing file is replaced only after Yes; No ends the export silently. A character
    // Windows-1252 cannot hold refuses the export with its row and column, writing nothing.
    void overwriteAndUnwritableValues()
    {
        const QString dir = TestSupport::tempDir();
        const QString file = dir + QStringLiteral("/exists.csv");
        writeFile(file, "old");
        auto data = makeRecords();
        addSampleRecords(*data);
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        // The scripted No makes the export throw EAbort without writing anything.
        ui.confirmAnswers = { false };
        QVERIFY_THROWS_EXCEPTION(EAbort, Exchange::Export(*data, textOptions(file)));
        QCOMPARE(readFile(file), QByteArray("old"));
        QCOMPARE(ui.confirms().size(), 1);
        // The question names the file by its native path.
        QVERIFY(ui.confirms().first().contains(QDir::toNativeSeparators(file)));

        // A single wide-string field of size 10, so it can hold characters that Windows-1252
        // cannot.
        auto wide = std::make_unique<TdxMemData>();
        wide->AddField(QStringLiteral("W"), ftWideString, 10);
        wide->Open();
        addRecord(*wide, { QStringLiteral("ok") });
        addRecord(*wide, { QStringLiteral("Ωmega") });
        const QString other = dir + QStringLiteral("/new.csv");
        try {
            Exchange::Export(*wide, textOptions(other, false));
            QFAIL("no error");
        } catch (const EConvertError& e) {
            // Row 2, column 1 is "Ωmega". The message names the row, the column and the field W.
            QVERIFY2(e.Message().startsWith(QStringLiteral("Row 2, column 1 (W)")), qPrintable(e.Message()));
        }
        // The refused export did not create new.csv, and no other file appeared next to
        // exists.csv.
        QVERIFY(!QFileInfo::exists(other));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({ "exists.csv" }));
    }
};

TN_TEST(ExchangeText);
#include "tst_ExchangeText.moc"
