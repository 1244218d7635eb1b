#include "widgets/UiService.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
UiService* g_service = nullptr;

QString title()
{
    return QApplication::applicationName();
}
} // namespace

UiService& UiService::instance()
{
    static WidgetUi widgets;
    return g_service ? *g_service : widgets;
}

void UiService::install(UiService* service)
{
    g_service = service;
}

QString UiService::PrinterSetup(const QString&)
{
    return QString();
}

bool WidgetUi::Confirm(const QString& text)
{
    return QMessageBox::question(
               QApplication::activeWindow(), title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void WidgetUi::ShowError(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), title(), text, QMessageBox::Ok);
}

void WidgetUi::ShowMessage(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), title(), text, QMessageBox::Ok);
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

QString WidgetUi::PrinterSetup(const QString& printerName)
{
    QPrinter printer(QPrinterInfo::printerInfo(printerName));
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Only the printer and its settings are chosen here; pages are the print job's.
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted || printer.outputFormat() != QPrinter::NativeFormat)
        return QString();
    return printer.printerName();
}
