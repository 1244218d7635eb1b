/*
 * Runs event-loop operations so that no exception escapes them. Guarded catches everything and
 * passes it to ShowCurrentError, which rethrows to sort by type and lets the installed remedy
 * claim an Exception before the error box.
 */
#include "widgets/ErrorGuard.h"

#include "base/Exceptions.h"
#include "widgets/UiService.h"

namespace
{
std::function<bool(const Exception&)>& remedy()
{
    static std::function<bool(const Exception&)> installed;
    return installed;
}
} // namespace

void SetErrorRemedy(std::function<bool(const Exception&)> value)
{
    remedy() = std::move(value);
}

bool OfferRemedy(const Exception& error)
{
    return remedy() && remedy()(error);
}

bool Guarded(const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (...) {
        ShowCurrentError();
    }
    return false;
}

void ShowCurrentError()
{
    try {
        // Rethrows the exception being handled; with none active, C++ calls std::terminate.
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        if (!OfferRemedy(e))
            Ui().ShowError(e.Message());
    } catch (const std::exception& e) {
        Ui().ShowError(QString::fromUtf8(e.what()));
    }
}
