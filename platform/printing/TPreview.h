#pragma once
#include "printing/TCustomPrintJob.h"

#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace PreviewTypes
{
Q_NAMESPACE
// vmWholePage fits the page into the view, vmPageWidth its width; vmCustom shows ViewScale.
enum TViewMode { vmWholePage, vmPageWidth, vmCustom };
Q_ENUM_NS(TViewMode)
enum TPreviewButton {
    btnFirstPage = 0x01,
    btnPrevPage = 0x02,
    btnNextPage = 0x04,
    btnLastPage = 0x08,
    btnWholePage = 0x10,
    btnPageWidth = 0x20,
    btnZoomOut = 0x40,
    btnZoomIn = 0x80,
};
Q_DECLARE_FLAGS(TPreviewButtons, TPreviewButton)
Q_FLAG_NS(TPreviewButtons)
} // namespace PreviewTypes
Q_DECLARE_OPERATORS_FOR_FLAGS(PreviewTypes::TPreviewButtons)
using PreviewTypes::btnFirstPage;
using PreviewTypes::btnLastPage;
using PreviewTypes::btnNextPage;
using PreviewTypes::btnPageWidth;
using PreviewTypes::btnPrevPage;
using PreviewTypes::btnWholePage;
using PreviewTypes::btnZoomIn;
using PreviewTypes::btnZoomOut;
using PreviewTypes::TPreviewButton;
using PreviewTypes::TPreviewButtons;
using PreviewTypes::TViewMode;
using PreviewTypes::vmCustom;
using PreviewTypes::vmPageWidth;
using PreviewTypes::vmWholePage;

// Shows the pages of one print job, drawn through the job's page drawing for the preview
// target. It follows every refresh of the job: the pages are drawn again once control
// returns to the event loop, so a burst of changes costs one drawing.
class TPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TPreview(QWidget* parent = nullptr);
    ~TPreview() override;

    TCustomPrintJob* PrintJob() const { return m_job.data(); }
    // Attaches a job (nullptr detaches); the preview never owns it.
    void SetPrintJob(TCustomPrintJob* job);

    TViewMode ViewMode() const { return m_viewMode; }
    void SetViewMode(TViewMode mode);
    // Scale in per cent: the one set for vmCustom, or the fitted one of the other modes.
    int ViewScale() const;
    // Stored for vmCustom (from 1 to 1000 per cent).
    void SetViewScale(int percent);
    void ZoomIn();
    void ZoomOut();

    // Pages counted from 1; 0 when nothing is shown.
    int PageCount() const;
    int CurrentPage() const;
    void SetCurrentPage(int page);
    void FirstPage() { SetCurrentPage(1); }
    void PriorPage() { SetCurrentPage(CurrentPage() - 1); }
    void NextPage() { SetCurrentPage(CurrentPage() + 1); }
    void LastPage() { SetCurrentPage(PageCount()); }

    // Draws the pages now, also when a drawing is already due.
    void UpdatePreview();
    // How often the pages were drawn.
    int DrawCount() const { return m_drawCount; }

Q_SIGNALS:
    // Page, page count, view mode or scale changed.
    void Changed();
    // The job failed to draw its pages; the text says why.
    void DrawFailed(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleUpdate();
    void paintPages(QPrinter* printer);
    void applyZoom();

    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QPointer<TCustomPrintJob> m_job;
    QMetaObject::Connection m_refreshed;
    TViewMode m_viewMode = vmWholePage;
    int m_viewScale = 100;
    bool m_updatePending = false;
    int m_drawCount = 0;
};

// The picture of a preview button, as Qt's own print preview shows it; btnZoomIn and the
// other buttons, or with print true the print button.
QIcon PreviewButtonIcon(const QWidget* w, TPreviewButton button, bool print = false);

// A toolbar whose buttons page through and zoom the preview it is bound to.
class TPreviewToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit TPreviewToolbar(QWidget* parent = nullptr);

    TPreview* Preview() const { return m_preview.data(); }
    void SetPreview(TPreview* preview);
    TPreviewButtons Buttons() const { return m_buttons; }
    void SetButtons(TPreviewButtons buttons);
    // The action of a button (nullptr for a button not shown).
    QAction* ButtonAction(TPreviewButton button) const;

private:
    void rebuild();
    void updateStates();

    QPointer<TPreview> m_preview;
    TPreviewButtons m_buttons;
    QMetaObject::Connection m_changed;
};

// A status bar that shows the page and the scale of the preview it is bound to.
class TPreviewStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TPreviewStatusBar(QWidget* parent = nullptr);

    TPreview* Preview() const { return m_preview.data(); }
    void SetPreview(TPreview* preview);
    QString PageText() const;
    QString ScaleText() const;

private:
    void updateTexts();

    QPointer<TPreview> m_preview;
    QLabel* m_page = nullptr;
    QLabel* m_scale = nullptr;
    QMetaObject::Connection m_changed;
};
