/*
 * Tests the component text form: WriteComponentText turns a component's published properties,
 * defined binary data, design position and children into indented "object ... end" text, and
 * ReadComponentText applies such text back onto an existing component. TSample supplies one
 * property of each kind, TItem is a control and TBox a container whose GetChildren decides which
 * controls are written as nested blocks. Each test writes or reads and checks the exact text, the
 * values applied, the returned ReadStop, or the thrown EConvertError. Syntax faults throw before
 * anything changes, faults in a value stop the read with earlier lines kept, and unknown
 * properties or classes are skipped and listed. initTestCase must run first so TItem, TBox and
 * Margin's default are registered.
 */
#include "SystemFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "base/Exceptions.h"
#include "component/Component.h"
#include "component/ComponentStream.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace StreamTest
{
// Registers the namespace with the meta-object system so the enum and flag type below carry their
// identifiers; the writer emits skCircle and [opA, opC] by those names and the reader matches them
// back ignoring case.
Q_NAMESPACE
enum TShapeKind { skRect, skCircle, skRoundRect };
Q_ENUM_NS(TShapeKind)
enum TOption { opA = 1, opB = 2, opC = 4 };
// Each option is its own bit (1, 2, 4), so opA | opC is 5 and is written as the set [opA, opC].
Q_DECLARE_FLAGS(TOptions, TOption)
Q_FLAG_NS(TOptions)
} // namespace StreamTest
// Lets opA | opC and opB | opC yield TOptions rather than int, as filledSample and
// caseInsensitiveNames use.
Q_DECLARE_OPERATORS_FOR_FLAGS(StreamTest::TOptions)
using namespace StreamTest;

// Counts Loaded() calls, as components that react to it would.
class TLoadCounting : public TComponent
{
    Q_OBJECT
public:
    using TComponent::TComponent;
    // Incremented per Loaded() call; tests expect 1 after a finished read and 0 after a read that
    // stopped on a value it could not apply.
    int loadedCalls = 0;
    // Set by TSample::SetCount to whether the component was both loading and reading at that
    // moment; the round-trip test expects it true after a read.
    bool wasLoadingWhileSet = false;
    // Overridden only to count; the base Loaded() still runs so its after-load work is kept.
    void Loaded() override
    {
        ++loadedCalls;
        TComponent::Loaded();
    }
};

// One property of every kind the component text knows.
class TSample : public TLoadCounting
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(StreamTest::TShapeKind Shape READ Shape WRITE SetShape)
    Q_PROPERTY(StreamTest::TOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TColor Backcolor READ Backcolor WRITE SetBackcolor)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(TComponent* Link READ Link WRITE SetLink)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int FieldsCount READ FieldsCount)
public:
    // Creates its own font, passing this sample to its constructor, and names it Tahoma; the Font
    // property keeps returning this same object because SetFont copies into it.
    explicit TSample(TComponent* owner = nullptr)
        : TLoadCounting(owner)
        , m_font(new TFont(this))
    {
        m_font->SetName(QStringLiteral("Tahoma"));
    }
    int Count() const { return m_count; }
    void SetCount(int v)
    {
        // Refusing 13 lets the "setter refuses" row check that an exception thrown by a setter
        // becomes a stop at the Count line rather than an error thrown out of ReadComponentText.
        if (v == 13)
            throw Exception(QStringLiteral("13 is not allowed"));
        m_count = v;
        // Overwritten on each call, so it reflects only the last Count set; in a round trip that
        // is the read of the Count line.
        wasLoadingWhileSet = IsLoading() && IsReading();
    }
    int Margin() const { return m_margin; }
    // Margin starts at 3, the default initTestCase declares, so it is written only when changed
    // (filledSample sets 4).
    void SetMargin(int v) { m_margin = v; }
    double Ratio() const { return m_ratio; }
    void SetRatio(double v) { m_ratio = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v) { m_caption = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    TShapeKind Shape() const { return m_shape; }
    void SetShape(TShapeKind v) { m_shape = v; }
    TOptions Options() const { return m_options; }
    void SetOptions(TOptions v) { m_options = v; }
    TColor Backcolor() const { return m_backcolor; }
    void SetBackcolor(TColor v) { m_backcolor = v; }
    TFont* Font() const { return m_font; }
    // Copies the given font's values into the existing object instead of keeping the pointer, so
    // the reader fills Font.Name, Font.Style and the rest as sub-properties of one font; a value
    // line "Font = ..." is refused as a stop.
    void SetFont(TFont* f) { m_font->Assign(*f); }
    TComponent* Link() const { return m_link; }
    void SetLink(TComponent* c) { m_link = c; }
    QStringList Lines() const { return m_lines; }
    void SetLines(const QStringList& v) { m_lines = v; }
    // Read-only and constant: never written, and a line assigning it stops the read (the
    // "read-only" row).
    int FieldsCount() const { return 5; }
    // Binary payload reachable only through DefineProperties below, not as a Q_PROPERTY.
    QByteArray data;

    void DefineProperties(TFiler& filer) override
    {
        // The base definitions are kept; in writesEveryKindInOrder the Left and Top lines come out
        // before Data.
        TLoadCounting::DefineProperties(filer);
        // Defines Data with a reader that replaces the bytes, a writer that returns them, and a
        // write condition: empty data produces no Data line, as whatIsLeftOut checks. The bytes
        // appear as hex inside braces, e.g. 00FF10 for the three bytes filledSample sets.
        filer.DefineBinaryProperty(
            QStringLiteral("Data"), [this](const QByteArray& d) { data = d; }, [this] { return data; },
            !data.isEmpty());
    }

private:
    int m_count = 0;
    int m_margin = 3;
    double m_ratio = 0;
    QString m_caption;
    bool m_visible = false;
    TShapeKind m_shape = skRect;
    TOptions m_options;
    // clWhite start; Backcolor has no declared default, so whatIsLeftOut expects "Backcolor =
    // clWhite" written even when unchanged.
    TColor m_backcolor = clWhite;
    TFont* m_font;
    // A nil reference is left out of the text.
    TComponent* m_link = nullptr;
    QStringList m_lines;
};

// A control: positioned by its own properties, so no design position is written.
class TItem : public TLoadCounting
{
    Q_OBJECT
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
public:
    using TLoadCounting::TLoadCounting;
    // Marks items as controls; per the class comment no design position is written for them, so a
    // Left or Top line in an item's block is the property below (Item1's Left = 1.25).
    bool IsControl() const override { return true; }
    double Left() const { return m_left; }
    void SetLeft(double v) { m_left = v; }
    double Top() const { return m_top; }
    void SetTop(double v) { m_top = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v) { m_caption = v; }
    TColor Color() const { return m_color; }
    void SetColor(TColor v) { m_color = v; }

private:
    // Zero positions are not written, as floats of 0 are left out; Deep's block in
    // ownedAndParentedChildren holds only its Color line.
    double m_left = 0, m_top = 0;
    QString m_caption;
    // Color has no declared default, so like Backcolor it is written even at its start value.
    TColor m_color = clBlack;
};

// A container: hands out its controls whose owner is the root.
class TBox : public TItem
{
    Q_OBJECT
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(TComponent* Source READ Source WRITE SetSource)
    Q_PROPERTY(TItem* Focus READ Focus WRITE SetFocus)
public:
    using TItem::TItem;
    // Typed TItem*, so a reference that names a component of another class is dropped when read
    // (referenceToWrongClassIsDropped).
    TItem* Focus() const { return m_focus; }
    void SetFocus(TItem* c) { m_focus = c; }
    int Zoom() const { return m_zoom; }
    void SetZoom(int v) { m_zoom = v; }
    TComponent* Source() const { return m_source; }
    void SetSource(TComponent* c) { m_source = c; }
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const override
    {
        // Walks controls in index order and hands out only those owned by root, so a control shown
        // on the box but owned elsewhere (Foreign in ownedAndParentedChildren) is not written; a
        // nested TBox does the same for its own controls.
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i)->Owner() == root)
                proc(Controls(i));
    }

private:
    // Starts at 100; ownedAndParentedChildren sets 250 and expects it back after the read.
    int m_zoom = 100;
    TComponent* m_source = nullptr;
    TItem* m_focus = nullptr;
};

namespace
{
// Builds a sample owned by owner with every property moved off its start value and Link pointing
// at link, so each kind of property produces a line when written.
TSample* filledSample(TComponent* owner, TComponent* link)
{
    auto* s = new TSample(owner);
    s->SetName(QStringLiteral("Sample"));
    // A negative value checks the sign is written and read back.
    s->SetCount(-7);
    s->SetMargin(4);
    // Expected to be written as the short decimal 12345.678, not with extra digits.
    s->SetRatio(12345.678);
    // The apostrophe and the ü test quote doubling and character codes: written as 'It''s
    // M'#252'ller'.
    s->SetCaption(QStringLiteral("It's Müller"));
    s->SetVisible(true);
    s->SetShape(skCircle);
    s->SetOptions(opA | opC);
    // 0x123456 matches no colour name, so it is written as the decimal 1193046 (1*16^5 + 2*16^4 +
    // 3*16^3 + 4*16^2 + 5*16 + 6).
    s->SetBackcolor(TColor(0x123456));
    s->Font()->SetName(QStringLiteral("Arial"));
    s->Font()->SetHeight(-13);
    s->Font()->SetStyle(fsBold | fsItalic);
    s->Font()->SetColor(clRed);
    s->SetLink(link);
    // The empty last string checks that '' is written and read back as an element rather than
    // dropped.
    s->SetLines({ QStringLiteral("first"), QStringLiteral("sec'ond"), QString() });
    s->data = QByteArray::fromHex("00FF10");
    // The design position becomes the Left = 336 and Top = 16 lines, which TSample gets because it
    // is not a control.
    s->SetDesignPosition(336, 16);
    return s;
}

// Compares every value filledSample sets except Link, which points into different roots and is
// checked by the caller; colours compare by their raw value.
void compareSamples(const TSample* a, const TSample* b)
{
    QCOMPARE(b->Count(), a->Count());
    QCOMPARE(b->Margin(), a->Margin());
    QCOMPARE(b->Ratio(), a->Ratio());
    QCOMPARE(b->Caption(), a->Caption());
    QCOMPARE(b->Visible(), a->Visible());
    QCOMPARE(b->Shape(), a->Shape());
    QCOMPARE(b->Options(), a->Options());
    QCOMPARE(b->Backcolor().value, a->Backcolor().value);
    QCOMPARE(b->Font()->Name(), a->Font()->Name());
    QCOMPARE(b->Font()->Height(), a->Font()->Height());
    QCOMPARE(b->Font()->Style(), a->Font()->Style());
    QCOMPARE(b->Font()->Color().value, a->Font()->Color().value);
    QCOMPARE(b->Lines(), a->Lines());
    QCOMPARE(b->data, a->data);
    QCOMPARE(b->DesignLeft(), a->DesignLeft());
    QCOMPARE(b->DesignTop(), a->DesignTop());
}

// "object Sample: TSample" followed by the given property lines.
QString sampleText(const QStringList& lines)
{
    QString text = QStringLiteral("object Sample: TSample\n");
    for (const QString& l : lines)
        text += QStringLiteral("  ") + l + QLatin1Char('\n');
    return text + QStringLiteral("end\n");
}

// A sample with Ratio 9.5 read from "Count = 5", "Caption = 'before'", the bad line (line 4),
// "Ratio = 2.5" and the lines after.
struct BadLineRead {
    TComponent root;
    TSample* sample = new TSample(&root);
    ReadStop stop;
    explicit BadLineRead(const QString& badLine, const QStringList& after = {})
    {
        // Setting 9.5 before the read shows whether the "Ratio = 2.5" line after the bad one was
        // applied: a stop keeps 9.5, a skip gives 2.5.
        sample->SetRatio(9.5);
        // Value faults come back in the ReadStop instead of as an exception, so the constructor
        // completes and the test inspects stop.
        stop = ReadComponentText(
            sampleText(QStringList { QStringLiteral("Count = 5"), QStringLiteral("Caption = 'before'"), badLine,
                           QStringLiteral("Ratio = 2.5") }
                + after),
            sample);
    }
};
} // namespace

class ComponentText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Registration lets the reader create TItem and TBox for child blocks; a class name that
        // is not registered is skipped with its block (TUnknownThing).
        RegisterComponentClass<TItem>();
        RegisterComponentClass<TBox>();
        // Declares 3 as Margin's default on TSample, matching m_margin's start, so the writer
        // leaves Margin out while it is 3.
        DeclarePropertyDefault(&TSample::staticMetaObject, "Margin", 3);
    }

    void writesEveryKindInOrder()
    {
        TComponent root;
        auto* other = new TComponent(&root);
        other->SetName(QStringLiteral("Other"));
        TSample* s = filledSample(&root, other);
        // Properties come in declaration order, the font expands into Font.X lines, then the
        // design position and Data follow; Margin is present because 4 differs from its default.
        const QString text = WriteComponentText(s);
        // Font.Charset appears though never set, written like the other ordinals; lists use
        // .Strings with one quoted item per line, and binary data sits in braces.
        const QString expected = QStringLiteral("object Sample: TSample\n"
                                                "  Count = -7\n"
                                                "  Margin = 4\n"
                                                "  Ratio = 12345.678\n"
                                                "  Caption = 'It''s M'#252'ller'\n"
                                                "  Visible = True\n"
                                                "  Shape = skCircle\n"
                                                "  Options = [opA, opC]\n"
                                                "  Backcolor = 1193046\n"
                                                "  Font.Charset = DEFAULT_CHARSET\n"
                                                "  Font.Color = clRed\n"
                                                "  Font.Height = -13\n"
                                                "  Font.Name = 'Arial'\n"
                                                "  Font.Style = [fsBold, fsItalic]\n"
                                                "  Link = Other\n"
                                                "  Lines.Strings = (\n"
                                                "    'first'\n"
                                                "    'sec''ond'\n"
                                                "    '')\n"
                                                "  Left = 336\n"
                                                "  Top = 16\n"
                                                "  Data = {\n"
                                                "    00FF10}\n"
                                                "end\n");
        QCOMPARE(text, expected);
    }

    void roundTripGivesSameTextAndValues()
    {
        TComponent root;
        auto* other = new TComponent(&root);
        other->SetName(QStringLiteral("Other"));
        TSample* s = filledSample(&root, other);
        // 100 bytes make 200 hex digits, more than one 64-digit line holds, so Data spans four
        // lines (64, 64, 64 and 8 digits).
        s->data = QByteArray(100, '\x5A'); // spans several lines
        const QString text = WriteComponentText(s);

        // A second root with its own Other, so "Link = Other" resolves to other2 rather than to
        // the first root's component.
        TComponent root2;
        auto* other2 = new TComponent(&root2);
        other2->SetName(QStringLiteral("Other"));
        auto* fresh = new TSample(&root2);
        const ReadStop stop = ReadComponentText(text, fresh);
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QCOMPARE(fresh->Name(), QStringLiteral("Sample"));
        compareSamples(s, fresh);
        QCOMPARE(fresh->Link(), other2);
        // Writing the read sample yields identical text, so nothing was lost or reordered.
        QCOMPARE(WriteComponentText(fresh), text);
        // Loaded() runs once after all lines, and the loading and reading states are cleared
        // afterwards.
        QCOMPARE(fresh->loadedCalls, 1);
        QVERIFY(fresh->wasLoadingWhileSet);
        QVERIFY(!fresh->IsLoading() && !fresh->IsReading());
    }

    void floatsReadBackExactly_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("0.1") << 0.1;
        QTest::newRow("1e-7") << 1e-7;
        QTest::newRow("12345.678") << 12345.678;
        QTest::newRow("1/3") << 1.0 / 3.0;
        QTest::newRow("50") << 50.0;
        QTest::newRow("-2.5e300") << -2.5e300;
        // The smallest positive double checks that very small exponents survive the round trip.
        QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("1e21") << 1e21;
        // 10.05 has no exact binary form; its written text must still read back and rewrite
        // unchanged.
        QTest::newRow("10.05") << 10.05;
    }
    void floatsReadBackExactly()
    {
        QFETCH(double, value);
        TComponent root;
        auto* s = new TSample(&root);
        s->SetRatio(value);
        const QString text = WriteComponentText(s);
        // Takes the Ratio line, then the text after "= " as the number.
        const QString line = text.split(QLatin1Char('\n')).filter(QStringLiteral("Ratio")).value(0);
        const QString number = line.mid(line.indexOf(QLatin1Char('=')) + 2);
        QVERIFY2(number.contains(QLatin1Char('.')), qPrintable(line)); // never mistaken for an integer
        // 26 characters bound the written form even for -2.5e300 and denorm_min.
        QVERIFY(number.size() <= 26);
        TComponent root2;
        auto* fresh = new TSample(&root2);
        QVERIFY(!ReadComponentText(text, fresh).stopped);
        QCOMPARE(fresh->Ratio(), value);
        // The same text on rewrite shows the read value produces the same digits.
        QCOMPARE(WriteComponentText(fresh), text);
    }

    // A layout written by a German user is the same text, and reads back the same.
    void sameTextUnderAGermanLocale()
    {
        TComponent root;
        auto* other = new TComponent(&root);
        other->SetName(QStringLiteral("Other"));
        TSample* s = filledSample(&root, other);
        // -1234.5625 has a fraction and magnitude over a thousand, so a comma separator or digit
        // grouping under a German locale would show up in the text.
        s->SetRatio(-1234.5625);
        const QString plain = WriteComponentText(s);
        GermanLocale locale;
        // When GermanLocale reports a refusal the test is skipped with that reason, since the
        // comparison would prove nothing.
        if (!locale.Refused().isEmpty())
            QSKIP(qPrintable(locale.Refused()));
        QCOMPARE(WriteComponentText(s), plain);
        TComponent root2;
        auto* other2 = new TComponent(&root2);
        other2->SetName(QStringLiteral("Other"));
        auto* fresh = new TSample(&root2);
        QVERIFY(!ReadComponentText(plain, fresh).stopped);
        QCOMPARE(fresh->Ratio(), -1234.5625);
        QCOMPARE(WriteComponentText(fresh), plain);
    }

    void stringsSurvive_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quotes") << QStringLiteral("'It''s' a \"test\"'");
        QTest::newRow("umlauts") << QStringLiteral("Müller Ärger Öl Übel ß");
        // Tab, CR LF and code 1 must come out as character codes, since the written text may hold
        // only printable ASCII and newlines.
        QTest::newRow("control characters") << QStringLiteral("a\tb\r\nc\x01");
        // Characters the row names as outside 1252 must also come back unchanged.
        QTest::newRow("outside 1252") << QString::fromUtf8("\xC4\x80 \xE2\x82\xAC \xF0\x9F\x98\x80");
        QString longText;
        // 40 lines of quoted words and umlauts make a value far longer than one output line.
        for (int i = 0; i < 40; ++i)
            longText += QStringLiteral("Zeile %1 mit 'Zitat' und Ümlaut;\n").arg(i);
        QTest::newRow("long") << longText;
        QTest::newRow("only a quote") << QStringLiteral("'");
        // 200 characters without a break check that one piece longer than a line is split.
        QTest::newRow("one piece longer than a line") << QString(200, QLatin1Char('x'));
    }
    void stringsSurvive()
    {
        QFETCH(QString, value);
        TComponent root;
        auto* s = new TSample(&root);
        s->SetCaption(value);
        s->SetLines({ value, QStringLiteral("b") });
        const QString text = WriteComponentText(s);
        // Every written character is a newline or printable ASCII (32 to 126), whatever the value
        // holds.
        for (const QChar c : text)
            QVERIFY2(c.unicode() == '\n' || (c.unicode() >= 32 && c.unicode() < 127), qPrintable(text));
        // No written line exceeds 100 characters, so long values must be split.
        for (const QString& line : text.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 100, qPrintable(line));
        TComponent root2;
        auto* fresh = new TSample(&root2);
        const ReadStop stop = ReadComponentText(text, fresh);
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QCOMPARE(fresh->Caption(), value);
        // The value must survive as a list element as well as in Caption.
        QCOMPARE(fresh->Lines(), QStringList({ value, QStringLiteral("b") }));
        QCOMPARE(WriteComponentText(fresh), text);
    }

    void longStringsAreSplitWithPlus()
    {
        TComponent root;
        auto* s = new TSample(&root);
        // 150 characters are split into pieces of 64, 64 and 22, each on its own line under
        // "Caption =" and joined with +.
        s->SetCaption(QString(150, QLatin1Char('a')));
        const QStringList lines = WriteComponentText(s).split(QLatin1Char('\n'));
        const int at = int(lines.indexOf(QStringLiteral("  Caption =")));
        QVERIFY(at > 0);
        // First piece: 64 characters followed by "' +".
        QCOMPARE(lines.at(at + 1), QStringLiteral("    '") + QString(64, QLatin1Char('a')) + QStringLiteral("' +"));
        // Third piece: 150 - 128 = 22 characters with no trailing +.
        QCOMPARE(lines.at(at + 3), QStringLiteral("    '") + QString(150 - 128, QLatin1Char('a')) + QLatin1Char('\''));
    }

    void readerAcceptsOtherForms()
    {
        // Raw non-ASCII characters, CR LF line ends, hexadecimal integers, strings joined
        // with + on one line, a list without .Strings.
        TComponent root;
        auto* s = new TSample(&root);
        // "'Müller' + #9'x'" joins a quoted piece, a tab code and another piece into Müller, tab,
        // x; $1F is 1*16 + 15 = 31.
        const QString text = QStringLiteral("object Sample: TSample\r\n"
                                            "  Caption = 'Müller' + #9'x'\r\n"
                                            "  Count = $1F\r\n"
                                            "  Ratio = 1.5E-3\r\n"
                                            "  Lines = ('a' 'b')\r\n"
                                            "  Font.Color = $0000FF\r\n"
                                            "end");
        const ReadStop stop = ReadComponentText(text, s);
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QCOMPARE(s->Caption(), QStringLiteral("Müller\tx"));
        QCOMPARE(s->Count(), 31);
        QCOMPARE(s->Ratio(), 1.5e-3);
        QCOMPARE(s->Lines(), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
        // $0000FF read as a colour number compares equal to clRed's value.
        QCOMPARE(s->Font()->Color().value, clRed.value);
    }

    void hexadecimalIntegers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<int>("count");
        QTest::newRow("negative") << "-$10" << true << -16;
        // Sixteen F digits read as a 64-bit pattern give -1, which fits Count.
        QTest::newRow("all bits set") << "$FFFFFFFFFFFFFFFF" << true << -1;
        // Negating that -1 gives 1.
        QTest::newRow("negated all bits") << "-$FFFFFFFFFFFFFFFF" << true << 1;
        // The smallest 64-bit integer: negating it must not overflow; too large for Count.
        QTest::newRow("smallest 64-bit") << "-$8000000000000000" << false << 0;
        // Without the minus the pattern is still the smallest 64-bit value, outside int, so Count
        // stops.
        QTest::newRow("smallest 64-bit positive") << "$8000000000000000" << false << 0;
        // The smallest 64-bit value in decimal is also outside int.
        QTest::newRow("smallest decimal") << "-9223372036854775808" << false << 0;
    }
    void hexadecimalIntegers()
    {
        QFETCH(QString, value);
        QFETCH(bool, applies);
        QFETCH(int, count);
        TComponent root;
        auto* s = new TSample(&root);
        // Count is the only line, so it stays 0 when the value does not apply.
        const ReadStop stop = ReadComponentText(sampleText({ QStringLiteral("Count = ") + value }), s);
        QCOMPARE(stop.stopped, !applies);
        if (!applies)
            QCOMPARE(stop.property, QStringLiteral("Count"));
        QCOMPARE(s->Count(), count);
    }

    void caseInsensitiveNames()
    {
        TComponent root;
        auto* s = new TSample(&root);
        // Property names, sub-property paths, enum and set identifiers, colour names, True and
        // charset names written in other cases must all match.
        const ReadStop stop
            = ReadComponentText(sampleText({ QStringLiteral("backcolor = CLRED"),
                                    QStringLiteral("FONT.NAME = 'Courier'"), QStringLiteral("font.style = [FSBOLD]"),
                                    QStringLiteral("shape = SKROUNDRECT"), QStringLiteral("options = [opb, OPC]"),
                                    QStringLiteral("visible = true"), QStringLiteral("font.charset = ansi_charset") }),
                s);
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QCOMPARE(s->Backcolor().value, clRed.value);
        QCOMPARE(s->Font()->Name(), QStringLiteral("Courier"));
        QCOMPARE(s->Font()->Style(), TFontStyles(fsBold));
        QCOMPARE(s->Shape(), skRoundRect);
        QCOMPARE(s->Options(), opB | opC);
        QVERIFY(s->Visible());
        QCOMPARE(int(s->Font()->Charset()), ANSI_CHARSET);
    }

    void whatIsLeftOut()
    {
        TComponent root;
        auto* s = new TSample(&root);
        const QString text = WriteComponentText(s);
        // Declared defaults (Margin 3, Tag 0, Font.Orientation, Font.Pitch, Font.Size), empty
        // strings and lists, floats of 0, nil references, read-only properties, a design
        // position of 0, no binary data.
        for (const char* absent : { "  Margin =", "  Tag =", "Font.Orientation", "Font.Pitch", "Font.Size", "  Caption",
                 "  Lines", "  Ratio", "  Link", "  FieldsCount", "  Left", "  Top", "  Data", "  Name =" })
            QVERIFY2(!text.contains(QLatin1String(absent)), absent);
        // Ordinals without a declared default are always written.
        for (const char* present : { "Count = 0", "Visible = False", "Shape = skRect", "Options = []",
                 "Backcolor = clWhite", "Font.Style = []" })
            QVERIFY2(text.contains(QLatin1String(present)), present);
        // A nonzero Tag must then appear as its own line.
        s->SetTag(5);
        QVERIFY(WriteComponentText(s).contains(QStringLiteral("  Tag = 5\n")));
    }

    void stopsAtLineItCannotApply_data()
    {
        QTest::addColumn<QString>("badLine");
        QTest::addColumn<QString>("property");
        QTest::newRow("string for an integer") << "Count = '5'"
                                               << "Count";
        // 3000000000 exceeds the int range of Count.
        QTest::newRow("integer out of range") << "Count = 3000000000"
                                              << "Count";
        QTest::newRow("unknown enum name") << "Shape = skOval"
                                           << "Shape";
        QTest::newRow("unknown set member") << "Options = [opA, opZ]"
                                            << "Options";
        QTest::newRow("unknown colour") << "Backcolor = clPlaid"
                                        << "Backcolor";
        // Booleans take only True or False; an integer is refused.
        QTest::newRow("integer for a Boolean") << "Visible = 1"
                                               << "Visible";
        QTest::newRow("read-only") << "FieldsCount = 5"
                                   << "FieldsCount";
        // Font is a sub-object filled through Font.X lines, not given a value.
        QTest::newRow("value for a sub-object") << "Font = 'Arial'"
                                                << "Font";
        QTest::newRow("setter refuses") << "Count = 13"
                                        << "Count";
        // Left here is TSample's design position; a string for it stops like any property.
        QTest::newRow("string for a design position") << "Left = 'x'"
                                                      << "Left";
    }
    void stopsAtLineItCannotApply()
    {
        QFETCH(QString, badLine);
        QFETCH(QString, property);
        const BadLineRead read(badLine);
        const ReadStop& stop = read.stop;
        const TSample* s = read.sample;
        QVERIFY(stop.stopped);
        QCOMPARE(stop.line, 4);
        QCOMPARE(stop.property, property);
        QVERIFY(!stop.reason.isEmpty());
        QCOMPARE(s->Count(), 5);
        QCOMPARE(s->Caption(), QStringLiteral("before"));
        QCOMPARE(s->Ratio(), 9.5);
        // A stopped read calls no Loaded(), yet leaves the loading and reading states cleared.
        QCOMPARE(s->loadedCalls, 0);
        QVERIFY(!s->IsLoading() && !s->IsReading());
    }

    // A property that the object does not have is left out with its line; the lines after it
    // still apply and the components read get Loaded().
    void skipsPropertyItDoesNotHave_data()
    {
        QTest::addColumn<QString>("badLine");
        QTest::addColumn<QString>("property");
        QTest::newRow("unknown property") << "Bogus = 1"
                                          << "Bogus";
        QTest::newRow("unknown sub-property") << "Font.Bogus = 1"
                                              << "Font.Bogus";
        // Count is an int, so a path through it names no sub-property and is skipped like an
        // unknown one.
        QTest::newRow("path through a value") << "Count.Bogus = 1"
                                              << "Count.Bogus";
        // The value spans three lines; the skip covers the whole list and reading resumes at
        // Ratio.
        QTest::newRow("list over lines") << "Bogus = (\n    'a'\n    'b')"
                                         << "Bogus";
    }
    void skipsPropertyItDoesNotHave()
    {
        QFETCH(QString, badLine);
        QFETCH(QString, property);
        // "Wrong = 1" after Ratio gives a second skip, checking that skips are collected and not
        // only the first.
        const BadLineRead read(badLine, { QStringLiteral("Wrong = 1") });
        const ReadStop& stop = read.stop;
        const TSample* s = read.sample;
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        // A read with skips counts as not complete even though it did not stop.
        QVERIFY(!stop.Complete());
        QCOMPARE(int(stop.skipped.size()), 2);
        QCOMPARE(stop.skipped[0].line, 4);
        QCOMPARE(stop.skipped[0].property, property);
        QVERIFY(!stop.skipped[0].reason.isEmpty());
        QCOMPARE(stop.skipped[1].property, QStringLiteral("Wrong"));
        // Its line is after 4; with the list row it is later still, since the list takes three
        // lines.
        QVERIFY(stop.skipped[1].line > 4);
        QCOMPARE(s->Count(), 5);
        QCOMPARE(s->Caption(), QStringLiteral("before"));
        // Ratio = 2.5 after the skipped line took effect, and Loaded() ran once.
        QCOMPARE(s->Ratio(), 2.5);
        QCOMPARE(s->loadedCalls, 1);
        QVERIFY(!s->IsLoading() && !s->IsReading());
    }

    // A stop after a skip reports both.
    void skipThenStop()
    {
        TComponent root;
        auto* s = new TSample(&root);
        const ReadStop stop = ReadComponentText(
            sampleText({ QStringLiteral("Bogus = 1"), QStringLiteral("Count = 'x'"), QStringLiteral("Ratio = 2.5") }),
            s);
        QVERIFY(stop.stopped);
        QCOMPARE(stop.line, 3);
        QCOMPARE(int(stop.skipped.size()), 1);
        QCOMPARE(stop.skipped[0].line, 2);
        // The stop means no Loaded(), while the earlier skip is still reported.
        QCOMPARE(s->loadedCalls, 0);
    }

    void syntaxErrorChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("  \n\n ");
        QTest::newRow("no header") << QStringLiteral("Count = 5\nend\n");
        QTest::newRow("header without class") << QStringLiteral("object Sample:\n  Count = 5\nend\n");
        QTest::newRow("missing end") << QStringLiteral("object Sample: TSample\n  Count = 5\n");
        QTest::newRow("missing value") << QStringLiteral("object Sample: TSample\n  Count = 5\n  Ratio =\nend\n");
        QTest::newRow("missing equals") << QStringLiteral("object Sample: TSample\n  Count 5\nend\n");
        QTest::newRow("unterminated string")
            << QStringLiteral("object Sample: TSample\n  Count = 5\n  Caption = 'abc\nend\n");
        QTest::newRow("set without comma") << QStringLiteral("object Sample: TSample\n  Options = [opA opB]\nend\n");
        QTest::newRow("bad binary") << QStringLiteral("object Sample: TSample\n  Data = {12G4}\nend\n");
        QTest::newRow("odd binary") << QStringLiteral("object Sample: TSample\n  Data = {123}\nend\n");
        QTest::newRow("dangling plus") << QStringLiteral("object Sample: TSample\n  Caption = 'a' +\nend\n");
        QTest::newRow("unclosed list") << QStringLiteral("object Sample: TSample\n  Lines.Strings = ('a'\nend\n");
        // Anything after the closing end is a syntax fault.
        QTest::newRow("text after end") << QStringLiteral("object Sample: TSample\n  Count = 5\nend\nCount = 6\n");
        QTest::newRow("property after child")
            << QStringLiteral("object Sample: TSample\n  object I: TItem\n  end\n  Count = 5\nend\n");
        QTest::newRow("bad number") << QStringLiteral("object Sample: TSample\n  Count = 12abc\nend\n");
        QTest::newRow("character code") << QStringLiteral("object Sample: TSample\n  Caption = #\nend\n");
        QTest::newRow("character out of range")
            << QStringLiteral("object Sample: TSample\n  Caption = #99999999\nend\n");
        QTest::newRow("bad hex") << QStringLiteral("object Sample: TSample\n  Count = $\nend\n");
        QString deep;
        // 100000 nested headers without ends must be refused with EConvertError like any syntax
        // fault.
        for (int i = 0; i < 100000; ++i)
            deep += QStringLiteral("object A: TItem\n");
        QTest::newRow("nested too deeply") << deep;
        QTest::newRow("error in last line")
            << QStringLiteral("object Sample: TSample\n  Count = 5\n  Ratio = 1.5\n  )\nend\n");
    }
    void syntaxErrorChangesNothing()
    {
        QFETCH(QString, text);
        TComponent root;
        auto* s = new TSample(&root);
        // Name and Count are set first so the checks below show they were left as they were.
        s->SetName(QStringLiteral("Before"));
        s->SetCount(1);
        QVERIFY_THROWS_EXCEPTION(EConvertError, ReadComponentText(text, s));
        QCOMPARE(s->Name(), QStringLiteral("Before"));
        QCOMPARE(s->Count(), 1);
        QCOMPARE(s->Ratio(), 0.0);
        // No child component was created either.
        QCOMPARE(root.ComponentCount(), 1);
        QVERIFY(!s->IsLoading());
    }

    void syntaxErrorNamesItsLine()
    {
        TComponent root;
        auto* s = new TSample(&root);
        try {
            ReadComponentText(QStringLiteral("object Sample: TSample\n  Count = 5\n  Caption = 'abc\nend\n"), s);
            QFAIL("no error");
        } catch (const EConvertError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("line 3")), qPrintable(e.Message()));
        }
    }

    // What a faulty text reports comes from the language file: each language says it in its
    // own words (a text spelt in the code, or a key without text, reads the same in both).
    void faultsInTheUsersLanguage_data()
    {
        // Every syntax row, plus rows that stop or skip instead of throwing.
        syntaxErrorChangesNothing_data();
        QTest::newRow("unknown property") << QStringLiteral("object Sample: TSample\n  Bogus = 1\nend\n");
        QTest::newRow("invalid value") << QStringLiteral("object Sample: TSample\n  Count = 'x'\nend\n");
        QTest::newRow("read-only") << QStringLiteral("object Sample: TSample\n  FieldsCount = 2\nend\n");
        QTest::newRow("unknown class") << QStringLiteral("object Sample: TSample\n  object X: TNoSuch\n  end\nend\n");
        // "Other" already exists in the root the report builds, so the header name is taken.
        QTest::newRow("name taken") << QStringLiteral("object Other: TSample\nend\n");
        // "inherited" names a child that does not exist.
        QTest::newRow("no such child") << QStringLiteral(
            "object Sample: TSample\n  inherited Gone: TItem\n  end\nend\n");
    }
    void faultsInTheUsersLanguage()
    {
        QFETCH(QString, text);
        // Switches the shipped texts, builds a fresh root with "Other" taken and a sample named
        // Sample, reads, and returns the stop reason, else the first skip reason, else an empty
        // string.
        const auto report = [&text](const QString& language) {
            TestSupport::useShippedTexts(language);
            TComponent root;
            auto* taken = new TComponent(&root);
            taken->SetName(QStringLiteral("Other"));
            auto* s = new TSample(&root);
            s->SetName(QStringLiteral("Sample"));
            try {
                const ReadStop stop = ReadComponentText(text, s);
                return stop.stopped ? stop.reason : stop.skipped.empty() ? QString() : stop.skipped.front().reason;
            } catch (const Exception& e) {
                // The detail after the line number.
                return e.Message().mid(e.Message().indexOf(QStringLiteral(": ")) + 2);
            }
        };
        const QString german = report(QStringLiteral("Deutsch"));
        const QString english = report(QStringLiteral("English"));
        QVERIFY(!german.isEmpty());
        // German must be nonempty, so every row yields some message, and must differ from English.
        QVERIFY2(german != english, qPrintable(german));
    }

    void headerNameIsTaken()
    {
        TComponent root;
        auto* taken = new TComponent(&root);
        taken->SetName(QStringLiteral("Other"));
        auto* s = new TSample(&root);
        s->SetName(QStringLiteral("Mine"));
        // OTHER matches Other ignoring case, so the read stops at the header before any property;
        // name and Count stay.
        ReadStop stop = ReadComponentText(QStringLiteral("object OTHER: TSample\n  Count = 5\nend\n"), s);
        QVERIFY(stop.stopped);
        QCOMPARE(stop.line, 1);
        QCOMPARE(s->Name(), QStringLiteral("Mine"));
        QCOMPARE(s->Count(), 0);
        // A free name is taken; the class in the header is not compared.
        stop = ReadComponentText(QStringLiteral("object Renamed: TWhatever\n  Count = 5\nend\n"), s);
        QVERIFY(!stop.stopped);
        QCOMPARE(s->Name(), QStringLiteral("Renamed"));
        QCOMPARE(s->Count(), 5);
    }

    void ownedAndParentedChildren()
    {
        TComponent form;
        form.SetName(QStringLiteral("Form"));
        auto* source = new TComponent(&form);
        source->SetName(QStringLiteral("Source1"));
        auto* box = new TBox(&form);
        box->SetName(QStringLiteral("Box"));
        box->SetZoom(250);
        box->SetSource(source);
        TComponent elsewhere;
        auto* foreign = new TItem(&elsewhere); // shown on the box, owned by another component
        foreign->SetName(QStringLiteral("Foreign"));
        foreign->SetParent(box);
        for (int i = 1; i <= 3; ++i) {
            auto* item = new TItem(&form);
            item->SetName(QStringLiteral("Item%1").arg(i));
            // Item i gets Left i * 1.25, so Item2 reads back as 2.5.
            item->SetLeft(i * 1.25);
            item->SetTop(0.1 * i);
            item->SetCaption(QStringLiteral("Caption %1").arg(i));
            item->SetParent(box);
        }
        auto* inner = new TBox(&form);
        inner->SetName(QStringLiteral("Inner"));
        inner->SetParent(box);
        auto* deep = new TItem(&form);
        deep->SetName(QStringLiteral("Deep"));
        // clNone is written by its name.
        deep->SetColor(clNone);
        deep->SetParent(inner);

        const QString text = WriteComponentText(box);
        // Foreign is a control of box but owned by elsewhere, so GetChildren leaves it out.
        QVERIFY(!text.contains(QStringLiteral("Foreign")));
        QVERIFY(text.contains(QStringLiteral("  Source = Source1\n")));
        QVERIFY(text.contains(QStringLiteral("\n  object Item1: TItem\n    Left = 1.25\n")));
        // Deep's block holds only Color: zero Left and Top and an empty Caption are left out, and
        // the ends close Deep, then Inner, then Box.
        QVERIFY(text.contains(QStringLiteral("\n    object Deep: TItem\n      Color = clNone\n    end\n  end\nend\n")));

        TComponent form2;
        form2.SetName(QStringLiteral("Form"));
        auto* source2 = new TComponent(&form2);
        source2->SetName(QStringLiteral("Source1"));
        // box2 is unnamed; its name comes from the header.
        auto* box2 = new TBox(&form2);
        const ReadStop stop = ReadComponentText(text, box2);
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QCOMPARE(box2->Name(), QStringLiteral("Box"));
        QCOMPARE(box2->Zoom(), 250);
        QCOMPARE(box2->Source(), source2);
        // Three items and Inner; Foreign was not in the text.
        QCOMPARE(box2->ControlCount(), 4);
        auto* item2 = qobject_cast<TItem*>(form2.FindComponent(QStringLiteral("item2")));
        QVERIFY(item2);
        // Children read are owned by the root form2, not by box2, and shown on box2.
        QCOMPARE(item2->Owner(), &form2);
        QCOMPARE(item2->Parent(), box2);
        QCOMPARE(item2->Left(), 2.5);
        QCOMPARE(item2->Top(), 0.1 * 2);
        QCOMPARE(item2->Caption(), QStringLiteral("Caption 2"));
        // Each child read gets Loaded() once.
        QCOMPARE(item2->loadedCalls, 1);
        QVERIFY(!item2->IsLoading());
        auto* deep2 = qobject_cast<TItem*>(form2.FindComponent(QStringLiteral("Deep")));
        QVERIFY(deep2);
        QCOMPARE(deep2->Owner(), &form2);
        QCOMPARE(deep2->Parent(), form2.FindComponent(QStringLiteral("Inner")));
        QCOMPARE(deep2->Color().value, clNone.value);
        QCOMPARE(box2->loadedCalls, 1);
        QCOMPARE(WriteComponentText(box2), text);
    }

    void componentWithoutOwnerIsItsOwnRoot()
    {
        // With no owner, box is its own root, so the items it owns are written as its children.
        TBox box;
        box.SetName(QStringLiteral("Box"));
        auto* item = new TItem(&box);
        item->SetName(QStringLiteral("Item"));
        item->SetParent(&box);
        const QString text = WriteComponentText(&box);
        QVERIFY(text.contains(QStringLiteral("  object Item: TItem\n")));
        TBox fresh;
        QVERIFY(!ReadComponentText(text, &fresh).stopped);
        TComponent* read = fresh.FindComponent(QStringLiteral("Item"));
        QVERIFY(read);
        QCOMPARE(read->Parent(), &fresh);
        QCOMPARE(WriteComponentText(&fresh), text);
    }

    void childWhoseNameIsTakenStops()
    {
        TComponent form;
        auto* box = new TBox(&form);
        const QString text = QStringLiteral("object Box: TBox\n"
                                            "  Zoom = 150\n"
                                            "  object A: TItem\n"
                                            "    Caption = 'a'\n"
                                            "  end\n"
                                            "  object B: TItem\n"
                                            "  end\n"
                                            "end\n");
        // The first read creates A and B owned by form, which then holds box, A and B.
        QVERIFY(!ReadComponentText(text, box).stopped);
        QCOMPARE(form.ComponentCount(), 3);
        box->SetZoom(100);
        const ReadStop stop = ReadComponentText(text, box);
        QVERIFY(stop.stopped);
        QCOMPARE(stop.line, 3);
        QCOMPARE(stop.property, QStringLiteral("A"));
        QCOMPARE(box->Zoom(), 150); // the lines before it took effect
        // The counts equal those after the first read: nothing was added.
        QCOMPARE(form.ComponentCount(), 3);
        QCOMPARE(box->ControlCount(), 2);
    }

    // The block of an unregistered class is left out whole, its children with it; the objects
    // after it are read.
    void unregisteredClassIsSkippedWithItsBlock()
    {
        TComponent form;
        auto* box = new TBox(&form);
        const ReadStop stop = ReadComponentText(QStringLiteral("object Box: TBox\n"
                                                               "  object A: TItem\n"
                                                               "  end\n"
                                                               "  object B: TUnknownThing\n"
                                                               "    Count = 3\n"
                                                               "    object D: TItem\n"
                                                               "    end\n"
                                                               "  end\n"
                                                               "  object C: TItem\n"
                                                               "  end\n"
                                                               "end\n"),
            box);
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QCOMPARE(int(stop.skipped.size()), 1);
        QCOMPARE(stop.skipped[0].line, 4);
        QCOMPARE(stop.skipped[0].lastLine, 8);
        // For a skipped class the property field holds the class name.
        QCOMPARE(stop.skipped[0].property, QStringLiteral("TUnknownThing"));
        QVERIFY(form.FindComponent(QStringLiteral("A")));
        QVERIFY(!form.FindComponent(QStringLiteral("B")));
        QVERIFY(!form.FindComponent(QStringLiteral("D")));
        QVERIFY(form.FindComponent(QStringLiteral("C")));
        // Only A and C became controls of box.
        QCOMPARE(box->ControlCount(), 2);
        auto* a = qobject_cast<TItem*>(form.FindComponent(QStringLiteral("A")));
        QCOMPARE(a->loadedCalls, 1);
        QVERIFY(!a->IsLoading());
    }

    void references()
    {
        TComponent module;
        module.SetName(QStringLiteral("ColorModule"));
        auto* table = new TComponent(&module);
        table->SetName(QStringLiteral("CTSource"));
        // RegisterModule makes CTSource reachable as ColorModule.CTSource from other roots.
        RegisterModule(&module);

        TComponent form;
        form.SetName(QStringLiteral("Designer"));
        auto* group = new TComponent(&form);
        group->SetName(QStringLiteral("Group"));
        auto* nested = new TComponent(group);
        nested->SetName(QStringLiteral("Nested"));
        auto* s = new TSample(&form);
        auto* box = new TBox(&form);

        // Written by name, qualified by the owner's name when the owner is not the root.
        s->SetLink(table);
        box->SetSource(nested);
        QVERIFY(WriteComponentText(s).contains(QStringLiteral("  Link = ColorModule.CTSource\n")));
        QVERIFY(WriteComponentText(box).contains(QStringLiteral("  Source = Group.Nested\n")));

        s->SetLink(nullptr);
        box->SetSource(nullptr);
        // Qualified names resolve ignoring case.
        QVERIFY(!ReadComponentText(sampleText({ QStringLiteral("Link = colormodule.ctsource") }), s).stopped);
        QCOMPARE(s->Link(), table);
        QVERIFY(!ReadComponentText(QStringLiteral("object Box: TBox\n  Source = Group.Nested\nend\n"), box).stopped);
        QCOMPARE(box->Source(), nested);
        // An unqualified name resolves among the root's own components.
        QVERIFY(!ReadComponentText(sampleText({ QStringLiteral("Link = group") }), s).stopped);
        QCOMPARE(s->Link(), group);
        // Unresolved names are dropped without a stop; nil clears.
        QVERIFY(!ReadComponentText(sampleText({ QStringLiteral("Link = Nowhere.Nothing") }), s).stopped);
        QCOMPARE(s->Link(), group);
        QVERIFY(!ReadComponentText(sampleText({ QStringLiteral("Link = nil") }), s).stopped);
        QCOMPARE(s->Link(), nullptr);

        // Once the module is unregistered its qualified name no longer resolves; Link stays
        // nullptr and the read does not stop.
        UnregisterModule(&module);
        QVERIFY(!ReadComponentText(sampleText({ QStringLiteral("Link = ColorModule.CTSource") }), s).stopped);
        QCOMPARE(s->Link(), nullptr);
    }

    void referenceToWrongClassIsDropped()
    {
        TComponent form;
        auto* plain = new TComponent(&form);
        plain->SetName(QStringLiteral("Plain"));
        auto* item = new TItem(&form);
        item->SetName(QStringLiteral("Item"));
        auto* box = new TBox(&form);
        QVERIFY(!ReadComponentText(QStringLiteral("object Box: TBox\n  Focus = Item\nend\n"), box).stopped);
        QCOMPARE(box->Focus(), item);
        // Focus takes a TItem; Plain is a plain TComponent, so the reference is dropped without a
        // stop and Focus keeps item.
        QVERIFY(!ReadComponentText(QStringLiteral("object Box: TBox\n  Focus = Plain\nend\n"), box).stopped);
        QCOMPARE(box->Focus(), item);
    }

    void binaryDataSpansLines()
    {
        TComponent root;
        auto* s = new TSample(&root);
        QByteArray data;
        // Bytes 0, 7, 14, 21, ... make the first hex digits 00070E15.
        for (int i = 0; i < 70; ++i)
            data.append(char(i * 7));
        s->data = data;
        const QString text = WriteComponentText(s);
        QVERIFY(text.contains(QStringLiteral("  Data = {\n    00070E15")));
        const QStringList lines = text.split(QLatin1Char('\n'));
        const int at = int(lines.indexOf(QStringLiteral("  Data = {")));
        // A full line is 4 spaces and 64 hex digits, i.e. 32 bytes; 70 bytes give lines of 32, 32
        // and 6 bytes, so the closing brace ends the third.
        QCOMPARE(lines.at(at + 1).size(), 4 + 64);
        QVERIFY(lines.at(at + 3).endsWith(QLatin1Char('}')));
        TComponent root2;
        auto* fresh = new TSample(&root2);
        QVERIFY(!ReadComponentText(text, fresh).stopped);
        QCOMPARE(fresh->data, data);
    }
};
TN_TEST(ComponentText);
#include "tst_ComponentText.moc"
