#include "widgets/ErrorGuard.h"

#include "base/Exceptions.h"
#include "widgets/UiService.h"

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
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        Ui().ShowError(e.Message());
    } catch (const std::exception& e) {
        Ui().ShowError(QString::fromUtf8(e.what()));
    }
}
