/*
 * Exercises the form designer, its size and align dialogs, its alignment palette, the component
 * inspector and the ruler, using a minimal test control. TestBox keeps its bounds in one QRect and
 * exposes properties of several kinds: int, enum, set, colour, double and font. BoxSurface lets
 * the designer read, write and paint those bounds. DesignFixture connects a designer to a surface
 * component and records the designer's callbacks, in order, as strings in events. Each test builds
 * a fresh fixture and adds boxes as children of the surface. It then drives the designer with
 * mouse events at surface coordinates shifted by the designer's margin, or with direct calls.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "ScriptedUi.h"
#include "base/Exceptions.h"
#include "component/Component.h"
#include "component/ComponentStream.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"
#include "widgets/TComponentInspector.h"
#include "widgets/TFormDesigner.h"
#include "widgets/TFormDesignerDialogs.h"
#include "widgets/TRsRuler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPainter>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// A plain control with pixel bounds as properties, for a designer that knows nothing of labels.
class TestBox : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(Graphics::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(Graphics::TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
public:
    // Q_INVOKABLE makes the constructor reachable through QMetaObject::newInstance. Code that
    // knows only the registered class can then create boxes, as pasting text does in
    // clipboardText.
    Q_INVOKABLE explicit TestBox(TComponent* owner = nullptr)
        : TComponent(owner)
    {
    }
    bool IsControl() const override { return true; }
    int Left() const { return r.x(); }
    // moveLeft keeps the width, so setting Left shifts the box instead of resizing it; SetTop
    // works the same way.
    void SetLeft(int v) { r.moveLeft(v); }
    int Top() const { return r.y(); }
    void SetTop(int v) { r.moveTop(v); }
    int Width() const { return r.width(); }
    // setWidth keeps the left edge and changes only the right one; SetHeight keeps the top edge.
    void SetWidth(int v) { r.setWidth(v); }
    int Height() const { return r.height(); }
    void SetHeight(int v) { r.setHeight(v); }
    TColor Color() const { return color; }
    void SetColor(TColor c) { color = c; }
    TFontPitch Pitch() const { return pitch; }
    void SetPitch(TFontPitch p) { pitch = p; }
    TFontStyles Style() const { return style; }
    void SetStyle(TFontStyles s) { style = s; }
    double Ratio() const { return ratio; }
    void SetRatio(double v)
    {
        // A negative ratio throws and leaves the old value in place; the inspector test uses this
        // to check that a refused value raises a message.
        if (v < 0)
            throw Exception(QStringLiteral("negative"));
        ratio = v;
    }
    // Returns the box's own font object. SetFont copies the given font into it with Assign, so the
    // box never holds the caller's pointer.
    TFont* Font() { return &font; }
    void SetFont(TFont* f) { font.Assign(*f); }

    // Defaults to 20x20 at the origin; the inspector test reads a Height of "20" from this
    // default.
    QRect r { 0, 0, 20, 20 };
    TColor color = clWhite;
    TFontPitch pitch = fpDefault;
    TFontStyles style;
    double ratio = 2;
    TFont font;
};

namespace
{
// A 200x100 surface whose control bounds are the boxes' r rectangles, read and written directly.
class BoxSurface : public IDesignSurface
{
public:
    QSize SurfaceSize() const override { return QSize(200, 100); }
    // The static_cast assumes that every control the designer hands over is a TestBox.
    QRect ControlBounds(const TComponent* c) const override { return static_cast<const TestBox*>(c)->r; }
    void SetControlBounds(TComponent* c, const QRect& b) override { static_cast<TestBox*>(c)->r = b; }
    void PaintSurface(QPainter& p) override { p.fillRect(0, 0, 200, 100, Qt::white); }
    void PaintControl(TComponent* c, QPainter& p) override
    {
        p.fillRect(QRect(QPoint(0, 0), static_cast<TestBox*>(c)->r.size()), Qt::blue);
    }
    void WatchControl(TComponent*) override { }
    // Only TestBox text can be pasted; in clipboardText, text for a TComponent is refused with a
    // message.
    bool CanPaste(const QMetaObject* cls) const override { return cls == &TestBox::staticMetaObject; }
};

// Members are destroyed in reverse order. The UI scope and the designer therefore go before root,
// which owns the surface and every box. The scope is declared after ui so that it receives a
// constructed object.
struct DesignFixture {
    TComponent root;
    // Owned by root, so deleting root also deletes the surface.
    TComponent* surface = new TComponent(&root);
    BoxSurface host;
    TFormDesigner designer;
    QStringList events;
    ScriptedUi ui;
    ScopedUi scoped { &ui };

    DesignFixture()
    {
        // Registered before anything can paste boxes from text.
        RegisterComponentClass<TestBox>();
        designer.SetSurface(&host);
        designer.SetDesignControl(surface);
        // The surface and design control are set first, so that GeometryFor can size the widget
        // from them.
        designer.resize(designer.GeometryFor(QPoint()).size());
        designer.OnAddControl = [this](TComponent* c) { events << QStringLiteral("add ") + c->Name(); };
        designer.OnSelectControl
            = [this](TComponent* c) { events << QStringLiteral("select ") + (c ? c->Name() : QStringLiteral("-")); };
        designer.OnMoveSizeControl = [this](TComponent* c) { events << QStringLiteral("moved ") + c->Name(); };
        designer.OnPasteComponent = [this](TComponent* c) { events << QStringLiteral("pasted ") + c->Name(); };
        // Switched on only after all callbacks are set, so no event is missed.
        designer.SetActive(true);
        designer.show();
    }
    TestBox* box(const QString& name, const QRect& r)
    {
        // The owner (root) decides the box's lifetime, while the parent (surface) places it on the
        // surface.
        auto* b = new TestBox(&root);
        b->SetName(name);
        b->r = r;
        b->SetParent(surface);
        return b;
    }
    // Turns surface coordinates into widget coordinates. With a margin of m, the surface point
    // (15,15) becomes (15+m,15+m).
    static QPoint at(const QPoint& p) { return p + QPoint(TFormDesigner::Margin(), TFormDesigner::Margin()); }
};
} // namespace

class DesignerWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectionAndItsEvents()
    {
        DesignFixture f;
        TestBox* a = f.box(QStringLiteral("A"), QRect(10, 10, 20, 20));
        TestBox* b = f.box(QStringLiteral("B"), QRect(50, 10, 20, 20));
        // (15,15) lies inside A, which spans 10 to 30 on both axes.
        QTest::mouseClick(&f.designer, Qt::LeftButton, {}, f.at(QPoint(15, 15)));
        QVERIFY(a->IsDesigning()); // picked up when the designer looks at its controls
        QTest::mouseClick(&f.designer, Qt::LeftButton, Qt::ShiftModifier, f.at(QPoint(55, 15)));
        QCOMPARE(f.designer.SelectedControls(), (QList<TComponent*> { a, b }));
        // A control is reported as added once, right before it is first selected.
        QCOMPARE(f.events, QStringList({ "add A", "select A", "add B", "select B" }));
        // Shift-click on a selected one takes it out.
        QTest::mouseClick(&f.designer, Qt::LeftButton, Qt::ShiftModifier, f.at(QPoint(15, 15)));
        QCOMPARE(f.designer.SelectedControls(), (QList<TComponent*> { b }));
        // A click on the empty surface clears it.
        f.events.clear();
        // (150,80) hits no box, so the click clears the selection.
        QTest::mouseClick(&f.designer, Qt::LeftButton, {}, f.at(QPoint(150, 80)));
        QCOMPARE(f.designer.SelectionCount(), 0);
        QCOMPARE(f.events, QStringList { "select -" });
        // Switched off: no designing state, no selection.
        f.designer.SelectAll();
        f.designer.SetActive(false);
        QVERIFY(!a->IsDesigning());
        QCOMPARE(f.designer.SelectionCount(), 0);
    }

    void moveSizeAlignAndLocks()
    {
        DesignFixture f;
        TestBox* a = f.box(QStringLiteral("A"), QRect(10, 10, 20, 20));
        TestBox* b = f.box(QStringLiteral("B"), QRect(50, 30, 30, 10));
        TestBox* c = f.box(QStringLiteral("C"), QRect(100, 60, 10, 10));
        f.designer.Select(a);
        // The bottom-right handle sizes; the top-left corner stays.
        QTest::mousePress(&f.designer, Qt::LeftButton, {}, f.at(QPoint(30, 30)));
        QTest::mouseMove(&f.designer, f.at(QPoint(40, 35)));
        QTest::mouseRelease(&f.designer, Qt::LeftButton, {}, f.at(QPoint(40, 35)));
        QCOMPARE(a->r, QRect(10, 10, 30, 25));
        QVERIFY(f.events.contains(QStringLiteral("moved A")));
        f.designer.SelectAll();
        f.designer.LockedControls = QStringList { QStringLiteral("c") }; // names without regard to case
        // The leftmost unlocked left edge is A's 10, so B moves from 50 to 10, and locked C stays
        // at 100.
        f.designer.AlignSelection(TFormDesigner::haLeft, TFormDesigner::vaNoChange);
        QCOMPARE(b->r.x(), 10);
        QCOMPARE(c->r.x(), 100);
        // Only the height is set, to 7. B keeps its width of 30, and locked C keeps its size.
        f.designer.SizeSelection(TFormDesigner::srGrow, 0, TFormDesigner::srValue, 7);
        QCOMPARE(b->r.size(), QSize(30, 7));
        QCOMPARE(c->r.size(), QSize(10, 10));
        // A moves from 10 to 13, and locked C does not move.
        f.designer.MoveSelection(3, 0);
        QCOMPARE(a->r.x(), 13);
        QCOMPARE(c->r.x(), 100);
        // Space equally: the gaps between three become one size.
        f.designer.LockedControls.clear();
        a->r = QRect(0, 0, 10, 10);
        b->r = QRect(15, 0, 20, 10);
        c->r = QRect(90, 0, 10, 10);
        // A and C span 0 to 100, and the widths add up to 10+20+10=40. The 60 pixels left over
        // give two gaps of 30, so B starts at 10+30=40.
        f.designer.AlignSelection(TFormDesigner::haSpaceEqually, TFormDesigner::vaNoChange);
        QCOMPARE(b->r.x(), 40);
    }

    void dialogsAndPalette()
    {
        DesignFixture f;
        TestBox* a = f.box(QStringLiteral("A"), QRect(10, 10, 20, 20));
        TestBox* b = f.box(QStringLiteral("B"), QRect(50, 30, 30, 10));
        f.designer.SelectAll();
        // The size dialog, answered as a user would: height to 12 pixels.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<TSizeDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->HeightGroup()->button(TFormDesigner::srValue)->setChecked(true);
            d->HeightEdit()->setValue(12);
            d->accept();
        });
        f.designer.ShowSizeDialog();
        // Both widths stay as they were, and only the heights become 12.
        QCOMPARE(a->r.size(), QSize(20, 12));
        QCOMPARE(b->r.size(), QSize(30, 12));
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<TAlignDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->VerticalGroup()->button(TFormDesigner::vaBottom)->setChecked(true);
            d->accept();
        });
        f.designer.ShowAlignDialog();
        // With vaBottom, the bottom edges match.
        QCOMPARE(b->r.y() + b->r.height(), a->r.y() + a->r.height());
        // The palette's first button aligns the left edges.
        f.designer.ShowAlignmentPalette();
        auto* palette = f.designer.findChild<TAlignmentPalette*>();
        QVERIFY(palette && palette->isVisible());
        // "align0" is the object name of the palette's first button; clicking it moves B's left
        // edge to A's 10.
        palette->findChild<QToolButton*>(QStringLiteral("align0"))->click();
        QCOMPARE(b->r.x(), 10);
    }

    void rubberBandAndZOrder()
    {
        DesignFixture f;
        TestBox* a = f.box(QStringLiteral("A"), QRect(10, 10, 20, 20));
        TestBox* b = f.box(QStringLiteral("B"), QRect(20, 20, 20, 20));
        f.box(QStringLiteral("C"), QRect(150, 60, 10, 10));
        // (25,25) lies in both A and B; B was added later, so it is on top.
        QCOMPARE(f.designer.ControlAt(f.at(QPoint(25, 25))), b);
        f.designer.BringToFront(a);
        QCOMPARE(f.designer.ControlAt(f.at(QPoint(25, 25))), a);
        f.designer.SendToBack(a);
        // Sending A to the back puts it at index 0 of the surface's control list.
        QCOMPARE(f.surface->Controls(0), a);
        // The band from (5,5) to (22,22) only partly covers A (10 to 30) and B (20 to 40), and
        // misses C at 150. Both A and B are selected, so touching a control is enough.
        QTest::mousePress(&f.designer, Qt::LeftButton, {}, f.at(QPoint(5, 5)));
        QTest::mouseMove(&f.designer, f.at(QPoint(22, 22)));
        QTest::mouseRelease(&f.designer, Qt::LeftButton, {}, f.at(QPoint(22, 22)));
        QCOMPARE(f.designer.SelectionCount(), 2);
    }

    void clipboardText()
    {
        DesignFixture f;
        f.box(QStringLiteral("A"), QRect(10, 10, 20, 20));
        f.box(QStringLiteral("B"), QRect(50, 10, 20, 20));
        f.designer.SelectAll();
        const QString text = f.designer.SelectionText();
        QVERIFY(text.startsWith(QStringLiteral("object A: TestBox")));
        f.events.clear();
        f.designer.PasteText(text);
        // The two originals plus two pasted copies make 4. The copies come after the originals, at
        // indices 2 and 3, and the copy of B keeps B's bounds.
        QCOMPARE(f.surface->ControlCount(), 4);
        QCOMPARE(f.surface->Controls(2)->Name(), QStringLiteral("estBox1"));
        QCOMPARE(static_cast<TestBox*>(f.surface->Controls(3))->r, QRect(50, 10, 20, 20));
        QCOMPARE(f.events.first(), QStringLiteral("pasted estBox1"));
        QCOMPARE(f.designer.SelectionCount(), 2);
        // Unbalanced or foreign text: a message, nothing pasted.
        f.designer.PasteText(QStringLiteral("object A: TestBox\n"));
        f.designer.PasteText(QStringLiteral("object Z: TComponent\nend\n"));
        f.designer.PasteText(QStringLiteral("hello"));
        QCOMPARE(f.surface->ControlCount(), 4);
        QCOMPARE(f.ui.errors().size(), 3);
    }

    void inspectorCommonPropertiesAndEditors()
    {
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        TComponent root;
        auto* a = new TestBox(&root);
        a->SetName(QStringLiteral("A"));
        auto* b = new TestBox(&root);
        b->SetName(QStringLiteral("B"));
        b->r.setWidth(33);
        TComponentInspector insp;
        // Entries are written as property=display name; "color" still matches the Color property.
        insp.Dictionary = QStringList { QStringLiteral("Width=Breite"), QStringLiteral("color=Farbe") };
        // Between BeginUpdate and EndUpdate, rows are held back; they are built from all added
        // instances once EndUpdate is called.
        insp.BeginUpdate();
        insp.SetInstance(nullptr);
        insp.AddInstance(a);
        insp.AddInstance(b);
        QCOMPARE(insp.RowCount(), 0); // held back
        insp.EndUpdate();
        // With two instances, Name gets no row.
        QVERIFY(insp.RowOf(QStringLiteral("Name")) < 0);
        const int width = insp.RowOf(QStringLiteral("Width"));
        QCOMPARE(insp.DisplayName(width), QStringLiteral("Breite"));
        QCOMPARE(insp.DisplayName(insp.RowOf(QStringLiteral("Color"))), QStringLiteral("Farbe"));
        // A is 20 wide and B is 33, so the shared value is empty. Both heights are 20, so Height
        // shows "20".
        QCOMPARE(insp.ValueText(width), QString()); // they differ
        QCOMPARE(insp.ValueText(insp.RowOf(QStringLiteral("Height"))), QStringLiteral("20"));
        // A written value goes to every instance.
        QVERIFY(insp.SetValueText(width, QStringLiteral("44")));
        QCOMPARE(a->r.width(), 44);
        QCOMPARE(b->r.width(), 44);
        // Editors by kind: enumeration, set members, colour with clNone, font unfolded.
        const int pitch = insp.RowOf(QStringLiteral("Pitch"));
        QCOMPARE(insp.ButtonType(pitch), TComponentInspector::btDropDown);
        QCOMPARE(insp.ValuesList(pitch), QStringList({ "fpDefault", "fpVariable", "fpFixed" }));
        QVERIFY(insp.SetValueText(pitch, QStringLiteral("fpFixed")));
        QCOMPARE(b->pitch, fpFixed);
        // Each set member has its own True/False row. A's style starts empty, so it becomes just
        // fsItalic.
        QVERIFY(insp.SetValueText(insp.RowOf(QStringLiteral("Style.fsItalic")), QStringLiteral("True")));
        QCOMPARE(a->style, TFontStyles(fsItalic));
        // The whole set, written in brackets, replaces the old members and is shown back in the
        // same form.
        QVERIFY(insp.SetValueText(insp.RowOf(QStringLiteral("Style")), QStringLiteral("[fsBold,fsUnderline]")));
        QCOMPARE(b->style, TFontStyles(fsBold | fsUnderline));
        QCOMPARE(insp.ValueText(insp.RowOf(QStringLiteral("Style"))), QStringLiteral("[fsBold,fsUnderline]"));
        const int color = insp.RowOf(QStringLiteral("Color"));
        QVERIFY(insp.ValuesList(color).contains(QStringLiteral("clNone")));
        QVERIFY(insp.SetValueText(color, QStringLiteral("clNone")));
        QCOMPARE(a->color.value, clNone.value);
        // The hex text "$000000FF" gives clRed's value, and the value is then shown by its name.
        QVERIFY(insp.SetValueText(color, QStringLiteral("$000000FF")));
        QCOMPARE(b->color.value, clRed.value);
        QCOMPARE(insp.ValueText(color), QStringLiteral("clRed"));
        // Font opens a dialog, and its properties also appear as sub-rows such as Font.Name.
        QCOMPARE(insp.ButtonType(insp.RowOf(QStringLiteral("Font"))), TComponentInspector::btDialog);
        QVERIFY(insp.SetValueText(insp.RowOf(QStringLiteral("Font.Name")), QStringLiteral("Arial")));
        QCOMPARE(b->font.Name(), QStringLiteral("Arial"));
        QVERIFY(insp.SetValueText(insp.RowOf(QStringLiteral("Ratio")), QStringLiteral("2.5")));
        QCOMPARE(a->ratio, 2.5);
        // Bad input: a message and the old value stays.
        QVERIFY(!insp.SetValueText(width, QStringLiteral("abc")));
        QVERIFY(!insp.SetValueText(insp.RowOf(QStringLiteral("Ratio")), QStringLiteral("-1")));
        QCOMPARE(a->ratio, 2.5);
        QCOMPARE(a->r.width(), 44);
        QCOMPARE(ui.errors().size(), 2);
        // The new-value callback may change the text or refuse it.
        insp.OnSetValue = [](int, QString& v, bool& accept) {
            accept = v != QLatin1String("9");
            v = v + QLatin1Char('0');
        };
        QVERIFY(insp.SetValueText(width, QStringLiteral("5")));
        QCOMPARE(a->r.width(), 50);
        QVERIFY(!insp.SetValueText(width, QStringLiteral("9")));
        QCOMPARE(a->r.width(), 50);
        // An object that goes away leaves the inspector.
        delete b;
        QCOMPARE(insp.InstanceCount(), 1);
        // A null instance clears every instance, and with them all rows.
        insp.SetInstance(nullptr);
        QCOMPARE(insp.RowCount(), 0);
    }

    void rulerFollowsZoomAndScrolling()
    {
        TRsRuler ruler;
        ruler.resize(400, 25);
        ruler.SetScale(100);
        QCOMPARE(ruler.LabelStep(), 20); // 3.78 px a mm: numbers every 20 mm
        ruler.SetScale(400);
        QCOMPARE(ruler.LabelStep(), 5);
        ruler.SetOffset(-100);
        QCOMPARE(ruler.Offset(), -100);
        // Millimetre 10 at zoom 400 and offset -100: 51 pixels in, a long tick.
        QImage img(ruler.size(), QImage::Format_ARGB32);
        ruler.render(&img);
        // At zoom 400, 10 mm is about 151 pixels; with the offset of -100 that gives 51.
        const int x = -100 + qRound(10 * ruler.PixelsPerMM());
        QCOMPARE(x, 51);
        // The mask drops alpha, so only the colour is compared. Row 14 is black as well as row 20,
        // which shows how far up the tick reaches.
        QCOMPARE(img.pixel(x, 20) & 0xFFFFFF, 0x000000u);
        QCOMPARE(img.pixel(x, 14) & 0xFFFFFF, 0x000000u);
    }
};

TN_TEST(DesignerWidgets);
#include "tst_DesignerWidgets.moc"
