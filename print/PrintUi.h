#pragma once
#include <QString>

// The UI service for the sources of the print windows. They include generated form headers,
// whose namespace Ui clashes with the service's shorthand Ui(), so they reach it from here.
namespace PrintUi
{
bool Confirm(const QString& text);
enum class Answer { Yes, No, Cancel };
// Yes, No or Cancel; Yes is the default button.
Answer AskYesNoCancel(const QString& text);
void ShowError(const QString& text);
void ShowMessage(const QString& text);
// The text of a message key from the language file; the key itself without one.
QString LangText(const QString& key);
QString SaveFileName(const QString& title, const QString& dir, const QString& filter);
QString PrinterSetup(const QString& printerName);
} // namespace PrintUi
