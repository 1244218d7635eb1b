#pragma once
#include "data/TDataLink.h"

class TBaseLabelPrint;

// The data link through which a label print job holds its records: the job refreshes
// whenever its data set becomes active or inactive.
class TBaseLabelDataLink : public TDataLink
{
    Q_OBJECT
public:
    explicit TBaseLabelDataLink(TBaseLabelPrint* owner);
    TBaseLabelPrint* Owner() const { return m_owner; }

protected:
    void ActiveChanged() override;

private:
    TBaseLabelPrint* m_owner;
};
