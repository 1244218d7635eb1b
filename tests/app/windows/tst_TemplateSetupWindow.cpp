/*
 * Drives the template setup window against a temporary template database file. SetupFixture fills
 * the file with up to three sample templates, registers TemplateModuleDouble as the template
 * module, opens the database and shows the window. The double applies sheet values to the window's
 * print job and logs every call, so tests compare that log with the calls the window should make.
 * Tests change values through the inspector, the grid and the navigator, then read them back with
 * separate queries, which checks what reached the file and not what the table holds.
 * WarningCatcher collects Qt warnings, and the fixture's UI double answers confirmations and
 * records errors.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"
#include "support_WindowChecks.h"

#include "TLabelPrint.h"
#include "TPLabel.h"
#include "TPageBorder.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "TemplateModule.h"
#include "sql/SqlTable.h"
#include "widgets/SqlTableModel.h"
#include "widgets/TDBInspector.h"
#include "widgets/TDBNavigator.h"
#include "windows/TfTemplateSetup.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace TemplateFixtures;
using WindowChecks::value;

namespace
{
// Quoted names are read as identifiers. Bezeichnung is NOT NULL and VARCHAR(50), and LOrientation
// is VARCHAR(20); the refusal tests rely on these limits, typing 51 and 21 characters.
const QString kSchema = QStringLiteral(
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(50) NOT NULL, MaxFields INTEGER, \"Top\" DOUBLE, "
    "\"Left\" DOUBLE, \"Right\" DOUBLE, Bottom DOUBLE, ColCount INTEGER, ColDist DOUBLE, RowCount INTEGER, "
    "RowDist DOUBLE, PageHeight INTEGER, PageWidth INTEGER, LTop DOUBLE, LLeft DOUBLE, LRight DOUBLE, "
    "LBottom DOUBLE, LMiddle DOUBLE, LHeight DOUBLE, LWidth DOUBLE, Design BLOB, LOrientation VARCHAR(20), "
    "DesignPro BLOB, GridFieldCount INTEGER, GridLayout BLOB");

// The template module as the window sees it: applies the sheet and label values the way the
// template module does, and logs every call.
class TemplateModuleDouble : public ITemplateModule
{
public:
    QStringList log;
    // Logs "apply <ID>" before touching the job, so tests see which record was applied. It acts
    // only in browse state, so a record being inserted or edited shows up in the log only after it
    // is posted.
    void ApplyTemplate(TDataSet* ds, TLabelPrint* job) override
    {
        if (ds->State() != TDataSetState::dsBrowse)
            return;
        auto v = [ds](const char* name) { return ds->FieldValue(ds->FieldByName(QLatin1String(name))); };
        log << QStringLiteral("apply %1").arg(v("ID").toInt());
        job->BeginUpdate();
        job->SetMaxFields(v("MaxFields").toInt());
        job->SetPageHeight(v("PageHeight").toInt());
        job->SetPageWidth(v("PageWidth").toInt());
        job->SetPColCount(v("ColCount").toInt());
        job->SetPColDist(v("ColDist").toDouble());
        job->SetPRowCount(v("RowCount").toInt());
        job->SetPRowDist(v("RowDist").toDouble());
        job->Border()->SetTop(v("Top").toDouble());
        job->Border()->SetLeft(v("Left").toDouble());
        job->Border()->SetRight(v("Right").toDouble());
        job->Border()->SetBottom(v("Bottom").toDouble());
        // Any text other than poTop2Bottom, compared without regard to case, falls back to
        // poLeft2Right, and so does an empty value.
        job->Label()->SetOrientation(v("LOrientation").toString().compare("poTop2Bottom", Qt::CaseInsensitive) == 0
                ? poTop2Bottom
                : poLeft2Right);
        job->Label()->SetLWidth(v("LWidth").toDouble());
        job->Label()->SetLHeight(v("LHeight").toDouble());
        job->Label()->SetMiddle(v("LMiddle").toDouble());
        job->EndUpdate();
        job->Refresh();
    }
    void SelectTemplate(int id) override { log << QStringLiteral("select %1").arg(id); }
    // Logs the mode and the current record's ID; labelButtons expects mode 0 from label button 1
    // and mode 1 from button 3.
    void EditLabelDesign(quint8 mode, TDataSet* ds) override
    {
        log << QStringLiteral("edit %1 %2").arg(mode).arg(ds->FieldValue(ds->FieldByName("ID")).toInt());
    }
    void RefreshTemplates() override { log << QStringLiteral("refresh"); }
};

// f is constructed first and destroyed last, so the database directory and the fake UI outlive the
// window. owner holds the window and w is a plain pointer to it.
struct SetupFixture {
    Fixture f;
    QString file;
    TemplateModuleDouble module;
    std::unique_ptr<Tdm_language> language;
    TfTemplateSetup* w = nullptr;
    std::unique_ptr<TfTemplateSetup> owner;
    // texts: the window takes its texts from the program's language file.
    explicit SetupFixture(int templates = 3, bool texts = false, const QString& userData = defaultUserData())
    {
        // The language file is copied before Tdm_language is constructed so that it finds the
        // file.
        if (texts) {
            QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
            language = std::make_unique<Tdm_language>();
        }
        file = makeTemplateDb(f.dir + QStringLiteral("/Vorlagen.tdbd"), userData, QString(), kSchema);
        // Values follow the INSERT column order below: name, MaxFields, Top, Left, Right, Bottom,
        // ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LWidth, LHeight, LMiddle,
        // LOrientation. The first row is therefore 3 columns by 8 rows of 70 x 36 labels, which
        // opensOnTheFirstTemplate checks.
        const QList<QVariantList> rows = {
            { "Etiketten 70 x 36", 5, 4.5, 0, 0, 4.5, 3, 0, 8, 0, 297, 210, 70, 36, 0, "poLeft2Right" },
            { "Ordnerruecken", 3, 10, 10, 10, 10, 5, 2, 1, 0, 297, 210, 38, 190, 24, "poTop2Bottom" },
            { "Register", 2, 4.5, 0, 0, 4.5, 2, 0, 6, 0, 297, 210, 105, 48, 10, "poLeft2Right" },
        };
        // templates may be 0 to 3, since rows holds three entries. IDs follow insert order, 1, 2
        // and 3, which the "apply N" log entries and stored() calls rely on.
        for (int i = 0; i < templates; ++i) {
            const QVariantList& r = rows.at(i);
            QStringList vals;
            for (const QVariant& x : r)
                vals << (x.typeId() == QMetaType::QString ? QStringLiteral("'%1'").arg(x.toString()) : x.toString());
            WindowChecks::execute(file,
                QStringLiteral("INSERT INTO templates (Bezeichnung, MaxFields, \"Top\", \"Left\", \"Right\", Bottom, "
                               "ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LWidth, LHeight, "
                               "LMiddle, LOrientation) VALUES (%1)")
                    .arg(vals.join(',')));
        }
        // The module is registered before the database is opened and the window built, so the
        // apply made on opening reaches the double as "apply 1".
        SetTemplateModule(&module);
        if (!f.open(file))
            qFatal("cannot open the fixture database");
        owner = std::make_unique<TfTemplateSetup>();
        w = owner.get();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qFatal("window not shown");
    }
    ~SetupFixture()
    {
        // The window is destroyed first so the module stays registered while the window is torn
        // down.
        owner.reset();
        SetTemplateModule(nullptr);
    }
    TSqlTable* t() const { return w->tTemplate(); }
    QTableView* grid() const { return w->g_templates(); }
    // Centre of the cell's visual rectangle in viewport coordinates, the point the mouse clicks
    // are sent to.
    QPoint cell(int row, int column) const { return grid()->visualRect(grid()->model()->index(row, column)).center(); }
    void clickCell(int row, int column) const
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(row, column));
    }
    TInspectorItem* row(const char* name) const { return w->NxInsp()->FindItem(QLatin1String(name)); }
    // Reads the value straight from the file, past the window's table, so it shows what was really
    // posted; deletingAsksFirst expects an empty QVariant for a deleted ID.
    QVariant stored(const QString& field, int id) const
    {
        return value(file, QStringLiteral("SELECT \"%1\" FROM templates WHERE ID=%2").arg(field).arg(id));
    }
};
// Keeps the warnings Qt prints while it lives.
struct WarningCatcher {
    // A function-local static so the capture-less handler below can reach the list; each new
    // catcher clears it.
    static QStringList& caught()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler previous;
    WarningCatcher()
    {
        caught().clear();
        // Without captures the lambda converts to a plain handler function. Warnings about
        // propagateSizeHints are ignored, and no message is forwarded to the previous handler
        // while the catcher lives.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && !text.contains(QLatin1String("propagateSizeHints")))
                caught() << text;
        });
    }
    // Restores the previous handler when the catcher leaves scope.
    ~WarningCatcher() { qInstallMessageHandler(previous); }
};
} // namespace

class TemplateSetupWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // Opening activates the table, fills the grid with the three rows and applies only the first
    // record, once. Its sheet of 3 x 8 labels fits on one page.
    void opensOnTheFirstTemplate()
    {
        SetupFixture s;
        QVERIFY(s.t()->Active());
        QCOMPARE(s.w->GridModel()->rowCount(), 3);
        QCOMPARE(
            s.w->g_templates()->model()->data(s.w->GridModel()->index(2, 1)).toString(), QStringLiteral("Register"));
        QCOMPARE(s.module.log, QStringList { "apply 1" });
        TLabelPrint* job = s.w->LabelPrint();
        QCOMPARE(job->PColCount(), 3);
        QCOMPARE(job->PRowCount(), 8);
        QCOMPARE(job->PageCount(), 1);
        QCOMPARE(s.row("NxColCount")->Value().toInt(), 3);
        QCOMPARE(s.row("nxLOrientation")->Value().toString(), QStringLiteral("poLeft2Right"));
        QCOMPARE(s.w->NxInsp()->Items().size(), 24);
        QCOMPARE(s.w->windowTitle(), QStringLiteral("Vorlagendefinition"));
    }

    // Setting the grid's current index moves the table, with grid row 1 matching RecNo 2, and
    // applies that record. The navigator's Last button works the other way round and moves the
    // grid to row 2.
    void scrollingAppliesEachTemplate()
    {
        SetupFixture s;
        s.w->g_templates()->setCurrentIndex(s.w->GridModel()->index(1, 1));
        QCOMPARE(s.t()->RecNo(), 2);
        QCOMPARE(s.module.log.last(), QStringLiteral("apply 2"));
        QCOMPARE(s.w->LabelPrint()->PColCount(), 5);
        QCOMPARE(s.w->LabelPrint()->Label()->Orientation(), poTop2Bottom);
        QCOMPARE(s.row("NxMiddle")->Value().toDouble(), 24.0);
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbLast);
        QCOMPARE(s.module.log.last(), QStringLiteral("apply 3"));
        QCOMPARE(s.w->g_templates()->currentIndex().row(), 2);
        QCOMPARE(s.w->LabelPrint()->PColCount(), 2);
    }

    // Each inspector change is posted at once: the table is back in browse state, the file holds
    // the new value and the sheet is applied again. After the log is cleared, three changes give
    // three apply entries.
    void inspectorChangesArePostedAndApplied()
    {
        SetupFixture s;
        s.module.log.clear();
        QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxColCount"), 2));
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        QCOMPARE(s.stored("ColCount", 1).toInt(), 2);
        QCOMPARE(s.module.log, QStringList { "apply 1" });
        QCOMPARE(s.w->LabelPrint()->PColCount(), 2);
        QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxMiddle"), 7.5));
        QCOMPARE(s.stored("LMiddle", 1).toDouble(), 7.5);
        s.w->NxInsp()->ClickButton(s.row("nxLOrientation"), 1);
        QCOMPARE(s.stored("LOrientation", 1).toString(), QStringLiteral("poTop2Bottom"));
        QCOMPARE(s.w->LabelPrint()->Label()->Orientation(), poTop2Bottom);
        QCOMPARE(s.module.log.size(), 3);
    }

    void valuesTheDatabaseCannotHoldAreRefused()
    {
        SetupFixture s;
        // Text that is no number is refused for an integer column. The test expects one error
        // prefixed with the field name and an error mark on the row, while both the row and the
        // file keep 3.
        QVERIFY(!s.w->NxInsp()->SetItemValue(s.row("NxColCount"), QStringLiteral("drei")));
        QCOMPARE(s.f.ui.errors().size(), 1);
        QVERIFY(s.f.ui.errors().first().startsWith(QStringLiteral("nxColCount: ")));
        QCOMPARE(s.row("NxColCount")->ErrorText().isEmpty(), false);
        QCOMPARE(s.row("NxColCount")->Value().toInt(), 3);
        QCOMPARE(s.stored("ColCount", 1).toInt(), 3);
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        // Twenty-one characters exceed LOrientation's 20, so the value is refused, the file keeps
        // poLeft2Right and the table returns to browse state.
        QVERIFY(!s.w->NxInsp()->SetItemValue(s.row("nxLOrientation"), QString(21, QLatin1Char('p'))));
        QCOMPARE(s.stored("LOrientation", 1).toString(), QStringLiteral("poLeft2Right"));
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        // The next good value is taken and clears the mark.
        QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxColCount"), 4));
        QVERIFY(s.row("NxColCount")->ErrorText().isEmpty());
        QCOMPARE(s.stored("ColCount", 1).toInt(), 4);
        // A name longer than its column, typed into the grid, is refused too.
        QVERIFY(!s.w->GridModel()->setData(s.w->GridModel()->index(0, 1), QString(51, QLatin1Char('n'))));
        QCOMPARE(s.stored("Bezeichnung", 1).toString(), QStringLiteral("Etiketten 70 x 36"));
    }

    // Another program changed the template since the window read it: a change of the same
    // value is not written; Yes reloads the stored values. Other columns are written.
    void changedElsewhere()
    {
        SetupFixture s;
        // The outside update changes ColCount, the column the window is about to write, and also
        // RowCount, which the window does not write.
        WindowChecks::execute(s.file, "UPDATE templates SET ColCount = 9, RowCount = 2 WHERE ID = 1");
        s.f.ui.confirmAnswers = { true };
        // Refused without an error message; only the conflict question is asked. The file keeps 9,
        // and the inspector shows the reloaded 9 with no error mark.
        QVERIFY(!s.w->NxInsp()->SetItemValue(s.row("NxColCount"), 4));
        QCOMPARE(s.f.ui.confirms(), QStringList { "str_templateChanged" });
        QCOMPARE(s.f.ui.errors(), QStringList());
        QCOMPARE(s.stored("ColCount", 1).toInt(), 9);
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        QCOMPARE(s.row("NxColCount")->Value().toInt(), 9);
        QVERIFY(s.row("NxColCount")->ErrorText().isEmpty());
        // Reloaded, the next change is written.
        QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxColCount"), 4));
        QCOMPARE(s.stored("ColCount", 1).toInt(), 4);
        QCOMPARE(s.stored("RowCount", 1).toInt(), 2);
        // This outside change touches only RowCount, so ColCount 5 is stored without a question
        // and RowCount keeps 3. A total of one confirm shows that no second conflict was reported.
        WindowChecks::execute(s.file, "UPDATE templates SET RowCount = 3 WHERE ID = 1");
        QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxColCount"), 5));
        QCOMPARE(s.stored("ColCount", 1).toInt(), 5);
        QCOMPARE(s.stored("RowCount", 1).toInt(), 3);
        QCOMPARE(s.f.ui.confirms().size(), 1);
    }

    // A name set through the grid model is posted and applied at once, and column 0 cannot be
    // edited.
    void gridNamesArePostedAndApplied()
    {
        SetupFixture s;
        s.module.log.clear();
        QVERIFY(s.w->GridModel()->setData(s.w->GridModel()->index(1, 1), QStringLiteral("Ordnerrücken breit")));
        QCOMPARE(s.stored("Bezeichnung", 2).toString(), QStringLiteral("Ordnerrücken breit"));
        QCOMPARE(s.module.log.last(), QStringLiteral("apply 2"));
        QVERIFY(!(s.w->GridModel()->flags(s.w->GridModel()->index(0, 0)) & Qt::ItemIsEditable));
    }

    // Typed into the grid's name cell as a user types: the edit starts with the typing, Enter
    // stores the name, and the renamed template stays current, also when the grid gets the
    // focus again.
    void renamingInTheGrid_data()
    {
        QTest::addColumn<QString>("start"); // how the cell's editor opens
        QTest::newRow("double click") << "double click";
        QTest::newRow("F2") << "F2";
        QTest::newRow("typing") << "typing";
    }
    // Row 1 is clicked first so the table sits on record 2 before the editor opens. Each start
    // route must leave a QLineEdit as the cell's index widget.
    void renamingInTheGrid()
    {
        QFETCH(QString, start);
        SetupFixture s;
        WarningCatcher warnings;
        s.w->activateWindow();
        s.grid()->setFocus();
        s.clickCell(1, 1);
        QCOMPARE(s.t()->RecNo(), 2);
        if (start == QLatin1String("double click"))
            QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, {}, s.cell(1, 1));
        else if (start == QLatin1String("F2"))
            QTest::keyClick(s.grid(), Qt::Key_F2);
        // The editor is looked up again after each step because it exists only once editing has
        // started.
        auto editor = [&s] { return qobject_cast<QLineEdit*>(s.grid()->indexWidget(s.grid()->currentIndex())); };
        QLineEdit* edit = editor();
        // On the typing route the first key both opens the editor and becomes the first character,
        // so only the rest of the name is typed. The other routes select the name already there
        // and replace it.
        if (start == QLatin1String("typing")) {
            QTest::keyClick(s.grid(), 'R');
            edit = editor();
            QVERIFY(edit);
            TestSupport::typeText(edit, QStringLiteral("ücken schmal"));
        } else {
            QVERIFY(edit);
            edit->selectAll();
            TestSupport::typeText(edit, QStringLiteral("Rücken schmal"));
        }
        QTest::keyClick(edit, Qt::Key_Return);
        // The editor commits from the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(s.f.ui.errors(), QStringList());
        QCOMPARE(s.stored("Bezeichnung", 2).toString(), QStringLiteral("Rücken schmal"));
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        QCOMPARE(s.t()->RecNo(), 2);
        QCOMPARE(s.grid()->currentIndex().row(), 1);
        QCOMPARE(s.module.log.last(), QStringLiteral("apply 2"));
        // Away and back: the renamed template stays current.
        s.w->NxInsp()->setFocus();
        s.grid()->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(s.grid()->currentIndex().row(), 1);
        QCOMPARE(s.t()->RecNo(), 2);
        // A second rename of another template the same way.
        s.clickCell(2, 1);
        QTest::mouseDClick(s.grid()->viewport(), Qt::LeftButton, {}, s.cell(2, 1));
        edit = editor();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Register klein"));
        // The keypad Enter key is used here and Return in the first rename, so both keys commit.
        QTest::keyClick(edit, Qt::Key_Enter);
        QCoreApplication::processEvents();
        QCOMPARE(s.stored("Bezeichnung", 3).toString(), QStringLiteral("Register klein"));
        QCOMPARE(s.t()->RecNo(), 3);
        QCOMPARE(s.f.ui.errors(), QStringList());
        // No Qt warning may be printed during the renames; the failure message lists any that
        // were.
        QVERIFY2(warnings.caught().isEmpty(), qPrintable(warnings.caught().join(QLatin1Char('\n'))));
    }

    // A new template nobody touched is dropped on leaving it; one with a value is stored under
    // the name it shows from the start, "Neue Vorlage".
    void leavingANewTemplate_data()
    {
        QTest::addColumn<bool>("touched");
        QTest::newRow("untouched") << false;
        QTest::newRow("a value changed") << true;
    }
    // Insert adds a fourth grid row named Neue Vorlage and makes it current before anything is
    // stored. Clicking row 1 leaves it: untouched, it is dropped and 3 rows remain; with one value
    // changed, it is posted as ID 4.
    void leavingANewTemplate()
    {
        QFETCH(bool, touched);
        SetupFixture s(3, true);
        s.grid()->setFocus();
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbInsert);
        QCOMPARE(s.t()->State(), TDataSetState::dsInsert);
        QCOMPARE(s.w->GridModel()->rowCount(), 4);
        QCOMPARE(s.grid()->model()->data(s.grid()->model()->index(3, 1)).toString(), QStringLiteral("Neue Vorlage"));
        QCOMPARE(s.grid()->currentIndex().row(), 3);
        if (touched)
            QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxRowCount"), 7));
        s.clickCell(1, 1);
        QCOMPARE(s.f.ui.errors(), QStringList());
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        QCOMPARE(s.t()->RecNo(), 2);
        QCOMPARE(s.grid()->currentIndex().row(), 1);
        QCOMPARE(value(s.file, "SELECT COUNT(*) FROM templates").toInt(), touched ? 4 : 3);
        QCOMPARE(s.w->GridModel()->rowCount(), touched ? 4 : 3);
        if (touched) {
            QCOMPARE(s.stored("Bezeichnung", 4).toString(), QStringLiteral("Neue Vorlage"));
            QCOMPARE(s.stored("RowCount", 4).toInt(), 7);
        }
        // Closing drops an untouched new template as well.
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbInsert);
        s.f.ui.confirmAnswers = { true };
        s.w->close();
        QVERIFY(!s.w->isVisible());
        QCOMPARE(value(s.file, "SELECT COUNT(*) FROM templates").toInt(), touched ? 4 : 3);
        QCOMPARE(s.f.ui.errors(), QStringList());
    }

    // A template without a name is refused with a message that names the field; the record
    // stays as the user left it.
    void aTemplateNeedsAName()
    {
        // A name of only spaces counts as empty and is refused with the German message, whose text
        // comes from the language file that SetupFixture(3, true) loads.
        SetupFixture s(3, true);
        const QString refused = QStringLiteral(
            "Die Vorlage kann nicht gespeichert werden: Das Feld \"Bezeichnung\" darf nicht leer sein.");
        QVERIFY(!s.w->GridModel()->setData(s.w->GridModel()->index(0, 1), QStringLiteral("  ")));
        QCOMPARE(s.f.ui.errors(), QStringList { refused });
        QCOMPARE(s.stored("Bezeichnung", 1).toString(), QStringLiteral("Etiketten 70 x 36"));
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);

        // On a new record the refusal keeps the insert state. Clicking another row gives a third
        // error and stores no row, and Cancel ends the insert at the end.
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbInsert);
        QVERIFY(!s.w->GridModel()->setData(s.w->GridModel()->index(3, 1), QString()));
        QCOMPARE(s.f.ui.errors().size(), 2);
        QCOMPARE(s.f.ui.errors().last(), refused);
        QCOMPARE(s.t()->State(), TDataSetState::dsInsert);
        s.clickCell(0, 1);
        QCOMPARE(s.f.ui.errors().size(), 3);
        QCOMPARE(s.t()->State(), TDataSetState::dsInsert);
        QCOMPARE(value(s.file, "SELECT COUNT(*) FROM templates").toInt(), 3);
        s.t()->Cancel();
    }

    // The inserted record starts from fixed values, for example page height 297, label width 35
    // and MaxFields 2, and these are later stored as they are.
    void newTemplateStartsWithTheInitialValues()
    {
        SetupFixture s;
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbInsert);
        QCOMPARE(s.t()->State(), TDataSetState::dsInsert);
        QCOMPARE(s.row("NxPageHeight")->Value().toInt(), 297);
        QCOMPARE(s.row("NxLWidth")->Value().toDouble(), 35.0);
        QCOMPARE(s.row("NxMaxFields")->Value().toInt(), 2);
        // A change before the name is typed waits in the record.
        QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxRowCount"), 7));
        QCOMPARE(s.t()->State(), TDataSetState::dsInsert);
        // DisplayRow is the grid row that shows the record being inserted.
        const int row = s.t()->DisplayRow();
        // Setting the required name posts the record, and the RowCount 7 set earlier is stored
        // with it.
        QVERIFY(s.w->GridModel()->setData(s.w->GridModel()->index(row, 1), QStringLiteral("Neu")));
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        const QList<QVariantList> stored = WindowChecks::query(s.file,
            "SELECT PageHeight, PageWidth, \"Top\", \"Left\", \"Right\", Bottom, LTop, LLeft, LRight, LBottom, "
            "ColCount, RowCount, ColDist, RowDist, LWidth, LHeight, LMiddle, MaxFields, LOrientation FROM templates "
            "WHERE Bezeichnung='Neu'");
        QCOMPARE(stored.size(), 1);
        const QVariantList expected = { 297, 210, 10.0, 10.0, 10.0, 10.0, 0.0, 0.0, 0.0, 0.0, 5, 7, 0.0, 0.0, 35.0,
            55.0, 5.0, 2, "poLeft2Right" };
        // Values are compared as text so integer and double columns match whatever type the query
        // returns; 10.0 and a stored 10 both read as "10".
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(stored.first().at(i).toString(), expected.at(i).toString());
        QCOMPARE(s.module.log.last(), QStringLiteral("apply 4"));
    }

    // The number of fields is refused where it is typed when the Standard layout (five fields)
    // or the label records have fewer, with the range in German; the template keeps its number.
    void numberOfFieldsWithinTheLayout_data()
    {
        QTest::addColumn<QString>("userData");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("most"); // 0: taken
        const QString four = defaultUserData();
        const QString six = four + QStringLiteral(", Bemerkung VARCHAR(60), Abteilung VARCHAR(30)");
        // The upper bound is the smaller of five and the number of record fields. Four fields
        // allow 4 but refuse 5 with "between 1 and 4", six fields allow 5 but refuse 6 and 9 with
        // "between 1 and 5", and 0 and -2 fall below 1.
        QTest::newRow("four record fields, 4") << four << "4" << 0;
        QTest::newRow("four record fields, 5") << four << "5" << 4;
        QTest::newRow("six record fields, 5") << six << "5" << 0;
        QTest::newRow("six record fields, 6") << six << "6" << 5;
        QTest::newRow("six record fields, 9") << six << "9" << 5;
        QTest::newRow("one") << six << "1" << 0;
        QTest::newRow("none") << six << "0" << 5;
        QTest::newRow("negative") << six << "-2" << 5;
    }
    void numberOfFieldsWithinTheLayout()
    {
        QFETCH(QString, userData);
        QFETCH(QString, typed);
        QFETCH(int, most);
        SetupFixture s(3, true, userData);
        // The last template, ID 3, holds MaxFields 2, the value a refusal must keep.
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbLast);
        s.module.log.clear();
        auto* spin = qobject_cast<QAbstractSpinBox*>(s.row("NxMaxFields")->Editor());
        QVERIFY(spin);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(s.t()->State(), TDataSetState::dsBrowse);
        // most 0 means the number is taken: it is stored, no error appears and there is exactly
        // one apply.
        if (most == 0) {
            QCOMPARE(s.f.ui.errors(), QStringList());
            QCOMPARE(s.stored("MaxFields", 3).toInt(), typed.toInt());
            QCOMPARE(s.module.log, QStringList { "apply 3" });
            return;
        }
        // A refused number is neither stored nor applied: the log stays empty and both the row and
        // the file keep 2.
        QCOMPARE(s.f.ui.errors(),
            QStringList {
                QStringLiteral("Anzahl Felder: Die Anzahl der Felder muss zwischen 1 und %1 liegen.").arg(most) });
        QCOMPARE(s.stored("MaxFields", 3).toInt(), 2);
        QCOMPARE(s.row("NxMaxFields")->Value().toInt(), 2);
        QCOMPARE(s.module.log, QStringList());
        // The next number in the range is taken.
        QVERIFY(s.w->NxInsp()->SetItemValue(s.row("NxMaxFields"), 3));
        QCOMPARE(s.stored("MaxFields", 3).toInt(), 3);
        QVERIFY(s.row("NxMaxFields")->ErrorText().isEmpty());
    }

    // On the second template, label button 1 selects it and opens the design in mode 0, and button
    // 3 does the same in mode 1. The tool button handler with 0 only selects.
    void labelButtons()
    {
        SetupFixture s;
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbNext);
        s.module.log.clear();
        TInspectorItem* label = s.row("nxLabel");
        s.w->NxInsp()->ClickButton(label, 1);
        QCOMPARE(s.module.log, QStringList({ "select 2", "edit 0 2" }));
        s.module.log.clear();
        s.w->NxInsp()->ClickButton(label, 3);
        QCOMPARE(s.module.log, QStringList({ "select 2", "edit 1 2" }));
        s.module.log.clear();
        s.w->nxLabelToolButtonClick(0);
        QCOMPARE(s.module.log, QStringList({ "select 2" }));

        // A pending edit is posted first.
        s.module.log.clear();
        s.t()->Edit();
        s.t()->SetFieldValue(s.t()->FieldByName("MaxFields"), 4);
        // The apply entry before select shows the edit was posted, and MaxFields 4 reaches the
        // file before the design opens.
        s.w->NxInsp()->ClickButton(label, 1);
        QCOMPARE(s.stored("MaxFields", 2).toInt(), 4);
        QCOMPARE(s.module.log, QStringList({ "apply 2", "select 2", "edit 0 2" }));

        // A new template that cannot be posted (no name): the error shows and nothing else happens.
        s.module.log.clear();
        s.t()->Insert();
        s.t()->SetFieldValue(s.t()->FieldByName("Bezeichnung"), QString());
        s.w->NxInsp()->ClickButton(label, 1);
        QCOMPARE(s.f.ui.errors().size(), 1);
        QCOMPARE(s.module.log, QStringList());
        QCOMPARE(s.t()->State(), TDataSetState::dsInsert);
        s.t()->Cancel();
    }

    // At its designed size the window shows every button and every template name whole, and
    // the buttons' hints read in German.
    void designedSizeShowsEverything()
    {
        // The long name is written to the file, and the table is closed and reopened so the grid
        // reads it.
        SetupFixture s(3, true);
        WindowChecks::execute(s.file,
            QString::fromUtf8(
                "UPDATE templates SET Bezeichnung = 'Farbcode Ordnerrücken 38 x 190 (5 x 1)' WHERE ID = 2"));
        s.t()->Close();
        s.t()->Open();
        s.w->NxInsp()->expandAll();
        QApplication::processEvents();
        // The checks below assume the window's designed size of 894 x 502.
        QCOMPARE(s.w->size(), QSize(894, 502));
        for (auto* bar : s.w->findChildren<QToolBar*>()) {
            // A visible extension button would mean the toolbar hid actions for lack of room.
            const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY2(!more || !more->isVisible(), qPrintable(bar->objectName()));
            for (QAction* a : bar->actions())
                if (a->isVisible() && !a->isSeparator())
                    QVERIFY2(bar->widgetForAction(a) && bar->widgetForAction(a)->isVisible(),
                        qPrintable(bar->objectName() + QLatin1Char(' ') + a->objectName()));
        }
        QTableView* grid = s.grid();
        const QFontMetrics fm(grid->font());
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QModelIndex name = grid->model()->index(r, 1);
            // Each name needs its text width plus 8 pixels and must lie wholly inside the
            // viewport.
            QVERIFY2(grid->visualRect(name).width() >= fm.horizontalAdvance(name.data().toString()) + 8,
                qPrintable(name.data().toString()));
            QVERIFY(grid->viewport()->rect().contains(grid->visualRect(name)));
        }
        QVERIFY(!s.w->NxInsp()->horizontalScrollBar()->isVisible());
        QCOMPARE(s.w->findChild<QAction*>(QStringLiteral("pt_zoomIn"))->toolTip(), QString::fromUtf8("Vergrößern"));
        TInspectorItem* label = s.row("nxLabel");
        QStringList hints;
        for (int i : { 1, 3 })
            hints << label->Editor()->findChild<QToolButton*>(QStringLiteral("button%1").arg(i))->toolTip();
        QCOMPARE(hints, QStringList({ "Etikettenlayout gestalten", QString::fromUtf8("Etikettenlayout löschen") }));
        const TInspectorItem* orientation = s.row("nxLOrientation");
        QCOMPARE(orientation->Editor()->findChild<QToolButton*>(QStringLiteral("button0"))->toolTip(),
            QStringLiteral("Von links nach rechts"));
    }

    // With no templates there is no record to select, so the label button logs nothing and shows
    // no error.
    void labelButtonsWithoutTemplatesDoNothing()
    {
        SetupFixture s(0);
        s.module.log.clear();
        s.w->NxInsp()->ClickButton(s.row("nxLabel"), 1);
        QCOMPARE(s.module.log, QStringList());
        QCOMPARE(s.f.ui.errors(), QStringList());
        // The preview of a sheet that cannot be drawn stays empty and says why.
        QVERIFY(!s.w->pv()->toolTip().isEmpty());
    }

    // The question defaults to No. After No all three templates remain; after Yes, ID 1 is deleted
    // and the table moves on to ID 2, which is applied.
    void deletingAsksFirst()
    {
        SetupFixture s;
        s.f.ui.confirmAnswers = { false };
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbDelete);
        QCOMPARE(s.f.ui.confirms(), QStringList { "str_delete_template" });
        QCOMPARE(s.f.ui.confirmDefaults, QList<UiService::Answer> { UiService::No });
        QCOMPARE(value(s.file, "SELECT COUNT(*) FROM templates").toInt(), 3);
        s.f.ui.confirmAnswers = { true };
        s.w->g_templatesNavigator()->Click(TDBNavigator::nbDelete);
        QCOMPARE(value(s.file, "SELECT COUNT(*) FROM templates").toInt(), 2);
        QCOMPARE(s.stored("ID", 1), QVariant());
        QCOMPARE(s.module.log.last(), QStringLiteral("apply 2"));
    }

    void closing()
    {
        SetupFixture s;
        // A pending edit on record 1 that closing may post only after Yes.
        s.t()->Edit();
        s.t()->SetFieldValue(s.t()->FieldByName("Bezeichnung"), QStringLiteral("Geändert"));
        s.module.log.clear();
        // No: the window, its table and the pending edit stay.
        s.f.ui.confirmAnswers = { false };
        s.w->bb_close()->click();
        QVERIFY(s.w->isVisible());
        QVERIFY(s.t()->Active());
        QCOMPARE(s.t()->State(), TDataSetState::dsEdit);
        QCOMPARE(s.module.log, QStringList());
        // Yes: the pending edit is posted, the table closes and the templates are reloaded.
        s.f.ui.confirmAnswers = { true };
        s.w->close();
        QVERIFY(!s.w->isVisible());
        QVERIFY(!s.t()->Active());
        QCOMPARE(s.stored("Bezeichnung", 1).toString(), QStringLiteral("Geändert"));
        // Posting the edit applies record 1 again, and only then is the module told to refresh its
        // templates.
        QCOMPARE(s.module.log, QStringList({ "apply 1", "refresh" }));
        // Shown again, it opens on the first template again.
        s.w->show();
        QVERIFY(s.t()->Active());
        QCOMPARE(s.module.log.last(), QStringLiteral("apply 1"));
    }

    // Yes is given, but posting fails for the empty name, so the close is abandoned: the window
    // stays, the table stays open in insert state and one error is shown.
    void closingWithAPendingEditThatCannotBePostedStaysOpen()
    {
        SetupFixture s;
        s.t()->Insert();
        s.t()->SetFieldValue(s.t()->FieldByName("Bezeichnung"), QString());
        s.f.ui.confirmAnswers = { true };
        s.w->close();
        QVERIFY(s.w->isVisible());
        QVERIFY(s.t()->Active());
        QCOMPARE(s.f.ui.errors().size(), 1);
        QCOMPARE(s.t()->State(), TDataSetState::dsInsert);
        s.t()->Cancel();
    }
};

TN_TEST(TemplateSetupWindow);
#include "tst_TemplateSetupWindow.moc"
