/*
 * Checks that import and export keep values as they are: text encodings are detected, values too
 * long for a field stop the import, an export imports again with default options, and rows count
 * only by cells that fill fields. Each case builds a Program fixture: a database open with one
 * typed record, kTyped. Imports then run through importByProfile, the batch path, and through
 * runWizard, which drives the modal wizard from a callback armed before the menu command. Sources
 * are written as text, built as small zip spreadsheets by makeXlsx and makeOds, or made by
 * openpyxl. Each test then compares records() after every import.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WhenShown.h"
#include "support_ExchangeFixtures.h"
#include "support_TemplateFixtures.h"

#include "Tdm_import.h"
#include "Tdm_language.h"
#include "base/Exceptions.h"
#include "base/Win1252.h"
#include "data/TdxMemData.h"
#include "windows/TExchangeWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTest>

using namespace TemplateFixtures;
using Exchange::Direction;
using Exchange::Format;
using ExchangeFixtures::readFile;
using ExchangeFixtures::writeFile;

namespace
{
// The record every Program types first. The expected record lists start with it to show that it
// stays.
const QString kTyped = QStringLiteral("T-1|Getippt|<null>|<null>");

// The program as a user has it: the language file, a database open and one record typed.
struct Program : Fixture {
    // Owned by the fixture and deleted in the destructor.
    Tdm_language* language = nullptr;
    QStringList closing;
    explicit Program(const QString& userData = defaultUserData())
    {
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), module.LangFile());
        language = new Tdm_language;
        // These import hooks are global. The lambda captures this, so the destructor resets them
        // to nullptr before the fixture goes away.
        Tdm_import::ClosingMessage = [this](const QString& t) { closing << t; };
        // Every import sees template 1 as the current one.
        Tdm_import::CurrentTemplateId = [] { return 1; };
        if (!open(db(QStringLiteral("a.tdbd"), userData)))
            qFatal("the database does not open");
        addRecord({ QStringLiteral("T-1"), QStringLiteral("Getippt") });
    }
    ~Program()
    {
        // Without these resets, a later test's import would call into a destroyed fixture.
        Tdm_import::ClosingMessage = nullptr;
        Tdm_import::CurrentTemplateId = nullptr;
        delete language;
    }
    QStringList records() const { return ExchangeFixtures::rows(*module.MemData()); }
    // A record as typed: an empty text leaves the field empty.
    void type(const QStringList& values) { ExchangeFixtures::addRecord(*module.MemData(), values); }
    QString file(const QString& name) const { return dir + QLatin1Char('/') + name; }

    // The batch's import: a profile run without any dialog. The error's message, or empty.
    QString importByProfile(const QByteArray& profile)
    {
        const QString spec = file(QStringLiteral("import.ini"));
        // The section header is added here, so callers pass only the lines under [Import], each
        // ending in CRLF.
        writeFile(spec, "[Import]\r\n" + profile);
        try {
            Tdm_import::ExecuteImport(spec);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    // The menu command: the wizard runs modally; choose sets the first page, onOptions looks
    // at the options page. The errors shown, or empty.
    QString runWizard(Direction direction, const std::function<void(TExchangeWizard&)>& choose,
        const std::function<void(TExchangeWizard&)>& onOptions = {})
    {
        // Cleared first, so the returned errors belong only to this run.
        ui.log.clear();
        // Armed before the command. When the modal wizard appears, the callback fills the first
        // page and presses Next to the run page. It returns without pressing Finish if a page does
        // not advance. The 20000 is the limit handed to whenShown.
        whenShown<TExchangeWizard>(
            [&](TExchangeWizard& w) {
                choose(w);
                while (w.currentId() != TExchangeWizard::RunPage) {
                    const int before = w.currentId();
                    w.next();
                    if (w.currentId() == before)
                        return;
                    if (w.currentId() == TExchangeWizard::OptionsPage && onOptions)
                        onOptions(w);
                }
                w.button(QWizard::FinishButton)->click();
            },
            20000);
        // Without a profile, these open the wizard modally; the callback above is what finishes
        // it.
        if (direction == Direction::Import)
            Tdm_import::ExecuteImport();
        else
            Tdm_import::ExecuteExport();
        return ui.errors().join(u'\n');
    }
};

// The first page as a user fills it: the format and the file, nothing else.
std::function<void(TExchangeWizard&)> choose(Format format, const QString& file, int headerLine = -1)
{
    return [=](TExchangeWizard& w) {
        auto* formats = w.findChild<QComboBox*>(QStringLiteral("cb_Format"));
        // Selects the entry whose data is the format's int value. findData gives -1 for a format
        // not listed, which leaves no entry selected.
        formats->setCurrentIndex(formats->findData(int(format)));
        w.findChild<QLineEdit*>(QStringLiteral("ed_File"))->setText(file);
        // A headerLine of -1 leaves the box as the wizard set it; 0 and 1 untick or tick it.
        if (headerLine >= 0)
            w.findChild<QCheckBox*>(QStringLiteral("cb_HeaderLine"))->setChecked(headerLine == 1);
    };
}

QByteArray encode(const QString& text, const QByteArray& encoding)
{
    // Every encoding name but the four here falls through to UTF-8 without a mark.
    if (encoding == "Windows-1252")
        return Win1252::fromUnicode(text);
    if (encoding == "UTF-8 BOM")
        return "\xEF\xBB\xBF" + text.toUtf8();
    // The UTF-16 marks are written as bytes, since the encoder adds no mark of its own.
    if (encoding == "UTF-16LE")
        return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE)(text);
    if (encoding == "UTF-16BE")
        return QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE)(text);
    return text.toUtf8();
}

QByteArray xlsxSheet(const QByteArray& rows)
{
    // A sheet in the main spreadsheet namespace; rows must be complete <row> elements.
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>"
        + rows + "</sheetData></worksheet>";
}

bool makeXlsx(const QString& path, const QByteArray& rows)
{
    // The zip holds only the workbook, with one sheet named A, and that sheet's data.
    return ExchangeFixtures::makeZip(path,
        { { QStringLiteral("xl/workbook.xml"),
              "<?xml version=\"1.0\"?><workbook "
              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet name=\"A\" "
              "sheetId=\"1\"/></sheets></workbook>" },
            { QStringLiteral("xl/worksheets/sheet1.xml"), xlsxSheet(rows) } });
}

bool makeOds(const QString& path, const QByteArray& rows)
{
    // The mimetype entry comes first. content.xml declares the office, table and text prefixes
    // that the rows and odsText use.
    return ExchangeFixtures::makeZip(path,
        { { QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet" },
            { QStringLiteral("content.xml"),
                "<?xml version=\"1.0\"?><office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                "<table:table table:name=\"A\">"
                    + rows + "</table:table></office:spreadsheet></office:body></office:document-content>" } });
}

QByteArray odsText(const QByteArray& text)
{
    // A string-typed cell holding one paragraph of text.
    return "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
}
} // namespace

// Import and export give back what was there: the encoding of a text file is found, a value
// is never cut, what an export writes imports again with the defaults, and only cells that
// fill a field make a record. Every import both through the batch's profile run and through
// the wizard; the record typed before stays.
class ImportCorrectness : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        // openpyxl, used by one formula row, also runs through this interpreter.
        QVERIFY2(!ExchangeFixtures::python().isEmpty(), "python3 is needed to build the zip fixtures");
    }

    // With the default encoding a text file reads right whether it is UTF-8 (with or without
    // a byte-order mark), UTF-16 with its mark (either byte order) or Windows-1252; the
    // wizard's preview shows the rows as they will be read and names the encoding.
    void textEncodingIsDetected_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("shown"); // the preview's name of it
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QStringLiteral("UTF-8");
        QTest::newRow("UTF-8 BOM") << QByteArray("UTF-8 BOM") << QStringLiteral("UTF-8 mit Byte-Order-Mark");
        QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << QStringLiteral("UTF-16 (Little Endian)");
        QTest::newRow("UTF-16BE") << QByteArray("UTF-16BE") << QStringLiteral("UTF-16 (Big Endian)");
        QTest::newRow("Windows-1252") << QByteArray("Windows-1252") << QStringLiteral("Windows-1252 (ANSI)");
    }
    void textEncodingIsDetected()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QString, shown);
        Program p;
        const QString csv = p.file(QStringLiteral("daten.csv"));
        // The sample has umlauts, ß, € and Ç, all present in Windows-1252, so every encoding can
        // represent it and a misread shows.
        writeFile(
            csv, encode(QStringLiteral("Aktennummer;Name;Vorname\r\nA-1;Özdemir;Ünal\r\nA-2;Groß €;Ça\r\n"), encoding));
        const QStringList expected
            = { kTyped, QStringLiteral("A-1|Özdemir|Ünal|<null>"), QStringLiteral("A-2|Groß €|Ça|<null>") };

        // The header line maps three columns by name; the fourth field, Jahr, stays null.
        QCOMPARE(p.importByProfile("Format=Text\r\nFileName=daten.csv\r\n"), QString());
        QCOMPARE(p.records(), expected);

        QString label;
        QStringList previewRow, previewHeader;
        // The callback records the preview's label, column headers and first row, as the options
        // page shows them for the chosen file.
        const QString errors = p.runWizard(Direction::Import, choose(Format::Text, csv), [&](TExchangeWizard& w) {
            label = w.findChild<QLabel*>(QStringLiteral("l_Preview"))->text();
            const auto* table = w.findChild<QTableWidget*>(QStringLiteral("tw_Preview"));
            for (int c = 0; c < table->columnCount(); ++c) {
                previewHeader << table->horizontalHeaderItem(c)->text();
                previewRow << (table->item(0, c) ? table->item(0, c)->text() : QString());
            }
            // The header becomes the column titles, leaving two data rows in the preview. A
            // failing QCOMPARE here only leaves the callback.
            QCOMPARE(table->rowCount(), 2);
        });
        QCOMPARE(errors, QString());
        // The wizard adds the two rows again after kTyped and the profile's two.
        QCOMPARE(p.records(), expected + expected.mid(1));
        QVERIFY2(label.contains(shown), qPrintable(label));
        // The parentheses keep the initializer list's commas away from the QCOMPARE macro.
        QCOMPARE(previewHeader, QStringList({ "Aktennummer", "Name", "Vorname" }));
        QCOMPARE(previewRow, QStringList({ "A-1", "Özdemir", "Ünal" }));
    }

    // A value longer than its field stops the import at that row, naming row, column and the
    // field's size; nothing is cut, nothing is added. A value of exactly the size is taken.
    void valueLongerThanItsFieldIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: imported
        const QString head = QStringLiteral("Aktennummer;Abteilung;Kurz\r\nA-1;Einkauf;ok\r\n");
        QTest::newRow("40 into 30") << head + QStringLiteral("A-2;%1;x\r\n").arg(QString(40, u'x'))
                                    << QStringLiteral("Der Import wurde in Zeile 3, Spalte 2 (Abteilung) angehalten: "
                                                      "Der Wert hat 40 Zeichen, das Feld fasst höchstens 30.");
        // "Ωmega!" is six characters but seven UTF-8 bytes. The field's size counts characters.
        QTest::newRow("wide 6 into 5") << head + QStringLiteral("A-2;x;Ωmega!\r\n")
                                       << QStringLiteral("Der Import wurde in Zeile 3, Spalte 3 (Kurz) angehalten: "
                                                         "Der Wert hat 6 Zeichen, das Feld fasst höchstens 5.");
        // Two blanks on each side make 34 characters, but trimmed they are exactly 30, which fits.
        // "Ωmega" is exactly 5 and fits Kurz.
        QTest::newRow("blanks trimmed first")
            << head + QStringLiteral("A-2;  %1  ;Ωmega\r\n").arg(QString(30, u'y')) << QString();
    }
    void valueLongerThanItsFieldIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        // The user data defines three fields with these sizes, so the records here have three
        // cells.
        Program p(QStringLiteral("Aktennummer VARCHAR(10), Abteilung VARCHAR(30), Kurz NVARCHAR(5)"));
        const QString csv = p.file(QStringLiteral("lang.csv"));
        writeFile(csv, text.toUtf8());
        const QStringList before = p.records();
        // Both paths run before any check, so the wizard also starts from whatever the profile run
        // left.
        const QString byProfile = p.importByProfile("Format=Text\r\nFileName=lang.csv\r\n");
        const QString byWizard = p.runWizard(Direction::Import, choose(Format::Text, csv));
        if (error.isEmpty()) {
            QCOMPARE(byProfile, QString());
            QCOMPARE(byWizard, QString());
            // kTyped, plus A-1 and A-2 from the profile, plus the same two from the wizard.
            QCOMPARE(p.records().size(), 5);
            QCOMPARE(p.records().last(), QStringLiteral("A-2|%1|Ωmega").arg(QString(30, u'y')));
            return;
        }
        QCOMPARE(byProfile, error);
        QCOMPARE(byWizard, error);
        // The valid row A-1 before the faulty one is not kept either: a stopped import adds no
        // record at all.
        QCOMPARE(p.records(), before);
    }

    // With every format's defaults what is exported imports again whole: the field names
    // are written as the first row, and a name without an extension gets the format's.
    void exportThenImportWithTheDefaults_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name"); // as typed
        QTest::addColumn<QString>("written"); // the file the export writes
        // An export named without an extension gets the format's own: .csv, .xlsx or .xml. A name
        // with an extension, as with ".ods" and ".txt", is kept.
        QTest::newRow("text") << int(Format::Text) << QStringLiteral("daten") << QStringLiteral("daten.csv");
        QTest::newRow("XLSX") << int(Format::Xlsx) << QStringLiteral("daten") << QStringLiteral("daten.xlsx");
        QTest::newRow("ODS") << int(Format::Ods) << QStringLiteral("daten.ods") << QStringLiteral("daten.ods");
        QTest::newRow("XML") << int(Format::Xml) << QStringLiteral("daten") << QStringLiteral("daten.xml");
        QTest::newRow("text .txt kept") << int(Format::Text) << QStringLiteral("d.txt") << QStringLiteral("d.txt");
        // The clipboard has neither a typed name nor a file written; the import reads the
        // clipboard back.
        QTest::newRow("clipboard") << int(Format::Clipboard) << QString() << QString();
    }
    void exportThenImportWithTheDefaults()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(QString, written);
        Program p;
        // The values test the delimiter, quotes, an embedded newline, a negative number and an
        // empty key, each of which must come back unchanged.
        p.type({ QStringLiteral("A-1"), QStringLiteral("Müller; \"Hans\""), QStringLiteral("Jürgen"),
            QStringLiteral("2024") });
        p.type({ QStringLiteral("A-2"), QString(), QStringLiteral("Zeile 1\nZeile 2"), QStringLiteral("-5") });
        p.type({ QString(), QStringLiteral("Groß €"), QString(), QString() });
        const QStringList exported = p.records();
        // The wizard gets the name as a user types it, without the extension the export adds.
        const QString typed = name.isEmpty() ? QString() : p.file(name);
        QCOMPARE(p.runWizard(Direction::Export, choose(Format(format), typed)), QString());
        if (!written.isEmpty()) {
            // The file with the format's extension must exist, and when that differs from what was
            // typed, no file under the typed name may exist.
            QVERIFY2(QFileInfo(p.file(written)).isFile(), qPrintable(written));
            if (written != name)
                QVERIFY(!QFileInfo::exists(typed));
        }
        // Imports read the written file; the clipboard has none.
        const QString source = written.isEmpty() ? QString() : p.file(written);

        // The defaults include a header line, so the first row of the export maps back to the
        // fields by name.
        QCOMPARE(p.runWizard(Direction::Import, choose(Format(format), source)), QString());
        QCOMPARE(p.records(), exported + exported);

        // FormatKey gives the profile's spelling of the format; for the clipboard, FileName stays
        // empty.
        const QByteArray profile
            = "Format=" + Exchange::FormatKey(Format(format)).toUtf8() + "\r\nFileName=" + written.toUtf8() + "\r\n";
        QCOMPARE(p.importByProfile(profile), QString());
        QCOMPARE(p.records(), exported + exported + exported);
    }

    // A row is empty when the cells that fill fields are: values only in a column that fills
    // no field make no record. A source none of whose values fills a field is refused with the
    // message of the header check, naming the first such row.
    void onlyCellsThatFillFieldsCount_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("profile"); // after the file name
        QTest::addColumn<int>("headerLine"); // the wizard's box: -1 as it is
        QTest::addColumn<QStringList>("added"); // the records added; empty: refused
        QTest::addColumn<int>("row"); // the row the refusal names
        const QStringList two = { QStringLiteral("A-1|Eins|<null>|<null>"), QStringLiteral("A-2|Zwei|<null>|<null>") };
        // row is 0 when nothing is refused. The header names Extra, which fills no field, so
        // ";;nur hier" is an empty row.
        QTest::newRow("CSV extra column, header") << QStringLiteral("extra.csv") << QByteArray() << -1 << two << 0;
        // Without a header, columns fill fields in order. The fifth column fills nothing, and a
        // blank line and a short row still work.
        QTest::newRow("CSV extra column, no header")
            << QStringLiteral("plain.csv") << QByteArray("HeaderLine=0\r\n") << 0 << two << 0;
        // Row 1 is blank and rows 2 and 3 hold values only in column five, so row 2 is the first
        // whose values fill no field.
        QTest::newRow("CSV only the extra column")
            << QStringLiteral("only.csv") << QByteArray("HeaderLine=0\r\n") << 0 << QStringList() << 2;
        QTest::newRow("XML some names match") << QStringLiteral("some.xml") << QByteArray() << -1 << two << 0;
        // Farbe and Form name no field, so the first record is refused.
        QTest::newRow("XML no name matches") << QStringLiteral("none.xml") << QByteArray() << -1 << QStringList() << 1;
        // With or without a header, a sheet with values only in column XFD, the 16,384th, is
        // refused at row 1.
        QTest::newRow("XLSX values in column XFD, no header")
            << QStringLiteral("xfd.xlsx") << QByteArray("HeaderLine=0\r\n") << 0 << QStringList() << 1;
        QTest::newRow("XLSX values in column XFD")
            << QStringLiteral("xfd.xlsx") << QByteArray() << -1 << QStringList() << 1;
        QTest::newRow("XLSX column XFD beside fields")
            << QStringLiteral("beside.xlsx") << QByteArray("HeaderLine=0\r\n") << 0 << two << 0;
        // Row 1 is empty. Row 2 starts 1,048,575 repeated rows whose only value sits in column
        // five, so the refusal names row 2 without reading them all.
        QTest::newRow("ODS a million repeated rows")
            << QStringLiteral("rows.ods") << QByteArray("HeaderLine=0\r\n") << 0 << QStringList() << 2;
    }
    void onlyCellsThatFillFieldsCount()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, profile);
        QFETCH(int, headerLine);
        QFETCH(QStringList, added);
        QFETCH(int, row);
        Program p;
        const QString path = p.file(file);
        QByteArray xfd, beside;
        // Rows 1 to 3000, each with one inline string in column XFD only.
        for (int r = 1; r <= 3000; ++r) {
            const QByteArray n = QByteArray::number(r);
            xfd += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
        }
        // Row 1 fills A and B, rows 2 to 1999 are copied from xfd, and row 2000 fills A and B
        // beside XFD. The fields must fill through the XFD cells, giving exactly the two records.
        beside = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>A-1</t></is></c><c r=\"B1\" "
                 "t=\"inlineStr\"><is><t>Eins</t></is></c></row>"
            + xfd.mid(xfd.indexOf("<row r=\"2\""), xfd.indexOf("<row r=\"2000\"") - xfd.indexOf("<row r=\"2\""))
            + "<row r=\"2000\"><c r=\"A2000\" t=\"inlineStr\"><is><t>A-2</t></is></c><c r=\"B2000\" "
              "t=\"inlineStr\"><is><t>Zwei</t></is></c><c r=\"XFD2000\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
        // Each data row's file name picks its content; two XLSX rows share xfd.xlsx and differ
        // only in the header setting.
        if (file == QLatin1String("extra.csv"))
            writeFile(path, "Aktennummer;Name;Extra\r\nA-1;Eins;x\r\n;;nur hier\r\nA-2;Zwei;\r\n");
        else if (file == QLatin1String("plain.csv"))
            writeFile(path, "A-1;Eins;;;x\r\n;;;;nur hier\r\n\r\nA-2;Zwei\r\n");
        else if (file == QLatin1String("only.csv"))
            writeFile(path, "\r\n;;;;nur hier\r\n;;;;und hier\r\n");
        else if (file == QLatin1String("some.xml"))
            writeFile(path,
                "<records><record><Aktennummer>A-1</Aktennummer><Name>Eins</Name><Farbe>rot</Farbe></record>"
                "<record><Farbe>blau</Farbe></record><record><field name=\"Farbe\">gelb</field></record>"
                "<record><field name=\"Aktennummer\">A-2</field><Name>Zwei</Name></record></records>");
        else if (file == QLatin1String("none.xml"))
            writeFile(path, "<records><record><Farbe>rot</Farbe></record><record><Form>rund</Form></record></records>");
        else if (file == QLatin1String("xfd.xlsx"))
            QVERIFY(makeXlsx(path, xfd));
        else if (file == QLatin1String("beside.xlsx"))
            QVERIFY(makeXlsx(path, beside));
        else if (file == QLatin1String("rows.ods"))
            QVERIFY(makeOds(path,
                "<table:table-row><table:table-cell/></table:table-row><table:table-row "
                "table:number-rows-repeated=\"1048575\"><table:table-cell table:number-columns-repeated=\"4\"/>"
                    + odsText("x") + "</table:table-row>"));
        // The message lists the field names of the default database in order; %1 is the row from
        // the data.
        const QString noField = QStringLiteral(
            "Der Import wurde in Zeile %1 angehalten: Die Quelle füllt keines der Felder. Ihre Spalten müssen nach "
            "den Feldern benannt sein oder in deren Reihenfolge stehen (Aktennummer, Name, Vorname, Jahr).")
                                    .arg(row);
        Format format = Format::Text;
        // csv files use the Text key and the others use their extension as the key. If the key is
        // unknown, Text stays.
        Exchange::FormatFromKey(
            QFileInfo(file).suffix() == QLatin1String("csv") ? QStringLiteral("Text") : QFileInfo(file).suffix(),
            &format);

        // The profile names the file by name only; profile brings the HeaderLine line, if any.
        const QString byProfile = p.importByProfile(
            "Format=" + Exchange::FormatKey(format).toUtf8() + "\r\nFileName=" + file.toUtf8() + "\r\n" + profile);
        QCOMPARE(byProfile, added.isEmpty() ? noField : QString());
        QCOMPARE(p.records(), QStringList { kTyped } + added);
        // The wizard's header box is set to match the profile; -1 leaves it as the wizard had it.
        const QString byWizard = p.runWizard(Direction::Import, choose(format, path, headerLine));
        QCOMPARE(byWizard, added.isEmpty() ? noField : QString());
        QCOMPARE(p.records(), QStringList { kTyped } + added + added);
    }

    // A formula whose result the workbook does not hold (script libraries store none) is an
    // empty cell; a formula with its result gives the result. The cells around it are read.
    void formulaWithoutResultIsAnEmptyCell_data()
    {
        QTest::addColumn<QByteArray>("cells"); // B2 to D2 after A2 "A-1"; empty: written by openpyxl
        QTest::addColumn<QString>("record");
        // A cell holding an inline string, as A2 and the header cells are written.
        const auto text = [](const char* ref, const char* t) {
            return "<c r=\"" + QByteArray(ref) + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
        };
        // openpyxl stores the formulas with no cached result, so Name and Jahr come out null and
        // only Vorname, Anna, is read.
        QTest::newRow("openpyxl: text and number formulas")
            << QByteArray() << QString::fromUtf8("A-1|<null>|Anna|<null>");
        QTest::newRow("number, empty value") << text("B2", "Müller") + "<c r=\"D2\"><f>2020+4</f><v></v></c>"
                                             << QString::fromUtf8("A-1|Müller|<null>|<null>");
        // An empty <v/> in a cell with a style attribute counts the same as <v></v> and as no <v>
        // at all.
        QTest::newRow("number, value closed at once")
            << text("B2", "Müller") + "<c r=\"D2\" s=\"0\"><f>2020+4</f><v/></c>"
            << QString::fromUtf8("A-1|Müller|<null>|<null>");
        QTest::newRow("number, no value")
            << text("B2", "Müller") + "<c r=\"D2\"><f>2020+4</f></c>" << QString::fromUtf8("A-1|Müller|<null>|<null>");
        QTest::newRow("Boolean, empty value") << text("B2", "Müller") + "<c r=\"D2\" t=\"b\"><f>1=1</f><v></v></c>"
                                              << QString::fromUtf8("A-1|Müller|<null>|<null>");
        // A text formula (t="str") with an empty result gives a null Name, but the plain cell C2
        // after it is still read.
        QTest::newRow("text, empty value") << "<c r=\"B2\" t=\"str\"><f>\"Mül\"&amp;\"ler\"</f><v></v></c>"
                + text("C2", "Anna") << QString::fromUtf8("A-1|<null>|Anna|<null>");
        // A shared formula with no text of its own and an empty result is also an empty cell.
        QTest::newRow("shared formula, empty value")
            << text("B2", "Müller") + "<c r=\"D2\"><f t=\"shared\" si=\"0\"/><v></v></c>"
            << QString::fromUtf8("A-1|Müller|<null>|<null>");
        // When the formula's result is stored in <v>, the cell holds that result, text or number.
        QTest::newRow("with results") << QByteArray("<c r=\"B2\" t=\"str\"><f>\"Mül\"&amp;\"ler\"</f><v>Müller</v></c>"
                                                    "<c r=\"D2\"><f>2020+4</f><v>2024</v></c>")
                                      << QString::fromUtf8("A-1|Müller|<null>|2024");
    }
    void formulaWithoutResultIsAnEmptyCell()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QString, record);
        Program p;
        const QString path = p.file(QStringLiteral("formeln.xlsx"));
        // An empty cells column means the whole workbook is written by openpyxl; otherwise row 2
        // is built from the given cells.
        if (cells.isEmpty()) {
            QProcess py;
            py.start(ExchangeFixtures::python(),
                { QStringLiteral("-c"),
                    QStringLiteral("import openpyxl, sys\n"
                                   "wb = openpyxl.Workbook()\n"
                                   "ws = wb.active\n"
                                   "ws.append(['Aktennummer', 'Name', 'Vorname', 'Jahr'])\n"
                                   "ws.append(['A-1', '=CONCAT(\"Mül\",\"ler\")', 'Anna', '=2020+4'])\n"
                                   "wb.save(sys.argv[1])\n"),
                    path });
            // Fails the case if openpyxl cannot be imported or the script does not finish within
            // 60,000 ms.
            QVERIFY(py.waitForFinished(60000) && py.exitCode() == 0);
        } else {
            const auto text = [](const char* ref, const char* t) {
                return "<c r=\"" + QByteArray(ref) + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
            };
            // The header in row 1 maps columns to fields by name, so D2's result goes to Jahr.
            QVERIFY(makeXlsx(path,
                "<row r=\"1\">" + text("A1", "Aktennummer") + text("B1", "Name") + text("C1", "Vorname")
                    + text("D1", "Jahr") + "</row><row r=\"2\">" + text("A2", "A-1") + cells + "</row>"));
        }
        QCOMPARE(p.importByProfile("Format=XLSX\r\nFileName=formeln.xlsx\r\n"), QString());
        // The parentheses keep the braces' comma away from the QCOMPARE macro.
        QCOMPARE(p.records(), (QStringList { kTyped, record }));
        QCOMPARE(p.runWizard(Direction::Import, choose(Format::Xlsx, path)), QString());
        QCOMPARE(p.records(), (QStringList { kTyped, record, record }));
    }
};

TN_TEST(ImportCorrectness);
#include "tst_ImportCorrectness.moc"
