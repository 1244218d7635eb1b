#include "widgets/UiService.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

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

bool UiService::ChooseColor(QColor&)
{
    return false;
}

bool UiService::ChooseFont(QFont&)
{
    return false;
}

bool WidgetUi::ChooseColor(QColor& color)
{
    const QColor chosen = QColorDialog::getColor(color, QApplication::activeWindow());
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool WidgetUi::ChooseFont(QFont& font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
    if (ok)
        font = chosen;
    return ok;
}
