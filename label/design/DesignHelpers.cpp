#include "design/DesignHelpers.h"
#include "base/LangText.h"

#include "Graphic.h"
#include "base/Exceptions.h"
#include "base/MathUtil.h"
#include "component/Component.h"

#include <cmath>

namespace
{
void checkZoom(int zoom)
{
    if (zoom < 1)
        throw Exception(LangText("err_zoom", { QString::number(zoom) }));
}
} // namespace

int MMToPixelsZoom(int zoom, double mm)
{
    checkZoom(zoom);
    const double px = MMToPixels(mm) * zoom / 100;
    // Beyond this the conversion to int would soon be undefined.
    if (!(std::fabs(px) < kMaxPixels))
        throw Exception(LangText("err_mm_range", { QString::number(mm) }));
    return Round(px);
}

double PixelsToMMZoom(int px, int zoom)
{
    checkZoom(zoom);
    const double scaled = double(int64_t(px) * 100) / zoom;
    // Divided, not multiplied by 0.01: the result is then the double nearest to the
    // two-decimal value, and writes as such (29.9, not 29.900000000000002).
    return double(Round64(PixelsToMM(scaled) / 0.01)) / 100;
}

QString MakeUniqueName(const TComponent* owner, const QString& className)
{
    const QString base = className.mid(1);
    return owner ? owner->UniqueName(base) : base + QLatin1Char('1');
}
