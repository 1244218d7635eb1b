#include "design/TDesignText.h"

#include "component/ComponentStream.h"

namespace
{
// A control font is stored only once it is the element's own.
const bool kStored = [] {
    DeclarePropertyStored(&TDesignText::staticMetaObject, "Font",
        [](const QObject* o) { return !static_cast<const TDesignText*>(o)->ParentFont(); });
    return true;
}();
} // namespace

TDesignText::TDesignText(TComponent* owner)
    : TCustomDesignText(owner, &staticMetaObject)
{
    (void)kStored;
}
