#pragma once
#include <QString>
#include <functional>

class TfLabelPrintDialog;

namespace PrintScript
{
// Runs script on the print dialog once it is shown, from the event loop (the dialog runs
// modally); a dialog the script leaves open is cancelled. Stops looking after timeoutMs.
void whenDialogShown(std::function<void(TfLabelPrintDialog&)> script, int timeoutMs = 60000);
// Chooses a queue of the printer list (the PDF entry for an empty name) and prints.
void printTo(TfLabelPrintDialog& dialog, const QString& queue);
// Stops looking for dialogs (scripts of dialogs that never came).
void cancelPending();
// How many print dialogs were shown since the last call.
int dialogsShown();
} // namespace PrintScript
