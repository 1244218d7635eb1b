/*
 * Checks that every label template in the built databases prints correctly into PDF files. Each
 * test copies a database into a fixture, selects one template, adds records, prints them and
 * inspects the PDF with command-line tools: pdfinfo for page count and size, pdftotext and
 * PdfTools::pdfWords for text and word boxes, and pdftoppm with zbarimg for rendered colours and
 * Code 128 barcodes. Both print tests draw their rows from shippedTemplatesPrint_data: a database
 * file name and a zero-based template index. The checks split on whether the module is
 * Professional, which is read from design panel controls and a colour table, or not, which is read
 * from label design fields.
 */
#include "PdfTools.h"
#include "SqlFile.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_PrintScript.h"
#include "support_TemplateFixtures.h"

#include "TLabelPrint.h"
#include "Tdm_templates.h"
#include "TfLabelPrintDialog.h"
#include "data/TdxMemData.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignPanel.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "widgets/ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace TemplateFixtures;

namespace
{
// Folder of the built template databases; it ends in a slash, so file names are appended directly.
const QString kBuilt = QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/");

// Returns the program's standard output as UTF-8 and drops standard error. If the wait fails, on a
// two-minute timeout or on an error, it returns a marker naming the program, so later comparisons
// fail with a readable message.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page of a PDF.
QString pageText(const QString& pdf, int page)
{
    // Setting both -f and -l to the same page extracts that page only, and "-" sends the text to
    // standard output, which run returns.
    return run(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
            QStringLiteral("-") });
}

// The barcodes zbar finds on one page rendered at 300 ppi, sorted.
QStringList pageBarcodes(const QString& pdf, int page, const QString& dir)
{
    // With -singlefile, pdftoppm writes exactly prefix.png with no page suffix, which is the path
    // zbarimg reads next.
    const QString prefix = dir + QStringLiteral("/page%1").arg(page);
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QString::number(page),
            QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
            prefix });
    // -Sdisable turns off every symbology and then only Code 128 is enabled, so other patterns
    // cannot add codes; --raw prints just the data, one code per line.
    QStringList codes = run(QStringLiteral("zbarimg"),
        { QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
            QStringLiteral("-Scode128.enable"), prefix + QStringLiteral(".png") })
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted because the scan order does not follow label order; callers compare against sorted
    // lists.
    codes.sort();
    return codes;
}

// One generated record; values[0] is column 1, the file number.
struct Record {
    QStringList values; // by column of the records, from 1
};

// Records whose texts are unique and cannot be found inside each other.
QList<Record> makeRecords(int count, int columns)
{
    QList<Record> out;
    for (int i = 1; i <= count; ++i) {
        Record r;
        // Column 1 is "A" plus the index padded to nine digits, for example i = 7 gives
        // "A000000007".
        r.values << QStringLiteral("A%1").arg(i, 9, 10, QLatin1Char('0'));
        const char* names[] = { "Name", "Vorname", "Jahr", "Info" };
        // Columns from 2 cycle through the names by (c - 2) % 4, except column 4, which is a year.
        // For example c = 3, i = 12 gives "Vornamex012y", and c = 4, i = 13 gives "2023", so
        // records share years.
        for (int c = 2; c <= columns; ++c) {
            if (c == 4)
                r.values << QString::number(2020 + i % 10);
            else
                r.values
                    << QStringLiteral("%1x%2y").arg(QLatin1String(names[(c - 2) % 4])).arg(i, 3, 10, QLatin1Char('0'));
        }
        out << r;
    }
    return out;
}
// Values as long as their fields, as a user types them: words of German names and remarks,
// with the wide letters W and M.
const struct {
    const char* field;
    const char* value;
} kFullLength[] = {
    { "Aktennummer", "AK-2024/17" },
    { "Name", "M\u00FCller-Wolkenstein von Hohenzollern-Wei\u00DF" },
    { "Vorname", "Maximiliane Charlotte Wilhelmine Theresa" },
    { "Jahr", "2024" },
    { "Bemerkung", "Bitte bis Ende M\u00E4rz pr\u00FCfen und dann zur\u00FCck an der Akte Wei\u00DF!" },
    { "Abteilung", "Personalverwaltung Controlling" },
};
// File numbers from the shortest to the longest a field takes.
const QStringList kFileNumbers
    = { QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("ST-9"), QStringLiteral("AK-2024/17") };
} // namespace

// Qt Test class registered with TN_TEST; each private slot is a test, and a slot ending in _data
// supplies its rows.
class TemplatePrinting : public QObject
{
    Q_OBJECT

    // Every text of page 1's records prints whole, at least 1.5 mm tall, inside its label and
    // clear of the other texts; the background colours of the fields show.
    static void checkLegible(const QString& pdf, Fixture& f, const QList<Record>& data, const QList<int>& textColumns)
    {
        TLabelPrint* job = f.templates.LabelPrint();
        const QList<QRectF> cells = labelCellsMM(f);
        const QList<PdfTools::Word> words = PdfTools::pdfWords(pdf, 1);
        QList<PdfTools::Word> printed;
        // Only page 1 is inspected, so only its first perPage records are checked.
        const int perPage = int(job->LabelsPerPage());
        for (int i = 0; i < qMin(perPage, int(data.size())); ++i)
            for (int c : textColumns) {
                // Columns the layout names but the record lacks are skipped.
                if (c < 1 || c > data.at(i).values.size())
                    continue;
                const QString value = data.at(i).values.at(c - 1);
                int found = 0;
                // A word matches only as a whole word, ignoring case.
                for (const PdfTools::Word& w : words)
                    if (w.text.compare(value, Qt::CaseInsensitive) == 0) {
                        // Records may share a value (the year): each word once.
                        if (std::none_of(printed.begin(), printed.end(),
                                [&](const PdfTools::Word& p) { return p.box == w.box; }))
                            printed << w;
                        ++found;
                    }
                QVERIFY2(found > 0, qPrintable(QStringLiteral("%1 is not printed whole").arg(value)));
            }
        // Each distinct printed word must be at least 1.5 mm in both sizes, lie wholly in one
        // label cell and overlap every other word by less than 15% of the smaller box. For
        // example, boxes of 10 x 2 mm and 4 x 2 mm sharing 1 x 2 mm give 2 mm², which is not under
        // 0.15 x 8 = 1.2 mm², so the check fails.
        for (const PdfTools::Word& w : std::as_const(printed)) {
            const QString where = QStringLiteral("%1 at (%2, %3) %4 x %5 mm")
                                      .arg(w.text)
                                      .arg(w.box.x(), 0, 'f', 1)
                                      .arg(w.box.y(), 0, 'f', 1)
                                      .arg(w.box.width(), 0, 'f', 1)
                                      .arg(w.box.height(), 0, 'f', 1);
            QVERIFY2(qMin(w.box.width(), w.box.height()) >= 1.5, qPrintable(where + QLatin1String(": too small")));
            QVERIFY2(std::any_of(cells.begin(), cells.end(), [&](const QRectF& cell) { return cell.contains(w.box); }),
                qPrintable(where + QLatin1String(": not inside a label")));
            for (const PdfTools::Word& other : std::as_const(printed)) {
                // Compares by address so a word is not tested against itself.
                if (&other == &w)
                    continue;
                const QRectF common = w.box.intersected(other.box);
                const double smaller = qMin(w.box.width() * w.box.height(), other.box.width() * other.box.height());
                QVERIFY2(common.width() * common.height() < 0.15 * smaller,
                    qPrintable(where + QLatin1String(": overlaps ") + other.text));
            }
        }
        // The colours of the fields that have a background, on the printed page.
        const QString prefix = pdf + QStringLiteral("-colours");
        // Renders page 1 at 100 ppi next to the PDF for the colour counts below.
        run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
                QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
                prefix });
        const QImage page(prefix + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // Professional layouts colour each character of the file number from the colour table.
        // Characters without a row are skipped, and each background present needs more than 50
        // pixels. The return skips the field-background checks, which apply only to other layouts.
        if (f.module.Professional()) {
            // Each character of the first file number in its colour table's background.
            TSqlTable* colours = f.module.tcolorTable();
            for (const QChar c : data.first().values.first()) {
                if (!colours->Locate(QStringLiteral("CHAR"), QString(c)))
                    continue;
                const TColor back = colours->FieldValue(colours->FieldByName(QStringLiteral("BackColor"))).toInt();
                const int pixels = TestSupport::countColor(page, ColorToQColor(back).rgb());
                QVERIFY2(pixels > 50, qPrintable(QStringLiteral("%1's background: %2 pixels").arg(c).arg(pixels)));
            }
            return;
        }
        TLabelDesign* design = f.templates.LabelDesign();
        QList<TPControl*> shown;
        // Only the first min(MaxFields, FieldsCount) fields print; the middle field counts only
        // when Middle() is at least 5.0.
        for (int i = 0; i < qMin(job->MaxFields(), design->FieldsCount()); ++i)
            shown << design->GetField(i);
        if (job->Label()->Middle() >= 5.0)
            shown << design->Middle();
        for (const TPControl* field : std::as_const(shown)) {
            // Fields with no background (clNone) or without the print flag cannot show a colour.
            if (field->Backcolor() == clNone || !field->Styles().testFlag(fsPrint))
                continue;
            const QRgb rgb = ColorToQColor(field->Backcolor()).rgb();
            const int pixels = TestSupport::countColor(page, rgb);
            // The threshold scales with labels per page: 100 pixels per label, so 24 labels need
            // more than 2400 pixels.
            QVERIFY2(pixels > 100 * perPage,
                qPrintable(QStringLiteral("background %1: %2 pixels").arg(rgb, 6, 16).arg(pixels)));
        }
    }

private Q_SLOTS:
    // Each shipped database, each template, printed through the print dialog into "PDF-Datei":
    // records whose every value is as long as its field print every word inside its label and
    // at least 1.5 mm tall, and each file number's barcode scans, from one character to ten.
    void fullLengthValuesPrintWhole_data() { shippedTemplatesPrint_data(); }
    void fullLengthValuesPrintWhole()
    {
        // The test reads the template by row and then selects it by ID.
        QFETCH(QString, file);
        QFETCH(int, templateIndex);
        Shipped f(file);
        TSqlTable* t = f.templates.tTemplates();
        // SetRecNo counts from 1 and the row index from 0.
        t->SetRecNo(templateIndex + 1);
        const QString name = t->FieldText(t->FieldByName(QStringLiteral("Bezeichnung")));
        f.templates.SelectTemplate(t->FieldValue(t->FieldByName(QStringLiteral("ID"))).toInt());

        TdxMemData* records = f.module.MemData();
        QStringList values; // by column, from 1
        // Column 0 is skipped. Every later field must have a kFullLength entry of exactly its
        // Size, so each value fills its field.
        for (int c = 1; c < records->FieldCount(); ++c) {
            const TFieldDef def = records->FieldDef(c);
            const auto* known = std::find_if(std::begin(kFullLength), std::end(kFullLength),
                [&](const auto& v) { return def.Name.compare(QLatin1String(v.field), Qt::CaseInsensitive) == 0; });
            QVERIFY2(known != std::end(kFullLength), qPrintable(def.Name));
            const QString value = QString::fromUtf8(known->value);
            QCOMPARE(value.size(), def.Size);
            values << value;
        }
        // The longest file number must fill field 1, so the test covers lengths from one character
        // up to the full field.
        QCOMPARE(kFileNumbers.last().size(), records->FieldDef(1).Size);
        // One record per file number; every other column is the same.
        for (const QString& number : kFileNumbers) {
            QStringList record = values;
            record[0] = number;
            f.addRecord(record);
        }

        const QString pdf = f.dir + QStringLiteral("/labels.pdf");
        // The PDF path is queued for the fixture's ui to give when a file name is asked for.
        f.ui.fileAnswers.push_back(pdf);
        // When the print dialog shows, the callback prints from it through PrintScript::printTo.
        PrintScript::whenDialogShown([](TfLabelPrintDialog& d) { PrintScript::printTo(d, QString()); });
        // A failure message lists the errors the fixture's ui collected.
        QVERIFY2(Guarded([&] { f.module.PrintLabels(true, true, true); }), qPrintable(f.ui.errors().join('\n')));
        QVERIFY2(QFile::exists(pdf), qPrintable(f.ui.errors().join('\n')));
        // A PDF alone is not enough: no error may have been reported at all.
        QCOMPARE(f.ui.errors(), QStringList());
        if (qEnvironmentVariableIsSet("TAVINDOR_KEEP_PDF"))
            QFile::copy(pdf,
                qEnvironmentVariable("TAVINDOR_KEEP_PDF")
                    + QStringLiteral("/full-%1-%2.pdf").arg(file).arg(templateIndex + 1));

        // All four records must fit on page 1, because only page 1 is checked.
        QVERIFY(f.templates.LabelPrint()->LabelsPerPage() >= kFileNumbers.size());
        const QList<QRectF> cells = labelCellsMM(f);

        // The columns the layout prints as text (the Professional layouts print the file number
        // as colour text and barcode: it is read from the barcode).
        const QList<int> textColumns = printedColumns(f);
        QVERIFY(!textColumns.isEmpty());
        const QList<PdfTools::Word> words = PdfTools::pdfWords(pdf, 1);
        for (int c : std::as_const(textColumns)) {
            // Column 1 expects every file number. Other values are split at spaces because
            // pdfWords yields single words, so the Vorname value gives four words to find.
            const QStringList valueWords
                = (c == 1 ? kFileNumbers.join(QLatin1Char(' ')) : values.at(c - 1)).split(QLatin1Char(' '));
            for (const QString& part : valueWords) {
                int found = 0;
                for (const PdfTools::Word& w : words) {
                    // An exact, case-sensitive match, unlike checkLegible.
                    if (w.text != part)
                        continue;
                    ++found;
                    const QString where = QStringLiteral("%1: \"%2\" at (%3, %4) %5 x %6 mm")
                                              .arg(name, w.text)
                                              .arg(w.box.x(), 0, 'f', 1)
                                              .arg(w.box.y(), 0, 'f', 1)
                                              .arg(w.box.width(), 0, 'f', 1)
                                              .arg(w.box.height(), 0, 'f', 1);
                    QVERIFY2(
                        qMin(w.box.width(), w.box.height()) >= 1.5, qPrintable(where + QLatin1String(": too small")));
                    QVERIFY2(std::any_of(
                                 cells.begin(), cells.end(), [&](const QRectF& cell) { return cell.contains(w.box); }),
                        qPrintable(where + QLatin1String(": not inside a label")));
                }
                QVERIFY2(found > 0, qPrintable(QStringLiteral("%1: \"%2\" is not printed").arg(name, part)));
            }
        }
        // On Professional layouts, page 1's barcodes must be exactly the four file numbers; the
        // list is sorted to match pageBarcodes.
        if (f.module.Professional()) {
            QStringList expected = kFileNumbers;
            expected.sort();
            QCOMPARE(pageBarcodes(pdf, 1, f.dir), expected);
        }
    }

    // Each shipped database, each template: records printed through the job into a PDF.
    void shippedTemplatesPrint_data()
    {
        // One row per database file, by name, and per template, named "file #n" with n counted
        // from 1. A database with no templates fails the data function.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("templateIndex");
        for (const QString& file : QDir(kBuilt).entryList({ QStringLiteral("*.tdbd") }, QDir::Files, QDir::Name)) {
            const int count = SqlFile::value(kBuilt + file, QStringLiteral("SELECT COUNT(*) FROM templates")).toInt();
            QVERIFY2(count > 0, qPrintable(file));
            for (int i = 0; i < count; ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1 #%2").arg(file).arg(i + 1))) << file << i;
        }
    }
    void shippedTemplatesPrint()
    {
        QFETCH(QString, file);
        QFETCH(int, templateIndex);
        // The test prints from a copy in the fixture's folder, not from the built file.
        Fixture f;
        const QString copy = f.dir + QLatin1Char('/') + file;
        QVERIFY(QFile::copy(kBuilt + file, copy));
        QVERIFY(f.open(copy));
        TSqlTable* t = f.templates.tTemplates();
        t->SetRecNo(templateIndex + 1);
        const int id = t->FieldValue(t->FieldByName(QStringLiteral("ID"))).toInt();
        const QString name = t->FieldText(t->FieldByName(QStringLiteral("Bezeichnung")));
        f.templates.SelectTemplate(id);
        TLabelPrint* job = f.templates.LabelPrint();

        // One full page and a few labels more.
        TdxMemData* records = f.templates.MemLabel();
        records->Open();
        // Field 0 is not a record column, so values go to field c + 1.
        const int columns = records->FieldCount() - 1;
        const int perPage = int(job->LabelsPerPage());
        // At least two labels per page are needed for the page-splitting checks below.
        QVERIFY(perPage > 1);
        const QList<Record> data = makeRecords(perPage + 3, columns);
        for (const Record& r : data) {
            records->Append();
            for (int c = 0; c < columns; ++c)
                records->SetFieldValue(c + 1, r.values.at(c));
            records->Post();
        }
        // Moves back to the first record before the job reads the data.
        records->First();

        const QString pdf = f.dir + QStringLiteral("/labels.pdf");
        // Refresh comes before PageCount so the count reflects the records just added.
        job->Refresh();
        QCOMPARE(job->PageCount(), 2);
        job->PrintToPdf(pdf, 1, job->PageCount());
        // TAVINDOR_KEEP_PDF=folder keeps each PDF there to look at.
        if (qEnvironmentVariableIsSet("TAVINDOR_KEEP_PDF"))
            QFile::copy(pdf,
                qEnvironmentVariable("TAVINDOR_KEEP_PDF")
                    + QStringLiteral("/%1-%2.pdf").arg(file).arg(templateIndex + 1));

        const QString info = run(QStringLiteral("pdfinfo"), { pdf });
        // pdfinfo must report two pages and an A4 page size of 595 x 841 or 842 points, with any
        // fraction allowed.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))),
            qPrintable(info));

        // The texts each record shows, found on its page.
        const bool professional = f.module.Professional();
        QList<int> textColumns; // 1-based columns of the records
        QStringList barcodeColumns;
        // Professional layouts take text columns from data TDesignText controls and barcodes from
        // TDesignBarcode controls; exactly one barcode is allowed, on column 1.
        if (professional) {
            TDesignPanel* panel = f.templates.DesignPanel();
            QVERIFY(panel->ControlCount() > 0);
            for (int i = 0; i < panel->ControlCount(); ++i) {
                const QObject* e = panel->Controls(i);
                const QString cls = QString::fromLatin1(e->metaObject()->className());
                const int field = e->property("CaptionField").toInt();
                if (cls == QLatin1String("TDesignText") && e->property("CaptionTyp").toInt() == ltData)
                    textColumns << field;
                if (cls == QLatin1String("TDesignBarcode"))
                    barcodeColumns << QString::number(field);
            }
            QCOMPARE(barcodeColumns, QStringList { QStringLiteral("1") }); // the file number
        } else {
            // Other layouts take the columns of the fields that carry the print flag.
            TLabelDesign* design = f.templates.LabelDesign();
            for (int i = 0; i < qMin(job->MaxFields(), design->FieldsCount()); ++i)
                if (design->GetField(i)->Styles().testFlag(fsPrint))
                    textColumns << design->GetField(i)->Column();
        }
        QVERIFY(!textColumns.isEmpty());
        checkLegible(pdf, f, data, textColumns);
        for (int page = 1; page <= 2; ++page) {
            const QString text = pageText(pdf, page);
            // Whitespace is removed so values broken across lines still match.
            const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
            QStringList expectedCodes;
            // Records of this page: with perPage = 10, page 1 holds indices 0 to 9 and page 2
            // holds 10 to 12.
            for (int i = (page - 1) * perPage; i < qMin(int(data.size()), page * perPage); ++i) {
                for (int c : textColumns) {
                    if (c < 1 || c > columns)
                        continue;
                    const QString value = data.at(i).values.at(c - 1);
                    QVERIFY2(flat.contains(value, Qt::CaseInsensitive),
                        qPrintable(QStringLiteral("%1: page %2 lacks %3").arg(name).arg(page).arg(value)));
                }
                // Each record's barcode encodes its file number.
                expectedCodes << data.at(i).values.at(0);
            }
            // Nothing of the other page's records.
            const int other = page == 1 ? perPage : 0;
            QVERIFY(!flat.contains(data.at(other).values.at(textColumns.first() - 1), Qt::CaseInsensitive));
            if (professional) {
                expectedCodes.sort();
                QCOMPARE(pageBarcodes(pdf, page, f.dir), expectedCodes);
            }
        }
    }
};

// Registers the class with the test runner.
TN_TEST(TemplatePrinting);
#include "tst_TemplatePrinting.moc"
