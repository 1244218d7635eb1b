/*
 * Tests DrawAlignedText and DrawAlignedTextRotated90 by drawing onto white raster sheets or PDF
 * pages and inspecting the pixels: where the ink lies, which colours appear, whether anything
 * leaves the cell, and whether two drawings are identical. Sheet bundles an image, a painter on it
 * and a TCanvas at a chosen resolution, and done() ends the painter before the image is read. The
 * PDF test writes the same text once unclipped and once under an explicit clip, rasterises both
 * and compares them. It then counts the clip operators in the page content.
 */
#include "PdfTools.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "Graphic.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace
{
// inkBounds masks off alpha before comparing a pixel with this.
const QRgb kWhite = 0xFFFFFF;

// Bounding box of every pixel that is not white.
QRect inkBounds(const QImage& img)
{
    QRect box;
    // Every non-white pixel widens the box. A blank image gives a null QRect, which the tests
    // check with isNull.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Members initialise in declaration order: the image exists before the painter opens on it, and
// the painter exists before the canvas wraps it. ppi is the canvas resolution, 96 by default.
struct Sheet {
    QImage image;
    QPainter painter;
    TCanvas canvas;
    explicit Sheet(int w = 240, int h = 240, int ppi = 96)
        : image(whiteImage(w, h))
        , painter(&image)
        , canvas(&painter, ppi)
    {
    }
    QImage done()
    {
        // Ending the painter first ensures every stroke is in the image that is returned.
        painter.end();
        return image;
    }
};

// The font is parented to the given QObject, so each test's fonts are freed with the test object.
TFont* testFont(QObject* parent, TColor color = clBlack)
{
    auto* f = new TFont(parent);
    f->SetName(QStringLiteral("DejaVu Sans"));
    f->SetColor(color);
    return f;
}

// A PDF page of 400 x 200 pixels at 300 ppi with one text drawn; clipToCell sets the cell as
// the painter's clip first, as every text was clipped before it was clipped only where needed.
QString pdfWithText(const QString& file, const TRect& cell, const TFont& font, bool outline, TAngle angle,
    THAlignment hAlign, TVAlignment vAlign, const QString& text, bool clipToCell)
{
    QPdfWriter pdf(file);
    pdf.setResolution(300);
    // At 300 ppi, 400 x 200 pixels measure 400 * 25.4 / 300 ≈ 33.87 mm by 16.93 mm. The page
    // therefore rasterises back to 400 x 200 pixels at 300 ppi.
    pdf.setPageSize(QPageSize(QSizeF(400 * 25.4 / 300, 200 * 25.4 / 300), QPageSize::Millimeter));
    // With zero margins the painter's origin is the page corner, so cell coordinates are page
    // coordinates.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    TCanvas canvas(&p, 300);
    if (clipToCell)
        p.setClipRect(cell.toQRect());
    // clNone with transparent set paints no background, so only glyphs or outlines reach the page.
    // Shrink-to-fit is off.
    DrawAlignedText(canvas, cell, &font, outline, clNone, true, vAlign, hAlign, angle, text, false);
    p.end();
    return file;
}
} // namespace

// Each slot is a Qt Test function, and a _data slot supplies the rows that its partner runs on.
class AlignedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyTextPaintsNothing_data()
    {
        QTest::addColumn<bool>("outline");
        QTest::newRow("plain") << false;
        QTest::newRow("outline") << true;
    }
    void emptyTextPaintsNothing()
    {
        QFETCH(bool, outline);
        Sheet s;
        // The background is opaque red, yet with an empty text nothing at all may reach the sheet,
        // outlined or not.
        DrawAlignedText(s.canvas, TRect(10, 10, 200, 60), testFont(this), outline, clRed, false, taVAuto, taHAuto, ta0,
            QString(), false);
        QVERIFY(inkBounds(s.done()).isNull());
    }

    void background_data()
    {
        QTest::addColumn<TColor>("backColor");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("painted");
        // An opaque red fills the cell. With transparent set or with clNone, the green underneath
        // stays.
        QTest::newRow("opaque") << TColor(clRed) << false << true;
        QTest::newRow("transparent") << TColor(clRed) << true << false;
        QTest::newRow("clNone") << clNone << false << false;
    }
    void background()
    {
        QFETCH(TColor, backColor);
        QFETCH(bool, transparent);
        QFETCH(bool, painted);
        Sheet s;
        const TRect cell(20, 30, 220, 80);
        // What was there before: a green cell.
        s.painter.fillRect(cell.toQRect(), ColorToQColor(clLime));
        TFont* font = testFont(this, clBlue);
        font->SetHeight(-30);
        DrawAlignedText(
            s.canvas, cell, font, false, backColor, transparent, taVCenter, taLeft, ta0, QStringLiteral("HH"), false);
        // The brush style left on the canvas shows whether the background was filled.
        QCOMPARE(s.canvas.BrushStyle, painted ? TCanvas::bsSolid : TCanvas::bsClear);
        const QImage img = s.done();
        QVERIFY(onlyInside(img, cell.toQRect()));
        const int red = countColor(img, qRgb(255, 0, 0), cell.toQRect());
        const int green = countColor(img, qRgb(0, 255, 0), cell.toQRect());
        QVERIFY2(countColor(img, qRgb(0, 0, 255), cell.toQRect()) > 0, "no glyphs");
        if (painted) {
            QCOMPARE(green, 0);
            // Half the 200 x 50 cell is 5000 pixels; the red fill must exceed that, which glyphs
            // alone cannot bring about.
            QVERIFY(red > cell.Width() * cell.Height() / 2);
        } else {
            QCOMPARE(red, 0);
            QVERIFY(green > cell.Width() * cell.Height() / 2);
        }
    }

    // With the alignment along the text Auto the text fills the rectangle's length, stretched
    // or compressed, and stays inside the rectangle.
    void autoStretchSpansLength_data()
    {
        QTest::addColumn<TAngle>("angle");
        QTest::addColumn<QString>("text");
        // across is the cell's size perpendicular to the text. The row names tell whether the text
        // must grow or shrink to span the 200 px length.
        QTest::addColumn<int>("across");
        const QString stretched = QStringLiteral("IHIHIHIHIHIHIHIHIHIHIHIHIHI");
        const QString compressed = QString(40, QLatin1Char('H'));
        for (TAngle a : { ta0, ta90, ta180, ta270 }) {
            QTest::addRow("ta%d stretched", int(a) * 90) << a << stretched << 14;
            QTest::addRow("ta%d compressed", int(a) * 90) << a << compressed << 30;
        }
    }
    void autoStretchSpansLength()
    {
        QFETCH(TAngle, angle);
        QFETCH(QString, text);
        QFETCH(int, across);
        const bool upright = angle == ta0 || angle == ta180;
        // Upright angles run the text along x, so the cell is 200 wide and across tall; ta90 and
        // ta270 swap the axes. With ta90 and across 14, the cell is TRect(30, 20, 44, 220).
        const TRect cell = upright ? TRect(20, 30, 220, 30 + across) : TRect(30, 20, 30 + across, 220);
        Sheet s;
        DrawAlignedText(s.canvas, cell, testFont(this), false, clNone, true, taVAuto, taHAuto, angle, text, false);
        const QImage img = s.done();
        QVERIFY(onlyInside(img, cell.toQRect()));
        const QRect ink = inkBounds(img);
        const int start = upright ? ink.left() - cell.Left : ink.top() - cell.Top;
        // ink.right() is the last inked column, so adding 1 compares it with the cell's exclusive
        // right edge. Both end gaps must be 0..2 px.
        const int end = upright ? cell.Right - (ink.right() + 1) : cell.Bottom - (ink.bottom() + 1);
        QVERIFY2(start >= 0 && start <= 2, qPrintable(QStringLiteral("starts %1 px in").arg(start)));
        QVERIFY2(end >= 0 && end <= 2, qPrintable(QStringLiteral("ends %1 px short").arg(end)));
        // Across the text the fitted font fills most of the cell.
        const int inkAcross = upright ? ink.height() : ink.width();
        QVERIFY2(inkAcross >= across / 2, qPrintable(QString::number(inkAcross)));
    }

    // Shrink-to-fit compresses only what is too long; a text that fits keeps its own width.
    void shrinkToFit()
    {
        const TRect cell(20, 30, 220, 60);
        Sheet natural;
        DrawAlignedText(
            natural.canvas, cell, testFont(this), false, clNone, true, taTop, taLeft, ta0, QStringLiteral("HIH"), true);
        const QRect shortInk = inkBounds(natural.done());
        // The short text under shrink-to-fit keeps a width below 100 px, half the cell.
        QVERIFY(shortInk.width() < cell.Width() / 2);

        Sheet squeezed;
        DrawAlignedText(squeezed.canvas, cell, testFont(this), false, clNone, true, taTop, taLeft, ta0,
            QString(60, QLatin1Char('H')), true);
        const QImage img = squeezed.done();
        QVERIFY(onlyInside(img, cell.toQRect()));
        const QRect ink = inkBounds(img);
        // The 60 H must start and end within 2 px of the cell's ends, so it was compressed to the
        // cell's full width.
        QVERIFY(ink.left() - cell.Left <= 2);
        QVERIFY(cell.Right - (ink.right() + 1) <= 2);
    }

    // A text fitted to a rectangle taller than any font takes the largest font, at once.
    void hugeRectangle_data()
    {
        QTest::addColumn<TAngle>("angle");
        QTest::newRow("upright") << ta0;
        QTest::newRow("turned") << ta90;
    }
    void hugeRectangle()
    {
        QFETCH(TAngle, angle);
        Sheet sheet(200, 200);
        // The cell is over a billion pixels deep across the text, yet the drawing must still
        // finish and place its ink on the sheet.
        const TRect cell = angle == ta0 ? TRect(10, 10, 190, 1000000010) : TRect(10, 10, 1000000010, 190);
        DrawAlignedText(sheet.canvas, cell, testFont(this), false, clNone, true, taVAuto, taHAuto, angle,
            QStringLiteral("HIH"), false);
        const QImage img = sheet.done();
        // Only 180 px of the cell's length fall inside the checked square at (10, 10); ink must
        // stay there.
        QVERIFY(onlyInside(img, QRect(10, 10, 180, 180)));
    }

    void outlineStaysInside_data()
    {
        QTest::addColumn<TAngle>("angle");
        for (TAngle a : { ta0, ta90, ta180, ta270 })
            QTest::addRow("ta%d", int(a) * 90) << a;
    }
    void outlineStaysInside()
    {
        QFETCH(TAngle, angle);
        const TRect cell(60, 60, 180, 180);
        Sheet s;
        TFont* font = testFont(this, clLime);
        // Ten H at 40 px, centred, run past the 120 px cell at both ends.
        font->SetHeight(-40);
        // Far too long for the cell, and centred so that it spills on both ends.
        DrawAlignedText(
            s.canvas, cell, font, true, clNone, true, taVCenter, taHCenter, angle, QStringLiteral("HHHHHHHHHH"), false);
        // The outline is drawn with a black pen around a solid brush in the font's colour, and
        // that state stays on the canvas.
        QCOMPARE(s.canvas.PenColor, clBlack);
        QCOMPARE(s.canvas.BrushColor, TColor(clLime));
        QCOMPARE(s.canvas.BrushStyle, TCanvas::bsSolid);
        const QImage img = s.done();
        QVERIFY(onlyInside(img, cell.toQRect()));
        // Both colours must appear: over 20 black outline pixels and over 100 lime fill pixels.
        QVERIFY(countColor(img, qRgb(0, 0, 0)) > 20);
        QVERIFY(countColor(img, qRgb(0, 255, 0)) > 100);
        const QRect ink = inkBounds(img);
        // The text runs through the cell from one end to the other (up to the gaps between
        // the letters).
        const int along = angle == ta0 || angle == ta180 ? ink.width() : ink.height();
        // The cell is square, so cell.Width() serves both orientations: at least 100 of its 120 px
        // must be inked along the text.
        QVERIFY2(along >= cell.Width() - 20, qPrintable(QDebug::toString(ink)));
    }

    void plainTextIsClipped()
    {
        const TRect cell(60, 60, 180, 120);
        Sheet s;
        TFont* font = testFont(this);
        font->SetHeight(-50);
        // Ten 50 px H, right and bottom aligned, overflow the 120 x 60 cell. With the yellow
        // background opaque and the glyphs clipped, the ink box equals the cell exactly.
        DrawAlignedText(
            s.canvas, cell, font, false, clYellow, false, taBottom, taRight, ta0, QStringLiteral("HHHHHHHHHH"), false);
        const QImage img = s.done();
        QVERIFY(onlyInside(img, cell.toQRect()));
        QCOMPARE(inkBounds(img), cell.toQRect());
    }

    // A font of the screen keeps its point size on a printer page: the drawing equals that of
    // the same font given at the page's resolution.
    void fontOfOtherResolutionKeepsPointSize()
    {
        const TRect cell(10, 10, 390, 110);
        auto draw = [&](int height, int ppi) {
            Sheet s(400, 120, 300);
            TFont* font = testFont(this);
            font->SetPixelsPerInch(ppi);
            font->SetHeight(height);
            DrawAlignedText(
                s.canvas, cell, font, false, clNone, true, taTop, taLeft, ta0, QStringLiteral("Hxg"), false);
            return s.done();
        };
        const QImage screenFont = draw(-11, 96);
        // An 11 px font declared at 96 ppi must draw exactly as the 33 px font declared at 300
        // ppi. Keeping -11 as 300 ppi pixels gives glyphs less than half as tall.
        QCOMPARE(screenFont, draw(-33, 300));
        const QImage pixelsKept = draw(-11, 300);
        QVERIFY(screenFont != pixelsKept);
        QVERIFY(inkBounds(screenFont).height() > 2 * inkBounds(pixelsKept).height());
    }

    void canvasFontIsRestored()
    {
        Sheet s(240, 240, 300);
        s.canvas.Font().SetName(QStringLiteral("Liberation Serif"));
        s.canvas.Font().SetHeight(-17);
        s.canvas.Font().SetColor(clMaroon);
        TFont* font = testFont(this, clBlue);
        font->SetStyle(fsBold);
        DrawAlignedText(s.canvas, TRect(0, 0, 200, 40), font, false, clNone, false, taVAuto, taHAuto, ta90,
            QStringLiteral("Text"), true);
        // The canvas's own font must come back unchanged, including its 300 ppi, after a rotated,
        // shrink-to-fit draw with a bold blue font.
        QCOMPARE(s.canvas.Font().Name(), QStringLiteral("Liberation Serif"));
        QCOMPARE(s.canvas.Font().Height(), -17);
        QCOMPARE(s.canvas.Font().Color(), TColor(clMaroon));
        QCOMPARE(s.canvas.Font().Style(), TFontStyles());
        QCOMPARE(s.canvas.Font().PixelsPerInch(), 300);
    }

    // Without a font the canvas font draws, in its colour.
    void canvasFontWhenNoneGiven()
    {
        Sheet s;
        s.canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        s.canvas.Font().SetColor(clRed);
        s.canvas.Font().SetHeight(-20);
        // A null font makes the canvas font draw.
        DrawAlignedText(s.canvas, TRect(10, 10, 230, 60), nullptr, false, clNone, true, taTop, taLeft, ta0,
            QStringLiteral("HHH"), false);
        const QImage img = s.done();
        QVERIFY(countColor(img, qRgb(255, 0, 0)) > 20);
        // Top-left placement: the cap height of a 20 px font starts a few pixels below the top.
        const QRect ink = inkBounds(img);
        QVERIFY(ink.top() >= 10 && ink.top() <= 16);
        QVERIFY(ink.left() >= 10 && ink.left() <= 13);
    }

    void rotated90IsTheTurnedAngle()
    {
        // For each angle, the rotated variant must equal DrawAlignedText at RotateAngle90 of that
        // angle, pixel for pixel, background included.
        for (TAngle a : { ta0, ta90, ta180, ta270 }) {
            const TRect cell(20, 20, 200, 200);
            Sheet one, other;
            DrawAlignedTextRotated90(one.canvas, cell, testFont(this), false, clAqua, false, taTop, taRight, a,
                QStringLiteral("Label"), false);
            DrawAlignedText(other.canvas, cell, testFont(this), false, clAqua, false, taTop, taRight, RotateAngle90(a),
                QStringLiteral("Label"), false);
            QCOMPARE(one.done(), other.done());
        }
    }

    // Each angle puts the text on the side its alignments name.
    void alignmentsPlaceTheText_data()
    {
        QTest::addColumn<TAngle>("angle");
        QTest::addColumn<TVAlignment>("vAlign");
        QTest::addColumn<THAlignment>("hAlign");
        QTest::addColumn<QString>("corner"); // which corner of the cell the ink sits in
        QTest::newRow("ta0 top left") << ta0 << taTop << taLeft << "TL";
        QTest::newRow("ta0 bottom right") << ta0 << taBottom << taRight << "BR";
        QTest::newRow("ta90 top left") << ta90 << taTop << taLeft << "TL";
        QTest::newRow("ta90 bottom right") << ta90 << taBottom << taRight << "BR";
        QTest::newRow("ta180 top left") << ta180 << taTop << taLeft << "TL";
        QTest::newRow("ta180 bottom right") << ta180 << taBottom << taRight << "BR";
        QTest::newRow("ta270 top left") << ta270 << taTop << taLeft << "TL";
        QTest::newRow("ta270 bottom right") << ta270 << taBottom << taRight << "BR";
    }
    void alignmentsPlaceTheText()
    {
        QFETCH(TAngle, angle);
        QFETCH(TVAlignment, vAlign);
        QFETCH(THAlignment, hAlign);
        QFETCH(QString, corner);
        const TRect cell(20, 20, 220, 220);
        Sheet s;
        TFont* font = testFont(this);
        font->SetHeight(-20);
        DrawAlignedText(s.canvas, cell, font, false, clNone, true, vAlign, hAlign, angle, QStringLiteral("HHH"), false);
        const QImage img = s.done();
        const QRect ink = inkBounds(img);
        QVERIFY(!ink.isNull());
        // Ink under 100 px each way shows the 20 px text was not stretched. It must lie within 8
        // px of the named corner. For every angle, alignments name the cell's own sides, so ta180
        // top left still means the top-left corner.
        QVERIFY(ink.width() < 100 && ink.height() < 100);
        if (corner == QLatin1String("TL")) {
            QVERIFY2(ink.left() - cell.Left <= 8 && ink.top() - cell.Top <= 8, qPrintable(QDebug::toString(ink)));
        } else {
            // Right and Bottom lie one past the cell, so the last pixels inside are Right - 1 and
            // Bottom - 1.
            QVERIFY2(cell.Right - 1 - ink.right() <= 8 && cell.Bottom - 1 - ink.bottom() <= 8,
                qPrintable(QDebug::toString(ink)));
        }
    }

    // A right-aligned text ends where the font metrics' advance puts it, whatever the text: the
    // text's own layout measures it without shaping it twice, and must agree to the pixel.
    void rightAlignedTextEndsAtTheMetricsAdvance_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("kerning") << "AVAWAY To";
        QTest::newRow("overhang at the end") << "0000008Z8K";
        QTest::newRow("umlauts") << "Müller-Lüdenscheidt 6";
        QTest::newRow("ligatures") << "fi fl ffi";
        QTest::newRow("leading and inner spaces") << "  a  b";
        QTest::newRow("trailing space") << "Name ";
        QTest::newRow("tab") << "a\tb";
        QTest::newRow("soft hyphen") << "Ab\u00ADlage";
        QTest::newRow("right to left") << "שלום עולם";
        QTest::newRow("combining accent") << "e\u0301te";
        QTest::newRow("fallback font") << "日本語 x";
    }
    void rightAlignedTextEndsAtTheMetricsAdvance()
    {
        QFETCH(QString, text);
        // Each text is drawn at two resolutions, in two families, plain and bold, at four heights:
        // 32 comparisons per row.
        for (const int ppi : { 96, 300 }) {
            for (const char* family : { "Arial", "DejaVu Sans" }) {
                for (const bool bold : { false, true }) {
                    for (const int height : { -8, -11, -23, -50 }) {
                        const TRect cell(10, 10, 390, 150);
                        QImage drawn = whiteImage(400, 160), expected = whiteImage(400, 160);
                        for (QImage* image : { &drawn, &expected }) {
                            // ppi / 0.0254 converts to dots per metre; 300 ppi gives 11811. The
                            // QFont below, bound to the image, then resolves pixel sizes at that
                            // resolution.
                            image->setDotsPerMeterX(qRound(ppi / 0.0254));
                            image->setDotsPerMeterY(qRound(ppi / 0.0254));
                        }
                        TFont* font = testFont(this);
                        font->SetName(QString::fromLatin1(family));
                        font->SetPixelsPerInch(ppi);
                        font->SetHeight(height);
                        font->SetStyle(bold ? TFontStyles { fsBold } : TFontStyles {});
                        {
                            // Each painter is scoped so that it ends before the images are
                            // compared.
                            QPainter p(&drawn);
                            TCanvas canvas(&p, ppi);
                            DrawAlignedText(canvas, cell, font, false, clNone, true, taTop, taRight, ta0, text, false);
                        }
                        {
                            QPainter p(&expected);
                            const QFont qfont(font->ToQFont(), &expected);
                            const QFontMetrics metrics(qfont, &expected);
                            p.setClipRect(cell.toQRect());
                            p.setFont(qfont);
                            p.setPen(Qt::black);
                            // The reference puts the text's advance flush against the cell's right
                            // edge, on the ascent below the top, clipped to the cell.
                            p.drawText(
                                QPointF(cell.Right - metrics.horizontalAdvance(text), cell.Top + metrics.ascent()),
                                text);
                        }
                        QVERIFY2(drawn == expected,
                            qPrintable(
                                QStringLiteral("%1 %2 %3 px at %4 ppi").arg(family).arg(bold).arg(height).arg(ppi)));
                    }
                }
            }
        }
    }

    // In a PDF a text is clipped to its cell only where its ink could leave it: what overflows
    // is cut at the cell's edges, what fits is written without a clip path and looks as it
    // did clipped (the PDF rasterised as the page is printed).
    void pdfClipsOnlyWhatCouldLeaveTheCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::addColumn<TAngle>("angle");
        QTest::addColumn<THAlignment>("hAlign");
        QTest::addColumn<TVAlignment>("vAlign");
        QTest::addColumn<bool>("outline");
        // 0 means the page content must contain no clip path, and 1 exactly one. -1 leaves the
        // count unchecked.
        QTest::addColumn<int>("clips"); // -1: either, near the edge
        QTest::newRow("fits") << "Hxg" << -60 << ta0 << taHCenter << taVCenter << false << 0;
        QTest::newRow("fits outlined") << "Hxg" << -60 << ta0 << taHCenter << taVCenter << true << 0;
        QTest::newRow("fits turned") << "Hxg" << -40 << ta90 << taHCenter << taVCenter << false << 0;
        QTest::newRow("fits upside down") << "Hxg" << -60 << ta180 << taHCenter << taVCenter << false << 0;
        QTest::newRow("at the edges") << "AJWgjy" << -60 << ta0 << taLeft << taTop << false << -1;
        QTest::newRow("at the far edges") << "AJWgjy" << -60 << ta0 << taRight << taBottom << true << -1;
        QTest::newRow("umlauts at the top") << "ÄÖÜ" << -70 << ta0 << taLeft << taTop << false << -1;
        QTest::newRow("too long") << "HHHHHHHHHHHH" << -60 << ta0 << taRight << taBottom << false << 1;
        QTest::newRow("too long outlined") << "HHHHHHHHHHHH" << -60 << ta0 << taLeft << taTop << true << 1;
        QTest::newRow("too long turned") << "HHHHHHHH" << -60 << ta270 << taHCenter << taVCenter << false << 1;
        QTest::newRow("too tall") << "Hg" << -150 << ta0 << taHCenter << taVCenter << false << 1;
        QTest::newRow("stretched") << "Hxg" << -60 << ta0 << taHAuto << taVCenter << false << -1;
    }
    void pdfClipsOnlyWhatCouldLeaveTheCell()
    {
        QFETCH(QString, text);
        QFETCH(int, height);
        QFETCH(TAngle, angle);
        QFETCH(THAlignment, hAlign);
        QFETCH(TVAlignment, vAlign);
        QFETCH(bool, outline);
        QFETCH(int, clips);
        // A 280 x 120 cell on the 400 x 200 page.
        const TRect cell(60, 40, 340, 160);
        TFont* font = testFont(this, clRed);
        font->SetPixelsPerInch(300);
        font->SetHeight(height);
        // The temporary directory and both PDFs are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString alone = pdfWithText(
            dir.filePath(QStringLiteral("alone.pdf")), cell, *font, outline, angle, hAlign, vAlign, text, false);
        const QString clipped = pdfWithText(
            dir.filePath(QStringLiteral("clipped.pdf")), cell, *font, outline, angle, hAlign, vAlign, text, true);
        const QImage page = PdfTools::pdfPageImage(alone, 1, 300);
        QCOMPARE(page.size(), QSize(400, 200));
        // The page drawn without a clip must show more than 50 red glyph pixels.
        QVERIFY(countColor(page, 0xFF0000) > 50);
        // poppler colours the pixels on a clip path's right and bottom edges too.
        QVERIFY(onlyInside(page, cell.toQRect().adjusted(0, 0, 1, 1)));
        // An explicit clip to the cell changes nothing visible, so any clip the drawing leaves out
        // was not needed.
        QVERIFY(page == PdfTools::pdfPageImage(clipped, 1, 300));
        const QByteArray content = PdfTools::pdfContent(alone);
        // Tf sets a font and m starts a path, so text or outlines were written.
        QVERIFY(content.contains(" Tf") || content.contains(" m\n"));
        if (clips >= 0)
            QCOMPARE(content.count("W n\n") + content.count("W* n\n"), clips);
    }
};
TN_TEST(AlignedText);
#include "tst_AlignedText.moc"
