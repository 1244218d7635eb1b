/*
 * An in-memory data set for print tests, holding rows named "R1" to "Rn" and a single field, Name.
 * Open moves to the first row. MoveBy and SetRecNo keep the cursor inside the rows, and MoveBy
 * sets BOF or EOF when a move falls short. FieldValue reads the current row, and only while the
 * set is open.
 */
#include "TestDataSet.h"

#include "base/Exceptions.h"

TestDataSet::TestDataSet(int records, TComponent* owner)
    : TDataSet(owner)
{
    SetRecords(records);
}

void TestDataSet::SetRecords(int count)
{
    // Rebuilding the rows emits nothing and does not touch BOF or EOF, so a consumer has to be
    // refreshed by hand to see the new count.
    m_rows.clear();
    for (int i = 1; i <= count; ++i)
        m_rows << QStringLiteral("R%1").arg(i);
    m_cur = 0;
}

void TestDataSet::Open()
{
    // Opening twice does nothing, so ActiveChanged fires once per real change of state.
    if (m_active)
        return;
    m_active = true;
    First();
    Q_EMIT ActiveChanged(true);
}

void TestDataSet::Close()
{
    if (!m_active)
        return;
    m_active = false;
    Q_EMIT ActiveChanged(false);
}

void TestDataSet::First()
{
    m_cur = 0;
    m_bof = true;
    // With no rows, First already stands at EOF.
    m_eof = m_rows.isEmpty();
}

void TestDataSet::Last()
{
    m_cur = qMax(0, int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

int TestDataSet::MoveBy(int distance)
{
    // MoveCalls counts every call, including moves that were clamped to zero.
    ++MoveCalls;
    const int last = qMax(0, int(m_rows.size()) - 1);
    // The target is clamped to the valid rows. For example, with 6 rows at index 4, MoveBy(5)
    // lands on index 5 and returns 1, and EOF is set because 1 < 5.
    const int target = qBound(0, m_cur + distance, last);
    const int moved = target - m_cur;
    m_cur = target;
    m_eof = distance > 0 && moved < distance;
    m_bof = distance < 0 && moved > distance;
    return moved;
}

void TestDataSet::SetRecNo(int recNo)
{
    // RecNo counts from 1, and values outside the rows clamp to the first or last row.
    m_cur = qBound(0, recNo - 1, qMax(0, int(m_rows.size()) - 1));
}

int TestDataSet::FindField(const QString& name) const
{
    // Name is the only field and has index 0; the name is matched ignoring case.
    return name.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 ? 0 : -1;
}

QVariant TestDataSet::FieldValue(int index) const
{
    if (!m_active || index != 0)
        throw Exception(QStringLiteral("No such field or data set closed"));
    // An open set with no rows gives a null QVariant rather than throwing.
    return m_rows.isEmpty() ? QVariant() : QVariant(m_rows.at(m_cur));
}
