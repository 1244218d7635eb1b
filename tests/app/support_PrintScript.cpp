/*
 * Lets tests script the modal label print dialog. whenDialogShown counts each shown dialog and
 * keeps its waiting timer, so cancelPending can stop the timers still alive. dialogsShown reports
 * the count and resets it.
 */
#include "support_PrintScript.h"

#include "TfLabelPrintDialog.h"
#include "WhenShown.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace PrintScript
{
namespace
{
int g_shown = 0;
QList<QPointer<QTimer>> g_pending;
} // namespace

void whenDialogShown(std::function<void(TfLabelPrintDialog&)> script, int timeoutMs)
{
    g_pending.append(whenShown<TfLabelPrintDialog>(
        [script](TfLabelPrintDialog& dialog) {
            ++g_shown;
            script(dialog);
        },
        timeoutMs));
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
    // An empty queue picks the PDF entry, while an unknown queue name gives index -1 and so no
    // selection.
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
