#include "sql/SqlTable.h"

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

TSqlTable::TSqlTable(TComponent* owner)
    : TDataSet(owner)
{
}

TSqlTable::~TSqlTable()
{
    if (m_db)
        m_db->DetachTable(this);
}

void TSqlTable::DatabaseGone()
{
    m_db = nullptr;
    m_state = TDataSetState::dsInactive;
    m_rows.clear();
    m_view.clear();
}

void TSqlTable::SetDatabase(TSqlDatabase* db)
{
    if (db == m_db)
        return;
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
    if (Active())
        throw Exception(QStringLiteral("Cannot change the table of an open data set"));
    m_tableName = name;
}

void TSqlTable::SetDeclaredSize(const QString& fieldName, int size)
{
    m_sizeOverride.insert(fieldName.toLower(), size);
}

namespace
{
// The type name of a declared type, upper case with single blanks, and its first number
// ("NVARCHAR ( 20 )" -> "NVARCHAR", 20; 0 when none).
QString baseTypeName(const QString& declaredType, int* size)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z][A-Za-z ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(declaredType);
    if (size)
        *size = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    return m.hasMatch() ? m.captured(1).toUpper().simplified() : declaredType.toUpper().simplified();
}

bool isOneOf(const QString& base, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (base == QLatin1String(n))
            return true;
    return false;
}
} // namespace

TSqlTable::FieldKind TSqlTable::KindOfDeclaredType(const QString& declaredType, int* size)
{
    int n = 0;
    const QString base = baseTypeName(declaredType, &n);
    if (size)
        *size = 0;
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
    def.Size = (f.kind == fkString || f.kind == fkWideString) ? f.size : 0;
    def.Currency = f.kind == fkCurrency;
    return def;
}

void TSqlTable::checkActive() const
{
    if (!Active())
        throw Exception(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(Name()));
}

void TSqlTable::checkField(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TSqlTable::Open()
{
    if (Active())
        return;
    if (!m_db || !m_db->Connected())
        throw Exception(QStringLiteral("%1: the database is not connected").arg(Name()));
    if (BeforeOpen)
        BeforeOpen();
    const QSqlDatabase db = m_db->Connection();
    // The schema gives declared types and sizes (the driver reports no lengths).
    QString realName;
    for (const QString& t : m_db->TableNames())
        if (t.compare(m_tableName, Qt::CaseInsensitive) == 0)
            realName = t;
    if (realName.isEmpty())
        throw Exception(QStringLiteral("Table \"%1\" not found in \"%2\"").arg(m_tableName, m_db->Location()));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(TSqlDatabase::QuoteIdent(realName))))
        throw Exception(q.lastError().text());
    QVector<Field> fields;
    while (q.next()) {
        Field f;
        f.name = q.value(1).toString();
        f.declaredType = q.value(2).toString();
        f.kind = KindOfDeclaredType(f.declaredType, &f.size);
        auto it = m_sizeOverride.constFind(f.name.toLower());
        if (it != m_sizeOverride.constEnd() && (f.kind == fkString || f.kind == fkWideString))
            f.size = f.size > 0 ? qMin(f.size, *it) : *it;
        fields.append(f);
    }
    q.finish();
    m_fields = fields;
    m_tableName = realName;
    loadRows();
    m_state = TDataSetState::dsBrowse;
    rebuildView();
    setCursor(m_view.isEmpty() ? -1 : 0);
    Q_EMIT ActiveChanged(true);
    Q_EMIT StateChanged();
    if (AfterOpen)
        AfterOpen();
    if (AfterScroll)
        AfterScroll();
}

void TSqlTable::loadRows()
{
    QSqlQuery q(m_db->Connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(TSqlDatabase::QuoteIdent(m_tableName))))
        throw Exception(QStringLiteral("Table \"%1\" cannot be read: %2").arg(m_tableName, q.lastError().text()));
    QVector<Row> rows;
    while (q.next()) {
        Row r;
        r.rowid = q.value(0).toLongLong();
        r.values.resize(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            r.values[i] = q.value(i + 1);
        rows.append(std::move(r));
    }
    m_rows = std::move(rows);
}

void TSqlTable::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose();
    m_state = TDataSetState::dsInactive;
    m_rows.clear();
    m_view.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    Q_EMIT ActiveChanged(false);
    Q_EMIT StateChanged();
    if (AfterClose)
        AfterClose();
}

bool TSqlTable::matches(const Row& r) const
{
    if (!m_filtered)
        return true;
    const int f = FindField(m_filterField);
    if (f < 0)
        return false;
    const QVariant& v = r.values.at(f);
    const QString text = v.isNull() ? QString() : v.toString();
    return text.compare(m_filterValue, m_filterCI ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

void TSqlTable::rebuildView()
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (matches(m_rows.at(i)))
            m_view.append(i);
}

const TSqlTable::Row* TSqlTable::current() const
{
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return &m_edit;
    if (m_pos < 0 || m_pos >= m_view.size())
        return nullptr;
    return &m_rows.at(m_view.at(m_pos));
}

// Eof and Bof as the original data sets have them: set only by trying to move past an end
// (and by First/Last), so that "while not Eof: ... Next" visits the last record too.
void TSqlTable::setCursor(int pos)
{
    m_pos = m_view.isEmpty() ? -1 : qBound(0, pos, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.isEmpty();
}

int TSqlTable::RecordCount() const
{
    return Active() ? int(m_view.size()) : 0;
}

void TSqlTable::First()
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        Post();
    setCursor(0);
    m_bof = true;
    Q_EMIT Scrolled();
    if (AfterScroll)
        AfterScroll();
}

void TSqlTable::Last()
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        Post();
    setCursor(int(m_view.size()) - 1);
    m_eof = true;
    Q_EMIT Scrolled();
    if (AfterScroll)
        AfterScroll();
}

int TSqlTable::MoveBy(int distance)
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        Post();
    if (distance == 0)
        return 0;
    if (m_view.isEmpty()) {
        m_eof = m_bof = true;
        return 0;
    }
    const qint64 wanted = qint64(m_pos) + distance;
    const int last = int(m_view.size()) - 1;
    const int target = int(std::clamp<qint64>(wanted, 0, last));
    const int moved = target - m_pos;
    m_pos = target;
    if (distance > 0) {
        m_bof = false;
        m_eof = wanted > last;
    } else {
        m_eof = false;
        m_bof = wanted < 0;
    }
    if (moved != 0) {
        Q_EMIT Scrolled();
        if (AfterScroll)
            AfterScroll();
    }
    return moved;
}

int TSqlTable::RecNo() const
{
    if (!Active())
        return 0;
    if (m_state == TDataSetState::dsInsert)
        return m_insertAt + 1;
    return m_pos < 0 ? 0 : m_pos + 1;
}

void TSqlTable::SetRecNo(int recNo)
{
    checkActive();
    if (recNo < 1 || recNo > m_view.size())
        return;
    MoveBy(recNo - 1 - m_pos);
}

QString TSqlTable::FieldName(int index) const
{
    checkField(index);
    return m_fields.at(index).name;
}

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

QVariant TSqlTable::FieldValue(int index) const
{
    checkActive();
    checkField(index);
    const Row* r = current();
    return r ? r->values.at(index) : QVariant();
}

QString TSqlTable::FieldText(int index) const
{
    const QVariant v = FieldValue(index);
    if (v.isNull())
        return {};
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

bool TSqlTable::FieldIsNull(int index) const
{
    return FieldValue(index).isNull();
}

void TSqlTable::Append()
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        Post();
    m_edit = Row {};
    m_edit.values.resize(m_fields.size());
    m_insertAt = int(m_view.size());
    m_state = TDataSetState::dsInsert;
    Q_EMIT StateChanged();
    if (AfterInsert)
        AfterInsert();
}

void TSqlTable::Insert()
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        Post();
    m_edit = Row {};
    m_edit.values.resize(m_fields.size());
    m_insertAt = m_pos < 0 ? 0 : m_pos;
    m_state = TDataSetState::dsInsert;
    Q_EMIT StateChanged();
    if (AfterInsert)
        AfterInsert();
}

void TSqlTable::Edit()
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        return;
    const Row* r = current();
    if (!r) {
        Append();
        return;
    }
    m_edit = *r;
    m_state = TDataSetState::dsEdit;
    Q_EMIT StateChanged();
}

QVariant TSqlTable::convertIn(int index, const QVariant& v) const
{
    if (v.isNull())
        return QVariant();
    const Field& f = m_fields.at(index);
    switch (f.kind) {
    case fkString:
    case fkWideString: {
        const QString s = v.toString();
        if (f.size > 0 && s.size() > f.size)
            throw Exception(QStringLiteral("The value for %1 is too long: at most %2 characters")
                                .arg(f.name, QString::number(f.size)));
        return s;
    }
    case fkInteger:
    case fkLargeInt: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' is not a valid integer value for %2").arg(v.toString(), f.name));
        return n;
    }
    case fkBoolean:
        return qlonglong(v.toBool() ? 1 : 0);
    case fkFloat:
    case fkCurrency: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw Exception(
                QStringLiteral("'%1' is not a valid floating point value for %2").arg(v.toString(), f.name));
        return d;
    }
    case fkBlob:
        return v.toByteArray();
    default:
        return v;
    }
}

void TSqlTable::SetFieldValue(int index, const QVariant& value)
{
    checkActive();
    checkField(index);
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        throw Exception(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name()));
    m_edit.values[index] = convertIn(index, value);
    Q_EMIT FieldChanged(index);
    if (OnFieldChange)
        OnFieldChange(index);
}

void TSqlTable::Post()
{
    checkActive();
    if (m_state == TDataSetState::dsBrowse)
        return;
    if (BeforePost)
        BeforePost();
    QSqlQuery q(m_db->Connection());
    const QString table = TSqlDatabase::QuoteIdent(m_tableName);
    if (m_state == TDataSetState::dsInsert) {
        QStringList cols, marks;
        QVariantList vals;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_edit.values.at(i).isNull())
                continue;
            cols << TSqlDatabase::QuoteIdent(m_fields.at(i).name);
            marks << QStringLiteral("?");
            vals << m_edit.values.at(i);
        }
        const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        q.prepare(sql);
        for (const QVariant& v : vals)
            q.addBindValue(v);
        if (!q.exec())
            throw Exception(QStringLiteral("The record cannot be saved: %1").arg(q.lastError().text()));
        m_edit.rowid = q.lastInsertId().toLongLong();
    } else {
        QStringList sets;
        for (int i = 0; i < m_fields.size(); ++i)
            sets << TSqlDatabase::QuoteIdent(m_fields.at(i).name) + QStringLiteral("=?");
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(table, sets.join(QLatin1Char(','))));
        for (int i = 0; i < m_fields.size(); ++i)
            q.addBindValue(m_edit.values.at(i));
        q.addBindValue(m_edit.rowid);
        if (!q.exec())
            throw Exception(QStringLiteral("The record cannot be saved: %1").arg(q.lastError().text()));
    }
    q.finish();
    // Read the stored row back: defaults and the generated key come from the database.
    QSqlQuery back(m_db->Connection());
    back.prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid=?").arg(table));
    back.addBindValue(m_edit.rowid);
    if (back.exec() && back.next())
        for (int i = 0; i < m_fields.size(); ++i)
            m_edit.values[i] = back.value(i + 1);
    back.finish();
    const bool inserting = m_state == TDataSetState::dsInsert;
    int rowIndex = -1;
    if (inserting) {
        // Stored order is rowid order: put it where it will be after a refresh.
        rowIndex = int(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).rowid > m_edit.rowid) {
                rowIndex = i;
                break;
            }
        m_rows.insert(rowIndex, m_edit);
    } else {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).rowid == m_edit.rowid) {
                m_rows[i] = m_edit;
                rowIndex = i;
                break;
            }
    }
    m_state = TDataSetState::dsBrowse;
    rebuildView();
    setCursor(int(m_view.indexOf(rowIndex)) >= 0 ? int(m_view.indexOf(rowIndex)) : qMin(m_pos, int(m_view.size()) - 1));
    Q_EMIT StateChanged();
    Q_EMIT DataChanged();
    if (AfterPost)
        AfterPost();
}

void TSqlTable::Cancel()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    m_state = TDataSetState::dsBrowse;
    m_edit = Row {};
    setCursor(qMin(m_pos, int(m_view.size()) - 1));
    Q_EMIT StateChanged();
}

void TSqlTable::Delete()
{
    checkActive();
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::dsEdit)
        Cancel();
    if (m_pos < 0 || m_pos >= m_view.size())
        throw Exception(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(Name()));
    const int rowIndex = m_view.at(m_pos);
    QSqlQuery q(m_db->Connection());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(TSqlDatabase::QuoteIdent(m_tableName)));
    q.addBindValue(m_rows.at(rowIndex).rowid);
    if (!q.exec())
        throw Exception(QStringLiteral("The record cannot be deleted: %1").arg(q.lastError().text()));
    m_rows.removeAt(rowIndex);
    rebuildView();
    setCursor(qMin(m_pos, int(m_view.size()) - 1));
    Q_EMIT DataChanged();
    if (AfterDelete)
        AfterDelete();
    Q_EMIT Scrolled();
    if (AfterScroll)
        AfterScroll();
}

void TSqlTable::SetFilter(const QString& fieldName, const QString& value, bool caseInsensitive)
{
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        Post();
    m_filtered = true;
    m_filterField = fieldName;
    m_filterValue = value;
    m_filterCI = caseInsensitive;
    if (!Active())
        return;
    rebuildView();
    setCursor(m_view.isEmpty() ? -1 : 0);
    Q_EMIT DataChanged();
    Q_EMIT Scrolled();
}

void TSqlTable::ClearFilter()
{
    if (!m_filtered)
        return;
    m_filtered = false;
    m_filterField.clear();
    m_filterValue.clear();
    m_filterCI = false;
    if (!Active())
        return;
    const int rowIndex = (m_pos >= 0 && m_pos < m_view.size()) ? m_view.at(m_pos) : -1;
    rebuildView();
    const int p = int(m_view.indexOf(rowIndex));
    setCursor(p >= 0 ? p : (m_view.isEmpty() ? -1 : 0));
    Q_EMIT DataChanged();
    Q_EMIT Scrolled();
}

bool TSqlTable::Locate(const QString& fieldName, const QVariant& value, bool caseInsensitive)
{
    checkActive();
    const int f = FieldByName(fieldName);
    if (m_state != TDataSetState::dsBrowse)
        Post();
    for (int p = 0; p < m_view.size(); ++p) {
        const QVariant& v = m_rows.at(m_view.at(p)).values.at(f);
        bool eq;
        if (value.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString)
            eq = !v.isNull()
                && v.toString().compare(value.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
                    == 0;
        else
            eq = !v.isNull() && v == value;
        if (eq) {
            if (p != m_pos) {
                setCursor(p);
                Q_EMIT Scrolled();
                if (AfterScroll)
                    AfterScroll();
            }
            return true;
        }
    }
    return false;
}

qint64 TSqlTable::CurrentRowId() const
{
    const Row* r = current();
    return r ? r->rowid : 0;
}

int TSqlTable::DisplayRowCount() const
{
    if (!Active())
        return 0;
    return int(m_view.size()) + (m_state == TDataSetState::dsInsert ? 1 : 0);
}

int TSqlTable::DisplayRow() const
{
    if (!Active())
        return -1;
    if (m_state == TDataSetState::dsInsert)
        return m_insertAt;
    return m_pos;
}

QVariant TSqlTable::DisplayValue(int row, int field) const
{
    if (!Active() || field < 0 || field >= m_fields.size() || row < 0 || row >= DisplayRowCount())
        return {};
    if ((m_state == TDataSetState::dsInsert && row == m_insertAt) || (m_state == TDataSetState::dsEdit && row == m_pos))
        return m_edit.values.at(field);
    if (m_state == TDataSetState::dsInsert && row > m_insertAt)
        --row;
    return m_rows.at(m_view.at(row)).values.at(field);
}

void TSqlTable::Refresh()
{
    checkActive();
    if (m_state != TDataSetState::dsBrowse)
        Post();
    const qint64 rowid = CurrentRowId();
    const int oldPos = m_pos;
    loadRows();
    rebuildView();
    int p = -1;
    for (int i = 0; i < m_view.size(); ++i)
        if (m_rows.at(m_view.at(i)).rowid == rowid)
            p = i;
    setCursor(p >= 0 ? p : qMin(oldPos, int(m_view.size()) - 1));
    Q_EMIT DataChanged();
}
