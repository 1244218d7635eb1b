#pragma once
#include "data/DataSet.h"

#include <QPointer>
#include <QString>

// A reference to one field of a data set, as other objects hold it (not owned): the field of
// that name in the data set's current record. A BLOB field's text is its bytes read as UTF-16
// little-endian code units (no byte-order mark, no terminator), as layouts are stored, taken
// through the Windows-1252 round trip (the 8-bit text); setting the text of a BLOB field
// stores it that way, after the same round trip.
class TField
{
public:
    TField() = default;
    TField(TDataSet* dataSet, const QString& fieldName);

    TDataSet* DataSet() const { return m_dataSet; }
    QString FieldName() const { return m_fieldName; }
    // A data set that still exists and a name.
    bool IsAssigned() const { return m_dataSet && !m_fieldName.isEmpty(); }

    // The current record's value as text ("" for null); throws Exception when the data set
    // is gone or closed, or has no such field.
    QString AsString() const;
    // In edit or insert state of the data set.
    void SetAsString(const QString& text);

private:
    int index() const;

    QPointer<TDataSet> m_dataSet;
    QString m_fieldName;
};
