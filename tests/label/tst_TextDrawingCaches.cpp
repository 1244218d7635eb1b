#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "Graphic.h"
#include "design/TDesignColorText.h"
#include "design/TDesignPanel.h"
#include "design/TDesignText.h"

#include <QPainter>
#include <QTest>

using namespace DesignFixtures;
using namespace TestSupport;

namespace
{
// What a text drawn alone looks like; the caches must never change it.
QImage drawn(const TFont& font, bool outline, const QString& text, TAngle angle = ta0, TVAlignment vAlign = taTop,
    THAlignment hAlign = taLeft)
{
    QImage img = whiteImage(220, 220);
    QPainter p(&img);
    TCanvas canvas(&p, 96);
    DrawAlignedText(canvas, TRect(10, 10, 210, 210), &font, outline, clNone, true, vAlign, hAlign, angle, text, false);
    p.end();
    return img;
}

// A colour table that counts how often it is filtered.
class CountingTable : public TdxMemData
{
public:
    explicit CountingTable(TComponent* owner)
        : TdxMemData(owner)
    {
        AddField(QStringLiteral("CHAR"), ftString, 3);
        AddField(QStringLiteral("FontColor"), ftLargeint);
        AddField(QStringLiteral("FontName"), ftString, 50);
        AddField(QStringLiteral("BackColor"), ftLargeint);
        AddField(QStringLiteral("FontOutline"), ftBoolean);
        Open();
        Append();
        SetFieldValue(FieldByName(QStringLiteral("CHAR")), QStringLiteral("A"));
        SetFieldValue(FieldByName(QStringLiteral("FontColor")), qint64(0xFF));
        SetFieldValue(FieldByName(QStringLiteral("FontName")), QStringLiteral("DejaVu Sans"));
        SetFieldValue(FieldByName(QStringLiteral("BackColor")), qint64(0xFFFFFF));
        SetFieldValue(FieldByName(QStringLiteral("FontOutline")), false);
        Post();
    }
    void SetFilter(const QString& fieldName, const QString& value, bool caseInsensitive) override
    {
        filters << (caseInsensitive ? QStringLiteral("ci:") : QStringLiteral("cs:")) + value;
        TdxMemData::SetFilter(fieldName, value, caseInsensitive);
    }
    QStringList filters;
};
} // namespace

// Text drawing keeps fonts, metrics, outlines and tokens between drawings; nothing drawn may
// depend on what was drawn before.
class TextDrawingCaches : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Faces that differ in one setting draw differently, and each draws as it did the first
    // time after the other was drawn.
    void facesAreKeptApart_data()
    {
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<int>("otherHeight");
        QTest::addColumn<int>("otherStyle");
        QTest::addColumn<bool>("outline");
        QTest::newRow("height") << "DejaVu Sans" << -40 << 0 << false;
        QTest::newRow("cell height") << "DejaVu Sans" << 30 << 0 << false;
        QTest::newRow("bold") << "DejaVu Sans" << -30 << int(fsBold) << false;
        QTest::newRow("name") << "Liberation Serif" << -30 << 0 << false;
        QTest::newRow("outline height") << "DejaVu Sans" << -40 << 0 << true;
        QTest::newRow("outline bold") << "DejaVu Sans" << -30 << int(fsBold) << true;
    }
    void facesAreKeptApart()
    {
        QFETCH(QString, otherName);
        QFETCH(int, otherHeight);
        QFETCH(int, otherStyle);
        QFETCH(bool, outline);
        TFont a;
        a.SetName(QStringLiteral("DejaVu Sans"));
        a.SetHeight(-30);
        a.SetColor(clRed);
        TFont b;
        b.Assign(a);
        b.SetName(otherName);
        b.SetHeight(otherHeight);
        b.SetStyle(TFontStyles(otherStyle));
        const QString text = QStringLiteral("WMxg");
        const QImage first = drawn(a, outline, text);
        const QImage other = drawn(b, outline, text);
        QVERIFY(first != other);
        QCOMPARE(drawn(a, outline, text), first);
        QCOMPARE(drawn(b, outline, text), other);
    }

    // Outlines and widths belong to their text.
    void textsAreKeptApart_data()
    {
        QTest::addColumn<bool>("outline");
        QTest::newRow("plain") << false;
        QTest::newRow("outline") << true;
    }
    void textsAreKeptApart()
    {
        QFETCH(bool, outline);
        TFont f;
        f.SetName(QStringLiteral("DejaVu Sans"));
        f.SetHeight(-28);
        f.SetColor(clBlue);
        const QImage ab = drawn(f, outline, QStringLiteral("AB"), ta0, taTop, taRight);
        const QImage long_ = drawn(f, outline, QStringLiteral("ABABAB"), ta0, taTop, taRight);
        QVERIFY(inkBox(long_).width() > 2 * inkBox(ab).width());
        // Both end at the right edge: each was placed with its own width.
        QVERIFY(qAbs(inkBox(long_).right() - inkBox(ab).right()) <= 2);
        QCOMPARE(drawn(f, outline, QStringLiteral("AB"), ta0, taTop, taRight), ab);
    }

    // More faces than are kept: the text measured with one height and drawn with another
    // (ta90 with taHAuto) still fills its cell across.
    void manyFaces()
    {
        TFont f;
        f.SetName(QStringLiteral("DejaVu Sans"));
        f.SetColor(clBlack);
        for (int w = 10; w < 160; w += 2) {
            QImage img = whiteImage(200, 200);
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            DrawAlignedText(canvas, TRect(20, 10, 20 + w, 190), &f, w % 4 == 0, clNone, true, taVAuto, taHAuto, ta90,
                QStringLiteral("Hg"), false);
            p.end();
            const QRect ink = inkBox(img);
            QVERIFY2(!ink.isNull(), qPrintable(QString::number(w)));
            QVERIFY2(onlyInside(img, QRect(20, 10, w, 180)), qPrintable(QString::number(w)));
            QVERIFY2(ink.width() > w / 2, qPrintable(QString::number(w)));
        }
    }

    // The painter comes back with its transform and clipping; a clip of the caller's stays
    // in force for what is drawn after.
    void painterComesBack_data()
    {
        QTest::addColumn<bool>("clipped");
        QTest::addColumn<bool>("outline");
        QTest::newRow("unclipped") << false << false;
        QTest::newRow("unclipped outline") << false << true;
        QTest::newRow("clipped") << true << false;
        QTest::newRow("clipped outline") << true << true;
    }
    void painterComesBack()
    {
        QFETCH(bool, clipped);
        QFETCH(bool, outline);
        QImage img = whiteImage(120, 120);
        QPainter p(&img);
        p.translate(5, 7);
        if (clipped)
            p.setClipRect(QRect(0, 0, 60, 60));
        const QTransform before = p.worldTransform();
        TCanvas canvas(&p, 96);
        TFont f;
        f.SetName(QStringLiteral("DejaVu Sans"));
        DrawAlignedText(canvas, TRect(10, 10, 50, 90), &f, outline, clYellow, false, taVAuto, taHAuto, ta270,
            QStringLiteral("Turned"), false);
        QCOMPARE(p.worldTransform(), before);
        QCOMPARE(p.hasClipping(), clipped);
        canvas.BrushColor = clRed;
        canvas.BrushStyle = TCanvas::bsSolid;
        canvas.FillRect(TRect(0, 0, 100, 100));
        p.end();
        QCOMPARE(countColor(img, 0xFF0000), clipped ? 60 * 60 : 100 * 100);
        QCOMPARE(countColor(img, 0xFF0000, QRect(5, 7, clipped ? 60 : 100, clipped ? 60 : 100)),
            clipped ? 60 * 60 : 100 * 100);
    }

    // Elements cutting the same text with other settings get their own tokens.
    void tokensPerSetting()
    {
        Surface s;
        auto make = [&s](bool spelled, TCaptionPos pos, int start, int length) {
            auto* e = new TDesignText(&s.owner);
            e->SetParent(s.panel);
            e->SetCaption(QStringLiteral("Schuster 12"));
            e->SetCaptionTrans(spelled);
            e->SetCaptionPos(pos);
            e->SetCaptionStart(start);
            e->SetCaptionLength(length);
            return e;
        };
        auto* groups = make(false, soLeft, 1, 2);
        auto* letters = make(true, soLeft, 1, 2);
        auto* fromRight = make(false, soRight, 2, 3);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(groups->GetDisplayText(), QStringLiteral("Schu"));
            QCOMPARE(letters->GetDisplayText(), QStringLiteral("Sc"));
            QCOMPARE(fromRight->GetDisplayText(), QStringLiteral("er1"));
            QCOMPARE(groups->ExtractCaptionPart(QStringLiteral("Strasse")), QStringLiteral("Str"));
        }
    }

    // A candidate that is the one before again (a text shorter than L - 1) is not filtered
    // again; every other one is, in both passes.
    void colourCandidatesFilteredOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("shown");
        QTest::newRow("found at once") << "A" << QStringList { "cs:A" } << "A";
        QTest::newRow("single not found") << "z" << QStringList { "cs:z", "ci:z" } << "";
        QTest::newRow("other case") << "a" << QStringList { "cs:a", "ci:a" } << "A";
        QTest::newRow("longer") << "xyzw" << QStringList { "cs:xyzw", "cs:xy", "cs:x", "ci:xyzw", "ci:xy", "ci:x" }
                                << "";
        QTest::newRow("two") << "ab" << QStringList { "cs:ab", "cs:a", "ci:ab", "ci:a" } << "A";
    }
    void colourCandidatesFilteredOnce()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, filters);
        QFETCH(QString, shown);
        Surface s;
        auto* table = new CountingTable(&s.owner);
        s.colors->SetDataSet(table);
        s.panel->SetCTDataSource(s.colors);
        auto* e = new TDesignColorText(&s.owner);
        e->SetParent(s.panel);
        e->SetCaption(text);
        QCOMPARE(e->GetDisplayText(), shown);
        QCOMPARE(table->filters, filters);
        // The table is left filtered on the last candidate tried.
        QCOMPARE(table->FilterValue(), filters.last().mid(3));
    }
};
TN_TEST(TextDrawingCaches);
#include "tst_TextDrawingCaches.moc"
