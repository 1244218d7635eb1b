#pragma once
#include "design/TCustomDesignCtrl.h"

// An element without content of its own: its border lines, and the design frame while designed.
class TDesignSpace : public TCustomDesignCtrl
{
    Q_OBJECT
public:
    explicit TDesignSpace(TComponent* owner = nullptr);
};
