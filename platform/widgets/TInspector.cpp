/*
 * Implements a two-column property tree: column 0 shows each item's caption and column 1 holds an
 * editor widget built for the item's kind. AddItem links a TInspectorItem to a QTreeWidgetItem and
 * builds its editor. showValue puts the item's stored value into the editor with m_updating set,
 * so the signals this fires are ignored. User edits go through commit, which runs the item's
 * check, calls WriteValue and reads the value back. A thrown Exception restores the stored value,
 * then either takes a remedy or marks the row with the error.
 */
#include "widgets/TInspector.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "graphics/TColor.h"
#include "widgets/ErrorGuard.h"
#include "widgets/UiService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

// An item starts unattached: its tree row, inspector and editor are set only by
// TInspector::AddItem, so until then the setters below just store values.
TInspectorItem::TInspectorItem(TInspectorItemKind kind, QObject* owner)
    : QObject(owner)
    , m_kind(kind)
{
}

TInspectorItem::~TInspectorItem() = default;

void TInspectorItem::SetCaption(const QString& caption)
{
    m_caption = caption;
    if (m_treeItem)
        m_treeItem->setText(0, caption);
}

void TInspectorItem::SetExpanded(bool v)
{
    m_expanded = v;
    if (m_treeItem)
        m_treeItem->setExpanded(v);
}

// An invalid colour resets both columns to the view's default background.
void TInspectorItem::SetColor(const QColor& c)
{
    m_color = c;
    if (m_treeItem)
        for (int col = 0; col < 2; ++col)
            m_treeItem->setBackground(col, c.isValid() ? QBrush(c) : QBrush());
}

void TInspectorItem::AddButton(const TInspectorButton& button)
{
    m_buttons.append(button);
    // Once attached, the editor is rebuilt so the toolbar gets the new button, and the value is
    // shown again to restore the checked states.
    if (m_inspector) {
        m_inspector->makeEditor(this);
        m_inspector->showValue(this);
    }
}

// ---------------------------------------------------------------------------------------------

TInspector::TInspector(QWidget* parent)
    : QTreeWidget(parent)
{
    // The value column fills what the captions leave; where room is short it keeps no wider
    // minimum than a number needs, rather than pushing the values out of sight.
    header()->setDefaultSectionSize(60);
    // Column 0 holds the captions, column 1 the editors.
    setColumnCount(2);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(false);
    setIndentation(12);
    // Only the value column stretches; the caption column keeps the width set by SetSplitterPos,
    // which the user can drag.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    SetSplitterPos(130);
}

TInspector::~TInspector() = default;

// Every item in m_items has a tree row, since only AddItem adds to the list; a width of -1 leaves
// the width to the view.
void TInspector::SetRowHeight(int h)
{
    m_rowHeight = h;
    for (TInspectorItem* item : m_items)
        item->m_treeItem->setSizeHint(0, QSize(-1, h));
}

void TInspector::SetSplitterPos(int px)
{
    header()->resizeSection(0, px);
}

void TInspector::SetHideTopLevel(bool v)
{
    m_hideTopLevel = v;
    // Resetting the root first makes each call start from the whole tree, because AddItem calls
    // this again after every addition.
    setRootIndex(QModelIndex());
    if (!v || topLevelItemCount() == 0)
        return;
    // A lone root row with children stands for the whole inspector: show its children only.
    QTreeWidgetItem* first = topLevelItem(0);
    if (topLevelItemCount() == 1 && first->childCount() > 0) {
        first->setExpanded(true);
        setRootIndex(indexFromItem(first));
        // The root row becomes the view's root and is not drawn as a row, so its editor is hidden
        // explicitly.
        if (QWidget* e = itemWidget(first, 1))
            e->hide();
        return;
    }
    // Otherwise top-level text rows without children are hidden, while groups and editable rows
    // stay.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = topLevelItem(i);
        for (TInspectorItem* item : m_items)
            if (item->m_treeItem == t && item->Kind() == TInspectorItemKind::Text && t->childCount() == 0)
                t->setHidden(true);
    }
}

TInspectorItem* TInspector::AddItem(TInspectorItem* item, TInspectorItem* parent)
{
    // The inspector takes QObject ownership of the item.
    item->setParent(this);
    item->m_inspector = this;
    item->m_parentItem = parent;
    // The row goes into the tree before the editor is built, since setItemWidget and setExpanded
    // act only on rows that are in a tree widget.
    auto* tree = new QTreeWidgetItem;
    item->m_treeItem = tree;
    tree->setText(0, item->Caption());
    tree->setSizeHint(0, QSize(-1, m_rowHeight));
    if (parent) {
        parent->m_children.append(item);
        parent->m_treeItem->addChild(tree);
    } else {
        addTopLevelItem(tree);
    }
    m_items.append(item);
    applyLook(item);
    makeEditor(item);
    tree->setExpanded(item->Expanded());
    // The parent's expanded flag is applied again now that it has a child row.
    if (parent)
        parent->m_treeItem->setExpanded(parent->Expanded());
    // The tree's shape changed, so the hidden top level is worked out again.
    if (m_hideTopLevel)
        SetHideTopLevel(true);
    // The view shows an editor once its row is laid out; until then one of a row inside a
    // collapsed group would stand at the top left, over the first row.
    if (item->m_editor && !rowShown(tree))
        item->m_editor->hide();
    return item;
}

// A row shows only when neither it nor any ancestor is hidden and every ancestor is expanded.
bool TInspector::rowShown(const QTreeWidgetItem* tree) const
{
    if (tree->isHidden())
        return false;
    for (const QTreeWidgetItem* p = tree->parent(); p; p = p->parent())
        if (p->isHidden() || !p->isExpanded())
            return false;
    return true;
}

void TInspector::ClearItems()
{
    // The root index may point at a row about to be deleted, so it is reset first.
    setRootIndex(QModelIndex());
    // The list is copied and emptied first, and the tree rows and their editors are cleared before
    // the items themselves are deleted.
    const QList<TInspectorItem*> items = m_items;
    m_items.clear();
    clear();
    qDeleteAll(items);
}

// Compares object names without regard to case and returns the first match, or nullptr.
TInspectorItem* TInspector::FindItem(const QString& objectName) const
{
    for (TInspectorItem* item : m_items)
        if (item->objectName().compare(objectName, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void TInspector::applyLook(TInspectorItem* item)
{
    QTreeWidgetItem* t = item->m_treeItem;
    QFont f = font();
    // One flag sets both bold and italic; with itoBoldNonDefault, showValue later changes the bold
    // alone.
    f.setBold(item->CaptionBoldItalic());
    f.setItalic(item->CaptionBoldItalic());
    t->setFont(0, f);
    // Applies the stored background now that the row exists.
    item->SetColor(item->Color());
}

namespace
{
// A 14 pixel square holds a 13 pixel outlined box so the outline fits inside; clNone shows a white
// box crossed by a diagonal.
QIcon swatch(TColor c)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    if (c == clNone) {
        p.setBrush(Qt::white);
        p.drawRect(0, 0, 13, 13);
        p.drawLine(0, 13, 13, 0);
    } else {
        p.setBrush(ColorToQColor(c));
        p.drawRect(0, 0, 13, 13);
    }
    return QIcon(pm);
}

QString colorText(TColor c)
{
    QString ident;
    if (ColorToIdent(c, ident))
        return ValueWord(ident);
    // A colour with no identifier shows as $ and eight upper-case hex digits of its 32-bit value;
    // for example, 255 gives $000000FF.
    return QStringLiteral("$%1").arg(uint(int32_t(c)), 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

// Builds the column-1 editor for the item's kind and wires the user's signals to commit or to the
// inspector's signals; AddButton calls it again to rebuild, and the old editor is replaced.
void TInspector::makeEditor(TInspectorItem* item)
{
    QWidget* editor = nullptr;
    switch (item->Kind()) {
    case TInspectorItemKind::Text: {
        auto* label = new QLabel;
        editor = label;
        break;
    }
    case TInspectorItemKind::Toolbar: {
        auto* bar = new QWidget;
        auto* lay = new QHBoxLayout(bar);
        lay->setContentsMargins(1, 0, 1, 0);
        lay->setSpacing(1);
        QButtonGroup* group = nullptr;
        // In a grouped toolbar the checkable buttons exclude each other, and each button's index
        // is its id.
        if (item->Grouped()) {
            group = new QButtonGroup(bar);
            group->setExclusive(true);
        }
        for (int i = 0; i < item->Buttons().size(); ++i) {
            const TInspectorButton& b = item->Buttons().at(i);
            // A divider is a 6 pixel gap with no button, but it still uses up its index, so button
            // names keep matching the positions in Buttons().
            if (b.Divider) {
                auto* sep = new QWidget;
                sep->setFixedWidth(6);
                lay->addWidget(sep);
                continue;
            }
            auto* tb = new QToolButton;
            // The index in the name lets showValue and SetButtonHint find the button later.
            tb->setObjectName(QStringLiteral("button%1").arg(i));
            tb->setAutoRaise(true);
            tb->setFocusPolicy(Qt::NoFocus);
            // Without a hint the tooltip is the button's text, the same fallback SetButtonHint
            // uses.
            tb->setToolTip(b.Hint.isEmpty() ? ValueWord(b.Text) : b.Hint);
            if (b.Glyph.isNull())
                tb->setText(ValueWord(b.Text));
            else
                tb->setIcon(b.Glyph);
            tb->setCheckable(b.Checkable);
            tb->setEnabled(!item->ReadOnly());
            if (group && b.Checkable)
                group->addButton(tb, i);
            connect(tb, &QToolButton::clicked, this, [this, item, i] { ClickButton(item, i); });
            lay->addWidget(tb);
        }
        lay->addStretch(1);
        editor = bar;
        break;
    }
    case TInspectorItemKind::FontName: {
        auto* combo = new QFontComboBox;
        combo->setFrame(false);
        combo->setEnabled(!item->ReadOnly());
        // activated fires only for a choice the user makes, so setting the font in showValue
        // commits nothing.
        connect(combo, &QComboBox::activated, this, [this, item, combo] { commit(item, combo->currentText()); });
        editor = combo;
        break;
    }
    case TInspectorItemKind::Color: {
        auto* tb = new QToolButton;
        tb->setAutoRaise(true);
        tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        tb->setEnabled(!item->ReadOnly());
        connect(tb, &QToolButton::clicked, this, [this, item] {
            // The chooser starts from the stored colour; the 32-bit value is stored as a qint64,
            // and showValue's toLongLong with the int32 cast gives the same colour back.
            TColor c = TColor(int32_t(item->Value().toLongLong()));
            if (Ui().ChooseColor(c))
                commit(item, qint64(int32_t(c)));
        });
        editor = tb;
        break;
    }
    case TInspectorItemKind::Spin: {
        auto* spin = new QDoubleSpinBox;
        spin->setFrame(false);
        // Without keyboard tracking, typing commits once the edit ends rather than on each key.
        spin->setKeyboardTracking(false);
        spin->setRange(-1e9, 1e9);
        spin->setDecimals(item->Decimals());
        spin->setSingleStep(1);
        spin->setReadOnly(item->ReadOnly());
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, item](double v) {
            // showValue's setValue also emits valueChanged; the flag stops that value from being
            // written back.
            if (item->m_updating)
                return;
            // With no decimals the value is committed as an integer, so 12.0 is stored as 12.
            if (item->Decimals() == 0)
                commit(item, qint64(v));
            else
                commit(item, v);
        });
        editor = spin;
        break;
    }
    case TInspectorItemKind::Edit: {
        auto* box = new QWidget;
        auto* lay = new QHBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edit"));
        edit->setFrame(false);
        edit->setReadOnly(item->ReadOnly());
        lay->addWidget(edit, 1);
        // textEdited comes only from typing, so EditStarted is not sent when showValue sets the
        // text.
        connect(edit, &QLineEdit::textEdited, this, [this, item] { Q_EMIT EditStarted(item); });
        connect(edit, &QLineEdit::editingFinished, this, [this, item, edit] {
            // editingFinished also fires on focus loss; the modified flag skips unchanged text,
            // and resetting it first stops a second finish from committing twice.
            if (!item->m_updating && edit->isModified()) {
                edit->setModified(false);
                commit(item, edit->text());
            }
        });
        if (item->DialogButton()) {
            auto* dots = new QToolButton;
            dots->setObjectName(QStringLiteral("dialogButton"));
            dots->setText(QStringLiteral("..."));
            connect(dots, &QToolButton::clicked, this, [this, item] { Q_EMIT CallEditor(item); });
            lay->addWidget(dots);
        }
        editor = box;
        break;
    }
    case TInspectorItemKind::DropDown: {
        auto* combo = new QComboBox;
        combo->setFrame(false);
        combo->addItems(item->ValuesList());
        combo->setEnabled(!item->ReadOnly());
        connect(combo, &QComboBox::activated, this, [this, item, combo] { commit(item, combo->currentText()); });
        editor = combo;
        break;
    }
    }
    editor->setAutoFillBackground(false);
    // The editor it replaces goes at the next turn of the event loop, which a modal dialog
    // opened meanwhile holds back: hidden now, it shows nowhere until then.
    if (item->m_editor) {
        item->m_editor->hide();
        item->m_editor->deleteLater();
    }
    item->m_editor = editor;
    setItemWidget(item->m_treeItem, 1, editor);
}

void TInspector::showValue(TInspectorItem* item)
{
    QWidget* e = item->m_editor;
    if (!e)
        return;
    const QVariant& v = item->m_value;
    // Set while the editor is filled, so the editor's change signals commit nothing.
    item->m_updating = true;
    switch (item->Kind()) {
    case TInspectorItemKind::Text:
        static_cast<QLabel*>(e)->setText(v.toString());
        break;
    case TInspectorItemKind::Toolbar: {
        // A toolbar value is either a list of pressed button texts or a single text; a checkable
        // button is checked when its text is in it, regardless of case.
        const QStringList down = v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList { v.toString() };
        for (int i = 0; i < item->Buttons().size(); ++i) {
            auto* tb = e->findChild<QToolButton*>(QStringLiteral("button%1").arg(i));
            if (tb && tb->isCheckable())
                tb->setChecked(down.contains(item->Buttons().at(i).Text, Qt::CaseInsensitive));
        }
        break;
    }
    case TInspectorItemKind::FontName: {
        auto* combo = static_cast<QFontComboBox*>(e);
        // setCurrentFont picks a listed family, then setEditText shows the stored name exactly as
        // it is.
        combo->setCurrentFont(QFont(v.toString()));
        combo->setEditText(v.toString());
        break;
    }
    case TInspectorItemKind::Color: {
        auto* tb = static_cast<QToolButton*>(e);
        const TColor c = TColor(int32_t(v.toLongLong()));
        tb->setIcon(swatch(c));
        // An invalid value shows an empty caption.
        tb->setText(v.isValid() ? colorText(c) : QString());
        break;
    }
    case TInspectorItemKind::Spin: {
        auto* spin = static_cast<QDoubleSpinBox*>(e);
        spin->setDecimals(item->Decimals());
        spin->setValue(v.toDouble());
        break;
    }
    case TInspectorItemKind::Edit: {
        auto* edit = e->findChild<QLineEdit*>(QStringLiteral("edit"));
        edit->setText(v.toString());
        // Cleared so that editingFinished does not commit the text set here.
        edit->setModified(false);
        break;
    }
    case TInspectorItemKind::DropDown: {
        auto* combo = static_cast<QComboBox*>(e);
        // A text that is not in the list gives index -1, which leaves no entry selected.
        combo->setCurrentIndex(combo->findText(v.toString()));
        break;
    }
    }
    item->m_updating = false;
    // With itoBoldNonDefault the caption is bold whenever the value differs from its default.
    if (item->Options() & itoBoldNonDefault) {
        QFont f = item->m_treeItem->font(0);
        f.setBold(!IsDefaultValue(item, v));
        item->m_treeItem->setFont(0, f);
    }
}

// If ReadValue fails, the last stored value is kept and shown again.
void TInspector::RefreshItem(TInspectorItem* item)
{
    QVariant v;
    if (ReadValue(item, v))
        item->m_value = v;
    showValue(item);
}

void TInspector::RefreshValues()
{
    for (TInspectorItem* item : m_items)
        RefreshItem(item);
}

// Returns true when the value was taken, and also when called during showValue, where nothing is
// written.
bool TInspector::commit(TInspectorItem* item, const QVariant& value)
{
    if (item->m_updating)
        return true;
    try {
        // The item's check runs before writing and may throw to refuse the value.
        if (item->m_check)
            item->m_check(value);
        WriteValue(item, value);
        // Success clears any earlier error mark: the tooltip and the pink background go, and the
        // item's own colour comes back.
        item->m_error.clear();
        item->m_treeItem->setToolTip(0, QString());
        item->SetColor(item->Color());
        // Reading back shows the value as the property now holds it.
        RefreshItem(item);
        return true;
    } catch (const Exception& e) {
        // The editor goes back to the stored value before any message; if OfferRemedy takes the
        // error, the value is read again, since the remedy may have changed it, and no error is
        // marked.
        RefreshItem(item);
        if (OfferRemedy(e)) {
            RefreshItem(item);
            return false;
        }
        item->m_error = e.Message();
        ShowRowError(item, e.Message());
        return false;
    }
}

void TInspector::ShowRowError(TInspectorItem* item, const QString& message)
{
    // The row is marked until a value is taken; the box names the row.
    item->m_treeItem->setToolTip(0, message);
    for (int col = 0; col < 2; ++col)
        item->m_treeItem->setBackground(col, QColor(255, 210, 210));
    // The failing row becomes current before the message box appears.
    setCurrentItem(item->m_treeItem);
    Ui().ShowError(item->Caption() + QStringLiteral(": ") + message);
}

// Shows the value first, so the editor already holds it when commit writes; if the value is
// refused, commit's refresh puts the stored one back.
bool TInspector::SetItemValue(TInspectorItem* item, const QVariant& value)
{
    item->m_value = value;
    showValue(item);
    return commit(item, value);
}

void TInspector::SetButtonHint(TInspectorItem* item, int index, const QString& hint)
{
    // An index outside the button list is ignored.
    if (index < 0 || index >= item->m_buttons.size())
        return;
    item->m_buttons[index].Hint = hint;
    if (item->m_editor)
        if (auto* tb = item->m_editor->findChild<QToolButton*>(QStringLiteral("button%1").arg(index)))
            tb->setToolTip(hint.isEmpty() ? ValueWord(item->m_buttons.at(index).Text) : hint);
}

void TInspector::ClickButton(TInspectorItem* item, int index)
{
    // An out-of-range index or a read-only item does nothing.
    if (index < 0 || index >= item->Buttons().size() || item->ReadOnly())
        return;
    const TInspectorButton& b = item->Buttons().at(index);
    // A plain button sends ToolButtonClick and stores nothing.
    if (!b.Checkable || b.Divider) {
        Q_EMIT ToolButtonClick(item, index);
        return;
    }
    // In a grouped toolbar the value becomes the clicked button's text.
    if (item->Grouped()) {
        commit(item, b.Text);
        return;
    }
    // Otherwise the value is a list of pressed texts and the click toggles this one, so [Bold] and
    // a click on Italic give [Bold, Italic]; a value that is not a list starts from an empty one.
    QStringList down = item->Value().typeId() == QMetaType::QStringList ? item->Value().toStringList() : QStringList();
    if (down.contains(b.Text, Qt::CaseInsensitive))
        down.removeAll(b.Text);
    else
        down.append(b.Text);
    // The refresh inside commit sets every button's check from the stored list again.
    commit(item, down);
}
