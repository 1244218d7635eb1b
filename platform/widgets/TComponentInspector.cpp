/*
 * Shows the readable, designable properties shared by one or more QObjects as a two-column tree,
 * and writes edited values back to each of them. rebuild walks the meta-objects into the flat
 * m_rows list: it recurses into font and nested-object properties and unfolds flag sets into one
 * row per member. Each tree item keeps its m_rows index under Qt::UserRole, which
 * InspectorDelegate reads to pick an editor by the row's button type. textOf turns values into
 * text and parse turns text back into values; Dictionary, OnGetDisplayName and OnGetValueText
 * choose what the user sees. Changes go through SetValueText under Guarded, and then through
 * refreshValues.
 */
#include "widgets/TComponentInspector.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "component/Component.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"
#include "widgets/ErrorGuard.h"
#include "widgets/UiService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMetaEnum>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace
{
// Color identifiers offered in color drop-downs and matched against typed text; parseColorText
// converts each one through IdentToColor.
const QStringList kColorNames = { QStringLiteral("clBlack"), QStringLiteral("clMaroon"), QStringLiteral("clGreen"),
    QStringLiteral("clOlive"), QStringLiteral("clNavy"), QStringLiteral("clPurple"), QStringLiteral("clTeal"),
    QStringLiteral("clGray"), QStringLiteral("clSilver"), QStringLiteral("clRed"), QStringLiteral("clLime"),
    QStringLiteral("clYellow"), QStringLiteral("clBlue"), QStringLiteral("clFuchsia"), QStringLiteral("clAqua"),
    QStringLiteral("clWhite"), QStringLiteral("clMoneyGreen"), QStringLiteral("clSkyBlue"), QStringLiteral("clCream"),
    QStringLiteral("clMedGray"), QStringLiteral("clNone"), QStringLiteral("clWindow"), QStringLiteral("clWindowText"),
    QStringLiteral("clBtnFace"), QStringLiteral("clBtnText"), QStringLiteral("clHighlight"),
    QStringLiteral("clHighlightText") };

bool isSubObject(const QMetaProperty& p)
{
    // Any property whose type is a pointer to a QObject counts as a sub-object, whatever class it
    // points to.
    return p.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

QObject* subObject(const QVariant& v)
{
    return v.value<QObject*>();
}

QString colorText(TColor c)
{
    QString ident;
    // A color with an identifier shows as that name. Any other shows as $ followed by eight
    // upper-case hex digits: value 0x00ABCDEF without an identifier gives $00ABCDEF.
    if (ColorToIdent(c, ident))
        return ident;
    return QStringLiteral("$%1").arg(quint32(c.value), 8, 16, QLatin1Char('0')).toUpper();
}

bool parseColor(const QString& text, TColor& c)
{
    const QString t = text.trimmed();
    // The word none, in any case, becomes clNone before identifiers are tried.
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        c = clNone;
        return true;
    }
    if (IdentToColor(t, c))
        return true;
    bool ok = false;
    qint64 v = 0;
    // The $ and 0x prefixes read hex and anything else reads decimal: '$FF' and '0xff' both give
    // 255.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Accepts any number that fits either int32 or uint32. '-1' keeps its bits, and '4294967295'
    // wraps to the same int32 -1; anything wider fails.
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<quint32>::max())
        return false;
    c = TColor(int32_t(quint32(v)));
    return true;
}

QIcon swatch(TColor c)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // clNone draws as an empty box crossed by a diagonal; any other color draws as a filled 12x12
    // square with a black border.
    if (c.value == clNone.value) {
        p.setPen(Qt::black);
        p.drawRect(0, 0, 11, 11);
        p.drawLine(0, 11, 11, 0);
    } else {
        p.fillRect(0, 0, 12, 12, ColorToQColor(c));
        p.setPen(Qt::black);
        p.drawRect(0, 0, 11, 11);
    }
    return QIcon(pm);
}
} // namespace

// Edits the value column: the editor follows the row's button type.
class InspectorDelegate : public QStyledItemDelegate
{
public:
    // Parented to the inspector, which therefore deletes it.
    explicit InspectorDelegate(TComponentInspector* inspector)
        : QStyledItemDelegate(inspector)
        , m_inspector(inspector)
    {
    }

    int rowOf(const QModelIndex& index) const
    {
        // The m_rows index is kept on column 0's item under Qt::UserRole. A cell without one gives
        // -1 and gets no editor.
        const QVariant v = index.sibling(index.row(), 0).data(Qt::UserRole);
        return v.isValid() ? v.toInt() : -1;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int row = rowOf(index);
        if (index.column() != 1 || row < 0)
            return nullptr;
        const TComponentInspector::Kind kind = m_inspector->RowKind(row);
        // Read-only, nested-object and whole-set rows get no editor; a set is changed through its
        // member rows.
        if (kind == TComponentInspector::Kind::ReadOnly || kind == TComponentInspector::Kind::Object
            || kind == TComponentInspector::Kind::Set)
            return nullptr;
        const TComponentInspector::TButtonType type = m_inspector->ButtonType(row);
        switch (type) {
        case TComponentInspector::btDropDown: {
            auto* combo = new QComboBox(parent);
            // Enum, Bool and set-member lists take only listed values. Other drop-downs, such as
            // colors or any row an OnGetButtonType handler gives btDropDown, also accept typed
            // text.
            const bool fixed = kind == TComponentInspector::Kind::Enum || kind == TComponentInspector::Kind::Bool
                || kind == TComponentInspector::Kind::SetMember;
            combo->setEditable(!fixed);
            for (const QString& v : m_inspector->ValuesList(row)) {
                TColor c;
                // Color entries that parse get a swatch icon; other entries show text only.
                if (kind == TComponentInspector::Kind::Color && m_inspector->parseColorText(v, c))
                    combo->addItem(swatch(c), v);
                else
                    combo->addItem(v);
            }
            if (kind == TComponentInspector::Kind::Color)
                combo->addItem(QStringLiteral("…"));
            // commitData and closeEditor are signals of the delegate, emitted from inside the
            // lambda, so the const is cast away.
            auto* self = const_cast<InspectorDelegate*>(this);
            QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [self, combo, row, kind](int i) {
                // Picking the last entry, the ellipsis, first reverts and closes the editor and
                // then runs the color dialog, which applies its own result.
                if (kind == TComponentInspector::Kind::Color && i == combo->count() - 1) {
                    Q_EMIT self->closeEditor(combo, QAbstractItemDelegate::RevertModelCache);
                    self->m_inspector->ExecuteDialog(row);
                    return;
                }
                // Any other pick commits at once, without waiting for focus to leave.
                Q_EMIT self->commitData(combo);
                Q_EMIT self->closeEditor(combo);
            });
            return combo;
        }
        case TComponentInspector::btUpDown: {
            auto* spin = new QSpinBox(parent);
            // The spin box spans the whole int range, so no Int value is clamped when shown.
            spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            return spin;
        }
        case TComponentInspector::btDialog: {
            auto* box = new QWidget(parent);
            box->setAutoFillBackground(true);
            auto* layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QStringLiteral("text"));
            // Font and picture text is only a summary, so it cannot be typed into; those values
            // change through the buttons.
            const bool typed = kind != TComponentInspector::Kind::Font && kind != TComponentInspector::Kind::Picture;
            edit->setReadOnly(!typed);
            layout->addWidget(edit);
            TComponentInspector* inspector = m_inspector;
            if (kind == TComponentInspector::Kind::Picture) {
                auto* clear = new QToolButton(box);
                clear->setText(QStringLiteral("×"));
                clear->setToolTip(LangText("insp_picture_clear"));
                layout->addWidget(clear);
                // The clear and ellipsis buttons call the inspector directly by row, not through
                // commitData.
                QObject::connect(
                    clear, &QToolButton::clicked, inspector, [inspector, row] { inspector->ClearPicture(row); });
            }
            auto* dots = new QToolButton(box);
            dots->setText(QStringLiteral("…"));
            layout->addWidget(dots);
            // Focus passes to the text field, so typing into the cell reaches it.
            box->setFocusProxy(edit);
            QObject::connect(
                dots, &QToolButton::clicked, inspector, [inspector, row] { inspector->ExecuteDialog(row); });
            return box;
        }
        default:
            // Any other button type, btNone included, edits as plain text.
            return new QLineEdit(parent);
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const int row = rowOf(index);
        const QString text = m_inspector->ValueText(row);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // MatchFixedString compares without case. Text not in the list is shown only in an
            // editable combo.
            const int i = combo->findText(text, Qt::MatchFixedString);
            if (i >= 0)
                combo->setCurrentIndex(i);
            else if (combo->isEditable())
                combo->setEditText(text);
        } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            // Text that is not a number, such as the empty text shown when objects disagree, shows
            // as 0.
            spin->setValue(text.toInt());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
        } else if (auto* inner = editor->findChild<QLineEdit*>(QStringLiteral("text"))) {
            inner->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int row = rowOf(index);
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            text = QString::number(spin->value());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        else if (auto* inner = editor->findChild<QLineEdit*>(QStringLiteral("text"))) {
            // A read-only field, as for fonts and pictures, commits nothing.
            if (inner->isReadOnly())
                return;
            text = inner->text();
        }
        // Unchanged text is not written, so closing an editor on an empty, mixed value leaves each
        // object's own value.
        if (text == m_inspector->ValueText(row))
            return;
        // The rows are rebuilt by the change; the edit ends first.
        TComponentInspector* inspector = m_inspector;
        QMetaObject::invokeMethod(
            inspector, [inspector, row, text] { inspector->SetValueText(row, text); }, Qt::QueuedConnection);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    TComponentInspector* m_inspector;
};

TComponentInspector::TComponentInspector(QWidget* parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({ LangText("insp_property"), LangText("insp_value") });
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(10);
    m_tree->setAlternatingRowColors(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setItemDelegateForColumn(1, new InspectorDelegate(this));
    // Any trigger, a single click included, opens an editor.
    m_tree->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(true);
    // Column 0 starts 100 pixels wide; rebuild widens it to fit the names.
    m_tree->setColumnWidth(0, 100);
    // The value column gives way to a longer name; a long value is cut, not scrolled to.
    m_tree->header()->setMinimumSectionSize(40);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TComponentInspector::~TComponentInspector() = default;

void TComponentInspector::SetInstance(QObject* object)
{
    m_instances.clear();
    // A null object leaves the inspector empty.
    if (object)
        m_instances << object;
    rebuild();
}

void TComponentInspector::AddInstance(QObject* object)
{
    if (!object)
        return;
    // An object already inspected is not added twice.
    for (const auto& o : m_instances)
        if (o == object)
            return;
    m_instances << object;
    rebuild();
}

int TComponentInspector::InstanceCount() const
{
    int n = 0;
    // Entries that have become null are not counted. Instance skips them the same way, so its
    // index runs over live objects only.
    for (const auto& o : m_instances)
        n += o != nullptr;
    return n;
}

QObject* TComponentInspector::Instance(int index) const
{
    int n = 0;
    for (const auto& o : m_instances)
        if (o && n++ == index)
            return o;
    return nullptr;
}

void TComponentInspector::BeginUpdate()
{
    // Nested BeginUpdate and EndUpdate pairs count. While the count is above zero, rebuild only
    // marks the rows dirty.
    ++m_updating;
}

void TComponentInspector::EndUpdate()
{
    // Only the outermost EndUpdate rebuilds, and only if a rebuild was asked for meanwhile; an
    // unmatched EndUpdate does nothing.
    if (m_updating > 0 && --m_updating == 0 && m_dirty)
        rebuild();
}

QString TComponentInspector::shownName(const QString& name) const
{
    // Dictionary lines of the form name=shown win, matched without case: 'Caption=Title' shows the
    // Caption property as Title. A line starting with '=' is ignored.
    for (const QString& line : Dictionary) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    // OnGetDisplayName comes next. An empty answer, or no handler, keeps the property's own name.
    const QString shown = OnGetDisplayName ? OnGetDisplayName(name) : QString();
    return shown.isEmpty() ? name : shown;
}

QString TComponentInspector::shownValue(const QString& value) const
{
    // An empty answer from OnGetValueText, or no handler, keeps the value as it is.
    const QString shown = OnGetValueText ? OnGetValueText(value) : QString();
    return shown.isEmpty() ? value : shown;
}

bool TComponentInspector::sameValue(const QString& typed, const QString& value) const
{
    // Typed text matches a value either as the value itself or as its shown form, both without
    // case, so translated and untranslated names are both accepted.
    return typed.compare(value, Qt::CaseInsensitive) == 0 || typed.compare(shownValue(value), Qt::CaseInsensitive) == 0;
}

bool TComponentInspector::parseColorText(const QString& text, TColor& color) const
{
    const QString t = text.trimmed();
    // Shown color names are tried first; untranslated identifiers and numeric forms are left to
    // parseColor.
    for (const QString& ident : kColorNames)
        if (t.compare(shownValue(ident), Qt::CaseInsensitive) == 0)
            return IdentToColor(ident, color);
    return parseColor(t, color);
}

void TComponentInspector::rebuild()
{
    if (m_updating > 0) {
        m_dirty = true;
        return;
    }
    m_dirty = false;
    // What was unfolded stays unfolded.
    QStringList expanded;
    // Rows are matched across rebuilds by their dotted path, because m_rows indexes change.
    for (const Row& r : m_rows)
        if (r.item && r.item->isExpanded())
            expanded << r.path;
    // Clearing the tree deletes its items, so the expanded paths must be collected before it.
    m_tree->clear();
    m_rows.clear();
    QList<QObject*> objects;
    // Only live instances are inspected; with none, the tree stays empty.
    for (const auto& o : m_instances)
        if (o)
            objects << o.data();
    if (!objects.isEmpty())
        addRows(objects, QString(), -1, nullptr);
    for (Row& r : m_rows)
        if (expanded.contains(r.path))
            r.item->setExpanded(true);
    // The names shown whole, unfolded rows with their indentation, where the values keep room.
    int names = 0;
    for (const Row& r : m_rows) {
        int depth = 1;
        // Depth counts the row itself plus each ancestor: a member of a top-level font property
        // has depth 2.
        for (int p = r.parent; p >= 0; p = m_rows[size_t(p)].parent)
            ++depth;
        names
            = std::max(names, depth * m_tree->indentation() + m_tree->fontMetrics().horizontalAdvance(r.item->text(0)));
    }
    names += 12;
    // Example: the widest name needs 150 pixels with the 12-pixel margin, and the viewport is 400
    // wide. The upper limit is max(100, 240) = 240, so column 0 becomes 150, while a name needing
    // 80 still gets 100.
    m_tree->setColumnWidth(0, std::clamp(names, 100, std::max(100, m_tree->viewport()->width() * 3 / 5)));
    refreshValues();
}

void TComponentInspector::addRows(
    const QList<QObject*>& objects, const QString& prefix, int parent, QTreeWidgetItem* parentItem)
{
    // Properties come from the first object's class; the other objects only filter them.
    const QMetaObject* meta = objects.first()->metaObject();
    // Starting past QObject's own properties leaves out objectName.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // Not shown: what a class hides from designing, and a base's property that a derived
        // class declares again.
        if (!p.isReadable() || !p.isDesignable() || meta->indexOfProperty(p.name()) != i)
            continue;
        const QString name = QString::fromLatin1(p.name());
        // Only what every object has, of the same type.
        bool common = true;
        for (QObject* o : objects) {
            const int j = o->metaObject()->indexOfProperty(p.name());
            if (j < 0 || o->metaObject()->property(j).metaType() != p.metaType()) {
                common = false;
                break;
            }
        }
        // A name names one object only.
        if (!common || (name == QLatin1String("Name") && objects.size() > 1 && prefix.isEmpty()))
            continue;
        Row row;
        row.path = prefix.isEmpty() ? name : prefix + QLatin1Char('.') + name;
        row.name = name;
        row.parent = parent;
        row.property = p;
        const QMetaType type = p.metaType();
        // TColor is tested first, and flags are tested before plain enums, so a flag property
        // becomes a Set.
        if (type == QMetaType::fromType<TColor>())
            row.kind = Kind::Color;
        else if (p.isFlagType())
            row.kind = Kind::Set;
        else if (p.isEnumType())
            row.kind = Kind::Enum;
        else if (type.id() == QMetaType::Bool)
            row.kind = Kind::Bool;
        else if (type.id() == QMetaType::Int)
            row.kind = Kind::Int;
        else if (type.id() == QMetaType::Double)
            row.kind = Kind::Double;
        else if (type.id() == QMetaType::QString)
            row.kind = Kind::String;
        else if (isSubObject(p)) {
            // The kind of a sub-object comes from the first object's current value; a null value
            // makes it Object.
            QObject* sub = subObject(p.read(objects.first()));
            const QMetaObject* subMeta = sub ? sub->metaObject() : nullptr;
            // A font is recognised by its class, a picture by having invokable
            // LoadFromFile(QString) and Clear(), and a component reference by its class.
            if (subMeta && subMeta->inherits(&TFont::staticMetaObject))
                row.kind = Kind::Font;
            else if (subMeta && subMeta->indexOfMethod("LoadFromFile(QString)") >= 0
                && subMeta->indexOfMethod("Clear()") >= 0)
                row.kind = Kind::Picture;
            else if (subMeta && subMeta->inherits(&TComponent::staticMetaObject))
                row.kind = Kind::ReadOnly; // a reference to another component: shown, not unfolded
            else
                row.kind = Kind::Object;
        } else {
            row.kind = Kind::ReadOnly;
        }
        // Unwritable properties become read-only, except fonts, pictures and nested objects, whose
        // contents change in place rather than by writing the property.
        if (!p.isWritable() && row.kind != Kind::Font && row.kind != Kind::Object && row.kind != Kind::Picture)
            row.kind = Kind::ReadOnly;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
        item->setText(0, shownName(name));
        // The index stored here equals the row's position after the push_back below.
        item->setData(0, Qt::UserRole, int(m_rows.size()));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        row.item = item;
        const int index = int(m_rows.size());
        m_rows.push_back(row);
        // A set unfolds into one SetMember row per enumerator key; each holds its flag bit and
        // shares the set's property.
        if (row.kind == Kind::Set) {
            const QMetaEnum e = p.enumerator();
            for (int k = 0; k < e.keyCount(); ++k) {
                Row member;
                member.name = QString::fromLatin1(e.key(k));
                member.path = row.path + QLatin1Char('.') + member.name;
                member.kind = Kind::SetMember;
                member.parent = index;
                member.property = p;
                member.flag = e.value(k);
                auto* mi = new QTreeWidgetItem(item);
                mi->setText(0, shownValue(member.name));
                mi->setData(0, Qt::UserRole, int(m_rows.size()));
                mi->setFlags(mi->flags() | Qt::ItemIsEditable);
                member.item = mi;
                m_rows.push_back(member);
            }
        } else if (row.kind == Kind::Font || row.kind == Kind::Object) {
            // Nested rows appear only if every object has a non-null sub-object; one null drops
            // them all.
            QList<QObject*> subs;
            for (QObject* o : objects) {
                QObject* sub = subObject(o->property(p.name()));
                if (!sub) {
                    subs.clear();
                    break;
                }
                subs << sub;
            }
            // The child rows follow their parent in m_rows, with paths such as Font.Size.
            if (!subs.isEmpty())
                addRows(subs, row.path, index, item);
        }
    }
}

QList<QObject*> TComponentInspector::objectsOf(int row) const
{
    QList<QObject*> objects;
    if (row < 0 || row >= RowCount())
        return objects;
    const Row& r = m_rows[size_t(row)];
    // A set member's values are held by the objects that hold the set, so the member's parent's
    // parent is used.
    int parent = r.parent;
    if (r.kind == Kind::SetMember)
        parent = m_rows[size_t(parent)].parent;
    if (parent < 0) {
        for (const auto& o : m_instances)
            if (o)
                objects << o.data();
        return objects;
    }
    const Row& owner = m_rows[size_t(parent)];
    // A nested row's objects are the sub-objects read from each object of its owner row, with
    // nulls left out. For Font.Size on two labels, this gives the two labels' font objects.
    for (QObject* o : objectsOf(parent))
        if (QObject* sub = subObject(owner.property.read(o)))
            objects << sub;
    return objects;
}

QVariant TComponentInspector::value(int row, QObject* object) const
{
    return m_rows[size_t(row)].property.read(object);
}

QString TComponentInspector::textOf(int row, const QVariant& v) const
{
    const Row& r = m_rows[size_t(row)];
    switch (r.kind) {
    case Kind::Int:
        return QString::number(v.toInt());
    case Kind::Double:
        // Doubles use the user's locale and 12 significant digits; parse reads this form back.
        return QLocale().toString(v.toDouble(), 'g', 12);
    case Kind::Bool:
        return shownValue(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    case Kind::Enum: {
        // An enum value with no key shows as its number.
        const char* key = r.property.enumerator().valueToKey(v.toInt());
        return key ? shownValue(QString::fromLatin1(key)) : QString::number(v.toInt());
    }
    case Kind::Set: {
        const QMetaEnum e = r.property.enumerator();
        QStringList members;
        for (int k = 0; k < e.keyCount(); ++k)
            if (e.value(k) != 0 && (v.toInt() & e.value(k)) == e.value(k))
                members << shownValue(QString::fromLatin1(e.key(k)));
        return QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Kind::SetMember:
        return shownValue((v.toInt() & r.flag) ? QStringLiteral("True") : QStringLiteral("False"));
    case Kind::Color:
        return shownValue(colorText(v.value<TColor>()));
    case Kind::String:
        return v.toString();
    case Kind::Font: {
        auto* font = qobject_cast<TFont*>(subObject(v));
        return font ? QStringLiteral("%1, %2").arg(font->Name()).arg(font->Size()) : QString();
    }
    case Kind::Picture: {
        QObject* pic = subObject(v);
        QString name;
        if (pic)
            QMetaObject::invokeMethod(pic, "GraphicClassName", Q_RETURN_ARG(QString, name));
        return QStringLiteral("(%1)").arg(name.isEmpty() ? LangText("insp_picture_empty") : shownValue(name));
    }
    case Kind::Object: {
        QObject* o = subObject(v);
        return o ? QStringLiteral("(%1)").arg(shownValue(QString::fromLatin1(o->metaObject()->className())))
                 : QString();
    }
    case Kind::ReadOnly:
        if (QObject* o = subObject(v))
            return o->objectName();
        // A TFontCharset shows by its identifier when CharsetToIdent knows one, else as a number.
        if (v.metaType() == QMetaType::fromType<TFontCharset>()) {
            QString ident;
            return CharsetToIdent(v.value<TFontCharset>(), ident) ? shownValue(ident)
                                                                  : QString::number(v.value<TFontCharset>());
        }
        return v.toString();
    }
    return QString();
}

void TComponentInspector::refreshValues()
{
    for (int row = 0; row < RowCount(); ++row) {
        Row& r = m_rows[size_t(row)];
        // Each row's text is recomputed from the objects. The swatch is parsed from that shown
        // text, so a translated name still finds its color.
        r.item->setText(1, ValueText(row));
        if (r.kind == Kind::Color) {
            TColor c;
            r.item->setIcon(1, parseColorText(r.item->text(1), c) ? swatch(c) : QIcon());
        }
    }
}

void TComponentInspector::Refresh()
{
    // Only the values are re-read; the rows stay, so a change in the set of properties needs a
    // rebuild.
    refreshValues();
}

QString TComponentInspector::PropertyName(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].name : QString();
}

QString TComponentInspector::PropertyPath(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].path : QString();
}

QString TComponentInspector::DisplayName(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].item->text(0) : QString();
}

TComponentInspector::Kind TComponentInspector::RowKind(int row) const
{
    // Out-of-range rows count as read-only, so callers need not check the index.
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].kind : Kind::ReadOnly;
}

int TComponentInspector::RowOf(const QString& path) const
{
    // Paths are matched without case, and the first match wins.
    for (int i = 0; i < RowCount(); ++i)
        if (m_rows[size_t(i)].path.compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Several objects show a value only where they all agree.
QString TComponentInspector::ValueText(int row) const
{
    const QList<QObject*> objects = objectsOf(row);
    // An empty text stands both for no objects and for a disagreement; the two cases are not told
    // apart.
    if (objects.isEmpty())
        return QString();
    const QString first = textOf(row, value(row, objects.first()));
    for (int i = 1; i < objects.size(); ++i)
        if (textOf(row, value(row, objects.at(i))) != first)
            return QString();
    return first;
}

TComponentInspector::TButtonType TComponentInspector::ButtonType(int row) const
{
    TButtonType type = btNone;
    switch (RowKind(row)) {
    case Kind::Bool:
    case Kind::Enum:
    case Kind::SetMember:
    case Kind::Color:
        type = btDropDown;
        break;
    case Kind::Int:
        type = btUpDown;
        break;
    case Kind::Font:
    case Kind::Picture:
        type = btDialog;
        break;
    default:
        break;
    }
    // OnGetButtonType may override the kind's default, and the delegate follows whatever comes
    // back.
    if (OnGetButtonType)
        OnGetButtonType(row, type);
    return type;
}

QStringList TComponentInspector::ValuesList(int row) const
{
    QStringList values;
    switch (RowKind(row)) {
    case Kind::Bool:
    case Kind::SetMember:
        // False is listed before True, both in their shown form.
        values << shownValue(QStringLiteral("False")) << shownValue(QStringLiteral("True"));
        break;
    case Kind::Enum: {
        const QMetaEnum e = m_rows[size_t(row)].property.enumerator();
        for (int k = 0; k < e.keyCount(); ++k)
            values << shownValue(QString::fromLatin1(e.key(k)));
        break;
    }
    case Kind::Color:
        for (const QString& ident : kColorNames)
            values << shownValue(ident);
        break;
    default:
        break;
    }
    // OnGetValuesList may add to, remove from or replace the list.
    if (OnGetValuesList)
        OnGetValuesList(row, values);
    return values;
}

QVariant TComponentInspector::parse(int row, const QString& text) const
{
    const Row& r = m_rows[size_t(row)];
    const QString t = text.trimmed();
    // Throws EConvertError naming the text as typed and the row's shown name. It is declared to
    // return QVariant so that each case can return invalid().
    auto invalid = [&]() -> QVariant {
        throw EConvertError(LangText("err_invalid_value", { text, DisplayName(row) }));
    };
    bool ok = false;
    switch (r.kind) {
    case Kind::Int: {
        const int v = t.toInt(&ok);
        if (!ok)
            return invalid();
        return v;
    }
    case Kind::Double: {
        double v = QLocale().toDouble(t, &ok);
        // Text that the user's locale rejects is tried again in the C locale, which reads '.' as
        // the decimal point.
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        if (!ok)
            return invalid();
        return v;
    }
    case Kind::Bool:
    case Kind::SetMember:
        // '1' and '0' are accepted too, besides True and False in their own or shown form.
        if (sameValue(t, QStringLiteral("True")) || t == QLatin1String("1"))
            return true;
        if (sameValue(t, QStringLiteral("False")) || t == QLatin1String("0"))
            return false;
        return invalid();
    case Kind::Enum: {
        const QMetaEnum e = r.property.enumerator();
        // Keys are tried by name, in their own or shown form, and then as a number that must be
        // one of the enum's values.
        for (int k = 0; k < e.keyCount(); ++k)
            if (sameValue(t, QString::fromLatin1(e.key(k))))
                return e.value(k);
        const int v = t.toInt(&ok);
        if (ok && e.valueToKey(v))
            return v;
        return invalid();
    }
    case Kind::Set: {
        QString inner = t;
        // The brackets are optional: '[A, B]' and 'A,B' both give A|B, and '[]' or empty text
        // gives 0.
        if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
            inner = inner.mid(1, inner.size() - 2);
        const QMetaEnum e = r.property.enumerator();
        int bits = 0;
        for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool found = false;
            for (int k = 0; k < e.keyCount(); ++k)
                if (sameValue(part.trimmed(), QString::fromLatin1(e.key(k)))) {
                    bits |= e.value(k);
                    found = true;
                }
            // Any part that matches no key rejects the whole text.
            if (!found)
                return invalid();
        }
        return bits;
    }
    case Kind::Color: {
        TColor c;
        if (!parseColorText(t, c))
            return invalid();
        return QVariant::fromValue(c);
    }
    case Kind::String:
        // Strings take the text untrimmed.
        return text;
    default:
        // Other kinds cannot be set from text.
        return invalid();
    }
}

void TComponentInspector::applyValue(int row, const QVariant& v)
{
    const Row& r = m_rows[size_t(row)];
    for (QObject* o : objectsOf(row)) {
        QVariant value = v;
        // A set member changes only its own bit, read fresh from each object: with bits 5 and flag
        // 2, True writes 7 and False writes 5.
        if (r.kind == Kind::SetMember) {
            int bits = r.property.read(o).toInt();
            bits = v.toBool() ? (bits | r.flag) : (bits & ~r.flag);
            value = bits;
        }
        if (r.kind == Kind::Set || r.kind == Kind::SetMember || r.kind == Kind::Enum) {
            // The flag and enum types take their integer through a conversion of their own.
            QVariant converted(r.property.metaType());
            const int raw = value.toInt();
            if (r.property.metaType().sizeOf() == sizeof(int))
                converted = QVariant(r.property.metaType(), &raw);
            value = converted;
        }
        // Objects are written in turn. The first refused write throws, and the objects before it
        // stay changed.
        if (!r.property.write(o, value))
            throw Exception(LangText("err_property_write", { DisplayName(row) }));
    }
}

bool TComponentInspector::SetValueText(int row, const QString& text)
{
    // Rows whose value is not a single typed value are refused before OnSetValue runs.
    if (RowKind(row) == Kind::ReadOnly || RowKind(row) == Kind::Object || RowKind(row) == Kind::Font
        || RowKind(row) == Kind::Picture)
        return false;
    bool applied = false;
    Guarded([&] {
        QString value = text;
        bool accept = true;
        // OnSetValue may rewrite the text or veto it. A veto is no error and applies nothing.
        if (OnSetValue)
            OnSetValue(row, value, accept);
        if (!accept)
            return;
        applyValue(row, parse(row, value));
        applied = true;
    });
    // Values are refreshed even after a failure, so the cells show again what the objects hold.
    refreshValues();
    if (applied)
        Q_EMIT ValueApplied(row);
    return applied;
}

void TComponentInspector::ExecuteDialog(int row)
{
    Guarded([&] {
        const Kind kind = RowKind(row);
        const QList<QObject*> objects = objectsOf(row);
        if (objects.isEmpty())
            return;
        if (kind == Kind::Color) {
            // The dialog starts from the first object's color; clNone opens it at clWhite.
            TColor c = value(row, objects.first()).value<TColor>();
            if (c.value == clNone.value)
                c = clWhite;
            if (!Ui().ChooseColor(c))
                return;
            // The choice goes through SetValueText as text, so OnSetValue and the usual parsing
            // apply; its own Guarded handles any failure there.
            SetValueText(row, colorText(c));
            return;
        }
        if (kind == Kind::Font) {
            auto* first = qobject_cast<TFont*>(subObject(value(row, objects.first())));
            if (!first)
                return;
            // The dialog works on a copy. The objects' fonts change only after the dialog is
            // accepted, and then only in name, size and style.
            TFont chosen;
            chosen.Assign(*first);
            if (!Ui().ChooseFont(chosen))
                return;
            for (QObject* o : objects)
                if (auto* font = qobject_cast<TFont*>(subObject(value(row, o)))) {
                    font->SetName(chosen.Name());
                    font->SetSize(chosen.Size());
                    font->SetStyle(chosen.Style());
                }
            return;
        }
        if (kind == Kind::Picture) {
            const QString file
                = Ui().OpenFileName(LangText("insp_picture_load"), QString(), LangText("insp_picture_filter"));
            // An empty file name changes nothing.
            if (file.isEmpty())
                return;
            for (QObject* o : objects)
                if (QObject* pic = subObject(value(row, o)))
                    QMetaObject::invokeMethod(pic, "LoadFromFile", Q_ARG(QString, file));
        }
    });
    // The refresh and ValueApplied follow every call, whether or not anything changed.
    refreshValues();
    Q_EMIT ValueApplied(row);
}

void TComponentInspector::ClearPicture(int row)
{
    if (RowKind(row) != Kind::Picture)
        return;
    Guarded([&] {
        for (QObject* o : objectsOf(row))
            if (QObject* pic = subObject(value(row, o)))
                QMetaObject::invokeMethod(pic, "Clear");
    });
    refreshValues();
    Q_EMIT ValueApplied(row);
}
