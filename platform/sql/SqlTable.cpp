#include "sql/SqlTable.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "sql/SqlDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <algorithm>
#include <optional>

// Columns is the count of user columns; the row key selected with them is what makes the result
// one column wider.
ETooManyColumns::ETooManyColumns(const QString& table, int columns)
    : Exception(QStringLiteral("Table \"%1\" has %2 columns: SQLite cannot read its rows in one result")
                    .arg(table, QString::number(columns)))
    , Table(table)
    , Columns(columns)
{
}

TSqlTable::TSqlTable(TComponent* owner)
    : TBufferedDataSet(owner)
{
}

// Detaching removes this table from the database's list, so a later disconnect does not reach a
// destroyed table.
TSqlTable::~TSqlTable()
{
    if (m_db)
        m_db->DetachTable(this);
}

void TSqlTable::DatabaseGone()
{
    // Disconnecting has closed the table unless a pending edit could not be saved; that
    // edit cannot be saved any more either.
    Cancel();
    // Close may throw from BeforeClose; the exception is swallowed because the database goes
    // regardless, and m_db must still be cleared below.
    try {
        Close();
    } catch (...) {
        // BeforeClose refused: the records go all the same, with the database.
    }
    // Cleared so the destructor does not detach from a database that is going away.
    m_db = nullptr;
}

void TSqlTable::SetDatabase(TSqlDatabase* db)
{
    // Setting the same database again does nothing, so an open table stays open.
    if (db == m_db)
        return;
    // The open rows came from the old connection, so the table closes before switching; if Close
    // throws, nothing below changes.
    if (Active())
        Close();
    if (m_db)
        m_db->DetachTable(this);
    m_db = db;
    if (m_db)
        m_db->AttachTable(this);
}

void TSqlTable::SetTableName(const QString& name)
{
    // The name is resolved against the schema at open, where openStorage replaces it with the
    // stored spelling, so it stays fixed while open.
    if (Active())
        throw Exception(QStringLiteral("Cannot change the table of an open data set"));
    m_tableName = name;
}

void TSqlTable::SetDeclaredSize(const QString& fieldName, int size)
{
    // Keyed in lower case so that openStorage can look columns up without regard to case; a second
    // call for the same field replaces the size.
    m_sizeOverride.insert(fieldName.toLower(), size);
}

namespace
{
// The type name of a declared type, upper case with single blanks, and its first number
// ("NVARCHAR ( 20 )" -> "NVARCHAR", 20; 0 when none).
QString baseTypeName(const QString& declaredType, int* size)
{
    // Static, so the pattern compiles once. Group 1 takes letters and inner blanks lazily and
    // group 2 the first number; a second number, as in DECIMAL(10,2), is matched but dropped.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z][A-Za-z ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(declaredType);
    if (size)
        *size = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    // A type the pattern rejects is still upper-cased and normalized, with size 0: "INT8" gives
    // "INT8" because a digit cannot appear in the name.
    return m.hasMatch() ? m.captured(1).toUpper().simplified() : declaredType.toUpper().simplified();
}

// Exact comparison, so the names must already be upper case with single blanks, as baseTypeName
// returns them.
bool isOneOf(const QString& base, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (base == QLatin1String(n))
            return true;
    return false;
}

// Builds the error rather than throwing it, so callers throw it themselves and the compiler sees
// each throw.
Exception saveError(const QString& table, const QSqlError& error)
{
    return Exception(LangText("err_record_save", { table, TSqlDatabase::ErrorText(error) }));
}
} // namespace

// Examples: "VARCHAR(50)" gives fkString and 50; "CHAR" gives fkString and 255; "INTEGER" gives
// fkInteger and 0; "UNSIGNED INT" gives fkUnknown, because the whole base name must match.
TSqlTable::FieldKind TSqlTable::KindOfDeclaredType(const QString& declaredType, int* size)
{
    int n = 0;
    const QString base = baseTypeName(declaredType, &n);
    if (size)
        *size = 0;
    // Only the two string kinds set a size: the declared number, or 255 when the type gives none.
    auto str = [&](FieldKind k) {
        if (size)
            *size = n > 0 ? n : 255;
        return k;
    };
    if (isOneOf(base, { "VARCHAR", "CHAR", "CHARACTER", "STRING", "CHARACTER VARYING" }))
        return str(fkString);
    if (isOneOf(base, { "NVARCHAR", "NCHAR", "WIDESTRING", "NATIONAL CHARACTER", "NATIONAL VARCHAR" }))
        return str(fkWideString);
    if (isOneOf(base, { "INTEGER", "INT", "SMALLINT", "WORD", "BYTE" }))
        return fkInteger;
    if (isOneOf(base, { "BIGINT", "LARGEINT" }))
        return fkLargeInt;
    if (isOneOf(base, { "BOOLEAN", "BOOL" }))
        return fkBoolean;
    if (isOneOf(base, { "DOUBLE", "DOUBLE PRECISION", "REAL", "FLOAT" }))
        return fkFloat;
    if (isOneOf(base, { "CURRENCY", "MONEY" }))
        return fkCurrency;
    if (base == QLatin1String("DATE"))
        return fkDate;
    if (base == QLatin1String("TIME"))
        return fkTime;
    if (isOneOf(base, { "DATETIME", "TIMESTAMP" }))
        return fkDateTime;
    if (base == QLatin1String("BLOB"))
        return fkBlob;
    if (isOneOf(base, { "TEXT", "MEMO", "CLOB" }))
        return fkMemo;
    return fkUnknown;
}

TFieldType TSqlTable::FieldTypeOfDeclaredType(const QString& declaredType)
{
    const QString base = baseTypeName(declaredType, nullptr);
    // Narrower integer types keep their width; the rest follows the kind.
    if (base == QLatin1String("SMALLINT"))
        return ftSmallint;
    if (base == QLatin1String("WORD"))
        return ftWord;
    // SMALLINT and WORD were settled above by name, since their kind is the same as INTEGER's;
    // every other type maps by its kind, and fkUnknown falls through to ftUnknown.
    switch (KindOfDeclaredType(declaredType, nullptr)) {
    case fkString:
        return ftString;
    case fkWideString:
        return ftWideString;
    case fkInteger:
        return ftInteger;
    case fkLargeInt:
        return ftLargeint;
    case fkBoolean:
        return ftBoolean;
    case fkFloat:
        return ftFloat;
    case fkCurrency:
        return ftCurrency;
    case fkDate:
        return ftDate;
    case fkTime:
        return ftTime;
    case fkDateTime:
        return ftDateTime;
    case fkBlob:
        return ftBlob;
    case fkMemo:
        return ftMemo;
    case fkUnknown:
        break;
    }
    return ftUnknown;
}

TFieldDef TSqlTable::FieldDef(int index) const
{
    checkField(index);
    const Field& f = m_fields.at(index);
    TFieldDef def;
    def.Name = f.name;
    def.DataType = FieldTypeOfDeclaredType(f.declaredType);
    // A size is reported only for string kinds; a memo's override still shows in FieldSize but not
    // in the definition.
    def.Size = (f.kind == fkString || f.kind == fkWideString) ? f.size : 0;
    def.Currency = f.kind == fkCurrency;
    return def;
}

QString TSqlTable::FieldName(int index) const
{
    checkField(index);
    return m_fields.at(index).name;
}

// Linear and case-insensitive; the first match wins, and -1 means no field has that name.
int TSqlTable::FindField(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TSqlTable::FieldSize(int index) const
{
    checkField(index);
    return m_fields.at(index).size;
}

// --- storage

void TSqlTable::openStorage()
{
    if (!m_db || !m_db->Connected())
        throw Exception(QStringLiteral("%1: the database is not connected").arg(Name()));
    const QSqlDatabase db = m_db->Connection();
    // The schema gives declared types and sizes (the driver reports no lengths).
    QString realName;
    // Matching ignores case, so the SQL below uses the schema's spelling; if several names differ
    // only in case, the last one wins.
    for (const QString& t : m_db->TableNames())
        if (t.compare(m_tableName, Qt::CaseInsensitive) == 0)
            realName = t;
    if (realName.isEmpty())
        throw Exception(LangText("err_table_missing", { m_tableName, m_db->Location() }));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(TSqlDatabase::QuoteIdent(realName))))
        throw Exception(LangText("err_table_read", { m_tableName, TSqlDatabase::ErrorText(q.lastError()) }));
    QVector<Field> fields;
    QVector<int> keyParts;
    while (q.next()) {
        Field f;
        f.name = q.value(1).toString();
        f.declaredType = q.value(2).toString();
        f.kind = KindOfDeclaredType(f.declaredType, &f.size);
        // The program's size holds unless the stored column is shorter; a column stored without
        // a size (TEXT, or no type) has the program's.
        auto it = m_sizeOverride.constFind(f.name.toLower());
        // Example: VARCHAR(50) with an override of 30 gives 30, and with 80 stays 50; TEXT, a
        // memo, with an override of 200 takes 200.
        if (it != m_sizeOverride.constEnd()) {
            if (f.kind == fkString || f.kind == fkWideString)
                f.size = f.size > 0 ? qMin(f.size, *it) : *it;
            else if (f.kind == fkMemo || f.kind == fkUnknown)
                f.size = *it;
        }
        // keyParts holds indices into fields, so a composite key adds several entries.
        if (q.value(5).toInt() > 0)
            keyParts.append(int(fields.size()));
        fields.append(f);
    }
    // Finished so that this statement does not stay open while the probes below run.
    q.finish();
    // A user column may be called rowid: only a key no column shadows addresses one row.
    QString key;
    int keyField = -1;
    // Only a single-column key declared exactly INTEGER is taken as the key column; "INT PRIMARY
    // KEY" or a composite key falls to the row id names.
    if (keyParts.size() == 1
        && fields.at(keyParts.first()).declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive)
            == 0) {
        keyField = keyParts.first();
        key = fields.at(keyField).name;
    } else {
        // The first alias that no column uses is taken; a table with all three as columns leaves
        // key empty and is refused below.
        for (const char* alias : { "rowid", "_rowid_", "oid" }) {
            const bool shadowed = std::any_of(fields.begin(), fields.end(),
                [&](const Field& f) { return f.name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0; });
            if (!shadowed) {
                key = QLatin1String(alias);
                break;
            }
        }
        QSqlQuery probe(db);
        // LIMIT 0 checks that the name resolves without reading any row; a table without a row id
        // fails here.
        if (key.isEmpty()
            || !probe.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(key, TSqlDatabase::QuoteIdent(realName))))
            throw Exception(LangText("err_table_no_key", { realName, m_db->Location() }));
        // The row id comes with the columns: a table as wide as SQLite's limit cannot be read.
        if (!m_structureOnly
            && !probe.exec(QStringLiteral("SELECT %1, * FROM %2 LIMIT 0").arg(key, TSqlDatabase::QuoteIdent(realName))))
            throw ETooManyColumns(realName, int(fields.size()));
    }
    // Members change only once every check has passed, so a refused open leaves them as they were.
    m_fields = fields;
    m_tableName = realName;
    m_key = key;
    m_keyField = keyField;
    // A structure-only open stops here and reads no row.
    if (m_structureOnly)
        return;
    // If reading fails, closeStorage empties m_rows before the exception goes on to the caller.
    try {
        auto rows = readRows();
        m_rows.assign(rows.begin(), rows.end());
    } catch (...) {
        closeStorage();
        throw;
    }
}

void TSqlTable::closeStorage()
{
    std::vector<Row>().swap(m_rows);
}

// With no where clause the whole table is read; readBack passes "WHERE key=?" and the key to bind
// to it.
QVector<TSqlTable::Row> TSqlTable::readRows(const QString& where, qint64 key) const
{
    QSqlQuery q(m_db->Connection());
    q.setForwardOnly(true);
    // A key that is a column comes with the others; a row id is selected before them.
    const bool keyColumn = m_keyField >= 0;
    // A row id name is one of the fixed aliases and goes in unquoted; a key column is quoted.
    const QString k = keyColumn ? TSqlDatabase::QuoteIdent(m_key) : m_key;
    // Example: key rowid on table T gives SELECT rowid, * FROM "T"  ORDER BY rowid; an INTEGER
    // PRIMARY KEY named id gives SELECT * FROM "T"  ORDER BY "id".
    q.prepare(
        QStringLiteral("SELECT %1* FROM %2 %3 ORDER BY %4")
            .arg(keyColumn ? QString() : k + QStringLiteral(", "), TSqlDatabase::QuoteIdent(m_tableName), where, k));
    if (!where.isEmpty())
        q.addBindValue(key);
    if (!q.exec())
        throw Exception(LangText("err_table_read", { m_tableName, TSqlDatabase::ErrorText(q.lastError()) }));
    // When a row id is selected first, field i is result column i+1.
    const int first = keyColumn ? 0 : 1;
    QVector<Row> rows;
    while (q.next()) {
        Row r;
        r.values.resize(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            r.values[i] = q.value(i + first);
        // With a key column, the row's own value in that column is its key.
        r.key = keyColumn ? r.values.at(m_keyField).toLongLong() : q.value(0).toLongLong();
        rows.append(std::move(r));
    }
    return rows;
}

TSqlTable::Row TSqlTable::readBack(qint64 key) const
{
    const QString k = m_keyField >= 0 ? TSqlDatabase::QuoteIdent(m_key) : m_key;
    const QVector<Row> rows = readRows(QStringLiteral("WHERE %1=?").arg(k), key);
    // No row means the row is gone; more than one would mean the key does not address a single
    // row.
    if (rows.size() != 1)
        throw Exception(LangText("err_record_read_back", { m_tableName }));
    return rows.first();
}

QVariant TSqlTable::storedValue(int stored, int index) const
{
    return m_rows[size_t(stored)].values.at(index);
}

QString TSqlTable::storedText(int stored, int index) const
{
    const QVariant& v = m_rows[size_t(stored)].values.at(index);
    // A null gives an empty string, where bufferText would give "False" for a boolean or "0" for a
    // number.
    return v.isNull() ? QString() : bufferText(index, v);
}

bool TSqlTable::storedIsNull(int stored, int index) const
{
    return m_rows[size_t(stored)].values.at(index).isNull();
}

// Booleans stored as integers show as True or False; numbers keep up to 15 significant digits, so
// 0.1 shows as "0.1"; a blob's bytes become one character each.
QString TSqlTable::bufferText(int index, const QVariant& v) const
{
    switch (m_fields.at(index).kind) {
    case fkBoolean:
        return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case fkFloat:
    case fkCurrency:
        return QString::number(v.toDouble(), 'g', 15);
    case fkBlob:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

// Checks and converts a value entering the buffer, throwing instead of truncating a string or
// coercing a number.
QVariant TSqlTable::convertIn(int index, const QVariant& v) const
{
    if (v.isNull())
        return QVariant();
    const Field& f = m_fields.at(index);
    switch (f.kind) {
    case fkString:
    case fkWideString: {
        const QString s = v.toString();
        // Length counts QString's UTF-16 units; a size of 0 means no limit.
        if (f.size > 0 && s.size() > f.size)
            throw Exception(LangText("err_value_too_long", { f.name, QString::number(f.size), m_tableName }));
        return s;
    }
    case fkInteger:
    case fkLargeInt: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            throw Exception(LangText("err_value_not_integer", { v.toString(), f.name, m_tableName }));
        return n;
    }
    case fkBoolean:
        // Booleans are stored as the integers 0 and 1, which bufferText reads back as False and
        // True.
        return qlonglong(v.toBool() ? 1 : 0);
    case fkFloat:
    case fkCurrency: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw Exception(LangText("err_value_not_number", { v.toString(), f.name, m_tableName }));
        return d;
    }
    case fkBlob:
        return v.toByteArray();
    default:
        // Dates, times, memos and unknown kinds pass unchanged.
        return v;
    }
}

int TSqlTable::insertPlace(int) const
{
    // The requested place is ignored: every new row is appended after the stored rows.
    return storedCount();
}

void TSqlTable::insertRecord(int at, const std::vector<QVariant>& values)
{
    QSqlQuery q(m_db->Connection());
    const QString table = TSqlDatabase::QuoteIdent(m_tableName);
    QStringList cols, marks;
    QVariantList vals;
    // Null values are left out so that column defaults and the generated key apply; with none at
    // all, DEFAULT VALUES is used.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (values[size_t(i)].isNull())
            continue;
        cols << TSqlDatabase::QuoteIdent(m_fields.at(i).name);
        marks << QStringLiteral("?");
        vals << values[size_t(i)];
    }
    const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    q.prepare(sql);
    for (const QVariant& v : vals)
        q.addBindValue(v);
    if (!q.exec())
        throw saveError(m_tableName, q.lastError());
    // An explicit key value is the row's key; otherwise it is SQLite's last inserted row id, which
    // is the generated key for both styles of key.
    const qint64 key = m_keyField >= 0 && !values[size_t(m_keyField)].isNull() ? values[size_t(m_keyField)].toLongLong()
                                                                               : q.lastInsertId().toLongLong();
    q.finish();
    // Defaults and the generated key come from the database.
    Row row = readBack(key);
    // The row enters memory only after both the insert and the read-back succeeded.
    m_rows.insert(m_rows.begin() + at, std::move(row));
}

namespace
{
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal and a null never equals a value; otherwise type and value must both
    // match, so the integer 1 and the text "1" differ.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.typeId() == b.typeId() && a == b;
}

// Runs statements as one write transaction, taken at once so that nothing comes between a
// check and the write; rolled back when they fail.
class WriteTransaction
{
public:
    WriteTransaction(const QSqlDatabase& db, const QString& table)
        : m_db(db)
        , m_table(table)
    {
        QSqlQuery q(m_db);
        // BEGIN IMMEDIATE takes the write lock at once, so no other connection can write between
        // confirmRead and the write.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw saveError(m_table, q.lastError());
    }
    ~WriteTransaction()
    {
        // Any exit without a commit, an exception included, rolls back; the result of the rollback
        // is not checked.
        if (!m_done)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    void commit()
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("COMMIT")))
            throw saveError(m_table, q.lastError());
        // Set only after COMMIT succeeded, so a failed commit is still rolled back by the
        // destructor.
        m_done = true;
    }

private:
    QSqlDatabase m_db;
    QString m_table;
    bool m_done = false;
};
} // namespace

ERecordChanged::ERecordChanged(TSqlTable* table)
    : Exception(QStringLiteral("Another program has changed or deleted the record in table \"%1\" since it was read: "
                               "nothing was saved")
                    .arg(table->TableName()))
    , Table(table)
{
}

void TSqlTable::updateRecord(int stored, const std::vector<QVariant>& values, const std::vector<bool>& set)
{
    // Only the fields given a value are written: the others may have changed meanwhile.
    QStringList sets;
    QVariantList vals;
    QVector<int> written;
    for (int i = 0; i < m_fields.size(); ++i) {
        // set marks the fields given a value in this edit; when none is marked, no SQL runs and
        // the row stays as it is.
        if (!set[size_t(i)])
            continue;
        const QString column = TSqlDatabase::QuoteIdent(m_fields.at(i).name);
        sets << column + QStringLiteral("=?");
        vals << values[size_t(i)];
        written << i;
    }
    Row& row = m_rows[size_t(stored)];
    if (sets.isEmpty())
        return;
    const QString k = m_keyField >= 0 ? TSqlDatabase::QuoteIdent(m_key) : m_key;
    const QString table = TSqlDatabase::QuoteIdent(m_tableName);
    // Opened before confirmRead, so the check and the UPDATE see the same data.
    WriteTransaction transaction(m_db->Connection(), m_tableName);
    confirmRead(row, written);
    QSqlQuery q(m_db->Connection());
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(QLatin1Char(',')), k));
    for (const QVariant& v : vals)
        q.addBindValue(v);
    // The row is addressed by the key it was read with, even when the key column itself is being
    // changed.
    q.addBindValue(row.key);
    if (!q.exec())
        throw saveError(m_tableName, q.lastError());
    // No affected row means the row went after it was checked.
    if (q.numRowsAffected() != 1)
        throw Exception(LangText("err_record_gone", { m_tableName }));
    q.finish();
    // When the key column was changed, the row is read back under its new key.
    const qint64 key = m_keyField >= 0 && set[size_t(m_keyField)] ? values[size_t(m_keyField)].toLongLong() : row.key;
    Row after = readBack(key);
    // Committed only after the read-back, so a failed read-back rolls the update back and memory
    // keeps the old row.
    transaction.commit();
    row = std::move(after);
}

void TSqlTable::confirmRead(const Row& row, const QVector<int>& written)
{
    // Another program may have written the row since it was read: what this write replaces
    // must still be what was read, else nothing is written. A row id may have been given to a
    // new row after the old one went: there the whole row must be the one read.
    QVector<int> fields = written;
    // With a row id key every field is compared, since the id of a deleted row may have been given
    // to a different row.
    if (m_keyField < 0) {
        fields.clear();
        for (int i = 0; i < m_fields.size(); ++i)
            fields << i;
    }
    QStringList columns;
    for (const int i : std::as_const(fields))
        columns << TSqlDatabase::QuoteIdent(m_fields.at(i).name);
    const QString k = m_keyField >= 0 ? TSqlDatabase::QuoteIdent(m_key) : m_key;
    QSqlQuery check(m_db->Connection());
    check.setForwardOnly(true);
    // Example: key "id" with written fields a and b gives SELECT "id","a","b" FROM "T" WHERE
    // "id"=?; result column 0 is the key, so field c is compared at c+1.
    check.prepare(QStringLiteral("SELECT %1%2 FROM %3 WHERE %1=?")
                      .arg(k, columns.isEmpty() ? QString() : QLatin1Char(',') + columns.join(QLatin1Char(',')),
                          TSqlDatabase::QuoteIdent(m_tableName)));
    check.addBindValue(row.key);
    if (!check.exec())
        throw saveError(m_tableName, check.lastError());
    // No row under the key means the row was deleted.
    if (!check.next())
        throw ERecordChanged(this);
    for (int c = 0; c < fields.size(); ++c)
        if (!sameValue(check.value(c + 1), row.values.at(fields.at(c))))
            throw ERecordChanged(this);
}

void TSqlTable::deleteRecord(int stored)
{
    const QString k = m_keyField >= 0 ? TSqlDatabase::QuoteIdent(m_key) : m_key;
    const Row& row = m_rows[size_t(stored)];
    std::optional<WriteTransaction> transaction;
    // Only a row id key gets a transaction and a check of the whole row; with a key column the
    // DELETE runs directly.
    if (m_keyField < 0) {
        transaction.emplace(m_db->Connection(), m_tableName);
        confirmRead(row, {});
    }
    QSqlQuery q(m_db->Connection());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(TSqlDatabase::QuoteIdent(m_tableName), k));
    q.addBindValue(row.key);
    if (!q.exec())
        throw Exception(LangText("err_record_delete", { m_tableName, TSqlDatabase::ErrorText(q.lastError()) }));
    q.finish();
    if (transaction)
        transaction->commit();
    // The row leaves memory only after the delete, and any commit, succeeded.
    m_rows.erase(m_rows.begin() + stored);
}

void TSqlTable::fieldValueSet(int index)
{
    // OnFieldChange is optional; nothing runs when it is unset.
    if (OnFieldChange)
        OnFieldChange(index);
}

// --- the table's own operations

bool TSqlTable::Locate(const QString& fieldName, const QVariant& value, bool caseInsensitive)
{
    checkActive();
    const int f = FieldByName(fieldName);
    checkBrowse();
    // Positions 0 to RecordCount()-1 are mapped to stored rows through StoredIndex, and the first
    // match becomes the current record.
    for (int p = 0; p < RecordCount(); ++p) {
        const QVariant& v = m_rows[size_t(StoredIndex(p))].values.at(f);
        bool eq;
        // If either side is text, both are compared as text, so locating "5" finds an integer 5;
        // otherwise QVariant equality decides, and a null never matches.
        if (value.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString)
            eq = !v.isNull()
                && v.toString().compare(value.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
                    == 0;
        else
            eq = !v.isNull() && v == value;
        if (eq) {
            moveToRow(p);
            return true;
        }
    }
    return false;
}

qint64 TSqlTable::CurrentRowId() const
{
    // A record being inserted has no key yet, so 0 is returned for it as for no record.
    if (!Active() || State() == TDataSetState::dsInsert || currentRow() < 0)
        return 0;
    return m_rows[size_t(CurrentStoredIndex())].key;
}

void TSqlTable::Refresh()
{
    checkActive();
    checkBrowse();
    const qint64 key = CurrentRowId();
    const int row = currentRow();
    // Rows are read before recordsReplaced, so a failed read leaves m_rows untouched.
    const QVector<Row> rows = readRows();
    recordsReplaced(
        [&] {
            // The new current row is the one with the old key, or -1 when no row has that key any
            // more; recordsReplaced also receives the old position.
            m_rows.assign(rows.begin(), rows.end());
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i].key == key)
                    return int(i);
            return -1;
        },
        row);
}
