#pragma once
#include "TBaseBorder.h"

// The margins inside one label, between its edge and its content.
class TPLabelBorder : public TBaseBorder
{
    Q_OBJECT
public:
    using TBaseBorder::TBaseBorder;
    // Stores a differing, non-negative value; recomputes and refreshes in every case.
    void setBorder(int side, double value) override;
};
