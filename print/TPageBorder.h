#pragma once
#include "TBaseBorder.h"

// The margins of the sheet; a stored side is also the print job's page margin.
class TPageBorder : public TBaseBorder
{
    Q_OBJECT
public:
    // 10 mm on every side.
    explicit TPageBorder(TBaseLabelPrint* owner);
    void setBorder(int side, double value) override;
};
