/*
 * Drives a print preview widget with a small job whose pages are each filled with a solid shade of
 * red. It checks that the preview follows job refreshes with a single redraw deferred to the event
 * loop, and that it drops a job that is destroyed. It also checks that a drawing exception is
 * reported through the DrawFailed signal, that view modes and zoom scales are kept, and that a
 * toolbar and status bar stay in step. Because redraws happen from the event loop, the tests call
 * settle before reading counts or pages.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "base/Exceptions.h"
#include "printing/TPreview.h"

#include <QAction>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace
{
// A job of some pages, each filled with one colour so a preview shows what it drew.
class PagesJob : public TCustomPrintJob
{
public:
    // Fixes the resolution and paper size, so the expected view scales below come from a 100 by
    // 150 page.
    PagesJob()
    {
        SetDeviceResolution(100);
        SetPaperWidth(100);
        SetPaperHeight(150);
    }
    // UpdatePagination reads this count on each refresh, so a change only shows after the next
    // Refresh.
    int pages = 3;
    int drawn = 0;
    // When set, DrawPage throws before drawing, and drawn stays unchanged.
    bool fail = false;

protected:
    bool UpdatePagination() override
    {
        SetPageCount(pages);
        return false;
    }
    void DrawPage(TCanvas& canvas, int page, const TRect& rect, TDrawArea, TDrawTarget target) override
    {
        // A failing QCOMPARE here returns from DrawPage and records the failure against the
        // running test.
        QCOMPARE(target, dtPreview);
        if (fail)
            throw Exception(QStringLiteral("no paper today"));
        ++drawn;
        // Page 3, for example, is filled with (120, 0, 0), so each page's colour tells which page
        // was drawn.
        canvas.Painter()->fillRect(QRect(0, 0, rect.Width(), rect.Height()), QColor(40 * page, 0, 0));
    }
};

// Processes pending events in two passes, so that events posted while the first pass ran, such as
// a redraw queued by a refresh, are handled as well.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
} // namespace

class PreviewControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsEveryRefreshOfItsJobOnce()
    {
        PagesJob job;
        TPreview preview;
        preview.resize(400, 500);
        preview.SetPrintJob(&job);
        settle();
        QCOMPARE(preview.PageCount(), 3);
        QCOMPARE(preview.CurrentPage(), 1);
        const int draws = preview.DrawCount();
        // Attaching the job leads to exactly one draw once events have run.
        QCOMPARE(draws, 1);

        // A burst of changes is drawn once, from the event loop.
        job.pages = 5;
        job.Refresh();
        job.Refresh();
        job.SetPaperWidth(120);
        // Two refreshes and a paper change have not drawn anything yet, because drawing waits for
        // the event loop.
        QCOMPARE(preview.DrawCount(), draws);
        settle();
        // The whole burst yields a single further draw, and it picks up the new page count.
        QCOMPARE(preview.DrawCount(), draws + 1);
        QCOMPARE(preview.PageCount(), 5);

        // Detached, the job no longer reaches it; the pages go.
        preview.SetPrintJob(nullptr);
        settle();
        QCOMPARE(preview.PageCount(), 0);
        job.Refresh();
        settle();
        // After detaching, a refresh of the job causes no further draw.
        QCOMPARE(preview.DrawCount(), draws + 1);
    }

    void aJobThatGoesDetachesItself()
    {
        TPreview preview;
        {
            PagesJob job;
            preview.SetPrintJob(&job);
            settle();
            QCOMPARE(preview.PrintJob(), &job);
        }
        // Destroying the job cleared the preview's pointer to it, so updating afterwards shows no
        // pages.
        QCOMPARE(preview.PrintJob(), nullptr);
        preview.UpdatePreview();
        QCOMPARE(preview.PageCount(), 0);
    }

    void aDrawingErrorIsReportedAfterThePaint()
    {
        PagesJob job;
        job.fail = true;
        TPreview preview;
        QSignalSpy failed(&preview, &TPreview::DrawFailed);
        preview.SetPrintJob(&job);
        settle();
        // The exception's message arrives as the signal's first argument, once, after the paint.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("no paper today"));
    }

    void viewModesAndScale()
    {
        PagesJob job;
        TPreview preview;
        preview.resize(400, 500);
        preview.show();
        preview.SetPrintJob(&job);
        settle();
        QCOMPARE(preview.ViewMode(), vmWholePage);
        // The whole page of 100 x 150 mm fits into about 500 pixels of height.
        const int whole = preview.ViewScale();
        // With the widget 500 pixels high, the whole-page scale lands between 40 and 100 percent.
        QVERIFY2(whole > 40 && whole < 100, qPrintable(QString::number(whole)));
        preview.SetViewMode(vmPageWidth);
        QVERIFY(preview.ViewScale() < whole + 30);
        preview.SetViewMode(vmCustom);
        preview.SetViewScale(80);
        QCOMPARE(preview.ViewScale(), 80);
        preview.ZoomIn();
        // Zooming in from 80 gives 100, and zooming out returns to 80.
        QCOMPARE(preview.ViewScale(), 100);
        preview.ZoomOut();
        QCOMPARE(preview.ViewScale(), 80);
        preview.SetViewScale(0);
        // A scale of 0 is raised to the minimum of 1.
        QCOMPARE(preview.ViewScale(), 1);
        // The scale set stays for the custom mode while another mode is shown.
        preview.SetViewScale(50);
        preview.SetViewMode(vmWholePage);
        preview.SetViewMode(vmCustom);
        QCOMPARE(preview.ViewScale(), 50);
    }

    void toolbarAndStatusBarFollowThePreview()
    {
        PagesJob job;
        TPreview preview;
        // Which page is current follows what the view shows: it must have a size.
        preview.resize(400, 500);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        TPreviewToolbar bar;
        TPreviewStatusBar status;
        bar.SetPreview(&preview);
        status.SetPreview(&preview);
        preview.SetPrintJob(&job);
        preview.SetViewMode(vmCustom);
        preview.SetViewScale(80);
        settle();
        // With the default set, the bar holds nine actions.
        QCOMPARE(bar.actions().size(), 9); // eight buttons and a separator
        auto action = [&](TPreviewButton b) { return bar.ButtonAction(b); };
        // On page 1 the first-page button is disabled and next-page is enabled.
        QVERIFY(!action(btnFirstPage)->isEnabled());
        QVERIFY(action(btnNextPage)->isEnabled());
        QCOMPARE(status.PageText(), QStringLiteral("Page 1 of 3"));
        QCOMPARE(status.ScaleText(), QStringLiteral("80%"));

        action(btnNextPage)->trigger();
        QCOMPARE(preview.CurrentPage(), 2);
        action(btnLastPage)->trigger();
        QCOMPARE(preview.CurrentPage(), 3);
        QVERIFY(!action(btnNextPage)->isEnabled());
        QVERIFY(!action(btnLastPage)->isEnabled());
        QCOMPARE(status.PageText(), QStringLiteral("Page 3 of 3"));
        action(btnPrevPage)->trigger();
        QCOMPARE(preview.CurrentPage(), 2);
        action(btnFirstPage)->trigger();
        QCOMPARE(preview.CurrentPage(), 1);

        action(btnZoomIn)->trigger();
        QCOMPARE(status.ScaleText(), QStringLiteral("100%"));
        action(btnZoomOut)->trigger();
        QCOMPARE(preview.ViewScale(), 80);
        action(btnPageWidth)->trigger();
        QCOMPARE(preview.ViewMode(), vmPageWidth);
        action(btnWholePage)->trigger();
        QCOMPARE(preview.ViewMode(), vmWholePage);

        // The page shown stays when the job refreshes.
        preview.SetCurrentPage(3);
        job.Refresh();
        settle();
        QCOMPARE(preview.CurrentPage(), 3);

        // Only the buttons asked for.
        bar.SetButtons(btnNextPage | btnZoomIn);
        // Two buttons plus the separator remain, and a button not asked for has no action.
        QCOMPARE(bar.actions().size(), 3);
        QCOMPARE(bar.ButtonAction(btnFirstPage), nullptr);
    }
};

TN_TEST(PreviewControl);
#include "tst_PreviewControl.moc"
