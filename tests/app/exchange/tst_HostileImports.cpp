/*
 * Feeds the import files and rows built to exhaust the stack, memory or time, and checks that each
 * is refused with a fixed German message while the records typed before stay and the process peak
 * stays under 512 MB. Hostile files come from a Python script run through make, or from textSource
 * for text files; each case gets a fresh Typed fixture with two typed records. Most sources go
 * through both importThroughProfile, the batch path, and importThroughWizard, the dialog path.
 * Both return the error text, or an empty string, so one expected message serves both. Then
 * records() is compared with the typed baseline.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"
#include "support_TemplateFixtures.h"

#include "Tdm_import.h"
#include "Tdm_language.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "exchange/XmlStream.h"
#include "exchange/XmlTable.h"
#include "windows/TExchangeWizard.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

using namespace TemplateFixtures;
using ExchangeFixtures::python;
using ExchangeFixtures::writeFile;

namespace
{
// Makes the hostile files in the test's folder (the script beside this test).
const QString kMake = QStringLiteral(TAVINDOR_SOURCE_DIR "/tests/app/exchange/make_hostile_imports.py");

// The process's peak memory in whole megabytes, truncated. It is a peak, so a check after the
// wizard also covers the batch import that ran before it.
long peakRssMb()
{
    return long(TestSupport::peakMemory() / (1024 * 1024));
}

// Runs the generator script as "script kind path". It waits up to 300,000 ms. A timeout or a
// non-zero exit stops the whole test run with the script's standard error, not just the current
// case.
void make(const QString& kind, const QString& path)
{
    QProcess p;
    p.start(python(), { kMake, kind, path });
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        qFatal("python: %s", p.readAllStandardError().constData());
}

// The main data module with the shipped language file, a template database open and two records
// typed in.
struct Typed : Fixture {
    // Loaded from the language file copied in the constructor, so the messages the imports raise
    // come out in the shipped wording.
    Tdm_language language { nullptr };
    QStringList typed;
    Typed()
    {
        // The language file has to sit at module.LangFile() before LoadLanguageFile runs on the
        // next line.
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), module.LangFile());
        language.LoadLanguageFile();
        if (!open(db(QStringLiteral("a.tdbd"))))
            qFatal("cannot open the template database");
        addRecord({ QStringLiteral("A-1"), QStringLiteral("Müller") });
        addRecord({ QStringLiteral("A-2"), QStringLiteral("Schulz") });
        // Taken after both records are added. Every test compares records() with this to prove
        // that a refused import left them as they were.
        typed = records();
    }
    // Each record as one string of its cells joined with "|", a null cell written "<null>" (see
    // the expected strings in the tests).
    QStringList records() const { return ExchangeFixtures::rows(*module.MemData()); }
};

// The batch's import: a profile run without a dialog, with more of the profile's lines in
// extra. The error it ends with ("" for none).
QString importThroughProfile(Typed& f, const QString& format, const QString& file, const QString& extra = QString())
{
    // The profile is written into f.dir beside the source, and FileName holds only the file's
    // name, not its folder. For the clipboard, file is empty and so is FileName.
    const QString profile = f.dir + QStringLiteral("/import.ini");
    // Lines end in CRLF. extra is appended after FileName, so it must bring its own CRLF, as
    // "HeaderLine=0\r\n" does.
    writeFile(profile,
        QStringLiteral("[Import]\r\nFormat=%1\r\nFileName=%2\r\n%3")
            .arg(format, QFileInfo(file).fileName(), extra)
            .toUtf8());
    // Only Exception is caught and turned into its message; any other exception leaves the test.
    try {
        Tdm_import::ExecuteImport(profile);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// The wizard, driven to its last page and finished. The error box it shows ("" for none);
// preview receives what the options page said above its preview.
QString importThroughWizard(Typed& f, Exchange::Format format, const QString& file,
    Exchange::TextEncoding encoding = Exchange::TextEncoding::Auto, QString* preview = nullptr)
{
    // The wizard works on the fixture's own data, so a finished import changes f.records()
    // directly.
    TExchangeWizard wizard(Exchange::Direction::Import, f.module.MemData());
    Exchange::Options o;
    o.format = format;
    o.fileName = file;
    o.headerLine = false; // the hostile part is the first row
    o.encoding = encoding;
    wizard.SetOptions(o);
    wizard.show();
    // Presses Next until the run page. A page that refuses to advance returns "stuck on page N",
    // which fails the comparison instead of looping forever.
    while (wizard.currentId() != TExchangeWizard::RunPage) {
        const int before = wizard.currentId();
        wizard.next();
        if (wizard.currentId() == before)
            return QStringLiteral("stuck on page %1").arg(before);
        // The preview label is read right after arriving on the options page, so it shows what
        // that page computed for the chosen file and encoding.
        if (wizard.currentId() == TExchangeWizard::OptionsPage && preview)
            *preview = wizard.findChild<QLabel*>(QStringLiteral("l_Preview"))->text();
    }
    // Clearing the log first leaves errors() with only the messages of this Finish click.
    f.ui.log.clear();
    wizard.button(QWizard::FinishButton)->click();
    const QStringList errors = f.ui.errors();
    // The wizard must finish exactly when no error was shown. Finishing with an error, or failing
    // silently, gives a text no expected message equals.
    if (wizard.Finished() != errors.isEmpty())
        return QStringLiteral("finished and an error");
    return errors.join(u'\n');
}
// Text sources made in the test: rows "A-<n>;<name>" without a header line.
QByteArray textSource(const QString& kind)
{
    // UTF-16 sources carry no byte-order mark: QStringEncoder writes one only when asked.
    // Detection must therefore work from the zero bytes alone. "A-1;Mai\r\n" is 9 characters and
    // "A-22;Jörg\r\n" is 11, so 20 UTF-16 units make 40 bytes.
    if (kind.startsWith(QLatin1String("utf16"))) {
        // Two lines of 40 bytes; with "nul" also cells and a row of NUL characters.
        const QString text = kind.endsWith(QLatin1String("nul"))
            ? QStringLiteral("A-1;Mai\r\n%1;%1%1\r\nA-22;%1\r\n").arg(QChar(0))
            : QStringLiteral("A-1;Mai\r\nA-22;Jörg\r\n");
        return QStringEncoder(
            kind.startsWith(QLatin1String("utf16be")) ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE)(text);
    }
    // 3,000 lines of about 30 bytes; line 2,900 lies after the first 64 KB.
    QByteArray text = kind.contains(QLatin1String("mark")) ? "\xEF\xBB\xBF" : "";
    for (int i = 1; i <= 3000; ++i) {
        const bool odd = i == 2900;
        QByteArray name = "Müller-Lüdenscheidt";
        if (kind == QLatin1String("1252 after 64 KB"))
            name = odd ? "M\xFCller" : "Mueller-Luedenscheidt";
        else if (odd && kind.startsWith(QLatin1String("utf8 with a 1252 byte")))
            name = "M\xFCller";
        else if (odd && kind == QLatin1String("zero byte"))
            name = QByteArray("M\0ller", 6);
        text += "A-" + QByteArray::number(i) + ";" + name + "\r\n";
    }
    return text;
}
} // namespace

class HostileImports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        // The hostile files are made by a Python script, so without an interpreter every data row
        // would fail in make.
        QVERIFY2(!python().isEmpty(), "python3 is needed");
    }

    // Files made to exhaust the stack, memory or time are refused with a German message that
    // names them, through the batch and through the wizard; the records typed before stay, and
    // the process stays well under 512 MB.
    void refusedAndTheRecordsStay_data()
    {
        // message holds %1 for the file's native path. A given kind always yields the same text
        // through either import path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message"); // %1: the file
        // Each nesting row differs only in where the depth sits: an inline string, a value, a
        // shared string, or an XML field. All must be caught before Qt's parser recurses.
        const QString deep = QStringLiteral("Die Datei %1 ist beschädigt: Ihre Elemente sind tiefer als 256 Ebenen "
                                            "ineinander verschachtelt.");
        QTest::newRow("XLSX inline string 100,000 levels") << "xlsx-inline"
                                                           << "XLSX" << deep;
        QTest::newRow("XLSX inline string 5 million levels") << "xlsx-inline-5m"
                                                             << "XLSX" << deep;
        QTest::newRow("XLSX value 100,000 levels") << "xlsx-value"
                                                   << "XLSX" << deep;
        QTest::newRow("XLSX shared string 100,000 levels") << "xlsx-shared"
                                                           << "XLSX" << deep;
        QTest::newRow("XML field 100,000 levels") << "xml-field"
                                                  << "XML" << deep;
        // Both limits share one message. One row exceeds the count of shared strings with empty
        // entries, the other the total characters with few entries.
        const QString shared = QStringLiteral("Die Arbeitsmappe %1 kann nicht importiert werden: Sie enthält mehr als "
                                              "1048576 gemeinsam genutzte Texte oder mehr als 33554432 Zeichen darin.");
        QTest::newRow("XLSX 100 million shared strings") << "xlsx-empty-si"
                                                         << "XLSX" << shared;
        QTest::newRow("XLSX 36 million characters of shared strings") << "xlsx-si-chars"
                                                                      << "XLSX" << shared;
        QTest::newRow("ODS cell of a billion spaces")
            << "ods-spaces"
            << "ODS"
            << QStringLiteral(
                   "Die Datei %1 kann nicht importiert werden: Zeile 1 enthält einen Wert mit mehr als 32767 "
                   "Zeichen.");
        QTest::newRow("text quote that never closes over 50 MB")
            << "text-open-quote"
            << "Text"
            << QStringLiteral(
                   "Die Datei %1 kann nicht importiert werden: Zeile 1 enthält einen Wert mit mehr als 32767 Zeichen.");
        // For XLSX and ODS, any DOCTYPE in any part is refused, wherever the entity would have
        // been used.
        const QString doctype = QStringLiteral("Die Datei %1 ist beschädigt: Einer ihrer Teile enthält eine "
                                               "Dokumenttypdeklaration (<!DOCTYPE …>), die es in Tabellendateien "
                                               "nicht gibt.");
        QTest::newRow("XLSX sheet expanding an entity 250,000 times") << "xlsx-entity-sheet"
                                                                      << "XLSX" << doctype;
        QTest::newRow("XLSX shared strings expanding an entity") << "xlsx-entity-shared"
                                                                 << "XLSX" << doctype;
        QTest::newRow("XLSX workbook expanding an entity") << "xlsx-entity-workbook"
                                                           << "XLSX" << doctype;
        QTest::newRow("ODS content expanding an entity") << "ods-entity"
                                                         << "ODS" << doctype;
        // XML files get a different message than the spreadsheets: a DOCTYPE is allowed there, but
        // one with an internal subset is not (see xmlMarkup's "a DTD named" row).
        const QString declarations
            = QStringLiteral("Die Datei %1 kann nicht importiert werden: Ihre Dokumenttypdeklaration enthält eigene "
                             "Deklarationen wie Entitäten (<!DOCTYPE … [ … ]>); solche Dateien werden nicht gelesen.");
        QTest::newRow("XML entity expanded between records") << "xml-entity-between"
                                                             << "XML" << declarations;
        QTest::newRow("XML entity expanded in a field") << "xml-entity-field"
                                                        << "XML" << declarations;
        const QString attributes
            = QStringLiteral("Die Datei %1 ist beschädigt: Ein Element hat mehr als 1000 Attribute.");
        QTest::newRow("XLSX cell of 200,000 attributes") << "xlsx-attributes"
                                                         << "XLSX" << attributes;
        QTest::newRow("ODS cell of 150,000 attributes") << "ods-attributes"
                                                        << "ODS" << attributes;
        // This message has no "Die Datei" prefix; it starts with the file name and a colon, the
        // same form clipboardRowWidth expects with "Zwischenablage".
        QTest::newRow("text row of 50 million delimiters")
            << "text-delimiters"
            << "Text" << QStringLiteral("%1: Zeile 1 hat mehr als 16384 Spalten und kann nicht importiert werden.");
    }
    void refusedAndTheRecordsStay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QString, message);
        Typed f;
        // The kind becomes part of the file name. Spreadsheets get no extension, so the format
        // comes only from the profile's Format or the wizard's option.
        const QString file = f.dir + QStringLiteral("/hostile-") + kind;
        make(kind, file);
        // The non-text hostile files are small, under 1 MB, so a refusal proves the limit works on
        // structure rather than on file size. Text rows may be large, as the 50 MB open quote is.
        QVERIFY(QFileInfo(file).size() < 1024 * 1024 || format == QLatin1String("Text"));
        // The messages name the file in native separators, so the expected text is built the same
        // way.
        const QString expected = message.arg(QDir::toNativeSeparators(file));

        // Batch path first. Records and peak memory are checked before the wizard reads the same
        // file, so a leak in either path shows.
        QCOMPARE(importThroughProfile(f, format, file), expected);
        QCOMPARE(f.records(), f.typed);
        QVERIFY2(peakRssMb() < 512, qPrintable(QString::number(peakRssMb())));

        Exchange::Format fmt = Exchange::Format::Text;
        // Maps the profile's key, such as "XLSX", to the enum the wizard wants; the Text start
        // value is overwritten on success.
        QVERIFY(Exchange::FormatFromKey(format, &fmt));
        QCOMPARE(importThroughWizard(f, fmt, file), expected);
        QCOMPARE(f.records(), f.typed);
        QVERIFY2(peakRssMb() < 512, qPrintable(QString::number(peakRssMb())));
    }

    // Cells repeated over every column and rows repeated a million times cost what the fields
    // they fill cost: a field takes the first column named after it, and the records come in
    // whole after the two typed before.
    void repeatedOdsCells_data()
    {
        // added counts the records one import brings; last is the cells of the final record,
        // fields 1 onward.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("last");
        // Rows repeated a million times must still come in as records, each filling only the Name
        // field here. The expected count proves they are not skipped as empty.
        QTest::newRow("a million rows of 16,384 cells")
            << "ods-repeated-rows" << 1000000 << "<null>|Meier|<null>|<null>";
        QTest::newRow("500,000 rows of 16,384 cells") << "ods-wide-rows" << 500000 << "<null>|Meier|<null>|<null>";
        // Where several columns bear a field's name, the first one wins; this source brings a
        // single record.
        QTest::newRow("the first column named Name") << "ods-first-name" << 1 << "A-9|Meier|<null>|<null>";
    }
    void repeatedOdsCells()
    {
        QFETCH(QString, kind);
        QFETCH(int, added);
        QFETCH(QString, last);
        Typed f;
        const QString file = f.dir + QStringLiteral("/repeated-") + kind;
        make(kind, file);
        // Only the batch path runs here. It must succeed, so repetition may not trip the limits
        // refusedAndTheRecordsStay hits.
        QCOMPARE(importThroughProfile(f, QStringLiteral("ODS"), file), QString());
        const TdxMemData& data = *f.module.MemData();
        // StoredRecordCount holds the typed two plus all imported, so the new records come after,
        // not before or in between.
        QCOMPARE(data.StoredRecordCount(), 2 + added);
        // The first two rows must still be the typed records.
        QCOMPARE(ExchangeFixtures::rows(data).mid(0, 2), f.typed);
        QStringList lastCells;
        // The records are zero-based, so 1 + added is the last: for added = 1 that is index 2,
        // after A-1 and A-2. Field 0 is left out of the comparison.
        for (int field = 1; field < data.FieldCount(); ++field)
            lastCells << (data.StoredIsNull(1 + added, field) ? QStringLiteral("<null>")
                                                              : data.StoredText(1 + added, field));
        QCOMPARE(lastCells.join(u'|'), last);
        QVERIFY2(peakRssMb() < 512, qPrintable(QString::number(peakRssMb())));
    }

    // What the XML reader looks at before Qt parses it: the attributes of a start tag are
    // counted outside their values, markup inside comments, CDATA and processing instructions
    // is none, a document type declaration may name a DTD but declare nothing, and the encoding
    // is decided once, so that no declared encoding hides markup.
    void xmlMarkup_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("read"); // the rows read, or the message (%1: the source)

        QByteArray many;
        // Loops from 1 to kMaxAttributes - 1, and name="Name" makes kMaxAttributes attributes in
        // all, the highest count accepted. Each value holds =, > and a quote, which a counter that
        // ignores quoting would take for more attributes or the tag's end.
        for (int i = 1; i < XmlStream::kMaxAttributes; ++i)
            many += " a" + QByteArray::number(i) + "=\"=>'=\"";
        const QByteArray field = "<records><record><field name=\"Name\"" + many + ">Meier</field></record></records>";
        QTest::newRow("1000 attributes, values holding = and >") << field << "Name=Meier";
        // One empty attribute more than the accepted row, so exactly one past the limit.
        QByteArray more = field;
        more.replace("<field ", "<field b=\"\" ");
        const QString attributes
            = QStringLiteral("Die Datei %1 ist beschädigt: Ein Element hat mehr als 1000 Attribute.");
        QTest::newRow("1001 attributes") << more << attributes;
        // fromLatin1 keeps every byte as one character. With no mark written, the UTF-16 bytes
        // carry zeros between the ASCII, and the count must still happen on the decoded markup.
        QTest::newRow("1001 attributes in UTF-16 without a mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(QString::fromLatin1(more))) << attributes;

        const QString declarations
            = QStringLiteral("Die Datei %1 kann nicht importiert werden: Ihre Dokumenttypdeklaration enthält eigene "
                             "Deklarationen wie Entitäten (<!DOCTYPE … [ … ]>); solche Dateien werden nicht gelesen.");
        // The entity is declared inside the DOCTYPE's brackets, so the file is refused before &e;
        // is ever expanded.
        const QByteArray entity
            = "<!DOCTYPE records [<!ENTITY e \"Meier\">]><records><record><Name>&e;</Name></record></records>";
        QTest::newRow("an internal entity") << entity << declarations;
        QTest::newRow("an internal entity in UTF-16 BE without a mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(QString::fromLatin1(entity)))
            << declarations;
        // The bytes after the declaration turn into markup only when read as UTF-7. The expected
        // refusal requires the check to follow the declared encoding, deciding it once and looking
        // at the markup it gives.
        QTest::newRow("an internal entity behind the markup of UTF-7") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-!DOCTYPE records "
            "+AFs-+ADw-!ENTITY e +ACI-Meier+ACI-+AD4-+AF0-+AD4-"
            "<records><record><Name>&e;</Name></record></records>") << declarations;
        // Brackets inside the quoted system literal are not an internal subset. A file that only
        // names a DTD is read and gives its row.
        QTest::newRow("a DTD named, nothing declared")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE records SYSTEM \"records[1].dtd\">"
                          "<records><record><Name>Meier</Name></record></records>")
            << "Name=Meier";
        // The comment, the instruction and the CDATA section all hold DOCTYPE text or tags with
        // bare attributes, and none of it counts as markup. The CDATA ends at the first "]]>", so
        // the value keeps one "]".
        QTest::newRow("markup in a comment, a CDATA section and an instruction") << QByteArray(
            "<!-- <!DOCTYPE x [ ]> - --><records><?pi <a b=c d=e> ?><record><Name><![CDATA[<!DOCTYPE "
            "y [<a b=c>]]]></Name></record></records>") << "Name=<!DOCTYPE y [<a b=c>]";
        // The declared Windows-1252 decodes 0xFC to "ü". The next row shows a UTF-8 mark decoding
        // the two-byte form the same way.
        QTest::newRow("Windows-1252 declared") << QByteArray(
            "<?xml version='1.0' encoding='windows-1252'?><records><record><Name>M\xfcller</Name>"
            "</record></records>") << QStringLiteral("Name=Müller");
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xef\xbb\xbf<records><record><Name>M\xc3\xbcller</Name>"
                                                         "</record></records>")
                                           << QStringLiteral("Name=Müller");
        // With no declaration and no mark, the bytes are read as UTF-8, and a lone 0xFC makes the
        // parser report the document as not well-formed. An unknown declared encoding gets the
        // same message.
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray("<records><record><Name>M\xfcller</Name></record></records>")
            << QStringLiteral("%1 ist kein wohlgeformtes XML (Zeile 1, Datensatz 0).");
        QTest::newRow("an encoding nobody knows") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"x-none\"?><records><record><Name>Meier</Name></record>"
            "</records>") << QStringLiteral("%1 ist kein wohlgeformtes XML (Zeile 1, Datensatz 0).");
    }
    void xmlMarkup()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, read);
        Typed f;
        QStringList rows;
        try {
            // Reads the bytes directly, without a file; the second argument is the name the
            // messages show.
            XmlTableReader reader(xml, QStringLiteral("records.xml"));
            QVector<QVariant> cells;
            // ReadRow fills cells and returns false after the last row. Names() gives the column
            // names in cell order.
            while (reader.ReadRow(cells)) {
                QStringList row;
                for (qsizetype c = 0; c < cells.size(); ++c)
                    row << reader.Names().value(c) + u'=' + cells.at(c).toString();
                rows << row.join(u',');
            }
        } catch (const Exception& e) {
            // An exception's message is appended after any rows already read, so a late refusal
            // would also show those rows and fail the comparison.
            rows << e.Message();
        }
        // Only the expected texts with %1 get the source name; the "Name=..." rows are compared as
        // they stand.
        QCOMPARE(rows.join(u';'), read.contains(QLatin1String("%1")) ? read.arg(QStringLiteral("records.xml")) : read);
    }

    // A text file's encoding is chosen once, on all of its bytes, and the wizard's preview
    // names the one the import then reads in: UTF-16 without a byte-order mark by its zero
    // bytes, Windows-1252 whose first umlaut comes after 64 KB. A cell of NUL characters only
    // is empty, a row of them an empty row. A file of UTF-8 mixed with other bytes, or with
    // zero bytes that are no UTF-16, is refused naming the line, in the preview as in the
    // import; the records typed before stay.
    void textEncodingIsChosenOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("encoding"); // Exchange::TextEncoding
        QTest::addColumn<QString>("preview"); // what the preview says; %1: the file
        QTest::addColumn<QStringList>("added"); // the records imported; none: refused with preview
        // encoding is carried as an int because the data column is int; it is cast back for the
        // wizard.
        const int autoDetect = int(Exchange::TextEncoding::Auto);
        const QString shows = QStringLiteral("Die ersten Zeilen, wie der Import sie liest (Zeichensatz: %1):");
        QTest::newRow("UTF-16 LE without a mark, 40 bytes")
            << "utf16le" << autoDetect << shows.arg(QStringLiteral("UTF-16 (Little Endian)"))
            << QStringList { "A-1|Mai|<null>|<null>", "A-22|Jörg|<null>|<null>" };
        QTest::newRow("UTF-16 BE without a mark, Windows-1252 chosen")
            << "utf16be" << int(Exchange::TextEncoding::Windows1252) << shows.arg(QStringLiteral("UTF-16 (Big Endian)"))
            << QStringList { "A-1|Mai|<null>|<null>", "A-22|Jörg|<null>|<null>" };
        // The row of NUL characters disappears as an empty row. The NUL cell after A-22 becomes
        // null, like an empty cell.
        QTest::newRow("UTF-16 LE without a mark, NUL cells and a NUL row")
            << "utf16le nul" << autoDetect << shows.arg(QStringLiteral("UTF-16 (Little Endian)"))
            << QStringList { "A-1|Mai|<null>|<null>", "A-22|<null>|<null>|<null>" };
        QStringList mueller;
        for (int i = 1; i <= 3000; ++i)
            mueller
                << QStringLiteral("A-%1|%2|<null>|<null>").arg(i).arg(i == 2900 ? "Müller" : "Mueller-Luedenscheidt");
        QTest::newRow("Windows-1252, the first umlaut after 64 KB")
            << "1252 after 64 KB" << autoDetect << shows.arg(QStringLiteral("Windows-1252 (ANSI)")) << mueller;
        QTest::newRow("UTF-8, one Windows-1252 byte after 64 KB")
            << "utf8 with a 1252 byte" << autoDetect
            << QStringLiteral("Die Datei %1 kann nicht importiert werden: Sie enthält UTF-8-Zeichen, aber Zeile 2900 "
                              "enthält Bytes, die kein UTF-8 sind, sodass ein Teil der Werte falsch gelesen würde. "
                              "Speichern Sie die Datei ganz in UTF-8 oder wählen Sie unter „Optionen für "
                              "Textdateien“ einen Zeichensatz.")
            << QStringList();
        QTest::newRow("UTF-8 chosen, one Windows-1252 byte after 64 KB")
            << "utf8 with a 1252 byte" << int(Exchange::TextEncoding::Utf8)
            << QStringLiteral("Die Datei %1 kann nicht als UTF-8 gelesen werden: Zeile 2900 enthält Bytes, die kein "
                              "UTF-8 sind.")
            << QStringList();
        // A UTF-8 mark counts as a choice of UTF-8, so the message is the one for UTF-8 chosen by
        // hand, not the one from detection.
        QTest::newRow("UTF-8 with a mark, one Windows-1252 byte after 64 KB")
            << "utf8 with a 1252 byte and a mark" << autoDetect
            << QStringLiteral("Die Datei %1 kann nicht als UTF-8 gelesen werden: Zeile 2900 enthält Bytes, die kein "
                              "UTF-8 sind.")
            << QStringList();
        // A zero byte that does not pattern as UTF-16 is refused, naming its line, instead of
        // being read as a NUL character.
        QTest::newRow("a zero byte in UTF-8")
            << "zero byte" << autoDetect
            << QStringLiteral("Die Datei %1 kann nicht importiert werden: Zeile 2900 enthält Null-Bytes, die Datei ist "
                              "aber kein UTF-16-Text. Speichern Sie sie als Text in UTF-8 oder in UTF-16 mit "
                              "Byte-Order-Mark.")
            << QStringList();
    }
    void textEncodingIsChosenOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, encoding);
        QFETCH(QString, preview);
        QFETCH(QStringList, added);
        Typed f;
        // Each refused expectation names this file, so the path is fixed before the message is
        // filled in.
        const QString file = f.dir + QStringLiteral("/daten.csv");
        writeFile(file, textSource(kind));
        // Only refusal messages have %1. The accepted rows' preview texts already had their
        // encoding filled in above.
        if (added.isEmpty())
            preview = preview.arg(QDir::toNativeSeparators(file));
        // A refusal shows up in three places: the batch error, the wizard's error and the preview
        // label all carry this one message.
        const QString refused = added.isEmpty() ? preview : QString();
        // Maps the enum to the profile's Encoding value; every other choice, Auto here, is written
        // as "Auto".
        const QString choice = encoding == int(Exchange::TextEncoding::Utf8) ? QStringLiteral("UTF-8")
            : encoding == int(Exchange::TextEncoding::Windows1252)           ? QStringLiteral("Windows-1252")
                                                                             : QStringLiteral("Auto");

        // HeaderLine=0 because the sources have no header: the first line is a record.
        QCOMPARE(importThroughProfile(
                     f, QStringLiteral("Text"), file, QStringLiteral("HeaderLine=0\r\nEncoding=%1\r\n").arg(choice)),
            refused);
        // After one import: the typed records followed by the added ones, or just the typed ones
        // when refused.
        const QStringList once = f.typed + added;
        QCOMPARE(f.records(), once);

        // Filled by importThroughWizard on the options page; stays empty if that page is never
        // reached.
        QString shown;
        QCOMPARE(
            importThroughWizard(f, Exchange::Format::Text, file, Exchange::TextEncoding(encoding), &shown), refused);
        // The preview must name the encoding the import then uses, or show the refusal the import
        // then raises.
        QCOMPARE(shown, preview);
        // The wizard imports the same rows again, so added appears twice; a refusal adds nothing.
        QCOMPARE(f.records(), once + added);
    }

    // A large text file is read in pieces: the bytes and the text of the whole file are never
    // held, and an import of 180 MB stays well under 512 MB.
    void largeTextFileIsReadInPieces()
    {
        Typed f;
        const QString file = f.dir + QStringLiteral("/gross.csv");
        {
            // The file is written in blocks of just over 1 MB, so the test itself never holds the
            // whole source.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The third column fills no field; it makes the file large.
            const QByteArray remark = QByteArray("Bemerkung mit Umlauten äöü ").repeated(6);
            // The header maps Aktennummer and Name to fields by name. Each line is about 210 bytes
            // (the remark alone is 180), and a million of them pass 180 MB.
            QByteArray block = "Aktennummer;Name;Bemerkung\r\n";
            for (int i = 1; i <= 1000000; ++i) {
                block += "G-" + QByteArray::number(i) + ";Müller-Lüdenscheidt;" + remark + "\r\n";
                // A block is written once it exceeds 1 MB, and the last one always, so no rows
                // remain in memory at the end.
                if (block.size() > (1 << 20) || i == 1000000) {
                    QCOMPARE(out.write(block), block.size());
                    block.clear();
                }
            }
        }
        // The threshold is 180 MiB, so the source really is larger than the size the memory check
        // is meant to cover.
        QVERIFY(QFileInfo(file).size() > 180LL * 1024 * 1024);
        QCOMPARE(importThroughProfile(f, QStringLiteral("Text"), file), QString());
        TdxMemData& records = *f.module.MemData();
        // Two typed plus a million imported; index 1,000,001 is the last row of the file.
        QCOMPARE(records.StoredRecordCount(), 1000002);
        QCOMPARE(records.StoredValue(1000001, records.FindField(QStringLiteral("Aktennummer"))).toString(),
            QStringLiteral("G-1000000"));
        QCOMPARE(records.StoredValue(1000001, records.FindField(QStringLiteral("Name"))).toString(),
            QStringLiteral("Müller-Lüdenscheidt"));
        // Index 1 is still the second typed record, so the import appended and did not overwrite.
        QCOMPARE(
            records.StoredValue(1, records.FindField(QStringLiteral("Name"))).toString(), QStringLiteral("Schulz"));
        QVERIFY2(peakRssMb() < 512, qPrintable(QString::number(peakRssMb())));
    }

    // An import brings at most 1,048,576 records, as many as a spreadsheet has rows and a label
    // data file holds; a source with more is refused and the records typed before stay.
    void importBringsAtMostTheRecordsADataFileHolds()
    {
        Typed f;
        const QString file = f.dir + QStringLiteral("/viele.csv");
        // 1,048,577 one-cell lines and no header: one record too many. The refusal names the line
        // of that extra record.
        writeFile(file, QByteArray("A\r\n").repeated(1048577));
        QCOMPARE(importThroughProfile(f, QStringLiteral("Text"), file, QStringLiteral("HeaderLine=0\r\n")),
            QStringLiteral("Der Import wurde in Zeile 1048577 angehalten: Die Quelle enthält mehr als 1048576 "
                           "Datensätze; mehr nimmt ein Import nicht auf."));
        QCOMPARE(f.records(), f.typed);

        // Exactly the limit is accepted. Since the two typed records remain, the limit applies to
        // what one import brings, not to the total.
        writeFile(file, QByteArray("A\r\n").repeated(1048576));
        QCOMPARE(importThroughProfile(f, QStringLiteral("Text"), file, QStringLiteral("HeaderLine=0\r\n")), QString());
        QCOMPARE(f.module.MemData()->StoredRecordCount(), 2 + 1048576);
    }

    // The clipboard is read by the text reader: a row wider than 16,384 columns is refused there
    // too; one of 16,384 columns is taken.
    void clipboardRowWidth()
    {
        Typed f;
        QClipboard* clipboard = QGuiApplication::clipboard();
        QVERIFY(clipboard);
        // "B-1" followed by 16,384 tabs makes 16,385 columns, one past the limit.
        clipboard->setText(QStringLiteral("B-1") + QString(16384, u'\t') + QStringLiteral("\r\n"));
        const QString expected
            = QStringLiteral("Zwischenablage: Zeile 1 hat mehr als 16384 Spalten und kann nicht importiert werden.");
        QCOMPARE(importThroughWizard(f, Exchange::Format::Clipboard, QString()), expected);
        QCOMPARE(f.records(), f.typed);
        QCOMPARE(importThroughProfile(f, QStringLiteral("Clipboard"), QString()), expected);
        QCOMPARE(f.records(), f.typed);

        // 16,383 tabs make exactly 16,384 columns, which are taken; a single record with "B-1"
        // first joins the two typed.
        clipboard->setText(QStringLiteral("B-1") + QString(16383, u'\t') + QStringLiteral("\r\n"));
        QCOMPARE(importThroughWizard(f, Exchange::Format::Clipboard, QString()), QString());
        QCOMPARE(f.records().size(), 3);
        QCOMPARE(f.records().constLast().section(u'|', 0, 0), QStringLiteral("B-1"));
    }

    // XML field names are matched without regard to case however many there are; beyond
    // 16,384 different names the file is refused.
    void xmlFieldNames()
    {
        Typed f;
        QByteArray xml = "<records><record>";
        // 16,381 names f0 to f16380, plus name, AKTENNUMMER and Jahr, make 16,384 distinct names:
        // exactly the limit.
        for (int i = 0; i < 16381; ++i)
            xml += "<f" + QByteArray::number(i) + "/>";
        // The second record's F7, NAME and aktennummer match earlier names regardless of case, so
        // the count stays at 16,384, and NAME and aktennummer fill Name and Aktennummer.
        xml += "<name>Meier</name><AKTENNUMMER>C-1</AKTENNUMMER><Jahr>2024</Jahr></record>"
               "<record><F7/><NAME>Schmidt</NAME><aktennummer>C-2</aktennummer></record>";
        const QString file = f.dir + QStringLiteral("/names.xml");
        writeFile(file, xml + "</records>");
        QCOMPARE(importThroughWizard(f, Exchange::Format::Xml, file), QString());
        QStringList expected = f.typed;
        expected << QStringLiteral("C-1|Meier|<null>|2024") << QStringLiteral("C-2|Schmidt|<null>|<null>");
        QCOMPARE(f.records(), expected);

        // The added record's x is name 16,385, so the same source with it is refused and the
        // records from the first import stay.
        writeFile(file, xml + "<record><x/></record></records>");
        const QString refused = QStringLiteral("Die Datei %1 kann nicht importiert werden: Sie enthält mehr als 16384 "
                                               "verschiedene Feldnamen.")
                                    .arg(QDir::toNativeSeparators(file));
        // The file name is the native full path, so the message matches regardless of how the
        // profile named the file.
        QCOMPARE(importThroughProfile(f, QStringLiteral("XML"), file), refused);
        QCOMPARE(f.records(), expected);
    }
};

TN_TEST(HostileImports);
#include "tst_HostileImports.moc"
