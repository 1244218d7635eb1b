#pragma once
#include "base/Exceptions.h"
#include "data/TBufferedDataSet.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class TSqlDatabase;

// One table of an SQLite database as a data set. The rows are read in stored order when the
// table opens and held in memory, so scrolling and filtering cost no SQL; Post and Delete
// write through at once with bound parameters. Rows are addressed by a key no user column
// can shadow: the table's INTEGER PRIMARY KEY, else SQLite's row id under one of its names
// (rowid, _rowid_, oid) that the table does not use; a table with neither is refused.
// A new record goes to the end, where a rowid-ordered read puts it.
class TSqlTable : public TBufferedDataSet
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
        int size = 0; // declared characters of a text field, else 0
    };

    explicit TSqlTable(TComponent* owner = nullptr);
    ~TSqlTable() override;

    TSqlDatabase* Database() const { return m_db; }
    void SetDatabase(TSqlDatabase* db);
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& name);
    // The program's own size of a text column: it holds where the schema gives none or a
    // longer one.
    void SetDeclaredSize(const QString& fieldName, int size);

    // A table opened for its columns alone reads no row (the label records take the
    // structure of "UserData", never its rows); set while closed.
    void SetStructureOnly(bool on) { m_structureOnly = on; }

    const QVector<Field>& Fields() const { return m_fields; }
    // Maps a declared SQL type to a field kind and size ("NVARCHAR(20)" -> fkWideString, 20).
    static FieldKind KindOfDeclaredType(const QString& declaredType, int* size);
    // The in-memory dataset's field type of a declared SQL type (ftUnknown for a type it
    // has none for): VARCHAR/CHAR -> ftString, NVARCHAR/NCHAR -> ftWideString, SMALLINT ->
    // ftSmallint, INTEGER -> ftInteger, BIGINT -> ftLargeint, CURRENCY -> ftCurrency ...
    static TFieldType FieldTypeOfDeclaredType(const QString& declaredType);

    // TDataSet
    int FieldCount() const override { return int(m_fields.size()); }
    QString FieldName(int index) const override;
    int FindField(const QString& name) const override;
    int FieldSize(int index) const override;
    // Name, type from the declared SQL type, and the declared size of a string field.
    TFieldDef FieldDef(int index) const override;

    // Moves to the first record whose field equals value; false (and no move) when none does.
    bool Locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false);
    // Reads the rows again, staying on the same record where it still exists.
    void Refresh();
    // The key of the current record (0 when none, and while a new record is edited).
    qint64 CurrentRowId() const;

    // The column that addresses rows (while open).
    QString KeyName() const { return m_key; }
    // Runs after a field was given a value.
    std::function<void(int field)> OnFieldChange;

    // Called by the database when it goes away.
    void DatabaseGone();

protected:
    void openStorage() override;
    void closeStorage() override;
    int storedCount() const override { return int(m_rows.size()); }
    QVariant storedValue(int stored, int field) const override;
    QString storedText(int stored, int field) const override;
    bool storedIsNull(int stored, int field) const override;
    QString bufferText(int field, const QVariant& value) const override;
    QVariant convertIn(int field, const QVariant& value) const override;
    int insertPlace(int before) const override;
    void insertRecord(int at, const std::vector<QVariant>& values) override;
    void updateRecord(int stored, const std::vector<QVariant>& values, const std::vector<bool>& set) override;
    void deleteRecord(int stored) override;
    void fieldValueSet(int field) override;

private:
    struct Row {
        qint64 key = 0;
        QVector<QVariant> values;
    };
    QVector<Row> readRows(const QString& where = QString(), qint64 key = 0) const;
    Row readBack(qint64 key) const;
    // Throws ERecordChanged unless the stored row still holds what was read in the fields
    // written (every field where the key is a row id). Runs inside the write's transaction.
    void confirmRead(const Row& row, const QVector<int>& written);

    TSqlDatabase* m_db = nullptr;
    QString m_tableName;
    QVector<Field> m_fields;
    QHash<QString, int> m_sizeOverride; // lower-case name
    QString m_key; // the column rows are addressed by
    int m_keyField = -1; // its field index when it is a user column (the INTEGER PRIMARY KEY)
    std::vector<Row> m_rows;
    bool m_structureOnly = false;
};

// A write refused because another program changed (or deleted) the row since the table read
// it: nothing was written.
class ERecordChanged : public Exception
{
public:
    explicit ERecordChanged(TSqlTable* table);
    const QPointer<TSqlTable> Table;
};

// A table whose rows SQLite cannot read in one result: its columns and the row key exceed
// the library's limit of result columns.
class ETooManyColumns : public Exception
{
public:
    ETooManyColumns(const QString& table, int columns);
    const QString Table;
    const int Columns;
};
