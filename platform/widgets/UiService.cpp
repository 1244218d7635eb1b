/*
 * Routes dialogs through a replaceable service: instance returns the installed service, or a
 * function-local WidgetUi when none is installed. The base class gives cancelling defaults for the
 * optional dialogs, while WidgetUi opens Qt message, file, colour, font and print dialogs parented
 * to the active window. showBox takes every message box's title and button texts from the language
 * file.
 */
#include "widgets/UiService.h"
#include "base/LangText.h"

#include "graphics/TFont.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <utility>

namespace
{
// Not owned: install only stores the pointer, so the installed service must outlive its use.
UiService* g_service = nullptr;

// A message box with the language file's title and button texts.
int showBox(QMessageBox::Icon icon, const char* titleKey, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, LangText(titleKey), text, buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    // Only buttons present in the box are renamed, since box.button returns null for the others.
    const std::pair<QMessageBox::StandardButton, const char*> names[] = { { QMessageBox::Yes, "Yes" },
        { QMessageBox::No, "No" }, { QMessageBox::Ok, "OK" }, { QMessageBox::Cancel, "Cancel" } };
    for (const auto& [button, key] : names)
        if (QAbstractButton* b = box.button(button))
            b->setText(LangText(key));
    // exec returns the clicked standard button, which the callers compare with QMessageBox values.
    return box.exec();
}
} // namespace

UiService& UiService::instance()
{
    // Built on the first call of instance even when a service is installed, because the static is
    // initialised before the check.
    static WidgetUi widgets;
    return g_service ? *g_service : widgets;
}

void UiService::install(UiService* service)
{
    g_service = service;
}

UiService::Answer UiService::AskYesNoCancel(const QString&)
{
    return Cancel;
}

bool UiService::ChooseColor(TColor&)
{
    return false;
}

bool UiService::ChooseFont(TFont&)
{
    return false;
}

QString UiService::PrinterSetup(const QString&)
{
    return QString();
}

bool WidgetUi::Confirm(const QString& text, Answer defaultAnswer)
{
    // Any defaultAnswer other than Yes, Cancel included, makes No the default button; only Yes
    // gives true.
    return showBox(QMessageBox::Question, "Confirm", text, QMessageBox::Yes | QMessageBox::No,
               defaultAnswer == Yes ? QMessageBox::Yes : QMessageBox::No)
        == QMessageBox::Yes;
}

UiService::Answer WidgetUi::AskYesNoCancel(const QString& text)
{
    switch (showBox(QMessageBox::Question, "Confirm", text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        // Any other result counts as Cancel.
        return Cancel;
    }
}

void WidgetUi::ShowError(const QString& text)
{
    showBox(QMessageBox::Critical, "Error", text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetUi::ShowMessage(const QString& text)
{
    showBox(QMessageBox::Information, "Information", text, QMessageBox::Ok, QMessageBox::Ok);
}

QString WidgetUi::OpenFileName(const QString& t, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), t, dir, filter);
}

QString WidgetUi::SaveFileName(const QString& t, const QString& dir, const QString& filter)
{
    // The caller asks about overwriting: it may still change the name it writes.
    return QFileDialog::getSaveFileName(
        QApplication::activeWindow(), t, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

bool WidgetUi::ChooseColor(TColor& color)
{
    // An invalid colour means the dialog was cancelled, and color then stays unchanged.
    const QColor chosen = QColorDialog::getColor(ColorToQColor(color), QApplication::activeWindow());
    if (!chosen.isValid())
        return false;
    color = QColorToColor(chosen);
    return true;
}

bool WidgetUi::ChooseFont(TFont& font)
{
    bool ok = false;
    QFont start(font.Name());
    // Sizes below 1 are raised to 1, because QFont does not take a non-positive point size.
    start.setPointSize(qMax(1, font.Size()));
    start.setBold(font.Style() & fsBold);
    start.setItalic(font.Style() & fsItalic);
    start.setUnderline(font.Style() & fsUnderline);
    start.setStrikeOut(font.Style() & fsStrikeOut);
    const QFont chosen = QFontDialog::getFont(&ok, start, QApplication::activeWindow());
    if (!ok)
        return false;
    font.SetName(chosen.family());
    // A font set in pixels reports a point size of -1, and the old size is then kept.
    if (chosen.pointSize() > 0)
        font.SetSize(chosen.pointSize());
    // The style is built fresh from the four dialog flags, so no other flag of the old style
    // carries over.
    TFontStyles style;
    style.setFlag(fsBold, chosen.bold());
    style.setFlag(fsItalic, chosen.italic());
    style.setFlag(fsUnderline, chosen.underline());
    style.setFlag(fsStrikeOut, chosen.strikeOut());
    font.SetStyle(style);
    return true;
}

QString WidgetUi::PrinterSetup(const QString& printerName)
{
    QPrinter printer(QPrinterInfo::printerInfo(printerName));
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Only the printer and its settings are chosen here; pages are the print job's.
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    // Printing to a file is turned off, and a dialog that still ends on a non-native output
    // returns an empty string.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // Cancelling and a non-native output both give an empty string, as for a cancelled dialog.
    if (dialog.exec() != QDialog::Accepted || printer.outputFormat() != QPrinter::NativeFormat)
        return QString();
    return printer.printerName();
}

void UiService::About(const QString& name, const QString& text)
{
    // The base version joins name and text with a line break in a plain notice.
    ShowMessage(name + QLatin1Char('\n') + text);
}

void WidgetUi::About(const QString& name, const QString& text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(name);
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    // The name is HTML-escaped because the headline is rich text; the informative text is passed
    // as it stands.
    box.setText(QStringLiteral("<h3>%1</h3>").arg(name.toHtmlEscaped()));
    box.setInformativeText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
