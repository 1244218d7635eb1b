#pragma once
#include "data/FieldDef.h"
#include "data/MemDataColumn.h"
#include "data/TBufferedDataSet.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// The in-memory dataset: ordered fields, records packed by field (one MemDataColumn each).
// Field 0 is always "RecId" (ftAutoInc, calculated, hidden): the record number given when a
// record is first posted or loaded. Fields are defined while the dataset is closed; closing
// empties it. Row numbers are 0-based positions among the records the cursor sees (the
// filtered ones while a filter is set); stored indexes are 0-based positions in storage.
class TdxMemData : public TBufferedDataSet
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

    // --- stored records: every record whatever filter is set, no cursor move, no event.
    int StoredRecordCount() const { return m_storedCount; }
    const MemDataColumn& Column(int field) const { return *m_columns.at(size_t(field)); }
    QVariant StoredValue(int stored, int field) const;
    QString StoredText(int stored, int field) const;
    bool StoredIsNull(int stored, int field) const;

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

    // --- whole record sets
    // The same fields in the same order: names, types, sizes and kinds.
    bool SameFields(const TdxMemData& other) const;
    // Exchanges every record with other, which has the same fields; both are open and
    // browsing, neither loading. Each resets its views and goes to its first record; no
    // event runs.
    void SwapRecords(TdxMemData& other);

    // --- TDataSet
    int FieldCount() const override { return int(m_fields.size()); }
    QString FieldName(int index) const override { return field(index).def.Name; }
    int FindField(const QString& name) const override;
    int FieldSize(int index) const override { return field(index).def.Size; }
    TFieldDef FieldDef(int index) const override { return field(index).def; }

protected:
    void openStorage() override;
    void closeStorage() override;
    int storedCount() const override { return m_storedCount; }
    QVariant storedValue(int stored, int field) const override;
    QString storedText(int stored, int field) const override;
    bool storedIsNull(int stored, int field) const override;
    QVariant editValue(int stored, int field) const override;
    QString bufferText(int field, const QVariant& value) const override;
    bool bufferIsNull(int field, const QVariant& value) const override;
    // Throws EConvertError for a value the field cannot hold (text that is no number or date,
    // a number out of range, a character outside Windows-1252 in an ftString or text-blob
    // field). Longer texts are cut to the size.
    QVariant convertIn(int field, const QVariant& value) const override;
    void insertRecord(int at, const std::vector<QVariant>& values) override;
    void updateRecord(int stored, const std::vector<QVariant>& values, const std::vector<bool>& set) override;
    void deleteRecord(int stored) override;
    void fieldValueSet(int field) override;

private:
    struct Field {
        TFieldDef def;
        std::function<void(int)> onChange;
    };
    const Field& field(int index) const;
    void checkClosed(const char* what) const;
    void checkStored(int stored) const;
    void storeValue(int stored, int index, const QVariant& value);
    void takeAutoInc(int stored);

    std::vector<Field> m_fields;
    std::vector<std::unique_ptr<MemDataColumn>> m_columns;
    std::vector<qint64> m_autoInc; // counter per field (ftAutoInc only)
    int m_storedCount = 0;
    bool m_loading = false;
};
