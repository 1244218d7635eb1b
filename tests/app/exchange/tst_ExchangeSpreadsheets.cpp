/*
 * Checks the spreadsheet side of the exchange engine against an independent reader and writer.
 * Python scripts run through QProcess build XLSX and ODS workbooks with openpyxl and odf, and dump
 * the cells or zip parts of the files the engine writes. Each test builds records with the fixture
 * helpers and passes them through Exchange::Import or Exchange::Export with Options made by
 * options(). It then compares rows() output, the returned Statistics or the dumped text. Imports
 * are expected to be all or nothing: a failing row raises EImportError and leaves the records as
 * they were. initTestCase requires a Python interpreter, since several tests shell out to it.
 */
#include "SystemFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"

#include "exchange/ExchangeEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace ExchangeFixtures;
using Exchange::Format;
using Exchange::Options;

namespace
{
// Runs a Python script with the file as its argument; its standard output.
QString runPython(const QString& script, const QString& file)
{
    QProcess p;
    // "-c" runs the script text itself, and the file becomes sys.argv[1], which the fixture
    // scripts save to and the dump scripts read from.
    p.start(python(), { QStringLiteral("-c"), script, file });
    // A timeout or a non-zero exit is only logged, and the caller still gets whatever output there
    // was. importsAFixture therefore runs the bad-file script with its own QProcess when it needs
    // to check success.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("python: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A workbook written by a second writer (openpyxl) with the cases of the data rules: a header
// in another case and order, an unknown column, dates and times as spreadsheet dates, a
// Boolean cell, texts by the rules, a row left empty and a row of blanks.
const char* kXlsxFixture = R"(
import openpyxl, datetime, sys
wb = openpyxl.Workbook()
ws = wb.active
rows = {
 1: ["jahr", "NAME", "Unbekannt", " Aktennummer ", "Datum", "Betrag", "Aktiv", "Zeit", "Menge"],
 2: [2024, " Müller; Hans ", "x", "A-1", datetime.date(2024, 12, 31), "1.234,56 €", True, datetime.time(8, 30), 0.5],
 4: ["  ", None, " "],
 5: [1999, "Zeile 1\nZeile 2", None, "B-2", "01.02.0999", -7, "falsch", "23:59:59", "-1.000"],
}
if len(sys.argv) > 2:
    rows[6] = ["zwei", "x"]
for r, values in rows.items():
    for c, v in enumerate(values):
        if v is not None:
            ws.cell(row=r, column=c + 1, value=v)
wb.save(sys.argv[1])
)";

// Mirrors the XLSX fixture row for row, with typed cells (float, date, boolean, time) instead of
// Python values. A repeated empty row fills rows 3 and 4. A block of 1048000 repeated empty rows
// follows the data, yet the import must still end with exactly two records.
const char* kOdsFixture = R"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P
doc = OpenDocumentSpreadsheet()
t = Table(name="Daten")
def row(cells, repeated=None):
    r = TableRow(numberrowsrepeated=repeated) if repeated else TableRow()
    for c in cells:
        r.addElement(c)
    t.addElement(r)
def s(text):
    c = TableCell(valuetype="string")
    for line in text.split("\n"):
        c.addElement(P(text=line))
    return c
def f(v):
    c = TableCell(valuetype="float", value=v)
    c.addElement(P(text=str(v)))
    return c
def empty(n=1):
    return TableCell(numbercolumnsrepeated=n) if n > 1 else TableCell()
row([s(x) for x in ["jahr", "NAME", "Unbekannt", " Aktennummer ", "Datum", "Betrag", "Aktiv", "Zeit", "Menge"]])
row([f(2024), s(" Müller; Hans "), s("x"), s("A-1"), TableCell(valuetype="date", datevalue="2024-12-31"),
     s("1.234,56 €"), TableCell(valuetype="boolean", booleanvalue="true"),
     TableCell(valuetype="time", timevalue="PT08H30M00S"), f(0.5)])
row([empty(9)], repeated=2)
row([f(1999), s("Zeile 1\nZeile 2"), empty(), s("B-2"), s("01.02.0999"), f(-7), s("falsch"), s("23:59:59"), s("-1.000")])
if len(sys.argv) > 2:
    row([s("zwei"), s("x")])
row([empty(9)], repeated=1048000)
doc.spreadsheet.addElement(t)
doc.save(sys.argv[1])
)";

// Every cell of the first sheet as "type:value", a row per line.
const char* kXlsxCells = R"(
import openpyxl, sys
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows():
    print("|".join("" if c.value is None else c.data_type + ":" + str(c.value).replace("\n", "\\n") for c in row))
)";

// Dumps the first table's cells as "valuetype:value". Float values come from the value attribute,
// and currency values add their currency code. Date and time values come from their own
// attributes. Other types use the paragraphs' text joined with a literal \n, and a cell without a
// value type prints as empty.
const char* kOdsCells = R"(
import sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf import teletype
doc = load(sys.argv[1])
t = doc.spreadsheet.getElementsByType(Table)[0]
for r in t.getElementsByType(TableRow):
    out = []
    for c in r.getElementsByType(TableCell):
        vt = c.getAttribute("valuetype")
        if not vt:
            out.append("")
            continue
        if vt == "float":
            v = c.getAttribute("value")
        elif vt == "currency":
            v = c.getAttribute("value") + " " + c.getAttribute("currency")
        elif vt == "date":
            v = c.getAttribute("datevalue")
        elif vt == "time":
            v = c.getAttribute("timevalue")
        else:
            v = "\\n".join(teletype.extractText(p) for p in c.childNodes)
        out.append(vt + ":" + v)
    print("|".join(out))
)";

// Every part of a zip file (XLSX, ODS) but the ones that hold the time of writing, by name.
const char* kZipParts = R"(
import zipfile, sys
z = zipfile.ZipFile(sys.argv[1])
for n in sorted(z.namelist()):
    if n not in ("docProps/core.xml", "meta.xml"):
        print(n)
        print(z.read(n).decode("utf-8"))
)";

// What a file holds, leaving out the time it was written: a zip file's parts, a PDF's words
// with their places, else its bytes.
QString contentOf(Format format, const QString& file)
{
    // Zipped formats are compared part by part with the write-time parts left out, so two exports
    // of the same records differ only if their content does.
    if (format == Format::Xlsx || format == Format::Ods)
        return runPython(QString::fromUtf8(kZipParts), file);
    if (format == Format::Pdf) {
        QProcess p;
        // -bbox makes pdftotext print each word with its coordinates to standard output ("-"), so
        // both the words and their layout take part in the comparison.
        p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Every other format is compared byte for byte.
    return QString::fromUtf8(readFile(file));
}

// Expected rows() output for rows 2 and 5 of the fixture, with fields in the records' order rather
// than the sheet's and the unknown column dropped. Traced from the fixture: " Müller; Hans " is
// trimmed, "1.234,56 €" becomes 1234.56 and "01.02.0999" becomes 0999-02-01. Likewise "falsch"
// becomes False and "-1.000" becomes -1000.
const QStringList kFixtureRows = { QStringLiteral("A-1|Müller; Hans|2024|1234.56|2024-12-31|True|08:30:00|0.5"),
    QStringLiteral("B-2|Zeile 1\nZeile 2|1999|-7|0999-02-01|False|23:59:59|-1000") };

// Only format, file name and header line are set; everything else keeps the defaults of Options.
Options options(Format format, const QString& file, bool header)
{
    Options o;
    o.format = format;
    o.fileName = file;
    o.headerLine = header;
    return o;
}
} // namespace

class ExchangeSpreadsheets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        // Stops the whole class at once instead of failing each test with an unclear diff.
        QVERIFY2(!python().isEmpty(), "python3 with openpyxl and odf is needed (scripts/setup installs them)");
    }

    // A workbook of another writer reads into the records by the data rules; a bad row stops
    // the import naming its row and column, and the records stay as they were.
    void importsAFixture_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("name");
        QTest::newRow("XLSX") << int(Format::Xlsx) << QString::fromUtf8(kXlsxFixture) << QStringLiteral("in.xlsx");
        QTest::newRow("ODS") << int(Format::Ods) << QString::fromUtf8(kOdsFixture) << QStringLiteral("in.ods");
    }
    void importsAFixture()
    {
        QFETCH(int, format);
        QFETCH(QString, script);
        QFETCH(QString, name);
        const QString dir = TestSupport::tempDir();
        const QString file = dir + u'/' + name;
        // With the path as its only argument the script writes no row 6, so this file holds only
        // valid data.
        runPython(script, file);
        QVERIFY(QFileInfo(file).isFile());
        // When the variable is set, the fixture is copied as a seed into a per-format folder
        // beneath it. QFile::copy does not overwrite, so an existing seed is kept.
        if (qEnvironmentVariableIsSet("TAVINDOR_WRITE_FUZZ_SEEDS")) {
            const QString seeds = qEnvironmentVariable("TAVINDOR_WRITE_FUZZ_SEEDS") + u'/'
                + (Format(format) == Format::Xlsx ? QStringLiteral("XlsxImport") : QStringLiteral("OdsImport"));
            QDir().mkpath(seeds);
            QFile::copy(file, seeds + QStringLiteral("/fixture"));
        }
        auto data = makeRecords();
        // With a header line, columns are matched to fields by name, so "jahr", "NAME" and "
        // Aktennummer " find their fields despite case, order and surrounding blanks.
        const Exchange::Statistics stats = Exchange::Import(*data, options(Format(format), file, true));
        QCOMPARE(rows(*data), kFixtureRows);
        // Only rows 2 and 5 become records: the empty row and the row of blanks add none. The
        // eight columns are the nine headers less "Unbekannt".
        QCOMPARE(stats.records, 2);
        QCOMPARE(stats.columns, 8);

        const QString bad = dir + QStringLiteral("/bad-") + name;
        QProcess p;
        // The extra argument makes the script add row 6, whose first cell "zwei" cannot be read as
        // a year.
        p.start(python(), { QStringLiteral("-c"), script, bad, QStringLiteral("bad") });
        QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
        try {
            Exchange::Import(*data, options(Format(format), bad, true));
            QFAIL("no error");
        } catch (const Exchange::EImportError& e) {
            // Rows count the header as row 1. The error names the sheet's column and the records'
            // field name "Jahr", not the header text "jahr".
            QCOMPARE(e.Row(), 6);
            QCOMPARE(e.Column(), 1);
            QCOMPARE(e.Field(), QStringLiteral("Jahr"));
        }
        // Rows 2 and 5 of the bad file are valid, yet neither was added: the failed import left
        // the records of the first import untouched.
        QCOMPARE(rows(*data), kFixtureRows);
    }

    // Exported, then imported: the same records, with and without the header line.
    void exportThenImportGivesTheSameRecords_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("header");
        QTest::newRow("XLSX") << int(Format::Xlsx) << false;
        QTest::newRow("XLSX header") << int(Format::Xlsx) << true;
        QTest::newRow("ODS") << int(Format::Ods) << false;
        QTest::newRow("ODS header") << int(Format::Ods) << true;
    }
    void exportThenImportGivesTheSameRecords()
    {
        QFETCH(int, format);
        QFETCH(bool, header);
        const QString file = TestSupport::tempDir()
            + (Format(format) == Format::Xlsx ? QStringLiteral("/t.xlsx") : QStringLiteral("/t.ods"));
        auto source = makeRecords();
        addSampleRecords(*source);
        // Without a header, the export writes no name row and the import maps columns by position,
        // so both directions must agree on column order.
        Exchange::Export(*source, options(Format(format), file, header));
        if (qEnvironmentVariableIsSet("TAVINDOR_WRITE_FUZZ_SEEDS")) {
            const QString seeds = qEnvironmentVariable("TAVINDOR_WRITE_FUZZ_SEEDS") + u'/'
                + (Format(format) == Format::Xlsx ? QStringLiteral("XlsxImport") : QStringLiteral("OdsImport"));
            QDir().mkpath(seeds);
            // The two exports get separate seed names, so the header and no-header cases do not
            // overwrite each other.
            QFile::copy(file, seeds + (header ? QStringLiteral("/ours-header") : QStringLiteral("/ours")));
        }
        auto target = makeRecords();
        Exchange::Import(*target, options(Format(format), file, header));
        QCOMPARE(rows(*target), rows(*source));
    }

    // The progress of an import moves through the sheet's part as it is unpacked and ends at
    // its whole size.
    void importProgressMovesThroughTheSheet_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("XLSX") << int(Format::Xlsx);
        QTest::newRow("ODS") << int(Format::Ods);
    }
    void importProgressMovesThroughTheSheet()
    {
        QFETCH(int, format);
        const QString file = TestSupport::tempDir()
            + (Format(format) == Format::Xlsx ? QStringLiteral("/p.xlsx") : QStringLiteral("/p.ods"));
        auto source = makeRecords();
        // 3000 records make the unpacked sheet part large enough to be reported in several steps.
        for (int i = 0; i < 3000; ++i)
            addRecord(*source, { QStringLiteral("A-%1").arg(i), QStringLiteral("Name %1").arg(i) });
        Exchange::Export(*source, options(Format(format), file, true));
        QList<QPair<qint64, qint64>> calls;
        auto target = makeRecords();
        // The callback receives bytes done and the total; returning true lets the import go on.
        Exchange::Import(*target, options(Format(format), file, true), [&](qint64 done, qint64 total) {
            calls.append({ done, total });
            return true;
        });
        QCOMPARE(target->RecordCount(), 3000);
        // At least three calls show that progress is reported during the read, not only at its
        // start and end.
        QVERIFY(calls.size() >= 3);
        const qint64 total = calls.last().second;
        QVERIFY(total > 0);
        QCOMPARE(calls.last().first, total);
        // The first report lies strictly between 0 and the total, so the import reports work
        // already done rather than a starting zero.
        QVERIFY(calls.first().first > 0);
        QVERIFY(calls.first().first < total);
        // Done never goes backwards between calls.
        for (qsizetype i = 1; i < calls.size(); ++i)
            QVERIFY(calls.at(i).first >= calls.at(i - 1).first);
    }

    // What we write opens in a second reader with the same cells: numbers as numbers, dates
    // as dates, Booleans as "Wahr"/"Falsch", and a text starting with "=" as text.
    void secondReaderSeesTheSameCells()
    {
        const QString dir = TestSupport::tempDir();
        auto source = makeRecords();
        addSampleRecords(*source);
        const QString xlsx = dir + QStringLiteral("/out.xlsx");
        // kXlsxCells prints openpyxl's data_type letter before each value: "s" for strings, "n"
        // for numbers, "d" for dates and times.
        Exchange::Export(*source, options(Format::Xlsx, xlsx, true));
        // The header is all strings and Betrag is a plain number. Dates read back as datetimes at
        // midnight, and Zeit as a time. Booleans and the texts "=1+2" and "@x" stay strings. The
        // null fields of the third record print as nothing, and the final empty string comes from
        // splitting after the last newline.
        QCOMPARE(runPython(QString::fromUtf8(kXlsxCells), xlsx).split(u'\n'),
            QStringList({
                QStringLiteral("s:Aktennummer|s:Name|s:Jahr|s:Betrag|s:Datum|s:Aktiv|s:Zeit|s:Menge"),
                QStringLiteral(
                    "s:A-0001|s:Müller; \"Hans\"|n:2024|n:1234.5|d:2024-12-31 00:00:00|s:Wahr|d:08:30:00|n:0.25"),
                QStringLiteral(
                    "s:=1+2|s:Zeile 1\\nZeile 2|n:-5|n:-0.99|d:0999-01-02 00:00:00|s:Falsch|d:23:59:59|n:1234567.125"),
                QStringLiteral("s:@x|s:+49 Straße ÄÖÜß €||||||n:-1e-07"),
                QString(),
            }));
        const QString ods = dir + QStringLiteral("/out.ods");
        // Written without a header, so the first dumped line is already data. Betrag comes out as
        // a currency cell in EUR here, while XLSX stores a plain number.
        Exchange::Export(*source, options(Format::Ods, ods, false));
        QCOMPARE(runPython(QString::fromUtf8(kOdsCells), ods).split(u'\n'),
            QStringList({
                QStringLiteral("string:A-0001|string:Müller; \"Hans\"|float:2024|currency:1234.5 EUR|date:2024-12-31|"
                               "string:Wahr|time:PT08H30M00S|float:0.25"),
                QStringLiteral("string:=1+2|string:Zeile 1\\nZeile 2|float:-5|currency:-0.99 EUR|date:0999-01-02|"
                               "string:Falsch|time:PT23H59M59S|float:1234567.125"),
                QStringLiteral("string:@x|string:+49 Straße ÄÖÜß €||||||float:-1e-07"),
                QString(),
            }));
    }

    // Under a German locale every writer writes what it writes under any other: numbers with a
    // point. The program and a strict second reader read the files back.
    void writersUnderAGermanLocale_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readBack");
        // readBack marks the formats the engine also imports; HTML and PDF are only written and
        // compared.
        QTest::newRow("XLSX") << int(Format::Xlsx) << "t.xlsx" << true;
        QTest::newRow("ODS") << int(Format::Ods) << "t.ods" << true;
        QTest::newRow("text") << int(Format::Text) << "t.csv" << true;
        QTest::newRow("XML") << int(Format::Xml) << "t.xml" << true;
        QTest::newRow("HTML") << int(Format::Html) << "t.html" << false;
        QTest::newRow("PDF") << int(Format::Pdf) << "t.pdf" << false;
    }
    void writersUnderAGermanLocale()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(bool, readBack);
        const QString dir = TestSupport::tempDir();
        auto source = makeRecords();
        addSampleRecords(*source);
        const QString plain = dir + QStringLiteral("/c-") + name;
        // The reference file is written under the locale the test process started with.
        Exchange::Export(*source, options(Format(format), plain, true));
        const QString german = dir + QStringLiteral("/de-") + name;
        QStringList imported;
        {
            // GermanLocale exists only inside this block, so only the export and the read-back run
            // under it. A non-empty Refused() means the locale could not be set, and the case is
            // skipped with that text.
            GermanLocale locale;
            if (!locale.Refused().isEmpty())
                QSKIP(qPrintable(locale.Refused()));
            Exchange::Export(*source, options(Format(format), german, true));
            if (readBack) {
                auto target = makeRecords();
                Exchange::Import(*target, options(Format(format), german, true));
                imported = rows(*target);
            }
        }
        // contentOf leaves out write times, so any difference between the two files comes from the
        // locale. The empty check keeps two empty outputs from comparing equal.
        const QString expected = contentOf(Format(format), plain);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(contentOf(Format(format), german), expected);
        if (readBack)
            QCOMPARE(imported, rows(*source));
        // For XLSX, openpyxl must also read the amount as the number 1234.5 and see the same cells
        // as in the reference file.
        if (Format(format) == Format::Xlsx) {
            const QString cells = runPython(QString::fromUtf8(kXlsxCells), german);
            QVERIFY(cells.contains(QStringLiteral("n:1234.5")));
            QCOMPARE(cells, runPython(QString::fromUtf8(kXlsxCells), plain));
        }
    }

    // Files that are no workbooks, or damaged ones, are refused with their name; nothing is
    // imported.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        // Covers three cases: a text file given an XLSX name, an empty ODS file, and an XLSX
        // holding only a zip header. The explicit length of 8 keeps the embedded zero bytes.
        QTest::newRow("XLSX text") << int(Format::Xlsx) << QByteArray("Name;Jahr\r\n");
        QTest::newRow("ODS empty") << int(Format::Ods) << QByteArray();
        QTest::newRow("XLSX zip head only") << int(Format::Xlsx) << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8);
    }
    void damagedFilesAreRefused()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        const QString file = TestSupport::tempDir() + QStringLiteral("/damaged");
        writeFile(file, bytes);
        auto data = makeRecords();
        try {
            // No header line, so the refusal cannot come from matching column names.
            Exchange::Import(*data, options(Format(format), file, false));
            QFAIL("no error");
        } catch (const EFileError& e) {
            // The message must name the file by its native path, with backslashes on Windows.
            QVERIFY2(e.Message().contains(QDir::toNativeSeparators(file)), qPrintable(e.Message()));
        }
        // Not even part of the file was stored.
        QCOMPARE(data->StoredRecordCount(), 0);
    }
};

// Registers the class with the test runner.
TN_TEST(ExchangeSpreadsheets);
#include "tst_ExchangeSpreadsheets.moc"
