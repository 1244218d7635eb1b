#pragma once
#include "data/DataSet.h"

#include <QList>
#include <QVariant>
#include <QVector>
#include <functional>

class TSqlDatabase;

// One table of an SQLite database as a data set. The rows are read in stored order
// (ORDER BY rowid) when the table opens and held in memory, so scrolling and filtering cost
// no SQL; Post and Delete write through at once with bound parameters.
class TSqlTable : public TDataSet
{
    Q_OBJECT
public:
    enum FieldKind {
        fkString,
        fkWideString,
        fkInteger,
        fkLargeInt,
        fkBoolean,
        fkFloat,
        fkCurrency,
        fkDate,
        fkTime,
        fkDateTime,
        fkBlob,
        fkMemo,
        fkUnknown
    };
    struct Field {
        QString name;
        QString declaredType; // as the schema gives it, e.g. "VARCHAR(50)"
        FieldKind kind = fkUnknown;
        int size = 0; // declared characters of a string field, else 0
    };

    explicit TSqlTable(TComponent* owner = nullptr);
    ~TSqlTable() override;

    TSqlDatabase* Database() const { return m_db; }
    void SetDatabase(TSqlDatabase* db);
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& name);
    // Overrides the size the schema gives a string column (the program's own declaration).
    void SetDeclaredSize(const QString& fieldName, int size);

    const QVector<Field>& Fields() const { return m_fields; }
    // Maps a declared SQL type to a field kind and size ("NVARCHAR(20)" -> fkWideString, 20).
    static FieldKind KindOfDeclaredType(const QString& declaredType, int* size);
    // The in-memory dataset's field type of a declared SQL type (ftUnknown for a type it
    // has none for): VARCHAR/CHAR -> ftString, NVARCHAR/NCHAR -> ftWideString, SMALLINT ->
    // ftSmallint, INTEGER -> ftInteger, BIGINT -> ftLargeint, CURRENCY -> ftCurrency ...
    static TFieldType FieldTypeOfDeclaredType(const QString& declaredType);

    // TDataSet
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
    QString FieldName(int index) const override;
    int FindField(const QString& name) const override;
    int FieldSize(int index) const override;
    // Name, type from the declared SQL type, and the declared size of a string field.
    TFieldDef FieldDef(int index) const override;
    QVariant FieldValue(int index) const override;
    QString FieldText(int index) const override;
    bool FieldIsNull(int index) const override;
    void Append() override;
    void Insert() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Delete() override;
    void SetFieldValue(int index, const QVariant& value) override;
    void SetFilter(const QString& fieldName, const QString& value, bool caseInsensitive) override;
    void ClearFilter() override;
    bool Filtered() const override { return m_filtered; }
    QString FilterField() const override { return m_filterField; }
    QString FilterValue() const override { return m_filterValue; }
    bool FilterCaseInsensitive() const override { return m_filterCI; }

    // Moves to the first record whose field equals value; false (and no move) when none does.
    bool Locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false);
    // Reads the rows again, staying on the same record where it still exists.
    void Refresh();
    // The rowid of the current record (0 when none).
    qint64 CurrentRowId() const;

    // The records as a grid shows them, without moving the cursor: the visible records plus
    // the one being inserted at its place; the record being edited shows its edited values.
    int DisplayRowCount() const;
    // 0-based display row of the current record, -1 when none.
    int DisplayRow() const;
    QVariant DisplayValue(int row, int field) const;

    // Events, as the program's handlers need them. Before* may throw to stop the operation.
    std::function<void()> BeforeOpen, AfterOpen, BeforeClose, AfterClose, AfterScroll, AfterInsert, BeforePost,
        AfterPost, AfterDelete;
    std::function<void(int field)> OnFieldChange;

    // Called by the database when it goes away.
    void DatabaseGone();

private:
    struct Row {
        qint64 rowid = 0;
        QVector<QVariant> values;
    };
    void loadRows();
    void rebuildView();
    bool matches(const Row& r) const;
    const Row* current() const;
    void setCursor(int pos);
    void checkActive() const;
    void checkField(int index) const;
    QVariant convertIn(int index, const QVariant& v) const;

    TSqlDatabase* m_db = nullptr;
    QString m_tableName;
    QVector<Field> m_fields;
    QHash<QString, int> m_sizeOverride; // lower-case name
    QVector<Row> m_rows;
    QVector<int> m_view; // indexes into m_rows of the visible (filtered) records
    int m_pos = -1; // index into m_view
    bool m_eof = true, m_bof = true;
    TDataSetState m_state = TDataSetState::dsInactive;
    Row m_edit; // the record being edited or inserted
    int m_insertAt = -1; // view position where an inserted record appears
    bool m_filtered = false;
    QString m_filterField, m_filterValue;
    bool m_filterCI = false;
};
