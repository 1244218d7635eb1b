/*
 * Declares a test data set that serves text rows through the TDataSet interface. Record numbers
 * are 1-based, and 0 means there is no current record. Every field reports size 40, and a value is
 * always the field's text. The editing calls and SetFilter throw, while Cancel and ClearFilter do
 * nothing and the filter getters report no filter.
 */
#pragma once
#include "data/DataSet.h"

#include <QList>
#include <QStringList>

// A read-only data set of text values for the label tests.
class FakeDataSet : public TDataSet
{
    Q_OBJECT
public:
    FakeDataSet(const QStringList& fields, const QList<QStringList>& rows, TComponent* owner = nullptr);

    bool Active() const override { return m_active; }
    void Open() override;
    void Close() override;
    TDataSetState State() const override { return m_active ? TDataSetState::dsBrowse : TDataSetState::dsInactive; }

    int RecordCount() const override { return int(m_rows.size()); }
    void First() override { SetRecNo(1); }
    void Last() override { SetRecNo(RecordCount()); }
    int MoveBy(int distance) override;
    // Eof already holds on the last record, not one past it, and also on an empty set, where both
    // sides are 0.
    bool Eof() const override { return m_recNo >= RecordCount(); }
    // True on record 1, and also whenever there is no current record (0).
    bool Bof() const override { return m_recNo <= 1; }
    int RecNo() const override { return m_recNo; }
    void SetRecNo(int recNo) override;

    int FieldCount() const override { return int(m_fields.size()); }
    QString FieldName(int index) const override { return m_fields.at(index); }
    int FindField(const QString& name) const override;
    int FieldSize(int) const override { return 40; }
    QVariant FieldValue(int index) const override { return FieldText(index); }
    QString FieldText(int index) const override;
    // An empty text counts as null. Like FieldText, this throws while the set is closed.
    bool FieldIsNull(int index) const override { return FieldText(index).isEmpty(); }

    void Append() override { unsupported(); }
    void Insert() override { unsupported(); }
    void Edit() override { unsupported(); }
    void Post() override { unsupported(); }
    void Cancel() override { }
    void Delete() override { unsupported(); }
    void SetFieldValue(int, const QVariant&) override { unsupported(); }

    void SetFilter(const QString&, const QString&, bool) override { unsupported(); }
    void ClearFilter() override { }
    bool Filtered() const override { return false; }
    QString FilterField() const override { return {}; }
    QString FilterValue() const override { return {}; }
    bool FilterCaseInsensitive() const override { return false; }

private:
    // Always throws, so the stub overrides end in it.
    [[noreturn]] static void unsupported();

    QStringList m_fields;
    QList<QStringList> m_rows;
    bool m_active = false;
    // 0 while closed or empty; otherwise 1..RecordCount.
    int m_recNo = 0;
};
