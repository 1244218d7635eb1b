#pragma once
#include "data/DataSet.h"
#include "data/FieldDef.h"
#include "data/MemDataColumn.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Told of every change of the records a cursor sees, so that a view can follow row by row.
// Calls come in before/after pairs; a reset stands for any larger change. No call comes
// while controls are disabled: one reset follows when they are enabled again.
class MemDataObserver
{
public:
    virtual ~MemDataObserver() = default;
    virtual void RecordsAboutToBeReset() = 0;
    virtual void RecordsReset() = 0;
    virtual void RecordAboutToBeInserted(int row) = 0;
    virtual void RecordInserted() = 0;
    virtual void RecordAboutToBeRemoved(int row) = 0;
    virtual void RecordRemoved() = 0;
    virtual void RecordChanged(int row) = 0;
};

// The in-memory dataset: ordered fields, records packed by field (one MemDataColumn each).
// Field 0 is always "RecId" (ftAutoInc, calculated, hidden): the record number given when a
// record is first posted or loaded. Fields are defined while the dataset is closed; closing
// empties it. Row numbers are 0-based positions among the records the cursor sees (the
// filtered ones while a filter is set); stored indexes are 0-based positions in storage.
class TdxMemData : public TDataSet
{
    Q_OBJECT
public:
    static const QString RecIdName; // "RecId"

    explicit TdxMemData(TComponent* owner = nullptr);
    ~TdxMemData() override;

    // --- structure (only while closed)
    // Adds a field and returns its index. String types of size 0 get 20 characters. Throws
    // for an empty or duplicate name (without regard to case) and for ftUnknown.
    int AddField(const TFieldDef& def);
    int AddField(const QString& name, TFieldType type, int size = 0, TFieldKind kind = fkData);
    // Removes every field but RecId.
    void ClearFields();
    // Closes, then, when source has fields, replaces every field but RecId by copies of the
    // source's fields, leaving out types it cannot hold and a field named "RECID".
    void CreateFieldsFromDataSet(TDataSet* source);
    TFieldType FieldType(int index) const { return field(index).def.DataType; }
    TFieldKind FieldKind(int index) const { return field(index).def.Kind; }
    // Runs whenever SetFieldValue gives the field a value (loading appends without it).
    void SetFieldOnChange(int index, std::function<void(int field)> handler);

    // --- events; a Before* handler may throw to stop the operation.
    std::function<void()> BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforePost, AfterPost, BeforeDelete,
        AfterDelete;

    // --- data-aware controls: counted, so calls nest. While disabled no signal of TDataSet
    // and no observer call is made; enabling the last time reports one change of everything.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void AddObserver(MemDataObserver* observer);
    void RemoveObserver(MemDataObserver* observer);

    // --- stored records: every record whatever filter is set, no cursor move, no event.
    int StoredRecordCount() const { return m_storedCount; }
    const MemDataColumn& Column(int field) const { return *m_columns.at(size_t(field)); }
    QVariant StoredValue(int stored, int field) const;
    QString StoredText(int stored, int field) const;
    bool StoredIsNull(int stored, int field) const;
    // The stored index of a row the cursor sees, and of the current record (-1: none).
    int StoredIndex(int row) const;
    int CurrentStoredIndex() const { return m_cur < 0 ? -1 : StoredIndex(m_cur); }

    // --- loading: set only while a loader appends records straight into storage.
    bool LoadFlag() const { return m_loading; }
    // Setting needs an open dataset in browse state. Clearing rebuilds the cursor's records
    // (filter), moves to the first record and reports the change.
    void SetLoadFlag(bool loading);
    // Appends a record of null values with RecId = the number of records held + 1 and
    // returns its stored index. Only while LoadFlag is set; no event runs.
    int AppendStoredRecord();
    MemDataColumn& StoredColumn(int field);
    // Room for that many more records in every column (RecId and the other fixed-size ones).
    void ReserveStoredRecords(int count);
    // Completes an appended record: an ftAutoInc value is taken unchanged (the counter rises
    // to it), a null one gets the next number.
    void FinishStoredRecord(int stored);

    // --- TDataSet
    bool Active() const override { return m_state != TDataSetState::dsInactive; }
    void Open() override;
    void Close() override;
    TDataSetState State() const override { return m_state; }
    int RecordCount() const override;
    void First() override;
    void Last() override;
    int MoveBy(int distance) override;
    bool Eof() const override { return m_eof; }
    bool Bof() const override { return m_bof; }
    int RecNo() const override;
    void SetRecNo(int recNo) override;
    int FieldCount() const override { return int(m_fields.size()); }
    QString FieldName(int index) const override { return field(index).def.Name; }
    int FindField(const QString& name) const override;
    int FieldSize(int index) const override { return field(index).def.Size; }
    TFieldDef FieldDef(int index) const override { return field(index).def; }
    QVariant FieldValue(int index) const override;
    QString FieldText(int index) const override;
    bool FieldIsNull(int index) const override;
    void Append() override;
    void Insert() override;
    void Edit() override;
    // Moving or closing while editing posts a record whose values were set (else cancels
    // it), so nothing typed is lost and BeforeClose sees it.
    void Post() override;
    void Cancel() override;
    void Delete() override;
    // Converts to the field's type; throws EConvertError for a value the field cannot hold
    // (text that is no number or date, a number out of range, a character outside
    // Windows-1252 in an ftString or text-blob field). Longer texts are cut to the size.
    void SetFieldValue(int index, const QVariant& value) override;
    void SetFilter(const QString& fieldName, const QString& value, bool caseInsensitive) override;
    void ClearFilter() override;
    bool Filtered() const override { return m_filtered; }
    QString FilterField() const override { return m_filterField; }
    QString FilterValue() const override { return m_filterValue; }
    bool FilterCaseInsensitive() const override { return m_filterCI; }

private:
    struct Field {
        TFieldDef def;
        std::function<void(int)> onChange;
    };
    const Field& field(int index) const;
    void checkActive() const;
    void checkClosed(const char* what) const;
    void checkBrowse();
    void startEdit(TDataSetState state, int insertAt);
    QVariant convertIn(int index, const QVariant& value) const;
    void storeValue(int stored, int index, const QVariant& value);
    void takeAutoInc(int stored);
    bool matches(int stored) const;
    void rebuildView();
    int rowOfStored(int stored) const;
    void setCursor(int row);
    void setState(TDataSetState state);
    void changed(bool scrolled);
    template <class F> void notify(F f);
    void resetRecords(const std::function<void()>& change);

    std::vector<Field> m_fields;
    std::vector<std::unique_ptr<MemDataColumn>> m_columns;
    std::vector<qint64> m_autoInc; // counter per field (ftAutoInc only)
    int m_storedCount = 0;
    TDataSetState m_state = TDataSetState::dsInactive;
    std::vector<int> m_view; // stored indexes the cursor sees, while filtered
    int m_cur = -1; // row of the current record
    bool m_eof = true, m_bof = true;
    // The record being edited or inserted.
    std::vector<QVariant> m_buffer;
    int m_insertAt = -1; // stored index before which an inserted record goes
    bool m_modified = false;
    bool m_filtered = false;
    QString m_filterField, m_filterValue;
    bool m_filterCI = false;
    int m_filterIndex = -1;
    bool m_loading = false;
    int m_disableCount = 0;
    bool m_pendingChange = false, m_pendingActive = false;
    bool m_activeAtDisable = false;
    std::vector<MemDataObserver*> m_observers;
};
