/*
 * Tests for the text design element: how its caption is cut into tokens, picked out, converted and
 * drawn. The tokens helper reads the token list back by showing one token at a time. Other cases
 * set the caption, start, length, position, case and spelling options, then compare
 * GetDisplayText, GetCaption and StoredCaption. Further cases cover captions read from a data
 * field, repaint signals from setters, and font height scaling with zoom. Drawing cases print onto
 * a white image and check the ink.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "base/Exceptions.h"
#include "design/TDesignPanel.h"
#include "design/TDesignText.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace DesignFixtures;

namespace
{
// The tokens of a caption, found by showing one token at a time.
QString tokens(const QString& caption, bool trans)
{
    // With length 1, each start index shows exactly one token. The first start that yields empty
    // text ends the list; the loop stops at 99 tokens.
    TDesignText e;
    e.SetCaption(caption);
    e.SetCaptionTrans(trans);
    e.SetCaptionLength(1);
    QStringList list;
    for (int i = 1; i < 100; ++i) {
        e.SetCaptionStart(i);
        const QString t = e.GetDisplayText();
        if (t.isEmpty())
            break;
        list << t;
    }
    return list.join(QLatin1Char('|'));
}

QImage draw(TDesignText& e, int ppi = 96)
{
    // The element is printed at (10, 10) on a 120 by 60 white image. Callers use that offset to
    // build the cell they check.
    QImage img = TestSupport::whiteImage(120, 60);
    QPainter p(&img);
    TCanvas canvas(&p, ppi);
    e.PrintTo(canvas, TRect(10, 10, 10, 10));
    return img;
}
} // namespace

class DesignText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokenCutting_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("trans");
        QTest::addColumn<QString>("expected");
        // Without spelling out, the groups sch, st and ss stay whole tokens, so "Strasse" gives
        // St, r, a, ss, e.
        QTest::newRow("Strasse") << "Strasse" << false << "St|r|a|ss|e";
        QTest::newRow("Schuster") << "Schuster" << false << "Sch|u|st|e|r";
        // Spelling out splits the groups into single letters.
        QTest::newRow("Schuster spelled") << "Schuster" << true << "S|c|h|u|s|t|e|r";
        // Where groups overlap, ss is taken before sch, leaving c and h on their own.
        QTest::newRow("sschst: ss before sch") << "sschst" << false << "ss|c|h|st";
        QTest::newRow("groups in any case") << "SCHsT" << false << "SCH|sT";
        QTest::newRow("Österreich") << QStringLiteral("Österreich") << false << QStringLiteral("Ö|st|e|r|r|e|i|c|h");
        QTest::newRow("upper umlauts") << QStringLiteral("ÜBÄRÖß") << false << QStringLiteral("Ü|B|Ä|R|Ö|ß");
        // Digits are kept while hyphen, space, underscore and é are dropped. A caption of only
        // such characters has no tokens.
        QTest::newRow("others dropped") << QStringLiteral("a-1 é_b") << false << "a|1|b";
        QTest::newRow("nothing") << " ,.-" << false << "";
    }
    void tokenCutting()
    {
        QFETCH(QString, caption);
        QFETCH(bool, trans);
        QFETCH(QString, expected);
        QCOMPARE(tokens(caption, trans), expected);
    }

    void extraction_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("trans");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Österreich 1,2") << QStringLiteral("Österreich") << false << int(soLeft) << 1 << 2
                                        << QStringLiteral("Öst");
        // When spelled out, Ö becomes "Oe", and the first token is only the O.
        QTest::newRow("Ölberg spelled") << QStringLiteral("Ölberg") << true << int(soLeft) << 1 << 1 << "O";
        QTest::newRow("from the right") << "AB-12 CD" << false << int(soRight) << 1 << 2 << "CD";
        QTest::newRow("from the left") << "AB-12 CD" << false << int(soLeft) << 2 << 3 << "B12";
        // "AB-12 CD" has the tokens A, B, 1, 2, C, D. From the right, start 2 with length 2 takes
        // tokens 5 and 4 in their reading order: "2C".
        QTest::newRow("right, second and third") << "AB-12 CD" << false << int(soRight) << 2 << 2 << "2C";
        // Length 0 ignores the start and shows the whole caption, separators included.
        QTest::newRow("length 0 shows all") << "AB-12 CD" << false << int(soRight) << 7 << 0 << "AB-12 CD";
        // A length past the end takes what remains: tokens 3 to 5 of "Strasse" are a, ss, e.
        QTest::newRow("longer than the rest") << "Strasse" << false << int(soLeft) << 3 << 99 << "asse";
        // Start is 1-based: 0 shows nothing, and so does 6 for the five tokens of "Strasse".
        QTest::newRow("start 0") << "Strasse" << false << int(soLeft) << 0 << 2 << "";
        QTest::newRow("start beyond") << "Strasse" << false << int(soLeft) << 6 << 2 << "";
        // The largest int start with the largest allowed length must give empty text.
        QTest::newRow("huge start") << "Strasse" << false << int(soLeft) << 2147483647 << 65535 << "";
    }
    void extraction()
    {
        QFETCH(QString, caption);
        QFETCH(bool, trans);
        QFETCH(int, pos);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        TDesignText e;
        e.SetCaption(caption);
        e.SetCaptionTrans(trans);
        e.SetCaptionPos(TCaptionPos(pos));
        e.SetCaptionStart(start);
        e.SetCaptionLength(length);
        QCOMPARE(e.GetDisplayText(), expected);
    }

    void caseAndUmlauts_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("conversion");
        QTest::addColumn<bool>("trans");
        QTest::addColumn<QString>("caption2");
        QTest::addColumn<QString>("display");
        QTest::newRow("upper") << QStringLiteral("Müller") << int(ccUpper) << false << QStringLiteral("MüLLER")
                               << QStringLiteral("MüLLER");
        QTest::newRow("upper spelled") << QStringLiteral("Müller") << int(ccUpper) << true << QStringLiteral("MüLLER")
                                       << QStringLiteral("MueLLER");
        QTest::newRow("lower") << QStringLiteral("ÄRGER") << int(ccLower) << false << QStringLiteral("Ärger")
                               << QStringLiteral("Ärger");
        QTest::newRow("ß kept") << QStringLiteral("straße") << int(ccUpper) << true << QStringLiteral("STRAßE")
                                << QStringLiteral("STRAßE");
        QTest::newRow("all umlauts spelled") << QStringLiteral("ÖöÜüÄäß") << int(ccNormal) << true
                                             << QStringLiteral("ÖöÜüÄäß") << QStringLiteral("OeoeUeueAeaeß");
    }
    void caseAndUmlauts()
    {
        QFETCH(QString, caption);
        QFETCH(int, conversion);
        QFETCH(bool, trans);
        QFETCH(QString, caption2);
        QFETCH(QString, display);
        TDesignText e;
        e.SetCaption(caption);
        e.SetCaptionChar(TCaptionChar(conversion));
        e.SetCaptionTrans(trans);
        QCOMPARE(e.GetCaption(), caption2);
        QCOMPARE(e.GetDisplayText(), display);
        // What is stored is what the user typed.
        QCOMPARE(e.StoredCaption(), caption);
    }

    void dataCaption()
    {
        Surface s;
        auto* e = new TDesignText(&s.owner);
        e->SetParent(s.panel);
        // A data caption with no data source shows a fixed message, which is also uppercased.
        e->SetCaptionTyp(ltData);
        e->SetCaptionChar(ccUpper);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("NO DATASET ASSIGNED"));
        s.panel->SetDataSource(s.records);
        TdxMemData* data = makeRecords(
            &s.owner, { QStringLiteral("Name") }, { { QStringLiteral("Müller") }, { QStringLiteral("Schulz") } });
        s.records->SetDataSet(data);
        // The field index is 1-based; with one field, 1 is Name and -1 or 2 give "FIELD NOT
        // FOUND".
        e->SetCaptionField(1);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("MüLLER"));
        // The text follows the dataset's current record.
        data->Next();
        QCOMPARE(e->GetDisplayText(), QStringLiteral("SCHULZ"));
        // For a data caption the stored caption is the field's current value, already converted to
        // upper case.
        QCOMPARE(e->StoredCaption(), QStringLiteral("SCHULZ"));
        e->SetDesigning(true);
        // In design mode the field's name is shown instead of its value.
        QCOMPARE(e->GetDisplayText(), QStringLiteral("NAME"));
        e->SetCaptionField(-1);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("FIELD NOT FOUND"));
        e->SetCaptionField(2);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("FIELD NOT FOUND"));
    }

    void settersRepaintOnChange()
    {
        TDesignText e;
        QSignalSpy spy(&e, &TCustomDesignCtrl::Invalidated);
        // Setting a value it already has emits no Invalidated. This also shows the start defaults
        // to 0 and the caption to empty.
        e.SetCaptionStart(0);
        e.SetCaption(QString());
        e.SetHAlignment(taHAuto);
        e.SetAngle(ta0);
        QCOMPARE(spy.count(), 0);
        e.SetCaptionStart(1);
        e.SetAngle(ta90);
        e.SetFontOutline(true);
        // Each of the three real changes emits one signal.
        QCOMPARE(spy.count(), 3);
        QVERIFY_THROWS_EXCEPTION(EConvertError, e.SetCaptionLength(65536));
        QVERIFY_THROWS_EXCEPTION(EConvertError, e.SetCaptionLength(-1));
        // Out-of-range lengths (allowed 0 to 65535) throw and leave the length unchanged.
        QCOMPARE(e.CaptionLength(), 0);
    }

    // The font scales with the element's pixels: once, in floating point.
    void deviceFontHeight_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("height");
        // The height is points * 96 / 72 * zoom / 100, rounded once and negated. 8 pt gives 10.67,
        // hence -11; 10 pt gives 13.33, hence -13.
        QTest::newRow("8 pt on screen") << 8 << 100 << -11;
        QTest::newRow("10 pt on screen") << 10 << 100 << -13;
        // 13.33 * 6.25 = 83.3 gives -83, and 13.33 * 3.12 = 41.6 gives -42.
        QTest::newRow("10 pt at 600 ppi") << 10 << 625 << -83;
        QTest::newRow("10 pt at 300 ppi") << 10 << 312 << -42;
        QTest::newRow("8 pt zoom 200") << 8 << 200 << -21;
    }
    void deviceFontHeight()
    {
        QFETCH(int, points);
        QFETCH(int, zoom);
        QFETCH(int, height);
        QCOMPARE(TDesignText::DeviceFontHeight(points, zoom), height);
    }

    // Printing at 600 ppi (zoom 625) scales the text as the element: 10 pt is 13 px on
    // screen and 83 px there (not 108, which two rounded steps would give).
    void textScalesWithTheElement()
    {
        auto inkHeight = [](int zoom, int ppi) {
            TDesignText e;
            e.SetCaption(QStringLiteral("HH"));
            e.SetTransparent(true);
            e.SetVAlignment(taTop);
            e.SetHAlignment(taLeft);
            e.Font()->SetName(QStringLiteral("DejaVu Sans"));
            e.Font()->SetSize(10);
            e.SetZoom(zoom);
            // The image is the element's own pixel size, which grows with zoom, so the text has
            // room at either scale.
            QImage img = TestSupport::whiteImage(e.PixelWidth(), e.PixelHeight());
            QPainter p(&img);
            TCanvas canvas(&p, ppi);
            e.PrintTo(canvas, TRect(0, 0, 0, 0));
            p.end();
            return inkBox(img).height();
        };
        const int screen = inkHeight(100, 96);
        const int printed = inkHeight(625, 600);
        QVERIFY(screen > 5);
        const double ratio = double(printed) / screen;
        // Zoom 625 over 100 predicts 6.25 times the screen height; the range allows for glyph
        // rendering differences between sizes.
        QVERIFY2(ratio > 5.4 && ratio < 7.4, qPrintable(QString::number(ratio)));
    }

    void drawsBackgroundAndText()
    {
        Surface s;
        auto* e = new TDesignText(&s.owner);
        e->SetParent(s.panel);
        e->SetCaption(QStringLiteral("HH"));
        e->SetBackColor(clYellow);
        e->SetWidth(20);
        e->SetHeight(8);
        const QRect cell(10, 10, e->PixelWidth(), e->PixelHeight());
        QImage img = draw(*e);
        // All ink, background included, must stay inside the element's cell.
        QVERIFY(TestSupport::onlyInside(img, cell));
        // A yellow share above one third shows the background was filled around the text.
        QVERIFY(TestSupport::countColor(img, qRgb(255, 255, 0), cell) > cell.width() * cell.height() / 3);
        QVERIFY(TestSupport::countColor(img, qRgb(0, 0, 0), cell) > 0);

        e->SetTransparent(true);
        img = draw(*e);
        QCOMPARE(TestSupport::countColor(img, qRgb(255, 255, 0)), 0);
        QVERIFY(TestSupport::countColor(img, qRgb(0, 0, 0), cell) > 0);

        // Nothing to show: not even the background.
        e->SetTransparent(false);
        // Start is still 0, so length 1 selects nothing. With empty display text, not even the
        // background is painted.
        e->SetCaptionLength(1);
        img = draw(*e);
        QCOMPARE(inkBox(img), QRect());
    }

    void followsSurfaceFontUntilSet()
    {
        Surface s;
        auto* e = new TDesignText(&s.owner);
        e->SetParent(s.panel);
        s.panel->Font()->SetName(QStringLiteral("DejaVu Sans"));
        // Until it is given its own font, the element reports the panel's font name.
        QCOMPARE(e->Font()->Name(), QStringLiteral("DejaVu Sans"));
        QVERIFY(e->ParentFont());
        e->Font()->SetSize(12);
        // Changing any font property clears ParentFont, so later panel font changes no longer
        // reach it.
        QVERIFY(!e->ParentFont());
    }
};

// TN_TEST adds the class to the test registry so the runner executes it.
TN_TEST(DesignText);
#include "tst_DesignText.moc"
