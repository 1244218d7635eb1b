/*
 * Shows the pages of one label print job in a top-level window that stays above the others. The
 * constructor hooks the page toolbar and the status bar to the single TPreview widget and sets an
 * 80% custom scale. Preview returns at once, while PreviewModal blocks in a local event loop until
 * the window is destroyed. Closing detaches the job, and WA_DeleteOnClose then frees the window.
 */
#include "Tf_LabelPreview.h"

#include "PrintUi.h"
#include "TLabelPrint.h"
#include "base/LangText.h"
#include "printing/TPreview.h"
#include "ui_Tf_LabelPreview.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>

struct Tf_LabelPreview::Form : Ui::Tf_LabelPreview {
};

Tf_LabelPreview::Tf_LabelPreview(TLabelPrint* owner)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Form>())
    , m_owner(owner)
{
    ui->setupUi(this);
    setWindowTitle(LangText("prv_title"));
    // Closing deletes the window, so no caller may use its pointer after a close; PreviewModal
    // depends on this to end its loop.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->pt_preview->SetButtons(
        btnFirstPage | btnPrevPage | btnNextPage | btnLastPage | btnWholePage | btnPageWidth | btnZoomOut | btnZoomIn);
    // The toolbar and the status bar both act on the same preview widget, so paging or zooming in
    // one shows in the other.
    ui->pt_preview->SetPreview(ui->pr);
    ui->psb->SetPreview(ui->pr);
    ui->pr->SetViewMode(vmCustom);
    ui->pr->SetViewScale(80);
    // Draw failures are reported as an error message from the preview, not thrown back to the
    // caller.
    connect(ui->pr, &TPreview::DrawFailed, this, [](const QString& message) { PrintUi::ShowError(message); });
}

Tf_LabelPreview::~Tf_LabelPreview() = default;

TPreview* Tf_LabelPreview::pr() const
{
    return ui->pr;
}

TPreviewToolbar* Tf_LabelPreview::pt_preview() const
{
    return ui->pt_preview;
}

TPreviewStatusBar* Tf_LabelPreview::psb() const
{
    return ui->psb;
}

void Tf_LabelPreview::Preview(TLabelPrint* job)
{
    ui->pr->SetPrintJob(job);
    PlaceWindow(this, QApplication::activeWindow(), Placement::Centred);
    show();
    raise();
    activateWindow();
}

void Tf_LabelPreview::PreviewModal(TLabelPrint* job)
{
    ui->pr->SetPrintJob(job);
    setWindowModality(Qt::ApplicationModal);
    PlaceWindow(this, QApplication::activeWindow(), Placement::Centred);
    // The window frees itself as it closes; nothing of it is touched once the loop ends.
    QEventLoop loop;
    // The window's destroyed signal, sent after a close, is what ends the loop; DialogExec runs it
    // the way a dialog runs its own loop.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
}

void Tf_LabelPreview::closeEvent(QCloseEvent* event)
{
    // Detaches the job before the window goes, so the preview keeps no job once it is freed.
    FormClose();
    event->accept();
}

// Escape closes the window, as it closes a dialog: the preview holds nothing to lose.
void Tf_LabelPreview::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Escape closes the window; Escape with modifiers and every other key go to
    // QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tf_LabelPreview::FormClose()
{
    ui->pr->SetPrintJob(nullptr);
}
