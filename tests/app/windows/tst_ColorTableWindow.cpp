#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"
#include "support_WindowChecks.h"

#include "Tdm.h"
#include "graphics/TFont.h"
#include "sql/SqlTable.h"
#include "widgets/TDBCtrlGrid.h"
#include "widgets/TDBInspector.h"
#include "widgets/TDBNavigator.h"
#include "windows/TfcolorTable.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace TemplateFixtures;
using WindowChecks::query;
using WindowChecks::value;

namespace
{
class FontWindow : public MessageRecorder
{
public:
    // MainFont returns the address of this member, so the FontWindow must outlive every window
    // that reads it; ColorFixture declares mainWindow first, so it is destroyed after w.
    TFont font;
    FontWindow()
    {
        font.SetName(QStringLiteral("Verdana"));
        font.SetSize(10);
        font.SetColor(clMaroon);
    }
    const TFont* MainFont() const override { return &font; }
};

// A database with the rows '1' and 'A' open in dm, and the window shown on it.
struct ColorFixture {
    // Members are initialised in declaration order: mainWindow and f exist before scoped takes the
    // main window, file needs f, and w is built last. Destruction runs in reverse, so w goes
    // before scoped and f.
    FontWindow mainWindow;
    Fixture f;
    ScopedMainWindow scoped { &mainWindow };
    // The path every stored() call and direct query in the tests reads.
    QString file = f.db(QStringLiteral("Farben.tdbd"));
    TfcolorTable w;
    ColorFixture()
    {
        // A constructor cannot report through QVERIFY, so a failed open or show ends the whole run
        // with qFatal.
        if (!f.open(file))
            qFatal("cannot open the fixture database");
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            qFatal("window not shown");
    }
    // The window's own table, not dm's tcolorTable; showingOpensWithWideKeys shows that the two
    // differ in CHAR size.
    TSqlTable* t() const { return w.tcolorTable(); }
    // Reads one column of the row with the given key straight from the file, so it sees only
    // posted values and never an edit pending in t(). For example, stored("FontOutline", "A") runs
    // SELECT "FontOutline" FROM colortable WHERE "CHAR"='A'.
    QVariant stored(const QString& field, const QString& key) const
    {
        return value(file, QStringLiteral("SELECT \"%1\" FROM colortable WHERE \"CHAR\"='%2'").arg(field, key));
    }
    // Moves the window's table to the row whose CHAR equals key, and fails the test if there is
    // none.
    void go(const QString& key) { QVERIFY(t()->Locate(QStringLiteral("CHAR"), key)); }
    // Inspector item n, as the tests use them: 0 the key, 1 the font colour, 4 the font style, 5
    // the background, 6 the outline list.
    TInspectorItem* row(int n) const { return w.insp_colorTable()->Items().at(n); }
};

// QImage pixels carry an alpha byte; masking it off gives the 24-bit value that the tests compare
// against pixel() & 0xFFFFFF and countColor.
QRgb rgbOf(TColor c)
{
    return ColorToQColor(c).rgb() & 0xFFFFFF;
}
} // namespace

class ColorTableWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before any other slot.
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // The window widens CHAR to 50 in its own table while dm's stays at 3, and its inspector lists
    // the row's seven columns.
    void showingOpensWithWideKeys()
    {
        ColorFixture c;
        QVERIFY(c.t()->Active());
        QCOMPARE(c.t()->RecordCount(), 2);
        QCOMPARE(c.t()->FieldSize(c.t()->FieldByName("CHAR")), 50);
        QCOMPARE(c.w.CharSize(), 50);
        // dm's own declaration is not touched.
        QCOMPARE(c.f.module.tcolorTable()->FieldSize(c.f.module.tcolorTable()->FieldByName("CHAR")), 3);
        QCOMPARE(c.w.insp_colorTable()->Items().size(), 7);
        QCOMPARE(c.row(0)->Value().toString(), QStringLiteral("1"));
        QCOMPARE(c.row(6)->Value().toString(), QStringLiteral("Falsch"));
        QCOMPARE(c.row(6)->ValuesList(), QStringList({ "Wahr", "Falsch" }));
        // Only rows 1 to 5 open a dialog; row 0 (the key) and row 6 (the Wahr/Falsch list) do not.
        for (int r = 0; r < 7; ++r)
            QCOMPARE(c.row(r)->DialogButton(), r >= 1 && r <= 5);
    }

    void insertTakesTheDefaultsAndPostsAtOnce()
    {
        ColorFixture c;
        c.w.cxDBNavigator1()->Click(TDBNavigator::nbInsert);
        // nbInsert posts the new row at once, so the table is back in browse state and the row is
        // already in the file.
        QCOMPARE(c.t()->State(), TDataSetState::dsBrowse);
        const QList<QVariantList> rows = query(c.file,
            "SELECT \"CHAR\", BackColor, FontColor, FontSize, FontName, FontOutline FROM colortable ORDER BY rowid");
        // The fixture's rows '1' and 'A', plus the new one.
        QCOMPARE(rows.size(), 3);
        // The new row is picked out by its key of question marks, so the check does not depend on
        // whether it landed at position 1 or 2 in rowid order.
        const QVariantList& r = rows.at(1).at(0).toString().startsWith('?') ? rows.at(1) : rows.at(2);
        // The key is filled to the widened CHAR size of 50.
        QCOMPARE(r.at(0).toString(), QString(50, QLatin1Char('?')));
        QCOMPARE(r.at(1).toLongLong(), 0xFFFFFF);
        // The colour is sign-extended through int32_t to match the BIGINT read back from the file.
        QCOMPARE(r.at(2).toLongLong(), qint64(int32_t(clMaroon)));
        // Size and name come from FontWindow's main font.
        QCOMPARE(r.at(3).toInt(), 10);
        QCOMPARE(r.at(4).toString(), QStringLiteral("Verdana"));
        QCOMPARE(r.at(5).toInt(), 0);
        // The outline is stored as 0, not as NULL.
        QVERIFY(!r.at(5).isNull());
    }

    void outlineToggles()
    {
        ColorFixture c;
        c.go("A");
        // Browse state: flipped and posted at once.
        c.w.a_fontOutline()->trigger();
        QCOMPARE(c.t()->State(), TDataSetState::dsBrowse);
        QCOMPARE(c.stored("FontOutline", "A").toInt(), 0);
        c.w.mi_FontOutline()->trigger();
        QCOMPARE(c.stored("FontOutline", "A").toInt(), 1);

        // Edit state: flipped, the row stays in edit and nothing is stored yet.
        c.t()->Edit();
        c.w.a_fontOutline()->trigger();
        QCOMPARE(c.t()->State(), TDataSetState::dsEdit);
        QCOMPARE(c.t()->FieldValue(c.t()->FieldByName("FontOutline")).toBool(), false);
        QCOMPARE(c.stored("FontOutline", "A").toInt(), 1);
        c.t()->Post();
        QCOMPARE(c.stored("FontOutline", "A").toInt(), 0);

        // The check states follow the current row.
        c.w.cg_colorTableClick();
        QVERIFY(!c.w.a_fontOutline()->isChecked());
        c.go("A");
        c.w.a_fontOutline()->trigger();
        c.w.pm_colortablePopup();
        QVERIFY(c.w.mi_FontOutline()->isChecked());
    }

    void colourDialogs()
    {
        ColorFixture c;
        c.go("1");
        // Cancelled: nothing changes.
        c.f.ui.colorAnswers = { std::nullopt };
        c.w.a_backColor()->trigger();
        QCOMPARE(c.f.ui.log.last(), QStringLiteral("color: 00e0ff"));
        QCOMPARE(c.stored("BackColor", "1").toLongLong(), 57599);
        // Confirmed from the inspector's dialog buttons: row 5 is the background, row 1 the font colour.
        c.f.ui.colorAnswers = { TColor(0x123456), TColor(0x00FF00) };
        c.w.insp_colorTableCallEditor(5);
        c.w.insp_colorTableCallEditor(1);
        QCOMPARE(c.stored("BackColor", "1").toLongLong(), 0x123456);
        QCOMPARE(c.stored("FontColor", "1").toLongLong(), 0x00FF00);
        QCOMPARE(c.t()->State(), TDataSetState::dsBrowse);
        // Row 0 has no dialog and row 6 is a list.
        const int before = c.f.ui.log.size();
        c.w.insp_colorTableCallEditor(0);
        c.w.insp_colorTableCallEditor(6);
        QCOMPARE(c.f.ui.log.size(), before);
    }

    // The style chosen is kept in FontStyle (bold 1, italic 2, underline 4, strike-out 8) and
    // the dialog starts on it.
    void fontDialogStoresNameSizeStyleAndColour()
    {
        ColorFixture c;
        c.go("A");
        ScriptedUi::FontAnswer a;
        a.name = QStringLiteral("DejaVu Serif");
        a.size = 20;
        a.style = fsBold | fsItalic;
        a.color = clNavy;
        // The FontStyle row (4) opens the font dialog too.
        c.f.ui.fontAnswers = { a };
        c.w.insp_colorTableCallEditor(4);
        // The dialog starts on row 'A's stored font: Arial, 14, white.
        QCOMPARE(c.f.ui.log.last(), QStringLiteral("font: Arial,14,ffffff"));
        QCOMPARE(c.stored("FontName", "A").toString(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(c.stored("FontSize", "A").toInt(), 20);
        QCOMPARE(c.stored("FontColor", "A").toLongLong(), qint64(int32_t(clNavy)));
        // Bold 1 plus italic 2 gives 3.
        QCOMPARE(c.stored("FontStyle", "A").toInt(), 3);
        // fontStart records the font the dialog opened with; row 'A' had no style, so it starts
        // empty.
        QCOMPARE(c.f.ui.fontStart.Style(), TFontStyles());
        // Cancelled: nothing changes.
        c.f.ui.fontAnswers = { std::nullopt };
        c.w.a_Font()->trigger();
        // The second dialog opens on the style stored by the first, bold and italic; cancelling it
        // leaves size and style unchanged.
        QCOMPARE(c.f.ui.fontStart.Style(), fsBold | fsItalic);
        QCOMPARE(c.stored("FontSize", "A").toInt(), 20);
        QCOMPARE(c.stored("FontStyle", "A").toInt(), 3);
        // A row being edited keeps the style in its edit until it is posted.
        a.style = fsUnderline | fsStrikeOut;
        c.f.ui.fontAnswers = { a };
        c.t()->Edit();
        c.w.a_Font()->trigger();
        QCOMPARE(c.t()->State(), TDataSetState::dsEdit);
        QCOMPARE(c.stored("FontStyle", "A").toInt(), 3);
        c.t()->Post();
        // Underline 4 plus strike-out 8 gives 12, written only when the edit is posted.
        QCOMPARE(c.stored("FontStyle", "A").toInt(), 12);
    }

    // Window sizes: the designed size, a wide one and a small one.
    void panelCountsFollowTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("designed") << 824 << 517;
        QTest::newRow("wide") << 1900 << 900;
        QTest::newRow("small") << 400 << 200;
    }
    void panelCountsFollowTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        Fixture f;
        TfcolorTable w;
        TDBCtrlGrid* g = w.cg_colorTable();
        // Rows = clamp((grid height − 20) / 50, 1, 100), columns = clamp((grid width − 20) /
        // perColumn, 1, 100), and panel sizes divide the grid evenly, at least 1 pixel. Example: a
        // grid 750 wide with perColumn 90 gives 730 / 90 = 8 columns. Both cases used here come to
        // 15 pixels per character of CHAR (6 → 90, 50 → 750).
        auto expect = [&](int perColumn) {
            QCOMPARE(g->RowCount(), qBound(1, (g->height() - 20) / 50, 100));
            QCOMPARE(g->ColCount(), qBound(1, (g->width() - 20) / perColumn, 100));
            QCOMPARE(g->PanelWidth(), qMax(1, (g->width() - g->ScrollBarWidth()) / g->ColCount()));
            QCOMPARE(g->PanelHeight(), qMax(1, g->height() / g->RowCount()));
        };
        // No database: the table cannot open, CHAR stays 6 characters: one column per 90 pixels.
        w.resize(width, height);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Without an opened database, showing the window reports one error and CharSize keeps 6.
        QCOMPARE(f.ui.errors().size(), 1);
        QCOMPARE(w.CharSize(), 6);
        expect(90);
        QVERIFY(g->width() > 100);
        // 15 columns need a grid at least 1370 wide: (1370 − 20) / 90 = 15.
        if (width == 1900)
            QVERIFY(g->ColCount() >= 15);
        // Closing asks for confirmation; the scripted yes lets the window close so it can be shown
        // again.
        f.ui.confirmAnswers = { true };
        w.close();

        // Once opened with a 50-character CHAR: one column per 750 pixels.
        QVERIFY(f.open(f.db(QStringLiteral("Farben.tdbd"))));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The one-pixel resize makes the grid lay out again with the new CharSize; processEvents
        // delivers the resize.
        w.resize(width + 1, height + 1);
        QCoreApplication::processEvents();
        QCOMPARE(w.CharSize(), 50);
        expect(750);
        // At 750 pixels per column, only the wide window gives 2 columns; the others give 1.
        QCOMPARE(g->ColCount(), width == 1900 ? 2 : 1);
    }

    // A key column stored without a size counts as 50 characters in the window (3 in dm's
    // table), so the panel grid never divides by 0.
    void keyColumnWithoutSize_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::newRow("TEXT") << "\"CHAR\" TEXT";
        QTest::newRow("no type") << "\"CHAR\"";
        QTest::newRow("VARCHAR without a size") << "\"CHAR\" VARCHAR";
    }
    // Only the CHAR declaration varies; the other six columns keep their usual types.
    void keyColumnWithoutSize()
    {
        QFETCH(QString, declaration);
        FontWindow mainWindow;
        Fixture f;
        ScopedMainWindow scoped { &mainWindow };
        const QString file = makeTemplateDb(f.dir + QStringLiteral("/Farben.tdbd"), defaultUserData(),
            declaration
                + QStringLiteral(", FontColor BIGINT, FontName VARCHAR(50), FontSize INTEGER, FontStyle INTEGER, "
                                 "BackColor BIGINT, FontOutline BOOLEAN"));
        // Values follow the declared column order, so BackColor is 224 and the outline is 0.
        WindowChecks::execute(file, "INSERT INTO colortable VALUES ('A', 16777215, 'Arial', 14, 0, 224, 0)");
        QVERIFY(f.open(file));
        TSqlTable* main = f.module.tcolorTable();
        // dm's table counts the unsized key as 3 characters.
        QCOMPARE(main->FieldSize(main->FieldByName("CHAR")), 3);

        TfcolorTable w;
        w.resize(1900, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.CharSize(), 50);
        w.resize(824, 517);
        QCoreApplication::processEvents();
        TDBCtrlGrid* g = w.cg_colorTable();
        // The window counts it as 50, so columns use 750 pixels each and the grid formula never
        // divides by 0.
        QCOMPARE(g->ColCount(), qBound(1, (g->width() - 20) / 750, 100));
        const QImage img = g->grab().toImage();
        // Panel 0 still paints row 'A's background 224.
        QVERIFY(TestSupport::countColor(img, rgbOf(TColor(224)), g->PanelRect(0)) > 0);
        w.cxDBNavigator1()->Click(TDBNavigator::nbInsert);
        // Counts rows whose key is exactly 50 question marks: length 50, and nothing left once
        // every '?' is removed.
        QCOMPARE(
            value(file, "SELECT COUNT(*) FROM colortable WHERE length(\"CHAR\")=50 AND replace(\"CHAR\", '?', '')=''")
                .toInt(),
            1);
        QCOMPARE(f.ui.errors(), QStringList());
        f.ui.confirmAnswers = { true };
        w.close();
    }

    void panelsPaintTheirRowsLook()
    {
        ColorFixture c;
        c.w.resize(824, 517);
        QCoreApplication::processEvents();
        TDBCtrlGrid* g = c.w.cg_colorTable();
        // A 2×2 grid puts row '1' in panel 0 and row 'A' in panel 1.
        g->SetColCount(2);
        g->SetRowCount(2);
        const QImage img = g->grab().toImage();
        const QRect first = g->PanelRect(0), second = g->PanelRect(1);
        // Row '1' (current): background $00E0FF inside, a blue frame of 3 pixels around it.
        const QRect inner1 = first.adjusted(3, 3, -3, -3);
        QVERIFY(TestSupport::countColor(img, rgbOf(TColor(57599)), inner1) > inner1.width() * inner1.height() / 2);
        // One pixel inside the panel's corner lies in the frame.
        QCOMPARE(img.pixel(first.left() + 1, first.top() + 1) & 0xFFFFFF, QRgb(0x0000FF));
        // Row '1's background does not spill into the second panel.
        QCOMPARE(TestSupport::countColor(img, rgbOf(TColor(57599)), second), 0);
        // Row 'A': background $0000E0, not current, so no blue frame.
        const QRect inner2 = second.adjusted(3, 3, -3, -3);
        QVERIFY(TestSupport::countColor(img, rgbOf(TColor(224)), inner2) > inner2.width() * inner2.height() / 4);
        QVERIFY(img.pixel(second.left() + 1, second.top() + 1) != qRgb(0, 0, 255));

        // While a row is edited every panel is blank.
        c.t()->Edit();
        const QImage editing = g->grab().toImage();
        QCOMPARE(TestSupport::countColor(editing, rgbOf(TColor(57599))), 0);
        QCOMPARE(TestSupport::countColor(editing, rgbOf(TColor(224))), 0);
        // Cancel returns the table to browse state without writing anything.
        c.t()->Cancel();
    }

    void typingInTheInspectorEditsUntilEnter()
    {
        ColorFixture c;
        c.go("1");
        TInspectorItem* key = c.row(0);
        // Starting an edit on the key row puts the table in edit state; setting the value posts it
        // and returns to browse, renaming the row to SCH in the file.
        Q_EMIT c.w.insp_colorTable()->EditStarted(key);
        QCOMPARE(c.t()->State(), TDataSetState::dsEdit);
        QVERIFY(c.w.insp_colorTable()->SetItemValue(key, QStringLiteral("SCH")));
        QCOMPARE(c.t()->State(), TDataSetState::dsBrowse);
        QCOMPARE(value(c.file, "SELECT COUNT(*) FROM colortable WHERE \"CHAR\"='SCH'").toInt(), 1);
        // Outline from the list.
        QVERIFY(c.w.insp_colorTable()->SetItemValue(c.row(6), QStringLiteral("Wahr")));
        QCOMPARE(c.stored("FontOutline", "SCH").toInt(), 1);
        // A key longer than the column is refused at the row; the record keeps its key.
        QVERIFY(!c.w.insp_colorTable()->SetItemValue(key, QString(51, QLatin1Char('x'))));
        QCOMPARE(c.f.ui.errors().size(), 1);
        QVERIFY(c.f.ui.errors().first().startsWith(QStringLiteral("CHAR: ")));
        QCOMPARE(key->Value().toString(), QStringLiteral("SCH"));
        QCOMPARE(c.t()->State(), TDataSetState::dsBrowse);
    }

    // Another program changed the row since the window read it: the outline is not written;
    // No keeps the window's view, Yes reloads the stored row.
    void changedElsewhere()
    {
        ColorFixture c;
        c.go("A");
        // The file now differs from what the window read for row 'A' (outline 1, background 224).
        WindowChecks::execute(c.file, "UPDATE colortable SET FontOutline = 0, BackColor = 255 WHERE \"CHAR\" = 'A'");
        // With No, the toggle is not written, the file keeps the outside program's 0 and the
        // window keeps showing 224.
        c.f.ui.confirmAnswers = { false };
        c.w.a_fontOutline()->trigger();
        QCOMPARE(c.f.ui.confirms(), QStringList { "str_colorChanged" });
        QCOMPARE(c.stored("FontOutline", "A").toInt(), 0);
        QCOMPARE(c.t()->State(), TDataSetState::dsBrowse);
        QCOMPARE(c.t()->FieldValue(c.t()->FieldByName("BackColor")).toInt(), 224);
        // With Yes, the window reloads the stored row, so it now shows background 255 and is still
        // on 'A'. The third toggle finds no difference, writes outline 1 and leaves the outside
        // program's background 255.
        c.f.ui.confirmAnswers = { true };
        c.w.a_fontOutline()->trigger();
        QCOMPARE(c.f.ui.confirms().size(), 2);
        QCOMPARE(c.t()->FieldValue(c.t()->FieldByName("BackColor")).toInt(), 255);
        QCOMPARE(c.t()->FieldValue(c.t()->FieldByName("CHAR")).toString(), QStringLiteral("A"));
        c.w.a_fontOutline()->trigger();
        QCOMPARE(c.stored("FontOutline", "A").toInt(), 1);
        QCOMPARE(c.stored("BackColor", "A").toInt(), 255);
        QCOMPARE(c.f.ui.errors(), QStringList());
    }

    // Another program deleted the row shown and added one, which SQLite gave the same row id:
    // neither a change nor a delete of the row shown lands on the new one; the user is asked.
    void staleRowIsNotWrittenOver_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("outline") << false;
        QTest::newRow("delete") << true;
    }
    void staleRowIsNotWrittenOver()
    {
        QFETCH(bool, deleting);
        ColorFixture c;
        c.go("A");
        // 'A' holds the largest rowid, so once it is deleted SQLite gives the next insert this
        // same rowid; the check after the insert confirms it.
        const qint64 id = c.t()->CurrentRowId();
        QCOMPARE(value(c.file, "SELECT MAX(rowid) FROM colortable").toLongLong(), id);
        WindowChecks::execute(c.file, "DELETE FROM colortable WHERE \"CHAR\" = 'A'");
        WindowChecks::execute(c.file,
            "INSERT INTO colortable (\"CHAR\", FontColor, FontName, FontSize, FontStyle, BackColor, FontOutline) "
            "VALUES ('Q', 7, 'Arial', 9, 0, 99, 1)");
        QCOMPARE(value(c.file, "SELECT rowid FROM colortable WHERE \"CHAR\" = 'Q'").toLongLong(), id);
        // A snapshot of every row with its rowid; after the action the file must match it exactly.
        const QList<QVariantList> theirs = query(c.file, "SELECT rowid, * FROM colortable ORDER BY rowid");
        // Scripted answers for the confirmations that may follow; the test requires that one of
        // them is str_colorChanged.
        c.f.ui.confirmAnswers = { true, false };
        if (deleting)
            c.w.cxDBNavigator1()->Click(TDBNavigator::nbDelete);
        else
            c.w.a_fontOutline()->trigger();
        QCOMPARE(query(c.file, "SELECT rowid, * FROM colortable ORDER BY rowid"), theirs);
        QVERIFY(c.f.ui.confirms().contains(QStringLiteral("str_colorChanged")));
        QCOMPARE(c.f.ui.errors(), QStringList());
        QCOMPARE(c.t()->State(), TDataSetState::dsBrowse);
    }

    void closing()
    {
        ColorFixture c;
        c.go("1");
        c.f.ui.colorAnswers = { TColor(0x445566) };
        // The dialog's new font colour for row '1' is confirmed.
        c.w.a_fontColor()->trigger();
        // Answering No to the close confirmation keeps the window open and its table active.
        c.f.ui.confirmAnswers = { false };
        c.w.close();
        QVERIFY(c.w.isVisible());
        QVERIFY(c.t()->Active());
        QCOMPARE(c.f.ui.confirms(), QStringList { "str_close_modul" });

        TSqlTable* main = c.f.module.tcolorTable();
        QVERIFY(main->Locate("CHAR", "1"));
        // dm's table still shows 0 for row '1': it does not see the window's change while the
        // window stays open.
        QCOMPARE(main->FieldValue(main->FieldByName("FontColor")).toLongLong(), 0);
        c.f.ui.confirmAnswers = { true };
        // Escape closes the window like close(), with the same confirmation, now answered yes.
        QTest::keyClick(&c.w, Qt::Key_Escape);
        QVERIFY(!c.w.isVisible());
        QVERIFY(!c.t()->Active());
        // dm's colour table has read the change.
        QVERIFY(main->Locate("CHAR", "1"));
        QCOMPARE(main->FieldValue(main->FieldByName("FontColor")).toLongLong(), 0x445566);
    }

    // With the shipped language file the inspector names its rows in German, not by the
    // table's column names.
    void inspectorRowsAreGerman()
    {
        FontWindow mainWindow;
        // Shipped provides the database together with the shipped language file, which gives the
        // German captions and title checked below.
        Shipped f(QStringLiteral("Farbcode.tdbd"));
        ScopedMainWindow scoped { &mainWindow };
        TfcolorTable w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList captions;
        for (TInspectorItem* item : w.insp_colorTable()->Items())
            captions << item->Caption();
        QCOMPARE(captions,
            QStringList({ "Zeichen", "Schriftfarbe", "Schriftart", "Schriftgröße", "Schriftstil", "Hintergrund",
                "Randschrift" }));
        QCOMPARE(w.windowTitle(), QStringLiteral("Farbtabelle"));
    }
};

TN_TEST(ColorTableWindow);
#include "tst_ColorTableWindow.moc"
