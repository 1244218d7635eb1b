#pragma once
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>
#include <functional>

class QTreeWidgetItem;

// Kinds of inspector rows.
enum class TInspectorItemKind {
    Text, // a caption and a read-only text
    Toolbar, // buttons that stand for values: one down (grouped) or any (set)
    FontName, // font names, each shown in its face
    Color, // a colour swatch; the button opens the colour dialog
    Spin, // a number with step buttons
    Edit, // a text, with an optional dialog button
    DropDown, // one of a list of texts
};
enum TInspectorItemOption { itoAutoApply = 1, itoBoldNonDefault = 2 };

// One button of a toolbar row.
struct TInspectorButton {
    QString Text; // the value it stands for
    QString Hint; // its tool tip; empty: the user's word for Text (ValueWord)
    QIcon Glyph;
    bool Divider = false; // a separator that takes an index but shows no button
    bool Checkable = true; // false: the button does not stay down
};

// One row of an inspector: a named object whose caption the language file can translate.
class TInspectorItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TInspectorItem(TInspectorItemKind kind, QObject* owner = nullptr);
    ~TInspectorItem() override;

    TInspectorItemKind Kind() const { return m_kind; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // A dotted property path of the associated object, or the field name of a data-bound row.
    QString MapProperty() const { return m_map; }
    void SetMapProperty(const QString& path) { m_map = path; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool v);
    int Options() const { return m_options; }
    void SetOptions(int v) { m_options = v; }
    bool ShowPreview() const { return m_showPreview; }
    void SetShowPreview(bool v) { m_showPreview = v; }
    // The row's background; invalid: the inspector's.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& c);
    // Caption drawn bold and italic.
    bool CaptionBoldItalic() const { return m_boldItalic; }
    void SetCaptionBoldItalic(bool v) { m_boldItalic = v; }

    // Toolbar rows.
    bool Grouped() const { return m_grouped; }
    void SetGrouped(bool v) { m_grouped = v; }
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool v) { m_allowAllUp = v; }
    const QList<TInspectorButton>& Buttons() const { return m_buttons; }
    // A button added after the row was added to an inspector shows at once.
    void AddButton(const TInspectorButton& button);

    // Edit rows: show a dialog button. DropDown rows: the texts to choose from.
    bool DialogButton() const { return m_dialogButton; }
    void SetDialogButton(bool v) { m_dialogButton = v; }
    QStringList ValuesList() const { return m_values; }
    void SetValuesList(const QStringList& v) { m_values = v; }
    // Spin rows: decimals shown (0 for whole numbers) and the step.
    int Decimals() const { return m_decimals; }
    void SetDecimals(int d) { m_decimals = d; }

    TInspectorItem* ParentItem() const { return m_parentItem; }
    QList<TInspectorItem*> ChildItems() const { return m_children; }
    QTreeWidgetItem* TreeItem() const { return m_treeItem; }
    QWidget* Editor() const { return m_editor; }
    // The value the row shows (what the inspector read last or the user set).
    QVariant Value() const { return m_value; }
    // The message of the last refused value ("" when the last change was taken).
    QString ErrorText() const { return m_error; }
    // Runs on every value the user sets, before it is written; throws to refuse it.
    void SetValueCheck(std::function<void(const QVariant&)> check) { m_check = std::move(check); }

private:
    friend class TInspector;
    TInspectorItemKind m_kind;
    QString m_caption, m_map, m_error;
    bool m_readOnly = false, m_expanded = true, m_showPreview = false, m_boldItalic = false;
    bool m_grouped = false, m_allowAllUp = true, m_dialogButton = false;
    int m_options = 0, m_decimals = 0;
    QColor m_color;
    QList<TInspectorButton> m_buttons;
    QStringList m_values;
    QVariant m_value;
    TInspectorItem* m_parentItem = nullptr;
    QList<TInspectorItem*> m_children;
    QTreeWidgetItem* m_treeItem = nullptr;
    QPointer<QWidget> m_editor;
    std::function<void(const QVariant&)> m_check;
    class TInspector* m_inspector = nullptr;
    bool m_updating = false;
};

// A two-column inspector: captions on the left, an editor per row on the right. What a row
// reads and writes is the subclass's: ReadValue and WriteValue.
//
// Values by row kind: Toolbar a QString (the down button of a grouped row) or a QStringList
// (the down buttons of a set row); FontName and Edit and DropDown a QString; Color the 32-bit
// 0x00BBGGRR value as a number; Spin a number.
class TInspector : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TInspector(QWidget* parent = nullptr);
    ~TInspector() override;

    // Rows are owned by the inspector. Adds item as the last child of parent (at the top
    // when parent is null) and makes its editor.
    TInspectorItem* AddItem(TInspectorItem* item, TInspectorItem* parent = nullptr);
    // Removes and frees every row.
    void ClearItems();
    QList<TInspectorItem*> Items() const { return m_items; } // in creation order
    TInspectorItem* FindItem(const QString& objectName) const;

    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int h);
    // Width of the caption column.
    void SetSplitterPos(int px);
    bool HideTopLevel() const { return m_hideTopLevel; }
    void SetHideTopLevel(bool v);

    // Reads every row's value again.
    void RefreshValues();
    // Sets a row's value as the user does: shown, then written when the row applies at once.
    // False when the value was refused.
    bool SetItemValue(TInspectorItem* item, const QVariant& value);
    // A toolbar row's button pressed (as by the user).
    void ClickButton(TInspectorItem* item, int index);
    // Sets the tool tip of a toolbar row's button, also when it is shown already.
    void SetButtonHint(TInspectorItem* item, int index, const QString& hint);

Q_SIGNALS:
    // A button that does not stay down, with its index among the row's buttons.
    void ToolButtonClick(TInspectorItem* item, int index);
    // The dialog button of an Edit row.
    void CallEditor(TInspectorItem* item);
    // The user started to change an Edit row (a key typed).
    void EditStarted(TInspectorItem* item);

protected:
    // The value to show; false leaves the row as it is.
    virtual bool ReadValue(TInspectorItem* item, QVariant& value) = 0;
    // Writes a changed value; throws to refuse it (the row then shows the value read back).
    virtual void WriteValue(TInspectorItem* item, const QVariant& value) = 0;
    // Whether the row's value is the default (bold-when-not-default).
    virtual bool IsDefaultValue(TInspectorItem*, const QVariant&) { return true; }
    // Shows a refused value's message at the row.
    virtual void ShowRowError(TInspectorItem* item, const QString& message);

    void RefreshItem(TInspectorItem* item);

private:
    friend class TInspectorItem;
    void makeEditor(TInspectorItem* item);
    // Whether the row is in view: no parent collapsed or hidden.
    bool rowShown(const QTreeWidgetItem* tree) const;
    void showValue(TInspectorItem* item);
    void applyLook(TInspectorItem* item);
    bool commit(TInspectorItem* item, const QVariant& value);

    QList<TInspectorItem*> m_items;
    int m_rowHeight = 18;
    bool m_hideTopLevel = false;
};
