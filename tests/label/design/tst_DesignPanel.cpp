/*
 * Checks the design surface itself: its starting values, how its width reads back from pixels, how
 * a zoom change reaches each element, and the red guide lines Paint draws. It also checks where
 * PrintLabel places elements and how deleting controls or the surface removes them from the owner.
 * The helpers paint a surface onto black and count pure red pixels in one row or column, ignoring
 * alpha.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "ScriptedUi.h"
#include "base/Exceptions.h"
#include "design/TDesignPanel.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace DesignFixtures;

namespace
{
// Counts the pixels whose colour without alpha is pure red, the colour of the guide lines.
int redInRow(const QImage& img, int y)
{
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        n += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
}

int redInColumn(const QImage& img, int x)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
}

// Fills the image with black first, so a white pixel after Paint shows that the surface painted
// there.
QImage paintSurface(TDesignPanel& panel)
{
    QImage img(panel.PixelWidth(), panel.PixelHeight(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    TCanvas canvas(&p, 96);
    panel.Paint(canvas);
    return img;
}
} // namespace

class DesignPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newSurface()
    {
        TComponent owner;
        TDesignPanel panel(&owner);
        QCOMPARE(panel.Zoom(), 100);
        QCOMPARE(panel.GetWidth(), 200.02); // the millimetres of 756 pixels
        QCOMPARE(panel.GetHeight(), 200.02);
        QCOMPARE(panel.PixelWidth(), 756);
        QCOMPARE(panel.PixelHeight(), 756);
        QCOMPARE(panel.GetMiddle(), 0.0);
        QCOMPARE(panel.LabelMargins().Top, 0);
        QVERIFY(!panel.LabelMargins().Vertical);
        QCOMPARE(panel.Font()->Name(), QStringLiteral("Tahoma"));
        QCOMPARE(panel.Font()->Height(), -11);
        QVERIFY(panel.LockedControls().isEmpty());
        const QImage img = paintSurface(panel);
        // A pixel inside the surface is white, so the surface fills its background.
        QCOMPARE((img.pixel(300, 300) & 0xFFFFFF), 0xFFFFFFu);
    }

    void widthReadsBackFromPixels()
    {
        TDesignPanel panel;
        // 50 mm is stored as 189 pixels, and GetWidth reads 50.01 from them. At zoom 200 the
        // pixels double but the millimetres stay.
        panel.SetWidth(50);
        QCOMPARE(panel.PixelWidth(), 189);
        QCOMPARE(panel.GetWidth(), 50.01);
        panel.SetZoom(200);
        QCOMPARE(panel.PixelWidth(), 378);
        QCOMPARE(panel.GetWidth(), 50.01);
    }

    void zoomReachesEveryElement()
    {
        Surface s;
        auto* a = new TDesignSpace(&s.owner);
        a->SetParent(s.panel);
        a->SetLeft(5.5);
        a->SetWidth(20.02);
        auto* b = new TDesignShape(&s.owner);
        b->SetParent(s.panel);
        auto* plain = new TComponent(&s.owner);
        plain->SetParent(s.panel); // not an element: left alone
        QSignalSpy panelSpy(s.panel, &TDesignPanel::Invalidated);
        QSignalSpy elementSpy(a, &TCustomDesignCtrl::Invalidated);
        // Setting the zoom the surface already has sends no Invalidated, from the surface or from
        // an element.
        s.panel->SetZoom(100);
        QCOMPARE(panelSpy.count(), 0);
        QCOMPARE(elementSpy.count(), 0);
        s.panel->SetZoom(200);
        QCOMPARE(a->Zoom(), 200);
        QCOMPARE(b->Zoom(), 200);
        // At zoom 200, 5.5 mm and 20.02 mm become 42 and 151 pixels, while GetLeft and GetWidth
        // return the millimetres as set. The surface's 756 pixels become 1512.
        QCOMPARE(a->BoundsRect(), TRect(42, 0, 42 + 151, 76));
        QCOMPARE(a->GetLeft(), 5.5);
        QCOMPARE(a->GetWidth(), 20.02);
        QCOMPARE(s.panel->PixelWidth(), 1512);
        QVERIFY(panelSpy.count() > 0);
        // Zoom 0 throws and changes neither the surface nor the elements.
        QVERIFY_THROWS_EXCEPTION(Exception, s.panel->SetZoom(0));
        QCOMPARE(s.panel->Zoom(), 200);
        QCOMPARE(a->Zoom(), 200);
    }

    void guides()
    {
        TDesignPanel panel;
        panel.SetHeight(26.46); // 100 pixels
        panel.SetWidth(39.69); // 150 pixels
        QCOMPARE(panel.PixelHeight(), 100);
        QCOMPARE(panel.PixelWidth(), 150);
        QImage img = paintSurface(panel);
        // The outer frame makes rows 0 and 99 and column 0 mostly red. With no middle, row 40
        // holds only the two side pixels.
        QVERIFY(redInRow(img, 0) > 75);
        QVERIFY(redInRow(img, 99) > 75);
        QVERIFY(redInColumn(img, 0) > 50);
        QCOMPARE(redInRow(img, 40), 2); // no strip: only the two sides

        // A horizontal strip of 19 pixels centred on 100: rows 40.5 and 59.5, rounded to even.
        panel.SetMiddle(5);
        img = paintSurface(panel);
        QVERIFY(redInRow(img, 40) > 75);
        QVERIFY(redInRow(img, 59) > 75);
        QVERIFY(redInRow(img, 39) <= 2);
        QVERIFY(redInRow(img, 41) <= 2);
        QVERIFY(redInRow(img, 60) <= 2);

        // Vertical: across the width of 150, columns 65.5 and 84.5 give 66 and 84.
        TLabelMargins m;
        m.Vertical = true;
        panel.SetLabelBorder(m);
        img = paintSurface(panel);
        QVERIFY(redInRow(img, 40) <= 4);
        QVERIFY(redInColumn(img, 66) > 50);
        QVERIFY(redInColumn(img, 83) > 50);
        QVERIFY(redInColumn(img, 65) <= 2);
        QVERIFY(redInColumn(img, 84) <= 2);

        // Margins move the inner area.
        m = TLabelMargins { 1, 2, 0, 0, false };
        panel.SetMiddle(0);
        panel.SetLabelBorder(m);
        img = paintSurface(panel);
        QVERIFY(redInRow(img, 4) > 60);
        QVERIFY(redInColumn(img, 8) > 40);
        QVERIFY(redInRow(img, 0) == 0);
    }

    void printLabel()
    {
        Surface s;
        auto* shape = new TDesignShape(&s.owner);
        shape->SetParent(s.panel);
        shape->SetPixelLeft(10);
        shape->SetPixelTop(5);
        auto* cover = new TDesignShape(&s.owner);
        cover->SetParent(s.panel);
        cover->SetPixelLeft(20);
        cover->SetPixelTop(5);
        cover->SetBackColor(clRed);
        (new TComponent(&s.owner))->SetParent(s.panel);
        QImage img = TestSupport::whiteImage(200, 100);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            // Elements are placed from the rect's top left at 50,40. The first shape at 10,5
            // starts at 60,45; the cover at 20,5, with its 38 by 38 pixels, ends at 50+20+38-1 =
            // 107 and 40+5+38-1 = 82.
            s.panel->PrintLabel(canvas, TRect(50, 40, 51, 41));
        }
        QCOMPARE(inkBox(img), QRect(QPoint(60, 45), QPoint(107, 82)));
        // The later element covers the earlier one.
        QCOMPARE((img.pixel(75, 60) & 0xFFFFFF), 0xFF0000u);
        QCOMPARE((img.pixel(65, 60) & 0xFFFFFF), 0xFFFFFFu);
    }

    void deleteControls()
    {
        Surface s;
        // Deleting the controls of an empty surface does nothing.
        s.panel->DeleteControls();
        auto* a = new TDesignSpace(&s.owner);
        a->SetParent(s.panel);
        auto* other = new TComponent(&s.owner);
        other->SetParent(s.panel);
        const int owned = s.owner.ComponentCount();
        s.panel->DeleteControls();
        QCOMPARE(s.panel->ControlCount(), 0);
        // Both children leave the owner, the element and the plain component alike.
        QCOMPARE(s.owner.ComponentCount(), owned - 2);
    }

    void surfaceTakesItsControlsAlong()
    {
        TComponent owner;
        auto* panel = new TDesignPanel(&owner);
        auto* a = new TDesignSpace(&owner);
        a->SetParent(panel);
        delete panel;
        // Deleting the surface deletes its child element too, leaving the owner empty.
        QCOMPARE(owner.ComponentCount(), 0);
    }

    void loadEmptyText()
    {
        Surface s;
        s.panel->SetZoom(312);
        auto* a = new TDesignSpace(&s.owner);
        a->SetParent(s.panel);
        a->SetZoom(312);
        // An empty text only resets the zoom to 100, on the surface and on its element; the
        // element stays.
        s.panel->LoadFromString(QString());
        QCOMPARE(s.panel->Zoom(), 100);
        QCOMPARE(a->Zoom(), 100);
        QCOMPARE(s.panel->ControlCount(), 1);
    }

    void saveFailureIsReported()
    {
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Surface s;
        (new UnwritableElement(&s.owner))->SetParent(s.panel);
        QString text = QStringLiteral("old layout");
        // A failed save returns false, empties the text it was given, and reports one error on
        // each call.
        QVERIFY(!s.panel->SaveToString(text));
        QVERIFY(text.isEmpty());
        QCOMPARE(ui.errors().size(), 1);
        QVERIFY(ui.errors().first().startsWith(QStringLiteral("Fehler beim Laden der Layoutdefinition\n\r")));
        QVERIFY(!s.panel->SaveToString(text));
        QCOMPARE(ui.errors().size(), 2);
    }
};

TN_TEST(DesignPanel);
#include "tst_DesignPanel.moc"
