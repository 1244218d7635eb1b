/*
 * Tests the list of links that a print job's view keeps over a label layout's fields. A
 * FakePrintJob owns the view. Linking a TLabelDesign fills the view with one link per field, next
 * to its fixed Middle and Signature links. drawnTexts renders all of them through a DrawRecorder
 * and reads the texts back in draw order. The view asks the job for orientation and styles on each
 * read, and each job resolves the shared fields against its own data link, so one layout can print
 * different records for different jobs.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DrawRecorder.h"
#include "support_FakeDataSet.h"
#include "support_FakePrintJob.h"

#include "base/Exceptions.h"
#include "standard/TLabelDesign.h"
#include "standard/TPControlList.h"

#include <QTest>

class LayoutView : public QObject
{
    Q_OBJECT
    QImage m_image { TestSupport::whiteImage(100, 100) };

    // Draws every field link, then the Middle link reversed, then the Signature, and returns the
    // recorded texts in that order. For a fresh layout that gives Field1 to Field5, then Field1
    // from the Middle (column 1), then F1 from the Signature. A link that draws nothing, such as a
    // field without fsPrint, leaves its text out, so the list can be shorter than the number of
    // links.
    QStringList drawnTexts(TPControlList& view)
    {
        DrawRecorder rec;
        QPainter painter(&m_image);
        TCanvas canvas(&painter, 96);
        for (int i = 0; i < view.FieldCount(); ++i)
            view.GetItem(i)->Draw(canvas, TRect(0, 0, 50, 10));
        view.Middle()->DrawReverse(canvas, TRect(0, 0, 50, 10));
        view.Signature()->Draw(canvas, TRect(0, 0, 10, 10));
        QStringList texts;
        for (const auto& c : rec.calls)
            texts << c.text;
        return texts;
    }

private Q_SLOTS:
    // Without a layout the view has no field links, yet it still owns its Middle and Signature
    // links, which hold no control, default styles and an empty text. GetItem(0) throws rather
    // than returning null, and drawing records nothing.
    void newView()
    {
        FakePrintJob job(QStringLiteral("A"));
        QCOMPARE(job.view.FieldCount(), 0);
        QVERIFY(job.view.Middle() && job.view.Signature());
        QCOMPARE(job.view.Middle()->GetControl(), nullptr);
        QCOMPARE(job.view.Signature()->GetStyles(), TPControlStyles());
        QCOMPARE(job.view.Signature()->GetText(), QString());
        QVERIFY_THROWS_EXCEPTION(Exception, job.view.GetItem(0));
        QVERIFY(drawnTexts(job.view).isEmpty());
        QCOMPARE(job.view.IndexOfControl(nullptr), -1);
    }

    // Linking maps item i to the layout's field i, and IndexOfControl maps it back. The Middle is
    // reachable only through Middle(), so IndexOfControl reports -1 for it.
    void linkedLayout()
    {
        TLabelDesign design;
        FakePrintJob job(QStringLiteral("A"));
        job.SetLabelDesign(&design);
        TPControlList& view = job.view;
        QCOMPARE(view.FieldCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(view.GetItem(i)->Control(), design.GetField(i));
            QCOMPARE(view.IndexOfControl(design.GetField(i)), i);
        }
        QCOMPARE(view.Middle()->Control(), design.Middle());
        QCOMPARE(view.Signature()->Control(), static_cast<TPControl*>(design.Signature()));
        QVERIFY_THROWS_EXCEPTION(Exception, view.GetItem(-1));
        QVERIFY_THROWS_EXCEPTION(Exception, view.GetItem(5));
        QCOMPARE(view.IndexOfControl(design.Middle()), -1);
        // Adding a field that is already listed leaves the count at 5, so AddControl makes no
        // duplicate.
        view.AddControl(design.Field3());
        QCOMPARE(view.FieldCount(), 5);
        QCOMPARE(drawnTexts(view), QStringList({ "Field1", "Field2", "Field3", "Field4", "Field5", "Field1", "F1" }));
        // Field2 loses fsPrint, so its link draws nothing and the seven texts drop to 6. The link
        // reports the styles straight from the field.
        design.Field2()->SetStyles(fsView);
        QCOMPARE(view.GetItem(1)->GetStyles(), TPControlStyles(fsView));
        QCOMPARE(drawnTexts(view).size(), 6);

        // Clear removes only the field links. Middle and Signature stay linked to the layout and
        // still resolve their texts.
        view.Clear();
        QCOMPARE(view.FieldCount(), 0);
        QCOMPARE(view.Middle()->Control(), design.Middle());
        QCOMPARE(view.Signature()->GetText(), QStringLiteral("F1"));
    }

    // Asked of the print job at every read.
    void followsThePrintJob()
    {
        // left2Right and styles are plain members of the job, changed here with no call on the
        // view, yet the view's answers change at once. Middle_Visible follows fsMiddle,
        // LeftSign_Visible follows fsLeftSign and RightSign_Visible follows fsRightSign.
        FakePrintJob job(QStringLiteral("A"));
        TPControlList& view = job.view;
        QVERIFY(!view.Skipped());
        QVERIFY(!view.Middle_Visible() && !view.LeftSign_Visible() && !view.RightSign_Visible());
        job.left2Right = false;
        job.styles = TPDesignerStyles(fsMiddle) | fsRightSign;
        QVERIFY(view.Skipped());
        QVERIFY(view.Middle_Visible());
        QVERIFY(!view.LeftSign_Visible());
        QVERIFY(view.RightSign_Visible());
        job.styles = fsLeftSign;
        QVERIFY(!view.Middle_Visible() && view.LeftSign_Visible());
    }

    // A label oriented from top to bottom turns every field by a further 90 degrees.
    void orientationReachesTheField_data()
    {
        QTest::addColumn<bool>("left2Right");
        QTest::addColumn<TAngle>("draw");
        QTest::addColumn<TAngle>("reverse");
        QTest::addColumn<TAngle>("with");
        QTest::addColumn<bool>("transparent");
        // The fixed DrawWith angle ta270 comes back unchanged left to right. Top to bottom it
        // comes back as ta0, because 270 plus 90 wraps past a full turn. Draw and DrawReverse stay
        // 180 degrees apart on either orientation.
        QTest::newRow("left to right") << true << ta0 << ta180 << ta270 << false;
        QTest::newRow("top to bottom") << false << ta90 << ta270 << ta0 << false;
    }
    void orientationReachesTheField()
    {
        QFETCH(bool, left2Right);
        QFETCH(TAngle, draw);
        QFETCH(TAngle, reverse);
        QFETCH(TAngle, with);
        QFETCH(bool, transparent);
        TLabelDesign design;
        FakePrintJob job(QStringLiteral("A"));
        job.left2Right = left2Right;
        job.SetLabelDesign(&design);
        DrawRecorder rec;
        QPainter painter(&m_image);
        TCanvas canvas(&painter, 96);
        TFont font;
        // Index 4 is the fifth field, so with no data source the recorded text is Field5.
        TPControlLink* link = job.view.GetItem(4);
        link->Draw(canvas, TRect(0, 0, 40, 10));
        link->DrawReverse(canvas, TRect(0, 0, 40, 10));
        link->DrawWith(canvas, TRect(0, 0, 40, 10), &font, clLime, taTop, taRight, ta270);
        QCOMPARE(rec.calls.size(), 3);
        QCOMPARE(rec.calls[0].angle, draw);
        QCOMPARE(rec.calls[0].transparent, transparent);
        QCOMPARE(rec.calls[1].angle, reverse);
        QCOMPARE(rec.calls[2].angle, with);
        QCOMPARE(rec.calls[2].font, &font);
        QCOMPARE(rec.calls[0].text, QStringLiteral("Field5"));
    }

    // One layout, two print jobs over different records: each draws its own.
    void eachJobDrawsItsOwnRecord()
    {
        // Both sets have the same shape but different values. The first stays on its first record
        // after Open, and the second is moved to record 2, so each job's texts show which set and
        // which record it read.
        FakeDataSet first({ "RecId", "a", "b", "c", "d", "e" },
            { { "1", "a1", "b1", "c1", "d1", "e1" }, { "2", "a2", "b2", "c2", "d2", "e2" } });
        FakeDataSet second({ "RecId", "p", "q", "r", "s", "t" },
            { { "1", "p1", "q1", "r1", "s1", "t1" }, { "2", "p2", "q2", "r2", "s2", "t2" } });
        TDataSource firstSource, secondSource;
        firstSource.SetDataSet(&first);
        secondSource.SetDataSet(&second);
        first.Open();
        second.Open();
        second.SetRecNo(2);

        TLabelDesign design;
        // The job named none has no data source and shows the placeholders.
        FakePrintJob one(QStringLiteral("one")), two(QStringLiteral("two")), none(QStringLiteral("none"));
        one.dataLink.SetDataSource(&firstSource);
        two.dataLink.SetDataSource(&secondSource);
        one.SetLabelDesign(&design);
        two.SetLabelDesign(&design);
        none.SetLabelDesign(&design);

        const QStringList fromOne = { "a1", "b1", "c1", "d1", "e1", "a1", "A1" };
        const QStringList fromTwo = { "p2", "q2", "r2", "s2", "t2", "p2", "P2" };
        QCOMPARE(drawnTexts(one.view), fromOne);
        QCOMPARE(drawnTexts(two.view), fromTwo);
        QCOMPARE(
            drawnTexts(none.view), QStringList({ "Field1", "Field2", "Field3", "Field4", "Field5", "Field1", "F1" }));
        // Drawing job one again after job two gives job one's record again, so resolving the
        // fields through one job leaves none of the other job's values behind.
        QCOMPARE(drawnTexts(one.view), fromOne);
        QCOMPARE(two.view.GetItem(2)->GetText(), QStringLiteral("r2"));
        // Moving the first set to record 2 changes the Signature's text on its next read, with no
        // redraw in between; for the value a2 the Signature shows A2.
        first.SetRecNo(2);
        QCOMPARE(one.view.Signature()->GetText(), QStringLiteral("A2"));
        // The field keeps the source of the job that resolved it last.
        QCOMPARE(design.Signature()->DataSource(), &firstSource);
    }
};
TN_TEST(LayoutView);
#include "tst_LayoutView.moc"
