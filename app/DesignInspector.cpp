/*
 * Builds the rows of the Standard design inspector: small builders create one typed inspector item
 * each, add it under a parent and then map it to a property path, and AddFieldGroup combines them
 * into one group per label field. BuildDesignInspector hides the inspector, clears it, adds a root
 * and the groups, and shows and reattaches it afterwards on both success and failure, rethrowing
 * any error. Captions come from the language module by key, with the key itself shown when no data
 * module exists.
 */
#include "DesignInspector.h"

#include "DesignImages.h"
#include "Tdm.h"
#include "base/Exceptions.h"
#include "base/MathUtil.h"
#include "data/DataSet.h"
#include "standard/TLabelDesign.h"
#include "widgets/TPropertyInspector.h"

#include <QPointer>

namespace
{
const QString kPrefix = QStringLiteral("str_");
const QColor kGroupColor(0xE4, 0xE2, 0xDE); // $DEE2E4 as 0x00BBGGRR

QString langText(const QString& key)
{
    return dm() ? dm()->GetLangText(key) : key;
}

// Adds item below parent, then maps its path (the row reads its value once mapped).
TInspectorItem* add(TPropertyInspector* rows, TInspectorItem* parent, TInspectorItem* item, const QString& path)
{
    rows->AddItem(item, parent);
    item->SetMapProperty(path);
    return item;
}

constexpr int kValueOptions = itoAutoApply | itoBoldNonDefault;
} // namespace

// A read-only text row with an empty path, so it maps to no property; it serves as the parent of
// the field groups.
TInspectorItem* AddInspectorRoot(TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Key)
{
    auto* item = new TInspectorItem(TInspectorItemKind::Text);
    item->SetCaption(langText(kPrefix + Key));
    item->SetReadOnly(true);
    return add(Rows, Parent, item, QString());
}

TInspectorItem* AddInspectorToolbar(TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path,
    const QString& Key, bool Grouped, bool GroupStyle)
{
    auto* item = new TInspectorItem(TInspectorItemKind::Toolbar);
    item->SetCaption(langText(kPrefix + Key));
    item->SetGrouped(Grouped);
    // Grouped toolbars do not allow all their buttons up; ungrouped ones, such as the font style
    // and the group header, do.
    item->SetAllowAllUp(!Grouped);
    if (GroupStyle) {
        item->SetCaptionBoldItalic(true);
        item->SetColor(kGroupColor);
    }
    return add(Rows, Parent, item, Path);
}

void AddToolbarButton(TInspectorItem* Toolbar, const QString& Text, int ImageIndex)
{
    TInspectorButton b;
    b.Text = Text;
    b.Glyph = DesignImages::Icon(ImageIndex);
    Toolbar->AddButton(b);
}

TInspectorItem* AddInspectorFontName(
    TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path, const QString& Key)
{
    auto* item = new TInspectorItem(TInspectorItemKind::FontName);
    item->SetCaption(langText(Key));
    item->SetOptions(kValueOptions);
    item->SetShowPreview(true);
    return add(Rows, Parent, item, Path);
}

TInspectorItem* AddInspectorColor(
    TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path, const QString& Key)
{
    auto* item = new TInspectorItem(TInspectorItemKind::Color);
    item->SetCaption(langText(kPrefix + Key));
    item->SetOptions(kValueOptions);
    item->SetShowPreview(true);
    return add(Rows, Parent, item, Path);
}

TInspectorItem* AddInspectorSpin(
    TPropertyInspector* Rows, TInspectorItem* Parent, const QString& Path, const QString& Key)
{
    auto* item = new TInspectorItem(TInspectorItemKind::Spin);
    item->SetCaption(langText(kPrefix + Key));
    item->SetOptions(kValueOptions);
    return add(Rows, Parent, item, Path);
}

TInspectorItem* AddFieldGroup(TPropertyInspector* Rows, TInspectorItem* Root, const QString& FieldName, int FieldNumber)
{
    // Numbered fields use the path prefix FieldN, the middle field its name: FieldNumber 3 gives
    // "Field3.Font.Name", and "Middle" with -1 gives "Middle.Font.Name".
    const QString P = FieldNumber != -1 ? QStringLiteral("Field%1").arg(FieldNumber) : FieldName;
    auto path = [&P](const char* format) { return QString::fromLatin1(format).arg(P); };

    TInspectorItem* group = AddInspectorToolbar(Rows, Root, path("%1.Styles"), FieldName, false, true);
    // The caption is looked up for "str_Field" and then gets the number, so field 3 reads as that
    // text followed by 3.
    if (FieldNumber != -1)
        group->SetCaption(group->Caption() + QString::number(FieldNumber));
    group->SetExpanded(false);
    AddToolbarButton(group, QStringLiteral("fsPrint"), 11);

    // Rows appear in the order they are added under each parent: the group holds font, angle,
    // background colour and the two alignments; font style, colour and size sit under the font
    // row.
    TInspectorItem* font = AddInspectorFontName(Rows, group, path("%1.Font.Name"), QStringLiteral("Font"));
    font->SetExpanded(false);

    TInspectorItem* angle = AddInspectorToolbar(Rows, group, path("%1.Angle"), QStringLiteral("Angle"), true, false);
    AddToolbarButton(angle, QStringLiteral("ta0"), 7);
    AddToolbarButton(angle, QStringLiteral("ta90"), 8);
    AddToolbarButton(angle, QStringLiteral("ta180"), 9);
    AddToolbarButton(angle, QStringLiteral("ta270"), 10);

    TInspectorItem* style
        = AddInspectorToolbar(Rows, font, path("%1.Font.Style"), QStringLiteral("Font.Style"), false, false);
    AddToolbarButton(style, QStringLiteral("fsBold"), 0);
    AddToolbarButton(style, QStringLiteral("fsItalic"), 1);
    AddToolbarButton(style, QStringLiteral("fsUnderline"), 2);

    AddInspectorColor(Rows, font, path("%1.Font.Color"), QStringLiteral("Font.Color"));
    AddInspectorSpin(Rows, font, path("%1.Font.Size"), QStringLiteral("Font.Size"));
    AddInspectorColor(Rows, group, path("%1.BackColor"), QStringLiteral("BackColor"));

    TInspectorItem* v
        = AddInspectorToolbar(Rows, group, path("%1.VAlignment"), QStringLiteral("VAlignment"), true, false);
    AddToolbarButton(v, QStringLiteral("taVAuto"), 15);
    AddToolbarButton(v, QStringLiteral("taTop"), 4);
    AddToolbarButton(v, QStringLiteral("taVCenter"), 5);
    AddToolbarButton(v, QStringLiteral("taBottom"), 6);

    TInspectorItem* h
        = AddInspectorToolbar(Rows, group, path("%1.HAlignment"), QStringLiteral("HAlignment"), true, false);
    AddToolbarButton(h, QStringLiteral("taHAuto"), 3);
    AddToolbarButton(h, QStringLiteral("taLeft"), 14);
    AddToolbarButton(h, QStringLiteral("taHCenter"), 13);
    AddToolbarButton(h, QStringLiteral("taRight"), 12);
    return group;
}

void BuildDesignInspector(TPropertyInspector* Inspector, int Count, TLabelDesign* LabelDesign, TDataSet* Templates)
{
    Inspector->setVisible(false);
    // The object to reattach afterwards, the inspector's current one or else the layout; QPointer
    // reads null if that object is destroyed during the build.
    const QPointer<QObject> associate = Inspector->Associate() ? Inspector->Associate() : LabelDesign;
    auto reattach = [&] {
        Inspector->setVisible(true);
        // Clearing first means the second call never sets the value already held.
        Inspector->SetAssociate(nullptr);
        Inspector->SetAssociate(associate);
    };
    try {
        // At most five numbered groups; a Count of 0 or less adds none.
        const int N = qMin(Count, 5);
        Inspector->ClearItems();
        TInspectorItem* root = AddInspectorRoot(Inspector, nullptr, QString());
        for (int i = 1; i <= N; ++i)
            AddFieldGroup(Inspector, root, QStringLiteral("Field"), i);
        // The field groups are added before this check, so a missing table still leaves them in
        // the inspector when the error reaches the caller.
        if (!Templates)
            throw Exception(QStringLiteral("No templates table"));
        const int middle = Round(Templates->FieldValue(Templates->FieldByName(QStringLiteral("LMiddle"))).toDouble());
        // The middle group needs LMiddle of at least 5 after rounding; for example 4.6 rounds to 5
        // and shows it.
        if (middle >= 5)
            AddFieldGroup(Inspector, root, QStringLiteral("Middle"), -1);
    } catch (...) {
        reattach();
        throw;
    }
    reattach();
}
