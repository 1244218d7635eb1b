#include "TestRegistry.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "base/MathUtil.h"
#include "base/Win1252.h"
#include "component/Component.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"

#include <QTest>

class PlatformBasics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("round");
        QTest::addColumn<int>("trunc");
        QTest::newRow("2.5") << 2.5 << 2 << 2;
        QTest::newRow("3.5") << 3.5 << 4 << 3;
        QTest::newRow("-2.5") << -2.5 << -2 << -2;
        QTest::newRow("12.5") << 12.5 << 12 << 12;
        QTest::newRow("-0.7") << -0.7 << -1 << 0;
        QTest::newRow("33.6") << 33.6 << 34 << 33;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, round);
        QFETCH(int, trunc);
        QCOMPARE(Round(value), round);
        QCOMPARE(Trunc(value), trunc);
    }
    // One rule fills every language text: %1 ... by position, %s and %d in order; what an argument
    // holds is never filled again.
    void fillingPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("filled");
        const QStringList two { QStringLiteral("a"), QStringLiteral("b") };
        QTest::newRow("by position") << "%2 vor %1" << two << "b vor a";
        QTest::newRow("in order") << "%s, Zeile %d" << two << "a, Zeile b";
        QTest::newRow("too few args") << "%1 %2 %3 / %s" << QStringList { QStringLiteral("x") } << "x %2 %3 / x";
        QTest::newRow("too many args") << "nur %s" << two << "nur a";
        QTest::newRow("not a placeholder") << "100 % %0 %x %" << two << "100 % %0 %x %";
        QTest::newRow("argument holding %s")
            << "%s und %s" << QStringList { QStringLiteral("50%s"), QStringLiteral("b") } << "50%s und b";
        QTest::newRow("argument holding %2")
            << "%1 und %2" << QStringList { QStringLiteral("%2"), QStringLiteral("b") } << "%2 und b";
    }
    void fillingPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, args);
        QFETCH(QString, filled);
        QCOMPARE(FillLangText(text, args), filled);
    }
    // A missing text shows its key and the values, so that the message still says something.
    void missingLangText()
    {
        const TextLookup before = SetTextLookup([](const QString& key) {
            return key == QLatin1String("err_known") ? QStringLiteral("Zeile %1: %2") : QString();
        });
        QCOMPARE(
            LangText("err_known", { QStringLiteral("3"), QStringLiteral("leer") }), QStringLiteral("Zeile 3: leer"));
        QCOMPARE(LangText("err_unknown", { QStringLiteral("3"), QStringLiteral("leer") }),
            QStringLiteral("err_unknown (3, leer)"));
        QCOMPARE(LangText("err_unknown"), QStringLiteral("err_unknown"));
        SetTextLookup(before);
    }
    void divAndMulDiv()
    {
        QCOMPARE(Div(-7, 2), -3);
        QCOMPARE(Div(7, 2), 3);
        QCOMPARE(MulDiv(8, 96, 72), 11); // 10.67
        QCOMPARE(MulDiv(-11, 72, 96), -8); // -8.25
        QCOMPARE(MulDiv(3, 1, 2), 2); // halves away from zero
        QCOMPARE(MulDiv(-3, 1, 2), -2);
        QCOMPARE(RoundTo2(10.046875), 10.05);
        // The nearest double to the decimal value, so layouts store "29.9", not 29.900000000000002.
        QVERIFY(RoundTo2(29.9034) == 29.9);
        QVERIFY(RoundTo2(0.125) == 0.12);
    }
    void win1252()
    {
        const QString s = QStringLiteral("Müller € ßÄ");
        const QByteArray b = Win1252::fromUnicode(s);
        QCOMPARE(b, QByteArray("M\xFCller \x80 \xDF\xC4"));
        QCOMPARE(Win1252::toUnicode(b), s);
        QCOMPARE(Win1252::fromUnicode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
        QCOMPARE(Win1252::fromUnicode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
        QVERIFY(Win1252::canEncode(s));
        QVERIFY(!Win1252::canEncode(QStringLiteral("\u0100")));
        // Undefined bytes come back as the C1 control of the same value, and round-trip.
        QCOMPARE(Win1252::toUnicode(QByteArray("\x81")), QString(QChar(0x81)));
        QCOMPARE(Win1252::fromUnicode(QString(QChar(0x81))), QByteArray("\x81"));
    }
    void colors()
    {
        QCOMPARE(ColorToQColor(clRed), QColor(255, 0, 0));
        QCOMPARE(ColorToQColor(TColor(0x123456)), QColor(0x56, 0x34, 0x12));
        QCOMPARE(ColorToQColor(clWindowText), QColor(0, 0, 0));
        QCOMPARE(ColorToQColor(clWindow), QColor(255, 255, 255));
        QCOMPARE(ColorToQColor(clNone).alpha(), 0);
        QCOMPARE(QColorToColor(QColor(0x56, 0x34, 0x12)).value, 0x123456);
        QString id;
        QVERIFY(ColorToIdent(clWindowText, id));
        QCOMPARE(id, QStringLiteral("clWindowText"));
        QVERIFY(!ColorToIdent(TColor(0x123456), id));
        TColor c;
        QVERIFY(IdentToColor(QStringLiteral("CLNONE"), c));
        QCOMPARE(c.value, clNone.value);
    }
    void componentNames()
    {
        TComponent owner;
        auto* a = new TComponent(&owner);
        a->SetName(QStringLiteral("Alpha"));
        auto* b = new TComponent(&owner);
        QVERIFY_THROWS_EXCEPTION(Exception, b->SetName(QStringLiteral("ALPHA")));
        QVERIFY_THROWS_EXCEPTION(Exception, b->SetName(QStringLiteral("1x")));
        b->SetName(QStringLiteral("Beta"));
        QCOMPARE(owner.FindComponent(QStringLiteral("beta")), b);
        QCOMPARE(owner.ComponentCount(), 2);
        delete a;
        QCOMPARE(owner.ComponentCount(), 1);
        QCOMPARE(owner.Components(0), b);
    }
    void ownerAndParentAreApart()
    {
        TComponent owner;
        TComponent container(nullptr);
        auto* child = new TComponent(&owner);
        child->SetParent(&container);
        QCOMPARE(container.ControlCount(), 1);
        QCOMPARE(child->Owner(), &owner);
        delete child;
        QCOMPARE(container.ControlCount(), 0);
    }
    void freeNotification()
    {
        struct Watcher : TComponent {
            TComponent* gone = nullptr;
            void Notification(TComponent* c, TOperation op) override
            {
                TComponent::Notification(c, op);
                if (op == TOperation::opRemove)
                    gone = c;
            }
        } watcher;
        auto* watched = new TComponent;
        watcher.FreeNotification(watched);
        delete watched;
        QCOMPARE(watcher.gone, watched);
    }
    void fontSizeAndResolution()
    {
        TFont screen;
        QCOMPARE(screen.PixelsPerInch(), 96);
        QCOMPARE(screen.Height(), -11);
        QCOMPARE(screen.Size(), 8);
        TFont printer;
        printer.SetPixelsPerInch(300);
        printer.Assign(screen);
        QCOMPARE(printer.Size(), 8);
        QCOMPARE(printer.Height(), -33);
        int changes = 0;
        QObject::connect(&screen, &TFont::Changed, [&] { ++changes; });
        screen.SetHeight(-11);
        QCOMPARE(changes, 0);
        screen.SetStyle(fsBold | fsItalic);
        QCOMPARE(changes, 1);
    }
};
TN_TEST(PlatformBasics);
#include "tst_PlatformBasics.moc"
