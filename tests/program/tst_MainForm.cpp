/*
 * Drives the program's main window through its commands, its widgets and synthesized key and mouse
 * events, and checks what the window, the data module and the stored template database show
 * afterwards. Each test slot builds its own Program fixture, which starts the modules and opens a
 * Standard or Professional template database from its folder. Most steps go through
 * Tfmain::MainCommand, the data module's actions (dm()->a_...) or keys typed into the records
 * grid. The helpers in the anonymous namespace turn the window's state into comparable values, and
 * capturePrinting swaps the print callback so that a test sees the printed records and flags
 * without a printer. Questions, file dialogs and messages are answered from p.ui's queued answers
 * and recorded in its log, so answers must be queued in the order the code asks for them.
 */
#include "SqlFile.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ProgramFixtures.h"

#include "SystemHelpers.h"
#include "TAutoCompleteItem.h"
#include "TLabelPrint.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "Tdm_templates.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "printing/TPreview.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "standard/TPControl.h"
#include "widgets/TDBNavigator.h"
#include "widgets/TPropertyInspector.h"
#include "windows/TfTemplateSetup.h"
#include "windows/TfcolorTable.h"
#include "windows/Tfmain.h"
#include "windows/TfmainGrid.h"
#include "windows/TfmainStatusPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace ProgramFixtures;

namespace
{
// The grid's state and the rest a command may change, as one text.
QString snapshot(Program& p)
{
    // Joins five parts with '/': the visibility of work area, layout panel and image, then the
    // column fields in visual order, each status panel's text, the count of selected rows and
    // every record. Two snapshots match only if all of these match; only the number of selected
    // rows is kept, so a different selection of the same size compares equal.
    Tfmain* w = p.fmain();
    QStringList parts;
    parts << QStringLiteral("work %1 layout %2 image %3")
                 .arg(w->p_main()->isVisible())
                 .arg(w->p_layout()->isVisible())
                 .arg(w->Image1()->isVisible());
    parts << w->g_main()->ColumnFields().join(QLatin1Char(','));
    for (int i = 0; i < Tfmain::PanelCount; ++i)
        parts << w->PanelText(i);
    parts << QString::number(w->g_main()->SelectedRecordRows().size());
    parts << p.records().join(QLatin1Char(';'));
    return parts.join(QLatin1Char('/'));
}

// Field 2's horizontal alignment in the Standard layout stored in template id of db.
THAlignment storedField2Alignment(const QString& db, int id)
{
    // The Design value holds UTF-16 code units as raw bytes. Dividing the size by 2 gives the
    // character count, so 10 bytes become 5 characters and an odd trailing byte is dropped.
    const QByteArray units = templateValue(db, QStringLiteral("Design"), id).toByteArray();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()), units.size() / 2);
    TLabelDesign design;
    // Parses the stored design into a fresh TLabelDesign, apart from the one the program holds, so
    // the result shows what the database stores rather than what is in force.
    design.LoadFromString(text);
    return design.Field2()->HAlignment();
}

// Sends keys where a user's typing goes: into the cell's editor while one is open.
void typeInto(TfmainGrid* grid, const QString& text)
{
    // The target is chosen again for each character. A key that opens the cell's editor is
    // followed by keys sent into that editor: for "A1", 'A' goes to the grid and '1' goes to the
    // editor if 'A' opened one.
    for (const QChar c : text)
        TestSupport::typeText(
            grid->IsEditing() ? grid->indexWidget(grid->currentIndex()) : static_cast<QWidget*>(grid), QString(c));
}

void pressKey(TfmainGrid* grid, Qt::Key key)
{
    // Uses the same target rule as typeInto, for one key such as Return, Tab or Escape, so the key
    // reaches an open editor first.
    QWidget* target = grid->IsEditing() ? grid->indexWidget(grid->currentIndex()) : static_cast<QWidget*>(grid);
    QTest::keyClick(target, key);
}

void clickRow(TfmainGrid* grid, int row, Qt::KeyboardModifiers modifiers = {})
{
    // Clicks the cell of the first shown column, because the record-number column (section 0) is
    // hidden and its visual rectangle would give no usable point.
    const QModelIndex index = grid->model()->index(row, grid->FirstShownColumn());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
}

// Lists the visible toolbar entries in order: a separator as "|", an action without an object name
// (such as a widget placed in the bar) as "widget", every other action by its object name.
QStringList visibleToolbarItems(QToolBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions())
        if (a->isVisible())
            out << (a->isSeparator()            ? QStringLiteral("|")
                    : a->objectName().isEmpty() ? QStringLiteral("widget")
                                                : a->objectName());
    return out;
}

// Returns the texts of the visible top-level menus, mnemonic ampersands included.
QStringList visibleMenus(QMenuBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions())
        if (a->isVisible())
            out << a->text();
    return out;
}

// rows holds the label records of the last print call, args its three flags, and calls counts the
// calls, so a test can tell "not printed" (0) from "printed nothing".
struct Printed {
    QStringList rows;
    QList<bool> args;
    int calls = 0;
};

// Replaces the print request: keeps the records handed to the print job.
void capturePrinting(Tfmain* w, Printed& printed)
{
    // The callback captures printed by reference, so the Printed must stay alive for as long as
    // the window can print.
    w->SetPrintLabels([&printed](bool CopyAll, bool Option, bool CheckEmpty) {
        ++printed.calls;
        printed.args = { CopyAll, Option, CheckEmpty };
        // Copies the records while the call runs, when the print job's records are in MemLabel;
        // printingNothingIsRefused finds MemLabel inactive outside such a call.
        printed.rows = rowsOf(*dm_templates()->MemLabel());
    });
}
} // namespace

// Each private slot is one Qt test; a slot with a _data twin runs once per row that the twin adds,
// with the row's values read by QFETCH.
class MainForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startUpMakesTheModulesAndShowsNoDatabase()
    {
        Program p;
        Tfmain* w = p.fmain();
        QCOMPARE(fmain(), w);
        QCOMPARE(MainWindow(), static_cast<IMainWindow*>(w));
        QVERIFY(dm() && dm_templates() && dm_language() && fTemplateSetup() && fcolorTable());
        QCOMPARE(fTemplateSetup()->parentWidget(), w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Tavindor Nelvo"));
        QVERIFY(!w->windowIcon().isNull());
        // Panel 0 carries the version read from the running executable's file, so the test
        // compares it against GetFileVersion on the same path.
        QCOMPARE(w->PanelText(0), GetFileVersion(QCoreApplication::applicationFilePath()));
        QVERIFY(w->PanelText(0).startsWith(QStringLiteral("Version ")));
        for (int i = 1; i < Tfmain::PanelCount; ++i)
            QCOMPARE(w->PanelText(i), QString());

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Before a database is open, the work area is hidden and Image1 stands in its place with a
        // loaded picture.
        QVERIFY(w->p_main()->isHidden());
        QVERIFY(w->Image1()->isVisible());
        QVERIFY(!w->Image1()->pixmap().isNull());
        // Only the program's commands until a database is open; the texts from the language file.
        dm()->al_ActionsUpdate();
        QCOMPARE(visibleToolbarItems(w->Toolbar()), (QStringList { "a_exit", "|", "a_openTemplates" }));
        QCOMPARE(visibleMenus(w->Main()), QStringList { dm()->a_CatProgramm()->text() });
        QCOMPARE(dm()->a_CatProgramm()->text(), QStringLiteral("&Programm"));
        QCOMPARE(dm()->a_exit()->text(), QStringLiteral("&Beenden"));
        // The top-right corner of the main menu bar holds a second menu bar, checked on its own
        // for the info menu.
        auto* right = qobject_cast<QMenuBar*>(w->Main()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(right);
        QCOMPARE(visibleMenus(right), QStringList { QStringLiteral("&Info") });

        QVERIFY(p.open(p.folder.standardDb()));
        dm()->al_ActionsUpdate();
        // Two "widget" entries appear after a database opens: toolbar actions without object
        // names, one of them alone between separators and one just before a_labelDesign.
        QCOMPARE(visibleToolbarItems(w->Toolbar()),
            (QStringList { "a_exit", "|", "a_openTemplates", "|", "a_CatData", "|", "widget", "|", "widget",
                "a_labelDesign", "a_previewLayout", "|", "a_saveGrid", "a_clearGrid", "|", "a_CatPrint" }));
        QCOMPARE(visibleMenus(w->Main()).size(), 3);
        // The Standard database offers three templates, and the first becomes current on opening.
        QCOMPARE(w->lcb_layout()->currentText(), QStringLiteral("Etiketten 70 x 36 (3 x 8)"));
        QCOMPARE(w->lcb_layout()->count(), 3);
        // The navigator works on MemData, the same data set whose records p.records() reads.
        QCOMPARE(w->cxNav()->DataSource()->DataSet(), static_cast<TDataSet*>(dm()->MemData()));
        // An empty log shows that starting and opening raised no message, question or error.
        QCOMPARE(p.ui.log, QStringList());
    }

    // Code 0 hides the work area for 0 and shows it for any other argument, in either mode.
    void workAreaFollowsCodeZero_data()
    {
        QTest::addColumn<bool>("professional");
        QTest::addColumn<int>("argument");
        for (bool professional : { false, true })
            for (int argument : { 1, 12345, -7, INT_MAX }) {
                const QString name
                    = QStringLiteral("%1 %2").arg(professional ? "Professional" : "Standard").arg(argument);
                QTest::newRow(qPrintable(name)) << professional << argument;
            }
    }
    void workAreaFollowsCodeZero()
    {
        QFETCH(bool, professional);
        QFETCH(int, argument);
        Program p;
        Tfmain* w = p.fmain();
        w->show();
        QVERIFY(p.open(professional ? p.folder.professionalDb() : p.folder.standardDb()));
        // The mode follows the database that was opened; panel 1 names it and panel 3 holds the
        // database path.
        QCOMPARE(dm()->Professional(), professional);
        QCOMPARE(w->PanelText(1), professional ? QStringLiteral("Professional") : QStringLiteral("Standard"));
        QCOMPARE(w->PanelText(3), professional ? p.folder.professionalDb() : p.folder.standardDb());

        // Argument 0 is the only value that hides the work area; the test hides first so that the
        // next call has something to show.
        w->MainCommand(MainMessages::mcWorkArea, 0);
        QVERIFY(w->p_main()->isHidden());
        QVERIFY(w->Image1()->isVisible());
        w->MainCommand(MainMessages::mcWorkArea, argument);
        QVERIFY(w->p_main()->isVisible());
        QVERIFY(!w->Image1()->isVisible());
        // The layout panel, the preview's print job and the first splitter handle are only for
        // Standard; in Professional, the preview has no print job and the handle is disabled.
        QCOMPARE(w->p_layout()->isVisible(), !professional);
        QCOMPARE(
            w->pv()->PrintJob(), professional ? nullptr : static_cast<TCustomPrintJob*>(dm_templates()->LabelPrint()));
        QCOMPARE(w->sp_main()->handle(1)->isEnabled(), !professional);
        // The property inspector edits LabelDesign in both modes.
        QCOMPARE(w->NxInsp()->Associate(), static_cast<QObject*>(dm_templates()->LabelDesign()));

        // Closing the database hides it again; the path stays in panel 3.
        p.ui.confirmAnswers = { true };
        // The one queued true answers the question before closing; closing empties panel 1 but
        // leaves the path in panel 3.
        dm()->CloseTemplateFile();
        QVERIFY(w->p_main()->isHidden());
        QCOMPARE(w->PanelText(1), QString());
        QVERIFY(!w->PanelText(3).isEmpty());
    }

    void statusPanels_data()
    {
        // Rows for indices 0 to PanelCount-1 expect that panel to change; 5, 1000, -1 and INT_MIN
        // expect no panel to change and nothing to be thrown.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("changed"); // the panel that takes the text, -1 none
        for (int i = 0; i < Tfmain::PanelCount; ++i)
            QTest::newRow(qPrintable(QStringLiteral("panel %1").arg(i))) << i << i;
        QTest::newRow("5") << 5 << -1;
        QTest::newRow("1000") << 1000 << -1;
        QTest::newRow("-1") << -1 << -1;
        QTest::newRow("INT_MIN") << INT_MIN << -1;
    }
    void statusPanels()
    {
        QFETCH(int, index);
        QFETCH(int, changed);
        Program p;
        Tfmain* w = p.fmain();
        QStringList before;
        for (int i = 0; i < Tfmain::PanelCount; ++i)
            before << w->PanelText(i);
        // Every panel is compared with its text from before the call, so a write to the wrong
        // panel shows up as much as a write for an invalid index.
        w->StatusText(index, QStringLiteral("neu"));
        for (int i = 0; i < Tfmain::PanelCount; ++i)
            QCOMPARE(w->PanelText(i), i == changed ? QStringLiteral("neu") : before.at(i));
    }

    void statusBarGeometry()
    {
        Program p;
        Tfmain* w = p.fmain();
        w->resize(1000, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // At a window width of 1000, panels 0 to 3 have fixed widths of 100, 100, 150 and 400, 750
        // pixels in all; panel 4 gets what remains, which must exceed 50.
        const int widths[] = { 100, 100, 150, 400 };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w->Panel(i)->width(), widths[i]);
        QVERIFY(w->Panel(4)->width() > 50);
        QCOMPARE(w->Panel(0)->frameShape(), QFrame::NoFrame);
        QCOMPARE(w->Panel(3)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // A long path is shortened in its middle: its start and its file name stay.
        const QString path = QStringLiteral("/home/etiketten/abteilung-buchhaltung-und-verwaltung/vorlagen-fuer-alle-"
                                            "ordnerruecken-und-registerschilder/2024/Standard.tdbd");
        // The panel shows a shortened text with U+2026 in the middle while its tooltip keeps the
        // whole path.
        w->StatusText(3, path);
        const QString shown = w->Panel(3)->ShownText();
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.startsWith(QStringLiteral("/home/")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("Standard.tdbd")), qPrintable(shown));
        QCOMPARE(w->Panel(3)->toolTip(), path);
    }

    void codesSevenAndAboveChangeNothing_data()
    {
        // 7, 8 and 1025 lie beyond the known codes and -1 below them; each is cast to
        // TMainCommandCode as it stands.
        QTest::addColumn<int>("code");
        QTest::newRow("7") << 7;
        QTest::newRow("8") << 8;
        QTest::newRow("1025") << 1025;
        QTest::newRow("-1") << -1;
    }
    void codesSevenAndAboveChangeNothing()
    {
        QFETCH(int, code);
        Program p;
        Tfmain* w = p.fmain();
        w->show();
        QVERIFY(p.open(p.folder.standardDb()));
        // A record and a full selection give the snapshot something that a stray command would
        // change.
        p.addRecord({ QStringLiteral("A1"), QStringLiteral("N1") });
        w->g_main()->selectAll();
        const QString before = snapshot(p);
        // Each code runs with arguments 0, 1 and 3, and each call must return 0.
        for (int argument : { 0, 1, 3 })
            QCOMPARE(w->MainCommand(MainMessages::TMainCommandCode(code), argument), 0);
        QCOMPARE(snapshot(p), before);
        QCOMPARE(p.ui.log, QStringList());
        // The window stays shown, so no code closed it, and the empty log shows no dialog was
        // raised.
        QVERIFY(w->isVisible());
    }

    // Columns for the first fields in field order, text cells completing from the shared list.
    void gridColumnsForTheFieldCount()
    {
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb(), QSize(1000, 700)));
        TfmainGrid* grid = w->g_main();
        const QStringList all { "Aktennummer", "Name", "Vorname", "Jahr", "Bemerkung" };
        // Right after opening, the grid shows all five fields in field order.
        QCOMPARE(grid->ColumnFields(), all);

        // Argument 3 keeps the first three fields; header section f shows field f, counted from 1,
        // so sections 4 and 5 are hidden and section 2 is "Name".
        w->MainCommand(MainMessages::mcBuildColumns, 3);
        QCOMPARE(grid->ColumnFields(), all.mid(0, 3));
        QHeaderView* h = grid->horizontalHeader();
        QVERIFY(h->isSectionHidden(0)); // the record number
        for (int f = 1; f <= 5; ++f)
            QCOMPARE(h->isSectionHidden(f), f > 3);
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));
        // The columns share the grid's width.
        int sum = 0;
        // Rounding may leave a few pixels, so the three shown widths must add up to the viewport's
        // width within 3.
        for (int f = 1; f <= 3; ++f)
            sum += h->sectionSize(f);
        QVERIFY2(qAbs(sum - grid->viewport()->width()) <= 3, qPrintable(QString::number(sum)));

        // Typing into the new-record row makes a record; the text becomes a completion.
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->setFocus();
        // FocusCell takes a model row and column; column 2 is Name.
        grid->FocusCell(0, 2);
        typeInto(grid, QStringLiteral("Müller"));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(editor);
        QVERIFY(editor->completer());
        // The completer's model comes from tiAutoEdit by field name, so every editor for Name
        // completes from one shared list.
        QCOMPARE(editor->completer()->model(), dm()->tiAutoEdit()->Model(QStringLiteral("Name")));
        // The Name editor limits input to 40 characters.
        QCOMPARE(editor->maxLength(), 40);
        pressKey(grid, Qt::Key_Return);
        // p.records() writes each record as its five fields joined by '|', so "|Müller|||" is an
        // empty file number, the name, and three empty fields.
        QCOMPARE(p.records(), QStringList { "|Müller|||" });
        QVERIFY(dm()->tiAutoEdit()->Items(QStringLiteral("Name")).contains(QStringLiteral("Müller")));
        // The next cell of the same record is current, not the new-record row.
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->currentIndex().column(), 3);

        grid->CommitEdit();
        grid->FocusCell(1, 2);
        // The lower-case prefix "mü" still finds "Müller", so completion ignores case. The prefix
        // is set by hand because the test reads the completer directly; "mü" itself is still
        // stored as typed.
        typeInto(grid, QStringLiteral("mü"));
        editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(editor);
        editor->completer()->setCompletionPrefix(editor->text());
        QCOMPARE(editor->completer()->currentCompletion(), QStringLiteral("Müller"));
        grid->CommitEdit();

        // Tab and Enter in the open completion list take the text and move on.
        for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Return }) {
            // Uses the last row, which is the new-record row, so each pass makes one more record;
            // the popup must be visible before the key is sent to it.
            const int row = grid->model()->rowCount() - 1;
            grid->FocusCell(row, 2);
            typeInto(grid, QStringLiteral("Mül"));
            editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
            QVERIFY(editor);
            QTRY_VERIFY(editor->completer()->popup()->isVisible());
            QTest::keyClick(editor->completer()->popup(), key);
            // Accepts either that no editor is open or that one is open in column 3, the next
            // cell.
            QVERIFY(!grid->IsEditing() || grid->currentIndex().column() == 3);
            QCOMPARE(grid->currentIndex().row(), row);
            QCOMPARE(grid->currentIndex().column(), 3);
        }
        // Both Tab and Enter took the typed "Mül", not the completion, because no entry of the
        // list was current.
        QCOMPARE(p.records(), (QStringList { "|Müller|||", "|mü|||", "|Mül|||", "|Mül|||" }));
        // An entry chosen from the list is taken whole.
        grid->FocusCell(grid->model()->rowCount() - 1, 2);
        typeInto(grid, QStringLiteral("Mü"));
        editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        QTRY_VERIFY(editor->completer()->popup()->isVisible());
        QAbstractItemModel* list = editor->completer()->completionModel();
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->index(r, 0).data().toString() == QStringLiteral("Müller"))
                editor->completer()->popup()->setCurrentIndex(list->index(r, 0));
        QTest::keyClick(editor->completer()->popup(), Qt::Key_Tab);
        QCOMPARE(p.records().last(), QStringLiteral("|Müller|||"));

        // More fields than the records have: an error, the columns built so far stay.
        w->MainCommand(MainMessages::mcBuildColumns, 9);
        QCOMPARE(p.ui.errors(), QStringList { QString::fromUtf8("Listenindex überschreitet das Maximum (6)") });
        QCOMPARE(grid->ColumnFields(), all);
    }

    // Fresh columns share the grid's width, also after another database was open.
    void freshColumnsShareTheWidth()
    {
        // After switching to the Professional database (the queued true answers the question
        // before closing the first one), each of the five fresh columns is within 5 pixels of a
        // fifth of the viewport: for a 1000-pixel viewport, each is about 200 pixels wide.
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb(), QSize(1100, 700)));
        // Pending events are processed so that the header has its final geometry before widths are
        // read.
        QCoreApplication::processEvents();
        p.ui.confirmAnswers = { true };
        QVERIFY(p.open(p.folder.professionalDb()));
        QCoreApplication::processEvents();
        TfmainGrid* grid = w->g_main();
        QHeaderView* h = grid->horizontalHeader();
        QCOMPARE(grid->ColumnCount(), 5);
        int sum = 0;
        for (int f = 1; f <= 5; ++f) {
            sum += h->sectionSize(f);
            QVERIFY2(qAbs(h->sectionSize(f) - grid->viewport()->width() / 5) <= 5,
                qPrintable(
                    QStringLiteral("%1: %2 of %3").arg(f).arg(h->sectionSize(f)).arg(grid->viewport()->width())));
        }
        QVERIFY(qAbs(sum - grid->viewport()->width()) <= 3);
    }

    // Tab and Enter go cell by cell through the shown columns, the new-record row included,
    // and start again at the first cell.
    void tabAndEnterCycleThroughTheCells()
    {
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        TfmainGrid* grid = w->g_main();
        w->MainCommand(MainMessages::mcBuildColumns, 3);
        // Moves Vorname in front, so the visual order is Vorname, Aktennummer, Name, and
        // FirstShownColumn returns model column 3.
        grid->MoveColumn(2, 0); // Vorname, Aktennummer, Name
        grid->setFocus();
        grid->FocusCell(0, grid->FirstShownColumn());
        QCOMPARE(grid->FirstShownColumn(), 3);
        // Trace: V1 goes into (0,3); Tab moves to (0,1) for A1; Return moves to (0,2) for N1; Tab
        // from the last visual cell goes down to the new-record row at (1,3).
        typeInto(grid, QStringLiteral("V1"));
        pressKey(grid, Qt::Key_Tab);
        typeInto(grid, QStringLiteral("A1"));
        pressKey(grid, Qt::Key_Return);
        typeInto(grid, QStringLiteral("N1"));
        pressKey(grid, Qt::Key_Tab);
        // On to the new-record row.
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->currentIndex().column(), 3);
        typeInto(grid, QStringLiteral("V2"));
        // After V2 and Tab, the second record is posted and the cursor stays in row 1 at column 1,
        // the next visual column.
        pressKey(grid, Qt::Key_Tab);
        QCOMPARE(p.records(), (QStringList { "A1|N1|V1||", "||V2||" }));
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->currentIndex().column(), 1);
        pressKey(grid, Qt::Key_Escape);
        // Without an editor, Enter moves on as well; from the last cell back to the first.
        grid->FocusCell(2, 2);
        pressKey(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->currentIndex().column(), 3);
        QCOMPARE(p.records().size(), 2);
    }

    // Tab stays in the grid; Ctrl+Tab leaves it, with or without an open cell, and keeps what
    // was typed.
    void ctrlTabLeavesTheGrid()
    {
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        TfmainGrid* grid = w->g_main();
        w->activateWindow();
        grid->setFocus();
        grid->FocusCell(0, grid->FirstShownColumn());
        typeInto(grid, QStringLiteral("A1"));
        // Ctrl+Tab is sent to the open editor, which must close with its text stored and focus
        // leaving both the grid and its children.
        QTest::keyClick(grid->indexWidget(grid->currentIndex()), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!grid->IsEditing());
        QVERIFY(QApplication::focusWidget() != grid && !grid->isAncestorOf(QApplication::focusWidget()));
        // Section 0 of a record string is its file number.
        QCOMPARE(p.records().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("A1"));
        grid->setFocus();
        // Ctrl+Shift+Backtab leaves the grid as well when no cell is open.
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != grid && !grid->isAncestorOf(QApplication::focusWidget()));
    }

    // The two grids take the two row styles the other way round: the records' grid starts
    // with the first (yellow), the template setup's with the second (blue).
    void rowColours_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("firstYellow");
        QTest::newRow("records") << "records" << true;
        QTest::newRow("template setup") << "template setup" << false;
    }
    void rowColours()
    {
        QFETCH(QString, grid);
        QFETCH(bool, firstYellow);
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb(), QSize(900, 600)));
        for (int i = 1; i <= 3; ++i)
            p.addRecord({ QStringLiteral("A%1").arg(i) });
        QTableView* view = w->g_main();
        int column = 5;
        if (grid == QLatin1String("template setup")) {
            TfTemplateSetup* setup = fTemplateSetup();
            setup->show();
            QVERIFY(QTest::qWaitForWindowExposed(setup));
            view = setup->g_templates();
            column = 1;
        }
        QAbstractItemModel* m = view->model();
        // The records grid has one row more than records, the new-record row, which has no
        // background and is marked "*" in its row header.
        QCOMPARE(m->rowCount(), grid == QLatin1String("records") ? 4 : 3);
        const auto background = [m](int row) {
            const QVariant v = m->data(m->index(row, 1), Qt::BackgroundRole);
            // The background may come as a QBrush or as a QColor, so both are turned into a QColor
            // before comparing.
            return v.typeId() == QMetaType::QBrush ? v.value<QBrush>().color() : v.value<QColor>();
        };
        const QColor yellow(255, 255, 185), blue(193, 218, 244);
        const QColor odd = firstYellow ? yellow : blue, even = firstYellow ? blue : yellow;
        QCOMPARE(background(0), odd);
        QCOMPARE(background(1), even);
        QCOMPARE(background(2), odd);
        if (grid == QLatin1String("records")) {
            QVERIFY(!m->data(m->index(3, 1), Qt::BackgroundRole).isValid());
            QCOMPARE(m->headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
        }

        // Selection and the current index are cleared before the grab so that no highlight covers
        // the row colour.
        view->clearSelection();
        view->selectionModel()->clearCurrentIndex();
        const QImage image = view->viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            const QRect cell = view->visualRect(m->index(row, column));
            // Samples 4 pixels in from the cell's right edge at mid-height; in the records grid,
            // column 5 holds no text in these records.
            const QColor seen = image.pixelColor(cell.right() - 4, cell.center().y());
            QCOMPARE(seen, row % 2 == 0 ? odd : even);
        }
        if (grid == QLatin1String("template setup"))
            fTemplateSetup()->hide();
    }

    // Each column completes from what was typed into it, never from another column.
    void eachColumnCompletesFromItsOwnValues_data()
    {
        QTest::addColumn<int>("typedColumn");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("probedColumn");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("offered");
        // Each row types one value into one column and then probes another column with a prefix;
        // the last column lists the completions expected there. "m" finding "Müller" shows the
        // match ignores case.
        QTest::newRow("file number in its column") << 1 << "2023/17" << 1 << "20" << QStringList { "2023/17" };
        QTest::newRow("file number not in Jahr") << 1 << "2023/17" << 4 << "20" << QStringList();
        QTest::newRow("name in its column")
            << 2 << QString::fromUtf8("Müller") << 2 << "m" << QStringList { QString::fromUtf8("Müller") };
        QTest::newRow("name not in Vorname") << 2 << QString::fromUtf8("Müller") << 3 << "M" << QStringList();
        QTest::newRow("remark not in file number") << 5 << "Akte rot" << 1 << "A" << QStringList();
    }
    void eachColumnCompletesFromItsOwnValues()
    {
        QFETCH(int, typedColumn);
        QFETCH(QString, typed);
        QFETCH(int, probedColumn);
        QFETCH(QString, prefix);
        QFETCH(QStringList, offered);
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        TfmainGrid* grid = w->g_main();
        w->activateWindow();
        grid->setFocus();
        grid->FocusCell(0, typedColumn);
        typeInto(grid, typed);
        pressKey(grid, Qt::Key_Return);
        // CommitEdit must report success after the Return, leaving exactly one record before
        // probing.
        QVERIFY(grid->CommitEdit());
        QCOMPARE(p.records().size(), 1);

        grid->FocusCell(1, probedColumn);
        typeInto(grid, prefix);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(editor && editor->completer());
        QCompleter* completer = editor->completer();
        completer->setCompletionPrefix(editor->text());
        QStringList seen;
        // setCurrentRow returns false past the last completion, so the loop collects every
        // completion for the prefix in order.
        for (int i = 0; completer->setCurrentRow(i); ++i)
            seen << completer->currentCompletion();
        QCOMPARE(seen, offered);
        // Escape drops the probe text so that it adds no second record.
        pressKey(grid, Qt::Key_Escape);
    }

    void gridLayoutIsStoredAndRestored()
    {
        Program p;
        Tfmain* w = p.fmain();
        w->resize(1000, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QString db = p.folder.standardDb();
        QVERIFY(p.open(db));
        TfmainGrid* grid = w->g_main();
        // Reads the id of the current template, the row that the grid layout is stored under.
        const int id = dm_templates()->idxMap()->FieldValue(Tdm_templates::idxLayout).toInt();
        w->MainCommand(MainMessages::mcBuildColumns, 4);
        // With four columns, moving column 2 to the front gives Vorname, Aktennummer, Name, Jahr;
        // Jahr is then hidden but keeps its place.
        grid->MoveColumn(2, 0);
        grid->SetColumnHidden(QStringLiteral("Jahr"), true);
        // The user widens a column by dragging its header's edge.
        QCoreApplication::processEvents();
        QHeaderView* header = grid->horizontalHeader();
        const int before = header->sectionSize(1);
        // Presses on the last pixel of section 1 and drags it 60 pixels right, so the section
        // grows by exactly 60.
        const QPoint edge(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(header->viewport(), edge + QPoint(60, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(60, 0));
        QCoreApplication::processEvents();
        QCOMPARE(header->sectionSize(1), before + 60);
        const QStringList order { "Vorname", "Aktennummer", "Name", "Jahr" };
        QCOMPARE(grid->ColumnFields(), order);

        // Saving reports one message and writes GridFieldCount 4 and a JSON GridLayout: view
        // "G_MAIN" and one column object per column in visual order, each with its field, width
        // and hidden flag.
        dm()->a_saveGrid()->trigger();
        QCOMPARE(p.ui.log, QStringList { QStringLiteral("message: ") + dm()->GetLangText("str_Layout_saved") });
        QCOMPARE(templateValue(db, QStringLiteral("GridFieldCount"), id).toInt(), 4);
        const QJsonObject stored
            = QJsonDocument::fromJson(templateValue(db, QStringLiteral("GridLayout"), id).toByteArray()).object();
        QCOMPARE(stored.value("view").toString(), QStringLiteral("G_MAIN"));
        const QJsonArray columns = stored.value("columns").toArray();
        QCOMPARE(columns.size(), 4);
        QCOMPARE(columns.at(0).toObject().value("field").toString(), QStringLiteral("Vorname"));
        QCOMPARE(columns.at(3).toObject().value("hidden").toBool(), true);

        // Rebuilt for 4 fields (choosing the template again): the stored layout comes back.
        const int wide = grid->horizontalHeader()->sectionSize(1);
        // The stored width of the second entry, Aktennummer, matches header section 1, so widths
        // are stored per column in pixels.
        QCOMPARE(columns.at(1).toObject().value("width").toInt(), wide);
        // The requested count, 4, equals the stored GridFieldCount, so the stored order, the
        // hidden Jahr (section 4) and the width all come back.
        w->MainCommand(MainMessages::mcBuildColumns, 4);
        QCOMPARE(grid->ColumnFields(), order);
        QVERIFY(grid->horizontalHeader()->isSectionHidden(4));
        QCOMPARE(grid->horizontalHeader()->sectionSize(1), wide);

        // A layout for 4 columns is not applied to 5: fresh columns in field order.
        w->MainCommand(MainMessages::mcBuildColumns, 5);
        QCOMPARE(grid->ColumnFields(), (QStringList { "Aktennummer", "Name", "Vorname", "Jahr", "Bemerkung" }));
        for (int f = 1; f <= 5; ++f)
            QVERIFY(!grid->horizontalHeader()->isSectionHidden(f));

        // Clearing asks; No keeps the layout, Yes clears it and rebuilds in field order.
        w->MainCommand(MainMessages::mcBuildColumns, 4);
        p.ui.log.clear();
        p.ui.confirmAnswers = { false };
        dm()->a_clearGrid()->trigger();
        QCOMPARE(p.ui.confirms(), QStringList { dm()->GetLangText("str_clearGridLayout") });
        // The clear question defaults to No, so pressing Enter keeps the layout.
        QCOMPARE(p.ui.confirmDefaults, QList<UiService::Answer> { UiService::No });
        QCOMPARE(templateValue(db, QStringLiteral("GridFieldCount"), id).toInt(), 4);
        QCOMPARE(grid->ColumnFields(), order);
        p.ui.confirmAnswers = { true };
        dm()->a_clearGrid()->trigger();
        // Yes sets both stored fields to NULL and rebuilds the four columns in field order with
        // nothing hidden.
        QVERIFY(templateValue(db, QStringLiteral("GridFieldCount"), id).isNull());
        QVERIFY(templateValue(db, QStringLiteral("GridLayout"), id).isNull());
        QCOMPARE(grid->ColumnFields(), (QStringList { "Aktennummer", "Name", "Vorname", "Jahr" }));
        QVERIFY(!grid->horizontalHeader()->isSectionHidden(4));
        QCOMPARE(p.ui.errors(), QStringList());
    }

    // A stored layout that cannot be read is ignored without a word.
    void unreadableLayoutIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("layout");
        // The explicit length 17 keeps the leading NUL bytes, which a plain C string would end at.
        QTest::newRow("not JSON") << QByteArray("\x00\x01 G_MAIN garbage", 17);
        QTest::newRow("another view") << QByteArray(R"({"view":"G_OTHER","columns":[]})");
        QTest::newRow("no columns") << QByteArray(R"({"view":"G_MAIN"})");
        // Each JSON row hides Jahr; if any row were applied, section 4 would be hidden, which the
        // test would catch.
        QTest::newRow("negative width") << QByteArray(
            R"({"view":"G_MAIN","columns":[{"field":"Jahr","width":-5,"hidden":true}]})");
        QTest::newRow("width as text") << QByteArray(
            R"({"view":"G_MAIN","columns":[{"field":"Jahr","width":"wide","hidden":true}]})");
        QTest::newRow("an array") << QByteArray(R"([1,2,3])");
    }
    void unreadableLayoutIsIgnored()
    {
        QFETCH(QByteArray, layout);
        Program p;
        Tfmain* w = p.fmain();
        w->show();
        QVERIFY(p.open(p.folder.standardDb()));
        // Writes through the open templates table on its current row, and GridFieldCount 5 matches
        // the build below, so only the layout's content decides.
        TSqlTable* t = dm_templates()->tTemplates();
        t->Edit();
        t->SetFieldValue(t->FieldByName(QStringLiteral("GridFieldCount")), 5);
        t->SetFieldValue(t->FieldByName(QStringLiteral("GridLayout")), layout);
        t->Post();
        w->MainCommand(MainMessages::mcBuildColumns, 5);
        QCOMPARE(w->g_main()->ColumnFields(), (QStringList { "Aktennummer", "Name", "Vorname", "Jahr", "Bemerkung" }));
        for (int f = 1; f <= 5; ++f)
            QVERIFY(!w->g_main()->horizontalHeader()->isSectionHidden(f));
        // An empty log shows that no error or message was raised for any of these layouts.
        QCOMPARE(p.ui.log, QStringList());
    }

    // A grid layout is a few hundred bytes: one beyond the cap is not read, so a huge one
    // costs no more than holding it.
    void oversizedLayoutIsIgnored_data()
    {
        QTest::addColumn<qint64>("entries"); // columns the layout names
        QTest::addColumn<qint64>("padding"); // blanks after them
        QTest::addColumn<bool>("applied");
        const QByteArray hideJahr = R"({"view":"G_MAIN","columns":[{"field":"Jahr","width":60,"hidden":true}]})";
        // hideJahr is the same text the SQL builds when entries is 0, so its length plus padding
        // is the stored size: room gives exactly kMaxLayoutBytes, and room + 1 gives one byte
        // more.
        const qint64 room = TfmainGrid::kMaxLayoutBytes - hideJahr.size();
        QTest::newRow("at the cap") << qint64(0) << room << true;
        QTest::newRow("a byte beyond") << qint64(0) << room + 1 << false;
        // Each column entry written by the SQL is 39 bytes, so 1.5 million of them store about
        // 58.5 million bytes.
        QTest::newRow("1.5 million columns") << qint64(1'500'000) << qint64(0) << false;
    }
    void oversizedLayoutIsIgnored()
    {
        QFETCH(qint64, entries);
        QFETCH(qint64, padding);
        QFETCH(bool, applied);
        Program p;
        const QString db = p.folder.standardDb();
        // Made by SQLite itself, so that the test holds no copy of its own.
        SqlFile::execute(db,
            QStringLiteral("UPDATE templates SET GridFieldCount = 5, GridLayout = CAST('{\"view\":\"G_MAIN\","
                           "\"columns\":[' || replace(hex(zeroblob(%1)), '00', '{\"field\":\"x\",\"width\":1,"
                           "\"hidden\":false},') || '{\"field\":\"Jahr\",\"width\":60,\"hidden\":true}]}' || "
                           "replace(hex(zeroblob(%2)), '00', ' ') AS BLOB)")
                    .arg(entries)
                    .arg(padding)
                + QStringLiteral(" WHERE ID = 1"));
        const qint64 stored
            = SqlFile::value(db, QStringLiteral("SELECT length(GridLayout) FROM templates WHERE ID = 1")).toLongLong();
        QVERIFY(stored >= entries * 39);
        Tfmain* w = p.fmain();
        w->show();
        // Measures peak memory around the open: growth must stay below three times the stored size
        // plus 64 MiB, e.g. about 175.5 million bytes plus 64 MiB for the 58.5 million-byte
        // layout.
        const qint64 before = TestSupport::peakMemory();
        QVERIFY(p.open(db));
        // Section 4 is Jahr: hidden only if the layout at the cap was read and applied.
        QCOMPARE(w->g_main()->horizontalHeader()->isSectionHidden(4), applied);
        const qint64 grown = TestSupport::peakMemory() - before;
        QVERIFY2(grown < 3 * stored + 64 * 1024 * 1024, qPrintable(QString::number(grown)));
        QCOMPARE(p.ui.log, QStringList());
    }

    // Without a current template the grid layout is neither stored nor cleared.
    void gridLayoutNeedsACurrentTemplate()
    {
        Program p;
        Tfmain* w = p.fmain();
        w->show();
        // The text must be found in the language file rather than coming back as its key, or the
        // logged error would prove nothing.
        const QString refused = w->Text(QStringLiteral("err_NoCurrentTemplate"));
        QVERIFY(refused != QStringLiteral("err_NoCurrentTemplate"));
        // Without a database, saving the grid shows the refusal as an error.
        w->MainCommand(MainMessages::mcSaveGrid, 0);
        QCOMPARE(p.ui.log, QStringList { QStringLiteral("error: ") + refused });

        const QString db = p.folder.standardDb();
        QVERIFY(p.open(db));
        // Closing idxMap leaves a database open but no current template, which is the case where
        // both commands must refuse.
        dm_templates()->idxMap()->Close();
        p.ui.log.clear();
        w->MainCommand(MainMessages::mcSaveGrid, 0);
        w->MainCommand(MainMessages::mcClearGrid, 0);
        QCOMPARE(p.ui.log, (QStringList { QStringLiteral("error: ") + refused, QStringLiteral("error: ") + refused }));
        for (int id : { 1, 2, 3 }) {
            // toInt gives 0 for NULL, so this accepts only a NULL or zero count, while the layout
            // must stay NULL for each of the three templates.
            QCOMPARE(templateValue(db, QStringLiteral("GridFieldCount"), id).toInt(), 0);
            QVERIFY(templateValue(db, QStringLiteral("GridLayout"), id).isNull());
        }
    }

    // The template chooser makes a template current; each template keeps its own layout.
    void templateChooserSelectsATemplate()
    {
        Program p;
        Tfmain* w = p.fmain();
        w->show();
        QVERIFY(p.open(p.folder.standardDb()));
        TfmainGrid* grid = w->g_main();
        grid->SetColumnHidden(QStringLiteral("Bemerkung"), true);
        // Stores the hidden Bemerkung for template 1 only.
        w->MainCommand(MainMessages::mcSaveGrid, 0);
        QComboBox* chooser = w->lcb_layout();
        chooser->setCurrentIndex(1);
        // setCurrentIndex by itself does not emit activated, so the signal is emitted by hand as a
        // user's choice would.
        Q_EMIT chooser->activated(1);
        QCOMPARE(dm_templates()->idxMap()->FieldValue(Tdm_templates::idxLayout).toInt(), 2);
        // Template 2 has five print columns and no stored layout of its own, so Bemerkung is shown
        // again.
        QCOMPARE(dm_templates()->LabelPrint()->PColCount(), 5);
        QVERIFY(!grid->horizontalHeader()->isSectionHidden(5));
        chooser->setCurrentIndex(0);
        Q_EMIT chooser->activated(0);
        // Back on template 1, its stored layout hides Bemerkung again.
        QVERIFY(grid->horizontalHeader()->isSectionHidden(5));
        // Leaving the open list with Tab chooses where it stands.
        chooser->showPopup();
        chooser->view()->setCurrentIndex(chooser->model()->index(2, 0));
        QTest::keyClick(chooser->view(), Qt::Key_Tab);
        QVERIFY(!chooser->view()->isVisible());
        QCOMPARE(dm_templates()->idxMap()->FieldValue(Tdm_templates::idxLayout).toInt(), 3);
        // Selecting a template from code moves the chooser to that template's entry, index 0 for
        // template 1.
        dm_templates()->SelectTemplate(1);
        QCOMPARE(chooser->currentIndex(), 0);
        // Selecting from code moves the chooser along.
        dm_templates()->SelectTemplate(3);
        QCOMPARE(chooser->currentText(), QStringLiteral("Registerschild 105 x 48 (2 x 6)"));
        QCOMPARE(p.ui.errors(), QStringList());
    }

    // The selected rows print in the order they were selected, each with the fields of the
    // grid's columns taken by name, whatever the columns' order.
    void printingTheSelectedRows()
    {
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        // Row r of the grid holds record r+1, so row 3 is A4 and row 1 is A2.
        for (int i = 1; i <= 5; ++i)
            p.addRecord({ QStringLiteral("A%1").arg(i), QStringLiteral("N%1").arg(i), QStringLiteral("V%1").arg(i),
                QStringLiteral("J%1").arg(i), QStringLiteral("B%1").arg(i) });
        Printed printed;
        capturePrinting(w, printed);
        TfmainGrid* grid = w->g_main();
        w->MainCommand(MainMessages::mcBuildColumns, 3);
        grid->MoveColumn(2, 0);
        // Two moves mix the three shown columns, so matching by field name and not by position is
        // what puts each value in its field.
        grid->MoveColumn(2, 1);

        clickRow(grid, 3);
        clickRow(grid, 1, Qt::ControlModifier);
        clickRow(grid, 4, Qt::ControlModifier);
        // SelectedRecordRows keeps the order of the clicks: 3, then 1, then 4.
        QCOMPARE(grid->SelectedRecordRows(), (QList<int> { 3, 1, 4 }));
        dm()->a_printSelect()->trigger();
        QCOMPARE(printed.calls, 1);
        // Printing the selection passes the flags false, true, true to the print callback.
        QCOMPARE(printed.args, (QList<bool> { false, true, true }));
        // Only the three shown fields are filled on each label; Jahr and Bemerkung stay empty
        // because their columns are not in the grid.
        QCOMPARE(printed.rows, (QStringList { "A4|N4|V4||", "A2|N2|V2||", "A5|N5|V5||" }));
        // The rows stay selected; the records to print are gone.
        const QList<int> stillSelected = grid->SelectedRecordRows();
        // Compared as a set: the rows stay selected, though their order is not checked.
        QCOMPARE(QSet<int>(stillSelected.begin(), stillSelected.end()), (QSet<int> { 1, 3, 4 }));
        QCOMPARE(p.records().size(), 5);

        // All rows, in grid order; no row stays selected.
        dm()->a_printAll()->trigger();
        QCOMPARE(printed.calls, 2);
        // Printing all sends every record in grid order and clears the selection afterwards.
        QCOMPARE(printed.rows, (QStringList { "A1|N1|V1||", "A2|N2|V2||", "A3|N3|V3||", "A4|N4|V4||", "A5|N5|V5||" }));
        QCOMPARE(grid->SelectedRecordRows(), QList<int>());
        QCOMPARE(p.ui.errors(), QStringList());

        // A print that fails leaves every row selected.
        w->SetPrintLabels([](bool, bool, bool) { throw Exception(QStringLiteral("Drucker aus")); });
        dm()->a_printAll()->trigger();
        QCOMPARE(p.ui.errors(), QStringList { QStringLiteral("Drucker aus") });
        QCOMPARE(grid->SelectedRecordRows().size(), 5);
        // The new-record row is no record: it is not selected with them.
        QVERIFY(!grid->selectionModel()->isRowSelected(grid->model()->rowCount() - 1, QModelIndex()));
    }

    // Nothing selected, or no records: the print request refuses with "err_NoData2Print".
    void printingNothingIsRefused()
    {
        Program p;
        Tfmain* w = p.fmain();
        w->show();
        QVERIFY(p.open(p.folder.standardDb()));
        const QString refused = dm()->GetLangText(QStringLiteral("err_NoData2Print"));
        // No records yet, so printing all is refused.
        dm()->a_printAll()->trigger();
        p.addRecord({ QStringLiteral("A1") });
        w->g_main()->clearSelection();
        // One record, nothing selected, so printing the selection is refused with the same text.
        dm()->a_printSelect()->trigger();
        QCOMPARE(p.ui.log, (QStringList { QStringLiteral("error: ") + refused, QStringLiteral("error: ") + refused }));
        QVERIFY(!dm_templates()->MemLabel()->Active());
    }

    // The navigator's Insert opens the new record at the end, the cursor in its first cell; it
    // is posted only once something is typed, and left untouched it is no record at all.
    void navigatorInsertPostsNothingUntilTyped_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("type") << "type";
        QTest::newRow("escape") << "escape";
        QTest::newRow("click another row") << "click";
        QTest::newRow("print all") << "print all";
        QTest::newRow("exit") << "exit";
    }
    void navigatorInsertPostsNothingUntilTyped()
    {
        QFETCH(QString, then);
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        p.addRecord({ QStringLiteral("A1") });
        p.addRecord({ QStringLiteral("A2") });
        dm()->SetDataModified(false);
        Printed printed;
        capturePrinting(w, printed);
        TfmainGrid* grid = w->g_main();
        w->activateWindow();
        grid->FocusCell(0, 2);
        // RecNo counts from 1, so focusing row 0 makes record 1 current.
        QCOMPARE(dm()->MemData()->RecNo(), 1);
        // Insert puts the cursor in the new-record row, row 2 after two records, at column 1, with
        // its editor open, yet posts no record and sets no modified mark.
        w->cxNav()->Action(TDBNavigator::nbInsert)->trigger();
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(grid->currentIndex().column(), 1);
        QVERIFY(grid->IsEditing());
        const QStringList two { "A1||||", "A2||||" };
        QCOMPARE(p.records(), two);
        QVERIFY(!dm()->IsDataModified());
        if (then == QLatin1String("type")) {
            typeInto(grid, QStringLiteral("A3"));
            // Only typing and Return post the third record and set the modified mark.
            pressKey(grid, Qt::Key_Return);
            QCOMPARE(p.records(), (QStringList { "A1||||", "A2||||", "A3||||" }));
            QVERIFY(dm()->IsDataModified());
        } else if (then == QLatin1String("escape")) {
            pressKey(grid, Qt::Key_Escape);
            QVERIFY(!grid->IsEditing());
        } else if (then == QLatin1String("click")) {
            clickRow(grid, 0);
            QCOMPARE(grid->currentIndex().row(), 0);
        } else if (then == QLatin1String("print all")) {
            dm()->a_printAll()->trigger();
            // Printing all while the inserted row is untouched prints just the two records.
            QCOMPARE(printed.rows, two);
        } else {
            // Only the exit question is answered; with no modified records, no save question
            // follows.
            p.ui.confirmAnswers = { true };
            dm()->a_exit()->trigger();
            QVERIFY(!w->isVisible());
            // Nothing changed: only the question whether to end the program.
            QCOMPARE(p.ui.confirms(), QStringList { dm()->GetLangText(QStringLiteral("str_prg_exit")) });
        }
        // In every case that neither typed nor exited, the records and the modified mark stay as
        // they were before Insert.
        if (then != QLatin1String("type") && then != QLatin1String("exit")) {
            QCOMPARE(p.records(), two);
            QVERIFY(!dm()->IsDataModified());
        }
        QCOMPARE(p.ui.errors(), QStringList());
    }

    // A value with a character the field cannot hold is refused with the German message, and
    // nothing typed is lost: the cell stays open with the value, the refused character
    // selected, so that typing on corrects it; every key after that goes where it belongs.
    void aRefusedCharacterKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<bool>("newRecord");
        for (const bool newRecord : { true, false }) {
            const char* where = newRecord ? "new record" : "existing record";
            // Seven ways of leaving the cell times new or existing record give 14 rows.
            for (const char* leave : { "Tab", "Enter", "Backtab", "Ctrl+Tab", "click", "print all", "exit" })
                QTest::addRow("%s, %s", leave, where) << QString::fromLatin1(leave) << newRecord;
        }
    }
    void aRefusedCharacterKeepsWhatWasTyped()
    {
        QFETCH(QString, leave);
        QFETCH(bool, newRecord);
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        // Vorname "Alt" is the value that the refused typing would have replaced in the existing
        // record.
        p.addRecord({ QStringLiteral("A1"), QStringLiteral("N1"), QStringLiteral("Alt") });
        dm()->SetDataModified(false);
        Printed printed;
        capturePrinting(w, printed);
        TfmainGrid* grid = w->g_main();
        w->activateWindow();
        grid->setFocus();
        const int row = newRecord ? 1 : 0;
        grid->FocusCell(row, 3);
        // "Ayşe" goes into column 3, Vorname, which cannot hold "ş".
        typeInto(grid, QString::fromUtf8("Ayşe"));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(editor);
        const QString name = QString::fromUtf8("Ayşe");
        if (leave == QLatin1String("Tab") || leave == QLatin1String("Enter") || leave == QLatin1String("Backtab"))
            pressKey(grid,
                leave == QLatin1String("Tab")         ? Qt::Key_Tab
                    : leave == QLatin1String("Enter") ? Qt::Key_Return
                                                      : Qt::Key_Backtab);
        else if (leave == QLatin1String("Ctrl+Tab"))
            QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
        else if (leave == QLatin1String("click"))
            clickRow(grid, newRecord ? 0 : 1);
        else if (leave == QLatin1String("print all"))
            dm()->a_printAll()->trigger();
        else {
            // The two answers are queued but none is used: the refusal comes before any question
            // is asked, and the window stays.
            p.ui.confirmAnswers = { true, true };
            dm()->a_exit()->trigger();
            QVERIFY(w->isVisible());
            QCOMPARE(p.ui.confirms(), QStringList());
        }
        // One box, in German, naming the field and the character.
        const QStringList errors = p.ui.errors();
        // Exactly one error box, naming the field "Vorname", the character and the word "Zeichen".
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("Vorname")) && errors.first().contains(QString::fromUtf8("ş"))
                && errors.first().contains(QStringLiteral("Zeichen")),
            qPrintable(errors.first()));
        QCOMPARE(printed.calls, 0);
        // The cell keeps the value, the cursor on the refused character; the records are as before.
        QVERIFY(grid->IsEditing());
        QCOMPARE(grid->indexWidget(grid->currentIndex()), editor);
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(grid->currentIndex().column(), 3);
        QCOMPARE(editor->text(), name);
        // "ş" is at index 2 of "Ayşe", so the selection covers that one character and the cursor
        // stands at 2; the next letter typed replaces it.
        QCOMPARE(editor->selectedText(), QString::fromUtf8("ş"));
        QCOMPARE(editor->cursorPosition(), 2);
        QCOMPARE(QApplication::focusWidget(), editor);
        // Neither the record nor the modified mark changed, whichever way leaving was tried.
        QCOMPARE(p.records(), QStringList { "A1|N1|Alt||" });
        QVERIFY(!dm()->IsDataModified());

        // The user types the one letter and goes on with the record.
        typeInto(grid, QStringLiteral("s"));
        pressKey(grid, Qt::Key_Tab);
        typeInto(grid, QStringLiteral("1990"));
        pressKey(grid, Qt::Key_Tab);
        QCOMPARE(p.records(),
            newRecord ? (QStringList { "A1|N1|Alt||", "||Ayse|1990|" }) : (QStringList { "A1|N1|Ayse|1990|" }));
        // The corrected value raises no new error, so the count stays at 1.
        QCOMPARE(p.ui.errors().size(), 1);

        // Escape takes a refused value back as any other.
        grid->FocusCell(0, 5);
        typeInto(grid, QString::fromUtf8("€ ok, ✓"));
        pressKey(grid, Qt::Key_Tab);
        QCOMPARE(p.ui.errors().size(), 2);
        QVERIFY(grid->IsEditing());
        editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        QCOMPARE(editor->selectedText(), QString::fromUtf8("✓"));
        pressKey(grid, Qt::Key_Escape);
        QVERIFY(!grid->IsEditing());
        // Escape drops the refused text; the first record's Bemerkung (section 4) stays empty and
        // no record holds it.
        QCOMPARE(p.records().first().section(QLatin1Char('|'), 4), QString());
    }

    // A record whose last value is still in its cell's editor (typed into the new-record row)
    // is one of the records each command reads.
    void theRecordBeingTypedIsTaken_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("print all") << "print all";
        QTest::newRow("print selected") << "print selected";
        QTest::newRow("save") << "save";
        QTest::newRow("exit") << "exit";
        QTest::newRow("open another database") << "open";
    }
    void theRecordBeingTypedIsTaken()
    {
        QFETCH(QString, command);
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        p.addRecord({ QStringLiteral("A1"), QStringLiteral("N1") });
        dm()->SetDataModified(false);
        Printed printed;
        capturePrinting(w, printed);
        TfmainGrid* grid = w->g_main();
        w->activateWindow();
        grid->setFocus();
        // The new-record row is row 1; typing "A2" leaves its editor open with nothing posted yet.
        grid->FocusCell(1, grid->FirstShownColumn());
        typeInto(grid, QStringLiteral("A2"));
        QVERIFY(grid->IsEditing());
        const QString file = p.folder.dir + QStringLiteral("/getippt.tvd2");
        const QString typed = QStringLiteral("A2||||");
        // Printing all includes the record still in its editor, after the posted one.
        if (command == QLatin1String("print all")) {
            dm()->a_printAll()->trigger();
            QCOMPARE(printed.rows, (QStringList { QStringLiteral("A1|N1|||"), typed }));
        } else if (command == QLatin1String("print selected")) {
            dm()->a_printSelect()->trigger();
            QCOMPARE(printed.rows, QStringList { typed });
            // Printing the selection prints only the typed record, and its row becomes the
            // selection.
            QCOMPARE(grid->SelectedRecordRows(), QList<int> { 1 });
        } else if (command == QLatin1String("save")) {
            // The same file name answers both the save dialog and the load dialog, so loading
            // reads back what was just saved.
            p.ui.fileAnswers = { file };
            dm()->a_saveData()->trigger();
            QVERIFY(!dm()->IsDataModified());
            p.ui.fileAnswers = { file };
            dm()->a_loadData()->trigger();
            QCOMPARE(p.records(), (QStringList { QStringLiteral("A1|N1|||"), typed }));
        } else {
            // Closing the records asks to save them: the typed record changed them.
            p.ui.confirmAnswers = { true, true };
            p.ui.fileAnswers = { file };
            if (command == QLatin1String("exit")) {
                dm()->a_exit()->trigger();
                QVERIFY(!w->isVisible());
            } else {
                // Opening another database asks for the database file first and for the data file
                // second, so the database path goes in front.
                p.ui.fileAnswers.push_front(p.folder.professionalDb());
                dm()->a_openTemplates()->trigger();
                QVERIFY(dm()->Professional());
            }
            QCOMPARE(p.ui.confirms().last(), dm()->GetLangText(QStringLiteral("str_save_data")));
            QVERIFY(QFile::exists(file));
        }
        // Each command leaves no cell open and shows no error.
        QVERIFY(!grid->IsEditing());
        QCOMPARE(p.ui.errors(), QStringList());
    }

    // Opening a template database that cannot be used leaves the open one as it is: no
    // question, the records and the status bar unchanged.
    void aDatabaseThatCannotBeOpenedKeepsTheOpenOne_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "text";
        QTest::newRow("cut in half") << "cut";
        QTest::newRow("no templates table") << "no templates";
        QTest::newRow("no colour table") << "no colortable";
    }
    void aDatabaseThatCannotBeOpenedKeepsTheOpenOne()
    {
        QFETCH(QString, damage);
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        p.addRecord({ QStringLiteral("A1"), QStringLiteral("N1") });
        // Each damage starts from a copy of the Professional database, so only the damage makes it
        // unusable.
        const QString bad = p.folder.templatesDir() + QStringLiteral("Kaputt.tdbd");
        QVERIFY(QFile::copy(p.folder.professionalDb(), bad));
        QFile file(bad);
        if (damage == QLatin1String("text")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Aktennummer;Name\n4711;Meier\n");
            file.close();
        } else if (damage == QLatin1String("cut")) {
            QVERIFY(file.resize(file.size() / 2));
        } else {
            // "no templates" and "no colortable" give the table names "templates" and "colortable"
            // to drop.
            const QString table = damage.section(QLatin1Char(' '), 1);
            SqlFile::execute(bad, QStringLiteral("DROP TABLE ") + table);
        }
        const QString before = snapshot(p);
        p.ui.fileAnswers = { bad };
        // Answers are queued as if the close question would come, but none may be used: the bad
        // file is refused before any question.
        p.ui.confirmAnswers = { true, false };
        dm()->a_openTemplates()->trigger();
        QCOMPARE(p.ui.errors().size(), 1);
        QCOMPARE(p.ui.confirms(), QStringList());
        QVERIFY(dm()->IsConnected());
        // The Standard database stays connected, and snapshot, panel 3 and the visible work area
        // are unchanged.
        QCOMPARE(dm()->db()->Location(), p.folder.standardDb());
        QCOMPARE(snapshot(p), before);
        QCOMPARE(w->PanelText(3), p.folder.standardDb());
        QVERIFY(w->p_main()->isVisible());
        // A good file still opens after the question.
        p.ui.log.clear();
        // The answers still queued from the failed attempt serve this one: its close question
        // takes the waiting true.
        p.ui.fileAnswers = { p.folder.professionalDb() };
        dm()->a_openTemplates()->trigger();
        QCOMPARE(p.ui.errors(), QStringList());
        QCOMPARE(w->PanelText(3), p.folder.professionalDb());
    }

    // Loading a label data file that is cut short leaves the grid as it was: its records,
    // its current cell, its modified mark; one error, no question.
    void aDamagedDataFileKeepsTheGrid()
    {
        Program p;
        Tfmain* w = p.fmain();
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        p.addRecord({ QStringLiteral("A1"), QStringLiteral("N1") });
        p.addRecord({ QStringLiteral("A2"), QStringLiteral("N2") });
        const QString file = p.folder.dir + QStringLiteral("/kaputt.tvd2");
        p.ui.fileAnswers = { file };
        dm()->a_saveData()->trigger();
        QFile saved(file);
        // Cutting the last 3 bytes leaves a file that starts like a valid one but is short at its
        // end.
        QVERIFY(saved.resize(saved.size() - 3));
        // A third record, A3, sets the modified mark, and row 1 is made current, so any change to
        // records, cell or mark would show.
        p.addRecord({ QStringLiteral("A3") });
        TfmainGrid* grid = w->g_main();
        grid->FocusCell(1, grid->FirstShownColumn());
        const QModelIndex current = grid->currentIndex();
        const int shownRows = grid->model()->rowCount();
        const QString before = snapshot(p);
        QVERIFY(dm()->IsDataModified());

        p.ui.log.clear();
        p.ui.fileAnswers = { file };
        dm()->a_loadData()->trigger();
        // No question comes even though the records are modified; the single error names the file
        // as damaged.
        QCOMPARE(p.ui.confirms(), QStringList());
        QCOMPARE(p.ui.errors().size(), 1);
        QVERIFY2(p.ui.errors().first().contains(QString::fromUtf8("beschädigt")), qPrintable(p.ui.errors().first()));
        QCOMPARE(snapshot(p), before);
        QCOMPARE(grid->currentIndex(), current);
        QCOMPARE(grid->model()->rowCount(), shownRows);
        // RecNo counts from 1, so 2 is the record of row 1, still current.
        QCOMPARE(dm()->MemData()->RecNo(), 2);
        QVERIFY(dm()->IsDataModified());
    }

    // A change in the Standard inspector is asked about before anything replaces it: another
    // template, another database, quitting, the template setup closing. Yes stores it in its
    // template, No drops it (the stored layout is in force), Cancel keeps it in force and,
    // where it can, stops what asked.
    void changedStandardLayoutIsAskedAbout_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("answer");
        for (const char* path : { "template", "database", "quit", "setup" })
            for (const auto& [name, answer] : { std::pair { "Yes", UiService::Yes }, std::pair { "No", UiService::No },
                     std::pair { "Cancel", UiService::Cancel } })
                QTest::addRow("%s, %s", path, name) << path << int(answer);
    }
    void changedStandardLayoutIsAskedAbout()
    {
        QFETCH(QString, path);
        QFETCH(int, answer);
        Program p;
        Tfmain* w = p.fmain();
        QSignalSpy closed(w, &Tfmain::Closed);
        QVERIFY(p.showAndOpen(p.folder.standardDb()));
        Tdm_templates* templates = dm_templates();
        // The alignment in force must first match the one the database stores for the current
        // template.
        const int id = int(templates->CurrentTemplateID());
        const THAlignment stored = storedField2Alignment(p.folder.standardDb(), id);
        QCOMPARE(templates->LabelDesign()->Field2()->HAlignment(), stored);
        // Feld 2, Horizontal: taLeft is the second button, taRight the fourth.
        const THAlignment changed = stored == taRight ? taLeft : taRight;
        TInspectorItem* row = nullptr;
        for (TInspectorItem* it : w->NxInsp()->Items())
            if (it->MapProperty() == QLatin1String("Field2.HAlignment"))
                row = it;
        QVERIFY(row);
        // Button indices count from 0: index 3 is the fourth button (taRight) and index 1 the
        // second (taLeft).
        w->NxInsp()->ClickButton(row, changed == taRight ? 3 : 1);
        QCOMPARE(templates->LabelDesign()->Field2()->HAlignment(), changed);
        QVERIFY(templates->LabelDesignChanged());

        p.ui.log.clear();
        // One answer for the layout question, queued after the log is cleared so that only the
        // asks of the chosen path are counted.
        p.ui.askAnswers = { UiService::Answer(answer) };
        if (path == QLatin1String("template")) {
            w->lcb_layout()->setCurrentIndex(1);
            Q_EMIT w->lcb_layout()->activated(1);
        } else if (path == QLatin1String("database")) {
            p.ui.confirmAnswers = { true }; // close the open database
            p.open(p.folder.professionalDb());
        } else if (path == QLatin1String("quit")) {
            p.ui.confirmAnswers = { true }; // end the program
            dm()->a_exit()->trigger();
        } else {
            TfTemplateSetup* setup = fTemplateSetup();
            setup->show();
            p.ui.confirmAnswers = { true }; // close the window
            // One true closes the setup window; after the layout question is answered, the window
            // is hidden whatever the answer.
            setup->close();
            QVERIFY(!setup->isVisible());
        }
        QCOMPARE(p.ui.asks(),
            QStringList {
                QString::fromUtf8("Das Etikettenlayout wurde geändert.\nMöchten Sie die Änderungen speichern?") });
        QCOMPARE(p.ui.errors(), QStringList());
        // The database is read directly: it holds the changed alignment only after Yes.
        QCOMPARE(storedField2Alignment(p.folder.standardDb(), id), answer == UiService::Yes ? changed : stored);
        // Cancel stops the template switch, the database switch and quitting, but not the setup
        // closing, which goes ahead anyway.
        const bool stopped = answer == UiService::Cancel && path != QLatin1String("setup");
        if (path == QLatin1String("template"))
            QCOMPARE(templates->CurrentTemplateID() == id, stopped);
        if (path == QLatin1String("database"))
            QCOMPARE(dm()->db()->Location() == p.folder.standardDb(), stopped);
        if (path == QLatin1String("quit"))
            QCOMPARE(closed.size(), stopped ? 0 : 1);
        if (answer == UiService::Cancel) {
            // Everything stays: the change is in force and still counts as changed.
            QCOMPARE(templates->LabelDesign()->Field2()->HAlignment(), changed);
            QVERIFY(templates->LabelDesignChanged());
            // The chooser stays on the template the change belongs to.
            QCOMPARE(w->lcb_layout()->currentData().toInt(), id);
            return;
        }
        // Yes and No both clear the changed mark.
        QVERIFY(!templates->LabelDesignChanged());
        if (path == QLatin1String("template") || path == QLatin1String("setup")) {
            // Back on the template, or still on it: what is in force is what it stores.
            templates->SelectTemplate(id);
            QCOMPARE(templates->LabelDesign()->Field2()->HAlignment(), answer == UiService::Yes ? changed : stored);
            QCOMPARE(p.ui.asks().size(), 1);
        }
    }

    void closeQuestions_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("closed");
        const QString exit = QStringLiteral("str_prg_exit"), save = QStringLiteral("str_save_data");
        // "No" answers the exit question and keeps the window; "Yes" with unmodified records asks
        // nothing more.
        QTest::newRow("No") << false << false << QList<bool> { false } << QStringList { exit } << false;
        QTest::newRow("Yes") << false << false << QList<bool> { true } << QStringList { exit } << true;
        QTest::newRow("Yes, records not saved")
            << false << true << QList<bool> { true, false } << QStringList { exit, save } << true;
        // Yes to saving, then no file chosen: nothing is lost, the window stays.
        QTest::newRow("Yes, save cancelled")
            << false << true << QList<bool> { true, true } << QStringList { exit, save } << false;
        // With the batch flag set, the program closes even with modified records and asks nothing.
        QTest::newRow("batch") << true << true << QList<bool> {} << QStringList {} << true;
    }
    void closeQuestions()
    {
        QFETCH(bool, batch);
        QFETCH(bool, modified);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, closed);
        Program p;
        Tfmain* w = p.fmain();
        QSignalSpy spy(w, &Tfmain::Closed);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(p.open(p.folder.standardDb()));
        if (modified)
            p.addRecord({ QStringLiteral("A1") });
        dm()->SetAutoLoadRunning(batch);
        // The answers are queued in the order the questions come: exit first, then save.
        p.ui.confirmAnswers.assign(answers.begin(), answers.end());
        dm()->a_exit()->trigger();
        QStringList expected;
        QList<UiService::Answer> defaults;
        for (const QString& key : asked) {
            // Each expected question is looked up by its language key, so the texts come from the
            // same language file the program reads.
            expected << dm()->GetLangText(key);
            // Enter saves the records; it does not end the program.
            defaults << (key == QLatin1String("str_save_data") ? UiService::Yes : UiService::No);
        }
        QCOMPARE(p.ui.confirms(), expected);
        QCOMPARE(p.ui.confirmDefaults, defaults);
        // Closing emits Closed once, hides the window, disconnects the database and takes the
        // print job from the preview; a kept window keeps all of them.
        QCOMPARE(spy.size(), closed ? 1 : 0);
        QCOMPARE(w->isVisible(), !closed);
        QCOMPARE(dm()->IsConnected(), !closed);
        QCOMPARE(w->pv()->PrintJob(), closed ? nullptr : static_cast<TCustomPrintJob*>(dm_templates()->LabelPrint()));
        QCOMPARE(p.ui.errors(), QStringList());
    }
};

// The generated moc file is included after this because MainForm, a Q_OBJECT class, is declared in
// this source file.
TN_TEST(MainForm);
#include "tst_MainForm.moc"
