/*
 * Tests the templates data module against real template databases built by the fixtures. Each test
 * writes template records through the table, as the setup window does, then selects, refreshes or
 * edits a template. It then checks what reached the print job, the design surface, the main-window
 * messages and the UI log. The helpers in the anonymous namespace build sheet values and layout
 * texts, and read back the raw stored bytes through SQL. SheetSnoop stands in for the main window
 * and FakeDesigner for the designer window. Every test makes its own Fixture; only FakeDesigner's
 * static members and the designer factory outlive a test, and the test that uses them resets them.
 */
#include "SqlFile.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "TLabelPrint.h"
#include "Tdm_language.h"
#include "Tdm_templates.h"
#include "Tf_designer.h"
#include "WhenShown.h"
#include "base/Exceptions.h"
#include "data/TField.h"
#include "data/TdxMemData.h"
#include "design/TDesignImage.h"
#include "design/TDesignPanel.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TsiLangLinked.h"

#include <QFile>
#include <QPainter>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace TemplateFixtures;

namespace
{
// The trailing slash is required because layoutFile appends the bare file name to this prefix.
const QString kLayouts = QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/templates/layouts/");

QString layoutFile(const QString& name)
{
    // A missing layout file stops the whole run through qFatal rather than failing one test, since
    // every later comparison would be meaningless without it.
    QFile f(kLayouts + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing layout %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Writes values into the current templates record (through the table, as the setup window does).
void setValues(TSqlTable* t, const QVariantMap& values)
{
    // All values go into one edit and one Post, so the record is posted once with every column
    // set, and the table is back in browse state afterwards.
    t->Edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int field = t->FieldByName(it.key());
        // A QString for a blob column goes through TField::SetAsString so it takes the layout-text
        // encoding checked in storedBlobBytes. Any other value, including a QByteArray or a null
        // QVariant, is stored as given.
        if (t->FieldDef(field).DataType == ftBlob && it.value().typeId() == QMetaType::QString)
            TField(t, it.key()).SetAsString(it.value().toString());
        else
            t->SetFieldValue(field, it.value());
    }
    t->Post();
}

// Appends a template and returns its ID.
int appendTemplate(TSqlTable* t, const QString& name, const QVariantMap& values)
{
    // The name is set and posted on its own first because the fixture schema declares Bezeichnung
    // NOT NULL. setValues then edits the record the table still stands on, and the ID read last is
    // that record's.
    t->Append();
    t->SetFieldValue(t->FieldByName(QStringLiteral("Bezeichnung")), name);
    t->Post();
    setValues(t, values);
    return t->FieldValue(t->FieldByName(QStringLiteral("ID"))).toInt();
}

// A sheet of 3 x 8 labels of 70 x 36 mm on A4.
QVariantMap sheet(int maxFields = 5)
{
    // Keys are templates column names, read by ApplyTemplate. MaxFields is the only value callers
    // vary; sheet(4) and sheet(3) serve to tell two templates apart.
    return { { "MaxFields", maxFields }, { "Top", 4.5 }, { "Left", 1.0 }, { "Right", 2.0 }, { "Bottom", 3.5 },
        { "ColCount", 3 }, { "ColDist", 0.5 }, { "RowCount", 8 }, { "RowDist", 0.25 }, { "PageHeight", 297 },
        { "PageWidth", 210 }, { "LTop", 1.5 }, { "LLeft", 2.5 }, { "LRight", 3.0 }, { "LBottom", 1.0 },
        { "LMiddle", 0.0 }, { "LHeight", 36.0 }, { "LWidth", 70.0 }, { "LOrientation", "poLeft2Right" } };
}

// The sheet with a layout text in column "Design" (Standard) or "DesignPro" (Professional).
QVariantMap sheetWithLayout(const char* column, const QString& layout)
{
    // Starts from sheet(5), so only the layout column distinguishes the result; callers that need
    // a different sheet change the map afterwards.
    QVariantMap values = sheet(5);
    values[QLatin1String(column)] = layout;
    return values;
}

// The sheet with a Standard layout whose first field is 25 pixels high and whose field that
// turned picks stands at angle.
QVariantMap sheetWithDesign(const std::function<TPControl*(TLabelDesign&)>& turned, TAngle angle)
{
    // The stack owner deletes the design at return, after SaveToString has produced the text. The
    // font height -25 and the angle are the markers later tests look for after switching
    // templates.
    TComponent owner;
    auto* design = new TLabelDesign(&owner);
    design->SetName(QStringLiteral("LabelDesign"));
    design->Field1()->Font()->SetHeight(-25);
    turned(*design)->SetAngle(angle);
    return sheetWithLayout("Design", design->SaveToString());
}

// Reads the column with its own query, past the table, so the result is the bytes really stored.
// The column name is spliced into the SQL because identifiers cannot be bound. With no matching
// row it returns the marker "<no row>", which no expected byte string equals.
QByteArray storedBytes(Fixture& f, const QString& column, int id)
{
    QSqlQuery q(f.module.db()->Connection());
    q.prepare(QStringLiteral("SELECT \"%1\" FROM templates WHERE ID = ?").arg(column));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return QByteArray("<no row>");
    return q.value(0).toByteArray();
}

// Each UTF-16 code unit becomes its low byte then its high byte, with no byte-order mark. For
// example 'o' (U+006F) gives 6F 00 and the euro sign U+20AC gives AC 20.
QByteArray utf16le(const QString& s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// The number of elements the print surface currently holds, i.e. what the last layout load left on
// it.
int elementCount(Tdm_templates& t)
{
    return t.DesignPanel()->ControlCount();
}

// The main window that also notes the job's sheet when the grid columns are rebuilt.
struct SheetSnoop : MessageRecorder {
    // Must be set before the first mcBuildColumns arrives, because MainCommand dereferences it.
    TLabelPrint* job = nullptr;
    QStringList sheets;
    // Notes the job's sheet at the moment the columns are rebuilt. This shows the job already
    // holds the new template's values before the main window is told. The call is then forwarded,
    // so the recorder's own log keeps every command.
    qint32 MainCommand(MainMessages::TMainCommandCode Code, qint32 Value) override
    {
        if (Code == MainMessages::mcBuildColumns)
            sheets << QStringLiteral("%1 fields, %2 x %3")
                          .arg(job->MaxFields())
                          .arg(job->PColCount())
                          .arg(job->PRowCount());
        return MessageRecorder::MainCommand(Code, Value);
    }
};

// A designer window that stores a new layout into its field when shown.
struct FakeDesigner : ILabelDesignerWindow {
    // Static so the test can reach the instance that the designer factory creates; the test clears
    // the log before each use.
    static inline QStringList log;
    static inline QString layoutToStore;
    TField field;
    TDesignPanel surface;
    void SetDesignField(const TField& f) override { field = f; }
    TDesignPanel* Surface() override { return &surface; }
    // Behaves like a user who saves a layout. It logs the size and field it was opened with, then
    // writes layoutToStore into that field through the field's own dataset. The caller therefore
    // finds a stored change once the window returns.
    void ShowDesignWindow(double w, double h) override
    {
        log << QStringLiteral("show %1 x %2 on %3").arg(w).arg(h).arg(field.FieldName());
        TDataSet* ds = field.DataSet();
        ds->Edit();
        field.SetAsString(layoutToStore);
        ds->Post();
    }
};
} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class Templates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only "poTop2Bottom", in any case, turns the label.
    void orientationText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("orientation");
        QTest::newRow("as written") << "poTop2Bottom" << int(poTop2Bottom);
        QTest::newRow("capitals") << "POTOP2BOTTOM" << int(poTop2Bottom);
        QTest::newRow("trailing blank") << "poTop2Bottom " << int(poLeft2Right);
        QTest::newRow("empty") << "" << int(poLeft2Right);
        QTest::newRow("left to right") << "poLeft2Right" << int(poLeft2Right);
    }
    void orientationText()
    {
        QFETCH(QString, text);
        QFETCH(int, orientation);
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Standard.tdbd"))));
        TLabelPrint* job = f.templates.LabelPrint();
        // Starts from the opposite orientation, so the comparison proves ApplyTemplate set the
        // value rather than leaving it as it was.
        job->Label()->SetOrientation(orientation == poLeft2Right ? poTop2Bottom : poLeft2Right);
        // Only LOrientation changes; the rest of the record stays as the database has it.
        setValues(f.templates.tTemplates(), { { "LOrientation", text } });
        // Applies the current record straight to the job, without the selection path and its
        // messages.
        f.templates.ApplyTemplate(f.templates.tTemplates(), job);
        QCOMPARE(int(job->Label()->Orientation()), orientation);
    }

    // Every sheet and label value reaches the job; the job's own rules still apply.
    void sheetValuesApplied()
    {
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Standard.tdbd"))));
        TLabelPrint* job = f.templates.LabelPrint();
        // An index other than 1 before the refresh shows that applying a sheet resets the start
        // label to 1.
        job->SetStartLabelIdx(7);
        QVariantMap values = sheet(4);
        values["LMiddle"] = 6.0;
        values["LOrientation"] = "poTop2Bottom";
        setValues(f.templates.tTemplates(), values);
        // RefreshTemplates applies the current record again, as a selection would.
        f.templates.RefreshTemplates();
        QCOMPARE(job->MaxFields(), 4);
        QCOMPARE(job->StartLabelIdx(), 1);
        QCOMPARE(job->PageHeight(), 297);
        QCOMPARE(job->PageWidth(), 210);
        QCOMPARE(job->PColCount(), 3);
        QCOMPARE(job->PColDist(), 0.5);
        QCOMPARE(job->PRowCount(), 8);
        QCOMPARE(job->PRowDist(), 0.25);
        QCOMPARE(job->Border()->Top(), 4.5);
        QCOMPARE(job->Border()->Left(), 1.0);
        QCOMPARE(job->Border()->Right(), 2.0);
        QCOMPARE(job->Border()->Bottom(), 3.5);
        QCOMPARE(job->Label()->Orientation(), poTop2Bottom);
        QCOMPARE(job->Label()->Border()->Top(), 1.5);
        QCOMPARE(job->Label()->Border()->Left(), 2.5);
        QCOMPARE(job->Label()->Border()->Right(), 3.0);
        QCOMPARE(job->Label()->Border()->Bottom(), 1.0);
        QCOMPARE(job->Label()->LWidth(), 70.0);
        QCOMPARE(job->Label()->LHeight(), 36.0);
        QCOMPARE(job->Label()->Middle(), 6.0);
        // An update count of 0 means every update the apply began was also ended.
        QCOMPARE(job->UpdateCount(), 0);
        QCOMPARE(job->PageCount(), 1);

        // A row count of 0 is not taken: the job keeps 8.
        setValues(f.templates.tTemplates(), { { "RowCount", 0 } });
        f.templates.RefreshTemplates();
        QCOMPARE(job->PRowCount(), 8);
    }

    // The surface's zoom makes element pixels printer pixels: Round(100 x printer / screen ppi),
    // halves to even.
    void printZoom_data()
    {
        QTest::addColumn<int>("printerPpi");
        QTest::addColumn<int>("zoom");
        // 600 / 96 x 100 = 625 exactly.
        QTest::newRow("600 ppi") << 600 << 625;
        // 300 / 96 x 100 = 312.5, which rounds half to even and gives 312.
        QTest::newRow("300 ppi (no printer)") << 300 << 312; // 312.5
        QTest::newRow("96 ppi") << 96 << 100;
    }
    void printZoom()
    {
        QFETCH(int, printerPpi);
        QFETCH(int, zoom);
        Fixture f;
        // Set before open, because opening applies the current template and fixes the surface zoom
        // from this resolution.
        f.templates.LabelPrint()->SetDeviceResolution(printerPpi);
        const QString path = f.db(QStringLiteral("Farbcode.tdbd"));
        QVERIFY(f.open(path));
        // Storing and refreshing loads the Professional layout, so the surface holds elements to
        // count.
        setValues(f.templates.tTemplates(), { { "DesignPro", layoutFile(QStringLiteral("farbcode-70x36.txt")) } });
        f.templates.RefreshTemplates();
        TDesignPanel* panel = f.templates.DesignPanel();
        QCOMPARE(panel->Zoom(), zoom);
        QVERIFY(elementCount(f.templates) >= 10);
        // The surface draws from the module's label records and color table, and the color table's
        // source is the main module's table.
        QCOMPARE(panel->DataSource(), f.templates.ds_MemLabel());
        QCOMPARE(panel->CTDataSource(), f.templates.ds_colorTable());
        QCOMPARE(f.templates.ds_colorTable()->DataSet(), f.module.tcolorTable());
        // 70 mm at that zoom: printer pixels of the label.
        QCOMPARE(panel->MMToPixel(70), qRound(70 / 25.4 * 96 * zoom / 100.0));
    }

    // Without a printer, and printing into a PDF, the job has 300 ppi.
    void printZoomWithoutPrinter()
    {
        // An installed printer would give the job its own resolution, so the 300 ppi default
        // cannot be observed.
        if (TCustomPrintJob::PrinterInstalled())
            QSKIP("a printer is installed");
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
        // 312 is the zoom for 300 ppi, the same figure as the "no printer" row of printZoom.
        QCOMPARE(f.templates.DesignPanel()->Zoom(), 312);
    }

    // Layout texts are stored as UTF-16LE code units of the 8-bit text, no byte-order mark,
    // no terminator.
    void storedBlobBytes()
    {
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Standard.tdbd"))));
        TLabelDesign* design = f.templates.LabelDesign();
        // One visible change, so the stored text differs from what the fixture wrote.
        design->Field2()->Font()->SetHeight(-20);
        f.templates.SaveLabelDesign();
        // A whole layout is saved without any question, leaving exactly the success message.
        QCOMPARE(f.ui.log, QStringList { QStringLiteral("message: str_saveLayoutOK") });
        const QString text = design->SaveToString();
        const QByteArray bytes = storedBytes(f, QStringLiteral("Design"), 1);
        // Two bytes for each character of the text: no byte-order mark and no terminator.
        QCOMPARE(bytes.size(), 2 * text.size());
        QCOMPARE(bytes, utf16le(text));
        // The stored text begins with "obj" of the layout's opening "object", one byte of zero
        // after each letter.
        QVERIFY(bytes.startsWith(QByteArray("o\0b\0j\0", 6)));
        QVERIFY(text.contains(QLatin1String("Left = 336")));
        // The save leaves the table in browse state, so later applies are not skipped.
        QCOMPARE(f.templates.tTemplates()->State(), TDataSetState::dsBrowse);

        // The Windows-1252 round trip: the euro sign is kept as U+20AC, a character the code
        // page lacks becomes '?', in both directions.
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, { { "DesignPro", QStringLiteral("a\u20AC\u00E4\u0100") } });
        // 'a' gives 61 00, the euro sign is kept as AC 20, 'ä' is 0xE4 in Windows-1252 and gives
        // E4 00. U+0100 is missing from that code page and is stored as '?' (3F 00).
        QCOMPARE(storedBytes(f, QStringLiteral("DesignPro"), 1), QByteArray("a\0\xAC\x20\xE4\0?\0", 8));
        // Raw bytes written straight into the blob: 'A', then the unit U+0100, which reads back as
        // '?', then U+00DF, which reads back as 'ß'.
        setValues(t, { { "DesignPro", QByteArray("A\0\x00\x01\xDF\0", 6) } });
        QCOMPARE(Tdm_templates::LayoutText(t, QStringLiteral("DesignPro")), QStringLiteral("A?\u00DF"));
        // A null column reads back as a null QString, not as an empty text of some length.
        setValues(t, { { "DesignPro", QVariant() } });
        QCOMPARE(Tdm_templates::LayoutText(t, QStringLiteral("DesignPro")), QString());

        // The stored layout reads back, once the change is not to be kept.
        design->Field2()->Font()->SetHeight(-11);
        f.ui.askAnswers = { UiService::No };
        f.templates.RefreshTemplates();
        QCOMPARE(f.ui.asks().size(), 1);
        QCOMPARE(design->Field2()->Font()->Height(), -20);
    }

    // Only a record in browse state is applied.
    void applyOnlyInBrowseState()
    {
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Standard.tdbd"))));
        TLabelPrint* job = f.templates.LabelPrint();
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, sheet(5));
        f.templates.ApplyTemplate(t, job);
        // Leaves the table in edit state with changed values, so the next apply must ignore the
        // unposted record.
        t->Edit();
        t->SetFieldValue(t->FieldByName(QStringLiteral("MaxFields")), 3);
        t->SetFieldValue(t->FieldByName(QStringLiteral("ColCount")), 2);
        f.templates.ApplyTemplate(t, job);
        // The job still holds the values from the first apply because the record was in edit
        // state.
        QCOMPARE(job->MaxFields(), 5);
        QCOMPARE(job->PColCount(), 3);
        QCOMPARE(job->UpdateCount(), 0);
        // After Post the same record is in browse state and the new values apply.
        t->Post();
        f.templates.ApplyTemplate(t, job);
        QCOMPARE(job->MaxFields(), 3);
        QCOMPARE(job->PColCount(), 2);
        t->Close();
        // A closed table is also skipped, without an error.
        f.templates.ApplyTemplate(t, job); // closed: nothing, no error
    }

    // A template change sends code 1 (its field count) once the job holds its sheet, then code 0
    // with its ID; the same number again applies again; a number no record has changes nothing.
    void messageOrder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("columns");
        QTest::newRow("Standard: MaxFields") << "Standard.tdbd"
                                             << "cmd 1 4";
        QTest::newRow("Professional: data fields") << "Farbcode.tdbd"
                                                   << "cmd 1 4";
        QTest::newRow("Professional, 2 fields") << "Other.tdbd"
                                                << "cmd 1 2";
    }
    void messageOrder()
    {
        QFETCH(QString, file);
        QFETCH(QString, columns);
        Fixture f;
        // Other.tdbd gets two user-data columns, which is where its expected field count of 2
        // comes from; the other files use the fixture's default columns.
        const QString userData
            = file == QLatin1String("Other.tdbd") ? QStringLiteral("A VARCHAR(5), B INTEGER") : defaultUserData();
        QVERIFY(f.open(makeTemplateDb(f.dir + QLatin1Char('/') + file, userData)));
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, sheet(5));
        const int second = appendTemplate(t, QStringLiteral("Zwei"), sheet(4));
        // The second template gets ID 2 because the fixture database holds one record and
        // appendTemplate posts a new one.
        QCOMPARE(second, 2);

        SheetSnoop snoop;
        snoop.job = f.templates.LabelPrint();
        // Installs the snoop as the main window for this scope, so the messages the module sends
        // reach its log.
        ScopedMainWindow window(&snoop);
        f.templates.SelectTemplate(second);
        QCOMPARE(snoop.log, QStringList({ columns, QStringLiteral("cmd 0 2") }));
        // A single entry with template 2's sheet proves the job held the new sheet before the
        // columns command was sent.
        QCOMPARE(snoop.sheets, QStringList { QStringLiteral("4 fields, 3 x 8") });
        // The current-template holder is a one-record dataset whose idxLayout field carries the
        // selected ID.
        QCOMPARE(f.templates.idxMap()->RecordCount(), 1);
        QCOMPARE(f.templates.idxMap()->FieldValue(Tdm_templates::idxLayout).toInt(), 2);
        QCOMPARE(f.templates.idxMap()->State(), TDataSetState::dsBrowse);
        QCOMPARE(t->FieldValue(t->FieldByName(QStringLiteral("ID"))).toInt(), 2);

        snoop.log.clear();
        // Selecting the ID already in force sends both commands again; there is no same-value
        // shortcut.
        f.templates.SelectTemplate(second);
        QCOMPARE(snoop.log, QStringList({ columns, QStringLiteral("cmd 0 2") }));

        // The user's pick in the chooser: the same change handler.
        snoop.log.clear();
        // Editing the holder's field directly is what the chooser does, and it reaches the same
        // change handler as SelectTemplate.
        f.templates.idxMap()->Edit();
        f.templates.idxMap()->SetFieldValue(Tdm_templates::idxLayout, 1);
        f.templates.idxMap()->Post();
        // Entry 0 is the columns command, so entry 1 carries the selected ID.
        QCOMPARE(snoop.log.value(1), QStringLiteral("cmd 0 1"));
        QCOMPARE(f.templates.LabelPrint()->MaxFields(), 5);

        // 0 and -1 match no record. The holder takes the number, but nothing is sent and the job
        // and table stay on template 1.
        for (int missing : { 0, -1 }) {
            snoop.log.clear();
            f.templates.SelectTemplate(missing);
            QVERIFY(snoop.log.isEmpty());
            QCOMPARE(f.templates.idxMap()->FieldValue(Tdm_templates::idxLayout).toInt(), missing);
            QCOMPARE(f.templates.LabelPrint()->MaxFields(), 5);
            QCOMPARE(t->FieldValue(t->FieldByName(QStringLiteral("ID"))).toInt(), 1);
        }
    }

    // A database without templates selects 0: nothing is applied and nothing is sent.
    void noTemplates()
    {
        Fixture f;
        const QString path = makeTemplateDb(f.dir + QStringLiteral("/a.tdbd"));
        // Removing every row before opening leaves nothing to select.
        SqlFile::execute(path, QStringLiteral("DELETE FROM templates"));
        // Cleared before open so that the first logged message is the one open sends.
        f.messages.log.clear();
        QVERIFY(f.open(path));
        QCOMPARE(f.messages.log.value(0), QStringLiteral("status 1 Professional"));
        // With no records, the holder keeps 0 as the selected ID.
        QCOMPARE(f.templates.idxMap()->FieldValue(Tdm_templates::idxLayout).toInt(), 0);
    }

    // Standard mode: a template with an empty Design prints with the layout in force and its
    // own sheet. Professional mode: each template's layout replaces the one before.
    void templateSwitching()
    {
        {
            Fixture f;
            QVERIFY(f.open(f.db(QStringLiteral("Standard.tdbd"))));
            TSqlTable* t = f.templates.tTemplates();
            // Template 1 has a Standard layout with the first field 25 high and the middle field
            // turned to 270.
            setValues(t, sheetWithDesign([](TLabelDesign& d) { return d.Middle(); }, ta270));
            const int b = appendTemplate(t, QStringLiteral("B"), sheet(3));
            // Template B gets its own column count and a null Design, so only its sheet can change
            // the job.
            setValues(t, { { "ColCount", 2 }, { "Design", QVariant() } });
            f.templates.SelectTemplate(1);
            TLabelDesign* design = f.templates.LabelDesign();
            QCOMPARE(design->Field1()->Font()->Height(), -25);
            // B has no Standard layout, so the design from template 1 stays in force, while the
            // job takes B's sheet (3 fields, 2 columns).
            f.templates.SelectTemplate(b);
            QCOMPARE(design->Field1()->Font()->Height(), -25);
            QCOMPARE(design->Middle()->Angle(), ta270);
            QCOMPARE(f.templates.LabelPrint()->MaxFields(), 3);
            QCOMPARE(f.templates.LabelPrint()->PColCount(), 2);
            // The Standard mode never touches the surface.
            QCOMPARE(elementCount(f.templates), 0);
        }
        {
            Fixture f;
            QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
            TSqlTable* t = f.templates.tTemplates();
            setValues(t, sheetWithLayout("DesignPro", layoutFile(QStringLiteral("farbcode-70x36.txt"))));
            const int b = appendTemplate(t, QStringLiteral("Rücken"),
                sheetWithLayout("DesignPro", layoutFile(QStringLiteral("farbcode-spine.txt"))));
            // Two Professional templates with different layout files, so their element counts can
            // tell them apart.
            f.templates.SelectTemplate(1);
            const int countA = elementCount(f.templates);
            f.templates.SelectTemplate(b);
            const int countB = elementCount(f.templates);
            QVERIFY(countA > 0 && countB > 0 && countA != countB);
            f.templates.SelectTemplate(1);
            // Selecting the same template twice ends with template 1's count, so a load replaces
            // the elements instead of adding to them.
            f.templates.SelectTemplate(1);
            QCOMPARE(elementCount(f.templates), countA);
            // The elements belong to the module and follow its records.
            const TComponent* e = f.templates.DesignPanel()->Controls(0);
            // Elements are owned by the module rather than by the surface.
            QCOMPARE(e->Owner(), &f.templates);
            // An empty DesignPro loads no element.
            setValues(t, { { "DesignPro", QVariant() } });
            f.templates.RefreshTemplates();
            QCOMPARE(elementCount(f.templates), 0);
        }
    }

    // A Professional layout that cannot be read: the sheet applies, both messages go, nothing is
    // raised, the labels stay empty, and the status bar names the template until a layout reads.
    void unreadableProfessionalLayout()
    {
        Fixture f;
        // The translated text receives the template's name at %s, which gives the expected
        // "unreadable: Kaputt".
        f.module.siLang()->SetTexts({ { QStringLiteral("str_layoutUnreadable"), QStringLiteral("unreadable: %s") } });
        QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, sheetWithLayout("DesignPro", layoutFile(QStringLiteral("farbcode-70x36.txt"))));
        // A layout text that stops in the middle of a value and cannot be read.
        QVariantMap bad = sheetWithLayout("DesignPro", QStringLiteral("object lp_main: TDesignPanel\n  Zoom = (\n"));
        // A column count different from template 1's, to show the sheet still applies even though
        // the layout does not.
        bad["ColCount"] = 2;
        const int b = appendTemplate(t, QStringLiteral("Kaputt"), bad);
        f.templates.SelectTemplate(1);
        QVERIFY(elementCount(f.templates) > 0);

        f.messages.log.clear();
        QVERIFY(Guarded([&] { f.templates.SelectTemplate(b); }));
        // The status text goes first, then the field count and the selected ID, as for any other
        // selection.
        QCOMPARE(f.messages.log,
            QStringList({ QStringLiteral("status 2 unreadable: Kaputt"), QStringLiteral("cmd 1 4"),
                QStringLiteral("cmd 0 2") }));
        // No dialog is shown for the unreadable layout; only the status bar reports it.
        QVERIFY(f.ui.log.isEmpty());
        QCOMPARE(elementCount(f.templates), 0);
        QCOMPARE(f.templates.LabelPrint()->PColCount(), 2);

        f.messages.log.clear();
        f.templates.SelectTemplate(1);
        // Reading a whole layout clears the status text, sent as an empty text after the field.
        QCOMPARE(f.messages.log,
            QStringList({ QStringLiteral("status 2 "), QStringLiteral("cmd 1 4"), QStringLiteral("cmd 0 1") }));
        f.messages.log.clear();
        f.templates.SelectTemplate(1);
        // Once the status text is empty, selecting again does not send it again.
        QCOMPARE(f.messages.log, QStringList({ QStringLiteral("cmd 1 4"), QStringLiteral("cmd 0 1") }));
    }

    // Pictures that are Windows metafiles are kept but not drawn: choosing the template names
    // them in the status bar, also beside what was not read, and the designer names them too.
    void metafilePicturesAreNamed_data()
    {
        QTest::addColumn<bool>("partly");
        QTest::newRow("read whole") << false;
        QTest::newRow("read in part") << true;
    }
    void metafilePicturesAreNamed()
    {
        QFETCH(bool, partly);
        TComponent owner;
        auto* panel = new TDesignPanel(&owner);
        panel->SetName(QStringLiteral("lp_main"));
        const QByteArray metafile = TestSupport::pictureData("TMetafile", QByteArray("\x10\0\0\0EMF bytes", 14), false);
        const QByteArray bitmap = TestSupport::pictureData("TBitmap", TestSupport::rleBitmap(4, 4), true);
        // Three pictures in order metafile, bitmap, metafile, so the names expected in the status
        // bar are the first and the third images.
        for (const QByteArray& data : { metafile, bitmap, metafile }) {
            auto* image = new TDesignImage(&owner);
            image->SetParent(panel);
            image->Picture()->LoadData(data);
        }
        QString layout;
        QVERIFY(panel->SaveToString(layout));
        delete panel;
        // The unknown object is inserted before the last "end", inside the panel, so only that
        // object is not read.
        if (partly)
            layout.insert(
                layout.lastIndexOf(QLatin1String("end")), QStringLiteral("  object X1: TDesignLogo\n  end\n"));

        Fixture f;
        // %s receives the template's name and %l the list of names or lines.
        f.module.siLang()->SetTexts({ { QStringLiteral("str_layoutMetafiles"), QStringLiteral("%s: Metafiles %l") },
            { QStringLiteral("str_layoutPartlyUnread"), QStringLiteral("%s: nicht gelesen: %l.") },
            { QStringLiteral("str_layoutLines"), QStringLiteral("%s") },
            { QStringLiteral("str_metafilesNotDrawn"), QStringLiteral("Metafiles %s") } });
        QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, sheetWithLayout("DesignPro", layoutFile(QStringLiteral("farbcode-70x36.txt"))));
        const int b = appendTemplate(t, QStringLiteral("Bilder"), sheetWithLayout("DesignPro", layout));
        f.messages.log.clear();
        f.templates.SelectTemplate(b);
        QCOMPARE(f.messages.log.value(0),
            partly ? QStringLiteral(
                "status 2 Bilder: nicht gelesen: TDesignLogo. Bilder: Metafiles DesignImage1, DesignImage3")
                   : QStringLiteral("status 2 Bilder: Metafiles DesignImage1, DesignImage3"));
        // Metafile images are still loaded as elements; all three are on the surface.
        QCOMPARE(elementCount(f.templates), 3);
        f.messages.log.clear();
        f.templates.SelectTemplate(1);
        // A template without such notes clears the status text.
        QCOMPARE(f.messages.log.value(0), QStringLiteral("status 2 "));
    }

    // A layout read only in part prints what was read, and the status bar names the template
    // and the lines that were not read. A Standard layout that stops part-way does not keep
    // the previous template's values for what follows the stop.
    void partlyReadLayoutsAreNamed()
    {
        const QHash<QString, QString> texts = { { QStringLiteral("str_layoutLine"), QStringLiteral("Zeile %l (%s)") },
            { QStringLiteral("str_layoutLines"), QStringLiteral("Zeilen %l (%s)") },
            { QStringLiteral("str_layoutPartlyUnread"), QStringLiteral("%s: nicht gelesen: %l") },
            { QStringLiteral("str_saveLayoutPartlyRead"), QStringLiteral("Nicht gelesen: %s. Speichern?") } };
        {
            Fixture f;
            f.module.siLang()->SetTexts(texts);
            QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
            TSqlTable* t = f.templates.tTemplates();
            setValues(t, sheetWithLayout("DesignPro", layoutFile(QStringLiteral("farbcode-70x36.txt"))));
            const QVariantMap partly = sheetWithLayout("DesignPro",
                QStringLiteral("object lp_main: TDesignPanel\n"
                               "  Tag = 2\n"
                               "  Width = 70.0\n"
                               "  Height = 36.0\n"
                               "  object DesignShape1: TDesignShape\n"
                               "    Align = alTop\n"
                               "    Constraints.MinHeight = 5\n"
                               "    BackColor = clRed\n"
                               "  end\n"
                               "  object DesignQRCode1: TDesignQRCode\n"
                               "  end\n"
                               "  object DesignText1: TDesignText\n"
                               "    Top = 20.0\n"
                               "    Caption = 'Kunde'\n"
                               "  end\n"
                               "end\n"));
            const int b = appendTemplate(t, QStringLiteral("Teilweise"), partly);
            f.messages.log.clear();
            f.templates.SelectTemplate(b);
            QCOMPARE(f.messages.log.value(0),
                QStringLiteral("status 2 Teilweise: nicht gelesen: Zeile 7 (Constraints.MinHeight), "
                               "Zeilen 10-11 (TDesignQRCode)"));
            QVERIFY(f.ui.log.isEmpty());
            // The shape and the text are loaded; the QR code object is not.
            QCOMPARE(elementCount(f.templates), 2);
            // The docked shape spans the label at the print zoom.
            const TDesignPanel* surface = f.templates.DesignPanel();
            const auto* shape = qobject_cast<const TCustomDesignCtrl*>(surface->Controls(0));
            // The shape's top alignment stretches it across the whole surface width, at the
            // surface's own zoom.
            QCOMPARE(shape->PixelWidth(), surface->PixelWidth());
            QCOMPARE(shape->PixelLeft(), 0);
            f.messages.log.clear();
            f.templates.SelectTemplate(1);
            QCOMPARE(f.messages.log.value(0), QStringLiteral("status 2 "));
        }
        {
            Fixture f;
            f.module.siLang()->SetTexts(texts);
            QVERIFY(f.open(f.db(QStringLiteral("Standard.tdbd"))));
            TSqlTable* t = f.templates.tTemplates();
            // Template 1 has Field3 turned to 90, the value that must not carry over into B.
            setValues(t, sheetWithDesign([](TLabelDesign& d) { return d.Field3(); }, ta90));
            const QVariantMap partly = sheetWithLayout("Design",
                QStringLiteral("object LabelDesign: TLabelDesign\n"
                               "  Field1.Angle = ta180\n"
                               "  Field1.Frame = 2\n"
                               "  Field2.Angle = taSideways\n"
                               "  Field3.Backcolor = clRed\n"
                               "end\n"));
            const int b = appendTemplate(t, QStringLiteral("Halb"), partly);
            f.templates.SelectTemplate(1);
            TLabelDesign* design = f.templates.LabelDesign();
            QCOMPARE(design->Field3()->Angle(), ta90);
            f.messages.log.clear();
            f.templates.SelectTemplate(b);
            QCOMPARE(f.messages.log.value(0),
                QStringLiteral("status 2 Halb: nicht gelesen: Zeile 3 (Field1.Frame), Zeilen 4-6 (Field2.Angle)"));
            QCOMPARE(design->Field1()->Angle(), ta180);
            QCOMPARE(design->Field1()->Font()->Height(), -11);
            // After the stop, Field3 has the default angle and back color rather than template
            // 1's.
            QCOMPARE(design->Field3()->Angle(), ta0);
            QCOMPARE(design->Field3()->Backcolor().value, clNone.value);
            f.messages.log.clear();
            f.templates.SelectTemplate(1);
            QCOMPARE(f.messages.log.value(0), QStringLiteral("status 2 "));
            // Going back to template 1 restores its own turned Field3.
            QCOMPARE(design->Field3()->Angle(), ta90);

            // Saving a layout read in part asks first (default No) and stores nothing when
            // declined; once saved, it asks no more. A whole layout is saved without a question.
            f.templates.SelectTemplate(b);
            const QString question = QStringLiteral(
                "confirm: Nicht gelesen: Zeile 3 (Field1.Frame), Zeilen 4-6 (Field2.Angle). Speichern?");
            // Reads the stored Design of template B, for comparison after each save attempt.
            const auto stored = [&] { return storedBytes(f, QStringLiteral("Design"), b); };
            f.ui.log.clear();
            // Declining leaves the stored text byte for byte as it was written.
            f.ui.confirmAnswers = { false };
            f.templates.SaveLabelDesign();
            QCOMPARE(f.ui.log, QStringList { question });
            // The question offers No as its default.
            QCOMPARE(f.ui.confirmDefaults.last(), UiService::No);
            QCOMPARE(stored(), utf16le(partly["Design"].toString()));
            f.ui.log.clear();
            f.ui.confirmAnswers = { true };
            // Accepting stores the design as now held, that is, what was read from the partial
            // text.
            f.templates.SaveLabelDesign();
            QCOMPARE(f.ui.log, QStringList({ question, QStringLiteral("message: str_saveLayoutOK") }));
            QCOMPARE(stored(), utf16le(design->SaveToString()));
            f.ui.log.clear();
            // After a successful save the layout counts as whole, so no question is asked.
            f.templates.SaveLabelDesign();
            QCOMPARE(f.ui.log, QStringList { QStringLiteral("message: str_saveLayoutOK") });
            f.templates.SelectTemplate(1);
            f.ui.log.clear();
            // Template 1's layout was read whole, so its save asks nothing.
            f.templates.SaveLabelDesign();
            QCOMPARE(f.ui.log, QStringList { QStringLiteral("message: str_saveLayoutOK") });
        }
    }

    // The print surface and the designer each hold the template's pictures: each within a
    // budget of its own, so the designer reads the whole layout beside the print surface.
    void designerReadsLargePicturesBesideThePrintSurface()
    {
        TComponent owner;
        auto* panel = new TDesignPanel(&owner);
        panel->SetName(QStringLiteral("lp_main"));
        const QByteArray large = TestSupport::pictureData("TBitmap", TestSupport::rleBitmap(2828, 2828), true);
        // As many 2828 x 2828 pictures as fit together into one picture budget, so the print
        // surface's load uses up the whole of its budget.
        const int pictures = int(TPicture::MaxTotalPixels / (2828 * 2828));
        for (int i = 0; i < pictures; ++i) {
            auto* image = new TDesignImage(&owner);
            image->SetParent(panel);
            // Distinct positions keep the images from being identical in the saved layout.
            image->SetLeft(i);
            image->Picture()->LoadData(large);
        }
        QString layout;
        QVERIFY(panel->SaveToString(layout));
        delete panel;

        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, sheetWithLayout("DesignPro", layout));
        f.templates.RefreshTemplates();
        QCOMPARE(elementCount(f.templates), pictures);
        int shown = -1;
        // Runs once the designer window appears: it counts the designer's elements and closes the
        // window so EditLabelDesign returns.
        whenShown<Tf_designer>([&](Tf_designer& w) {
            shown = w.Surface()->ControlCount();
            w.Action(QStringLiteral("a_close"))->trigger();
        });
        f.templates.EditLabelDesign(0, t);
        // The designer read every picture even though the print surface already holds them, so
        // each has a budget of its own.
        QCOMPARE(shown, pictures);
        QCOMPARE(f.ui.log, QStringList());
        // The print surface still holds all the pictures after the designer closes.
        QCOMPARE(elementCount(f.templates), pictures);
    }

    // A templates record without a field the sheet needs: the values before it stay, the job is
    // refreshed and released, and the error reaches the caller.
    void missingTemplateField()
    {
        Fixture f;
        // A templates table with only ID, name, MaxFields and PageHeight, so applying stops at the
        // first missing column, PageWidth.
        const QString path = makeTemplateDb(f.dir + QStringLiteral("/Standard.tdbd"), defaultUserData(), QString(),
            QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(50) NOT NULL, "
                           "MaxFields INTEGER, PageHeight INTEGER"));
        SqlFile::execute(
            path, QStringLiteral("INSERT INTO templates (Bezeichnung, MaxFields, PageHeight) VALUES ('Kurz', 4, 250)"));
        // Open fails, reports exactly one error naming the missing field, and leaves the module
        // disconnected.
        QVERIFY(!f.open(path));
        QCOMPARE(f.ui.errors().size(), 1);
        QVERIFY2(f.ui.errors().first().contains(QLatin1String("PageWidth")), qPrintable(f.ui.errors().first()));
        QVERIFY(f.module.IsDisconnected());
        TLabelPrint* job = f.templates.LabelPrint();
        // Values read before the failing field remain on the job, and an update count of 0 shows
        // the job was released despite the error.
        QCOMPARE(job->MaxFields(), 4);
        QCOMPARE(job->PageHeight(), 250);
        QCOMPARE(job->UpdateCount(), 0);
    }

    // In the Standard mode every mode only shows the notice.
    void editLabelDesignStandard()
    {
        Fixture f;
        // Copies the real language file to where the module looks, so the notice below comes out
        // in its real wording.
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile()));
        Tdm_language language;
        QVERIFY(f.open(f.db(QStringLiteral("Standard.tdbd"))));
        // Modes 0, 1 and 2 each give the same notice in a Standard file.
        for (quint8 mode : { 0, 1, 2 })
            f.templates.EditLabelDesign(mode, f.templates.tTemplates());
        const QString notice = QStringLiteral("message: ")
            + QString::fromUtf8("Diese Vorlagendatei enthält keine Professional-Vorlagen: Das Etikett gestalten Sie "
                                "hier rechts mit dem Inspektor und der Vorschau.");
        QCOMPARE(f.ui.log, QStringList({ notice, notice, notice }));
    }

    // Mode 1 clears DesignPro after Yes and applies the template again; No and mode 2 do nothing.
    void editLabelDesignClear()
    {
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, sheetWithLayout("DesignPro", layoutFile(QStringLiteral("farbcode-70x36.txt"))));
        f.templates.RefreshTemplates();
        const QByteArray stored = storedBytes(f, QStringLiteral("DesignPro"), 1);
        QVERIFY(!stored.isEmpty());

        f.messages.log.clear();
        // Mode 2 does nothing. Mode 1 asks, and with no scripted answer the reply is No.
        f.templates.EditLabelDesign(2, t);
        f.templates.EditLabelDesign(1, t); // unscripted: No
        QCOMPARE(f.ui.log, QStringList { QStringLiteral("confirm: str_clearLabelDesign") });
        // After No the stored layout is byte for byte unchanged and no command is sent.
        QCOMPARE(storedBytes(f, QStringLiteral("DesignPro"), 1), stored);
        QVERIFY(f.messages.log.isEmpty());

        f.ui.confirmAnswers = { true };
        f.templates.EditLabelDesign(1, t);
        // The clear leaves the database connection usable.
        QVERIFY(QSqlQuery(f.module.db()->Connection()).exec(QStringLiteral("SELECT 1"))); // connection alive
        QSqlQuery q(f.module.db()->Connection());
        QVERIFY(q.exec(QStringLiteral("SELECT DesignPro IS NULL FROM templates WHERE ID = 1")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(t->State(), TDataSetState::dsBrowse);
        // The template is applied again after clearing, so the job and the main window see it and
        // the surface is emptied.
        QCOMPARE(f.messages.log, QStringList({ QStringLiteral("cmd 1 4"), QStringLiteral("cmd 0 1") }));
        QCOMPARE(elementCount(f.templates), 0);
    }

    // Mode 0: the designer on the record's DesignPro; what it stores is applied afterwards.
    void editLabelDesignOpensTheDesigner()
    {
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("Farbcode.tdbd"))));
        TSqlTable* t = f.templates.tTemplates();
        setValues(t, sheet(5));
        f.templates.RefreshTemplates();
        QCOMPARE(elementCount(f.templates), 0);

        FakeDesigner::log.clear();
        FakeDesigner::layoutToStore = layoutFile(QStringLiteral("farbcode-70x36.txt"));
        // Makes the job create FakeDesigner instead of the real designer window.
        TLabelPrint::SetDesignerFactory([](TComponent*) { return std::make_unique<FakeDesigner>(); });
        // Resets the factory when the test leaves this scope, including when a QCOMPARE fails and
        // returns early.
        struct Reset {
            ~Reset() { TLabelPrint::SetDesignerFactory(nullptr); }
        } reset;
        f.messages.log.clear();
        f.templates.EditLabelDesign(0, t);
        QCOMPARE(f.templates.LabelPrint()->DesignField().DataSet(), static_cast<TDataSet*>(t));
        QCOMPARE(f.templates.LabelPrint()->DesignField().FieldName(), QStringLiteral("DesignPro"));
        // The window receives the label size from LWidth and LHeight and is bound to the DesignPro
        // field.
        QCOMPARE(FakeDesigner::log, QStringList { QStringLiteral("show 70 x 36 on DesignPro") });
        // The layout FakeDesigner stored is applied afterwards, so both commands go out and the
        // surface gains elements.
        QCOMPARE(f.messages.log, QStringList({ QStringLiteral("cmd 1 4"), QStringLiteral("cmd 0 1") }));
        QVERIFY(elementCount(f.templates) > 0);
    }

    // Saving with no open table does nothing; the records to print follow the label records'
    // structure; closing the database closes them and the current-template holder.
    void lifecycle()
    {
        Fixture f;
        // Before any file is open, saving shows nothing.
        f.templates.SaveLabelDesign();
        QVERIFY(f.ui.log.isEmpty());
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"), QStringLiteral("Kennung VARCHAR(7), Anzahl INTEGER"))));
        TdxMemData* memLabel = f.templates.MemLabel();
        memLabel->Open();
        // Three fields: one at index 0, followed by the two user-data columns with their names and
        // sizes copied from the database.
        QCOMPARE(memLabel->FieldCount(), 3);
        QCOMPARE(memLabel->FieldName(1), QStringLiteral("Kennung"));
        QCOMPARE(memLabel->FieldSize(1), 7);
        QCOMPARE(memLabel->FieldName(2), QStringLiteral("Anzahl"));
        QVERIFY(f.templates.idxMap()->Active());
        f.ui.confirmAnswers = { true };
        // Closing the template file closes the label records, the current-template holder and the
        // table, but the module itself stays registered.
        f.module.CloseTemplateFile();
        QVERIFY(!memLabel->Active());
        QVERIFY(!f.templates.idxMap()->Active());
        QVERIFY(!f.templates.tTemplates()->Active());
        QCOMPARE(dm_templates(), &f.templates);
        // The module holds 20 design glyphs.
        QCOMPARE(f.templates.il_design().size(), 20);
        // TAVINDOR_SAVE_GLYPHS=file.png keeps the glyphs side by side to look at.
        QImage strip(20 * 16, 16, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::white);
        QPainter p(&strip);
        int x = 0;
        for (const QImage& glyph : f.templates.il_design()) {
            QCOMPARE(glyph.size(), QSize(16, 16));
            int inked = 0;
            // Counts the pixels that are not fully transparent; each glyph must draw at least one.
            for (int py = 0; py < 16; ++py)
                for (int px = 0; px < 16; ++px)
                    inked += qAlpha(glyph.pixel(px, py)) > 0;
            QVERIFY(inked > 0);
            p.drawImage(x, 0, glyph);
            x += 16;
        }
        p.end();
        // The strip is enlarged four times before saving, and only when the variable names a file.
        if (qEnvironmentVariableIsSet("TAVINDOR_SAVE_GLYPHS"))
            strip.scaled(strip.size() * 4).save(qEnvironmentVariable("TAVINDOR_SAVE_GLYPHS"));
    }
};

// Registers the test class with the project's test registry; the moc include is required because
// Templates is a Q_OBJECT declared in this .cpp file.
TN_TEST(Templates);
#include "tst_Templates.moc"
