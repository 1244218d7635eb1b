#pragma once
#include "data/TDataLink.h"

class TBaseLabelPrint;

// The data link through which a label print job holds its records: the job refreshes
// whenever its data set becomes active or inactive, and once from the event loop when the
// number of records of the open data set changed (the job's own drawing moves the cursor).
class TBaseLabelDataLink : public TDataLink
{
    Q_OBJECT
public:
    explicit TBaseLabelDataLink(TBaseLabelPrint* owner);
    TBaseLabelPrint* Owner() const { return m_owner; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;

private:
    int recordCount() const;

    TBaseLabelPrint* m_owner;
    int m_recordCount = -1;
};
