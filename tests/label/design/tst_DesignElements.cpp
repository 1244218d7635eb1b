/*
 * Checks the common behaviour of design elements, using TDesignSpace and TDesignShape. It covers
 * millimetre-to-pixel conversion at a zoom, refusal of bad values, defaults, unique names, repaint
 * signals and the designer's feedback of pixel bounds into millimetres. Geometry is kept in
 * millimetres and pixel bounds are derived from it at the current zoom, and the zoom and feedback
 * tests check both directions. Drawing tests paint border lines, printed elements and designed
 * elements into white images and count black or grey pixels. Data tests walk the chain from
 * element to panel, data source and data set, expecting a fixed text or nullptr at each missing
 * link.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "base/Exceptions.h"
#include "design/DesignHelpers.h"
#include "design/TDesignPanel.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace DesignFixtures;

namespace
{
// Draws the element's DrawBorder into a white image with the rectangle offset by (2, 2).
QImage borderImage(TDesignSpace& e, const TRect& r)
{
    QImage img = TestSupport::whiteImage(20, 20);
    QPainter p(&img);
    TCanvas canvas(&p, 96);
    // Callers subtract 2 from each pixel position to get rectangle coordinates, so a line one
    // pixel outside the rectangle still falls inside the image.
    e.DrawBorder(canvas, r.Offset(2, 2));
    return img;
}

bool black(const QImage& img, int x, int y)
{
    // The alpha byte is masked off, so only the RGB value is compared with black.
    return (img.pixel(x, y) & 0xFFFFFF) == 0;
}
} // namespace

class DesignElements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conversions_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("px");
        // Expected pixels equal mm / 25.4 * 96 * zoom / 100 rounded to the nearest pixel: 10 mm at
        // 100 is 37.80, so 38, and at 312 it is 117.92, so 118.
        QTest::newRow("10 mm at 100") << 100 << 10.0 << 38;
        QTest::newRow("10 mm at 200") << 200 << 10.0 << 76;
        QTest::newRow("10 mm at 625") << 625 << 10.0 << 236;
        QTest::newRow("50 mm at 100") << 100 << 50.0 << 189;
        QTest::newRow("10 mm at 312") << 312 << 10.0 << 118;
    }
    void conversions()
    {
        QFETCH(int, zoom);
        QFETCH(double, mm);
        QFETCH(int, px);
        QCOMPARE(MMToPixelsZoom(zoom, mm), px);
    }

    void pixelsBackToMillimetres_data()
    {
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("mm");
        // The reverse is px * 25.4 / 96 * 100 / zoom rounded to 0.01 mm. For example, 38 px at 100
        // is 10.054, so 10.05, and 40 px is 10.583, so 10.58. A round trip of 10 mm through 38 px
        // therefore does not return 10.00.
        QTest::newRow("1 px") << 1 << 100 << 0.26;
        QTest::newRow("38 px") << 38 << 100 << 10.05;
        QTest::newRow("189 px") << 189 << 100 << 50.01;
        QTest::newRow("40 px") << 40 << 100 << 10.58;
        QTest::newRow("76 px at 200") << 76 << 200 << 10.05;
    }
    void pixelsBackToMillimetres()
    {
        QFETCH(int, px);
        QFETCH(int, zoom);
        QFETCH(double, mm);
        QCOMPARE(PixelsToMMZoom(px, zoom), mm);
    }

    void badZoomIsRefused()
    {
        TDesignSpace e;
        // A refused zoom or width leaves the element as it was: zoom 100, 38 px wide and 10 mm.
        QVERIFY_THROWS_EXCEPTION(Exception, e.SetZoom(0));
        QCOMPARE(e.Zoom(), 100);
        QCOMPARE(e.PixelWidth(), 38);
        QVERIFY_THROWS_EXCEPTION(Exception, e.SetWidth(1e12));
        QCOMPARE(e.GetWidth(), 10.0);
    }

    void newElement()
    {
        TComponent owner;
        TDesignSpace e(&owner);
        // A new element is 10 x 10 mm at zoom 100, which gives a 38 x 38 bounds rectangle. Its
        // name is the class name without the leading T, followed by a number.
        QCOMPARE(e.Name(), QStringLiteral("DesignSpace1"));
        QCOMPARE(e.GetLeft(), 0.0);
        QCOMPARE(e.GetTop(), 0.0);
        QCOMPARE(e.GetWidth(), 10.0);
        QCOMPARE(e.GetHeight(), 10.0);
        QCOMPARE(e.BoundsRect(), TRect(0, 0, 38, 38));
        QCOMPARE(e.Zoom(), 100);
        QCOMPARE(e.BackColor().value, clWhite.value);
        QVERIFY(!e.Transparent());
        QVERIFY(!e.Border()->AnyLine());
        QVERIFY(e.IsControl());
    }

    void uniqueNames()
    {
        TComponent owner;
        (new TComponent(&owner))->SetName(QStringLiteral("DesignShape1"));
        (new TComponent(&owner))->SetName(QStringLiteral("designshape2"));
        auto* shape = new TDesignShape(&owner);
        // Names already taken count regardless of case, so "designshape2" blocks number 2 and the
        // shape gets 3. Without an owner the count starts at 1.
        QCOMPARE(shape->Name(), QStringLiteral("DesignShape3"));
        QCOMPARE(MakeUniqueName(nullptr, QStringLiteral("TDesignText")), QStringLiteral("DesignText1"));
        TDesignShape orphan;
        QCOMPARE(orphan.Name(), QStringLiteral("DesignShape1"));
    }

    void zoomChangesPixelsNotMillimetres()
    {
        TDesignSpace e;
        e.SetLeft(5.5);
        e.SetTop(3.3);
        e.SetWidth(20.02);
        e.SetHeight(7.7);
        const TRect at100 = e.BoundsRect();
        e.SetZoom(200);
        // Each edge is converted on its own, so right is the converted left plus the converted
        // width, not the conversion of left + width.
        QCOMPARE(e.BoundsRect(),
            TRect(MMToPixelsZoom(200, 5.5), MMToPixelsZoom(200, 3.3),
                MMToPixelsZoom(200, 5.5) + MMToPixelsZoom(200, 20.02),
                MMToPixelsZoom(200, 3.3) + MMToPixelsZoom(200, 7.7)));
        QCOMPARE(e.PixelWidth(), 151); // 75.67 * 2 rounded by itself, not 2 * 76
        QCOMPARE(e.GetLeft(), 5.5);
        QCOMPARE(e.GetTop(), 3.3);
        QCOMPARE(e.GetWidth(), 20.02);
        QCOMPARE(e.GetHeight(), 7.7);
        e.SetZoom(100);
        // Switching back restores the exact pixel bounds, because the millimetres never changed.
        QCOMPARE(e.BoundsRect(), at100);
    }

    void repaintOnlyOnChange()
    {
        TDesignShape e;
        QSignalSpy spy(&e, &TCustomDesignCtrl::Invalidated);
        e.SetWidth(10);
        e.SetBackColor(clWhite);
        e.SetShape(stRectangle);
        // Setting values equal to the current ones emits no Invalidated signal.
        QCOMPARE(spy.count(), 0);
        e.SetWidth(12);
        QCOMPARE(spy.count(), 1);
        e.SetTransparent(false); // repaints also when unchanged
        e.Border()->SetTop(false);
        // The unchanged transparency and the border change each add one signal, making 3 in all.
        QCOMPARE(spy.count(), 3);
    }

    // Moves and resizes in the designer come back as millimetres at 0.01 mm.
    void designerFeedback()
    {
        TDesignSpace e;
        e.SetWidth(10.02);
        QCOMPARE(e.PixelWidth(), 38);
        e.SetDesigning(true);
        // 40 px comes back as 40 * 25.4 / 96 = 10.583, stored as 10.58 mm.
        e.SetBoundsFromDesigner(0, 0, 40, 38);
        QCOMPARE(e.GetWidth(), 10.58);
        // Back to the pixel size it had: the millimetres of that size, not those of 40 px.
        e.SetBoundsFromDesigner(0, 0, 38, 38);
        QCOMPARE(e.GetWidth(), 10.05);

        e.SetWidth(10.02);
        e.SetHeight(7.77);
        // Width and height stay at their current pixel size, so only left and top are taken from
        // pixels: 19 px is 5.03 mm and 38 px is 10.05 mm.
        e.SetBoundsFromDesigner(19, 38, e.PixelWidth(), e.PixelHeight());
        QCOMPARE(e.GetLeft(), 5.03);
        QCOMPARE(e.GetTop(), 10.05);
        QCOMPARE(e.GetWidth(), 10.02); // a move keeps the exact size
        QCOMPARE(e.GetHeight(), 7.77);
    }

    void feedbackOnlyWhileDesigningAndUnlocked()
    {
        TDesignSpace e;
        // Outside the designer, bounds reported by the designer are ignored.
        e.SetBoundsFromDesigner(0, 0, 40, 38);
        QCOMPARE(e.GetWidth(), 10.0);
        e.SetDesigning(true);
        // While the bounds lock count is above zero, the designer's bounds are ignored as well.
        e.LockBounds();
        e.SetBoundsFromDesigner(0, 0, 50, 38);
        QCOMPARE(e.GetWidth(), 10.0);
        e.UnlockBounds();
        e.UnlockBounds(); // never below 0
        QCOMPARE(e.BoundsLock(), 0);
        e.LockBounds();
        QCOMPARE(e.BoundsLock(), 1);
        e.UnlockBounds();
        // A millimetre setter's own pixel change is not taken back.
        e.SetWidth(10.02);
        QCOMPARE(e.GetWidth(), 10.02);
        QCOMPARE(e.PixelWidth(), 38);
    }

    void printToOffsets()
    {
        TDesignSpace e;
        e.SetPixelLeft(10);
        e.SetPixelTop(20);
        e.Border()->SetLeft(true);
        e.Border()->SetTop(true);
        e.Border()->SetRight(true);
        e.Border()->SetBottom(true);
        QImage img = TestSupport::whiteImage(300, 300);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            // PrintTo adds the target's left and top to the element's pixel position: 100 + 10 and
            // 200 + 20.
            e.PrintTo(canvas, TRect(100, 200, 0, 0));
        }
        // The 38 px square covers 110 to 147 inclusive. Its four 38-pixel sides share four
        // corners, which leaves 4 * 37 black pixels.
        QCOMPARE(inkBox(img), QRect(QPoint(110, 220), QPoint(147, 257)));
        QCOMPARE(TestSupport::countColor(img, qRgb(0, 0, 0)), 4 * 37);
    }

    void borderLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<QPoint>>("ink");
        auto column = [](int x) {
            QList<QPoint> l;
            for (int y = 0; y < 11; ++y)
                l << QPoint(x, y);
            return l;
        };
        auto row = [](int y) {
            QList<QPoint> l;
            for (int x = 0; x < 11; ++x)
                l << QPoint(x, y);
            return l;
        };
        // On an 11 x 11 rectangle the edges are at 0 and 10 and the middles at 5. Each line must
        // be exactly its 11 pixels, with no other ink.
        QTest::newRow("Top") << "Top" << row(0);
        QTest::newRow("Left") << "Left" << column(0);
        QTest::newRow("Right") << "Right" << column(10);
        QTest::newRow("Bottom") << "Bottom" << row(10);
        QTest::newRow("VMiddle") << "VMiddle" << column(5);
        QTest::newRow("HMiddle") << "HMiddle" << row(5);
    }
    void borderLines()
    {
        QFETCH(QString, line);
        QFETCH(QList<QPoint>, ink);
        TDesignSpace e;
        // The line is switched on by its property name through Qt's property system.
        e.Border()->setProperty(line.toLatin1().constData(), true);
        const QImage img = borderImage(e, TRect(0, 0, 11, 11));
        for (const QPoint& pt : ink)
            QVERIFY2(black(img, pt.x() + 2, pt.y() + 2), qPrintable(QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y())));
        QCOMPARE(TestSupport::countColor(img, qRgb(0, 0, 0)), int(ink.size()));
    }

    // The raster of a slanted line is the canvas's: check that it runs corner to corner.
    void diagonals_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("sum"); // x + y for LB_RT, x - y for LT_RB
        QTest::newRow("LT_RB") << "LT_RB" << 0;
        QTest::newRow("LB_RT") << "LB_RT" << 11;
    }
    void diagonals()
    {
        QFETCH(QString, line);
        QFETCH(int, sum);
        TDesignSpace e;
        e.Border()->setProperty(line.toLatin1().constData(), true);
        const QImage img = borderImage(e, TRect(0, 0, 11, 11));
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (black(img, x, y)) {
                    ++ink;
                    const int px = x - 2, py = y - 2;
                    // Each black pixel may be at most one off the diagonal and must stay within
                    // 0..11 of the rectangle. There must be 10 or 11 such pixels in all.
                    QVERIFY(qAbs((line == QLatin1String("LT_RB") ? px - py : px + py) - sum) <= 1);
                    QVERIFY(px >= 0 && px <= 11 && py >= 0 && py <= 11);
                }
        QVERIFY(ink >= 10 && ink <= 11);
    }

    void allEightLines()
    {
        TDesignSpace e;
        for (const char* name : { "Top", "Left", "Right", "Bottom", "LT_RB", "LB_RT", "VMiddle", "HMiddle" })
            e.Border()->setProperty(name, true);
        const QImage img = borderImage(e, TRect(0, 0, 11, 11));
        // With all eight lines on, the right, bottom and both middle lines must still be complete
        // along all 11 pixels.
        for (int i = 0; i < 11; ++i) {
            QVERIFY(black(img, 12, 2 + i)); // Right at x = 10
            QVERIFY(black(img, 2 + i, 12)); // Bottom at y = 10
            QVERIFY(black(img, 7, 2 + i)); // VMiddle at x = 5
            QVERIFY(black(img, 2 + i, 7)); // HMiddle at y = 5
        }
        // The pixels just past the right edge, at rectangle x = 11, stay white at the top and the
        // bottom.
        QVERIFY(!black(img, 13, 2));
        QVERIFY(!black(img, 13, 13));
    }

    void getFieldText()
    {
        Surface s;
        auto* e = new TDesignSpace(&s.owner);
        QString text;
        // Every missing link gives the same placeholder text: no panel, no data source, or a data
        // source without a data set.
        e->GetFieldText(0, text);
        QCOMPARE(text, QStringLiteral("no Dataset assigned")); // on no surface
        e->SetParent(s.panel);
        e->GetFieldText(0, text);
        QCOMPARE(text, QStringLiteral("no Dataset assigned"));
        s.panel->SetDataSource(s.records);
        e->GetFieldText(5, text);
        QCOMPARE(text, QStringLiteral("no Dataset assigned")); // a data source without a data set

        TdxMemData* data = makeRecords(&s.owner, { QStringLiteral("Name"), QStringLiteral("Code") },
            { { QStringLiteral("Meier"), QStringLiteral("A7") } });
        s.records->SetDataSet(data);
        // Field 2 is the second column, "Code", whose value is "A7". The indices FieldCount() and
        // -1 give "Field not found".
        e->GetFieldText(2, text);
        QCOMPARE(text, QStringLiteral("A7"));
        e->GetFieldText(data->FieldCount(), text);
        QCOMPARE(text, QStringLiteral("Field not found"));
        e->GetFieldText(-1, text);
        QCOMPARE(text, QStringLiteral("Field not found"));
        e->SetDesigning(true);
        // While designing, the field's name is returned instead of its value.
        e->GetFieldText(2, text);
        QCOMPARE(text, QStringLiteral("Code"));
    }

    void getColorTable()
    {
        Surface s;
        auto* e = new TDesignSpace(&s.owner);
        // Each missing link between element and table returns nullptr: no panel, no colour data
        // source, or a source without a data set.
        QCOMPARE(e->GetColorTable(), nullptr);
        e->SetParent(s.panel);
        QCOMPARE(e->GetColorTable(), nullptr);
        s.panel->SetCTDataSource(s.colors);
        QCOMPARE(e->GetColorTable(), nullptr);
        TdxMemData* table = makeColorTable(&s.owner, {});
        s.colors->SetDataSet(table);
        QCOMPARE(e->GetColorTable(), table);
        QCOMPARE(e->GetDesignPanel(), s.panel);
        // Deleting the data source clears the panel's reference to it, so the lookup returns
        // nullptr instead of reaching a deleted object.
        delete s.colors;
        QCOMPARE(s.panel->CTDataSource(), nullptr);
        QCOMPARE(e->GetColorTable(), nullptr);
    }

    // On screen only a designed element paints, and not while it is being read.
    void paintWhileDesigning_data()
    {
        QTest::addColumn<bool>("designing");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("painted");
        QTest::newRow("not designing") << false << false << false;
        QTest::newRow("designing") << true << false << true;
        QTest::newRow("designing while loading") << true << true << false;
    }
    void paintWhileDesigning()
    {
        QFETCH(bool, designing);
        QFETCH(bool, loading);
        QFETCH(bool, painted);
        TDesignSpace e;
        e.SetDesigning(designing);
        e.SetLoadingState(loading);
        QImage img = TestSupport::whiteImage(50, 50);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            e.Paint(canvas);
        }
        // Painting is detected by mid-grey pixels; when painted, they must fill exactly the
        // element's 38 x 38 bounds.
        const int grey = TestSupport::countColor(img, qRgb(0x80, 0x80, 0x80));
        QCOMPARE(grey > 0, painted);
        if (painted) {
            QVERIFY(TestSupport::onlyInside(img, QRect(0, 0, 38, 38)));
            QCOMPARE(inkBox(img), QRect(0, 0, 38, 38));
        }
    }

    void fontFollowsSurfaceUntilSet()
    {
        Surface s;
        auto* e = new TDesignSpace(&s.owner);
        e->Font()->SetName(QStringLiteral("Arial"));
        e->SetParentFont(true);
        // With ParentFont set, the element takes the panel's Tahoma with height -11 in place of
        // its own Arial, and it follows later changes to the panel font.
        e->SetParent(s.panel);
        QCOMPARE(e->Font()->Name(), QStringLiteral("Tahoma"));
        QCOMPARE(e->Font()->Height(), -11);
        QVERIFY(e->ParentFont());
        s.panel->Font()->SetName(QStringLiteral("DejaVu Sans"));
        QCOMPARE(e->Font()->Name(), QStringLiteral("DejaVu Sans"));
        // Changing the element's own font clears ParentFont; after that, panel font changes no
        // longer reach the element.
        e->Font()->SetColor(clRed);
        QVERIFY(!e->ParentFont());
        s.panel->Font()->SetName(QStringLiteral("Tahoma"));
        QCOMPARE(e->Font()->Name(), QStringLiteral("DejaVu Sans"));
    }
};

TN_TEST(DesignElements);
#include "tst_DesignElements.moc"
