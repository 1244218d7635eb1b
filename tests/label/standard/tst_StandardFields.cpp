/*
 * Tests a single label field, TPControl, and its TPSignature variant on their own: their defaults,
 * the text they resolve from a data source, the arguments each draw hands to the text routine, the
 * fsPrint gate and the notifications sent to the owning layout. CountingLayout stands in for the
 * layout and counts Refresh calls. drawOp lets data-driven tests pick Draw, DrawReverse or
 * DrawWith by row. Drawing goes through a TCanvas over a QPainter. Most tests read the call
 * arguments a DrawRecorder captured, while backgroundOfTheCell and emptyValueDrawsNothing count
 * the painted pixels instead.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DrawRecorder.h"
#include "support_FakeDataSet.h"

#include "base/Exceptions.h"
#include "standard/TPControl.h"
#include "standard/TPSignature.h"

#include <QTest>

namespace
{
// Counts how often a field tells its layout.
struct CountingLayout : ILabelDesign {
    // Incremented by each Refresh; tests reset it to zero before each step whose notifications
    // they count.
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
};

// Names the three draw entry points so that a data row can choose one.
enum class Op { Draw, DrawReverse, DrawWith };

// Calls the chosen draw with the same rect and orientation flag. DrawWith always gets a fixed
// look: red background, taBottom, taLeft and ta90. Only DrawWith uses the font, so callers that
// never pick it may leave the font null.
void drawOp(TPControl& field, Op op, TCanvas& canvas, const TRect& rect, bool rotated, const TFont* font = nullptr)
{
    switch (op) {
    case Op::Draw:
        field.Draw(canvas, rect, rotated);
        break;
    case Op::DrawReverse:
        field.DrawReverse(canvas, rect, rotated);
        break;
    case Op::DrawWith:
        field.DrawWith(canvas, rect, font, clRed, taBottom, taLeft, ta90, rotated);
        break;
    }
}
} // namespace
// Needed before Op can be stored in QTest data rows and read back with QFETCH.
Q_DECLARE_METATYPE(Op)

class StandardFields : public QObject
{
    Q_OBJECT
    QImage m_image { TestSupport::whiteImage(200, 100) };

private Q_SLOTS:
    // Both kinds start with no background, automatic alignment, both fsView and fsPrint, Tahoma at
    // height -11 and no data source. Only the angle differs: ta0 for a field, ta90 for a
    // signature. Construction sends no refresh.
    void defaults()
    {
        CountingLayout layout;
        TPControl field(&layout, 3);
        TPSignature sign(&layout, 1);
        for (TPControl* f : { &field, static_cast<TPControl*>(&sign) }) {
            QCOMPARE(f->Backcolor().value, clNone.value);
            QCOMPARE(f->HAlignment(), taHAuto);
            QCOMPARE(f->VAlignment(), taVAuto);
            QCOMPARE(f->Styles(), TPControlStyles(fsView) | fsPrint);
            QCOMPARE(f->Font()->Name(), QStringLiteral("Tahoma"));
            QCOMPARE(f->Font()->Height(), -11);
            QCOMPARE(f->DataSource(), nullptr);
        }
        QCOMPARE(field.Angle(), ta0);
        QCOMPARE(sign.Angle(), ta90);
        QCOMPARE(layout.refreshes, 0);
    }

    // What a field and a signature show: the placeholder unless an open data set stands
    // behind the data source.
    void text_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("signature");
        // Each row gives the column to read and the texts expected from the field and from the
        // signature. Without an open data set both show placeholders, Field<n> and F<n>. With the
        // set open at record 2, column 0 reads the RecId 2, column 1 reads stuttgart with the
        // signature ST, and an empty value gives an empty text for both.
        QTest::newRow("no data source") << "none" << 1 << "Field1"
                                        << "F1";
        QTest::newRow("source without data set") << "empty source" << 5 << "Field5"
                                                 << "F5";
        QTest::newRow("closed data set") << "closed" << 2 << "Field2"
                                         << "F2";
        QTest::newRow("data source gone") << "deleted" << 3 << "Field3"
                                          << "F3";
        QTest::newRow("open, record 2") << "open" << 1 << "stuttgart"
                                        << "ST";
        QTest::newRow("open, column 0") << "open" << 0 << "2"
                                        << "2";
        QTest::newRow("open, umlaut first") << "open" << 2 << QString::fromUtf8("äb-c") << QString::fromUtf8("äB");
        QTest::newRow("open, one character") << "open" << 3 << "x"
                                             << "X";
        QTest::newRow("open, empty value") << "open" << 4 << ""
                                           << "";
        QTest::newRow("open, capitals and digits") << "open" << 5 << QString::fromUtf8("1zÄ") << "1Z";
    }
    void text()
    {
        QFETCH(QString, setup);
        QFETCH(int, column);
        QFETCH(QString, field);
        QFETCH(QString, signature);
        // Record 2 holds the values the open rows expect, and record 1 differs in every column, so
        // reading the wrong record would fail.
        FakeDataSet data({ "RecId", "City", "Code", "Short", "Empty", "Mixed" },
            { { "1", "berlin", "ab", "y", "", "?" },
                { "2", "stuttgart", QString::fromUtf8("äb-c"), "x", "", QString::fromUtf8("1zÄ") } });
        // Made on the heap so that the deleted row can destroy it while both fields still point at
        // it.
        auto* source = new TDataSource;
        if (setup != "empty source")
            source->SetDataSet(&data);
        if (setup == "open") {
            data.Open();
            data.SetRecNo(2);
        }
        CountingLayout layout;
        TPControl f(&layout, column);
        TPSignature s(&layout, column);
        if (setup != "none") {
            f.SetDataSource(source);
            s.SetDataSource(source);
        }
        // The set is opened first, so the placeholder here can only come from the source being
        // gone, not from a closed set.
        if (setup == "deleted") {
            data.Open();
            delete source;
            source = nullptr;
        }
        // HasData is true only for the open row; every other setup shows the placeholders.
        QCOMPARE(f.HasData(), setup == "open");
        QCOMPARE(f.GetText(), field);
        QCOMPARE(s.GetText(), signature);
        // In the deleted row source is already null here, and deleting a null pointer does
        // nothing.
        delete source;
    }

    // A column beyond the data set's fields is the caller's error; nothing is drawn.
    void columnBeyondFields()
    {
        // The set has two fields, RecId at column 0 and A at column 1, so column 2 lies past the
        // end. GetText throws, and Draw throws before anything is recorded, which leaves the
        // recorder empty.
        FakeDataSet data({ "RecId", "A" }, { { "1", "a" } });
        TDataSource source;
        source.SetDataSet(&data);
        data.Open();
        CountingLayout layout;
        TPSignature field(&layout, 2);
        field.SetDataSource(&source);
        DrawRecorder rec;
        QPainter painter(&m_image);
        TCanvas canvas(&painter, 96);
        QVERIFY_THROWS_EXCEPTION(Exception, field.GetText());
        QVERIFY_THROWS_EXCEPTION(Exception, field.Draw(canvas, TRect(0, 0, 50, 20), false));
        QVERIFY(rec.calls.isEmpty());
    }

    // What each draw hands the text-drawing routine, on both label orientations.
    void drawArguments_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<TAngle>("angle");
        QTest::addColumn<THAlignment>("hAlign");
        QTest::addColumn<TVAlignment>("vAlign");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<TAngle>("drawnAngle");
        QTest::addColumn<THAlignment>("drawnH");
        QTest::addColumn<TVAlignment>("drawnV");
        // Draw keeps the field's angle and alignment, and on a top-to-bottom label it adds 90
        // degrees, so ta270 becomes ta0. DrawReverse adds 180 degrees and swaps left with right
        // and top with bottom, while automatic and centred alignments stay. Top to bottom it adds
        // a further 90 degrees, so ta90 becomes ta0 (90+180+90) and taBottom becomes taTop.
        QTest::newRow("Draw, left to right")
            << Op::Draw << false << ta0 << taLeft << taTop << false << ta0 << taLeft << taTop;
        QTest::newRow("Draw, left to right, ta270")
            << Op::Draw << false << ta270 << taHCenter << taBottom << false << ta270 << taHCenter << taBottom;
        QTest::newRow("Draw, top to bottom")
            << Op::Draw << true << ta0 << taLeft << taTop << false << ta90 << taLeft << taTop;
        QTest::newRow("Draw, top to bottom, ta270")
            << Op::Draw << true << ta270 << taRight << taVCenter << false << ta0 << taRight << taVCenter;
        QTest::newRow("DrawReverse, left to right")
            << Op::DrawReverse << false << ta0 << taLeft << taTop << false << ta180 << taRight << taBottom;
        QTest::newRow("DrawReverse, left to right, ta90")
            << Op::DrawReverse << false << ta90 << taRight << taBottom << false << ta270 << taLeft << taTop;
        QTest::newRow("DrawReverse, auto stays")
            << Op::DrawReverse << false << ta180 << taHAuto << taVAuto << false << ta0 << taHAuto << taVAuto;
        QTest::newRow("DrawReverse, centre stays")
            << Op::DrawReverse << false << ta270 << taHCenter << taVCenter << false << ta90 << taHCenter << taVCenter;
        QTest::newRow("DrawReverse, top to bottom")
            << Op::DrawReverse << true << ta0 << taLeft << taTop << false << ta270 << taRight << taBottom;
        QTest::newRow("DrawReverse, top to bottom, ta90")
            << Op::DrawReverse << true << ta90 << taHAuto << taBottom << false << ta0 << taHAuto << taTop;
        // DrawWith takes the given look (red, taBottom, taLeft, ta90), not the field's.
        QTest::newRow("DrawWith, left to right")
            << Op::DrawWith << false << ta180 << taRight << taTop << false << ta90 << taLeft << taBottom;
        QTest::newRow("DrawWith, top to bottom")
            << Op::DrawWith << true << ta180 << taRight << taTop << false << ta180 << taLeft << taBottom;
    }
    void drawArguments()
    {
        QFETCH(Op, op);
        QFETCH(bool, rotated);
        QFETCH(TAngle, angle);
        QFETCH(THAlignment, hAlign);
        QFETCH(TVAlignment, vAlign);
        QFETCH(bool, transparent);
        QFETCH(TAngle, drawnAngle);
        QFETCH(THAlignment, drawnH);
        QFETCH(TVAlignment, drawnV);
        CountingLayout layout;
        TPControl field(&layout, 4);
        field.SetAngle(angle);
        field.SetHAlignment(hAlign);
        field.SetVAlignment(vAlign);
        field.SetBackcolor(clYellow);
        TFont given;
        DrawRecorder rec;
        QPainter painter(&m_image);
        TCanvas canvas(&painter, 96);
        const TRect rect(3, 4, 60, 30);
        // Every row expects exactly one call: opaque, neither outlined nor shrunk, with the rect
        // passed through unchanged. Only DrawWith replaces the field's own font and its yellow
        // background with the given font and red.
        drawOp(field, op, canvas, rect, rotated, &given);
        QCOMPARE(rec.calls.size(), 1);
        const DrawRecorder::Call& c = rec.calls.first();
        QCOMPARE(c.angle, drawnAngle);
        QCOMPARE(c.hAlign, drawnH);
        QCOMPARE(c.vAlign, drawnV);
        QCOMPARE(c.transparent, transparent);
        QCOMPARE(c.font, op == Op::DrawWith ? &given : field.Font());
        QCOMPARE(c.backColor.value, (op == Op::DrawWith ? clRed : clYellow).value);
        QCOMPARE(c.text, QStringLiteral("Field4"));
        QVERIFY(!c.outline);
        QVERIFY(!c.shrinkToFit);
        QCOMPARE(c.rect.toQRect(), rect.toQRect());
    }

    // Without fsPrint nothing is drawn; fsView is never looked at.
    void printFlag_data()
    {
        QTest::addColumn<TPControlStyles>("styles");
        QTest::addColumn<bool>("drawn");
        // Only fsPrint decides; fsView alone draws nothing, the same as an empty set.
        QTest::newRow("[]") << TPControlStyles() << false;
        QTest::newRow("[fsView]") << TPControlStyles(fsView) << false;
        QTest::newRow("[fsPrint]") << TPControlStyles(fsPrint) << true;
        QTest::newRow("[fsView, fsPrint]") << (TPControlStyles(fsView) | fsPrint) << true;
    }
    void printFlag()
    {
        QFETCH(TPControlStyles, styles);
        QFETCH(bool, drawn);
        CountingLayout layout;
        TPSignature field(&layout, 1);
        field.SetStyles(styles);
        DrawRecorder rec;
        QPainter painter(&m_image);
        TCanvas canvas(&painter, 96);
        TFont font;
        // Six draws in the order Draw, DrawReverse, DrawWith, each first unrotated and then
        // rotated; without fsPrint all six are skipped.
        for (Op op : { Op::Draw, Op::DrawReverse, Op::DrawWith })
            for (bool rotated : { false, true })
                drawOp(field, op, canvas, TRect(0, 0, 40, 40), rotated, &font);
        QCOMPARE(rec.calls.size(), drawn ? 6 : 0);
        // The signature's ta90 gives ta90 for Draw and ta180 rotated. Reversed it gives ta270
        // (90+180), and reversed and rotated it gives ta0 (90+180+90 wraps to 0).
        if (drawn) {
            // The same arguments with and without fsView.
            QCOMPARE(rec.calls.at(0).angle, ta90);
            QCOMPARE(rec.calls.at(1).angle, ta180);
            QCOMPARE(rec.calls.at(2).angle, ta270);
            QCOMPARE(rec.calls.at(3).angle, ta0);
            QCOMPARE(rec.calls.at(0).text, QStringLiteral("F1"));
        }
    }

    // The real drawing: the field's background is painted on every copy and orientation.
    void backgroundOfTheCell_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<bool>("painted");
        QTest::newRow("Draw, left to right") << Op::Draw << false << true;
        QTest::newRow("Draw, top to bottom") << Op::Draw << true << true;
        QTest::newRow("DrawReverse, left to right") << Op::DrawReverse << false << true;
        QTest::newRow("DrawReverse, top to bottom") << Op::DrawReverse << true << true;
    }
    void backgroundOfTheCell()
    {
        QFETCH(Op, op);
        QFETCH(bool, rotated);
        QFETCH(bool, painted);
        CountingLayout layout;
        TPControl field(&layout, 1);
        field.SetBackcolor(clYellow);
        QImage img = TestSupport::whiteImage(120, 120);
        {
            // The painter lives only in this block, so it has ended before the pixels are counted.
            QPainter painter(&img);
            TCanvas canvas(&painter, 96);
            drawOp(field, op, canvas, TRect(10, 10, 110, 110), rotated);
        }
        // The cell is 100 by 100, that is 10,000 pixels, so more than 5000 yellow ones means over
        // half of it took the background. The QRect handed to onlyInside, 10,10 with size 100 by
        // 100, is the same cell as the TRect from 10,10 to 110,110 drawn into.
        const int yellow = TestSupport::countColor(img, qRgb(255, 255, 0));
        QCOMPARE(yellow > 5000, painted);
        QVERIFY(TestSupport::onlyInside(img, QRect(10, 10, 100, 100)));
    }

    void emptyValueDrawsNothing()
    {
        // A signature over an open set whose value is empty draws nothing at all, not even its
        // yellow background. All 3600 pixels of the 60 by 60 image stay white, even when reversed
        // and rotated.
        FakeDataSet data({ "RecId", "A" }, { { "1", "" } });
        TDataSource source;
        source.SetDataSet(&data);
        data.Open();
        CountingLayout layout;
        TPSignature field(&layout, 1);
        field.SetBackcolor(clYellow);
        field.SetDataSource(&source);
        QImage img = TestSupport::whiteImage(60, 60);
        {
            QPainter painter(&img);
            TCanvas canvas(&painter, 96);
            field.DrawReverse(canvas, TRect(0, 0, 60, 60), true);
        }
        QCOMPARE(TestSupport::countColor(img, qRgb(255, 255, 255)), 60 * 60);
    }

    // Setters notify only on change; the font notifies through its change and once more.
    void notifications()
    {
        CountingLayout layout;
        TPControl field(&layout, 1);
        // Each property is set to the default it already has, so nothing is sent.
        field.SetAngle(ta0);
        field.SetBackcolor(clNone);
        field.SetHAlignment(taHAuto);
        field.SetVAlignment(taVAuto);
        field.SetStyles(TPControlStyles(fsView) | fsPrint);
        QCOMPARE(layout.refreshes, 0);

        // Five real changes send one refresh each.
        field.SetAngle(ta180);
        field.SetBackcolor(clAqua);
        field.SetHAlignment(taRight);
        field.SetVAlignment(taBottom);
        field.SetStyles(fsPrint);
        QCOMPARE(layout.refreshes, 5);

        layout.refreshes = 0;
        // Passing the field's own font still refreshes once.
        field.SetFont(field.Font());
        QCOMPARE(layout.refreshes, 1);

        layout.refreshes = 0;
        // A fresh TFont brings no change to the field's font, so only SetFont's own extra refresh
        // arrives.
        TFont same;
        field.SetFont(&same);
        QCOMPARE(layout.refreshes, 1);

        layout.refreshes = 0;
        // Name and colour both differ, yet the copy notifies once; with SetFont's own refresh that
        // makes two. The field keeps its own font object holding the copied values.
        TFont other;
        other.SetName(QStringLiteral("Arial"));
        other.SetColor(clRed);
        field.SetFont(&other);
        QCOMPARE(layout.refreshes, 2);
        QCOMPARE(field.Font()->Name(), QStringLiteral("Arial"));
        QCOMPARE(field.Font()->Color().value, clRed.value);
        QVERIFY(field.Font() != &other);

        layout.refreshes = 0;
        // The same colour set twice notifies only the first time.
        field.Font()->SetColor(clBlue);
        QCOMPARE(layout.refreshes, 1);
        field.Font()->SetColor(clBlue);
        QCOMPARE(layout.refreshes, 1);

        // A field without a layout changes quietly.
        TPControl alone(nullptr, 1);
        // With a null layout, changes to the field and to its font still take effect without
        // sending anything.
        alone.SetAngle(ta90);
        alone.Font()->SetHeight(-20);
        QCOMPARE(alone.Angle(), ta90);
    }
};
TN_TEST(StandardFields);
#include "tst_StandardFields.moc"
