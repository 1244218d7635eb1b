#pragma once
#include "data/DataSet.h"

#include <QObject>
#include <QPointer>

// Holds a data source for its user and tells it when the data set behind it becomes active
// or inactive (another data source, another data set, opened, closed, gone).
class TDataLink : public QObject
{
    Q_OBJECT
public:
    explicit TDataLink(QObject* qparent = nullptr);

    TDataSource* DataSource() const { return m_dataSource.data(); }
    void SetDataSource(TDataSource* dataSource);
    TDataSet* DataSet() const;
    // A data source is set and its data set is open.
    bool Active() const { return m_active; }

protected:
    // Called after Active() changed. Base: nothing.
    virtual void ActiveChanged();
    // Called when the data source reports changed records or a moved cursor. Base: nothing.
    virtual void DataSetChanged();

private:
    void updateState();

    QPointer<TDataSource> m_dataSource;
    bool m_active = false;
};
