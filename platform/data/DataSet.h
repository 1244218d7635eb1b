#pragma once
#include "component/Component.h"
#include "data/FieldDef.h"

#include <QString>
#include <QVariant>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// The records a label model, a print job or the colour lookup read: a cursor over ordered
// records with named fields. Implemented by the in-memory dataset and by the SQL table.
// Field indexes are 0-based positions in the field list; record numbers are 1-based.
class TDataSet : public TComponent
{
    Q_OBJECT
public:
    explicit TDataSet(TComponent* owner = nullptr)
        : TComponent(owner)
    {
    }
    ~TDataSet() override;

    // --- state
    virtual bool Active() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    void SetActive(bool active) { active ? Open() : Close(); }
    virtual TDataSetState State() const = 0;

    // --- cursor (over the filtered records while a filter is set)
    virtual int RecordCount() const = 0;
    virtual void First() = 0;
    virtual void Last() = 0;
    // Moves by distance records, stopping at either end; returns the distance actually moved.
    virtual int MoveBy(int distance) = 0;
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    virtual bool Eof() const = 0;
    virtual bool Bof() const = 0;
    // 1-based number of the current record, 0 when there is none.
    virtual int RecNo() const = 0;
    virtual void SetRecNo(int recNo) = 0;
    bool IsEmpty() const { return RecordCount() == 0; }

    // --- fields
    virtual int FieldCount() const = 0;
    virtual QString FieldName(int index) const = 0;
    // Index of the field of that name without regard to case, or -1.
    virtual int FindField(const QString& name) const = 0;
    // Declared size (characters of a string field; 0 for types without one).
    virtual int FieldSize(int index) const = 0;
    // The current record's value; throws Exception when index is out of range or the
    // data set is closed.
    virtual QVariant FieldValue(int index) const = 0;
    // The value as text, as the original platform's AsString gives it ("" for null).
    virtual QString FieldText(int index) const = 0;
    virtual bool FieldIsNull(int index) const = 0;
    // Looks the field up by name; throws Exception (err_field_missing) when missing.
    int FieldByName(const QString& name) const;
    // The field's structure (type, size, kind, display settings), which the in-memory dataset
    // copies. Base: name and size with type ftUnknown; data sets override it.
    virtual TFieldDef FieldDef(int index) const;

    // --- editing (the current record)
    virtual void Append() = 0;
    virtual void Insert() = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual void Delete() = 0;
    // In edit or insert state; a null QVariant sets null.
    virtual void SetFieldValue(int index, const QVariant& value) = 0;

    // --- filter on one field's text, exact or without regard to case (umlauts included).
    // It stays set until changed; while set, the cursor sees only the matching records.
    virtual void SetFilter(const QString& fieldName, const QString& value, bool caseInsensitive) = 0;
    virtual void ClearFilter() = 0;
    virtual bool Filtered() const = 0;
    virtual QString FilterField() const = 0;
    virtual QString FilterValue() const = 0;
    virtual bool FilterCaseInsensitive() const = 0;

Q_SIGNALS:
    void ActiveChanged(bool active); // after open, after close
    void StateChanged(); // any change of State()
    void DataChanged(); // records or values changed (post, delete, load)
    void Scrolled(); // the current record moved
    void FieldChanged(int index); // a field's value was set in the current record
};

// A data source: the component that layouts and print jobs refer to by name; it points at
// a data set. Change of the data set or of its state is signalled.
class TDataSource : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TDataSet* DataSet READ DataSet WRITE SetDataSet)
public:
    explicit TDataSource(TComponent* owner = nullptr)
        : TComponent(owner)
    {
    }
    ~TDataSource() override;
    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* ds);
    void Notification(TComponent* component, TOperation operation) override;

Q_SIGNALS:
    void DataSetChanged(); // another data set, or the data set's active state changed
    void DataChanged(); // records or current record changed

private:
    QPointer<TDataSet> m_dataSet;
};
