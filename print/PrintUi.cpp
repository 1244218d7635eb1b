/*
 * Passes each call on to the application's UI service; only LangText asks the language loader
 * installed through PrintDialogServices instead.
 */
#include "PrintUi.h"

#include "PrinterOffsets.h"
#include "widgets/UiService.h"

bool PrintUi::Confirm(const QString& text)
{
    return Ui().Confirm(text);
}

PrintUi::Answer PrintUi::AskYesNoCancel(const QString& text)
{
    switch (Ui().AskYesNoCancel(text)) {
    case UiService::Yes:
        return Answer::Yes;
    case UiService::No:
        return Answer::No;
    // Every other result of the service, not only its Cancel, becomes Cancel.
    default:
        return Answer::Cancel;
    }
}

void PrintUi::ShowError(const QString& text)
{
    Ui().ShowError(text);
}

void PrintUi::ShowMessage(const QString& text)
{
    Ui().ShowMessage(text);
}

QString PrintUi::LangText(const QString& key)
{
    const ILanguageLoader* language = PrintDialogServices::Language();
    // Until a loader is installed, the key comes back unchanged.
    return language ? language->GetLangText(key) : key;
}

QString PrintUi::SaveFileName(const QString& title, const QString& dir, const QString& filter)
{
    return Ui().SaveFileName(title, dir, filter);
}

QString PrintUi::PrinterSetup(const QString& printerName)
{
    return Ui().PrinterSetup(printerName);
}
