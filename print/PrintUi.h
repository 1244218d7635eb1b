#pragma once
#include <QString>

// The UI service for the sources of the print windows. They include generated form headers,
// whose namespace Ui clashes with the service's shorthand Ui(), so they reach it from here.
namespace PrintUi
{
bool Confirm(const QString& text);
void ShowError(const QString& text);
QString SaveFileName(const QString& title, const QString& dir, const QString& filter);
QString PrinterSetup(const QString& printerName);
} // namespace PrintUi
