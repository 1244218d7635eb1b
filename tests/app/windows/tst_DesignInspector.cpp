/*
 * Tests BuildDesignInspector, which fills a TPropertyInspector with one group of rows for each
 * label field of a TLabelDesign, plus a Middle group when the templates' LMiddle value calls for
 * one. Templates supplies a one-record in-memory table holding only LMiddle; CountingJob is a
 * print job registered with the design that counts Refresh calls, so edits can be seen reaching
 * every job. groupPaths and byPath read the built tree through each item's MapProperty path, such
 * as "Field4.Font.Color". Captions come from a language file written or copied before Tdm_language
 * is constructed; without one, each caption is its key.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "DesignInspector.h"
#include "Interfaces.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "graphics/TFont.h"
#include "standard/TLabelDesign.h"
#include "widgets/TPropertyInspector.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QToolButton>

using namespace TemplateFixtures;

namespace
{
// A templates record holding only LMiddle.
struct Templates {
    TdxMemData data;
    explicit Templates(double middle)
    {
        // LMiddle is the only field, so SetFieldValue addresses it as field 1; Post leaves exactly
        // one record.
        data.AddField(QStringLiteral("LMiddle"), ftFloat);
        data.Open();
        data.Append();
        data.SetFieldValue(1, middle);
        data.Post();
    }
};

// A print job as a layout sees it: counts its refreshes.
class CountingJob : public IBasePrintLabel
{
public:
    // Raised once per Refresh call; the other overrides return fixed values or do nothing.
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
    TPDesignerStyles GetStyles() const override { return {}; }
    bool IsLeft2Right() const override { return true; }
    void CheckLabelDesign() override { }
    void LabelDesignDestroyed(ILabelDesign*) override { }
};

// Paths of the root's direct children, that is, the groups. value(0) yields null on an empty item
// list, so an empty inspector gives an empty list.
QStringList groupPaths(const TPropertyInspector& insp)
{
    QStringList paths;
    const TInspectorItem* root = insp.Items().value(0);
    if (root)
        for (const TInspectorItem* g : root->ChildItems())
            paths << g->MapProperty();
    return paths;
}

// A linear search over every item, nested ones included; returns null when no item has the path.
TInspectorItem* byPath(const TPropertyInspector& insp, const QString& path)
{
    for (TInspectorItem* it : insp.Items())
        if (it->MapProperty() == path)
            return it;
    return nullptr;
}
} // namespace

class DesignInspector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // Groups stop at five fields (7 → 5), and a negative count gives none. The Middle group
    // appears for LMiddle 4.6 and 5.0 but not for 4.5, even when there are no fields.
    void groupsFollowFieldCountAndMiddleStrip_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("middle");
        QTest::addColumn<QStringList>("groups");
        const QString s = QStringLiteral("%1.Styles");
        // Builds "Field1.Styles" to "FieldN.Styles", followed by "Middle.Styles" when asked.
        auto fields = [&](int n, bool middle) {
            QStringList l;
            for (int i = 1; i <= n; ++i)
                l << s.arg(QStringLiteral("Field%1").arg(i));
            if (middle)
                l << s.arg(QStringLiteral("Middle"));
            return l;
        };
        QTest::newRow("0 fields") << 0 << 0.0 << fields(0, false);
        QTest::newRow("3 fields") << 3 << 0.0 << fields(3, false);
        QTest::newRow("7 fields: five groups") << 7 << 0.0 << fields(5, false);
        QTest::newRow("-1 fields") << -1 << 0.0 << fields(0, false);
        QTest::newRow("middle 4.5: none") << 3 << 4.5 << fields(3, false);
        QTest::newRow("middle 4.6") << 3 << 4.6 << fields(3, true);
        QTest::newRow("middle 5.0") << 3 << 5.0 << fields(3, true);
        QTest::newRow("0 fields, middle 5.0") << 0 << 5.0 << fields(0, true);
    }
    void groupsFollowFieldCountAndMiddleStrip()
    {
        QFETCH(int, count);
        QFETCH(double, middle);
        QFETCH(QStringList, groups);
        Fixture f;
        TLabelDesign design;
        Templates t(middle);
        TPropertyInspector insp;
        BuildDesignInspector(&insp, count, &design, &t.data);
        QCOMPARE(groupPaths(insp), groups);
        // Building leaves the inspector shown.
        QVERIFY(insp.isVisibleTo(nullptr) || !insp.isHidden());
        QCOMPARE(insp.Associate(), &design);
        // Nine rows per group and the root.
        QCOMPARE(insp.Items().size(), 1 + 9 * groups.size());
    }

    void oneGroupsRowsPathsButtonsAndCaptions()
    {
        Fixture f;
        TLabelDesign design;
        Templates t(0);
        TPropertyInspector insp;
        BuildDesignInspector(&insp, 4, &design, &t.data);
        // The fourth child of the root is Field4's group.
        const TInspectorItem* group = insp.Items().at(0)->ChildItems().at(3);
        QCOMPARE(group->MapProperty(), QStringLiteral("Field4.Styles"));
        // Without a language file every caption is its key; the number follows directly.
        QCOMPARE(insp.Items().at(0)->Caption(), QStringLiteral("str_"));
        QCOMPARE(group->Caption(), QStringLiteral("str_Field4"));
        // A folded, bold-italic group with a fixed grey colour and a single fsPrint toggle.
        QVERIFY(group->CaptionBoldItalic());
        QCOMPARE(group->Color(), QColor(0xE4, 0xE2, 0xDE));
        QVERIFY(!group->Expanded());
        QVERIFY(!group->Grouped());
        QVERIFY(group->AllowAllUp());
        QCOMPARE(group->Buttons().size(), 1);
        QCOMPARE(group->Buttons().at(0).Text, QStringLiteral("fsPrint"));

        // parent is −1 for a row directly under the group; otherwise it is an index into rows, and
        // 0 is Font.Name.
        struct Row {
            QString path, caption;
            TInspectorItemKind kind;
            QStringList buttons;
            int parent; // index into the rows: -1 the group
        };
        const QList<Row> rows = {
            { "Field4.Font.Name", "Font", TInspectorItemKind::FontName, {}, -1 },
            { "Field4.Font.Style", "str_Font.Style", TInspectorItemKind::Toolbar,
                { "fsBold", "fsItalic", "fsUnderline" }, 0 },
            { "Field4.Font.Color", "str_Font.Color", TInspectorItemKind::Color, {}, 0 },
            { "Field4.Font.Size", "str_Font.Size", TInspectorItemKind::Spin, {}, 0 },
            { "Field4.Angle", "str_Angle", TInspectorItemKind::Toolbar, { "ta0", "ta90", "ta180", "ta270" }, -1 },
            { "Field4.BackColor", "str_BackColor", TInspectorItemKind::Color, {}, -1 },
            { "Field4.VAlignment", "str_VAlignment", TInspectorItemKind::Toolbar,
                { "taVAuto", "taTop", "taVCenter", "taBottom" }, -1 },
            { "Field4.HAlignment", "str_HAlignment", TInspectorItemKind::Toolbar,
                { "taHAuto", "taLeft", "taHCenter", "taRight" }, -1 },
        };
        // Display order below the group: font (style, colour, size), angle, back colour, alignments.
        QStringList order;
        // Walks two levels, each child followed by its own children, so Font.Name comes before its
        // style, colour and size, as in rows.
        for (const TInspectorItem* c : group->ChildItems()) {
            order << c->MapProperty();
            for (const TInspectorItem* cc : c->ChildItems())
                order << cc->MapProperty();
        }
        QStringList expected;
        for (const Row& r : rows)
            expected << r.path;
        QCOMPARE(order, expected);
        for (const Row& r : rows) {
            const TInspectorItem* it = byPath(insp, r.path);
            QVERIFY2(it, qPrintable(r.path));
            QCOMPARE(it->Caption(), r.caption);
            QCOMPARE(it->Kind(), r.kind);
            QStringList texts;
            for (const TInspectorButton& b : it->Buttons())
                texts << b.Text;
            QCOMPARE(texts, r.buttons);
            QCOMPARE(it->ParentItem()->MapProperty(), r.parent < 0 ? group->MapProperty() : rows.at(r.parent).path);
            // Of the toolbar rows only Font.Style ends in "Style": it is not grouped and allows
            // all buttons up. The angle and alignment toolbars are grouped and do not.
            if (r.kind == TInspectorItemKind::Toolbar) {
                const bool grouped = !r.path.endsWith(QLatin1String("Style"));
                QCOMPARE(it->Grouped(), grouped);
                QCOMPARE(it->AllowAllUp(), !grouped);
            } else {
                // Every row that is not a toolbar applies its value at once and shows it in bold
                // when it differs from the default.
                QCOMPARE(it->Options(), itoAutoApply | itoBoldNonDefault);
            }
        }
        QVERIFY(!byPath(insp, "Field4.Font.Name")->Expanded());
        // The rows show the layout's values.
        QCOMPARE(byPath(insp, "Field4.Font.Name")->Value().toString(), QStringLiteral("Tahoma"));
        QCOMPARE(byPath(insp, "Field4.Angle")->Value().toString(), QStringLiteral("ta0"));
        // The group row's value lists the styles set in a default layout.
        QCOMPARE(byPath(insp, "Field4.Styles")->Value().toStringList(), QStringList({ "fsView", "fsPrint" }));
    }

    void captionsComeFromTheLanguageFile()
    {
        Fixture f;
        QFile lang(f.module.LangFile());
        QVERIFY(lang.open(QIODevice::WriteOnly));
        // "\s" in str_Field becomes a space, so group n is captioned "Feld n"; LMiddle 6 adds the
        // Middle group. A key missing from the file, such as str_Angle, stays as it is.
        lang.write("[dm:Deutsch]\nstr_=Etikettenfelder\nstr_Field=Feld\\s\nstr_Middle=Mittelfeld\nFont=Schrift\n");
        lang.close();
        Tdm_language language;
        TLabelDesign design;
        Templates t(6);
        TPropertyInspector insp;
        BuildDesignInspector(&insp, 2, &design, &t.data);
        QCOMPARE(insp.Items().at(0)->Caption(), QStringLiteral("Etikettenfelder"));
        QStringList captions;
        for (const TInspectorItem* g : insp.Items().at(0)->ChildItems())
            captions << g->Caption();
        QCOMPARE(captions, QStringList({ "Feld 1", "Feld 2", "Mittelfeld" }));
        QCOMPARE(byPath(insp, "Middle.Font.Name")->Caption(), QStringLiteral("Schrift"));
        QCOMPARE(byPath(insp, "Field1.Angle")->Caption(), QStringLiteral("str_Angle"));
    }

    void editsReachTheLayoutAndItsPrintJobs()
    {
        Fixture f;
        TLabelDesign design;
        CountingJob job1, job2;
        // Every change refreshes each registered job once; after the first edit both counts are 1.
        design.AddLabelPrint(&job1);
        design.AddLabelPrint(&job2);
        Templates t(5);
        TPropertyInspector insp;
        BuildDesignInspector(&insp, 5, &design, &t.data);

        QVERIFY(insp.SetItemValue(byPath(insp, "Field4.Font.Color"), qint64(int32_t(clRed))));
        QCOMPARE(design.Field4()->Font()->Color(), clRed);
        QCOMPARE(job1.refreshes, 1);
        QCOMPARE(job2.refreshes, 1);

        // Buttons are indexed in the order of the Angle row's list (ta0, ta90, ta180, ta270), so
        // index 2 is ta180; likewise HAlignment 3 is taRight and VAlignment 2 is taVCenter.
        insp.ClickButton(byPath(insp, "Field2.Angle"), 2);
        QCOMPARE(design.Field2()->Angle(), ta180);
        insp.ClickButton(byPath(insp, "Field2.HAlignment"), 3);
        QCOMPARE(design.Field2()->HAlignment(), taRight);
        insp.ClickButton(byPath(insp, "Middle.VAlignment"), 2);
        QCOMPARE(design.Middle()->VAlignment(), taVCenter);
        // Font style buttons toggle independently: bold and then underline give both, and bold
        // again clears only bold.
        insp.ClickButton(byPath(insp, "Field1.Font.Style"), 0);
        insp.ClickButton(byPath(insp, "Field1.Font.Style"), 2);
        QCOMPARE(design.Field1()->Font()->Style(), fsBold | fsUnderline);
        insp.ClickButton(byPath(insp, "Field1.Font.Style"), 0);
        QCOMPARE(design.Field1()->Font()->Style(), TFontStyles(fsUnderline));
        // Styles button 0 toggles fsPrint off, leaving fsView.
        insp.ClickButton(byPath(insp, "Field3.Styles"), 0);
        QCOMPARE(design.Field3()->Styles(), TPControlStyles(fsView));
        QVERIFY(insp.SetItemValue(byPath(insp, "Field5.Font.Size"), 14));
        QCOMPARE(design.Field5()->Font()->Size(), 14);
        QVERIFY(insp.SetItemValue(byPath(insp, "Field5.Font.Name"), QStringLiteral("Arial")));
        QCOMPARE(design.Field5()->Font()->Name(), QStringLiteral("Arial"));
        // "BackColor" reaches the field's Backcolor.
        QVERIFY(insp.SetItemValue(byPath(insp, "Field1.BackColor"), qint64(int32_t(clYellow))));
        QCOMPARE(design.Field1()->Backcolor(), clYellow);
        QVERIFY(job1.refreshes >= 9);
        // Both jobs see the same number of refreshes.
        QCOMPARE(job1.refreshes, job2.refreshes);
        // The jobs are destroyed before design (reverse declaration order), so they are removed
        // from it first.
        design.RemoveLabelPrint(&job1);
        design.RemoveLabelPrint(&job2);
    }

    void rebuildShowsTheNewLayoutsValues()
    {
        Fixture f;
        TLabelDesign design;
        Templates t(0);
        TPropertyInspector insp;
        BuildDesignInspector(&insp, 1, &design, &t.data);
        design.Field1()->Font()->SetName(QStringLiteral("Courier"));
        design.Field1()->SetAngle(ta90);
        // Building again on the same inspector shows the layout's current values, not the ones
        // read the first time.
        BuildDesignInspector(&insp, 1, &design, &t.data);
        QCOMPARE(byPath(insp, "Field1.Font.Name")->Value().toString(), QStringLiteral("Courier"));
        QCOMPARE(byPath(insp, "Field1.Angle")->Value().toString(), QStringLiteral("ta90"));
    }

    void closedTemplatesFailAfterReattaching()
    {
        Fixture f;
        TLabelDesign design;
        // This table is never opened, which makes the build throw.
        TdxMemData closed;
        closed.AddField(QStringLiteral("LMiddle"), ftFloat);
        TPropertyInspector insp;
        // Hidden beforehand, so the !isHidden check shows the build had already shown the
        // inspector, set its associate and added both field groups before it threw.
        insp.setVisible(false);
        QVERIFY_THROWS_EXCEPTION(Exception, BuildDesignInspector(&insp, 2, &design, &closed));
        QVERIFY(!insp.isHidden());
        QCOMPARE(insp.Associate(), &design);
        QCOMPARE(groupPaths(insp), QStringList({ "Field1.Styles", "Field2.Styles" }));
    }

    // The buttons' hints and the colours' names are the user's words from the language file,
    // never the values' internal names.
    void hintsAndValuesInTheUsersWords_data()
    {
        QTest::addColumn<QString>("path");
        // −1 means the colour row's editor is itself the button, and its text is checked instead
        // of a tooltip.
        QTest::addColumn<int>("button"); // -1: the colour row's text
        QTest::addColumn<QString>("shown");
        QTest::newRow("print") << "Field2.Styles" << 0 << "Drucken";
        QTest::newRow("bold") << "Field2.Font.Style" << 0 << "Fett";
        QTest::newRow("angle 0") << "Field2.Angle" << 0 << QString::fromUtf8("0°");
        QTest::newRow("angle 270") << "Field2.Angle" << 3 << QString::fromUtf8("270°");
        QTest::newRow("vertical auto") << "Field2.VAlignment" << 0 << "Automatisch";
        QTest::newRow("vertical centre") << "Field2.VAlignment" << 2 << "Mitte";
        QTest::newRow("horizontal auto") << "Field2.HAlignment" << 0 << "Automatisch";
        QTest::newRow("horizontal right") << "Field2.HAlignment" << 3 << "Rechts";
        QTest::newRow("no back colour") << "Field2.BackColor" << -1 << "Keine";
        QTest::newRow("font colour") << "Field2.Font.Color" << -1 << "Schwarz";
    }
    void hintsAndValuesInTheUsersWords()
    {
        QFETCH(QString, path);
        QFETCH(int, button);
        QFETCH(QString, shown);
        Fixture f;
        // Copies the shipped language file from the source tree before Tdm_language reads it.
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
        Tdm_language language;
        TLabelDesign design;
        // No background and a black font give the texts Keine and Schwarz.
        design.Field2()->SetBackcolor(clNone);
        design.Field2()->Font()->SetColor(clBlack);
        Templates t(0);
        TPropertyInspector insp;
        BuildDesignInspector(&insp, 2, &design, &t.data);
        const TInspectorItem* row = byPath(insp, path);
        QVERIFY(row && row->Editor());
        // A toolbar's button n is the child named "button<n>" of the row's editor.
        const QToolButton* tb = button < 0
            ? qobject_cast<const QToolButton*>(row->Editor())
            : row->Editor()->findChild<QToolButton*>(QStringLiteral("button%1").arg(button));
        QVERIFY(tb);
        QCOMPARE(button < 0 ? tb->text() : tb->toolTip(), shown);
    }

    // Only the editors of the rows in view show. The window shows the rows at once, before the
    // event loop turns (a modal dialog opened meanwhile holds back what waits for it): no
    // editor replaced while the rows were built, and none of a folded group, stands over them.
    void onlyTheRowsInViewShowEditors()
    {
        Fixture f;
        TLabelDesign design;
        Templates t(0);
        QWidget window;
        auto* insp = new TPropertyInspector(&window);
        insp->SetHideTopLevel(true); // as the main window's
        insp->resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BuildDesignInspector(insp, 3, &design, &t.data);
        // Collects the editors of rows in view: a row counts when every ancestor up to the root is
        // expanded, the root itself counting as open and its own row excluded. It then counts
        // visible direct children of the viewport that are not among these editors.
        auto stray = [&] {
            QSet<const QWidget*> inView;
            for (const TInspectorItem* it : insp->Items()) {
                bool shown = it != insp->Items().first();
                for (const TInspectorItem* p = it->ParentItem(); p && shown; p = p->ParentItem())
                    shown = p == insp->Items().first() || p->TreeItem()->isExpanded();
                if (shown)
                    inView.insert(it->Editor());
            }
            int count = 0;
            for (const QWidget* c : insp->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (c->isVisible() && !inView.contains(c))
                    ++count;
            return count;
        };
        // Right after building, before any event is processed, no stray editor is visible.
        QCOMPARE(stray(), 0);
        // Unfolding a group shows its editors in their rows.
        byPath(*insp, "Field1.Styles")->TreeItem()->setExpanded(true);
        const TInspectorItem* angle = byPath(*insp, "Field1.Angle");
        QTRY_VERIFY(angle->Editor()->isVisible());
        QCOMPARE(angle->Editor()->geometry().center().y(), insp->visualItemRect(angle->TreeItem()).center().y());
        QCOMPARE(stray(), 0);
    }
};

TN_TEST(DesignInspector);
#include "tst_DesignInspector.moc"
