#pragma once
#include "component/Component.h"
#include "graphics/TCanvas.h"
#include "graphics/TRect.h"

#include <QMarginsF>
#include <QPoint>
#include <QSize>
#include <QString>

class QImage;
class QPainter;
class QPageLayout;
class QPagedPaintDevice;
class QPrinter;

namespace PrintPack
{
Q_NAMESPACE
enum TDrawArea { daHeader, daPage, daFooter };
Q_ENUM_NS(TDrawArea)
// dtPrint: the printer; the others: a preview or another surface.
enum TDrawTarget { dtPrint, dtPreview, dtMetaPreview, dtExternal };
Q_ENUM_NS(TDrawTarget)
} // namespace PrintPack
// The enumerations and their values are used unqualified throughout.
using PrintPack::daFooter;
using PrintPack::daHeader;
using PrintPack::daPage;
using PrintPack::dtExternal;
using PrintPack::dtMetaPreview;
using PrintPack::dtPreview;
using PrintPack::dtPrint;
using PrintPack::TDrawArea;
using PrintPack::TDrawTarget;

// A print job on QPrinter: pages of a paper size with page margins, drawn in device units by
// one overridable routine into any QPainter (printer, PDF, preview, QImage).
//
// Device units: one resolution serves printing, previews and every millimetre conversion.
// It is the selected printer's resolution, or 300 pixels per inch when printing into a PDF
// file or when no printer is installed; SetDeviceResolution overrides it.
//
// Paper and margins: the page is printed in full-page mode; the job's own margins give the
// page area, whose top-left corner is the drawing origin of DrawPage.
//
// Previews connect to Refreshed and redraw; Refresh never runs while a page is drawn.
class TCustomPrintJob : public TComponent
{
    Q_OBJECT
public:
    explicit TCustomPrintJob(TComponent* owner = nullptr);
    ~TCustomPrintJob() override;

    // --- paper, millimetres. A changed size refreshes the job.
    double PaperWidth() const { return m_paperWidth; }
    double PaperHeight() const { return m_paperHeight; }
    void SetPaperWidth(double mm);
    void SetPaperHeight(double mm);
    // Page margins in millimetres. Stored only: whoever changes them refreshes the job.
    QMarginsF PageMargins() const { return m_margins; }
    void SetPageMargins(const QMarginsF& mm) { m_margins = mm; }

    // --- pages. At least 1; a changed count refreshes the job.
    int PageCount() const { return m_pageCount; }
    void SetPageCount(int count);

    // --- device units
    int PixelsPerInchX() const { return Resolution(); }
    int PixelsPerInchY() const { return Resolution(); }
    int Resolution() const;
    // 0 returns to the resolution of the selected output.
    void SetDeviceResolution(int pixelsPerInch);
    double MMToDeviceX(double mm) const { return PixelsPerInchX() * mm / 25.4; }
    double MMToDeviceY(double mm) const { return PixelsPerInchY() * mm / 25.4; }
    QSize PaperSizeDevice() const;
    // Top-left corner of the page area on the paper.
    QPoint PageAreaOffset() const;
    // The page area (paper less margins), beginning at (0, 0).
    TRect PageRect() const;

    // --- output: an installed printer (empty name: the default one) or a PDF file.
    QString PrinterName() const { return m_printerName; }
    void SetPrinterName(const QString& name);
    QString PdfFileName() const { return m_pdfFileName; }
    void SetPdfOutput(const QString& fileName);
    bool PrintsToPdf() const { return !m_pdfFileName.isEmpty(); }
    // At least one printer is installed.
    static bool PrinterInstalled();
    // The program's current printer, which print dialogs preselect and set: the one chosen
    // last, else the print server's default printer, else the first installed; empty when
    // none is installed.
    static QString CurrentPrinterName();
    static void SetCurrentPrinterName(const QString& name);

    // The document's name: the job's title in the print queue, the PDF file's title.
    QString DocumentName() const { return m_documentName; }
    void SetDocumentName(const QString& name) { m_documentName = name; }

    // --- drawing
    // Settles what the pages depend on (page count ...). Never refreshes; returns whether
    // anything changed that previews show.
    bool UpdatePages();
    // One page into a painter whose units are device units with the paper's top-left corner
    // at (0, 0). Pages are settled by the caller (UpdatePages).
    void RenderPage(QPainter& painter, int pageIndex, TDrawTarget target);
    // One page as an image of the paper's device size.
    QImage PageImage(int pageIndex, TDrawTarget target);
    // Prints pages fromPage..toPage (limited to 1..PageCount) into one document on the
    // selected output. Throws Exception when nothing can be printed or the printer fails;
    // a PDF file is replaced only when the whole document was written.
    void Print(int fromPage, int toPage);
    // Selects the PDF file as output and prints into it.
    void PrintToPdf(const QString& fileName, int fromPage, int toPage);
    // Sets paper, orientation, full-page mode and resolution on a printer (also a preview's).
    void ConfigurePrinter(QPrinter& printer) const;
    // Pages into a configured printer, as one document.
    void PrintInto(QPrinter& printer, int fromPage, int toPage, TDrawTarget target);

    // Computes the page metrics again and tells the previews. Does nothing while a page is drawn.
    virtual void Refresh();
    // Refreshes once when control is back in the event loop: for changes noticed where a
    // refresh must not run (while a page is drawn). Several requests give one refresh.
    void RefreshLater();
    bool IsDrawing() const { return m_drawing > 0; }

Q_SIGNALS:
    // The attached previews redraw.
    void Refreshed();

protected:
    // Settles the page count (SetPageCount) and whatever else the pages depend on before
    // drawing; called with refreshes held back. Returns whether anything a preview shows
    // changed besides the page count. Base: nothing.
    virtual bool UpdatePagination();
    // Before each page: resets the canvas (Arial 10 pt black, solid black pen of width 0,
    // solid white brush) and fills the paper white. The origin is the paper's corner.
    virtual void PreparePages(TCanvas& canvas, TDrawTarget target);
    // Draws one page area; the origin is the page area's top-left corner. Base: nothing.
    virtual void DrawPage(TCanvas& canvas, int pageIndex, const TRect& pageRect, TDrawArea area, TDrawTarget target);
    // The device resolution changed: recompute anything kept in device units. Base: nothing.
    virtual void ResolutionChanged();

private:
    int outputResolution() const;
    QPageLayout pageLayout() const;
    void printDocument(QPagedPaintDevice& device, int fromPage, int toPage, TDrawTarget target, const QString& output);
    void updateResolution();

    double m_paperWidth = 210;
    double m_paperHeight = 297;
    QMarginsF m_margins;
    int m_pageCount = 1;
    QString m_printerName;
    QString m_pdfFileName;
    QString m_documentName;
    int m_resolutionOverride = 0;
    mutable int m_resolution = 0; // 0: not yet determined
    int m_drawing = 0;
    int m_settling = 0;
    bool m_refreshPosted = false;
};
