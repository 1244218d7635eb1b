#pragma once
#include "widgets/TInspector.h"

#include <QPointer>

class TDataSet;
class TDataSource;

// An inspector whose rows are bound to fields of a data source's current record by name
// (MapProperty holds the field name). It follows every move, reload and change of the data
// set. A changed value is assigned to the field as text: when the record was not being edited
// the inspector edits, assigns and posts (one post per change); when it was, the value is only
// assigned. A value the field cannot take is refused with a message at the row, and the record
// keeps its old value.
class TDBInspector : public TInspector
{
    Q_OBJECT
public:
    explicit TDBInspector(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return m_source; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;

    // Also post a value set while the record was already being edited (false: only assign).
    void SetPostPendingEdits(bool v) { m_postPending = v; }
    // The texts a Boolean field shows and takes.
    void SetBooleanTexts(const QString& trueText, const QString& falseText);

protected:
    bool ReadValue(TInspectorItem* item, QVariant& value) override;
    void WriteValue(TInspectorItem* item, const QVariant& value) override;

private:
    void dataSetChanged();

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_connected;
    bool m_postPending = false;
    QString m_true = QStringLiteral("True"), m_false = QStringLiteral("False");
};
