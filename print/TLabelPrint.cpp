/*
 * Adds the interactive side of a label print job to the sheet job. PrintWithDialog runs
 * TfLabelPrintDialog, and on OK printChosen sends every page to the chosen printer or to a PDF
 * file. endPrintRequest then puts copies, start label and offsets back to their defaults.
 * ShowPreview opens preview windows that are tracked by QPointer, so the destructor frees only the
 * ones still alive. ShowDesigner builds the designer window through a factory shared by the whole
 * process and passes it the label's geometry and data sources.
 */
#include "TLabelPrint.h"
#include "base/LangText.h"

#include "Tf_designer.h"

#include "TfLabelPrintDialog.h"
#include "Tf_LabelPreview.h"
#include "base/Exceptions.h"
#include "base/MathUtil.h"
#include "widgets/UiService.h"

#include <limits>

namespace
{
// One factory serves every job in the process. While it is an empty std::function, ShowDesigner
// falls back to CreateLabelDesignerWindow.
TLabelDesignerFactory& designerFactory()
{
    static TLabelDesignerFactory factory;
    return factory;
}
} // namespace

TLabelPrint::TLabelPrint(TComponent* owner)
    : TBaseLabelPrint(owner)
{
}

// A preview that was already destroyed elsewhere leaves a null QPointer in the list, and deleting
// null does nothing.
TLabelPrint::~TLabelPrint()
{
    // Preview windows still open go with their job.
    for (const QPointer<Tf_LabelPreview>& w : std::as_const(m_previews))
        delete w.data();
}

void TLabelPrint::SetDesignerFactory(TLabelDesignerFactory factory)
{
    designerFactory() = std::move(factory);
}

// Skips entries whose window is gone. m_previews keeps those null entries until the next
// ShowPreview prunes them.
QList<Tf_LabelPreview*> TLabelPrint::PreviewWindows() const
{
    QList<Tf_LabelPreview*> open;
    for (const QPointer<Tf_LabelPreview>& w : m_previews)
        if (w)
            open << w.data();
    return open;
}

void TLabelPrint::PrintWithDialog(bool)
{
    // An error while the dialog is built ends here, before anything was changed.
    std::unique_ptr<TfLabelPrintDialog> dialog = std::make_unique<TfLabelPrintDialog>(this);
    // endPrintRequest runs on both the normal and the exception path, and each time after the
    // dialog is destroyed. So even a failed print leaves one copy, start label 1 and offsets 0.
    try {
        if (dialog->Execute())
            printChosen(*dialog);
    } catch (...) {
        dialog.reset();
        endPrintRequest();
        throw;
    }
    dialog.reset();
    endPrintRequest();
}

void TLabelPrint::printChosen(TfLabelPrintDialog& dialog)
{
    QString pdfFile;
    // If the PDF file prompt is cancelled, the name comes back empty and nothing is printed; the
    // print option has not been touched at that point.
    if (dialog.PrintsToPdf()) {
        pdfFile = dialog.AskPdfFileName();
        if (pdfFile.isEmpty())
            return;
    }
    // The job prints with poPrintData only for this run. The caller's option is restored both on
    // success and when printing throws.
    const TPrintOption remembered = PrintOption();
    SetPrintOption(poPrintData);
    try {
        if (pdfFile.isEmpty())
            SetPrinterName(dialog.ChosenPrinter());
        else
            SetPdfOutput(pdfFile);
        // The page count as of now: records may have changed since the last refresh.
        UpdatePages();
        // Pages 1 through PageCount, which is every page of the job.
        Print(1, PageCount());
    } catch (...) {
        SetPrintOption(remembered);
        throw;
    }
    SetPrintOption(remembered);
}

// These are the values the dialog writes into the job while it is open, so the next run starts
// from these defaults.
void TLabelPrint::endPrintRequest()
{
    SetCopies(1);
    SetStartLabelIdx(1);
    SetPrintOffsetX(0);
    SetPrintOffsetY(0);
}

void TLabelPrint::ShowPreview(bool modal)
{
    auto* window = new Tf_LabelPreview(this);
    // Null entries left by closed windows are dropped first, so the list does not grow by one dead
    // entry with every preview.
    m_previews.removeAll(nullptr);
    m_previews << window;
    if (modal)
        window->PreviewModal(this);
    else
        window->Preview(this);
}

void TLabelPrint::ShowDesigner()
{
    const TLabelDesignerFactory& factory = designerFactory();
    // The window is built before the design field is checked. A missing designer therefore throws
    // even when no field is assigned, and without a field the window is discarded without being
    // shown.
    std::unique_ptr<ILabelDesignerWindow> window = factory ? factory(this) : CreateLabelDesignerWindow(this);
    if (!window)
        throw Exception(LangText("err_no_designer"));
    if (!m_designField.IsAssigned()) {
        UiService::instance().ShowMessage(LangText("err_no_design_field"));
        return;
    }
    window->SetDesignField(m_designField);
    TDesignPanel* surface = window->Surface();
    surface->SetDataSource(DataSource());
    surface->SetCTDataSource(CTDataSource());
    const TPLabel* label = Label();
    surface->SetHeight(label->LHeight());
    surface->SetWidth(label->LWidth());
    // Each side of the label's border goes through Round before it reaches the design surface.
    // Vertical is true only for poTop2Bottom orientation.
    TLabelMargins margins;
    margins.Top = Round(label->Border()->Top());
    margins.Left = Round(label->Border()->Left());
    margins.Right = Round(label->Border()->Right());
    margins.Bottom = Round(label->Border()->Bottom());
    margins.Vertical = label->Orientation() == poTop2Bottom;
    surface->SetMiddle(Round(label->Middle()));
    surface->SetLabelBorder(margins);
    window->ShowDesignWindow(label->LWidth(), label->LHeight());
}

// Copies copies, offsets and geometry field by field, with one Refresh at the end. The copy count
// is not taken, and neither is the label's orientation, because TPLabel::Assign leaves it out.
void TLabelPrint::Assign(const TBaseLabelPrint& source)
{
    SetStartLabelIdx(source.StartLabelIdx());
    SetPrintOrientation(source.PrintOrientation());
    SetPageHeight(source.PageHeight());
    SetPageWidth(source.PageWidth());
    SetMaxFields(source.MaxFields());
    SetPrintOffsetX(source.PrintOffsetX());
    SetPrintOffsetY(source.PrintOffsetY());
    SetPRowCount(source.PRowCount());
    SetPRowDist(source.PRowDist());
    SetPColCount(source.PColCount());
    SetPColDist(source.PColDist());
    Border()->Assign(source.Border());
    Label()->Assign(source.Label());
    Refresh();
}
