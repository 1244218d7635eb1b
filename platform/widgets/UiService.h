#pragma once
#include "graphics/TColor.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class TFont;

// Every dialog the program opens goes through this one service. The application installs
// the widget-based one; tests install a ScriptedUi so that no test ever waits in a dialog.
class UiService
{
public:
    virtual ~UiService() = default;
    enum Answer { Yes, No, Cancel };
    // Yes/No question with a question icon; true on Yes. Enter takes defaultAnswer (Yes or No):
    // the answer that loses nothing (Yes to saving, No to deleting or overwriting).
    virtual bool Confirm(const QString& text, Answer defaultAnswer = No) = 0;
    // Yes/No/Cancel question with a question icon, Yes the default button. Base: Cancel, so
    // a service that does not script it never waits in one.
    virtual Answer AskYesNoCancel(const QString& text);
    // Error box with one OK button.
    virtual void ShowError(const QString& text) = 0;
    // Plain notice.
    virtual void ShowMessage(const QString& text) = 0;
    // File dialogs: the chosen path, or an empty string when cancelled.
    // filter uses Qt's form: "Label data (*.tvd2);;All files (*)".
    virtual QString OpenFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    // Colour dialog starting on color; true and the chosen colour in color when confirmed.
    // Base: cancelled, so a service that does not script it never waits in one.
    virtual bool ChooseColor(TColor& color);
    // Font dialog starting on font's name, size, style and colour; true and the chosen values
    // in font when confirmed. Base: cancelled.
    virtual bool ChooseFont(TFont& font);
    // The printer setup dialog, opened on that printer: the printer chosen, or an empty string
    // when cancelled. Base: cancelled.
    virtual QString PrinterSetup(const QString& printerName);
    // The About box: the program's name as its title and headline, text below. Base: a notice.
    virtual void About(const QString& name, const QString& text);

    static UiService& instance();
    // Installs a service (not owned); nullptr goes back to the widget-based one.
    static void install(UiService* service);
};

// Shorthand for UiService::instance().
inline UiService& Ui()
{
    return UiService::instance();
}

// The widget-based service: QMessageBox and QFileDialog.
class WidgetUi : public UiService
{
public:
    bool Confirm(const QString& text, Answer defaultAnswer = No) override;
    Answer AskYesNoCancel(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    QString OpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    bool ChooseColor(TColor& color) override;
    bool ChooseFont(TFont& font) override;
    QString PrinterSetup(const QString& printerName) override;
    void About(const QString& name, const QString& text) override;
};
