/*
 * Declares an in-memory TDataSet with one text field, used by the print tests. Only opening,
 * closing, navigation and reading are implemented; the editing and filter overrides do nothing.
 * The cursor position m_cur counts from 0, RecNo reports it from 1, and Eof/Bof follow the moves.
 * MoveCalls is public so tests can read it.
 */
#pragma once
#include "data/DataSet.h"

#include <QStringList>

// A small in-memory data set for the print tests: one text field "Name", records "R1".."Rn".
class TestDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TestDataSet(int records = 0, TComponent* owner = nullptr);
    void SetRecords(int count);
    int MoveCalls = 0;

    bool Active() const override { return m_active; }
    void Open() override;
    void Close() override;
    // The set is only ever browsing or inactive.
    TDataSetState State() const override { return m_active ? TDataSetState::dsBrowse : TDataSetState::dsInactive; }
    // A closed set reports no records, whatever m_rows holds.
    int RecordCount() const override { return m_active ? int(m_rows.size()) : 0; }
    void First() override;
    void Last() override;
    int MoveBy(int distance) override;
    bool Eof() const override { return m_eof; }
    bool Bof() const override { return m_bof; }
    // m_cur 0 gives RecNo 1; RecNo is 0 when the set is closed or empty.
    int RecNo() const override { return m_active && !m_rows.isEmpty() ? m_cur + 1 : 0; }
    void SetRecNo(int recNo) override;
    int FieldCount() const override { return 1; }
    // Every index has the same name, since there is only one field.
    QString FieldName(int) const override { return QStringLiteral("Name"); }
    int FindField(const QString& name) const override;
    int FieldSize(int) const override { return 40; }
    QVariant FieldValue(int index) const override;
    // The text is FieldValue converted with QVariant::toString.
    QString FieldText(int index) const override { return FieldValue(index).toString(); }
    bool FieldIsNull(int) const override { return false; }
    void Append() override { }
    void Insert() override { }
    void Edit() override { }
    void Post() override { }
    void Cancel() override { }
    void Delete() override { }
    void SetFieldValue(int, const QVariant&) override { }
    void SetFilter(const QString&, const QString&, bool) override { }
    void ClearFilter() override { }
    bool Filtered() const override { return false; }
    QString FilterField() const override { return {}; }
    QString FilterValue() const override { return {}; }
    bool FilterCaseInsensitive() const override { return false; }

private:
    QStringList m_rows;
    bool m_active = false;
    int m_cur = 0;
    // Both start true: a set with no current record is at both ends.
    bool m_eof = true;
    bool m_bof = true;
};
