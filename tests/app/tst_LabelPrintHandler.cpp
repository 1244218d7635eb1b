#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "TLabelPrint.h"
#include "Tdm_templates.h"
#include "data/TField.h"
#include "data/TdxMemData.h"
#include "design/TDesignPanel.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"

#include <QFile>
#include <QPainter>
#include <QTest>

using namespace TemplateFixtures;

namespace
{
// At 254 pixels per inch a millimetre is 10 device pixels.
constexpr int kPpi = 254;

QString rectText(const TRect& r)
{
    return QStringLiteral("%1,%2-%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// Every text a Standard field draws, as "text angle rect".
struct Recording {
    QStringList calls;
    Recording()
    {
        TPControl::SetDrawTextProc([this](TCanvas&, const TRect& rect, const TFont*, bool, TColor, bool, TVAlignment,
                                       THAlignment, TAngle angle, const QString& text, bool) {
            calls << QStringLiteral("%1 %2 %3").arg(text).arg(int(angle) * 90).arg(rectText(rect));
        });
    }
    ~Recording() { TPControl::SetDrawTextProc({}); }
};

// A database of one template: a label of 70 x 40 mm with 2 mm margins, no page margins.
struct Sheet : Fixture {
    TLabelPrint* job;
    explicit Sheet(const QString& file = QStringLiteral("Standard.tdbd"))
    {
        templates.LabelPrint()->SetDeviceResolution(kPpi);
        if (!open(db(file)))
            qFatal("cannot open the sheet");
        job = templates.LabelPrint();
        set({ { "MaxFields", 3 }, { "ColCount", 1 }, { "RowCount", 1 }, { "PageHeight", 297 }, { "PageWidth", 210 },
            { "LTop", 2.0 }, { "LLeft", 2.0 }, { "LRight", 2.0 }, { "LBottom", 2.0 }, { "LHeight", 40.0 },
            { "LWidth", 70.0 } });
    }
    void set(const QVariantMap& values)
    {
        TSqlTable* t = templates.tTemplates();
        t->Edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key() == QLatin1String("DesignPro"))
                TField(t, it.key()).SetAsString(it.value().toString());
            else
                t->SetFieldValue(t->FieldByName(it.key()), it.value());
        }
        t->Post();
        templates.RefreshTemplates();
    }
    // One cell drawn by the handler into a white page image.
    QImage draw(TDrawTarget target, bool* printDefault = nullptr)
    {
        QImage img = TestSupport::whiteImage(800, 800);
        QPainter p(&img);
        TCanvas canvas(&p, kPpi);
        bool def = true;
        templates.LabelPrintPrintData(job, job->LayoutList(), canvas, daPage, target, 1, 1, 1, 1, def);
        if (printDefault)
            *printDefault = def;
        return img;
    }
    QString field(int i) const { return templates.LabelDesign()->GetField(i)->GetText(); }
    QString middle() const { return templates.LabelDesign()->Middle()->GetText(); }
};

QString call(const QString& text, int angle, const QString& rect)
{
    return QStringLiteral("%1 %2 %3").arg(text).arg(angle).arg(rect);
}
} // namespace

class LabelPrintHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fields in stripes of the upper (left) half and, turned, in mirrored order (the last
    // stripe first) in the other half; the middle field in the strip from 5.0 mm on.
    void stripes_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<double>("middle");
        QTest::addColumn<bool>("middleField");
        QTest::newRow("no strip") << "poLeft2Right" << 0.0 << false;
        QTest::newRow("3 mm strip") << "poLeft2Right" << 3.0 << false;
        QTest::newRow("4.9 mm strip") << "poLeft2Right" << 4.9 << false;
        QTest::newRow("5.0 mm strip") << "poLeft2Right" << 5.0 << true;
        QTest::newRow("6 mm strip, top to bottom") << "poTop2Bottom" << 6.0 << true;
        QTest::newRow("3 mm strip, top to bottom") << "poTop2Bottom" << 3.0 << false;
    }
    void stripes()
    {
        QFETCH(QString, orientation);
        QFETCH(double, middle);
        QFETCH(bool, middleField);
        Sheet s;
        s.set({ { "LOrientation", orientation }, { "LMiddle", middle } });
        Recording rec;
        bool printDefault = true;
        s.draw(dtPreview, &printDefault);
        QVERIFY(!printDefault);

        const bool vertical = orientation == QLatin1String("poTop2Bottom");
        const int angle = vertical ? 90 : 0; // a label laid out top to bottom turns its fields
        const TRect r = s.job->GetLabelRect(1, 1);
        const TRect inner = s.job->GetLabelInnerRect(r);
        TRect a = inner, b = inner;
        QStringList want;
        if (middle > 0) {
            const TRect m = s.job->GetMiddleRect(r);
            if (vertical) {
                QCOMPARE(m.Top, inner.Top);
                a.Right = m.Left;
                b.Left = m.Right;
            } else {
                QCOMPARE(m.Left, inner.Left);
                a.Bottom = m.Top;
                b.Top = m.Bottom;
            }
            QVERIFY(a.Width() > 0 && b.Width() > 0 && a.Height() > 0 && b.Height() > 0);
            if (middleField)
                want << call(s.middle(), angle, rectText(m));
        }
        for (int i = 0; i < 3; ++i)
            want << call(s.field(i), angle, rectText(s.job->GetFieldRect(a, i)));
        if (middle > 0)
            for (int i = 2; i >= 0; --i)
                want << call(s.field(2 - i), angle + 180, rectText(s.job->GetFieldRect(b, i)));
        QCOMPARE(rec.calls, want);
    }

    // The same in device pixels: 70 x 40 mm at 10 pixels a millimetre, 2 mm margins.
    void stripePixels()
    {
        Sheet s;
        s.set({ { "LMiddle", 3.0 } });
        Recording rec;
        s.draw(dtPrint);
        QCOMPARE(rec.calls,
            QStringList({ "Field1 0 20,20-681,75", "Field2 0 20,75-681,130", "Field3 0 20,130-681,185",
                "Field1 180 20,325-681,380", "Field2 180 20,270-681,325", "Field3 180 20,215-681,270" }));
    }

    // The label and its strip are outlined in the preview, never on the printer; the inside of
    // the label stays untouched.
    void outlinesPerTarget_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("outlined");
        QTest::newRow("print") << int(dtPrint) << false;
        QTest::newRow("preview") << int(dtPreview) << true;
        QTest::newRow("external") << int(dtExternal) << true;
    }
    void outlinesPerTarget()
    {
        QFETCH(int, target);
        QFETCH(bool, outlined);
        Sheet s;
        s.set({ { "LMiddle", 6.0 } });
        Recording rec; // no text: only what the handler draws itself
        const QImage img = s.draw(TDrawTarget(target));
        const QRgb black = qRgb(0, 0, 0);
        QCOMPARE(TestSupport::countColor(img, black) > 0, outlined);
        if (!outlined) {
            QVERIFY(TestSupport::onlyInside(img, QRect()));
            return;
        }
        // The label's frame and the strip's, one pixel wide, nothing else.
        const TRect r = s.job->GetLabelRect(1, 1);
        const TRect m = s.job->GetMiddleRect(r);
        QCOMPARE(img.pixel(r.Left, 200), black);
        QCOMPARE(img.pixel(r.Right - 1, 200), black);
        QCOMPARE(img.pixel(350, r.Top), black);
        QCOMPARE(img.pixel(350, r.Bottom - 1), black);
        QCOMPARE(img.pixel(350, m.Top), black);
        QCOMPARE(img.pixel(350, m.Bottom - 1), black);
        QCOMPARE(img.pixel(m.Left, 200), black);
        QCOMPARE(img.pixel(350, 100), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(350, 200), qRgb(255, 255, 255));
        QCOMPARE(
            TestSupport::countColor(img, black), 2 * (r.Width() + r.Height()) - 4 + 2 * (m.Width() + m.Height()) - 4);
    }

    // More fields than the layout has: stripes for all, fields 0-4 in the first five, the rest
    // empty; in the mirrored half the stripes 0 .. N-6 stay empty.
    void moreThanFiveFields()
    {
        Sheet s;
        s.set({ { "MaxFields", 7 }, { "LMiddle", 4.0 } });
        Recording rec;
        bool printDefault = true;
        s.draw(dtPrint, &printDefault);
        QVERIFY(!printDefault);
        const TRect r = s.job->GetLabelRect(1, 1);
        const TRect inner = s.job->GetLabelInnerRect(r);
        const TRect m = s.job->GetMiddleRect(r);
        const TRect a(inner.Left, inner.Top, inner.Right, m.Top);
        const TRect b(inner.Left, m.Bottom, inner.Right, inner.Bottom);
        QStringList want;
        for (int i = 0; i < 5; ++i)
            want << call(s.field(i), 0, rectText(s.job->GetFieldRect(a, i)));
        for (int i = 6; i >= 2; --i)
            want << call(s.field(6 - i), 180, rectText(s.job->GetFieldRect(b, i)));
        QCOMPARE(rec.calls, want);
        // Seven stripes: the first five of the upper half hold fields 0-4, the bottom stripe of the
        // lower half holds field 0 and its stripe 2 field 4; stripes 5, 6 above and 0, 1 below
        // stay empty.
        QVERIFY(rec.calls.at(5).endsWith(rectText(s.job->GetFieldRect(b, 6))));
        QVERIFY(rec.calls.last().startsWith(s.field(4) + QStringLiteral(" 180 ")));
    }

    // Professional mode: the surface's elements in the label rectangle, nothing else, on every
    // target; the Standard fields are not drawn.
    void professional()
    {
        Sheet s(QStringLiteral("Farbcode.tdbd"));
        QFile layout(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/templates/layouts/farbcode-70x36.txt"));
        QVERIFY(layout.open(QIODevice::ReadOnly));
        s.set({ { "LMiddle", 6.0 }, { "DesignPro", QString::fromUtf8(layout.readAll()) } });
        QVERIFY(s.templates.DesignPanel()->ControlCount() > 0);
        QCOMPARE(s.templates.DesignPanel()->Zoom(), 265); // 264.58
        TdxMemData* records = s.templates.MemLabel();
        records->Open();
        records->Append();
        for (int c = 1; c < records->FieldCount(); ++c)
            records->SetFieldValue(c, QStringLiteral("4711%1").arg(c));
        records->Post();

        QImage direct = TestSupport::whiteImage(800, 800);
        {
            QPainter p(&direct);
            TCanvas canvas(&p, kPpi);
            s.templates.DesignPanel()->PrintLabel(canvas, TRect(0, 0, 700, 400));
        }
        QVERIFY(!TestSupport::onlyInside(direct, QRect()));
        Recording rec;
        for (TDrawTarget target : { dtPrint, dtPreview }) {
            bool printDefault = true;
            const QImage img = s.draw(target, &printDefault);
            QVERIFY(!printDefault);
            QCOMPARE(img, direct);
        }
        QVERIFY(rec.calls.isEmpty());
    }
};

TN_TEST(LabelPrintHandler);
#include "tst_LabelPrintHandler.moc"
