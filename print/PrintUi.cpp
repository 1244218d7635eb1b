#include "PrintUi.h"

#include "widgets/UiService.h"

bool PrintUi::Confirm(const QString& text)
{
    return Ui().Confirm(text);
}

void PrintUi::ShowError(const QString& text)
{
    Ui().ShowError(text);
}

QString PrintUi::SaveFileName(const QString& title, const QString& dir, const QString& filter)
{
    return Ui().SaveFileName(title, dir, filter);
}

QString PrintUi::PrinterSetup(const QString& printerName)
{
    return Ui().PrinterSetup(printerName);
}
