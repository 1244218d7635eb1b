#pragma once
#include "standard/TPControl.h"

// The signature field: the first two characters of its value, a to z in capitals, turned by
// 90 degrees.
class TPSignature : public TPControl
{
    Q_OBJECT
public:
    TPSignature(ILabelDesign* owner, int column, QObject* qparent = nullptr);
    // The first two characters of the value, or "F%d" without data.
    QString GetText() const override;
};
