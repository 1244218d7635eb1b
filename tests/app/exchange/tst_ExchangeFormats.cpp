/*
 * Tests the exchange engine's XML and legacy XLS import and its XML, HTML and PDF export. Each
 * test builds records or fixture files, writes files into a temporary folder and calls
 * Exchange::Import or Exchange::Export with an Options value from options(). Imported data is
 * checked by comparing rows() output, which is one string per record with the fields joined by
 * '|'. The PDF tests run the external pdfinfo and pdftotext tools through runTool and inspect
 * their text output. Import failures are checked for the reported position and for leaving the
 * records untouched.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"
#include "support_TemplateFixtures.h"

#include "exchange/ExchangeEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace ExchangeFixtures;
using Exchange::Format;
using Exchange::Options;

namespace
{
// The rows both good fixtures must yield. Fields come out in record order (number, name, year,
// amount, date, flag, time, quantity) whatever their order in the source. Padding is trimmed, and
// "1.234,56 €", "31.12.2024", "Wahr", "08:30" and "0,5" become 1234.56, 2024-12-31, True, 08:30:00
// and 0.5.
const QStringList kFixtureRows = { QStringLiteral("A-1|Müller; Hans|2024|1234.56|2024-12-31|True|08:30:00|0.5"),
    QStringLiteral("B-2|Zeile 1\nZeile 2|1999|-7|0999-02-01|False|23:59:59|-1000") };

// Sets only format, file and header flag; every other Options field keeps its default.
Options options(Format format, const QString& file, bool header)
{
    Options o;
    o.format = format;
    o.fileName = file;
    o.headerLine = header;
    return o;
}

// Mixes both field spellings, <field name="..."> and an element named after the field, with
// differing case (jahr, NAME), plus an unknown field and an empty <record/>. With bad set, a
// record whose Jahr is "zwei" is appended as the fourth record element, counting the empty one.
QByteArray xmlFixture(bool bad)
{
    QByteArray x
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>\n"
          " <record><field name=\"jahr\">2024</field><field name=\"NAME\"> Müller; Hans </field>"
          "<field name=\"Unbekannt\">x</field><Aktennummer>A-1</Aktennummer>"
          "<field name=\"Datum\">31.12.2024</field><field name=\"Betrag\">1.234,56 &#8364;</field>"
          "<field name=\"Aktiv\">Wahr</field><field name=\"Zeit\">08:30</field><field name=\"Menge\">0,5</field>"
          "</record>\n <record/>\n"
          " <record><Jahr>1999</Jahr><Name>Zeile 1\nZeile 2</Name><Aktennummer>B-2</Aktennummer>"
          "<Datum>1.2.0999</Datum><Betrag>-7 €</Betrag><Aktiv>falsch</Aktiv><Zeit>23:59:59</Zeit>"
          "<Menge>-1.000</Menge></record>\n";
    if (bad)
        x += " <record><Name>x</Name><Jahr>zwei</Jahr></record>\n";
    return x + "</records>\n";
}

// The first sheet row is the header, with case and padding differences, and an empty row sits
// between the two records. The bad row is therefore the fifth sheet row, with "zwei" under "jahr".
QByteArray xlsFixture(bool bad)
{
    QList<QList<QVariant>> rows = {
        { "jahr", "NAME", "Unbekannt", " Aktennummer ", "Datum", "Betrag", "Aktiv", "Zeit", "Menge" },
        { 2024.0, QStringLiteral(" Müller; Hans "), "x", "A-1", "31.12.2024", QStringLiteral("1.234,56 €"), "Wahr",
            "08:30", 0.5 },
        {},
        { 1999.0, "Zeile 1\nZeile 2", QVariant(), "B-2", "01.02.0999", -7.0, "falsch", "23:59:59", "-1.000" },
    };
    if (bad)
        rows.append(QList<QVariant> { "zwei", "x" });
    return makeXls(rows);
}

// Waits up to 60 seconds and returns only standard output as UTF-8. A missing tool or a timeout
// gives an empty or partial string, so the caller's assertion fails and prints it.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class ExchangeFormats : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // XML and legacy XLS fixtures read into the records by the data rules, matched by field
    // name; a bad row stops the import naming it, and the records stay as they were.
    void importsAFixture_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("good");
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<int>("badRow");
        QTest::newRow("XML") << int(Format::Xml) << xmlFixture(false) << xmlFixture(true) << 4;
        // The expected error rows differ: 4 for the XML record element, 5 for the XLS sheet row
        // that includes the header.
        QTest::newRow("XLS") << int(Format::Xls) << xlsFixture(false) << xlsFixture(true) << 5;
    }
    void importsAFixture()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, good);
        QFETCH(QByteArray, bad);
        QFETCH(int, badRow);
        const QString dir = TestSupport::tempDir();
        // Both files are written first so the seed copy below and the two imports read the same
        // bytes.
        writeFile(dir + QStringLiteral("/good"), good);
        writeFile(dir + QStringLiteral("/bad"), bad);
        // TAVINDOR_WRITE_FUZZ_SEEDS=<corpus folder> keeps the fixtures as seeds of the fuzz targets.
        if (qEnvironmentVariableIsSet("TAVINDOR_WRITE_FUZZ_SEEDS")) {
            // One subfolder per format, since each import format has its own fuzz target.
            const QString seeds = qEnvironmentVariable("TAVINDOR_WRITE_FUZZ_SEEDS") + u'/'
                + (Format(format) == Format::Xml ? QStringLiteral("XmlImport") : QStringLiteral("XlsImport"));
            QDir().mkpath(seeds);
            writeFile(seeds + QStringLiteral("/fixture"), good);
            writeFile(seeds + QStringLiteral("/bad-row"), bad);
        }
        auto data = makeRecords();
        const Exchange::Statistics stats
            = Exchange::Import(*data, options(Format(format), dir + QStringLiteral("/good"), true));
        QCOMPARE(rows(*data), kFixtureRows);
        QCOMPARE(stats.records, 2);
        // The bad file is imported into the same records that already hold the good rows. The
        // check after the catch proves a failed import rolls back to them instead of keeping a
        // partial load.
        try {
            Exchange::Import(*data, options(Format(format), dir + QStringLiteral("/bad"), true));
            QFAIL("no error");
        } catch (const Exchange::EImportError& e) {
            QCOMPARE(e.Row(), badRow);
            QCOMPARE(e.Field(), QStringLiteral("Jahr"));
            QCOMPARE(e.Column(), 1);
        }
        QCOMPARE(rows(*data), kFixtureRows);
    }

    // Exports the sample records without a header line and imports them into fresh records. Equal
    // rows show that every field type survives the trip; the booleans are written as the German
    // word.
    void xmlRoundTrip()
    {
        const QString file = TestSupport::tempDir() + QStringLiteral("/r.xml");
        auto source = makeRecords();
        addSampleRecords(*source);
        Exchange::Export(*source, options(Format::Xml, file, false));
        QVERIFY(readFile(file).contains("<field name=\"Aktiv\">Wahr</field>"));
        auto target = makeRecords();
        Exchange::Import(*target, options(Format::Xml, file, false));
        QCOMPARE(rows(*target), rows(*source));
    }

    // Damaged sources are refused with their name.
    void damagedFilesAreRefused()
    {
        const QString dir = TestSupport::tempDir();
        // Truncated XML: the last record and the root are never closed, although the first record
        // is complete.
        writeFile(dir + QStringLiteral("/x.xml"), "<records><record><Name>a</Name></record><record>");
        // 600 bytes of 'x' carry no valid XLS structure.
        writeFile(dir + QStringLiteral("/x.xls"), QByteArray(600, 'x'));
        for (Format f : { Format::Xml, Format::Xls }) {
            const QString file = dir + (f == Format::Xml ? QStringLiteral("/x.xml") : QStringLiteral("/x.xls"));
            auto data = makeRecords();
            try {
                Exchange::Import(*data, options(f, file, false));
                QFAIL("no error");
            } catch (const EFileError& e) {
                // The message must name the file in the platform's native separator form.
                QVERIFY2(e.Message().contains(QDir::toNativeSeparators(file)), qPrintable(e.Message()));
            }
            // Even the complete first XML record must not be stored once the file is found
            // damaged.
            QCOMPARE(data->StoredRecordCount(), 0);
        }
    }

    // HTML: one table, escaped, numbers to the right, the header line only when asked for.
    void htmlExport()
    {
        const QString file = TestSupport::tempDir() + QStringLiteral("/t.html");
        auto source = makeRecords();
        addSampleRecords(*source);
        Exchange::Export(*source, options(Format::Html, file, false));
        const QString html = QString::fromUtf8(readFile(file));
        QVERIFY(html.contains(QStringLiteral("<title>Export</title>")));
        // No header cells, because headerLine is false.
        QVERIFY(!html.contains(QStringLiteral("<th>")));
        // The string is HTML-escaped, numeric cells get class "n", and the amount is rendered in
        // the local style, 1234,5 €.
        QVERIFY(
            html.contains(QStringLiteral("<tr><td>A-0001</td><td>Müller; &quot;Hans&quot;</td><td class=\"n\">2024</td>"
                                         "<td class=\"n\">1234,5 €</td><td>31.12.2024</td><td>Wahr</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>Zeile 1<br>Zeile 2</td>")));
        // All three <tr> are data rows, as no header row is written.
        QCOMPARE(html.count(QStringLiteral("<tr>")), 3);
    }

    // PDF: a table over as many pages as the rows need, the header line on each page.
    void pdfExport()
    {
        const QString file = TestSupport::tempDir() + QStringLiteral("/t.pdf");
        auto source = makeRecords();
        addSampleRecords(*source);
        // 150 extra records push the table past a single page.
        for (int i = 0; i < 150; ++i)
            addRecord(*source, { QStringLiteral("N%1").arg(i), QStringLiteral("Name %1").arg(i) });
        Exchange::Export(*source, options(Format::Pdf, file, true));
        const QString info = runTool(QStringLiteral("pdfinfo"), { file });
        // The page count's first digit must be 2 to 9, so a one-page file fails.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]"))), qPrintable(info));
        const QString first = runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), file,
                QStringLiteral("-") });
        QVERIFY2(first.contains(QStringLiteral("Aktennummer")) && first.contains(QStringLiteral("Wahr"))
                && first.contains(QStringLiteral("31.12.2024")),
            qPrintable(first));
        const QString second = runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), file,
                QStringLiteral("-") });
        // Page two repeats the header but not the first record, so rows are not duplicated across
        // pages.
        QVERIFY2(second.contains(QStringLiteral("Aktennummer")) && !second.contains(QStringLiteral("A-0001")),
            qPrintable(second));
        const QString all = runTool(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
        // The last added record is present, so no row is dropped at a page break.
        QVERIFY(all.contains(QStringLiteral("N149")) && all.contains(QStringLiteral("Name 149")));
    }

    // The PDF table never cuts a word: a column is at least as wide as its header's and its
    // values' longest word, a longer value wraps between words, and where the words together
    // are wider than the page the letters get smaller (still readable).
    void pdfTableKeepsWordsWhole_data()
    {
        QTest::addColumn<QStringList>("record"); // Aktennummer, Name, Vorname, Jahr, Bemerkung
        QTest::newRow("full-length name and remark")
            << QStringList { "2024000117", "Müller-Lüdenscheidt von Hohenzollern", "Anna-Katharina Maximiliane", "2024",
                   "Bitte bis Dezember aufbewahren, danach ins Zentralarchiv" };
        QTest::newRow("two-character file number") << QStringList { "12", "Li", "Bo", "2024", "ok" };
        QTest::newRow("words wider than the page together") << QStringList { "2024000117",
            "Müller-Lüdenscheidt-Hohenzollern-Sigmari", "Anna-Katharina-Maximiliane-Friederike-Al", "2024",
            "Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenkasse" };
    }
    void pdfTableKeepsWordsWhole()
    {
        QFETCH(QStringList, record);
        TemplateFixtures::Shipped f(QStringLiteral("Standard.tdbd"));
        f.addRecord(record);
        // Only four values are given, so the remark field of this record stays empty.
        f.addRecord({ QStringLiteral("A-2"), QStringLiteral("Schmidt"), QStringLiteral("Jo"), QStringLiteral("1999") });
        const QString file = TestSupport::tempDir() + QStringLiteral("/liste.pdf");
        Exchange::Export(*f.module.MemData(), options(Format::Pdf, file, true));

        // With -bbox, pdftotext writes each word as an XML element with its box in points.
        const QString bbox
            = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
        static const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        QStringList words;
        for (auto it = word.globalMatch(bbox); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Ligatures ("ff") come back as one letter.
            words << m.captured(5)
                         .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                         .normalized(QString::NormalizationForm_KC);
            // Points to millimetres at 72 points and 25.4 mm per inch. For example, a 6 pt tall
            // word gives 6 × 25.4 / 72 ≈ 2.12 mm, above the 1.5 mm floor that shrunken text must
            // still reach.
            const double heightMm = (m.captured(4).toDouble() - m.captured(2).toDouble()) * 25.4 / 72;
            QVERIFY2(heightMm >= 1.5, qPrintable(QStringLiteral("%1 is %2 mm tall").arg(words.last()).arg(heightMm)));
        }
        QStringList expected = { QStringLiteral("Aktennummer"), QStringLiteral("Name"), QStringLiteral("Vorname"),
            QStringLiteral("Jahr"), QStringLiteral("Bemerkung"), QStringLiteral("Schmidt"), QStringLiteral("1999") };
        // Each space-separated word of the record must appear as one whole pdftotext word. A word
        // broken across lines would show up as two fragments and fail. Hyphenated names contain no
        // spaces, so they must stay whole.
        for (const QString& value : record)
            expected += value.split(u' ', Qt::SkipEmptyParts);
        for (const QString& w : expected)
            QVERIFY2(words.contains(w), qPrintable(w + QLatin1String(" not whole in: ") + words.join(u' ')));
    }
};

TN_TEST(ExchangeFormats);
#include "tst_ExchangeFormats.moc"
