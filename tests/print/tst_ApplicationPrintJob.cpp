/*
 * Checks TLabelPrint as the application drives it. Assign copies the sheet layout, and
 * ShowDesigner gives a designer (built by an injected factory) the label rounded to whole
 * millimetres. Preview windows are placed, translated, kept per job and redrawn as the job or its
 * data change. init installs FakeDesigner through SetDesignerFactory and cleanup removes it.
 * FakeDesigner records in static fields what reached it, so a test can read them after
 * ShowDesigner has already destroyed it. Sheet is a 2 x 2 job over six TestDataSet rows, and
 * settle lets pending events run before a check.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "ScriptedUi.h"
#include "TestDataSet.h"

#include "TLabelPrint.h"
#include "Tf_LabelPreview.h"
#include "data/TdxMemData.h"
#include "printing/TPreview.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace
{
// The designer window as ShowDesigner sees it: records what reaches it.
class FakeDesigner : public ILabelDesignerWindow
{
public:
    // These are static because ShowDesigner creates and destroys the designer inside one call, so
    // the test can only read afterwards what the designer saw; reset() clears most of them in
    // init.
    static inline int created = 0;
    static inline int destroyed = 0;
    static inline int shown = 0;
    static inline TField field;
    static inline double shownWidth = 0;
    static inline double shownHeight = 0;
    static inline TLabelMargins margins;
    static inline double middle = -1;
    static inline double surfaceWidth = 0;
    static inline double surfaceHeight = 0;
    static inline TDataSource* dataSource = nullptr;
    static inline TDataSource* ctDataSource = nullptr;
    static inline TComponent* owner = nullptr;

    // Counts each creation and keeps the owner the factory was given, so the test can check that
    // the job itself is passed.
    explicit FakeDesigner(TComponent* o)
    {
        ++created;
        owner = o;
        // The surface is parented to m_module, the designer's own component.
        m_panel = new TDesignPanel(&m_module);
    }
    ~FakeDesigner() override { ++destroyed; }
    void SetDesignField(const TField& f) override { field = f; }
    TDesignPanel* Surface() override { return m_panel; }
    // Takes a snapshot of the surface at the moment of showing, so the test sees the margins,
    // middle, size and data sources that ShowDesigner set before it showed the window.
    void ShowDesignWindow(double labelWidth, double labelHeight) override
    {
        ++shown;
        shownWidth = labelWidth;
        shownHeight = labelHeight;
        margins = m_panel->LabelMargins();
        middle = m_panel->GetMiddle();
        surfaceWidth = m_panel->GetWidth();
        surfaceHeight = m_panel->GetHeight();
        dataSource = m_panel->DataSource();
        ctDataSource = m_panel->CTDataSource();
    }
    static void reset()
    {
        created = destroyed = shown = 0;
        field = TField();
        margins = TLabelMargins();
        middle = -1;
        dataSource = ctDataSource = nullptr;
        owner = nullptr;
    }

private:
    TComponent m_module;
    TDesignPanel* m_panel;
};

void settle()
{
    // Runs pending events twice, so events posted while the first pass is handled are also handled
    // before the test checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A job of 2 x 2 labels over a data set.
struct Sheet {
    // With 2 rows by 2 columns a page holds 4 labels, so the six records fill two pages: 4 on the
    // first page and 2 on the second.
    TLabelPrint job;
    TestDataSet data { 6 };
    TDataSource source;
    Sheet()
    {
        job.SetDeviceResolution(100);
        job.SetPRowCount(2);
        job.SetPColCount(2);
        job.Label()->SetLWidth(90);
        job.Label()->SetLHeight(130);
        // The data set is opened before it is attached, so the preview has records from its first
        // draw.
        data.Open();
        source.SetDataSet(&data);
        job.SetDataSource(&source);
        job.SetPrintOption(poPrintData);
    }
};
} // namespace

class ApplicationPrintJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The factory's designers record what they receive and never open a real window.
    void init()
    {
        FakeDesigner::reset();
        TLabelPrint::SetDesignerFactory([](TComponent* owner) { return std::make_unique<FakeDesigner>(owner); });
    }
    // The factory is cleared again so that later test classes get the default designer.
    void cleanup() { TLabelPrint::SetDesignerFactory(nullptr); }

    void assignCopiesTheSheetOnly()
    {
        TLabelPrint source;
        source.SetDeviceResolution(300);
        TestDataSet data(3);
        TDataSource ds;
        ds.SetDataSet(&data);
        // The setters are grouped between BeginUpdate and EndUpdate on the source; the test then
        // needs only the single result of Assign on the target.
        source.BeginUpdate();
        source.SetStartLabelIdx(4);
        source.SetPrintOrientation(poTop2Bottom);
        source.SetPageHeight(210);
        source.SetPageWidth(297);
        source.SetMaxFields(3);
        source.SetPrintOffsetX(2);
        source.SetPrintOffsetY(-1);
        source.SetPRowCount(5);
        source.SetPRowDist(1.5);
        source.SetPColCount(4);
        source.SetPColDist(2.5);
        source.Border()->SetLeft(7);
        source.Border()->SetTop(8);
        source.Border()->SetRight(9);
        source.Border()->SetBottom(11);
        source.Label()->SetLWidth(60);
        source.Label()->SetLHeight(30);
        source.Label()->SetMiddle(4);
        source.Label()->SetOrientation(poTop2Bottom);
        source.Label()->Border()->SetLeft(1.5);
        source.Label()->Border()->SetBottom(2.5);
        source.SetCopies(3);
        source.SetPrintOption(poPrintData);
        source.SetDataSource(&ds);
        source.EndUpdate();

        TLabelPrint job;
        job.SetDeviceResolution(300);
        // Assign must emit Refreshed at least once, which is how open views of the target learn of
        // the new sheet.
        QSignalSpy refreshed(&job, &TCustomPrintJob::Refreshed);
        job.Assign(source);
        QVERIFY(!refreshed.isEmpty());
        QCOMPARE(job.StartLabelIdx(), 4);
        QCOMPARE(job.PrintOrientation(), poTop2Bottom);
        QCOMPARE(job.PageHeight(), 210);
        QCOMPARE(job.PageWidth(), 297);
        QCOMPARE(job.MaxFields(), 3);
        QCOMPARE(job.PrintOffsetX(), 2);
        QCOMPARE(job.PrintOffsetY(), -1);
        QCOMPARE(job.PRowCount(), 5);
        QCOMPARE(job.PRowDist(), 1.5);
        QCOMPARE(job.PColCount(), 4);
        QCOMPARE(job.PColDist(), 2.5);
        QCOMPARE(job.Border()->Left(), 7.0);
        QCOMPARE(job.Border()->Bottom(), 11.0);
        // The page margins are read from the border in the order left, top, right, bottom.
        QCOMPARE(job.PageMargins(), QMarginsF(7, 8, 9, 11));
        QCOMPARE(job.Label()->LWidth(), 60.0);
        QCOMPARE(job.Label()->LHeight(), 30.0);
        QCOMPARE(job.Label()->Middle(), 4.0);
        QCOMPARE(job.Label()->Border()->Left(), 1.5);
        QCOMPARE(job.Label()->Border()->Bottom(), 2.5);
        // Not the label's orientation, copies, print option or data sources.
        QCOMPARE(job.Label()->Orientation(), poLeft2Right);
        QCOMPARE(job.Copies(), 1);
        QCOMPARE(job.PrintOption(), poPrintLayout);
        QCOMPARE(job.DataSource(), nullptr);
    }

    // Rounding of the margins follows half to even: 2.5 gives 2, 3.5 gives 4, and a middle of 4.5
    // gives 4. Label width and height are passed on unrounded.
    void designerGetsTheLabelRoundedToWholeMillimetres()
    {
        TLabelPrint job;
        job.SetDeviceResolution(300);
        TestDataSet templates(1);
        templates.Open();
        TDataSource records, colors;
        job.SetDataSource(&records);
        job.SetCTDataSource(&colors);
        job.Label()->SetLWidth(70);
        job.Label()->SetLHeight(36.5);
        job.Label()->Border()->SetTop(2.5);
        job.Label()->Border()->SetLeft(3.5);
        job.Label()->Border()->SetRight(2.5);
        job.Label()->Border()->SetBottom(3.5);
        job.Label()->SetMiddle(4.5);
        job.Label()->SetOrientation(poTop2Bottom);
        job.SetDesignField(TField(&templates, QStringLiteral("Name")));

        // For as long as scoped lives, messages go to ui; an empty ui.log then means ShowDesigner
        // reported nothing.
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        job.ShowDesigner();
        QCOMPARE(FakeDesigner::created, 1);
        // One creation and one destruction show that ShowDesigner disposes of the designer before
        // it returns.
        QCOMPARE(FakeDesigner::destroyed, 1);
        QCOMPARE(FakeDesigner::owner, &job);
        QCOMPARE(FakeDesigner::shown, 1);
        QCOMPARE(FakeDesigner::field.DataSet(), &templates);
        QCOMPARE(FakeDesigner::field.FieldName(), QStringLiteral("Name"));
        QCOMPARE(FakeDesigner::margins.Top, 2);
        QCOMPARE(FakeDesigner::margins.Left, 4);
        QCOMPARE(FakeDesigner::margins.Right, 2);
        QCOMPARE(FakeDesigner::margins.Bottom, 4);
        // Vertical follows the label's orientation: poTop2Bottom sets it, and the poLeft2Right run
        // below clears it.
        QVERIFY(FakeDesigner::margins.Vertical);
        QCOMPARE(FakeDesigner::middle, 4.0);
        // The surface keeps its size in whole screen pixels.
        QVERIFY(qAbs(FakeDesigner::surfaceWidth - 70.0) < 0.2);
        QVERIFY(qAbs(FakeDesigner::surfaceHeight - 36.5) < 0.2);
        QCOMPARE(FakeDesigner::shownWidth, 70.0);
        QCOMPARE(FakeDesigner::shownHeight, 36.5);
        QCOMPARE(FakeDesigner::dataSource, &records);
        QCOMPARE(FakeDesigner::ctDataSource, &colors);
        QVERIFY(ui.log.isEmpty());

        job.Label()->SetOrientation(poLeft2Right);
        job.ShowDesigner();
        QVERIFY(!FakeDesigner::margins.Vertical);
    }

    // Without a usable design field, ShowDesigner only shows a message and never shows a designer;
    // any designer it created has been destroyed again.
    void designerWithoutDesignFieldOnlySaysSo()
    {
        TLabelPrint job;
        job.SetDeviceResolution(300);
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        job.ShowDesigner();
        // A field of a data set that is gone counts as none.
        {
            TestDataSet gone(1);
            // The data set is destroyed at the closing brace, so the job is left holding a field
            // whose data set no longer exists.
            job.SetDesignField(TField(&gone, QStringLiteral("Name")));
        }
        job.ShowDesigner();
        QCOMPARE(ui.log,
            QStringList({ QStringLiteral("message: No DesignField assigned"),
                QStringLiteral("message: No DesignField assigned") }));
        QCOMPARE(FakeDesigner::shown, 0);
        QCOMPARE(FakeDesigner::created, FakeDesigner::destroyed);
    }

    // The preview opens centred on the window that opens it, wholly on the screen and below the
    // main window's menu; its texts come from the language file.
    void previewWindowPlacedAndGerman_data()
    {
        // In the second row the owner touches the screen's lower right corner, so a centred
        // preview would go off screen. In the third row a centred preview would cover the menu in
        // the middle of the screen. Both must be moved instead.
        QTest::addColumn<QRect>("owner"); // the opening main window's frame, on the 800 x 600 screen
        QTest::addColumn<bool>("centred"); // room to be centred on it
        QTest::newRow("middle of the screen") << QRect(100, 60, 600, 520) << true;
        QTest::newRow("lower right corner") << QRect(500, 400, 300, 200) << false;
        QTest::newRow("small, menu in the middle") << QRect(250, 250, 300, 120) << false;
    }
    void previewWindowPlacedAndGerman()
    {
        QFETCH(QRect, owner);
        QFETCH(bool, centred);
        TestSupport::useShippedTexts(QStringLiteral("Deutsch"));
        QMainWindow main;
        main.menuBar()->addMenu(QStringLiteral("&Programm"));
        main.setGeometry(owner);
        main.show();
        main.activateWindow();
        // The main window must be active so that the preview takes it as the window that opens it.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        Sheet s;
        s.job.ShowPreview(false);
        Tf_LabelPreview* w = s.job.PreviewWindows().first();
        const QRect screen = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        // The menu bar's rectangle in global coordinates, the same frame of reference as the
        // preview's frame.
        const QRect menu(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
        QVERIFY(screen.contains(frame));
        QVERIFY(!frame.intersects(menu));
        if (centred)
            QVERIFY((frame.center() - main.frameGeometry().center()).manhattanLength() <= 2);
        // On failure the actual page text is printed.
        QVERIFY2(w->psb()->PageText().startsWith(QStringLiteral("Seite 1 von ")), qPrintable(w->psb()->PageText()));
        QCOMPARE(w->findChild<QAction*>(QStringLiteral("btnWholePage"))->toolTip(), QStringLiteral("Ganze Seite"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Druckvorschau"));
        w->close();
        settle();
        // The English texts are restored so that the following tests, which expect English, see
        // them again.
        TestSupport::useShippedTexts(QStringLiteral("English"));
    }

    void previewWindowHasTheEightButtonsAndNoPrint()
    {
        Sheet s;
        s.job.ShowPreview(false);
        QCOMPARE(s.job.PreviewWindows().size(), 1);
        Tf_LabelPreview* w = s.job.PreviewWindows().first();
        QCOMPARE(w->Owner(), &s.job);
        QVERIFY(w->isVisible());
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        // The preview opens at a fixed size and at a custom scale of 80.
        QCOMPARE(w->size(), QSize(566, 461));
        QCOMPARE(w->windowTitle(), QStringLiteral("Print preview")); // the language file's, English in these tests
        QCOMPARE(w->pr()->ViewMode(), vmCustom);
        QCOMPARE(w->pr()->ViewScale(), 80);
        QCOMPARE(w->pr()->PrintJob(), &s.job);

        QStringList names;
        // Separators, unnamed actions and Qt's internal qt_ actions are left out, so only the
        // preview's own buttons are counted.
        for (QAction* a : w->findChildren<QAction*>())
            if (!a->isSeparator() && !a->objectName().isEmpty() && !a->objectName().startsWith(QLatin1String("qt_")))
                names << a->objectName();
        names.sort();
        QCOMPARE(names,
            QStringList({ "btnFirstPage", "btnLastPage", "btnNextPage", "btnPageWidth", "btnPrevPage", "btnWholePage",
                "btnZoomIn", "btnZoomOut" }));
        // Every action is checked here, unnamed ones included: none may offer printing.
        for (QAction* a : w->findChildren<QAction*>())
            QVERIFY2(!a->text().contains(QLatin1String("Print"), Qt::CaseInsensitive), qPrintable(a->text()));
        w->close();
        settle();
        // Closing removes the window from the job's list once pending events have run.
        QVERIFY(s.job.PreviewWindows().isEmpty());
    }

    // Escape closes the preview wherever the focus is in it, as it closes a dialog.
    void escapeClosesThePreview_data()
    {
        QTest::addColumn<bool>("onThePages");
        QTest::newRow("window") << false;
        QTest::newRow("pages") << true;
    }
    void escapeClosesThePreview()
    {
        QFETCH(bool, onThePages);
        Sheet s;
        s.job.ShowPreview(false);
        // QPointer becomes null when the window is deleted; that is how the test sees that Escape
        // closed and deleted it.
        QPointer<Tf_LabelPreview> w = s.job.PreviewWindows().first();
        // Escape is tried once on the page widget and once on the window itself.
        QWidget* target = onThePages ? static_cast<QWidget*>(w->pr()) : static_cast<QWidget*>(w.data());
        // An ordinary key first, to show that not every key closes the window.
        QTest::keyClick(target, Qt::Key_A);
        QVERIFY(w && w->isVisible());
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
        QVERIFY(!w);
        QVERIFY(s.job.PreviewWindows().isEmpty());
    }

    void twoPreviewsFollowTheJobAndCloseApart()
    {
        Sheet s;
        s.job.ShowPreview(false);
        s.job.ShowPreview(false);
        settle();
        const QList<Tf_LabelPreview*> windows = s.job.PreviewWindows();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows.at(0) != windows.at(1));
        QCOMPARE(windows.at(0)->Owner(), &s.job);
        QCOMPARE(windows.at(1)->Owner(), &s.job);
        // 6 records on 2 x 2 labels: 2 pages.
        QCOMPARE(windows.at(0)->pr()->PageCount(), 2);
        QCOMPARE(windows.at(1)->pr()->PageCount(), 2);

        QPointer<Tf_LabelPreview> closed = windows.at(0);
        Tf_LabelPreview* open = windows.at(1);
        closed->close();
        settle();
        QVERIFY(closed.isNull());
        QCOMPARE(s.job.PreviewWindows(), QList<Tf_LabelPreview*>({ open }));

        // Closing changed nothing in the job; the other window still follows it.
        QCOMPARE(s.job.Copies(), 1);
        const int draws = open->pr()->DrawCount();
        // Two copies of 6 records make 12 labels, which at 4 per page gives 3 pages. The change
        // must cause exactly one redraw.
        s.job.SetCopies(2);
        settle();
        QCOMPARE(open->pr()->DrawCount(), draws + 1);
        QCOMPARE(open->pr()->PageCount(), 3);
        // SetRecords emits nothing, so the job is refreshed by hand; 2 records then fit on 1 page.
        s.data.SetRecords(2);
        s.job.Refresh();
        settle();
        QCOMPARE(open->pr()->PageCount(), 1);
        open->close();
        settle();
    }

    void previewFollowsTheRecordCountOfAnOpenDataSet()
    {
        TLabelPrint job;
        job.SetDeviceResolution(100);
        job.SetPRowCount(2);
        job.SetPColCount(2);
        job.Label()->SetLWidth(90);
        job.Label()->SetLHeight(130);
        TdxMemData data;
        data.AddField(QStringLiteral("Name"), ftString, 20);
        data.Open();
        TDataSource source;
        source.SetDataSet(&data);
        job.SetDataSource(&source);
        job.SetPrintOption(poPrintData);
        // Field 1 is Name, the only field added; each record is appended and posted on its own.
        auto append = [&](int n) {
            for (int i = 0; i < n; ++i) {
                data.Append();
                data.SetFieldValue(1, QStringLiteral("N%1").arg(i));
                data.Post();
            }
        };
        append(4);
        job.ShowPreview(false);
        settle();
        TPreview* preview = job.PreviewWindows().first()->pr();
        QCOMPARE(preview->PageCount(), 1);
        // Records added to the open data set are not a setting of the job: the preview learns
        // of them all the same, once the paint is over.
        append(3);
        settle();
        // Seven records at 4 per page make 2 pages.
        QCOMPARE(preview->PageCount(), 2);
        const int draws = preview->DrawCount();
        // Moving the cursor changes no record, so no redraw may follow.
        data.First();
        data.Next();
        settle();
        QCOMPARE(preview->DrawCount(), draws);
        // Three deletes from the current record leave 4 records, which is 1 page.
        data.Delete();
        data.Delete();
        data.Delete();
        settle();
        QCOMPARE(preview->PageCount(), 1);
    }

    void modalPreviewReturnsWhenClosed()
    {
        Sheet s;
        bool sawModal = false;
        // The timer fires inside the modal loop of ShowPreview(true). It checks the window there
        // and closes it, and that close is what lets ShowPreview return.
        QTimer::singleShot(0, [&] {
            const QList<Tf_LabelPreview*> w = s.job.PreviewWindows();
            sawModal = w.size() == 1 && w.first()->isVisible() && w.first()->isModal();
            if (!w.isEmpty())
                w.first()->close();
        });
        s.job.ShowPreview(true);
        QVERIFY(sawModal);
        settle();
        QVERIFY(s.job.PreviewWindows().isEmpty());
    }

    // A preview left open is deleted together with the job that owns it; the QPointer shows this
    // once the Sheet goes out of scope.
    void openPreviewsGoWithTheirJob()
    {
        QPointer<Tf_LabelPreview> window;
        {
            Sheet s;
            s.job.ShowPreview(false);
            window = s.job.PreviewWindows().first();
            QVERIFY(window);
        }
        QVERIFY(window.isNull());
    }
};

TN_TEST(ApplicationPrintJob);
#include "tst_ApplicationPrintJob.moc"
