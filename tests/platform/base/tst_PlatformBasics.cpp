/*
 * Tests small platform helpers: rounding and integer arithmetic, filling placeholders in language
 * texts, the Windows-1252 codec, a streaming scan that gathers what is needed to choose a file's
 * encoding, colour conversions, component naming, ownership and parentage, free notifications, and
 * font size against resolution. Every slot stands on its own. The slots with a _data partner run
 * once per row, and missingLangText restores the lookup it replaces.
 */
#include "TestRegistry.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "base/MathUtil.h"
#include "base/TextCodec.h"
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
        // Round breaks ties toward the even number (2.5 gives 2, 3.5 gives 4, -2.5 gives -2),
        // while Trunc drops the fraction toward zero (-0.7 gives 0).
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
        // %1 gets x, while %2 and %3 have no argument and stay as written. %s counts on its own
        // and takes the first argument, x.
        QTest::newRow("too few args") << "%1 %2 %3 / %s" << QStringList { QStringLiteral("x") } << "x %2 %3 / x";
        QTest::newRow("too many args") << "nur %s" << two << "nur a";
        // %0 is no position, because positions start at 1. %x and a lone % also stay as written.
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
        // SetTextLookup returns the lookup it replaces, which is restored at the end so later
        // tests see the original. An empty result counts as a missing text.
        const TextLookup before = SetTextLookup([](const QString& key) {
            return key == QLatin1String("err_known") ? QStringLiteral("Zeile %1: %2") : QString();
        });
        QCOMPARE(
            LangText("err_known", { QStringLiteral("3"), QStringLiteral("leer") }), QStringLiteral("Zeile 3: leer"));
        // A missing text gives its key followed by the arguments, comma-separated in parentheses.
        // Without arguments, only the key is returned.
        QCOMPARE(LangText("err_unknown", { QStringLiteral("3"), QStringLiteral("leer") }),
            QStringLiteral("err_unknown (3, leer)"));
        QCOMPARE(LangText("err_unknown"), QStringLiteral("err_unknown"));
        SetTextLookup(before);
    }
    void divAndMulDiv()
    {
        // Div truncates toward zero, so -7/2 gives -3. MulDiv rounds the exact quotient: 768/72 is
        // 10.67, which gives 11.
        QCOMPARE(Div(-7, 2), -3);
        QCOMPARE(Div(7, 2), 3);
        QCOMPARE(MulDiv(8, 96, 72), 11); // 10.67
        QCOMPARE(MulDiv(-11, 72, 96), -8); // -8.25
        QCOMPARE(MulDiv(3, 1, 2), 2); // halves away from zero
        QCOMPARE(MulDiv(-3, 1, 2), -2);
        // 1004.6875 hundredths rounds to 1005, giving 10.05.
        QCOMPARE(RoundTo2(10.046875), 10.05);
        // The nearest double to the decimal value, so layouts store "29.9", not 29.900000000000002.
        QVERIFY(RoundTo2(29.9034) == 29.9);
        // 0.125 is exact in binary, so 12.5 hundredths is a true tie. It goes to 12, like Round's
        // ties.
        QVERIFY(RoundTo2(0.125) == 0.12);
    }
    void win1252()
    {
        const QString s = QStringLiteral("Müller € ßÄ");
        const QByteArray b = Win1252::fromUnicode(s);
        QCOMPARE(b, QByteArray("M\xFCller \x80 \xDF\xC4"));
        QCOMPARE(Win1252::toUnicode(b), s);
        // A character Windows-1252 cannot hold becomes one '?'.
        QCOMPARE(Win1252::fromUnicode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
        // A four-byte UTF-8 character is a surrogate pair in QString, yet it still becomes a
        // single '?', not two.
        QCOMPARE(Win1252::fromUnicode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
        QVERIFY(Win1252::canEncode(s));
        QVERIFY(!Win1252::canEncode(QStringLiteral("\u0100")));
        // Undefined bytes come back as the C1 control of the same value, and round-trip.
        QCOMPARE(Win1252::toUnicode(QByteArray("\x81")), QString(QChar(0x81)));
        QCOMPARE(Win1252::fromUnicode(QString(QChar(0x81))), QByteArray("\x81"));
    }
    // One pass over a file's bytes, in pieces of any size, finds what choosing its encoding
    // needs: whether all of it is UTF-8 (no overlong form, surrogate, code beyond U+10FFFF or
    // character cut off at the end), the line of the first byte that is not, whether a
    // character of two or more bytes occurs, and the byte order of UTF-16 by its zero bytes.
    void textScan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("badLine"); // 0: valid UTF-8
        QTest::addColumn<bool>("multibyte");
        QTest::addColumn<int>("utf16"); // 0 none, 1 little-endian, 2 big-endian
        QTest::newRow("ASCII") << QByteArray("a;b\r\nc;d\r\n") << 0 << false << 0;
        QTest::newRow("UTF-8 umlaut and euro") << QByteArray("M\xC3\xBCller\n\xE2\x82\xAC") << 0 << true << 0;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << 0 << true << 0;
        QTest::newRow("Windows-1252 umlaut in line 2") << QByteArray("a\nM\xFCller") << 2 << false << 0;
        // Valid multi-byte characters before the bad byte still count as multibyte.
        QTest::newRow("UTF-8, then a Windows-1252 byte in line 3") << QByteArray("\xC3\xA4\n\n\xE4") << 3 << true << 0;
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << 1 << false << 0;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << 1 << false << 0;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << 1 << false << 0;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 1 << false << 0;
        // A character cut off at the end is reported on the line where it starts, and it does not
        // count as multibyte.
        QTest::newRow("cut off at the end") << QByteArray("ok\n\xE2\x82") << 2 << false << 0;
        QTest::newRow("continuation byte alone") << QByteArray("\x80") << 1 << false << 0;
        QTest::newRow("UTF-16 LE") << QByteArray("A\0;\0\xE4\0\r\0\n\0", 10) << 1 << false << 1;
        QTest::newRow("UTF-16 BE") << QByteArray("\0A\0;\0\xE4\0\r\0\n", 10) << 1 << false << 2;
        // A single zero byte, zeros in both positions, or an odd size each rule out UTF-16.
        QTest::newRow("one zero byte in text") << QByteArray(41, 'x') + '\0' + QByteArray(22, 'y') << 0 << false << 0;
        QTest::newRow("zero bytes everywhere") << QByteArray(16, '\0') << 0 << false << 0;
        QTest::newRow("odd size") << QByteArray("A\0B\0C", 5) << 0 << false << 0;
    }
    void textScan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, badLine);
        QFETCH(bool, multibyte);
        QFETCH(int, utf16);
        // The same bytes are fed in pieces of 1, 2 and 3 bytes and all at once, so a character
        // split across add() calls must give the same result. finish() lets a character cut off at
        // the end count as bad.
        for (const qsizetype piece : { qsizetype(1), qsizetype(2), qsizetype(3), bytes.size() }) {
            TextCodec::Scan scan;
            for (qsizetype i = 0; i < bytes.size(); i += piece)
                scan.add(QByteArrayView(bytes).sliced(i, std::min(piece, bytes.size() - i)));
            scan.finish();
            QCOMPARE(scan.firstBadLine(), qint64(badLine));
            QCOMPARE(scan.validUtf8(), badLine == 0);
            QCOMPARE(scan.multibyteUtf8(), multibyte);
            QCOMPARE(scan.size(), bytes.size());
            // order is checked only when utf16Order returns true.
            TextCodec::Encoding order = TextCodec::Encoding::Utf8;
            QCOMPARE(scan.utf16Order(&order), utf16 != 0);
            if (utf16)
                QCOMPARE(order, utf16 == 1 ? TextCodec::Encoding::Utf16LE : TextCodec::Encoding::Utf16BE);
        }
    }

    void colors()
    {
        QCOMPARE(ColorToQColor(clRed), QColor(255, 0, 0));
        // TColor holds blue, green, red from high byte to low, so 0x123456 gives red 0x56, green
        // 0x34 and blue 0x12. System colours map to fixed black and white, and clNone maps to a
        // fully transparent colour.
        QCOMPARE(ColorToQColor(TColor(0x123456)), QColor(0x56, 0x34, 0x12));
        QCOMPARE(ColorToQColor(clWindowText), QColor(0, 0, 0));
        QCOMPARE(ColorToQColor(clWindow), QColor(255, 255, 255));
        QCOMPARE(ColorToQColor(clNone).alpha(), 0);
        QCOMPARE(QColorToColor(QColor(0x56, 0x34, 0x12)).value, 0x123456);
        QString id;
        // Only named colours have an identifier. IdentToColor matches names without regard to
        // case.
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
        // Names must be unique among the owner's components without regard to case, and a name
        // starting with a digit is refused. Both refusals leave b unnamed, so "Beta" is accepted.
        QVERIFY_THROWS_EXCEPTION(Exception, b->SetName(QStringLiteral("ALPHA")));
        QVERIFY_THROWS_EXCEPTION(Exception, b->SetName(QStringLiteral("1x")));
        b->SetName(QStringLiteral("Beta"));
        QCOMPARE(owner.FindComponent(QStringLiteral("beta")), b);
        QCOMPARE(owner.ComponentCount(), 2);
        // Deleting a takes it out of the owner's list, so b moves to index 0.
        delete a;
        QCOMPARE(owner.ComponentCount(), 1);
        QCOMPARE(owner.Components(0), b);
    }
    void ownerAndParentAreApart()
    {
        TComponent owner;
        TComponent container(nullptr);
        auto* child = new TComponent(&owner);
        // Parentage is kept apart from ownership. The child is counted among container's controls,
        // while its owner stays owner.
        child->SetParent(&container);
        QCOMPARE(container.ControlCount(), 1);
        QCOMPARE(child->Owner(), &owner);
        delete child;
        // Deleting the child takes it off its parent's control list as well.
        QCOMPARE(container.ControlCount(), 0);
    }
    void freeNotification()
    {
        struct Watcher : TComponent {
            TComponent* gone = nullptr;
            // The base Notification runs first. On removal, the pointer is only stored and
            // compared, never dereferenced.
            void Notification(TComponent* c, TOperation op) override
            {
                TComponent::Notification(c, op);
                if (op == TOperation::opRemove)
                    gone = c;
            }
        } watcher;
        auto* watched = new TComponent;
        // The watcher is not the owner, so only this registration makes it hear about the
        // deletion.
        watcher.FreeNotification(watched);
        delete watched;
        QCOMPARE(watcher.gone, watched);
    }
    void fontSizeAndResolution()
    {
        TFont screen;
        // At 96 ppi, size 8 is 8*96/72 = 10.67 pixels, which MulDiv rounds to a height of -11.
        QCOMPARE(screen.PixelsPerInch(), 96);
        QCOMPARE(screen.Height(), -11);
        QCOMPARE(screen.Size(), 8);
        TFont printer;
        printer.SetPixelsPerInch(300);
        // Assign copies the size but keeps the printer's own resolution, so the height becomes
        // 8*300/72 = 33.33, giving -33.
        printer.Assign(screen);
        QCOMPARE(printer.Size(), 8);
        QCOMPARE(printer.Height(), -33);
        int changes = 0;
        QObject::connect(&screen, &TFont::Changed, [&] { ++changes; });
        // Setting the same height emits no Changed signal. One SetStyle call with two style flags
        // emits it exactly once.
        screen.SetHeight(-11);
        QCOMPARE(changes, 0);
        screen.SetStyle(fsBold | fsItalic);
        QCOMPARE(changes, 1);
    }
};
TN_TEST(PlatformBasics);
#include "tst_PlatformBasics.moc"
