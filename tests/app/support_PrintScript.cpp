#include "support_PrintScript.h"

#include "TfLabelPrintDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace PrintScript
{
namespace
{
int g_shown = 0;
QList<QPointer<QTimer>> g_pending;
} // namespace

void whenDialogShown(std::function<void(TfLabelPrintDialog&)> script, int timeoutMs)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, script, clock, timeoutMs] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<TfLabelPrintDialog*>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                ++g_shown;
                QPointer<TfLabelPrintDialog> guard(dialog);
                script(*dialog);
                if (guard && guard->isVisible())
                    guard->reject();
                return;
            }
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    g_pending.append(timer);
}

void cancelPending()
{
    for (const QPointer<QTimer>& timer : std::as_const(g_pending))
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    g_pending.clear();
}

void printTo(TfLabelPrintDialog& dialog, const QString& queue)
{
    auto* cb = dialog.findChild<QComboBox*>(QStringLiteral("cb_printer"));
    cb->setCurrentIndex(queue.isEmpty() ? dialog.PdfEntryIndex() : cb->findText(queue));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);
}

int dialogsShown()
{
    const int n = g_shown;
    g_shown = 0;
    return n;
}
} // namespace PrintScript
