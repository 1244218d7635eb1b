/*
 * Serves fixed string rows as a read-only data set. Open and Close toggle activity and signal it.
 * Navigation clamps the record number into 1..RecordCount. Field reads throw unless the set is
 * open and the index is in range.
 */
#include "support_FakeDataSet.h"

#include "base/Exceptions.h"

FakeDataSet::FakeDataSet(const QStringList& fields, const QList<QStringList>& rows, TComponent* owner)
    : TDataSet(owner)
    , m_fields(fields)
    , m_rows(rows)
{
}

void FakeDataSet::Open()
{
    if (m_active)
        return;
    m_active = true;
    // An empty set opens at record 0, which FieldText reads as no current record.
    m_recNo = m_rows.isEmpty() ? 0 : 1;
    Q_EMIT ActiveChanged(true);
}

void FakeDataSet::Close()
{
    if (!m_active)
        return;
    m_active = false;
    m_recNo = 0;
    Q_EMIT ActiveChanged(false);
}

int FakeDataSet::MoveBy(int distance)
{
    const int before = m_recNo;
    // Returns the distance actually moved. From record 2 of 3, MoveBy(5) clamps to 3 and returns
    // 1. On empty rows SetRecNo does nothing, so the result is 0.
    SetRecNo(qBound(1, m_recNo + distance, RecordCount()));
    return m_recNo - before;
}

void FakeDataSet::SetRecNo(int recNo)
{
    if (!m_active || m_rows.isEmpty())
        return;
    m_recNo = qBound(1, recNo, RecordCount());
    Q_EMIT Scrolled();
}

int FakeDataSet::FindField(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString FakeDataSet::FieldText(int index) const
{
    if (!m_active)
        throw Exception(QStringLiteral("Dataset not open"));
    if (index < 0 || index >= m_fields.size())
        throw Exception(QStringLiteral("Field index %1 out of range").arg(index));
    if (m_recNo == 0)
        return {};
    // QStringList::value gives an empty string for a row shorter than the field list.
    return m_rows.at(m_recNo - 1).value(index);
}

void FakeDataSet::unsupported()
{
    throw Exception(QStringLiteral("not supported by the test data set"));
}
