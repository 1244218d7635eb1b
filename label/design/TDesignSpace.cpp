/*
 * Constructs the content-less element with its own meta object.
 */
#include "design/TDesignSpace.h"

TDesignSpace::TDesignSpace(TComponent* owner)
    : TCustomDesignCtrl(owner, &staticMetaObject)
{
}
