/*
 * Drives a QPrintPreviewWidget from a print job and adds a toolbar and a status bar that follow
 * it. The preview owns a PDF-format QPrinter that the view draws into. When the job emits
 * Refreshed, scheduleUpdate posts one deferred UpdatePreview; that makes the view emit
 * paintRequested, and paintPages configures the printer and prints every page of the job for the
 * preview target. Each change of page, view mode or scale ends in the Changed signal: the toolbar
 * uses it to enable its buttons, the status bar to rewrite its page and scale texts. Both bars
 * hold the preview through a QPointer and drop their old connection before binding a new preview.
 */
#include "printing/TPreview.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Bounds of the scale in per cent; the toolbar also uses them to disable the zoom buttons at
// either end.
constexpr int kMinScale = 1;
constexpr int kMaxScale = 1000;
// One zoom step multiplies or divides the scale by this factor: 100 becomes 125 when zooming in
// and 80 when zooming out.
constexpr double kZoomStep = 1.25;
} // namespace

TPreview::TPreview(QWidget* parent)
    : QWidget(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The preview printer never prints; a PDF printer keeps the print server out of it.
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("qt_previewWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);
    // paintRequested is where the pages are drawn, and the view's own previewChanged is passed on
    // as Changed.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &TPreview::paintPages);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &TPreview::Changed);
    // Sets the view to the initial whole-page mode before any job is attached.
    applyZoom();
}

TPreview::~TPreview()
{
    disconnect(m_refreshed);
}

void TPreview::SetPrintJob(TCustomPrintJob* job)
{
    if (job == m_job)
        return;
    // The old job's Refreshed no longer reaches this preview before the new job is bound.
    disconnect(m_refreshed);
    m_job = job;
    if (job)
        m_refreshed = connect(job, &TCustomPrintJob::Refreshed, this, &TPreview::scheduleUpdate);
    // Runs on detaching too, so the deferred UpdatePreview hides the view.
    scheduleUpdate();
}

void TPreview::SetViewMode(TViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    applyZoom();
    Q_EMIT Changed();
}

int TPreview::ViewScale() const
{
    if (m_viewMode == vmCustom)
        return m_viewScale;
    // In the fitted modes the scale comes from the view's zoom factor, e.g. 0.637 gives 64,
    // clamped to 1..1000.
    return qBound(kMinScale, qRound(m_view->zoomFactor() * 100), kMaxScale);
}

void TPreview::SetViewScale(int percent)
{
    // Out-of-range values are clamped: 0 becomes 1 and 5000 becomes 1000.
    percent = qBound(kMinScale, percent, kMaxScale);
    if (percent == m_viewScale)
        return;
    m_viewScale = percent;
    // In the fitted modes the scale is only stored; it takes effect once vmCustom is chosen.
    if (m_viewMode == vmCustom) {
        applyZoom();
        Q_EMIT Changed();
    }
}

void TPreview::ZoomIn()
{
    // Read before the mode switch, so zooming out of a fitted mode starts from the scale the view
    // showed.
    const int from = ViewScale();
    SetViewMode(vmCustom);
    // qMax guarantees at least one per cent per step where the factor truncates to no change: from
    // 2, int(2.5) is 2, so 3 is used; from 100, 125.
    SetViewScale(qMax(from + 1, int(from * kZoomStep)));
}

void TPreview::ZoomOut()
{
    const int from = ViewScale();
    SetViewMode(vmCustom);
    // From 100 this gives 80; from 1 it gives 0, which SetViewScale clamps back to 1.
    SetViewScale(qMin(from - 1, int(from / kZoomStep)));
}

void TPreview::applyZoom()
{
    // Maps each view mode to the view's zoom mode; only vmCustom sets an explicit factor.
    switch (m_viewMode) {
    case vmWholePage:
        m_view->setZoomMode(QPrintPreviewWidget::FitInView);
        break;
    case vmPageWidth:
        m_view->setZoomMode(QPrintPreviewWidget::FitToWidth);
        break;
    case vmCustom:
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_view->setZoomFactor(m_viewScale / 100.0);
        break;
    }
}

int TPreview::PageCount() const
{
    // Without a job the count is 0, even though the view may still hold the last job's pages.
    return m_job ? m_view->pageCount() : 0;
}

int TPreview::CurrentPage() const
{
    return PageCount() > 0 ? m_view->currentPage() : 0;
}

void TPreview::SetCurrentPage(int page)
{
    if (PageCount() < 1)
        return;
    // Out-of-range requests are clamped: NextPage on page 5 of 5 asks for 6, gets 5, and emits
    // nothing because the page is unchanged.
    page = qBound(1, page, PageCount());
    if (page != m_view->currentPage()) {
        m_view->setCurrentPage(page);
        Q_EMIT Changed();
    }
}

void TPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The fitted scale depends on the size the view finally has.
    if (m_viewMode != vmCustom)
        QTimer::singleShot(0, this, [this] {
            applyZoom();
            Q_EMIT Changed();
        });
}

void TPreview::scheduleUpdate()
{
    // A request while one is pending is dropped, so a burst of refreshes gives one drawing.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct UpdatePreview in the meantime has cleared the flag, and the timer then does
        // nothing.
        if (m_updatePending)
            UpdatePreview();
    });
}

void TPreview::UpdatePreview()
{
    m_updatePending = false;
    // Without a job nothing is shown; the view keeps its last pages until the next job.
    if (!m_job) {
        m_view->setVisible(false);
        Q_EMIT Changed();
        return;
    }
    // updatePreview draws all pages again, so the current page is remembered and restored
    // afterwards.
    const int page = m_view->currentPage();
    m_view->updatePreview();
    // Shown after the drawing: a view shown for the first time draws by itself.
    m_view->setVisible(true);
    applyZoom();
    // Restored only while the new drawing still has that page; otherwise the view keeps the page
    // it chose.
    if (page > 1 && page <= m_view->pageCount())
        m_view->setCurrentPage(page);
    Q_EMIT Changed();
}

void TPreview::paintPages(QPrinter* printer)
{
    if (!m_job)
        return;
    // Counted before drawing, so a drawing that fails also counts.
    ++m_drawCount;
    try {
        // ConfigurePrinter runs before each drawing, so changed paper or resolution of the job
        // shows on the next refresh.
        m_job->ConfigurePrinter(*printer);
        m_job->PrintInto(*printer, 1, m_job->PageCount(), dtPreview);
    } catch (const Exception& e) {
        // Never from inside a paint: whoever shows the preview reports it.
        const QString message = e.Message();
        // The message is copied into the lambda and emitted after the paint has returned.
        QTimer::singleShot(0, this, [this, message] { Q_EMIT DrawFailed(message); });
    }
}

// --- toolbar

namespace
{
// One toolbar button: its flag, the action's object name that ButtonAction searches for, the
// LangText key for text and tooltip, a theme icon and a style icon as last resort.
struct ButtonInfo {
    TPreviewButton button;
    const char* name;
    const char* hint;
    const char* themeIcon;
    QStyle::StandardPixmap fallback;
};

// Row order is toolbar order; rebuild relies on the zoom buttons coming after the paging buttons,
// and kQtIcons is indexed by row.
const ButtonInfo kButtons[] = {
    { btnFirstPage, "btnFirstPage", "prv_first_page", "go-first", QStyle::SP_MediaSkipBackward },
    { btnPrevPage, "btnPrevPage", "prv_prev_page", "go-previous", QStyle::SP_ArrowLeft },
    { btnNextPage, "btnNextPage", "prv_next_page", "go-next", QStyle::SP_ArrowRight },
    { btnLastPage, "btnLastPage", "prv_last_page", "go-last", QStyle::SP_MediaSkipForward },
    { btnWholePage, "btnWholePage", "prv_whole_page", "zoom-fit-best", QStyle::SP_TitleBarNormalButton },
    { btnPageWidth, "btnPageWidth", "prv_page_width", "zoom-fit-width", QStyle::SP_TitleBarMaxButton },
    { btnZoomOut, "btnZoomOut", "prv_zoom_out", "zoom-out", QStyle::SP_ArrowDown },
    { btnZoomIn, "btnZoomIn", "prv_zoom_in", "zoom-in", QStyle::SP_ArrowUp },
};

// Tries Qt's own preview-dialog resource at 24 pixels first, then the icon theme, then the style's
// standard pixmap.
QIcon iconFrom(const QWidget* w, const char* qtName, const char* themeIcon, QStyle::StandardPixmap fallback)
{
    QIcon icon(
        QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png").arg(QLatin1String(qtName)));
    // An icon built from a missing resource has no sizes, which is how its absence is detected.
    if (!icon.availableSizes().isEmpty())
        return icon;
    icon = QIcon::fromTheme(QLatin1String(themeIcon));
    return icon.isNull() ? w->style()->standardIcon(fallback) : icon;
}
} // namespace

TPreviewToolbar::TPreviewToolbar(QWidget* parent)
    : QToolBar(parent)
    , m_buttons(
          btnFirstPage | btnPrevPage | btnNextPage | btnLastPage | btnWholePage | btnPageWidth | btnZoomOut | btnZoomIn)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    rebuild();
}

// Qt's print support carries the icons of its own preview dialog; a style icon stands in
// when a theme or resource is missing.
QIcon PreviewButtonIcon(const QWidget* w, TPreviewButton button, bool print)
{
    if (print)
        return iconFrom(w, "print", "document-print", QStyle::SP_DialogOkButton);
    // Parallel to kButtons row by row; the index is the row's distance from the start of kButtons.
    static const char* const kQtIcons[]
        = { "go-first", "go-previous", "go-next", "go-last", "fit-page", "fit-width", "zoom-out", "zoom-in" };
    for (const ButtonInfo& info : kButtons)
        if (info.button == button)
            return iconFrom(w, kQtIcons[&info - kButtons], info.themeIcon, info.fallback);
    return QIcon();
}

void TPreviewToolbar::SetPreview(TPreview* preview)
{
    disconnect(m_changed);
    m_preview = preview;
    if (preview)
        m_changed = connect(preview, &TPreview::Changed, this, &TPreviewToolbar::updateStates);
    updateStates();
}

void TPreviewToolbar::SetButtons(TPreviewButtons buttons)
{
    if (buttons == m_buttons)
        return;
    m_buttons = buttons;
    rebuild();
}

QAction* TPreviewToolbar::ButtonAction(TPreviewButton button) const
{
    for (const ButtonInfo& info : kButtons)
        if (info.button == button)
            return findChild<QAction*>(QLatin1String(info.name), Qt::FindDirectChildrenOnly);
    return nullptr;
}

void TPreviewToolbar::rebuild()
{
    // Every action, separators included, is removed and deleted before the toolbar is filled
    // again.
    for (QAction* a : actions()) {
        removeAction(a);
        delete a;
    }
    bool zoomGroup = false;
    for (const ButtonInfo& info : kButtons) {
        if (!m_buttons.testFlag(info.button))
            continue;
        // Flags from btnWholePage on are zoom buttons; a separator goes before the first of them,
        // and only when a paging button precedes it.
        const bool zoom = info.button >= btnWholePage;
        if (zoom && !zoomGroup && !actions().isEmpty())
            addSeparator();
        zoomGroup = zoomGroup || zoom;
        QAction* a = addAction(PreviewButtonIcon(this, info.button), LangText(info.hint));
        a->setObjectName(QLatin1String(info.name));
        a->setToolTip(LangText(info.hint));
        const TPreviewButton button = info.button;
        connect(a, &QAction::triggered, this, [this, button] {
            // The preview is read when the button is triggered; the QPointer is null once the
            // preview is deleted.
            TPreview* p = m_preview;
            if (!p)
                return;
            switch (button) {
            case btnFirstPage:
                p->FirstPage();
                break;
            case btnPrevPage:
                p->PriorPage();
                break;
            case btnNextPage:
                p->NextPage();
                break;
            case btnLastPage:
                p->LastPage();
                break;
            case btnWholePage:
                p->SetViewMode(vmWholePage);
                break;
            case btnPageWidth:
                p->SetViewMode(vmPageWidth);
                break;
            case btnZoomOut:
                p->ZoomOut();
                break;
            case btnZoomIn:
                p->ZoomIn();
                break;
            }
        });
    }
    // New actions at once get the states matching the bound preview.
    updateStates();
}

void TPreviewToolbar::updateStates()
{
    const TPreview* p = m_preview;
    // With no preview both are 0, so 0 > 1 and 0 < 0 are false and every paging button is
    // disabled.
    const int page = p ? p->CurrentPage() : 0;
    const int count = p ? p->PageCount() : 0;
    auto enable = [this](TPreviewButton b, bool on) {
        if (QAction* a = ButtonAction(b))
            a->setEnabled(on);
    };
    enable(btnFirstPage, page > 1);
    enable(btnPrevPage, page > 1);
    enable(btnNextPage, page < count);
    enable(btnLastPage, page < count);
    enable(btnWholePage, p);
    enable(btnPageWidth, p);
    // Zooming out is disabled at 1 per cent and zooming in at 1000.
    enable(btnZoomOut, p && p->ViewScale() > kMinScale);
    enable(btnZoomIn, p && p->ViewScale() < kMaxScale);
}

// --- status bar

TPreviewStatusBar::TPreviewStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_page(new QLabel(this))
    , m_scale(new QLabel(this))
{
    setSizeGripEnabled(false);
    m_page->setObjectName(QStringLiteral("pageText"));
    m_scale->setObjectName(QStringLiteral("scaleText"));
    addWidget(m_page, 1);
    addPermanentWidget(m_scale);
    updateTexts();
}

void TPreviewStatusBar::SetPreview(TPreview* preview)
{
    disconnect(m_changed);
    m_preview = preview;
    if (preview)
        m_changed = connect(preview, &TPreview::Changed, this, &TPreviewStatusBar::updateTexts);
    updateTexts();
}

QString TPreviewStatusBar::PageText() const
{
    return m_page->text();
}

QString TPreviewStatusBar::ScaleText() const
{
    return m_scale->text();
}

void TPreviewStatusBar::updateTexts()
{
    const TPreview* p = m_preview;
    // Both texts are empty when no preview is bound or it shows no pages.
    if (!p || p->PageCount() < 1) {
        m_page->clear();
        m_scale->clear();
        return;
    }
    m_page->setText(LangText("prv_page_of", { QString::number(p->CurrentPage()), QString::number(p->PageCount()) }));
    // The scale is shown in per cent, e.g. "125%".
    m_scale->setText(tr("%1%").arg(p->ViewScale()));
}
