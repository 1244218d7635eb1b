#pragma once
#include <QList>
#include <QMetaProperty>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
struct TColor;

// An object inspector over Q_PROPERTY: shows the properties that all inspected objects have
// in common (a value only where they agree) and sets a value on all of them. Sub-objects
// (a font, a border) and sets unfold into rows of their own. Editors: numbers, enumerations,
// sets, colours (with clNone), fonts, pictures (a sub-object with invokable
// LoadFromFile(QString) and Clear()), text. Rows are numbered in display order, unfolded
// rows included; the callbacks name a row by that number.
class TComponentInspector : public QWidget
{
    Q_OBJECT
public:
    enum TButtonType { btNone, btDropDown, btUpDown, btDialog };
    enum class Kind { Int, Double, Bool, Enum, Set, SetMember, Color, String, Font, Picture, Object, ReadOnly };

    explicit TComponentInspector(QWidget* parent = nullptr);
    ~TComponentInspector() override;

    // Display names, one "Property=Shown name" a line.
    QStringList Dictionary;
    // The shown text of a property name the Dictionary does not hold, and of a value's name
    // (enumeration and set members, colours, True and False, a sub-object's or a picture's
    // class); empty: the name itself. Typed values are taken in both forms.
    std::function<QString(const QString& name)> OnGetDisplayName;
    std::function<QString(const QString& value)> OnGetValueText;

    // Inspects nothing (nullptr) or exactly this object.
    void SetInstance(QObject* object);
    void AddInstance(QObject* object);
    int InstanceCount() const;
    QObject* Instance(int index) const;
    // Holds the rows back until the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    // Reads every shown value again.
    void Refresh();

    int RowCount() const { return int(m_rows.size()); }
    // The property's own name ("Name" for the row of Font.Name) and its dotted path.
    QString PropertyName(int row) const;
    QString PropertyPath(int row) const;
    QString DisplayName(int row) const;
    QString ValueText(int row) const;
    Kind RowKind(int row) const;
    int RowOf(const QString& path) const;
    TButtonType ButtonType(int row) const;
    QStringList ValuesList(int row) const;
    // As if the user entered the text: OnSetValue may change or refuse it, then it is set
    // on every inspected object. An error is shown and leaves the old value.
    bool SetValueText(int row, const QString& text);
    // The row's dialog (font, colour, picture), as its button opens it.
    void ExecuteDialog(int row);
    // Clears a picture row.
    void ClearPicture(int row);

    std::function<void(int row, TButtonType& type)> OnGetButtonType;
    std::function<void(int row, QStringList& values)> OnGetValuesList;
    std::function<void(int row, QString& value, bool& accept)> OnSetValue;

    QTreeWidget* Tree() const { return m_tree; }

Q_SIGNALS:
    // A row's value was set on the inspected objects (typed, chosen or from a dialog).
    void ValueApplied(int row);

private:
    struct Row {
        QString path;
        QString name;
        Kind kind = Kind::ReadOnly;
        int parent = -1;
        QMetaProperty property; // of the objects the row's parent path leads to
        int flag = 0; // SetMember: its bit
        QTreeWidgetItem* item = nullptr;
    };

    void rebuild();
    void addRows(const QList<QObject*>& objects, const QString& prefix, int parent, QTreeWidgetItem* parentItem);
    QList<QObject*> objectsOf(int row) const;
    QVariant value(int row, QObject* object) const;
    QString textOf(int row, const QVariant& value) const;
    QVariant parse(int row, const QString& text) const;
    void applyValue(int row, const QVariant& value);
    void refreshValues();
    QString shownName(const QString& name) const;
    QString shownValue(const QString& value) const;
    bool sameValue(const QString& typed, const QString& value) const;
    bool parseColorText(const QString& text, TColor& color) const;

    friend class InspectorDelegate;
    QTreeWidget* m_tree;
    QList<QPointer<QObject>> m_instances;
    std::vector<Row> m_rows;
    int m_updating = 0;
    bool m_dirty = false;
};
