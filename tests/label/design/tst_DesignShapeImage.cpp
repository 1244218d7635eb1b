/*
 * Tests for the shape and image design elements and for the picture they hold. Most cases build an
 * element, set its properties and paint it with PrintTo onto a white image through a TCanvas at 96
 * ppi, then check where ink landed with inkBox, countColor and single pixels. Image cases load
 * pictures with TPicture::LoadData from streams built by pictureData, or from files. They check
 * how CalcImageRect places a picture, how turning works, and that oversized or malformed data
 * throws EConvertError and leaves the earlier picture in place. They also check that decoded
 * pixels are counted against budgets: one total across all pictures, and one for each surface.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "base/Exceptions.h"
#include "design/TDesignImage.h"
#include "design/TDesignPanel.h"
#include "design/TDesignShape.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QtEndian>
#include <memory>
#include <vector>

using namespace DesignFixtures;

namespace
{
using TestSupport::rleBitmap;
// Fills a 32-bit RGB image with one colour, blue unless told otherwise, so tests can count that
// colour after drawing.
QImage solid(int w, int h, QRgb rgb = qRgb(0, 0, 255))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(rgb);
    return img;
}

void setBitmap(TDesignImage& e, const QImage& img)
{
    // Wraps the image as a BMP stream under the class name TBitmap, so the element holds a bitmap
    // kind picture of the image's size.
    e.Picture()->LoadData(pictureData("TBitmap", encode(img, "BMP"), true));
}

// A run-length bitmap that ends at once: a few dozen bytes that claim w x h pixels.
QImage drawElement(TCustomDesignCtrl& e, int w = 120, int h = 120, const TRect& at = TRect(0, 0, 0, 0))
{
    // Paints the element onto a w by h white image. In the tests the element draws at its own
    // pixel size, with its top-left at the rect's top-left, so only Left and Top of the rect
    // matter.
    QImage img = TestSupport::whiteImage(w, h);
    QPainter p(&img);
    TCanvas canvas(&p, 96);
    e.PrintTo(canvas, at);
    return img;
}
} // namespace

// Each slot is one Qt Test case; the slots ending in _data supply the rows that QFETCH reads in
// the slot of the same stem.
class DesignShapeImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shapes_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("box");
        QTest::newRow("rectangle") << int(stRectangle) << 40 << 20 << QRect(0, 0, 40, 20);
        // Square shapes take the shorter side and centre it: in 40 by 20 the square is 20 by 20,
        // starting at x = (40 - 20) / 2 = 10.
        QTest::newRow("square") << int(stSquare) << 40 << 20 << QRect(10, 0, 20, 20);
        QTest::newRow("round rect") << int(stRoundRect) << 38 << 38 << QRect(0, 0, 38, 38);
        // Here the box is tall, so the centred square moves down instead: y = (40 - 20) / 2 = 10.
        QTest::newRow("round square") << int(stRoundSquare) << 20 << 40 << QRect(0, 10, 20, 20);
        QTest::newRow("ellipse") << int(stEllipse) << 40 << 20 << QRect(0, 0, 40, 20);
        QTest::newRow("circle") << int(stCircle) << 40 << 20 << QRect(10, 0, 20, 20);
    }
    void shapes()
    {
        QFETCH(int, shape);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, box);
        TDesignShape e;
        e.SetShape(TShapeType(shape));
        e.SetPixelWidth(width);
        e.SetPixelHeight(height);
        e.SetBackColor(clRed);
        // Drawing at (5, 5) shifts every expected box by five pixels in each direction.
        const QImage img = drawElement(e, 60, 60, TRect(5, 5, 0, 0));
        const QRect at = box.translated(5, 5);
        QVERIFY(TestSupport::onlyInside(img, at));
        QCOMPARE(inkBox(img), at);
        QCOMPARE((img.pixel(at.center()) & 0xFFFFFF), 0xFF0000u);
        const bool rounded = shape != stRectangle && shape != stSquare;
        // Only the rounded kinds leave the bounding box's top-left pixel unpainted, so it stays
        // white there and is inked for the rectangle and the square.
        QCOMPARE((img.pixel(at.topLeft()) & 0xFFFFFF) == 0xFFFFFF, rounded);
        QVERIFY(qGray(img.pixel(at.left() + at.width() / 2, at.top())) < 0x80); // the outline
    }

    void thickPen()
    {
        TDesignShape e;
        QImage img = TestSupport::whiteImage(50, 50);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            canvas.PenWidth = 3;
            // With a 3-pixel pen the outline is still kept inside the 38 by 38 rect: ink runs from
            // 1 to 36 inclusive. The canvas pen width must be the same afterwards.
            e.DrawContent(canvas, TRect(0, 0, 38, 38));
            QCOMPARE(canvas.PenWidth, 3);
        }
        QCOMPARE(inkBox(img), QRect(QPoint(1, 1), QPoint(36, 36)));
    }

    void transparentShapeOnlyOutlines()
    {
        TDesignShape e;
        e.SetBackColor(clRed);
        e.SetTransparent(true);
        QImage img = drawElement(e);
        QCOMPARE(TestSupport::countColor(img, qRgb(255, 0, 0)), 0);
        // The counts fit a one-pixel outline round a 38 by 38 square: 4 * 38 - 4 = 148 = 4 * 37
        // edge pixels, with 36 * 36 = 1296 pixels inside for the fill.
        QCOMPARE(TestSupport::countColor(img, qRgb(0, 0, 0)), 4 * 37);
        e.SetTransparent(false);
        img = drawElement(e);
        QCOMPARE(TestSupport::countColor(img, qRgb(255, 0, 0)), 36 * 36);
    }

    void calcImageRect_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<bool>("center");
        QTest::addColumn<int>("angle");
        QTest::addColumn<TRect>("expected");
        // TRect here is left, top, right, bottom. A 200 by 100 picture fitted into 100 by 100
        // scales by 0.5 to 100 by 50, centred at top (100 - 50) / 2 = 25.
        QTest::newRow("wide, fitted") << QSize(200, 100) << true << true << true << 0 << TRect(0, 25, 100, 75);
        // Scale 1/3 gives width 33.3, centred at left 33.3. The edges round to 33 and 66.
        QTest::newRow("tall, fitted") << QSize(100, 300) << true << true << true << 0 << TRect(33, 0, 66, 100);
        // Without stretch, a picture larger than the box is still shrunk proportionally: 300 by
        // 200 becomes 100 by 66.7, top 16.7, which rounds to 17, bottom to 83.
        QTest::newRow("too large, shrunk") << QSize(300, 200) << false << true << true << 0 << TRect(0, 17, 100, 83);
        QTest::newRow("small, own size") << QSize(30, 20) << false << true << true << 0 << TRect(35, 40, 65, 60);
        QTest::newRow("small, not centred") << QSize(30, 20) << false << true << false << 0 << TRect(0, 0, 30, 20);
        // Neither stretched nor proportional keeps the own size; centring then gives negative
        // offsets: (100 - 300) / 2 = -100, (100 - 200) / 2 = -50.
        QTest::newRow("large, centred") << QSize(300, 200) << false << false << true << 0 << TRect(-100, -50, 200, 150);
        QTest::newRow("large, not centred") << QSize(300, 200) << false << false << false << 0 << TRect(0, 0, 300, 200);
        QTest::newRow("stretched") << QSize(30, 20) << true << false << true << 0 << TRect(0, 0, 100, 100);
        QTest::newRow("turned keeps proportions")
            << QSize(200, 100) << true << true << true << 1 << TRect(25, 0, 75, 100);
        QTest::newRow("turned 270") << QSize(200, 100) << true << true << false << 3 << TRect(0, 0, 50, 100);
        QTest::newRow("half turn") << QSize(200, 100) << true << true << true << 2 << TRect(0, 25, 100, 75);
    }
    void calcImageRect()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, stretch);
        QFETCH(bool, proportional);
        QFETCH(bool, center);
        QFETCH(int, angle);
        QFETCH(TRect, expected);
        TDesignImage e;
        setBitmap(e, solid(picture.width(), picture.height()));
        e.SetStretch(stretch);
        e.SetProportional(proportional);
        e.SetCenter(center);
        e.SetAngle(TAngle(angle));
        QCOMPARE(e.CalcImageRect(TRect(0, 0, 100, 100)), expected);
        // The result moves with the rectangle's origin, so placement depends only on the
        // rectangle's size.
        QCOMPARE(e.CalcImageRect(TRect(10, 20, 110, 120)), expected.Offset(10, 20));
    }

    void emptyGraphicFillsTheRectangle()
    {
        TDesignImage e;
        // A bitmap class with no bytes still counts as a graphic. It has no size, so it takes the
        // whole rectangle and paints nothing.
        e.Picture()->LoadData(pictureData("TBitmap", QByteArray(), true));
        QVERIFY(e.Picture()->HasGraphic());
        QCOMPARE(e.CalcImageRect(TRect(0, 0, 100, 50)), TRect(0, 0, 100, 50));
        QCOMPARE(inkBox(drawElement(e)), QRect());
    }

    void turnRoutine_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::newRow("0") << 0;
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }
    void turnRoutine()
    {
        QFETCH(int, degrees);
        // A 3 by 2 source with a distinct colour in each pixel lets every moved pixel be checked.
        const int w = 3, h = 2;
        QImage src(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                src.setPixel(x, y, qRgb(10 * x, 10 * y, 7));
        const QImage keep = src.copy();
        const QImage dst = TDesignImage::TurnBitmap(src, degrees);
        // TurnBitmap must return a new image and leave the source unchanged.
        QCOMPARE(src, keep);
        QCOMPARE(dst.size(), degrees % 180 ? QSize(h, w) : QSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QPoint to(x, y);
                if (degrees == 90)
                    to = QPoint(y, w - 1 - x);
                else if (degrees == 180)
                    to = QPoint(w - 1 - x, h - 1 - y);
                else if (degrees == 270)
                    to = QPoint(h - 1 - y, x);
                QCOMPARE(dst.pixel(to), src.pixel(x, y));
            }
    }

    void turnedCopyFollowsThePicture()
    {
        TDesignImage e;
        QImage src = solid(4, 2);
        // With the same mapping the top-right pixel (3, 0) of this 4 by 2 picture moves to (0, 0)
        // of the 2 by 4 copy.
        src.setPixel(3, 0, qRgb(255, 0, 0)); // top right
        setBitmap(e, src);
        e.SetAngle(ta90);
        QCOMPARE(e.TurnedCopy().size(), QSize(2, 4));
        QCOMPARE((e.TurnedCopy().pixel(0, 0) & 0xFFFFFF), 0xFF0000u); // to the top left
        e.SetPixelWidth(20);
        e.SetPixelHeight(40);
        const QImage img = drawElement(e, 60, 60);
        QCOMPARE(inkBox(img), QRect(0, 0, 20, 40));
        // The 2 by 4 turned copy is scaled ten times to 20 by 40. The red pixel covers 0..9 in
        // both directions, so (2, 2) is red and (17, 37) is blue.
        QCOMPARE((img.pixel(2, 2) & 0xFFFFFF), 0xFF0000u);
        QCOMPARE((img.pixel(17, 37) & 0xFFFFFF), 0x0000FFu);

        // Emptying the picture takes the turned copy with it.
        e.Picture()->Clear();
        QVERIFY(e.TurnedCopy().isNull());
        QCOMPARE(inkBox(drawElement(e, 60, 60)), QRect());
    }

    void transparentBitmap()
    {
        TDesignImage e;
        QImage src = solid(10, 10, qRgb(0, 0, 255));
        for (int x = 0; x < 10; ++x)
            src.setPixel(x, 9, qRgb(255, 0, 0)); // bottom row: the transparent colour
        setBitmap(e, src);
        e.SetPixelWidth(10);
        e.SetPixelHeight(10);
        QCOMPARE(TestSupport::countColor(drawElement(e, 20, 20), qRgb(255, 0, 0)), 10);
        e.SetTransparent(true); // takes effect at once
        QImage img = drawElement(e, 20, 20);
        QCOMPARE(TestSupport::countColor(img, qRgb(255, 0, 0)), 0);
        // With the red row gone, 10 * 10 - 10 = 90 blue pixels remain.
        QCOMPARE(TestSupport::countColor(img, qRgb(0, 0, 255)), 90);
        // The turned copy is drawn opaque.
        e.SetAngle(ta180);
        QCOMPARE(TestSupport::countColor(drawElement(e, 20, 20), qRgb(255, 0, 0)), 10);
    }

    void largePictureIsClipped_data()
    {
        QTest::addColumn<bool>("center");
        QTest::newRow("centred") << true;
        QTest::newRow("not centred") << false;
    }
    void largePictureIsClipped()
    {
        QFETCH(bool, center);
        TDesignImage e;
        setBitmap(e, solid(300, 200));
        e.SetStretch(false);
        e.SetProportional(false);
        e.SetCenter(center);
        e.SetPixelWidth(100);
        e.SetPixelHeight(100);
        // The 300 by 200 picture overflows the 100 by 100 element whether centred (negative
        // offsets) or not. The ink must still stay inside the element's box at (50, 50).
        const QImage img = drawElement(e, 400, 400, TRect(50, 50, 0, 0));
        QCOMPARE(inkBox(img), QRect(50, 50, 100, 100));
    }

    void storedPictures_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        const QImage img = solid(6, 4);
        QTest::newRow("bitmap") << pictureData("TBitmap", encode(img, "BMP"), true) << int(TPicture::Kind::Bitmap)
                                << QSize(6, 4);
        QTest::newRow("jpeg") << pictureData("TJPEGImage", encode(img, "JPG"), true) << int(TPicture::Kind::Jpeg)
                              << QSize(6, 4);
        QTest::newRow("icon") << pictureData("TIcon", encode(solid(16, 16), "ICO"), false) << int(TPicture::Kind::Icon)
                              << QSize(16, 16);
        // The metafile bytes are kept as given and report a size of 0 by 0. Rows are compared as
        // bytes, so every kind must save back exactly what it loaded.
        QTest::newRow("metafile") << pictureData("TMetafile", QByteArray("\x10\0\0\0EMF bytes kept", 19), false)
                                  << int(TPicture::Kind::Metafile) << QSize(0, 0);
    }
    void storedPictures()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        QFETCH(QSize, size);
        TDesignImage e;
        e.Picture()->LoadData(data);
        QCOMPARE(int(e.Picture()->GraphicKind()), kind);
        QCOMPARE(QSize(e.Picture()->Width(), e.Picture()->Height()), size);
        QCOMPARE(e.Picture()->SaveData(), data);
        const QImage img = drawElement(e);
        // Only the metafile kind paints nothing; every other kind leaves ink.
        QCOMPARE(inkBox(img).isEmpty(), kind == int(TPicture::Kind::Metafile));
    }

    void badPictureData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        // Each row is malformed in the way its name gives, from no bytes at all to a valid frame
        // around bytes that do not decode.
        QTest::newRow("short name") << QByteArray("\x07TBit");
        QTest::newRow("no size") << QByteArray("\x07TBitmap\x01");
        QTest::newRow("size beyond") << pictureData("TBitmap", QByteArray("BM"), true).chopped(1);
        QTest::newRow("not a bitmap") << pictureData("TBitmap", QByteArray("no picture"), true);
        QTest::newRow("not an icon") << pictureData("TIcon", QByteArray("no picture"), false);
    }
    void badPictureData()
    {
        QFETCH(QByteArray, data);
        TPicture picture;
        // A valid 3 by 3 bitmap is loaded first so the test can show that a failed load keeps it.
        picture.LoadData(pictureData("TBitmap", encode(solid(3, 3), "BMP"), true));
        const QByteArray before = picture.SaveData();
        QVERIFY_THROWS_EXCEPTION(EConvertError, picture.LoadData(data));
        QCOMPARE(picture.SaveData(), before);
    }

    // A picture that decodes beyond the pixel budget is refused before it is decoded, and the
    // picture keeps what it had.
    void pictureBombRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        // 2828 by 2828 = 7,997,584 pixels loads elsewhere in these tests, while these rows are
        // refused. The last row, at 8,000,001 pixels, shows the limit counts pixels, not either
        // side.
        QTest::newRow("5700 x 5700") << pictureData("TBitmap", rleBitmap(5700, 5700), true);
        QTest::newRow("just beyond") << pictureData("TBitmap", rleBitmap(2829, 2829), true);
        QTest::newRow("one line") << pictureData("TBitmap", rleBitmap(8000001, 1), true);
    }
    void pictureBombRefused()
    {
        QFETCH(QByteArray, data);
        TPicture picture;
        picture.LoadData(pictureData("TBitmap", encode(solid(3, 3), "BMP"), true));
        const QByteArray before = picture.SaveData();
        try {
            picture.LoadData(data);
            QFAIL("no exception");
        } catch (const EConvertError& e) {
            // Per-picture refusal reports "too large"; running out of the shared budget reports
            // "does not fit" instead.
            QVERIFY2(e.Message().contains(QLatin1String("too large")), qPrintable(e.Message()));
        }
        QCOMPARE(picture.SaveData(), before);
        // The width still 3 shows the earlier bitmap was not replaced or emptied.
        QCOMPARE(picture.Width(), 3);
    }

    void pictureWithinBudget()
    {
        TDesignImage e;
        // rleBitmap yields a small stream claiming 2000 by 2000 pixels, which is within the
        // per-picture limit.
        e.Picture()->LoadData(pictureData("TBitmap", rleBitmap(2000, 2000), true));
        QCOMPARE(e.Picture()->Width(), 2000);
        e.SetAngle(ta90);
        e.SetPixelWidth(50);
        e.SetPixelHeight(50);
        // The palette's first colour (blue) fills what the runs leave out.
        const QImage img = drawElement(e, 60, 60);
        QCOMPARE(inkBox(img), QRect(0, 0, 50, 50));
        // Turning a square keeps its size, so the turned copy is also 2000 by 2000.
        QCOMPARE(e.TurnedCopy().size(), QSize(2000, 2000));
    }

    // All pictures held at one time share one budget; what is freed is room again.
    void picturesShareOneBudget()
    {
        // The total is held across all TPicture objects, so no picture from another test may still
        // be alive here.
        QCOMPARE(TPicture::TotalPixels(), 0);
        const QByteArray large = pictureData("TBitmap", rleBitmap(2828, 2828), true);
        std::vector<std::unique_ptr<TPicture>> held;
        // Loads copies until the total budget refuses one, capped at ten tries.
        while (held.size() < 10) {
            auto picture = std::make_unique<TPicture>();
            try {
                picture->LoadData(large);
            } catch (const EConvertError& e) {
                QVERIFY2(e.Message().contains(QLatin1String("does not fit")), qPrintable(e.Message()));
                break;
            }
            held.push_back(std::move(picture));
        }
        // The number held must be exactly how many 2828-square pictures fit in MaxTotalPixels.
        QCOMPARE(qint64(held.size()), TPicture::MaxTotalPixels / (2828 * 2828));
        // Replacing a picture frees its own pixels first.
        held.front()->LoadData(large);
        held.pop_back();
        TPicture more;
        // Dropping one held picture freed one picture's worth of room, so this load fits again.
        more.LoadData(large);
        held.clear();
        more.Clear();
        // Clearing and destroying every picture must bring the total back to zero.
        QCOMPARE(TPicture::TotalPixels(), 0);
    }

    // Each surface has a budget of its own: two surfaces each hold what one may; moving an
    // element to another surface takes its pixels along.
    void eachSurfaceHasItsOwnBudget()
    {
        const QByteArray large = pictureData("TBitmap", rleBitmap(2828, 2828), true);
        const int fits = int(TPicture::MaxTotalPixels / (2828 * 2828));
        Surface a, b;
        const auto fill = [&](Surface& s) {
            for (int i = 0; i < fits; ++i) {
                // Each image is owned by the surface's owner and parented to its panel. Its pixels
                // count against that panel's budget once loaded.
                auto* image = new TDesignImage(&s.owner);
                image->SetParent(s.panel);
                image->Picture()->LoadData(large);
            }
        };
        fill(a);
        fill(b);
        QCOMPARE(a.panel->PictureBudget()->pixels, qint64(fits) * 2828 * 2828);
        QCOMPARE(b.panel->PictureBudget()->pixels, qint64(fits) * 2828 * 2828);
        auto* more = new TDesignImage(&a.owner);
        more->SetParent(a.panel);
        // Surface a is full, so one more load there fails even though surface b has its own full
        // budget too.
        QVERIFY_THROWS_EXCEPTION(EConvertError, more->Picture()->LoadData(large));
        // A picture taken off a surface frees its room there.
        auto* moved = qobject_cast<TDesignImage*>(a.panel->Controls(0));
        // Detaching the element takes its pixels out of a's budget, which makes room for the next
        // load.
        moved->SetParent(nullptr);
        QCOMPARE(a.panel->PictureBudget()->pixels, qint64(fits - 1) * 2828 * 2828);
        more->Picture()->LoadData(large);
        delete moved;
        // The moved element is no longer on a, so deleting it leaves a's budget at full.
        QCOMPARE(a.panel->PictureBudget()->pixels, qint64(fits) * 2828 * 2828);
    }

    // In a layout the element stays empty, and the reading stops at the picture.
    void pictureBombInLayout()
    {
        Surface s;
        // The layout text holds the oversized bitmap as hex inside Picture.Data, followed by one
        // more property.
        const QString hex = QString::fromLatin1(pictureData("TBitmap", rleBitmap(5700, 5700), true).toHex());
        const ReadStop stop = s.panel->LoadFromString(
            QStringLiteral("object lp_main: TDesignPanel\n  object DesignImage1: TDesignImage\n    Picture.Data = {")
            + hex + QStringLiteral("}\n    Angle = ta90\n  end\nend\n"));
        QVERIFY(stop.stopped);
        // The stop names the third line of the layout text, where Picture.Data is, along with the
        // property name and the reason.
        QCOMPARE(stop.line, 3);
        QCOMPARE(stop.property, QStringLiteral("Picture.Data"));
        QVERIFY2(stop.reason.contains(QLatin1String("too large")), qPrintable(stop.reason));
        QCOMPARE(s.panel->ControlCount(), 1);
        auto* image = qobject_cast<TDesignImage*>(s.panel->Controls(0));
        QVERIFY(image && !image->Picture()->HasGraphic());
        // Reading ended at the picture, so the Angle line after it was never applied and the angle
        // stays ta0.
        QCOMPARE(image->Angle(), ta0);
    }

    void unknownGraphicClassEmptiesThePicture()
    {
        TPicture picture;
        picture.LoadData(pictureData("TBitmap", encode(solid(3, 3), "BMP"), true));
        // An unsupported class name throws nothing; it replaces the earlier bitmap with no
        // graphic.
        picture.LoadData(pictureData("TGIFImage", QByteArray("GIF89a"), false));
        QVERIFY(!picture.HasGraphic());
    }

    void loadFromFile()
    {
        const QString dir = TestSupport::tempDir();
        QImage png(8, 6, QImage::Format_ARGB32);
        png.fill(Qt::transparent);
        png.setPixel(1, 1, qRgb(0, 255, 0));
        QVERIFY(png.save(dir + QStringLiteral("/a.png")));
        QVERIFY(solid(5, 5).save(dir + QStringLiteral("/b.jpg")));
        QVERIFY(solid(16, 16).save(dir + QStringLiteral("/c.ico")));
        QFile bmp(dir + QStringLiteral("/d.bmp"));
        QVERIFY(bmp.open(QIODevice::WriteOnly));
        bmp.write("no bitmap at all");
        bmp.close();

        TPicture picture;
        picture.LoadFromFile(dir + QStringLiteral("/a.png"));
        QCOMPARE(picture.GraphicKind(), TPicture::Kind::Bitmap);
        QCOMPARE(picture.GraphicClassName(), QStringLiteral("TBitmap"));
        // PNG files load as bitmaps with alpha flattened onto white, so the transparent pixel
        // reads as white and the green one is kept.
        QCOMPARE(picture.Image().pixel(0, 0), qRgb(255, 255, 255)); // transparent parts on white
        QCOMPARE(picture.Image().pixel(1, 1), qRgb(0, 255, 0));
        // What is saved is a BMP stream ("BM" signature), not the PNG file's bytes.
        QVERIFY(picture.SaveData().mid(12, 2) == "BM");
        picture.LoadFromFile(dir + QStringLiteral("/b.jpg"));
        QCOMPARE(picture.GraphicKind(), TPicture::Kind::Jpeg);
        picture.LoadFromFile(dir + QStringLiteral("/c.ico"));
        QCOMPARE(picture.GraphicKind(), TPicture::Kind::Icon);

        QVERIFY_THROWS_EXCEPTION(EConvertError, picture.LoadFromFile(dir + QStringLiteral("/d.bmp")));
        // The .gif file was never written: the extension alone leads to EConvertError. A missing
        // .bmp leads to EFileError.
        QVERIFY_THROWS_EXCEPTION(EConvertError, picture.LoadFromFile(dir + QStringLiteral("/e.gif")));
        QVERIFY_THROWS_EXCEPTION(EFileError, picture.LoadFromFile(dir + QStringLiteral("/missing.bmp")));
        // None of the failed loads changed the icon loaded before them.
        QCOMPARE(picture.GraphicKind(), TPicture::Kind::Icon);
    }
};

// TN_TEST adds the class to the test registry so the runner executes it.
TN_TEST(DesignShapeImage);
#include "tst_DesignShapeImage.moc"
