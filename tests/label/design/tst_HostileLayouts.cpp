// Layouts made to cost: many elements with the designer's own names, docking beyond every
// pixel. Each is made here by a generator, read by the surface's own reader, and ends with
// the elements read or the German range message, without undefined arithmetic.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "design/DesignHelpers.h"
#include "design/TDesignPanel.h"
#include "design/TDesignSpace.h"
#include "design/TDesignText.h"

#include <QScopeGuard>
#include <QTest>

using namespace DesignFixtures;

namespace
{
QString layout(const QString& elements)
{
    return QStringLiteral("object lp_main: TDesignPanel\n  Zoom = 100\n") + elements + QStringLiteral("end\n");
}

// count text elements named DesignText1 and up, without the numbers in skip.
QString designerNames(int count, const QList<int>& skip = {})
{
    QString s;
    for (int n = 1; n <= count; ++n)
        if (!skip.contains(n))
            s += QStringLiteral("  object DesignText%1: TDesignText\n    Caption = 'T%1'\n  end\n").arg(n);
    return s;
}

QString docked(const QString& name, const QString& align, const QString& more)
{
    return QStringLiteral("  object %1: TDesignSpace\n%2    Align = %3\n  end\n").arg(name, more, align);
}

QString margins(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return QStringLiteral("    AlignWithMargins = True\n    Margins.Left = %1\n    Margins.Top = %2\n"
                          "    Margins.Right = %3\n    Margins.Bottom = %4\n")
        .arg(left)
        .arg(top)
        .arg(right)
        .arg(bottom);
}

QString tall(double mm)
{
    return QStringLiteral("    Height = %1\n").arg(mm, 0, 'f', 1);
}
} // namespace

class HostileLayouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    void readEndsWithTheElementsOrTheRangeMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("elements");
        QTest::addColumn<double>("misfitMM"); // 0: read whole and docked
        const QString t = QStringLiteral("alTop");
        QTest::newRow("10,000 designer names") << layout(designerNames(10000)) << 10000 << 0.0;
        QTest::newRow("margins near 2e9, docked on top")
            << layout(docked("S1", t, margins(0, 2000000000, 0, 0))) << 1 << 529166666.67;
        QTest::newRow("margins near 2e9 on every side, client")
            << layout(docked("S1", "alClient", margins(2000000000, 2000000000, 2000000000, 2000000000))) << 1
            << 529166666.67;
        QTest::newRow("margins near -2e9, docked left")
            << layout(docked("S1", "alLeft", margins(-2000000000, 0, -2000000000, 0))) << 1 << -1058333323.3;
        QTest::newRow("largest margins, docked at the bottom")
            << layout(docked("S1", "alBottom", margins(2147483647, 2147483647, 2147483647, 2147483647))) << 1
            << -1136377573.0;
        // The second already reaches beyond; three would overflow an int.
        QTest::newRow("three tall elements on top")
            << layout(docked("S1", t, tall(2.64e8)) + docked("S2", t, tall(2.64e8)) + docked("S3", t, tall(2.64e8)))
            << 3 << 528000000.05;
        QTest::newRow("two tall elements on top fit")
            << layout(docked("S1", t, tall(1.3e8)) + docked("S2", t, tall(1.3e8))) << 2 << 0.0;
        QTest::newRow("tall elements from both sides") << layout(docked("S1", t, tall(2.64e8))
            + docked("S2", "alBottom", tall(2.64e8)) + docked("S3", "alBottom", tall(2.64e8)))
                                                       << 3 << -527999800.0;
    }
    void readEndsWithTheElementsOrTheRangeMessage()
    {
        QFETCH(QString, text);
        QFETCH(int, elements);
        QFETCH(double, misfitMM);
        TestSupport::useShippedTexts(QStringLiteral("Deutsch"));
        const auto english = qScopeGuard([] { TestSupport::useShippedTexts(QStringLiteral("English")); });
        Surface s;
        const ReadStop read = s.panel->LoadFromString(text);
        QCOMPARE(s.panel->ControlCount(), elements);
        if (misfitMM == 0) {
            QVERIFY2(read.Complete(), qPrintable(read.reason));
        } else {
            // Read whole and kept, each element at its own millimetres; the docking is refused.
            QVERIFY(read.stopped);
            QCOMPARE(read.line, 0);
            QCOMPARE(read.property, QStringLiteral("Align"));
            QVERIFY2(read.reason.endsWith(QStringLiteral(" mm liegt außerhalb des erlaubten Bereichs.")),
                qPrintable(read.reason));
            QCOMPARE(read.reason.section(QLatin1Char(' '), 0, 0), QString::number(misfitMM));
            for (int i = 0; i < elements; ++i) {
                auto* e = qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(i));
                QCOMPARE(e->PixelTop(), MMToPixelsZoom(100, e->GetTop()));
                QCOMPARE(e->PixelHeight(), MMToPixelsZoom(100, e->GetHeight()));
            }
        }
        // Stored and read again, it reads the same way.
        QString stored;
        QVERIFY(s.panel->SaveToString(stored));
        Surface again;
        const ReadStop second = again.panel->LoadFromString(stored);
        QCOMPARE(second.stopped, read.stopped);
        QCOMPARE(second.reason, read.reason);
        QCOMPARE(again.panel->ControlCount(), elements);
    }

    // A new element takes the first free designer name, however many there are.
    void newElementsTakeTheFirstFreeName()
    {
        Surface s;
        QVERIFY(s.panel->LoadFromString(layout(designerNames(5000, { 17, 4000 }))).Complete());
        QCOMPARE(s.panel->ControlCount(), 4998);
        QCOMPARE(TDesignText(&s.owner).Name(), QStringLiteral("DesignText17"));
        auto* kept = new TDesignText(&s.owner);
        QCOMPARE(kept->Name(), QStringLiteral("DesignText17"));
        QCOMPARE((new TDesignText(&s.owner))->Name(), QStringLiteral("DesignText4000"));
        QCOMPARE((new TDesignText(&s.owner))->Name(), QStringLiteral("DesignText5001"));
        QCOMPARE((new TDesignSpace(&s.owner))->Name(), QStringLiteral("DesignSpace1"));
        delete s.owner.FindComponent(QStringLiteral("designtext3"));
        QCOMPARE((new TDesignText(&s.owner))->Name(), QStringLiteral("DesignText3"));
        QCOMPARE((new TDesignText(&s.owner))->Name(), QStringLiteral("DesignText5002"));
    }

    // Docked elements that would lie beyond the pixels: a size or a dock that does that is
    // refused with the range message and leaves every element as it was.
    void dockingBeyondThePixelsIsRefused()
    {
        Surface s;
        auto* first = new TDesignSpace(&s.owner);
        first->SetParent(s.panel);
        first->SetHeight(1.3e8);
        first->SetAlign(alTop);
        auto* second = new TDesignSpace(&s.owner);
        second->SetParent(s.panel);
        second->SetHeight(1.3e8);
        second->SetAlign(alTop);
        const TRect before = second->BoundsRect();
        QCOMPARE(before.Top, first->PixelHeight());
        auto* third = new TDesignSpace(&s.owner);
        third->SetParent(s.panel);
        third->SetHeight(1.3e8);
        QVERIFY_THROWS_EXCEPTION(Exception, third->SetAlign(alTop));
        QCOMPARE(third->Align(), alNone);
        QCOMPARE(second->BoundsRect(), before);
        third->SetHeight(10);
        third->SetAlign(alTop);
        // Docked in the order of their places: the third stood at the top.
        QCOMPARE(third->PixelTop(), first->PixelHeight());
        const TRect docked2 = second->BoundsRect();
        QCOMPARE(docked2.Top, first->PixelHeight() + third->PixelHeight());
        QVERIFY_THROWS_EXCEPTION(Exception, third->SetHeight(1.3e8));
        QCOMPARE(third->GetHeight(), 10.0);
        QCOMPARE(third->PixelHeight(), MMToPixelsZoom(100, 10));
        QCOMPARE(second->BoundsRect(), docked2);
        // A zoom at which they no longer fit is refused too.
        QVERIFY_THROWS_EXCEPTION(Exception, s.panel->SetZoom(200));
        QCOMPARE(s.panel->Zoom(), 100);
        QCOMPARE(first->Zoom(), 100);
        QCOMPARE(second->PixelHeight(), docked2.Height());
        QVERIFY(s.panel->Docked());
        // Undocking always goes.
        second->SetAlign(alNone);
        QCOMPARE(second->PixelTop(), 0);
        QCOMPARE(third->PixelTop(), first->PixelHeight());
    }

    // A layout whose docking was refused is mended by making its elements smaller.
    void refusedDockingIsMendedBySmallerElements()
    {
        const QString t = QStringLiteral("alTop");
        Surface s;
        QVERIFY(s.panel
                    ->LoadFromString(layout(
                        docked("S1", t, tall(2.64e8)) + docked("S2", t, tall(2.64e8)) + docked("S3", t, tall(2.64e8))))
                    .stopped);
        QVERIFY(!s.panel->Docked());
        auto* s1 = qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(0));
        auto* s2 = qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(1));
        auto* s3 = qobject_cast<TCustomDesignCtrl*>(s.panel->Controls(2));
        s1->SetHeight(10);
        QCOMPARE(s1->GetHeight(), 10.0);
        QVERIFY(!s.panel->Docked());
        s2->SetHeight(10);
        QVERIFY(s.panel->Docked());
        QCOMPARE(s3->PixelTop(), 2 * MMToPixelsZoom(100, 10));
        QCOMPARE(s3->PixelWidth(), s.panel->PixelWidth());
    }
};

TN_TEST(HostileLayouts);
#include "tst_HostileLayouts.moc"
