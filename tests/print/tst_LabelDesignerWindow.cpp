/*
 * Drives the label designer window as a user would, through its actions, mouse, keys and component
 * inspector, with German texts loaded for the whole case. Fixture creates a template data set
 * whose DesignLayout blob may hold a layout, plus label records with three columns. open() shows a
 * window over them with a fixed scroll-box size, so the fitted zoom is the same on every run.
 * layoutOf writes layouts on a panel of its own to seed the template. The tests cover zoom
 * fitting, status texts, element creation, moves in exact millimetres, locks, saving and asking on
 * close, partly read layouts, clipboard, z-order, docking, rubber-band selection and inspector
 * editing.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "ScriptedUi.h"
#include "Tf_designer.h"
#include "data/TdxMemData.h"
#include "design/DesignHelpers.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignColorText.h"
#include "design/TDesignImage.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"
#include "design/TDesignText.h"
#include "support_PrintDialogFixtures.h"
#include "widgets/TComponentInspector.h"
#include "widgets/TFormDesigner.h"
#include "widgets/TRsRuler.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{
// A template record whose BLOB field holds the layout, and label records to choose columns from.
struct Fixture {
    // owner is the parent of the data sets and the source, so they go with the fixture.
    TComponent owner;
    TdxMemData* templates;
    TdxMemData* records;
    TDataSource* recordSource;
    ScriptedUi ui;
    // Members are built in the order they are declared, so scoped routes messages to ui only after
    // ui exists, and stops before ui is destroyed.
    ScopedUi scoped { &ui };

    explicit Fixture(const QString& layout = QString())
    {
        templates = new TdxMemData(&owner);
        templates->AddField(QStringLiteral("ID"), ftInteger);
        templates->AddField(QStringLiteral("DesignLayout"), ftBlob);
        templates->Open();
        templates->Append();
        templates->SetFieldValue(1, 1);
        // The record is posted first; a layout is then written through Edit and Post. Without a
        // layout the blob stays empty.
        templates->Post();
        if (!layout.isEmpty()) {
            templates->Edit();
            field().SetAsString(layout);
            templates->Post();
        }
        // The label records have no rows, so only their columns matter, for example as the choices
        // for CaptionField.
        records = new TdxMemData(&owner);
        for (const char* f : { "Aktennummer", "Name", "Vorname" })
            records->AddField(QString::fromLatin1(f), ftString, 40);
        records->Open();
        recordSource = new TDataSource(&owner);
        recordSource->SetDataSet(records);
    }
    // Each call makes a fresh field naming DesignLayout, so stored() always reads what is
    // currently posted.
    TField field() const { return TField(templates, QStringLiteral("DesignLayout")); }
    QString stored() const { return field().AsString(); }

    // A window shown (not modally) at the label's size; FormShow has run.
    std::unique_ptr<Tf_designer> open(double width = 50, double height = 30, QSize sb = QSize(575, 483))
    {
        // The design field and data source are set before show, because showing is where the
        // window reads the layout and fits the zoom. The default 575 x 483 scroll box gives zoom
        // 290 for a 50 x 30 label.
        auto w = std::make_unique<Tf_designer>();
        w->ScrollBox()->setFixedSize(sb);
        w->SetDesignField(field());
        w->Surface()->SetDataSource(recordSource);
        w->SetLabelSize(width, height);
        w->show();
        return w;
    }
};

// A layout made by a surface of its own, as a template stores it.
QString layoutOf(const std::function<void(TComponent*, TDesignPanel*)>& fill, double w = 50, double h = 30)
{
    TComponent owner;
    auto* panel = new TDesignPanel(&owner);
    panel->SetName(QStringLiteral("lp_main"));
    // The panel's own size is stored in the layout; storedSizeGivesWayToTheLabel seeds it with a
    // size different from the label's.
    panel->SetHeight(h);
    panel->SetWidth(w);
    fill(&owner, panel);
    QString s;
    // A failed save returns an empty string, which Fixture takes as no layout at all.
    if (!panel->SaveToString(s))
        return QString();
    return s;
}

TCustomDesignCtrl* element(Tf_designer& w, int i)
{
    // Gives null if that control is not a design element.
    return qobject_cast<TCustomDesignCtrl*>(w.Surface()->Controls(i));
}

// The centre of an element in the designer widget's coordinates.
QPoint centre(const Tf_designer& w, const TCustomDesignCtrl* c)
{
    const int m = TFormDesigner::Margin();
    (void)w;
    // Integer halving rounds down, so for an odd pixel size the point lies half a pixel left of or
    // above the true centre.
    return QPoint(m + c->PixelLeft() + c->PixelWidth() / 2, m + c->PixelTop() + c->PixelHeight() / 2);
}

QString mm2(double v)
{
    // Two decimals in the default locale, the way the expected status and hint texts are written
    // here.
    return QLocale().toString(v, 'f', 2);
}

// A text the German common texts of the language file hold, and no internal name.
bool isGermanText(const QString& shown)
{
    // Both statics are built once, on the first call, from the German texts; a text counts as
    // German when it is one of their values.
    static const QHash<QString, QString> german = TestSupport::shippedTexts(QStringLiteral("Deutsch"));
    static const QStringList texts = german.values();
    return texts.contains(shown);
}

// What a row shows of names: its name, and the value where the value is a name (enumeration,
// set, truth value, colour, sub-object) with the choices it offers.
QStringList shownTexts(const TComponentInspector& insp, int row)
{
    using Kind = TComponentInspector::Kind;
    // A row always shows its display name; the value is added only where it is itself a name.
    QStringList shown { insp.DisplayName(row) };
    const QString value = insp.ValueText(row);
    switch (insp.RowKind(row)) {
    case Kind::Enum:
    case Kind::Bool:
    case Kind::SetMember:
        shown << value << insp.ValuesList(row);
        break;
    case Kind::Color:
        // A colour value starting with '$' is a number, not a name, so only its list of choices is
        // checked.
        if (!value.startsWith(QLatin1Char('$')))
            shown << value;
        shown << insp.ValuesList(row);
        break;
    case Kind::Set:
        // The first and last characters of a set's value are stripped, and the rest is split at
        // commas into its members.
        for (const QString& member : value.mid(1, value.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            shown << member;
        break;
    case Kind::Object:
        // For a sub-object, the value minus its first and last characters is its shown name.
        shown << value.mid(1, value.size() - 2);
        break;
    default:
        break;
    }
    return shown;
}
} // namespace

class LabelDesignerWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The window's texts as the user reads them.
    void initTestCase() { TestSupport::useShippedTexts(QStringLiteral("Deutsch")); }
    void cleanupTestCase() { TestSupport::useShippedTexts(QStringLiteral("English")); }
    // The clipboard is cleared so that paste is disabled at the start of each test.
    void init() { QApplication::clipboard()->clear(); }

    void fitZoom_data()
    {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("zoom");
        // 575 x 483 around a 50 x 30 label fits at 290. With a 200-pixel height the height is what
        // limits, giving 160. Huge and tiny labels clamp to 10 and 1000.
        QTest::newRow("example") << QSize(575, 483) << 50.0 << 30.0 << 290;
        QTest::newRow("height decides") << QSize(575, 200) << 50.0 << 30.0 << 160;
        QTest::newRow("huge label held at 10") << QSize(575, 483) << 5000.0 << 3000.0 << 10;
        QTest::newRow("tiny label held at 1000") << QSize(575, 483) << 2.0 << 2.0 << 1000;
    }
    void fitZoom()
    {
        QFETCH(QSize, outer);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, zoom);
        QCOMPARE(Tf_designer::FitZoom(outer, width, height), zoom);
    }

    // The popup shows the actions' German words, the window its German title; the alignment
    // palette opens beside the window, wholly on the screen, its title not cut.
    void germanWordsAndPalettePlacement()
    {
        Fixture f;
        // The small 300 x 200 box keeps the window small, so it can be checked that the palette
        // still finds room beside it.
        auto w = f.open(50, 30, QSize(300, 200));
        QCOMPARE(w->windowTitle(), QStringLiteral("Etikett gestalten"));
        QStringList items;
        // The context menu pm_designer, without its separators, in the order in which its items
        // appear.
        for (QAction* a : w->findChild<QMenu*>(QStringLiteral("pm_designer"))->actions())
            if (!a->isSeparator())
                items << a->text();
        QCOMPARE(items,
            QStringList({ QStringLiteral("Vordergrund"), QStringLiteral("Hintergrund"), QStringLiteral("kopieren"),
                QStringLiteral("ausschneiden"), QString::fromUtf8("löschen"), QString::fromUtf8("einfügen") }));
        QCOMPARE(w->Action(QStringLiteral("a_copyControl"))->toolTip(), QStringLiteral("kopieren"));
        QCOMPARE(w->Action(QStringLiteral("a_cutControl"))->toolTip(), QStringLiteral("ausschneiden"));

        w->Designer()->ShowAlignmentPalette();
        QWidget* palette = nullptr;
        // The palette is found among top-level windows by its German title.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->windowTitle() == QStringLiteral("Ausrichtung"))
                palette = t;
        QVERIFY(palette);
        QVERIFY(palette->screen()->availableGeometry().contains(palette->frameGeometry()));
        // Room for the title plus 100 pixels, so the title is not cut.
        QVERIFY(palette->width() >= palette->fontMetrics().horizontalAdvance(palette->windowTitle()) + 100);
    }

    // A palette opens beside its owner, on the side with room, wholly on the screen.
    void paletteBesideItsOwner_data()
    {
        QTest::addColumn<QRect>("owner"); // on the 800 x 600 screen
        QTest::addColumn<bool>("right");
        QTest::newRow("room on the right") << QRect(20, 20, 300, 200) << true;
        // An owner from x 480 to 780 leaves too little room on its right, so the palette has to
        // open on the left.
        QTest::newRow("at the right edge") << QRect(480, 300, 300, 200) << false;
    }
    void paletteBesideItsOwner()
    {
        QFETCH(QRect, owner);
        QFETCH(bool, right);
        QWidget o;
        o.setGeometry(owner);
        o.show();
        QWidget palette(&o, Qt::Tool);
        palette.resize(150, 60);
        PlaceWindow(&palette, &o, Placement::Beside);
        palette.show();
        const QRect p = palette.frameGeometry();
        QVERIFY(palette.screen()->availableGeometry().contains(p));
        QVERIFY(!p.intersects(o.frameGeometry()));
        QCOMPARE(p.left() > o.frameGeometry().right(), right);
        // The palette is centred on its owner vertically, within one pixel.
        QVERIFY(qAbs(p.center().y() - o.frameGeometry().center().y()) <= 1);
    }

    void showFitsZoomAndWritesStatus()
    {
        Fixture f;
        auto w = f.open(50, 30);
        QApplication::processEvents();
        // The fitted label lies wholly inside the viewport, beside the rulers, with no scroll bar;
        // ten per cent more would not fit.
        const int fit = w->Surface()->Zoom();
        const QWidget* viewport = w->ScrollBox()->viewport();
        // The label's rectangle in viewport coordinates: the designer's margin mapped into the
        // viewport, with the surface's size in pixels.
        const QRect label(w->Designer()->mapTo(viewport, QPoint(w->Designer()->Margin(), w->Designer()->Margin())),
            QSize(w->Surface()->PixelWidth(), w->Surface()->PixelHeight()));
        QVERIFY2(viewport->rect().contains(label),
            qPrintable(QStringLiteral("%1 %2 %3 %4 in %5 x %6")
                           .arg(label.x())
                           .arg(label.y())
                           .arg(label.width())
                           .arg(label.height())
                           .arg(viewport->width())
                           .arg(viewport->height())));
        QVERIFY(!w->ScrollBox()->horizontalScrollBar()->isVisible());
        QVERIFY(!w->ScrollBox()->verticalScrollBar()->isVisible());
        QCOMPARE(w->ZoomEdit()->value(), fit);
        QCOMPARE(w->Surface()->Zoom(), fit);
        QCOMPARE(w->RulerX()->Scale(), fit);
        QCOMPARE(w->RulerY()->Scale(), fit);
        QCOMPARE(w->StatusText(1), QStringLiteral("%1%").arg(fit));
        const TDesignPanel* s = w->Surface();
        // The template's millimetres, not the surface's pixels read back at the fitted zoom.
        QCOMPARE(w->StatusText(0), QStringLiteral("Etikett  H:%1 x B:%2 M:%3").arg(mm2(30), mm2(50), mm2(0)));
        // Empty field: nothing selected, panel 2 empty, the surface at the label's size.
        QCOMPARE(s->ControlCount(), 0);
        QCOMPARE(w->Designer()->SelectionCount(), 0);
        QCOMPARE(w->StatusText(2), QString());
        QCOMPARE(s->PixelWidth(), MMToPixelsZoom(fit, 50));
        QCOMPARE(s->PixelHeight(), MMToPixelsZoom(fit, 30));
        // The surface sits 25 pixels from the designer's origin, the same as the Left and Top of
        // 25 in stored layouts.
        QCOMPARE(s->PixelLeft(), 25);
        QCOMPARE(s->PixelTop(), 25);
        // a_Zoom100 fits again rather than setting 100.
        w->ApplyZoom(100);
        w->Action(QStringLiteral("a_Zoom100"))->trigger();
        QCOMPARE(w->Surface()->Zoom(), fit);
        // The zoom editor steps by 10 between 10 and 1000.
        QCOMPARE(w->ZoomEdit()->singleStep(), 10);
        QCOMPARE(w->ZoomEdit()->minimum(), 10);
        QCOMPARE(w->ZoomEdit()->maximum(), 1000);
        // One step adds 10 to the zoom. The status panel must follow the spin box, not just the
        // surface.
        w->ZoomEdit()->stepBy(1);
        QCOMPARE(w->Surface()->Zoom(), fit + 10);
        QCOMPARE(w->StatusText(1), QStringLiteral("%1%").arg(fit + 10));
        // The rulers' millimetre 0 stays on the label's edge while the box scrolls.
        w->ApplyZoom(600);
        QApplication::processEvents();
        QScrollBar* h = w->ScrollBox()->horizontalScrollBar();
        // At 600 per cent the label is wider than the box, so the box can scroll by 100 pixels.
        QVERIFY(h->maximum() > 100);
        h->setValue(100);
        // The ruler's offset is the surface's pixel left minus the scroll position, so the ruler's
        // zero moves with the label's edge.
        QCOMPARE(w->RulerX()->Offset(), w->Surface()->PixelLeft() - 100);
        QCOMPARE(w->RulerY()->Offset(), w->Surface()->PixelTop() - w->ScrollBox()->verticalScrollBar()->value());
        QCOMPARE(w->RulerX()->Scale(), 600);
    }

    void newElementOfEachKind_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // as the user calls it
        QTest::newRow("text") << "a_LabelText"
                              << "TDesignText"
                              << "DesignText1"
                              << "Text";
        QTest::newRow("colour text") << "a_ColorText"
                                     << "TDesignColorText"
                                     << "DesignColorText1"
                                     << "Farbtext";
        QTest::newRow("barcode") << "a_LabelBarcode"
                                 << "TDesignBarcode"
                                 << "DesignBarcode1"
                                 << "Barcode";
        QTest::newRow("shape") << "a_LabelShape"
                               << "TDesignShape"
                               << "DesignShape1"
                               << "Figur";
        QTest::newRow("image") << "a_LabelImage"
                               << "TDesignImage"
                               << "DesignImage1"
                               << "Bild";
        QTest::newRow("space") << "a_LabelSpace"
                               << "TDesignSpace"
                               << "DesignSpace1"
                               << "Rahmen";
    }
    void newElementOfEachKind()
    {
        QFETCH(QString, action);
        QFETCH(QString, className);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        Fixture f;
        auto w = f.open();
        // The action adds one element with the first free name of its class, at 0, 0 with a size
        // of 10 x 10 mm, and selects it.
        w->Action(action)->trigger();
        QCOMPARE(w->Surface()->ControlCount(), 1);
        TCustomDesignCtrl* c = element(*w, 0);
        QCOMPARE(QString::fromLatin1(c->metaObject()->className()), className);
        QCOMPARE(c->Name(), name);
        QCOMPARE(c->GetLeft(), 0.0);
        QCOMPARE(c->GetTop(), 0.0);
        QCOMPARE(c->GetWidth(), 10.0);
        QCOMPARE(c->GetHeight(), 10.0);
        QCOMPARE(c->Zoom(), w->Surface()->Zoom());
        QCOMPARE(c->PixelWidth(), MMToPixelsZoom(w->Surface()->Zoom(), 10));
        QVERIFY(c->IsDesigning());
        QCOMPARE(c->Owner()->Name(), QStringLiteral("f_designer"));
        QCOMPARE(w->Designer()->SelectionCount(), 1);
        QCOMPARE(w->Designer()->Selection(0), c);
        QCOMPARE(w->Insp()->InstanceCount(), 1);
        QCOMPARE(w->Insp()->Instance(0), c);
        // Panel 2 shows "kind : name" followed by height then width; the hint puts the same text
        // on two lines, separated by "\n\r".
        QCOMPARE(w->StatusText(2), QStringLiteral("%1 : %2 H:%3 x B:%4").arg(kind, name, mm2(10), mm2(10)));
        QString hint;
        w->DesignerComponentHint(c, hint);
        QCOMPARE(hint, QStringLiteral("%1 : %2\n\rH:%3 x B:%3").arg(kind, name, mm2(10)));
        if (auto* b = qobject_cast<TDesignBarcode*>(c))
            QCOMPARE(b->BCTyp(), bcCode39Extended);
        // The inspector shows the display names of the dictionary.
        const int row = w->Insp()->RowOf(QStringLiteral("Width"));
        QVERIFY(row >= 0);
        QCOMPARE(w->Insp()->DisplayName(row), QStringLiteral("Breite"));
        const TComponentInspector* insp = w->Insp();
        // A font's character set shows by its name (it showed nothing).
        if (const int charset = insp->RowOf(QStringLiteral("Font.Charset")); charset >= 0)
            QCOMPARE(insp->ValueText(charset), QStringLiteral("Standard"));
        QStringList notGerman { insp->Tree()->headerItem()->text(0), insp->Tree()->headerItem()->text(1) };
        // The inspector's two column headers count only if they are not German texts.
        notGerman.removeIf(isGermanText);
        for (int r = 0; r < insp->RowCount(); ++r)
            for (const QString& shown : shownTexts(*insp, r))
                if (!isGermanText(shown))
                    notGerman << insp->PropertyPath(r) + QLatin1Char('=') + shown;
        QVERIFY2(notGerman.isEmpty(), qPrintable(notGerman.join(QStringLiteral("; "))));
        // Nothing of it is cut: each name fits its column, each value offered the other.
        QTreeWidget* tree = insp->Tree();
        tree->expandAll();
        QApplication::processEvents();
        const QFontMetrics metrics(tree->font());
        QStringList cut;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            // Depth starts at 1 because the width budget gives even a top-level row one
            // indentation, plus one more for each ancestor.
            int depth = 1;
            for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            // A name is cut when its indentation, its width and 4 pixels of padding exceed column
            // 0.
            if (depth * tree->indentation() + metrics.horizontalAdvance((*it)->text(0)) + 4 > tree->columnWidth(0))
                cut << (*it)->text(0);
            // The tree item keeps the inspector's row index under Qt::UserRole.
            const int r = (*it)->data(0, Qt::UserRole).toInt();
            const TComponentInspector::Kind k = insp->RowKind(r);
            if (k != TComponentInspector::Kind::Enum && k != TComponentInspector::Kind::Bool
                && k != TComponentInspector::Kind::SetMember && k != TComponentInspector::Kind::Color)
                continue;
            // A colour row draws a swatch before its text, so it needs the icon width plus 8 more
            // pixels.
            const int swatch = k == TComponentInspector::Kind::Color ? tree->iconSize().width() + 8 : 0;
            for (const QString& v : insp->ValuesList(r))
                if (swatch + metrics.horizontalAdvance(v) + 4 > tree->viewport()->width() - tree->columnWidth(0))
                    cut << v;
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // A German value typed is taken; the stored text keeps the internal names.
        const int transparent = insp->RowOf(QStringLiteral("Transparent"));
        // The German word for true is accepted, and the row then shows it again in German.
        QVERIFY(w->Insp()->SetValueText(transparent, QStringLiteral("Wahr")));
        QVERIFY(c->property("Transparent").toBool());
        QCOMPARE(insp->ValueText(transparent), QStringLiteral("Wahr"));
        const int align = insp->RowOf(QStringLiteral("Align"));
        // The second choice in Align's list has to be alTop.
        QVERIFY(w->Insp()->SetValueText(align, insp->ValuesList(align).value(1)));
        QCOMPARE(c->property("Align").toInt(), int(alTop));
        QString stored;
        QVERIFY(w->Surface()->SaveToString(stored));
        // The stored text uses internal names (True, alTop), whatever language the inspector
        // showed.
        QVERIFY2(
            stored.contains(QStringLiteral("Transparent = True")) && stored.contains(QStringLiteral("Align = alTop")),
            qPrintable(stored));
    }

    void mouseMovesAndSizesKeepExactMillimetres()
    {
        // Odd millimetres that no whole pixel at zoom 200 gives exactly, so any round trip through
        // pixels would show in the sizes.
        const QString layout = layoutOf([](TComponent* owner, TDesignPanel* panel) {
            auto* t = new TDesignText(owner);
            t->SetParent(panel);
            t->SetLeft(5.13);
            t->SetTop(4.07);
            t->SetWidth(10.02);
            t->SetHeight(7.31);
        });
        Fixture f(layout);
        auto w = f.open(50, 30);
        w->ApplyZoom(200);
        TCustomDesignCtrl* c = element(*w, 0);
        QCOMPARE(w->Designer()->Selection(0), c); // the first element is selected on showing
        TFormDesigner* d = w->Designer();
        // Move by 20, 10 pixels: only Left and Top change, to pixel millimetres.
        const QPoint from = centre(*w, c);
        const int left = c->PixelLeft(), top = c->PixelTop();
        QTest::mousePress(d, Qt::LeftButton, {}, from);
        QTest::mouseMove(d, from + QPoint(10, 5));
        // The drag is sent as two moves, to 10, 5 and then to 20, 10, so the element follows more
        // than one mouse move.
        QTest::mouseMove(d, from + QPoint(20, 10));
        QTest::mouseRelease(d, Qt::LeftButton, {}, from + QPoint(20, 10));
        QCOMPARE(c->PixelLeft(), left + 20);
        QCOMPARE(c->PixelTop(), top + 10);
        // Only the coordinates that moved are recomputed from pixels. Width and height stay
        // exactly 10.02 and 7.31.
        QCOMPARE(c->GetLeft(), PixelsToMMZoom(left + 20, 200));
        QCOMPARE(c->GetTop(), PixelsToMMZoom(top + 10, 200));
        QCOMPARE(c->GetWidth(), 10.02);
        QCOMPARE(c->GetHeight(), 7.31);
        QCOMPARE(w->StatusText(2), QStringLiteral("Text : DesignText1 H:%1 x B:%2").arg(mm2(7.31), mm2(10.02)));
        // Size by the right-hand handle: only Width changes.
        const double l = c->GetLeft(), t = c->GetTop();
        // The handle on the right: the element's right edge, halfway down.
        const QPoint handle(TFormDesigner::Margin() + c->PixelLeft() + c->PixelWidth(),
            TFormDesigner::Margin() + c->PixelTop() + c->PixelHeight() / 2);
        const int width = c->PixelWidth();
        QTest::mousePress(d, Qt::LeftButton, {}, handle);
        QTest::mouseMove(d, handle + QPoint(15, 0));
        QTest::mouseRelease(d, Qt::LeftButton, {}, handle + QPoint(15, 0));
        QCOMPARE(c->PixelWidth(), width + 15);
        // Sizing from the right changes only Width, computed from the new pixel width at zoom 200.
        QCOMPARE(c->GetWidth(), PixelsToMMZoom(width + 15, 200));
        QCOMPARE(c->GetLeft(), l);
        QCOMPARE(c->GetTop(), t);
        QCOMPARE(c->GetHeight(), 7.31);
        // Keys: an arrow moves by one pixel, shift+arrow sizes.
        const int px = c->PixelLeft();
        // An arrow without shift moves the element by one pixel.
        QTest::keyClick(d, Qt::Key_Right);
        QCOMPARE(c->PixelLeft(), px + 1);
        QCOMPARE(c->GetHeight(), 7.31);
        const int ph = c->PixelHeight();
        QTest::keyClick(d, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(c->PixelHeight(), ph + 1);
        // A shift+arrow that sizes leaves Left at the value the previous one-pixel move gave.
        QCOMPARE(c->GetLeft(), PixelsToMMZoom(px + 1, 200));
    }

    void lockedElementsStay()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelShape"))->trigger();
        TCustomDesignCtrl* c = element(*w, 0);
        // Locking puts the selected element's name in LockedControls and checks the action.
        w->Action(QStringLiteral("a_lock"))->trigger();
        QVERIFY(w->Action(QStringLiteral("a_lock"))->isChecked());
        QCOMPARE(w->Designer()->LockedControls, QStringList { QStringLiteral("DesignShape1") });
        TFormDesigner* d = w->Designer();
        const QPoint from = centre(*w, c);
        QTest::mousePress(d, Qt::LeftButton, {}, from);
        QTest::mouseMove(d, from + QPoint(30, 30));
        QTest::mouseRelease(d, Qt::LeftButton, {}, from + QPoint(30, 30));
        QTest::keyClick(d, Qt::Key_Right);
        QTest::keyClick(d, Qt::Key_Right, Qt::ShiftModifier);
        // Neither the drag nor the arrows, with or without shift, moved or sized the locked
        // element.
        QCOMPARE(c->GetLeft(), 0.0);
        QCOMPARE(c->GetTop(), 0.0);
        QCOMPARE(c->GetWidth(), 10.0);
        QCOMPARE(w->Designer()->SelectionCount(), 1); // still selectable
    }

    void lockTwoOfWhichOneIsLocked()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        w->Action(QStringLiteral("a_lock"))->trigger(); // DesignText1 locked
        w->Action(QStringLiteral("a_LabelShape"))->trigger();
        element(*w, 1)->SetLeft(20);
        TComponent* text = w->Surface()->Controls(0);
        // Shift-click adds the text: the lock box shows the state of the one added last.
        QTest::mouseClick(w->Designer(), Qt::LeftButton, Qt::ShiftModifier,
            centre(*w, qobject_cast<TCustomDesignCtrl*>(text)) + QPoint(0, 0));
        QCOMPARE(w->Designer()->SelectionCount(), 2);
        QVERIFY(w->Action(QStringLiteral("a_lock"))->isChecked());
        // With a mixed selection, the first trigger unlocks both and the second locks both.
        w->Action(QStringLiteral("a_lock"))->trigger();
        QVERIFY(!w->Action(QStringLiteral("a_lock"))->isChecked());
        QCOMPARE(w->Designer()->LockedControls, QStringList());
        w->Action(QStringLiteral("a_lock"))->trigger();
        QStringList locked = w->Designer()->LockedControls;
        locked.sort();
        QCOMPARE(locked, QStringList({ QStringLiteral("DesignShape1"), QStringLiteral("DesignText1") }));
    }

    void saveWritesLayoutWithLocks()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        w->Action(QStringLiteral("a_lock"))->trigger();
        // Saving posts the record again, so the template set is back in browse state.
        w->Action(QStringLiteral("a_Save"))->trigger();
        QCOMPARE(f.templates->State(), TDataSetState::dsBrowse);
        const QString saved = f.stored();
        QVERIFY(saved.startsWith(QStringLiteral("object lp_main: TDesignPanel")));
        QVERIFY(saved.contains(QStringLiteral("object DesignText1: TDesignText")));
        // The locks are stored with the panel; either spelling of the list is accepted.
        QVERIFY(saved.contains(QStringLiteral("LockedControls.Strings = (\n    'DesignText1')"))
            || saved.contains(QStringLiteral("'DesignText1'")));
        QVERIFY(f.ui.errors().isEmpty());
        // Reopened, the element is still locked and at its place.
        w->close();
        // A new window over the same template field has to read back both the element and its
        // lock.
        auto again = f.open();
        QCOMPARE(again->Surface()->ControlCount(), 1);
        QCOMPARE(again->Designer()->LockedControls, QStringList { QStringLiteral("DesignText1") });
        QVERIFY(again->Action(QStringLiteral("a_lock"))->isChecked());
    }

    void closeWithoutSavingWritesNothing()
    {
        const QString layout = layoutOf([](TComponent* owner, TDesignPanel* panel) {
            auto* t = new TDesignShape(owner);
            t->SetParent(panel);
            panel->SetLockedControls({ QStringLiteral("DesignShape1") });
        });
        Fixture f(layout);
        // Each question takes the next queued answer; here the one question is answered No.
        f.ui.askAnswers = { UiService::No };
        const QString before = f.stored();
        auto w = f.open();
        // The layout's shape is stored as locked, so this trigger unlocks it. Together with the
        // new text that counts as a change, and causes one question on close.
        w->Action(QStringLiteral("a_lock"))->trigger(); // unlocked
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        w->Action(QStringLiteral("a_close"))->trigger();
        QCOMPARE(f.ui.asks().size(), 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.stored(), before);
        QCOMPARE(f.templates->State(), TDataSetState::dsBrowse);
    }

    // Closing after a change asks whether to save: Yes saves and closes, No closes without
    // saving, Cancel stays; through the close action and the window's close box alike.
    void closeAfterChangeAsks_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("saved");
        // The columns are the close route, the answer, whether the window stays open and whether
        // the layout was stored.
        QTest::newRow("action, yes") << false << int(UiService::Yes) << false << true;
        QTest::newRow("action, no") << false << int(UiService::No) << false << false;
        QTest::newRow("action, cancel") << false << int(UiService::Cancel) << true << false;
        QTest::newRow("close box, yes") << true << int(UiService::Yes) << false << true;
        QTest::newRow("close box, no") << true << int(UiService::No) << false << false;
        QTest::newRow("close box, cancel") << true << int(UiService::Cancel) << true << false;
    }
    void closeAfterChangeAsks()
    {
        QFETCH(bool, closeBox);
        QFETCH(int, answer);
        QFETCH(bool, stays);
        QFETCH(bool, saved);
        // ScopedServices supplies the question text, so the question asked can be compared word
        // for word.
        PrintDialogFixtures::ScopedServices services;
        services.language.texts.insert(
            QStringLiteral("str_save_layout"), QStringLiteral("Möchten Sie die Änderungen speichern?"));
        const QString layout = layoutOf([](TComponent* owner, TDesignPanel* panel) {
            auto* t = new TDesignText(owner);
            t->SetParent(panel);
            t->SetLeft(3);
        });
        Fixture f(layout);
        f.ui.askAnswers = { UiService::Answer(answer) };
        const QString before = f.stored();
        auto w = f.open();
        TCustomDesignCtrl* c = element(*w, 0);
        // A move with the mouse.
        TFormDesigner* d = w->Designer();
        const QPoint from = centre(*w, c);
        QTest::mousePress(d, Qt::LeftButton, {}, from);
        QTest::mouseMove(d, from + QPoint(15, 0));
        QTest::mouseRelease(d, Qt::LeftButton, {}, from + QPoint(15, 0));
        // Fifteen pixels to the right moves Left past its stored 3 mm.
        QVERIFY(c->GetLeft() > 3);
        const double moved = c->GetLeft();
        if (closeBox) {
            QCloseEvent event;
            // The close box is imitated by sending a close event straight to the window.
            QApplication::sendEvent(w.get(), &event);
        } else {
            w->Action(QStringLiteral("a_close"))->trigger();
        }
        QCOMPARE(f.ui.asks(), QStringList { QStringLiteral("Möchten Sie die Änderungen speichern?") });
        QCOMPARE(w->isVisible(), stays);
        QCOMPARE(f.stored() != before, saved);
        QCOMPARE(f.templates->State(), TDataSetState::dsBrowse);
        if (saved) {
            // A separate fixture reads back the stored layout, to show that the moved Left was
            // saved exactly.
            Fixture check(f.stored());
            auto again = check.open();
            QCOMPARE(element(*again, 0)->GetLeft(), moved);
        }
        if (stays) {
            // Asked again on the next close; a save in between means nothing is left to ask.
            w->Action(QStringLiteral("a_Save"))->trigger();
            w->Action(QStringLiteral("a_close"))->trigger();
            // Still only one question: the save in between left nothing to ask about.
            QCOMPARE(f.ui.asks().size(), 1);
            QVERIFY(!w->isVisible());
        }
    }

    // Without a change there is nothing to ask: zooming, selecting and an undone lock are no
    // change. Escape never closes the window.
    void closeWithoutChangeDoesNotAsk()
    {
        const QString layout = layoutOf([](TComponent* owner, TDesignPanel* panel) {
            auto* t = new TDesignText(owner);
            t->SetParent(panel);
            t->SetLeft(3.33);
            t->SetWidth(12.34);
            auto* s = new TDesignShape(owner);
            s->SetParent(panel);
            s->SetAlign(alBottom);
        });
        Fixture f(layout);
        auto w = f.open();
        // Zooming, selecting everything and locking then unlocking must not mark the layout as
        // modified.
        w->ApplyZoom(170);
        w->ApplyZoom(430);
        w->Action(QStringLiteral("a_selectAll"))->trigger();
        w->Action(QStringLiteral("a_lock"))->trigger();
        w->Action(QStringLiteral("a_lock"))->trigger();
        // Escape is sent to the window, and the window must still be visible afterwards.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!w->IsModified());
        w->Action(QStringLiteral("a_close"))->trigger();
        QVERIFY(f.ui.asks().isEmpty());
        QVERIFY(!w->isVisible());
    }

    // A layout the original wrote, with Align, Tag, a property no class has and an element of
    // an unknown class: what can be read is shown, a message names the lines that were not
    // read, and saving asks first, since what was not read would be lost.
    void partlyReadLayoutIsNamedAndSavedOnlyAfterAsking()
    {
        PrintDialogFixtures::ScopedServices services;
        services.language.texts.insert(QStringLiteral("str_layoutLine"), QStringLiteral("Zeile %l (%s)"));
        services.language.texts.insert(QStringLiteral("str_layoutLines"), QStringLiteral("Zeilen %l (%s)"));
        services.language.texts.insert(QStringLiteral("str_layoutPartlyRead"), QStringLiteral("nicht gelesen: %s"));
        services.language.texts.insert(QStringLiteral("str_saveLayoutPartlyRead"), QStringLiteral("trotzdem? %s"));
        const QString layout = QStringLiteral("object lp_main: TDesignPanel\n"
                                              "  Left = 25\n"
                                              "  Top = 25\n"
                                              "  Width = 50.01\n"
                                              "  Height = 30.0\n"
                                              "  Zoom = 100\n"
                                              "  object DesignText1: TDesignText\n"
                                              "    Tag = 4\n"
                                              "    Left = 3.0\n"
                                              "    Height = 6.0\n"
                                              "    Align = alTop\n"
                                              "    ParentShowHint = False\n"
                                              "    Caption = 'Kunde'\n"
                                              "  end\n"
                                              "  object DesignLogo1: TDesignLogo\n"
                                              "    Left = 1.0\n"
                                              "  end\n"
                                              "  object DesignShape1: TDesignShape\n"
                                              "    Left = 20.0\n"
                                              "  end\n"
                                              "end\n");
        Fixture f(layout);
        auto w = f.open();
        // The element of the unknown class is left out, so two of the three elements are shown.
        QCOMPARE(w->Surface()->ControlCount(), 2);
        auto* text = qobject_cast<TDesignText*>(element(*w, 0));
        QVERIFY(text);
        QCOMPARE(text->Tag(), 4);
        QCOMPARE(text->Align(), alTop);
        QCOMPARE(text->StoredCaption(), QStringLiteral("Kunde"));
        // Docked at alTop, the text spans the surface's full width.
        QCOMPARE(text->PixelWidth(), w->Surface()->PixelWidth());
        QCOMPARE(element(*w, 1)->GetLeft(), 20.0);
        QCOMPARE(f.ui.log,
            QStringList {
                QStringLiteral("message: nicht gelesen: Zeile 12 (ParentShowHint), Zeilen 15-17 (TDesignLogo)") });
        // The inspector names the docking in German.
        QVERIFY(w->Insp()->RowOf(QStringLiteral("Align")) >= 0);
        QCOMPARE(w->Insp()->DisplayName(w->Insp()->RowOf(QStringLiteral("Align"))), QStringLiteral("Ausrichtung"));
        QCOMPARE(w->Insp()->DisplayName(w->Insp()->RowOf(QStringLiteral("AlignWithMargins"))),
            QStringLiteral("Randausrichtung"));
        // Hint has no row in the inspector.
        QCOMPARE(w->Insp()->RowOf(QStringLiteral("Hint")), -1);

        // Declined, nothing is stored; accepted, the layout is stored as shown, once asked.
        w->Action(QStringLiteral("a_Save"))->trigger();
        QCOMPARE(f.ui.confirms(),
            QStringList { QStringLiteral("trotzdem? Zeile 12 (ParentShowHint), Zeilen 15-17 (TDesignLogo)") });
        // After the first save is declined, the template still holds the text exactly as written.
        QCOMPARE(f.stored(), layout);
        f.ui.confirmAnswers = { true };
        w->Action(QStringLiteral("a_Save"))->trigger();
        QCOMPARE(f.ui.confirms().size(), 2);
        const QString stored = f.stored();
        // Tag and Align are written back; the lines that could not be read are gone.
        QVERIFY(stored.contains(QStringLiteral("    Tag = 4\n")));
        QVERIFY(stored.contains(QStringLiteral("    Align = alTop\n")));
        QVERIFY(!stored.contains(QStringLiteral("TDesignLogo")));
        w->Action(QStringLiteral("a_Save"))->trigger();
        // A third save asks nothing more: once the accepted save has dropped the unread lines,
        // nothing could be lost.
        QCOMPARE(f.ui.confirms().size(), 2);
    }

    // Pictures that are Windows metafiles are kept but not drawn: the designer names them.
    void metafilePicturesAreNamed()
    {
        PrintDialogFixtures::ScopedServices services;
        services.language.texts.insert(QStringLiteral("str_metafilesNotDrawn"), QStringLiteral("Metafiles: %s"));
        const QString layout = layoutOf([](TComponent* owner, TDesignPanel* panel) {
            for (const char* kind : { "TMetafile", "TBitmap", "TMetafile" }) {
                auto* image = new TDesignImage(owner);
                image->SetParent(panel);
                // kind[1] tells TMetafile from TBitmap, so the first and third images are
                // metafiles and the second is a bitmap.
                image->Picture()->LoadData(TestSupport::pictureData(kind,
                    kind[1] == 'M' ? QByteArray("\x10\0\0\0EMF bytes", 14) : TestSupport::rleBitmap(4, 4),
                    kind[1] != 'M'));
            }
        });
        Fixture f(layout);
        auto w = f.open();
        QCOMPARE(w->Surface()->ControlCount(), 3);
        // One message names both metafile elements, in surface order.
        QCOMPARE(f.ui.log, QStringList { QStringLiteral("message: Metafiles: DesignImage1, DesignImage3") });
        // The elements are stored back as read.
        w->Action(QStringLiteral("a_Save"))->trigger();
        const QString elements = QStringLiteral("  object DesignImage1");
        // Only the text from the first element onwards is compared, so the panel's own lines may
        // differ while the elements must come back byte for byte.
        QCOMPARE(f.stored().mid(f.stored().indexOf(elements)), layout.mid(layout.indexOf(elements)));
    }

    void storedSizeGivesWayToTheLabel()
    {
        const QString layout = layoutOf(
            [](TComponent* owner, TDesignPanel* panel) {
                auto* t = new TDesignText(owner);
                t->SetParent(panel);
                t->SetLeft(40);
                t->SetTop(25);
            },
            60, 40);
        Fixture f(layout);
        auto w = f.open(50, 30);
        const int zoom = w->Surface()->Zoom();
        QCOMPARE(w->Surface()->PixelWidth(), MMToPixelsZoom(zoom, 50));
        QCOMPARE(w->Surface()->PixelHeight(), MMToPixelsZoom(zoom, 30));
        // The elements keep their stored positions; none is moved to fit the smaller label.
        QCOMPARE(element(*w, 0)->GetLeft(), 40.0);
        QCOMPARE(element(*w, 0)->GetTop(), 25.0);
    }

    void unreadableLayoutOpensEmpty()
    {
        Fixture f(QStringLiteral("this is no layout"));
        auto w = f.open();
        QCOMPARE(w->Surface()->ControlCount(), 0);
        QCOMPARE(f.ui.errors().size(), 1);
        // One German error is shown and the surface stays empty.
        QVERIFY(f.ui.errors().first().startsWith(QStringLiteral("Fehler beim Laden der Layoutdefinition")));
        w->close();
        // Closing writes nothing, so the unreadable text stays in the template untouched.
        QCOMPARE(f.stored(), QStringLiteral("this is no layout"));
    }

    void copyAtOneZoomPasteAtAnother()
    {
        Fixture f;
        auto w = f.open();
        w->ApplyZoom(100);
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        auto* t = element(*w, 0);
        t->SetLeft(3.5);
        t->SetTop(2.25);
        w->Action(QStringLiteral("a_LabelShape"))->trigger();
        element(*w, 1)->SetLeft(20);
        w->Action(QStringLiteral("a_selectAll"))->trigger();
        QCOMPARE(w->Designer()->SelectionCount(), 2);
        // al_designerUpdate recomputes which actions are enabled. Paste is off because init
        // cleared the clipboard.
        w->al_designerUpdate();
        QVERIFY(!w->Action(QStringLiteral("a_pasteControl"))->isEnabled());
        QVERIFY(w->Action(QStringLiteral("a_AlignDialog"))->isEnabled());
        w->Action(QStringLiteral("a_copyControl"))->trigger();
        w->al_designerUpdate();
        QVERIFY(w->Action(QStringLiteral("a_pasteControl"))->isEnabled());
        w->ApplyZoom(200);
        // The elements are pasted at zoom 200 after being copied at 100. They keep their
        // millimetres, and their pixels are computed again at the new zoom.
        w->Action(QStringLiteral("a_pasteControl"))->trigger();
        QCOMPARE(w->Surface()->ControlCount(), 4);
        QCOMPARE(w->Designer()->SelectionCount(), 2);
        auto* pt = element(*w, 2);
        auto* ps = element(*w, 3);
        QCOMPARE(QString::fromLatin1(pt->metaObject()->className()), QStringLiteral("TDesignText"));
        // DesignText1 and DesignShape1 are still on the surface, so the copies take the next
        // numbers.
        QCOMPARE(pt->Name(), QStringLiteral("DesignText2")); // the taken name gave way
        QCOMPARE(ps->Name(), QStringLiteral("DesignShape2"));
        QCOMPARE(pt->Zoom(), 200);
        QCOMPARE(ps->Zoom(), 200);
        QCOMPARE(pt->GetLeft(), 3.5);
        QCOMPARE(pt->GetTop(), 2.25);
        QCOMPARE(pt->PixelLeft(), MMToPixelsZoom(200, 3.5));
        QCOMPARE(ps->PixelLeft(), MMToPixelsZoom(200, 20));
        QVERIFY(pt->IsDesigning());
        QVERIFY(f.ui.errors().isEmpty());
    }

    void cutEnablesPasteAndPasteRefusesForeignText()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelBarcode"))->trigger();
        w->Action(QStringLiteral("a_cutControl"))->trigger();
        QCOMPARE(w->Surface()->ControlCount(), 0);
        QCOMPARE(w->Insp()->InstanceCount(), 0);
        w->al_designerUpdate();
        // Cutting fills the clipboard, so paste is enabled; copy is disabled because nothing is
        // selected.
        QVERIFY(w->Action(QStringLiteral("a_pasteControl"))->isEnabled());
        QVERIFY(!w->Action(QStringLiteral("a_copyControl"))->isEnabled());
        w->Action(QStringLiteral("a_pasteControl"))->trigger();
        QCOMPARE(w->Surface()->ControlCount(), 1);
        // The cut element's name is free again, so the paste gets it back.
        QCOMPARE(element(*w, 0)->Name(), QStringLiteral("DesignBarcode1"));
        // Text that is not ours is refused with a message, nothing pasted.
        QApplication::clipboard()->setText(QStringLiteral("object X: TLabelPrint\nend\n"));
        w->Action(QStringLiteral("a_pasteControl"))->trigger();
        QApplication::clipboard()->setText(QStringLiteral("object X: TDesignText\n  Left = \nend\n"));
        w->Action(QStringLiteral("a_pasteControl"))->trigger();
        QCOMPARE(w->Surface()->ControlCount(), 1);
        QCOMPARE(f.ui.errors().size(), 2);
    }

    void deleteAndZOrder()
    {
        Fixture f;
        auto w = f.open();
        for (const char* a : { "a_LabelText", "a_LabelShape", "a_LabelSpace" })
            w->Action(QString::fromLatin1(a))->trigger();
        TComponent* text = w->Surface()->Controls(0);
        TComponent* space = w->Surface()->Controls(2);
        w->Designer()->Select(text);
        w->Action(QStringLiteral("a_bring2Front"))->trigger();
        // Bringing to front moves the element to the last index, the topmost in drawing order.
        QCOMPARE(w->Surface()->Controls(2), text);
        // The topmost element takes the click.
        QCOMPARE(w->Designer()->ControlAt(centre(*w, qobject_cast<TCustomDesignCtrl*>(text))), text);
        w->Action(QStringLiteral("a_send2back"))->trigger();
        QCOMPARE(w->Surface()->Controls(0), text);
        w->Designer()->Select(space);
        // Deleting a locked element also removes its name from LockedControls.
        w->Action(QStringLiteral("a_lock"))->trigger();
        w->Action(QStringLiteral("a_deleteControl"))->trigger();
        QCOMPARE(w->Surface()->ControlCount(), 2);
        QCOMPARE(w->Designer()->SelectionCount(), 0);
        QCOMPARE(w->StatusText(2), QString());
        QCOMPARE(w->Designer()->LockedControls, QStringList());
        // A new frame takes the freed name and is not locked.
        w->Action(QStringLiteral("a_LabelSpace"))->trigger();
        QCOMPARE(w->Designer()->Selection(0)->Name(), QStringLiteral("DesignSpace1"));
        QVERIFY(!w->Action(QStringLiteral("a_lock"))->isChecked());
    }

    // Cutting or deleting several docked elements docks the others once, not once per element.
    void cuttingDockedElementsDocksOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("cut") << "a_cutControl";
        QTest::newRow("delete") << "a_deleteControl";
    }
    void cuttingDockedElementsDocksOnce()
    {
        QFETCH(QString, action);
        Fixture f(layoutOf([](TComponent* owner, TDesignPanel* panel) {
            for (int i = 0; i < 5; ++i) {
                // Five 3-mm frames, each docked at alTop.
                auto* e = new TDesignSpace(owner);
                e->SetParent(panel);
                e->SetTop(i * 3.0);
                e->SetHeight(3);
                e->SetAlign(alTop);
            }
        }));
        auto w = f.open();
        QCOMPARE(w->Surface()->ControlCount(), 5);
        auto* last = element(*w, 4);
        // Docked, the fifth frame lies below four equal heights, so its top is four times the
        // pixel height of 3 mm.
        QCOMPARE(last->PixelTop(), 4 * MMToPixelsZoom(w->Surface()->Zoom(), 3));
        w->Designer()->ClearSelection();
        for (int i = 0; i < 4; ++i)
            w->Designer()->AddToSelection(element(*w, i));
        int moves = 0;
        // Counts how often the remaining frame's bounds change during the cut or delete.
        connect(last, &TCustomDesignCtrl::BoundsChanged, this, [&] { ++moves; });
        w->Action(action)->trigger();
        QCOMPARE(w->Surface()->ControlCount(), 1);
        // With the four frames above it gone, the last frame docks at the top, and its bounds
        // change exactly once.
        QCOMPARE(last->PixelTop(), 0);
        QCOMPARE(moves, 1);
    }

    void rubberBandSelects()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        w->Action(QStringLiteral("a_LabelShape"))->trigger();
        element(*w, 1)->SetLeft(20);
        element(*w, 1)->SetTop(15);
        TFormDesigner* d = w->Designer();
        const int m = TFormDesigner::Margin();
        // The press starts 2 pixels inside the surface's bottom-right corner, where no element
        // lies. The shape ends at 30, 25 mm on a 50 x 30 label.
        const QPoint start(m + w->Surface()->PixelWidth() - 2, m + w->Surface()->PixelHeight() - 2);
        QTest::mousePress(d, Qt::LeftButton, {}, start);
        // Pressing on empty surface clears the selection before the band is drawn.
        QCOMPARE(d->SelectionCount(), 0);
        QTest::mouseMove(d, QPoint(m + 1, m + 1));
        QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(m + 1, m + 1));
        QCOMPARE(d->SelectionCount(), 2);
        QCOMPARE(w->Insp()->InstanceCount(), 2);
        // Common properties only; Name is not among them.
        QVERIFY(w->Insp()->RowOf(QStringLiteral("Left")) >= 0);
        QVERIFY(w->Insp()->RowOf(QStringLiteral("Name")) < 0);
        QVERIFY(w->Insp()->RowOf(QStringLiteral("Caption")) < 0);
        // A value typed for several is set on all.
        QVERIFY(w->Insp()->SetValueText(w->Insp()->RowOf(QStringLiteral("Top")), QStringLiteral("4.5")));
        QCOMPARE(element(*w, 0)->GetTop(), 4.5);
        QCOMPARE(element(*w, 1)->GetTop(), 4.5);
    }

    void captionFieldByName()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        auto* t = qobject_cast<TDesignText*>(element(*w, 0));
        TComponentInspector* insp = w->Insp();
        const int row = insp->RowOf(QStringLiteral("CaptionField"));
        QVERIFY(row >= 0);
        QCOMPARE(insp->ButtonType(row), TComponentInspector::btDropDown);
        // The data fields, without the records' internal record number.
        const QStringList names { QStringLiteral("Aktennummer"), QStringLiteral("Name"), QStringLiteral("Vorname") };
        // The choices are the records' columns in their order; the records' internal record number
        // is not among them.
        QCOMPARE(insp->ValuesList(row), names);
        // The row's editor is a drop-down of those names.
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(insp->Tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == row)
                item = *it;
        QVERIFY(item);
        insp->Tree()->editItem(item, 1);
        // editItem opens the row's editor as a combo box inside the tree.
        auto* combo = insp->Tree()->findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), names.size());
        QCOMPARE(combo->itemText(2), names.at(2));
        insp->Tree()->closePersistentEditor(item, 1);
        // A name is stored as the field's position among all fields of the records.
        QVERIFY(insp->SetValueText(row, QStringLiteral("Name")));
        // Name is the second column, so it is stored as 2; Aktennummer would be 1 and Vorname 3.
        QCOMPARE(t->CaptionField(), 2);
        // A typed number is taken as it is, even one beyond the three columns.
        QVERIFY(insp->SetValueText(row, QStringLiteral("5")));
        QCOMPARE(t->CaptionField(), 5);
        // Not a field the user fills: a German message, the old value stays.
        for (const QString& typed : { QStringLiteral("Nachname"), QStringLiteral("RecId") }) {
            f.ui.log.clear();
            QVERIFY(!insp->SetValueText(row, typed));
            QCOMPARE(t->CaptionField(), 5);
            QCOMPARE(f.ui.errors(),
                QStringList({ QString::fromUtf8("„%1“ ist kein Feld der Etikettendaten. Wählen Sie ein Feld aus der "
                                                "Liste oder geben Sie seine Nummer ein.")
                                  .arg(typed) }));
        }
        // Other rows keep the inspector's own choice.
        QCOMPARE(insp->ButtonType(insp->RowOf(QStringLiteral("Angle"))), TComponentInspector::btDropDown);
        QCOMPARE(insp->ButtonType(insp->RowOf(QStringLiteral("Caption"))), TComponentInspector::btNone);
    }

    // A text switched to a data field starts on the first column the user fills, not on the
    // records' internal record number; one that names a column already keeps it.
    void newDataTextStartsOnAColumn()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        auto* t = qobject_cast<TDesignText*>(element(*w, 0));
        TComponentInspector* insp = w->Insp();
        // A new text starts with CaptionField 0.
        QCOMPARE(t->CaptionField(), 0);
        QVERIFY(insp->SetValueText(insp->RowOf(QStringLiteral("CaptionTyp")), QStringLiteral("Datenfeld")));
        QCOMPARE(t->CaptionTyp(), ltData);
        QCOMPARE(t->CaptionField(), 1);
        // The records have no rows, so a data text shows its column's name.
        QCOMPARE(t->GetCaption(), QStringLiteral("Aktennummer"));
        QCOMPARE(insp->ValueText(insp->RowOf(QStringLiteral("CaptionField"))), QStringLiteral("1"));
        QVERIFY(insp->SetValueText(insp->RowOf(QStringLiteral("CaptionTyp")), QStringLiteral("Fester Text")));
        QVERIFY(insp->SetValueText(insp->RowOf(QStringLiteral("CaptionField")), QStringLiteral("Vorname")));
        // Switching back to a data field keeps column 3 because it already names a column; only 0
        // is moved to the first column.
        QVERIFY(insp->SetValueText(insp->RowOf(QStringLiteral("CaptionTyp")), QStringLiteral("Datenfeld")));
        QCOMPARE(t->CaptionField(), 3);
        QCOMPARE(t->GetCaption(), QStringLiteral("Vorname"));
    }

    // Values the barcode cannot take are refused in German; the element keeps its ratio.
    void barcodeRatioRefusedInGerman_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inf") << "inf"
                             << "inf";
        QTest::newRow("nan") << "nan"
                             << "nan";
    }
    void barcodeRatioRefusedInGerman()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelBarcode"))->trigger();
        auto* b = qobject_cast<TDesignBarcode*>(element(*w, 0));
        QVERIFY(b);
        TComponentInspector* insp = w->Insp();
        // The value is refused, and the German message quotes the typed text.
        QVERIFY(!insp->SetValueText(insp->RowOf(QStringLiteral("BCRatio")), typed));
        QCOMPARE(f.ui.errors(),
            QStringList(
                { QString::fromUtf8("Das Verhältnis %1 ist für einen Barcode ungültig: Erwartet wird eine Zahl.")
                        .arg(shown) }));
        // The barcode keeps its ratio of 2.0.
        QCOMPARE(b->BCRatio(), 2.0);
    }

    // The status bar follows every change: an element's size typed into the inspector shows
    // at once, and the label's size stays the template's.
    void statusFollowsInspectorEdits()
    {
        Fixture f;
        auto w = f.open(50, 30);
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        TComponentInspector* insp = w->Insp();
        QCOMPARE(w->StatusText(2), QStringLiteral("Text : DesignText1 H:%1 x B:%2").arg(mm2(10), mm2(10)));
        QVERIFY(insp->SetValueText(insp->RowOf(QStringLiteral("Width")), QStringLiteral("22.5")));
        QCOMPARE(w->StatusText(2), QStringLiteral("Text : DesignText1 H:%1 x B:%2").arg(mm2(10), mm2(22.5)));
        QVERIFY(insp->SetValueText(insp->RowOf(QStringLiteral("Height")), QStringLiteral("7")));
        QCOMPARE(w->StatusText(2), QStringLiteral("Text : DesignText1 H:%1 x B:%2").arg(mm2(7), mm2(22.5)));
        QVERIFY(insp->SetValueText(insp->RowOf(QStringLiteral("Name")), QStringLiteral("Kopf")));
        // Renaming through the inspector also updates panel 2.
        QCOMPARE(w->StatusText(2), QStringLiteral("Text : Kopf H:%1 x B:%2").arg(mm2(7), mm2(22.5)));
        w->ApplyZoom(130);
        // After zooming, panel 0 still shows the template's millimetres.
        QCOMPARE(w->StatusText(0), QStringLiteral("Etikett  H:%1 x B:%2 M:%3").arg(mm2(30), mm2(50), mm2(0)));
    }

    // Each button of the tool bar has a hint of its own.
    void everyButtonItsOwnHint()
    {
        Fixture f;
        auto w = f.open();
        QHash<QString, QString> byHint;
        for (QAction* a : w->findChildren<QAction*>()) {
            // Only the window's own a_ actions count, without separators.
            if (a->isSeparator() || !a->objectName().startsWith(QLatin1String("a_")))
                continue;
            // If two actions share a hint, the failure message names both of them.
            QVERIFY2(!byHint.contains(a->toolTip()),
                qPrintable(a->objectName() + QStringLiteral(" and ") + byHint.value(a->toolTip())));
            byHint.insert(a->toolTip(), a->objectName());
        }
        // At least 20 such actions have to exist.
        QVERIFY(byHint.size() >= 20);
    }

    void typingInTheInspectorAndHints()
    {
        Fixture f;
        auto w = f.open();
        w->Action(QStringLiteral("a_LabelText"))->trigger();
        auto* t = element(*w, 0);
        TComponentInspector* insp = w->Insp();
        const int row = insp->RowOf(QStringLiteral("Width"));
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(insp->Tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == row)
                item = *it;
        QVERIFY(item);
        // The current cell is set before editing, so the value column's editor opens as a
        // QLineEdit inside the tree.
        insp->Tree()->setCurrentItem(item, 1);
        insp->Tree()->editItem(item, 1);
        auto* edit = insp->Tree()->findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("12.5"));
        QTest::keyClick(edit, Qt::Key_Return);
        // QTRY_COMPARE waits until the value is committed after Return.
        QTRY_COMPARE(t->GetWidth(), 12.5);
        QCOMPARE(t->PixelWidth(), MMToPixelsZoom(w->Surface()->Zoom(), 12.5));
        // The inspector shows the typed text back as 12.5.
        QCOMPARE(insp->ValueText(row), QStringLiteral("12.5"));
        // The hint over an element names it and its size.
        QHelpEvent help(QEvent::ToolTip, centre(*w, t), w->Designer()->mapToGlobal(centre(*w, t)));
        QApplication::sendEvent(w->Designer(), &help);
        // The hint gives height and then width, separated by "\n\r".
        QCOMPARE(QToolTip::text(), QStringLiteral("Text : DesignText1\n\rH:%1 x B:%2").arg(mm2(10), mm2(12.5)));
    }

    void seamCreatesTheWindow()
    {
        // With no owner, the factory still builds a complete designer window with its lp_main
        // surface.
        std::unique_ptr<ILabelDesignerWindow> w = CreateLabelDesignerWindow(nullptr);
        QVERIFY(w);
        QCOMPARE(w->Surface()->Name(), QStringLiteral("lp_main"));
        // The interface object has to be the designer window itself.
        auto* window = dynamic_cast<Tf_designer*>(w.get());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Etikett gestalten"));
        QCOMPARE(window->Action(QStringLiteral("a_deleteControl"))->toolTip(), QStringLiteral("löschen"));
    }
};

TN_TEST(LabelDesignerWindow);
#include "tst_LabelDesignerWindow.moc"
