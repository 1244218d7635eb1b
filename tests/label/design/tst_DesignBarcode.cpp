/*
 * Qt Test cases for the barcode design element: its defaults when placed new and when read, how
 * drawing refits the module and grows an element shorter than its pattern, how the ratio is
 * corrected per symbology, which values reach the component text, round trips into another
 * surface, the error text for captions that cannot be encoded, and zbar reading printed elements.
 * The helpers print an element into a white image with a fixed margin, cut the element's block out
 * of the surface's saved text, and measure the pattern at module 1 with a standalone barcode
 * object. The tests compare ink, module and stored lines against these numbers, and some of them
 * need the zbarimg program.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "SystemHelpers.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaProperty>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace DesignFixtures;

namespace
{
// Margin in pixels on every side; printElement and printedRect both add it, so the rectangle
// matches where the ink lands in the image.
const int kQuiet = 40;

// The element printed with a white quiet zone all round (PrintTo places it at its pixel
// position relative to the rectangle's top-left corner).
QImage printElement(TDesignBarcode& e)
{
    // The size reaches the element's far edge and adds the margin twice, e.g. PixelLeft 10 and
    // PixelWidth 100 give 10 + 100 + 80 = 190 pixels, which leaves 40 white pixels beyond the
    // right edge as well as before the left one.
    QImage img = TestSupport::whiteImage(
        e.PixelLeft() + e.PixelWidth() + 2 * kQuiet, e.PixelTop() + e.PixelHeight() + 2 * kQuiet);
    QPainter p(&img);
    TCanvas canvas(&p, 96);
    e.PrintTo(canvas, TRect(kQuiet, kQuiet, kQuiet, kQuiet));
    return img;
}

// The element's bounds moved by the margin on both axes: the region it may draw into, used with
// onlyInside.
TRect printedRect(const TDesignBarcode& e)
{
    const TRect b = e.BoundsRect();
    return TRect(b.Left + kQuiet, b.Top + kQuiet, b.Right + kQuiet, b.Bottom + kQuiet);
}

// What zbar reads from the image (empty when it finds nothing).
QString zbarRead(const QImage& img)
{
    // One directory for the whole run; each call overwrites the same element.png.
    static const QString dir = TestSupport::tempDir();
    const QString path = QDir(dir).filePath(QStringLiteral("element.png"));
    // The failure markers never equal a barcode's text, so a failed save or a hanging zbarimg
    // fails the comparison with a readable value.
    if (!img.save(path))
        return QStringLiteral("<image not saved>");
    QProcess zbar;
    // --raw prints only the decoded data without the symbology prefix, and -q leaves out the scan
    // summary.
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("<zbarimg did not finish>");
    QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    // zbarimg ends each decoded symbol with a newline; one is taken off so a single code compares
    // equal to its plain text.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// Width at module 1 of the pattern the element draws for that text.
int patternWidthAtModule1(TBarcodeType typ, const QString& text)
{
    // Only type and text are set, so the width does not depend on any element's size; the tests
    // call this value W1.
    TAsBarcode bc;
    bc.SetTyp(typ);
    bc.SetText(text);
    return bc.Width();
}

// Runs what the event loop has pending; growth never waits for it.
void settle()
{
    // Delivers queued events so that nothing still pending can change the element after the test
    // has read it.
    QCoreApplication::sendPostedEvents();
}

TDesignBarcode* barcodeOn(Surface& s, TDesignBarcode* e)
{
    e->SetParent(s.panel);
    return e;
}

// The value lines of the element's block in the surface's component text.
QStringList elementLines(TDesignPanel& panel, const QString& name)
{
    QString text;
    // A refused write gives one marker line, so comparisons fail rather than matching an empty
    // list.
    if (!panel.SaveToString(text))
        return { QStringLiteral("<not written>") };
    QStringList lines;
    bool inside = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Each object line starts a block, and lines are collected only inside the block headed by
        // the given name; lines are trimmed, so indentation does not matter, and end lines are
        // dropped.
        if (line.startsWith(QStringLiteral("object ")))
            inside = line.startsWith(QStringLiteral("object %1:").arg(name));
        else if (inside && line != QStringLiteral("end"))
            lines.append(line);
    }
    return lines;
}
} // namespace

class DesignBarcode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Compares CreateNew, which places a new element, with plain construction, which is what
    // reading a layout uses: only CreateNew sets Code 39 Extended, the caption and upper-case
    // conversion, so its display text "Kestal" becomes "KESTAL". Names count up per owner, so the
    // second element is DesignBarcode2.
    void newElementsAndReadElements()
    {
        TComponent owner;
        TDesignBarcode* placed = TDesignBarcode::CreateNew(&owner);
        QCOMPARE(placed->Name(), QStringLiteral("DesignBarcode1"));
        QCOMPARE(placed->BCTyp(), bcCode39Extended);
        QCOMPARE(placed->StoredCaption(), QStringLiteral("Kestal"));
        QCOMPARE(placed->GetDisplayText(), QStringLiteral("KESTAL"));
        QVERIFY(placed->CaptionTrans());
        QCOMPARE(placed->CaptionChar(), ccUpper);
        QCOMPARE(placed->BCModul(), 1);
        QCOMPARE(placed->BCRatio(), 2.0);
        QVERIFY(!placed->BCChecksum());
        QCOMPARE(placed->BCShowText(), bcoNone);

        // What reading a layout creates: only the declared defaults.
        auto* read = new TDesignBarcode(&owner);
        QCOMPARE(read->Name(), QStringLiteral("DesignBarcode2"));
        QCOMPARE(read->BCTyp(), bcCode39);
        QVERIFY(read->StoredCaption().isEmpty());
        QCOMPARE(read->CaptionChar(), ccNormal);
        QVERIFY(!read->CaptionTrans());
        QCOMPARE(read->BCModul(), 1);
        QCOMPARE(read->BCRatio(), 2.0);
        // The class is found by its name, which is how reading creates it from component text.
        QVERIFY(FindComponentClass(QStringLiteral("TDesignBarcode")) == &TDesignBarcode::staticMetaObject);

        // The barcode element publishes neither font nor colours nor alignments.
        const QMetaObject& mo = TDesignBarcode::staticMetaObject;
        // indexOfProperty gives -1 for a property that is not published, so each of these names
        // must be absent.
        for (const char* hidden : { "Font", "BackColor", "FontOutline", "HAlignment", "VAlignment" })
            QVERIFY2(mo.indexOfProperty(hidden) < 0, hidden);
    }

    // A new element has module 1. Drawing rescales the module to module x width div pattern
    // width when that lies from 1 to 49, and keeps it otherwise.
    void moduleFitting_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QList<double>>("factors"); // element length along the code / W1, drawn in turn
        QTest::addColumn<QList<int>>("moduls");
        // The expected module is the length divided by W1 and truncated: 3.5 gives 3 and 49.2
        // gives 49, but 50.5 gives 50, which is outside 1 to 49, so the module stays 1.
        QTest::newRow("wide") << int(ta0) << QList<double> { 3.5 } << QList<int> { 3 };
        QTest::newRow("exactly 2") << int(ta0) << QList<double> { 2.0 } << QList<int> { 2 };
        QTest::newRow("49 is taken") << int(ta0) << QList<double> { 49.2 } << QList<int> { 49 };
        QTest::newRow("50 is not") << int(ta0) << QList<double> { 50.5 } << QList<int> { 1 };
        // The module is worked out again at each drawing from the current length: 4.0, then 2.5
        // and 1.2 give 4, 2 and 1.
        QTest::newRow("wider then narrower") << int(ta0) << QList<double> { 4.0, 2.5, 1.2 } << QList<int> { 4, 2, 1 };
        QTest::newRow("turned: along the height") << int(ta90) << QList<double> { 3.2 } << QList<int> { 3 };
        QTest::newRow("upside down") << int(ta180) << QList<double> { 2.9 } << QList<int> { 2 };
    }
    void moduleFitting()
    {
        QFETCH(int, angle);
        QFETCH(QList<double>, factors);
        QFETCH(QList<int>, moduls);
        const QString text = QStringLiteral("Tavindor");
        const int w1 = patternWidthAtModule1(bcCode128B, text);
        QVERIFY(w1 > 50);
        Surface s;
        TDesignBarcode* e = barcodeOn(s, new TDesignBarcode(&s.owner));
        e->SetBCTyp(bcCode128B);
        e->SetCaption(text);
        e->SetAngle(TAngle(angle));
        // At 0 and 180 degrees the code runs along the width, at 90 along the height; the other
        // side stays 40 pixels.
        const bool upright = angle == ta0 || angle == ta180;
        for (int i = 0; i < factors.size(); ++i) {
            const int length = int(factors[i] * w1);
            if (upright) {
                e->SetPixelWidth(length);
                e->SetPixelHeight(40);
            } else {
                e->SetPixelWidth(40);
                e->SetPixelHeight(length);
            }
            const QImage img = printElement(*e);
            settle();
            QCOMPARE(e->Barcode().Modul(), moduls[i]);
            // Every length here is above W1, so drawing changes only the module and never the
            // element's size.
            QCOMPARE(e->PixelWidth(), upright ? length : 40);
            QCOMPARE(e->PixelHeight(), upright ? 40 : length);
            const QRect ink = inkBox(img);
            // Along the code, the ink spans module times W1, e.g. module 3 with a W1 of 100 gives
            // 300 pixels of bars.
            QCOMPARE(upright ? ink.width() : ink.height(), moduls[i] * w1);
            QVERIFY(TestSupport::onlyInside(img, printedRect(*e).toQRect()));
        }

        // The user's module is stored only: it repaints, the bars stay.
        const QImage before = printElement(*e);
        QSignalSpy repaints(e, &TCustomDesignCtrl::Invalidated);
        e->SetBCModul(7);
        QCOMPARE(repaints.count(), 1);
        QCOMPARE(e->BCModul(), 7);
        // The image stays the same because drawing derives the module from the length again,
        // whatever module was stored.
        QCOMPARE(printElement(*e), before);
    }

    // An element shorter than the pattern at module 1 grows to it when drawn (in effect from
    // the next drawing on); its millimetres and so the stored layout stay.
    void growsToThePattern_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<bool>("designing");
        QTest::newRow("0") << int(ta0) << false;
        QTest::newRow("0 designing") << int(ta0) << true;
        QTest::newRow("90") << int(ta90) << false;
        QTest::newRow("270 designing") << int(ta270) << true;
    }
    void growsToThePattern()
    {
        QFETCH(int, angle);
        QFETCH(bool, designing);
        Surface s;
        TDesignBarcode* e = barcodeOn(s, TDesignBarcode::CreateNew(&s.owner));
        e->SetAngle(TAngle(angle));
        e->SetDesigning(designing);
        const QStringList stored = elementLines(*s.panel, e->Name());
        // CreateNew makes the element 10 mm wide, which is 10 / 25.4 × 96 ≈ 37.8, so 38 pixels at
        // 96 dpi; the pattern for "KESTAL" at module 1 is wider than that.
        QVERIFY(stored.contains(QStringLiteral("Width = 10.0")));
        QCOMPARE(e->PixelWidth(), 38);
        const int w1 = patternWidthAtModule1(bcCode39Extended, QStringLiteral("KESTAL"));
        QVERIFY(w1 > 38);
        // Of the rows, only angle 0 runs along the width; 90 and 270 grow the height.
        const bool upright = angle == ta0;

        QSignalSpy bounds(e, &TCustomDesignCtrl::BoundsChanged);
        printElement(*e);
        // The growth is the only change to the bounds.
        QCOMPARE(bounds.count(), 1);
        const int grown = upright ? e->PixelWidth() : e->PixelHeight();
        // Accepts W1 or one pixel more.
        QVERIFY2(grown >= w1 && grown <= w1 + 1, qPrintable(QString::number(grown)));
        QCOMPARE(upright ? e->PixelHeight() : e->PixelWidth(), 38);
        // Only the pixels grew: the millimetres stay at 10, and so the stored lines compare equal
        // below.
        QCOMPARE(e->GetWidth(), 10.0);
        QCOMPARE(e->GetHeight(), 10.0);
        QCOMPARE(elementLines(*s.panel, e->Name()), stored);

        // The next drawing fits: module 1, no further growth.
        const QImage img = printElement(*e);
        settle();
        // The count is still 1, so the second drawing did not grow the element again.
        QCOMPARE(bounds.count(), 1);
        QCOMPARE(e->Barcode().Modul(), 1);
        QVERIFY(TestSupport::onlyInside(img, printedRect(*e).toQRect()));

        // A millimetre setter derives the pixels again; the next drawing grows again.
        e->SetWidth(9);
        e->SetHeight(9);
        // The setters derive the pixels from millimetres and drop the growth: 9 / 25.4 × 96 ≈
        // 34.0, so 34 pixels; the next drawing grows back to the same length.
        QCOMPARE(e->PixelWidth(), 34);
        printElement(*e);
        settle();
        QCOMPARE(upright ? e->PixelWidth() : e->PixelHeight(), grown);
    }

    // Building the pattern corrects the ratio where the symbology has limits; the corrected
    // value is what BCRatio reads and stores.
    void ratioLimits_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("corrected");
        // The corrected value is the ratio brought into the symbology's range, e.g. Code 39 raises
        // 1.5 to 2.0 and lowers 3.5 to 3.0, and 2 of 5 matrix raises 2.0 to 2.25; Code 128, Code
        // 93, MSI and EAN128A keep any ratio.
        QTest::newRow("Code39 low") << int(bcCode39) << "AB" << 1.5 << 2.0;
        QTest::newRow("Code39 high") << int(bcCode39) << "AB" << 3.5 << 3.0;
        QTest::newRow("Code39 inside") << int(bcCode39) << "AB" << 2.5 << 2.5;
        QTest::newRow("Code39Extended high") << int(bcCode39Extended) << "ab" << 4.0 << 3.0;
        QTest::newRow("interleaved low") << int(bcCode_2_5_interleaved) << "1234" << 1.0 << 2.0;
        QTest::newRow("industrial high") << int(bcCode_2_5_industrial) << "1234" << 3.01 << 3.0;
        QTest::newRow("matrix low") << int(bcCode_2_5_matrix) << "1234" << 2.0 << 2.25;
        QTest::newRow("matrix high") << int(bcCode_2_5_matrix) << "1234" << 3.5 << 3.0;
        QTest::newRow("Codabar low") << int(bcCodeCodabar) << "123" << 1.0 << 2.0;
        QTest::newRow("EAN13 high") << int(bcCodeEAN13) << "400638133393" << 5.0 << 3.0;
        QTest::newRow("UPC Supp5 low") << int(bcCodeUPC_Supp5) << "12345" << 0.5 << 2.0;
        QTest::newRow("Code128 left alone") << int(bcCode128B) << "ab" << 5.0 << 5.0;
        QTest::newRow("Code93 left alone") << int(bcCode93) << "AB" << 1.2 << 1.2;
        QTest::newRow("MSI left alone") << int(bcCodeMSI) << "123" << 1.0 << 1.0;
        QTest::newRow("EAN128A left alone") << int(bcCodeEAN128A) << "AB" << 4.0 << 4.0;
    }
    void ratioLimits()
    {
        QFETCH(int, typ);
        QFETCH(QString, text);
        QFETCH(double, ratio);
        QFETCH(double, corrected);
        Surface s;
        TDesignBarcode* e = barcodeOn(s, new TDesignBarcode(&s.owner));
        e->SetBCTyp(TBarcodeType(typ));
        e->SetCaption(text);
        e->SetWidth(80);
        // A first drawing at 80 mm builds the pattern; the setter after it stores the ratio as
        // given, and only the next drawing corrects it.
        printElement(*e);
        e->SetBCRatio(ratio);
        QCOMPARE(e->BCRatio(), ratio);
        QSignalSpy repaints(e, &TCustomDesignCtrl::Invalidated);
        printElement(*e);
        QCOMPARE(repaints.count(), 0); // the correction while drawing asks for no repaint
        QCOMPARE(e->BCRatio(), corrected);
        // The 'g' format drops ".0" from whole numbers, so it is added back: 3.0 is looked for as
        // "BCRatio = 3.0" and 2.25 as "BCRatio = 2.25".
        QVERIFY(elementLines(*s.panel, e->Name())
                    .contains(QStringLiteral("BCRatio = %1").arg(corrected, 0, 'g')
                        + (corrected == int(corrected) ? ".0" : "")));
    }

    void componentText_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("modul");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("showText");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("omitted");
        // Code 39 and bcoNone are left out of the text, while checksum, module and ratio are
        // written even at their default values.
        QTest::newRow("declared defaults") << int(bcCode39) << false << 1 << 2.0 << int(bcoNone)
                                           << QStringList { "BCChecksum = False", "BCModul = 1", "BCRatio = 2.0" }
                                           << QStringList { "BCTyp", "BCShowText" };
        QTest::newRow("Code 39 with a check digit")
            << int(bcCode39) << true << 3 << 2.5 << int(bcoCode)
            << QStringList { "BCChecksum = True", "BCModul = 3", "BCRatio = 2.5", "BCShowText = bcoCode" }
            << QStringList { "BCTyp" };
        QTest::newRow("extended") << int(bcCode39Extended) << false << 1 << 2.0 << int(bcoBoth)
                                  << QStringList { "BCTyp = bcCode39Extended", "BCChecksum = False", "BCModul = 1",
                                         "BCShowText = bcoBoth" }
                                  << QStringList {};
        // A new element's ratio is 2.0: a ratio of 0 is written so that it reads back.
        QTest::newRow("ratio 0 written") << int(bcCode128C) << false << 12 << 0.0 << int(bcoTyp)
                                         << QStringList { "BCTyp = bcCode128C", "BCChecksum = False", "BCModul = 12",
                                                "BCRatio = 0.0", "BCShowText = bcoTyp" }
                                         << QStringList {};
        // The interleaved type differs from the Code 39 default and is written; bcoNone is still
        // left out.
        QTest::newRow("first value") << int(bcCode_2_5_interleaved) << false << 1 << 2.0 << int(bcoNone)
                                     << QStringList { "BCTyp = bcCode_2_5_interleaved" }
                                     << QStringList { "BCShowText" };
    }
    void componentText()
    {
        QFETCH(int, typ);
        QFETCH(bool, checksum);
        QFETCH(int, modul);
        QFETCH(double, ratio);
        QFETCH(int, showText);
        QFETCH(QStringList, written);
        QFETCH(QStringList, omitted);
        Surface s;
        TDesignBarcode* e = barcodeOn(s, new TDesignBarcode(&s.owner));
        e->SetBCTyp(TBarcodeType(typ));
        e->SetBCChecksum(checksum);
        e->SetBCModul(modul);
        e->SetBCRatio(ratio);
        e->SetBCShowText(TBarcodeOption(showText));
        const QStringList lines = elementLines(*s.panel, e->Name());
        for (const QString& w : written)
            QVERIFY2(lines.contains(w), qPrintable(w + QStringLiteral(" not in\n") + lines.join('\n')));
        for (const QString& o : omitted)
            QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^%1 =").arg(o))).isEmpty(), qPrintable(o));
        // The barcode's values come after the text element's, in their declared order.
        const int first = int(lines.indexOf(QRegularExpression(QStringLiteral("^BC.*"))));
        // The first BC line must come after the AutoSize line, so the barcode's values follow the
        // text element's.
        QVERIFY(first > lines.indexOf(QStringLiteral("AutoSize = False")));
    }

    // Stored and read into another surface: the same element, drawn the same.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("fullSettings");
        QTest::newRow("every setting") << true;
        QTest::newRow("Code 39, empty caption") << false;
    }
    void roundTrip()
    {
        QFETCH(bool, fullSettings);
        Surface a;
        TDesignBarcode* e = barcodeOn(a, TDesignBarcode::CreateNew(&a.owner));
        e->SetBCTyp(bcCode39);
        e->SetLeft(3);
        e->SetTop(4);
        e->SetWidth(70);
        e->SetHeight(20);
        if (fullSettings) {
            e->SetCaption(QStringLiteral("label-12"));
            e->SetBCChecksum(true);
            e->SetBCModul(4);
            e->SetBCRatio(2.5);
            e->SetBCShowText(bcoBoth);
            e->SetAngle(ta180);
            e->Border()->SetTop(true);
        } else {
            e->SetCaption(QString());
        }
        QString text;
        QVERIFY(a.panel->SaveToString(text));
        // CreateNew sets Code 39 Extended, but after setting Code 39 the type is back at its
        // default and is not written.
        QVERIFY(!text.contains(QStringLiteral("BCTyp")));
        // An empty caption writes no Caption line.
        QCOMPARE(text.contains(QStringLiteral("Caption =")), fullSettings);

        Surface b;
        b.panel->LoadFromString(text);
        // The element is found by name in the new owner, so its name came through the text.
        auto* r = qobject_cast<TDesignBarcode*>(b.owner.FindComponent(e->Name()));
        QVERIFY(r);
        QCOMPARE(r->Parent(), b.panel);
        QCOMPARE(r->BCTyp(), bcCode39);
        const QMetaObject& mo = TDesignBarcode::staticMetaObject;
        for (int i = 0; i < mo.propertyCount(); ++i) {
            const QMetaProperty p = mo.property(i);
            // Properties holding QObject pointers are skipped, because their values would be
            // compared as pointers rather than by content; every other published property must
            // read the same.
            if (p.metaType().flags() & QMetaType::PointerToQObject)
                continue;
            QVERIFY2(p.read(e) == p.read(r), p.name());
        }
        // The upper-case conversion set by CreateNew comes through the round trip, so "label-12"
        // shows as "LABEL-12".
        QCOMPARE(r->GetDisplayText(), fullSettings ? QStringLiteral("LABEL-12") : QString());
        QCOMPARE(printElement(*r), printElement(*e));
        if (fullSettings) {
            // with its modulo 43 check character
            QVERIFY(r->Barcode().CodeText().startsWith(QStringLiteral("*LABEL-12")));
            // The start character and the eight caption characters make 9, and the check character
            // and one more bring the text to 11.
            QCOMPARE(r->Barcode().CodeText().size(), 11);
        }
    }

    // Anything the symbology cannot encode draws the error text in the element's font, and
    // the element draws bars again once the text is fit.
    void unencodableText_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("angle");
        QTest::newRow("letters in EAN-13") << int(bcCodeEAN13) << "KESTAL" << int(ta0);
        QTest::newRow("letters in EAN-13, turned") << int(bcCodeEAN13) << "KESTAL" << int(ta90);
        QTest::newRow("EAN-13 of 11 digits") << int(bcCodeEAN13) << "40063813339" << int(ta0);
        QTest::newRow("wrong EAN-13 check digit") << int(bcCodeEAN13) << "4006381333932" << int(ta0);
        QTest::newRow("odd Code 128C") << int(bcCode128C) << "123" << int(ta0);
        QTest::newRow("Code 39: outside its set") << int(bcCode39) << "AB#1" << int(ta0);
        QTest::newRow("UPC Supp2 of 3 digits") << int(bcCodeUPC_Supp2) << "123" << int(ta270);
    }
    void unencodableText()
    {
        QFETCH(int, typ);
        QFETCH(QString, text);
        QFETCH(int, angle);
        Surface s;
        TDesignBarcode* e = barcodeOn(s, new TDesignBarcode(&s.owner));
        e->SetBCTyp(TBarcodeType(typ));
        e->SetCaption(text);
        e->SetAngle(TAngle(angle));
        e->SetZoom(200);
        e->SetWidth(60);
        // Turned elements are 60 mm along their height, so the error text has the same room as the
        // upright rows.
        e->SetHeight(angle == ta0 ? 15 : 60);
        const QImage img = printElement(*e);
        settle();

        // The expected image is the error text drawn alone into the same printed rectangle, with
        // the element's font and angle and automatic alignments.
        QImage expected = TestSupport::whiteImage(img.width(), img.height());
        {
            QPainter p(&expected);
            TCanvas canvas(&p, 96);
            DrawAlignedText(canvas, printedRect(*e), e->Font(), false, clWhite, false, taVAuto, taHAuto, e->Angle(),
                QStringLiteral("Barcodeerror !"), false);
        }
        // The expected image must hold some ink; an all-white one would also match an element that
        // draws nothing.
        QVERIFY(TestSupport::countColor(expected, qRgb(255, 255, 255)) < expected.width() * expected.height());
        QCOMPARE(img, expected);
        QCOMPARE(zbarRead(img), QString());

        // The same element with a valid 12-digit EAN-13 caption draws bars again; zbar reads 13
        // digits, the last being the check digit the standard appends.
        e->SetBCTyp(bcCodeEAN13);
        e->SetCaption(QStringLiteral("400638133393"));
        QCOMPARE(zbarRead(printElement(*e)), QStringLiteral("4006381333931"));
    }

    // The element as printed is read back by zbar.
    void zbarReadsElement_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("expected");
        // A type of -1 keeps CreateNew's type and caption, so zbar reads the upper-cased "KESTAL".
        QTest::newRow("new element") << -1 << "" << false << int(ta0) << "KESTAL";
        QTest::newRow("new element 90") << -1 << "" << false << int(ta90) << "KESTAL";
        QTest::newRow("Code 128B 90") << int(bcCode128B) << "Tavindor 42" << false << int(ta90) << "TAVINDOR 42";
        // With the checksum set, zbar reads the caption followed by its check character.
        QTest::newRow("Code 39 check 0") << int(bcCode39) << "CODE-39" << true << int(ta0) << "CODE-39P";
        QTest::newRow("EAN-13 180") << int(bcCodeEAN13) << "400638133393" << false << int(ta180) << "4006381333931";
        QTest::newRow("interleaved 270") << int(bcCode_2_5_interleaved) << "1234567890" << false << int(ta270)
                                         << "1234567890";
    }
    void zbarReadsElement()
    {
        QFETCH(int, typ);
        QFETCH(QString, caption);
        QFETCH(bool, checksum);
        QFETCH(int, angle);
        QFETCH(QString, expected);
        Surface s;
        TDesignBarcode* e = barcodeOn(s, TDesignBarcode::CreateNew(&s.owner));
        if (typ >= 0) {
            e->SetBCTyp(TBarcodeType(typ));
            e->SetCaption(caption);
        }
        e->SetBCChecksum(checksum);
        e->SetAngle(TAngle(angle));
        // Zoom is set on the panel rather than on the element; with 60 mm along the code, the
        // drawing must fit a module of at least 2, which is checked before zbar reads the image.
        s.panel->SetZoom(200);
        const bool upright = angle == ta0 || angle == ta180;
        e->SetWidth(upright ? 60 : 15);
        e->SetHeight(upright ? 15 : 60);
        const QImage img = printElement(*e);
        QVERIFY(e->Barcode().Modul() >= 2);
        QCOMPARE(zbarRead(img), expected);
    }
};

TN_TEST(DesignBarcode);
#include "tst_DesignBarcode.moc"
