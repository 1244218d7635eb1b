/*
 * Checks the text form of a design surface. SaveToString writes nested "object Name: Class ...
 * end" blocks, and LoadFromString reads them into a Surface fixture, which supplies the owner, the
 * panel and the data sources. buildLayout fills a surface with one element of each class, so the
 * round-trip and written-line checks cover every class. Reading reports through the returned
 * ReadStop: whether it stopped, at which line and property and why, and which parts it skipped.
 * Most tests also check the zoom, because a size that fits at one zoom may not fit at another.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "ScriptedUi.h"
#include "SystemHelpers.h"
#include "base/Exceptions.h"
#include "component/ComponentStream.h"
#include "design/DesignHelpers.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignColorText.h"
#include "design/TDesignImage.h"
#include "design/TDesignPanel.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"
#include "design/TDesignText.h"

#include <QPainter>
#include <QTest>
#include <cstdlib>

using namespace DesignFixtures;

namespace
{
// One element of each class, every property away from its default where it can be.
void buildLayout(Surface& s)
{
    // Left and Top are pixels, while width, height and middle are millimetres. The width of 50 is
    // later read back from its 189 pixels as 50.01.
    s.panel->SetPixelLeft(25);
    s.panel->SetPixelTop(25);
    s.panel->SetWidth(50);
    s.panel->SetHeight(30);
    s.panel->SetMiddle(4.5);
    s.panel->SetDataSource(s.records);
    s.panel->SetCTDataSource(s.colors);
    // The apostrophe in the second name has to survive writing and reading; roundTrip compares the
    // list it reads back.
    s.panel->SetLockedControls({ QStringLiteral("DesignShape1"), QStringLiteral("it's") });

    // A bare base element. writtenLines checks its block, where all eight Border lines and
    // Transparent = False are written although none of them was set.
    auto* base = new TCustomDesignCtrl(&s.owner);
    base->SetParent(s.panel);
    auto* space = new TDesignSpace(&s.owner);
    space->SetParent(s.panel);
    space->SetLeft(1.25);
    space->SetTop(2.5);
    // Two border flags turned on, so the space's Border lines differ from those of the base
    // element.
    space->Border()->SetLT_RB(true);
    space->Border()->SetHMiddle(true);

    auto* shape = new TDesignShape(&s.owner);
    shape->SetParent(s.panel);
    // 12.34 mm becomes 47 pixels at zoom 100, yet the shape's GetWidth keeps 12.34, unlike the
    // panel's width, which is read from pixels.
    shape->SetShape(stRoundSquare);
    shape->SetBackColor(TColor(0x123456));
    shape->SetTransparent(true);
    shape->SetWidth(12.34);

    auto* image = new TDesignImage(&s.owner);
    image->SetParent(s.panel);
    // A 3 by 2 picture stored as BMP. At the angle ta270 the turned copy read back is 2 by 3.
    QImage pic(3, 2, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    pic.setPixel(0, 1, qRgb(255, 0, 0));
    image->Picture()->LoadData(pictureData("TBitmap", encode(pic, "BMP"), true));
    // Stretch off is written. Center is left at its starting value, is not written, and still
    // reads back true.
    image->SetTransparent(true);
    image->SetStretch(false);
    image->SetAngle(ta270);

    auto* text = new TDesignText(&s.owner);
    text->SetParent(s.panel);
    // With ccUpper, GetCaption turns 'Müller's' into 'MüLLER'S', leaving the ü as it is.
    // StoredCaption keeps the caption as it was set.
    text->SetCaption(QStringLiteral("Müller's"));
    text->SetCaptionChar(ccUpper);
    text->SetCaptionTrans(true);
    text->SetCaptionPos(soRight);
    text->SetCaptionStart(2);
    text->SetCaptionLength(3);
    text->SetCaptionField(4);
    text->SetAutoSize(true);
    text->SetBackColor(clYellow);
    text->SetFontOutline(true);
    text->SetHAlignment(taHCenter);
    text->SetVAlignment(taBottom);
    text->SetAngle(ta90);
    // A font of its own, so ParentFont reads back false. The next text sets no font and keeps
    // ParentFont.
    text->Font()->SetName(QStringLiteral("Arial"));
    text->Font()->SetStyle(fsBold | fsItalic);

    auto* plain = new TDesignText(&s.owner); // follows the surface's font
    plain->SetParent(s.panel);

    auto* color = new TDesignColorText(&s.owner);
    color->SetParent(s.panel);
    // A data caption in field 1. writtenLines later attaches a record set with a single column and
    // finds that column's name stored as the caption.
    color->SetCaptionTyp(ltData);
    color->SetCaptionField(1);
    color->SetFontSize(14);
    color->SetVAlignment(taVCenter);
}

// Turns a failed save into an exception, so the test ends there instead of comparing an empty
// text.
QString save(TDesignPanel* panel)
{
    QString text;
    if (!panel->SaveToString(text))
        throw Exception(QStringLiteral("saving failed"));
    return text;
}
} // namespace

class DesignLayoutText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Stored, read into a new surface and stored again: the same text.
    void roundTrip()
    {
        // The scripted UI collects any error that reading or saving reports; the test ends by
        // requiring none.
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Surface first;
        buildLayout(first);
        first.panel->SetZoom(200); // the text is read at zoom 100 whatever it holds
        // The text starts with the panel's own name and carries the zoom of 200.
        const QString text = save(first.panel);
        QVERIFY(text.startsWith(QStringLiteral("object lp_main: TDesignPanel\n")));
        QVERIFY(text.contains(QStringLiteral("  Zoom = 200\n")));

        Surface second;
        // The reading panel's name is replaced by the one in the text.
        second.panel->SetName(QStringLiteral("other"));
        second.panel->LoadFromString(text);
        QCOMPARE(second.panel->Name(), QStringLiteral("lp_main"));
        QCOMPARE(second.panel->Zoom(), 100);
        // Seven controls: base, space, shape, image, both texts and the colour text.
        QCOMPARE(second.panel->ControlCount(), 7);
        // The zoom goes back to 100 before the second save, because the two texts must then match
        // line for line.
        first.panel->SetZoom(100);
        QCOMPARE(save(second.panel), save(first.panel));
        QVERIFY(ui.errors().isEmpty());

        // What was read is what was stored.
        QCOMPARE(second.panel->DataSource(), second.records);
        QCOMPARE(second.panel->CTDataSource(), second.colors);
        QCOMPARE(second.panel->LockedControls(), QStringList({ "DesignShape1", "it's" }));
        QCOMPARE(second.panel->GetMiddle(), 4.5);
        // 50 mm stored as 189 pixels reads back as 50.01.
        QCOMPARE(second.panel->GetWidth(), 50.01);
        // Every control read is an element owned by the second fixture's owner, at zoom 100 and no
        // longer loading.
        for (int i = 0; i < second.panel->ControlCount(); ++i) {
            auto* c = qobject_cast<TCustomDesignCtrl*>(second.panel->Controls(i));
            QVERIFY(c);
            QCOMPARE(c->Owner(), &second.owner);
            QCOMPARE(c->Zoom(), 100);
            QVERIFY(!c->IsLoading());
        }
        auto* shape = qobject_cast<TDesignShape*>(second.owner.FindComponent(QStringLiteral("DesignShape1")));
        QVERIFY(shape);
        QCOMPARE(shape->Shape(), stRoundSquare);
        QCOMPARE(shape->BackColor().value, 0x123456);
        QCOMPARE(shape->GetWidth(), 12.34);
        QCOMPARE(shape->PixelWidth(), 47);
        auto* image = qobject_cast<TDesignImage*>(second.owner.FindComponent(QStringLiteral("DesignImage1")));
        QVERIFY(image);
        QCOMPARE(image->TurnedCopy().size(), QSize(2, 3)); // built at the stored angle
        QVERIFY(image->Picture()->Transparent());
        QVERIFY(!image->Stretch());
        QVERIFY(image->Center());
        auto* text1 = qobject_cast<TDesignText*>(second.owner.FindComponent(QStringLiteral("DesignText1")));
        QVERIFY(text1);
        QCOMPARE(text1->StoredCaption(), QStringLiteral("Müller's"));
        QCOMPARE(text1->GetCaption(), QStringLiteral("MüLLER'S"));
        QCOMPARE(text1->Font()->Name(), QStringLiteral("Arial"));
        QCOMPARE(text1->Font()->Style(), fsBold | fsItalic);
        QVERIFY(!text1->ParentFont());
        QCOMPARE(text1->Angle(), ta90);
        QCOMPARE(text1->CaptionLength(), 3);
        auto* text2 = qobject_cast<TDesignText*>(second.owner.FindComponent(QStringLiteral("DesignText2")));
        QVERIFY(text2 && text2->ParentFont());
        auto* color = qobject_cast<TDesignColorText*>(second.owner.FindComponent(QStringLiteral("DesignColorText1")));
        QVERIFY(color);
        QCOMPARE(color->FontSize(), 14);
        QCOMPARE(color->CaptionTyp(), ltData);
    }

    // What the Parts' writing rules leave out, and what they always write.
    void writtenLines()
    {
        Surface s;
        buildLayout(s);
        QString text = save(s.panel);
        // Cuts one element's block, from its "object Name:" line up to its closing "end" line at
        // two spaces of indent.
        auto block = [&text](const QString& name) {
            const qsizetype from = text.indexOf(QStringLiteral("object ") + name + QLatin1Char(':'));
            return text.mid(from, text.indexOf(QStringLiteral("\n  end\n"), from) - from);
        };
        const QString base = block(QStringLiteral("CustomDesignCtrl1"));
        // The base element was never moved, so it has no Left line. Its Border and Transparent
        // lines are written even at their starting values.
        QVERIFY(!base.contains(QStringLiteral("\n    Left =")));
        QVERIFY(base.contains(QStringLiteral("Transparent = False")));
        QVERIFY(base.contains(QStringLiteral("Border.HMiddle = False")));
        QCOMPARE(base.count(QStringLiteral("Border.")), 8);
        // The platform control's values at their defaults are not written.
        for (const char* name : { "Tag", "AlignWithMargins", "Cursor", "Hint", "HelpType", "HelpKeyword", "HelpContext",
                 "Margins", "Align =" })
            QVERIFY2(!text.contains(QLatin1String(name)), name);
        // An enumerated value is written by its name.
        QVERIFY(block(QStringLiteral("DesignShape1")).contains(QStringLiteral("Shape = stRoundSquare")));
        const QString image = block(QStringLiteral("DesignImage1"));
        // The picture is written as hex data in a brace block, starting on its own indented line.
        QVERIFY(image.contains(QStringLiteral("Picture.Data = {\n      07544269746D6170")));
        QVERIFY(image.contains(QStringLiteral("Stretch = False")));
        // Stretch off is written; Center, never changed, is not.
        QVERIFY(!image.contains(QStringLiteral("Center =")));
        QVERIFY(image.contains(QStringLiteral("Angle = ta270")));
        // The plain text writes no Font lines and no Caption line, yet CaptionStart = 0 is still
        // written.
        QVERIFY(!block(QStringLiteral("DesignText2")).contains(QStringLiteral("Font.")));
        QVERIFY(!block(QStringLiteral("DesignText2")).contains(QStringLiteral("Caption =")));
        QVERIFY(block(QStringLiteral("DesignText2")).contains(QStringLiteral("CaptionStart = 0")));
        const QString color = block(QStringLiteral("DesignColorText1"));
        // The colour text writes its FontSize, and HAlignment even at taHAuto. It writes no Font,
        // BackColor or FontOutline lines.
        QVERIFY(color.contains(QStringLiteral("FontSize = 14")));
        QVERIFY(color.contains(QStringLiteral("HAlignment = taHAuto")));
        QVERIFY(!color.contains(QStringLiteral("Font.")));
        QVERIFY(!color.contains(QStringLiteral("BackColor")));
        QVERIFY(!color.contains(QStringLiteral("FontOutline")));

        // A data caption stores the column name while designed.
        TdxMemData* data = makeRecords(&s.owner, { QStringLiteral("Kennung") }, { { QStringLiteral("x") } });
        s.records->SetDataSet(data);
        // Only while the element is designing is the column name stored in place of the caption.
        s.owner.FindComponent(QStringLiteral("DesignColorText1"))->SetDesigning(true);
        text = save(s.panel);
        QVERIFY(block(QStringLiteral("DesignColorText1")).contains(QStringLiteral("Caption = 'Kennung'")));
    }

    // Values of 0 where a new surface or element starts elsewhere are written, and read back.
    void zeroSizesAndRatioReadBack()
    {
        // Zero width and height differ from the sizes a new surface and a new element start with,
        // so they must be written as 0.0 rather than left out.
        Surface first;
        first.panel->SetWidth(0);
        first.panel->SetHeight(0);
        auto* shape = new TDesignShape(&first.owner);
        shape->SetParent(first.panel);
        shape->SetWidth(0);
        shape->SetHeight(0);
        auto* bar = new TDesignBarcode(&first.owner);
        bar->SetParent(first.panel);
        bar->SetBCTyp(bcCode128B); // keeps any ratio
        // The getter returning 0.0 shows that this barcode type accepted a ratio of zero.
        bar->SetBCRatio(0);
        QCOMPARE(bar->BCRatio(), 0.0);
        const QString text = save(first.panel);
        // Panel lines are indented by two spaces and element lines by four.
        for (const char* line : { "\n  Width = 0.0\n", "\n  Height = 0.0\n", "\n    Width = 0.0\n",
                 "\n    Height = 0.0\n", "\n    BCRatio = 0.0\n" })
            QVERIFY2(text.contains(QLatin1String(line)), line);

        Surface second;
        second.panel->LoadFromString(text);
        QCOMPARE(second.panel->GetWidth(), 0.0);
        QCOMPARE(second.panel->GetHeight(), 0.0);
        QCOMPARE(second.panel->ControlCount(), 2);
        auto* shape2 = qobject_cast<TDesignShape*>(second.panel->Controls(0));
        auto* bar2 = qobject_cast<TDesignBarcode*>(second.panel->Controls(1));
        QVERIFY(shape2 && bar2);
        QCOMPARE(shape2->GetWidth(), 0.0);
        QCOMPARE(shape2->GetHeight(), 0.0);
        QCOMPARE(bar2->BCRatio(), 0.0);
        // Reading the zeros back and saving again gives the very same text.
        QCOMPARE(save(second.panel), text);

        // A ratio of 2.0, what a new element starts from, is written as before.
        bar->SetBCRatio(2.0);
        QVERIFY(save(first.panel).contains(QStringLiteral("\n    BCRatio = 2.0\n")));
    }

    // Font sizes no printer draws stop the reading at their line.
    void absurdFontSizesStop_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("property");
        QTest::newRow("smallest height") << "TDesignText"
                                         << "Font.Height = -2147483648"
                                         << "Font.Height";
        QTest::newRow("huge size") << "TDesignText"
                                   << "Font.Size = 1610612736"
                                   << "Font.Size";
        QTest::newRow("huge cell height") << "TDesignText"
                                          << "Font.Height = 2000000000"
                                          << "Font.Height";
        QTest::newRow("colour text size") << "TDesignColorText"
                                          << "FontSize = 1610612736"
                                          << "FontSize";
    }
    void absurdFontSizesStop()
    {
        QFETCH(QString, cls);
        QFETCH(QString, line);
        QFETCH(QString, property);
        Surface s;
        const ReadStop stop = s.panel->LoadFromString(QStringLiteral("object lp_main: TDesignPanel\n"
                                                                     "  object Element1: ")
            + cls + QStringLiteral("\n    ") + line + QStringLiteral("\n    Caption = 'after'\n  end\nend\n"));
        QVERIFY(stop.stopped);
        QCOMPARE(stop.line, 3);
        QCOMPARE(stop.property, property);
        auto* e = qobject_cast<TCustomDesignText*>(s.owner.FindComponent(QStringLiteral("Element1")));
        QVERIFY(e);
        QCOMPARE(e->StoredCaption(), QString());
        // Whichever font line stopped the read, the font keeps a size and a height below 100.
        QVERIFY(std::abs(e->Font()->Size()) < 100);
        QVERIFY(std::abs(e->Font()->Height()) < 100);
    }

    // An element a billion pixels tall prints its text into a small image at once.
    void hugeElementPrints()
    {
        Surface s;
        // 264583000 mm at about 3.78 pixels per millimetre comes to roughly a billion pixels of
        // height.
        const ReadStop stop = s.panel->LoadFromString(QStringLiteral(
            "object lp_main: TDesignPanel\n  Width = 50.0\n  Height = 30.0\n"
            "  object DesignText1: TDesignText\n    Width = 40.0\n    Height = 264583000.0\n"
            "    Caption = 'HIH'\n    VAlignment = taVAuto\n    HAlignment = taHAuto\n    BackColor = clRed\n"
            "  end\nend\n"));
        // If the read stopped, its reason is printed.
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QVERIFY(qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(0))->PixelHeight() > 999000000);
        QImage img = TestSupport::whiteImage(200, 120);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            // PrintLabel must still draw the red background into a 200 by 120 image, although the
            // element is far taller.
            s.panel->PrintLabel(canvas, TRect(0, 0, 200, 120));
        }
        QVERIFY(TestSupport::countColor(img, qRgb(255, 0, 0)) > 0);
    }

    // A zoom at which an element cannot be shown leaves the surface and every element at the
    // zoom they had.
    void zoomThatCannotBeReachedChangesNothing()
    {
        Surface s;
        // At zoom 1, 1e9 mm is about 37.8 million pixels. At zoom 100 it would be about 3.78
        // billion, and SetZoom(100) refuses that by throwing.
        s.panel->SetZoom(1);
        const double lefts[] = { 5.0, 1000000000.0, 7.0 };
        for (double left : lefts) {
            auto* shape = new TDesignShape(&s.owner);
            shape->SetParent(s.panel);
            shape->SetZoom(1);
            shape->SetLeft(left);
        }
        // The first shape comes before the failing one, yet it keeps zoom 1 and its pixel left:
        // the zoom change is all or nothing.
        QVERIFY_THROWS_EXCEPTION(Exception, s.panel->SetZoom(100));
        QCOMPARE(s.panel->Zoom(), 1);
        for (int i = 0; i < s.panel->ControlCount(); ++i) {
            auto* c = qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(i));
            QCOMPARE(c->Zoom(), 1);
            QCOMPARE(c->PixelLeft(), c->MMToPixel(lefts[i]));
        }
        // At zoom 2 the far shape is about 75.6 million pixels, which is accepted, and the change
        // reaches the last element.
        s.panel->SetZoom(2);
        QCOMPARE(qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(2))->Zoom(), 2);
    }

    // Reading such a layout stops at the line that cannot be shown, or, where the surface
    // cannot be shown at zoom 100, says so and keeps the zoom the text gave.
    void layoutThatCannotBeShownStops_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("zoom");
        // Left 1e9 fits at zoom 1, so it is read. Moving the surface to zoom 100 then fails, the
        // stop names Zoom, and the zoom stays 1.
        QTest::newRow("element") << QStringLiteral("object lp_main: TDesignPanel\n  Zoom = 1\n"
                                                   "  object DesignShape1: TDesignShape\n    Left = 5.0\n  end\n"
                                                   "  object DesignShape2: TDesignShape\n    Left = 1000000000.0\n"
                                                   "  end\nend\n")
                                 << "Zoom" << 1;
        // 1e12 mm is about 37.8 billion pixels even at zoom 1, so the stop names Left itself, and
        // the surface ends at zoom 100.
        QTest::newRow("element at any zoom")
            << QStringLiteral("object lp_main: TDesignPanel\n  Zoom = 1\n"
                              "  object DesignShape1: TDesignShape\n    Left = 5.0\n  end\n"
                              "  object DesignShape2: TDesignShape\n    Left = 1000000000000.0\n  end\nend\n")
            << "Left" << 100;
        // Here the surface's own width keeps it from zoom 100.
        QTest::newRow("surface") << QStringLiteral("object lp_main: TDesignPanel\n  Zoom = 1\n"
                                                   "  Width = 1000000000.0\n"
                                                   "  object DesignShape1: TDesignShape\n    Left = 5.0\n  end\nend\n")
                                 << "Zoom" << 1;
    }
    void layoutThatCannotBeShownStops()
    {
        QFETCH(QString, text);
        QFETCH(QString, property);
        QFETCH(int, zoom);
        Surface s;
        const ReadStop stop = s.panel->LoadFromString(text);
        QVERIFY(stop.stopped);
        QCOMPARE(stop.property, property);
        // Each row's stop carries a reason.
        QVERIFY(!stop.reason.isEmpty());
        QCOMPARE(s.panel->Zoom(), zoom);
        for (int i = 0; i < s.panel->ControlCount(); ++i)
            QCOMPARE(qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(i))->Zoom(), zoom);
        // What is stored reads back the same way.
        const QString stored = save(s.panel);
        Surface again;
        again.panel->LoadFromString(stored);
        QCOMPARE(save(again.panel), stored);
    }

    void designerSurfaceExample()
    {
        Surface s;
        // Left and Top are read as plain pixels, and 50.01 mm becomes 189 pixels.
        s.panel->LoadFromString(QStringLiteral("object lp_main: TDesignPanel\n  Left = 25\n  Top = 25\n"
                                               "  Width = 50.01\n  Height = 50.01\n  Zoom = 100\nend\n"));
        QCOMPARE(s.panel->PixelLeft(), 25);
        QCOMPARE(s.panel->PixelWidth(), 189);
        QCOMPARE(s.panel->PixelHeight(), 189);
        QCOMPARE(s.panel->GetWidth(), 50.01);
        QCOMPARE(s.panel->ControlCount(), 0);
    }

    void readingTwiceWithoutEmptying()
    {
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Surface s;
        buildLayout(s);
        const QString text = save(s.panel);
        // Reading over a surface that still holds the same elements adds none. The control and
        // component counts stay the same, the zoom goes from 150 back to 100, and the UI logs
        // nothing.
        const int components = s.owner.ComponentCount();
        s.panel->SetZoom(150);
        s.panel->LoadFromString(text);
        QCOMPARE(s.panel->ControlCount(), 7);
        QCOMPARE(s.owner.ComponentCount(), components);
        QCOMPARE(s.panel->Zoom(), 100);
        QVERIFY(ui.log.isEmpty());
        // Emptied first, the same text reads whole.
        s.panel->DeleteControls();
        s.panel->LoadFromString(text);
        QCOMPARE(s.panel->ControlCount(), 7);
    }

    // A layout as the original writes it: the platform control's values (tag, docking, cursor,
    // hint, help, margins), a property no class here has and an element of an unknown class.
    // The reading skips the two and goes on; the control's values are kept and written back in
    // their order; Align docks the elements on the surface, on screen and in print.
    void originalLayoutReadsWhole()
    {
        const QString text = QStringLiteral("object lp_main: TDesignPanel\n"
                                            "  Tag = 3\n"
                                            "  Left = 25\n"
                                            "  Top = 25\n"
                                            "  Width = 50.01\n"
                                            "  Height = 30.0\n"
                                            "  Cursor = crCross\n"
                                            "  Zoom = 100\n"
                                            "  object DesignText1: TDesignText\n" // line 9
                                            "    Tag = 12\n"
                                            "    AlignWithMargins = True\n"
                                            "    Left = 5.0\n"
                                            "    Top = 20.0\n"
                                            "    Width = 20.0\n"
                                            "    Height = 6.0\n"
                                            "    Cursor = crHandPoint\n"
                                            "    Hint = 'Name des Kunden'\n"
                                            "    HelpType = htKeyword\n"
                                            "    HelpKeyword = 'kunde'\n"
                                            "    HelpContext = 7\n"
                                            "    Margins.Left = 1\n"
                                            "    Margins.Top = 0\n"
                                            "    Margins.Right = 2\n"
                                            "    Margins.Bottom = 0\n"
                                            "    Align = alTop\n"
                                            "    ShowHint = True\n" // line 26: no class here has it
                                            "    Transparent = False\n"
                                            "    Caption = 'Kunde'\n"
                                            "  end\n"
                                            "  object DesignChart1: TDesignChart\n" // lines 30 to 34: an unknown class
                                            "    Left = 1.0\n"
                                            "    object DesignText9: TDesignText\n"
                                            "    end\n"
                                            "  end\n"
                                            "  object DesignShape1: TDesignShape\n"
                                            "    Left = 30.0\n"
                                            "    Top = 2.0\n"
                                            "    Align = alBottom\n"
                                            "    Transparent = False\n"
                                            "    BackColor = clRed\n"
                                            "  end\n"
                                            "end\n");
        Surface s;
        const ReadStop read = s.panel->LoadFromString(text);
        QVERIFY2(!read.stopped, qPrintable(read.reason));
        // Two skipped parts: the unknown property, and the unknown class with all it contains, so
        // its nested text is never created.
        QCOMPARE(int(read.skipped.size()), 2);
        QCOMPARE(read.skipped[0].line, 26);
        QCOMPARE(read.skipped[0].property, QStringLiteral("ShowHint"));
        QCOMPARE(read.skipped[1].line, 30);
        QCOMPARE(read.skipped[1].lastLine, 34);
        QCOMPARE(read.skipped[1].property, QStringLiteral("TDesignChart"));
        // UnreadParts uses the first pattern for a single line and the second for a range. It
        // fills %l with the line or "first-last" and %s with the property or class, and joins the
        // parts with ", ".
        QCOMPARE(UnreadParts(read, text, QStringLiteral("Zeile %l (%s)"), QStringLiteral("Zeilen %l (%s)")),
            QStringLiteral("Zeile 26 (ShowHint), Zeilen 30-34 (TDesignChart)"));
        // Only the text and the shape become controls; the chart is dropped.
        QCOMPARE(s.panel->ControlCount(), 2);
        QVERIFY(!s.owner.FindComponent(QStringLiteral("DesignText9")));
        QCOMPARE(s.panel->Tag(), 3);
        QCOMPARE(int(s.panel->Cursor()), -3);

        auto* text1 = qobject_cast<TDesignText*>(s.panel->Controls(0));
        auto* shape = qobject_cast<TDesignShape*>(s.panel->Controls(1));
        QVERIFY(text1 && shape);
        QCOMPARE(text1->Tag(), 12);
        QVERIFY(text1->AlignWithMargins());
        QCOMPARE(int(text1->Cursor()), -21);
        QCOMPARE(text1->Hint(), QStringLiteral("Name des Kunden"));
        QCOMPARE(text1->HelpType(), htKeyword);
        QCOMPARE(text1->HelpKeyword(), QStringLiteral("kunde"));
        QCOMPARE(text1->HelpContext(), 7);
        QCOMPARE(text1->Margins()->Left(), 1);
        QCOMPARE(text1->Margins()->Top(), 0);
        QCOMPARE(text1->Margins()->Right(), 2);
        QCOMPARE(text1->Align(), alTop);
        QCOMPARE(text1->StoredCaption(), QStringLiteral("Kunde"));
        QCOMPARE(shape->Align(), alBottom);
        QCOMPARE(shape->BackColor().value, clRed.value);

        // Docked: the text across the top within its margins, the shape across the bottom.
        // Their millimetres stay as stored.
        const int w = s.panel->PixelWidth(), h = s.panel->PixelHeight();
        // alTop spans the width inside margins of 1 and 2 pixels at the stored 6 mm of height. The
        // shape keeps its 38 pixels, matching 10 mm, across the bottom.
        QCOMPARE(text1->BoundsRect(), TRect(1, 0, w - 2, MMToPixelsZoom(100, 6.0)));
        QCOMPARE(shape->BoundsRect(), TRect(0, h - MMToPixelsZoom(100, 10.0), w, h));
        QCOMPARE(text1->GetLeft(), 5.0);
        QCOMPARE(text1->GetWidth(), 20.0);
        QCOMPARE(shape->GetTop(), 2.0);

        // Written back: the control's values where they differ from their defaults, in the
        // platform's order, and nothing of what was skipped.
        const QString again = save(s.panel);
        // The height read as 30.0 is written as 29.9, because the panel's height goes through
        // pixels: 30 mm → 113 pixels → 29.9 mm.
        QVERIFY(again.startsWith(QStringLiteral("object lp_main: TDesignPanel\n  Tag = 3\n  Left = 25\n")));
        QVERIFY2(
            again.contains(QStringLiteral("  Height = 29.9\n  Cursor = crCross\n  Zoom = 100\n")), qPrintable(again));
        const QStringList order = { QStringLiteral("object DesignText1: TDesignText"), QStringLiteral("Tag = 12"),
            QStringLiteral("AlignWithMargins = True"), QStringLiteral("Left = 5.0"), QStringLiteral("Height = 6.0"),
            QStringLiteral("Cursor = crHandPoint"), QStringLiteral("Hint = 'Name des Kunden'"),
            QStringLiteral("HelpType = htKeyword"), QStringLiteral("HelpKeyword = 'kunde'"),
            QStringLiteral("HelpContext = 7"), QStringLiteral("Margins.Left = 1"), QStringLiteral("Margins.Top = 0"),
            QStringLiteral("Margins.Right = 2"), QStringLiteral("Margins.Bottom = 0"), QStringLiteral("Align = alTop"),
            QStringLiteral("Transparent = False"), QStringLiteral("object DesignShape1: TDesignShape"),
            QStringLiteral("Align = alBottom") };
        // Each line must be found after the previous match, so the loop fails if a line is missing
        // or out of order.
        qsizetype at = 0;
        for (const QString& line : order) {
            const qsizetype found = again.indexOf(QStringLiteral("  ") + line + QLatin1Char('\n'), at);
            QVERIFY2(found > at, qPrintable(line));
            at = found;
        }
        QVERIFY(!again.contains(QStringLiteral("ShowHint")));
        QVERIFY(!again.contains(QStringLiteral("TDesignChart")));
        // Values at their defaults are not written.
        QVERIFY(!again.contains(QStringLiteral("DesignShape1: TDesignShape\n    Tag")));
        // From the shape's block onward there is no Cursor line.
        QVERIFY(!again.mid(again.indexOf(QStringLiteral("DesignShape1"))).contains(QStringLiteral("Cursor")));

        // In print, at the printer's zoom, the docking follows the label's pixels.
        s.panel->SetZoom(625);
        const int pw = s.panel->PixelWidth(), ph = s.panel->PixelHeight();
        QCOMPARE(text1->BoundsRect(), TRect(6, 0, pw - 12, MMToPixelsZoom(625, 6.0)));
        QCOMPARE(shape->BoundsRect(), TRect(0, ph - MMToPixelsZoom(625, 10.0), pw, ph));
        s.panel->SetZoom(100);
        QImage img = TestSupport::whiteImage(w + 20, h + 20);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            s.panel->PrintLabel(canvas, TRect(10, 10, 0, 0));
        }
        const int red = TestSupport::countColor(img, qRgb(255, 0, 0));
        QVERIFY(red > 0);
        // All the red lies in the bottom 38 rows of the label, offset by the origin of 10,10: only
        // the bottom-docked shape paints red.
        QCOMPARE(TestSupport::countColor(img, qRgb(255, 0, 0), QRect(10, 10 + h - 38, w, 38)), red);

        // Undocked, an element goes back to its millimetres; docking again follows a new size.
        shape->SetAlign(alNone);
        QVERIFY(!save(s.panel).contains(QStringLiteral("alNone")));
        QCOMPARE(shape->BoundsRect(),
            TRect(MMToPixelsZoom(100, 30.0), MMToPixelsZoom(100, 2.0), MMToPixelsZoom(100, 30.0) + 38,
                MMToPixelsZoom(100, 2.0) + 38));
        // With nothing else docked, alClient fills the whole surface inside the text's margins.
        text1->SetAlign(alClient);
        QCOMPARE(text1->BoundsRect(), TRect(1, 0, w - 2, h));
        // A docked element that goes leaves its room to the others.
        shape->SetAlign(alLeft);
        QCOMPARE(text1->BoundsRect().Left, 38 + 1);
        delete shape;
        QCOMPARE(text1->BoundsRect(), TRect(1, 0, w - 2, h));
    }

    void malformedTextChangesNothing()
    {
        Surface s;
        // Text that is not a layout throws EConvertError and leaves the zoom and the controls as
        // they were. An empty text, by contrast, resets the zoom to 100.
        s.panel->SetZoom(200);
        QVERIFY_THROWS_EXCEPTION(EConvertError, s.panel->LoadFromString(QStringLiteral("not a layout")));
        QCOMPARE(s.panel->Zoom(), 200);
        QCOMPARE(s.panel->ControlCount(), 0);
    }

    void badZoomInTextStopsSilently()
    {
        Surface s;
        // Zoom 0 stops the read without an exception: the Middle line is never read, no element is
        // created, and the zoom stays 100.
        s.panel->LoadFromString(QStringLiteral("object lp_main: TDesignPanel\n  Zoom = 0\n  Middle = 3.0\n"
                                               "  object DesignSpace1: TDesignSpace\n  end\nend\n"));
        QCOMPARE(s.panel->Zoom(), 100);
        QCOMPARE(s.panel->GetMiddle(), 0.0);
        QCOMPARE(s.panel->ControlCount(), 0);
    }
};

TN_TEST(DesignLayoutText);
#include "tst_DesignLayoutText.moc"
