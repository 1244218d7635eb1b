/*
 * The base print job. It keeps the paper size and margins in millimetres, converts them to device
 * pixels at a resolution taken from the printer or fixed for PDF output, and draws pages through
 * the hooks UpdatePagination, ResolutionChanged, PreparePages and DrawPage, which here do little
 * or nothing. The counters m_drawing and m_settling block a Refresh while a page is being drawn or
 * the pagination is settling. Pages go to an image, a printer or a PDF file. A PDF file is written
 * under a temporary name and then renamed over its target.
 */
#include "printing/TCustomPrintJob.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/MathUtil.h"
#include "base/WriteCheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cerrno>

#include <QMetaObject>

#include <cstdio>
#include <dlfcn.h>

namespace
{
// Without a printer, and for PDF files, pages are drawn at this resolution.
constexpr int kDefaultResolution = 300;

// A given name is looked up as it stands and gives a null info if no such printer exists. With no
// name, the system default is used, then the first available printer, and a null info when there
// are none.
QPrinterInfo findPrinter(const QString& name)
{
    if (!name.isEmpty())
        return QPrinterInfo::printerInfo(name);
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    return info;
}

// Qt hands a finished document to CUPS and ignores the answer, so a queue that refuses the
// job, or a scheduler that is gone, would look like success. libcups keeps the status of its
// last request per thread: it is cleared before the document is finished and read after.
class CupsSubmitCheck
{
public:
    CupsSubmitCheck()
    {
        // RTLD_NOLOAD only finds libcups if the process has already loaded it, so nothing new is
        // loaded. Without it the check stays inactive.
        void* lib = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib)
            return;
        m_setError = reinterpret_cast<SetError>(dlsym(lib, "_cupsSetError"));
        m_lastError = reinterpret_cast<LastError>(dlsym(lib, "cupsLastError"));
        m_lastErrorString = reinterpret_cast<LastErrorString>(dlsym(lib, "cupsLastErrorString"));
        // This drops the reference the dlopen added. The library stays loaded because it was
        // already in the process.
        dlclose(lib);
        // If any of the functions is absent, Clear and Error both do nothing.
        if (!m_setError || !m_lastError || !m_lastErrorString)
            m_setError = nullptr;
    }
    void Clear() const
    {
        // Resets libcups' last status, so that the status of an earlier request is not read as
        // this job's answer.
        if (m_setError)
            m_setError(0, nullptr, 0);
    }
    // The scheduler's answer in the user's words when it was an error, else an empty string
    // (the scheduler's own text is in its locale, so it is not shown).
    QString Error() const
    {
        // Statuses below 0x0400 mean the request went through, so they give an empty string.
        if (!m_setError || m_lastError() < kFirstError)
            return QString();
        switch (m_lastError()) {
        case 0x0506: // not accepting jobs
            return LangText("cups_not_accepting");
        case 0x0401: // forbidden
        case 0x0402: // not authenticated
        case 0x0403: // not authorized
            return LangText("cups_forbidden");
        case 0x0406: // not found
        case 0x0407: // gone
            return LangText("cups_not_found");
        default:
            // Other errors show their code as four hex digits, for example 0x0500.
            return LangText("cups_other", { QStringLiteral("0x%1").arg(m_lastError(), 4, 16, QLatin1Char('0')) });
        }
    }

private:
    static constexpr int kFirstError = 0x0400; // IPP client and server errors
    using SetError = void (*)(int, const char*, int);
    using LastError = int (*)();
    using LastErrorString = const char* (*)();
    SetError m_setError = nullptr;
    LastError m_lastError = nullptr;
    LastErrorString m_lastErrorString = nullptr;
};

// One printer choice for the whole process, set by SetCurrentPrinterName and empty until then.
QString& currentPrinter()
{
    static QString name;
    return name;
}

// Keeps a counter raised for the lifetime of a scope, also when an exception leaves it.
struct CounterGuard {
    explicit CounterGuard(int& counter)
        : n(counter)
    {
        // Raised at construction and lowered in the destructor, which also runs during stack
        // unwinding.
        ++n;
    }
    ~CounterGuard() { --n; }
    int& n;
};
} // namespace

TCustomPrintJob::TCustomPrintJob(TComponent* owner)
    : TComponent(owner)
{
}

TCustomPrintJob::~TCustomPrintJob() = default;

void TCustomPrintJob::SetPaperWidth(double mm)
{
    // Compared exactly, so only a real change triggers a Refresh.
    if (mm == m_paperWidth)
        return;
    m_paperWidth = mm;
    Refresh();
}

void TCustomPrintJob::SetPaperHeight(double mm)
{
    if (mm == m_paperHeight)
        return;
    m_paperHeight = mm;
    Refresh();
}

void TCustomPrintJob::SetPageCount(int count)
{
    // The count is kept at 1 or more. Inside UpdatePages no Refresh is triggered, since
    // UpdatePages itself reports a changed count.
    if (count < 1)
        count = 1;
    if (count == m_pageCount)
        return;
    m_pageCount = count;
    if (!m_settling)
        Refresh();
}

int TCustomPrintJob::Resolution() const
{
    // A device resolution set by SetDeviceResolution takes precedence over the printer's.
    if (m_resolutionOverride > 0)
        return m_resolutionOverride;
    // 0 means the output has not been asked yet. The printer is queried once and cached until the
    // output changes.
    if (m_resolution <= 0)
        m_resolution = outputResolution();
    return m_resolution;
}

int TCustomPrintJob::outputResolution() const
{
    // PDF output always uses 300 ppi. So does any printer that is absent, invalid or not of native
    // format.
    if (PrintsToPdf())
        return kDefaultResolution;
    try {
        const QPrinterInfo info = findPrinter(m_printerName);
        if (info.isNull())
            return kDefaultResolution;
        QPrinter printer(info, QPrinter::HighResolution);
        if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
            return kDefaultResolution;
        const int r = printer.resolution();
        return r > 0 ? r : kDefaultResolution;
    } catch (...) {
        // Whatever goes wrong asking the printer counts as no printer.
        return kDefaultResolution;
    }
}

void TCustomPrintJob::SetDeviceResolution(int pixelsPerInch)
{
    const int before = Resolution();
    // A value of 0 or less removes the override, and the resolution falls back to the output's.
    m_resolutionOverride = pixelsPerInch > 0 ? pixelsPerInch : 0;
    // ResolutionChanged and Refresh run only when the effective resolution actually differs.
    if (Resolution() != before)
        updateResolution();
}

void TCustomPrintJob::SetPrinterName(const QString& name)
{
    const int before = Resolution();
    m_printerName = name;
    // Choosing a printer ends PDF output. Clearing the cache makes the Resolution call below query
    // the new printer.
    m_pdfFileName.clear();
    m_resolution = 0;
    if (Resolution() != before)
        updateResolution();
}

void TCustomPrintJob::SetPdfOutput(const QString& fileName)
{
    const int before = Resolution();
    m_pdfFileName = fileName;
    // Clearing the cache makes the Resolution call below recompute the resolution for the new
    // output.
    m_resolution = 0;
    if (Resolution() != before)
        updateResolution();
}

void TCustomPrintJob::updateResolution()
{
    // The hook runs before Refresh, so it can adapt to the new device units before the pages are
    // recounted.
    ResolutionChanged();
    Refresh();
}

// Any exception from Qt counts as no printer installed.
bool TCustomPrintJob::PrinterInstalled()
{
    try {
        return !QPrinterInfo::availablePrinterNames().isEmpty();
    } catch (...) {
        return false;
    }
}

QString TCustomPrintJob::CurrentPrinterName()
{
    // Returns the process's chosen printer if it is still installed, else the system default if
    // listed, else the first printer, else an empty string.
    try {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (names.contains(currentPrinter()))
            return currentPrinter();
        const QString standard = QPrinterInfo::defaultPrinterName();
        if (names.contains(standard))
            return standard;
        return names.isEmpty() ? QString() : names.first();
    } catch (...) {
        return QString();
    }
}

void TCustomPrintJob::SetCurrentPrinterName(const QString& name)
{
    currentPrinter() = name;
}

QSize TCustomPrintJob::PaperSizeDevice() const
{
    return QSize(Round(MMToDeviceX(m_paperWidth)), Round(MMToDeviceY(m_paperHeight)));
}

QPoint TCustomPrintJob::PageAreaOffset() const
{
    return QPoint(Round(MMToDeviceX(m_margins.left())), Round(MMToDeviceY(m_margins.top())));
}

// The origin is 0,0 because RenderPage translates by PageAreaOffset. Each margin is rounded the
// same way as there, so the area lines up with the offset.
TRect TCustomPrintJob::PageRect() const
{
    const QSize paper = PaperSizeDevice();
    const int w = paper.width() - Round(MMToDeviceX(m_margins.left())) - Round(MMToDeviceX(m_margins.right()));
    const int h = paper.height() - Round(MMToDeviceY(m_margins.top())) - Round(MMToDeviceY(m_margins.bottom()));
    return TRect(0, 0, w, h);
}

void TCustomPrintJob::RefreshLater()
{
    // Many calls before the event loop runs lead to a single Refresh. The flag stays set until the
    // queued call runs.
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    // Because this object is the context, Qt drops the queued call if the object is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPosted = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void TCustomPrintJob::Refresh()
{
    // A refresh from inside a page drawing would redraw a preview from inside its own paint.
    if (m_drawing > 0 || m_settling > 0)
        return;
    UpdatePages();
    Q_EMIT Refreshed();
}

bool TCustomPrintJob::UpdatePages()
{
    const int before = m_pageCount;
    // While this is raised, calls to SetPageCount and Refresh from the pagination do not refresh.
    CounterGuard settling(m_settling);
    const bool changed = UpdatePagination();
    // True if the hook reports a change or the page count moved.
    return changed || m_pageCount != before;
}

bool TCustomPrintJob::UpdatePagination()
{
    // With no pagination of its own, the base job reports no change.
    return false;
}

void TCustomPrintJob::ResolutionChanged() { }

void TCustomPrintJob::PreparePages(TCanvas& canvas, TDrawTarget)
{
    // Every page starts from these canvas settings: Arial 10 point in black, a solid black pen of
    // width 0, and a solid white brush.
    TFont& font = canvas.Font();
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(10);
    font.SetColor(clBlack);
    font.SetStyle({});
    canvas.PenColor = clBlack;
    canvas.PenStyle = TCanvas::psSolid;
    canvas.PenWidth = 0;
    canvas.BrushColor = clWhite;
    canvas.BrushStyle = TCanvas::bsSolid;
    const QSize paper = PaperSizeDevice();
    // Fills the whole sheet, margins included, because the translation to the page area comes
    // later in RenderPage.
    canvas.FillRect(TRect(0, 0, paper.width(), paper.height()));
}

void TCustomPrintJob::DrawPage(TCanvas&, int, const TRect&, TDrawArea, TDrawTarget) { }

void TCustomPrintJob::RenderPage(QPainter& painter, int pageIndex, TDrawTarget target)
{
    // Raised so that a Refresh caused by DrawPage is ignored.
    CounterGuard drawing(m_drawing);
    // Saving the painter keeps this page's translation and canvas state out of the next page. The
    // restore also runs before an exception is rethrown.
    painter.save();
    try {
        TCanvas canvas(&painter, PixelsPerInchX());
        PreparePages(canvas, target);
        painter.translate(PageAreaOffset());
        DrawPage(canvas, pageIndex, PageRect(), daPage, target);
    } catch (...) {
        painter.restore();
        throw;
    }
    painter.restore();
}

QImage TCustomPrintJob::PageImage(int pageIndex, TDrawTarget target)
{
    // The pages are recounted first, so the index refers to the current pagination.
    UpdatePages();
    const QSize size = PaperSizeDevice();
    if (size.width() <= 0 || size.height() <= 0)
        throw Exception(LangText("err_paper_draw", { QString::number(m_paperWidth), QString::number(m_paperHeight) }));
    QImage image(size, QImage::Format_RGB32);
    // Dots per metre from the resolution: 300 / 0.0254 = 11811.02, rounded to 11811.
    const int dpm = Round(Resolution() / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, pageIndex, target);
    return image;
}

QPageLayout TCustomPrintJob::pageLayout() const
{
    // Written as a negation so that NaN sizes are refused too.
    if (!(m_paperWidth > 0 && m_paperHeight > 0))
        throw Exception(LangText("err_paper_print", { QString::number(m_paperWidth), QString::number(m_paperHeight) }));
    // Qt's page size is (shorter, longer); the orientation turns it, so a landscape sheet is
    // not turned twice.
    const QPageSize size(QSizeF(qMin(m_paperWidth, m_paperHeight), qMax(m_paperWidth, m_paperHeight)),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // For example, 100 x 50 mm becomes a 50 x 100 page in landscape. Equal sides give landscape.
    QPageLayout layout(size, m_paperHeight > m_paperWidth ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF(),
        QPageLayout::Millimeter);
    // Full-page mode leaves no margins, so drawing starts at the corner of the sheet, as
    // PageAreaOffset expects.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void TCustomPrintJob::ConfigurePrinter(QPrinter& printer) const
{
    const QPageLayout layout = pageLayout();
    // Origin at the corner of the sheet, with the job's resolution, so that device units match the
    // pixels of PaperSizeDevice.
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    printer.setResolution(Resolution());
    printer.setDocName(m_documentName);
    // Colour codes are the labels' point; a queue without a driver would default to grey.
    printer.setColorMode(QPrinter::Color);
}

void TCustomPrintJob::PrintInto(QPrinter& printer, int fromPage, int toPage, TDrawTarget target)
{
    // The output's name appears only in the error messages printDocument raises.
    const QString output = printer.outputFormat() == QPrinter::PdfFormat
        ? LangText("print_pdf_file", { QDir::toNativeSeparators(printer.outputFileName()) })
        : LangText("print_printer", { printer.printerName() });
    printDocument(printer, fromPage, toPage, target, output);
}

void TCustomPrintJob::printDocument(
    QPagedPaintDevice& device, int fromPage, int toPage, TDrawTarget target, const QString& output)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    const bool native = printer && printer->outputFormat() == QPrinter::NativeFormat;
    UpdatePages();
    // Page numbers start at 1. An empty range throws before the device is started.
    fromPage = qMax(fromPage, 1);
    toPage = qMin(toPage, PageCount());
    if (fromPage > toPage)
        throw Exception(LangText("err_no_page", { QString::number(fromPage), QString::number(toPage) }));

    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(LangText("err_print_start", { output }));
    try {
        // A printer that draws at another resolution than the job's device units is scaled.
        const double sx = device.logicalDpiX() / double(PixelsPerInchX());
        const double sy = device.logicalDpiY() / double(PixelsPerInchY());
        for (int page = fromPage; page <= toPage; ++page) {
            // Each page after the first begins with newPage, and a false return ends the job with
            // an error.
            if (page > fromPage && !device.newPage())
                throw Exception(LangText("err_print_page", { output, QString::number(page) }));
            // Each page starts from the device origin with only the resolution scale applied.
            painter.resetTransform();
            if (sx != 1.0 || sy != 1.0)
                painter.scale(sx, sy);
            RenderPage(painter, page, target);
        }
    } catch (...) {
        // The native job is aborted so that a partial document is not submitted. The painter is
        // ended before the exception is rethrown.
        if (native)
            printer->abort();
        if (painter.isActive())
            painter.end();
        throw;
    }
    const CupsSubmitCheck cups;
    // Cleared just before end(), which is the step that hands the document to CUPS.
    if (native)
        cups.Clear();
    if (!painter.end())
        throw Exception(LangText("err_print_end", { output }));
    if (native) {
        // Read after end(), so it is the status of the submission itself.
        const QString refused = cups.Error();
        if (!refused.isEmpty())
            throw Exception(LangText("err_print_refused", { output, refused }));
    }
}

void TCustomPrintJob::Print(int fromPage, int toPage)
{
    // If the pagination changed, previews are refreshed, so that they show what is printed.
    if (UpdatePages())
        Refresh();
    if (!PrintsToPdf()) {
        // An empty name with no printer installed gets its own message, instead of the one for a
        // missing named printer.
        if (m_printerName.isEmpty() && !PrinterInstalled())
            throw Exception(LangText("err_no_printer"));
        const QPrinterInfo info = findPrinter(m_printerName);
        if (info.isNull())
            throw Exception(LangText("err_printer_missing", { m_printerName }));
        QPrinter printer(info, QPrinter::HighResolution);
        if (!printer.isValid())
            throw Exception(LangText("err_printer_unusable", { info.printerName() }));
        ConfigurePrinter(printer);
        printDocument(printer, fromPage, toPage, dtPrint, LangText("print_printer", { info.printerName() }));
        return;
    }

    // The document is written beside the target and takes its place only when complete, so a
    // failed print never destroys an existing file.
    const QFileInfo target(m_pdfFileName);
    const QString shownName = QDir::toNativeSeparators(target.absoluteFilePath());
    // A hidden name in the target's own directory, so that the final rename stays within one file
    // system.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw EFileError(LangText("err_pdf_write", { shownName, SystemErrorText(errno) }));
    // Only the name is needed. WriteCheckedFile opens the file again, and the temporary object
    // removes it on failure.
    temp.close();

    // Qt's PDF engine ignores what its writes return: the file counts them.
    WriteCheckedFile file(temp.fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(LangText("err_pdf_write", { shownName, SystemErrorText(errno) }));
    {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(pageLayout());
        pdf.setResolution(Resolution());
        pdf.setTitle(m_documentName);
        printDocument(pdf, fromPage, toPage, dtPrint, LangText("print_pdf_file", { shownName }));
    }
    // A non-zero result is the error number of a failed write.
    if (const int error = file.Finish())
        throw EFileError(LangText("err_pdf_write", { shownName, SystemErrorText(error) }));

    // An existing target keeps its permissions. A new file gets read and write for the owner and
    // read for group and others.
    const QFileDevice::Permissions permissions = target.exists()
        ? QFile::permissions(target.absoluteFilePath())
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(temp.fileName(), permissions);
    // On POSIX, rename replaces an existing target in one step. If it fails, the temporary file is
    // still removed.
    if (std::rename(
            QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw EFileError(LangText("err_pdf_write", { shownName, SystemErrorText(errno) }));
    // The file now lives under the target's name, so the temporary object must not remove it.
    temp.setAutoRemove(false);
}

void TCustomPrintJob::PrintToPdf(const QString& fileName, int fromPage, int toPage)
{
    // The job stays set to this PDF file for later Print calls until SetPrinterName is called.
    SetPdfOutput(fileName);
    Print(fromPage, toPage);
}
