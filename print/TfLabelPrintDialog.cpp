/*
 * Builds and runs the print dialog of a TLabelPrint job. The constructor fills the printer list
 * with the system printers plus one PDF entry marked under kPdfRole, preselects an entry, and then
 * wires each control to a handler run through Guarded. Copies and offsets go to the job as they
 * change. Start label and fill order stay in m_startLabel and m_fillOrder until the preview page
 * is shown, Preview is clicked or OK closes the dialog. The start-label grid is sized from the
 * job's rows and columns and painted cell by cell through CellDelegate, which calls back into
 * sgDrawCell.
 */
#include "TfLabelPrintDialog.h"
#include "base/LangText.h"

#include "Graphic.h"
#include "PrintUi.h"
#include "PrinterOffsets.h"
#include "TLabelPrint.h"
#include "base/Exceptions.h"
#include "base/Screen.h"
#include "graphics/TCanvas.h"
#include "printing/TPreview.h"
#include "ui_TfLabelPrintDialog.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TsiLangLinked.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPrinterInfo>
#include <QStyle>
#include <QStyledItemDelegate>

struct TfLabelPrintDialog::Form : Ui::TfLabelPrintDialog {
};

namespace
{
// The PDF entry is found by this item data rather than by its text, so it is found whatever its
// translated text is.
constexpr int kPdfRole = Qt::UserRole + 1;
constexpr TColor kStartColor = 0x009DFFFF; // light yellow: the labels that will be printed

// The dialog's parent is the top-level window of the active window, or none when no window is
// active.
QWidget* mainWindow()
{
    QWidget* w = QApplication::activeWindow();
    return w ? w->window() : nullptr;
}

// The folder of the last PDF chosen is shared by all dialogs and kept for the life of the process.
QString& lastPdfFolder()
{
    static QString folder;
    return folder;
}
} // namespace

// Every cell is drawn by the dialog; the item view's own states play no part.
class TfLabelPrintDialog::CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(TfLabelPrintDialog* dialog)
        : QStyledItemDelegate(dialog)
        , m_dialog(dialog)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // save and restore keep the pen and font that sgDrawCell sets from leaking into the next
        // cell's painting.
        painter->save();
        m_dialog->sgDrawCell(*painter, index.column(), index.row(), option.rect);
        painter->restore();
    }

private:
    TfLabelPrintDialog* m_dialog;
};

TfLabelPrintDialog::TfLabelPrintDialog(TLabelPrint* job)
    : QDialog(mainWindow())
    , ui(std::make_unique<Form>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->sb_SavePrinterSetup->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->sg->setItemDelegate(new CellDelegate(this));
    ui->sg->horizontalHeader()->setMinimumSectionSize(1);
    ui->sg->verticalHeader()->setMinimumSectionSize(1);
    // Watching the viewport lets every resize refit the cells to the grid.
    ui->sg->viewport()->installEventFilter(this);

    m_siLangPrint = new TsiLangLinked(this);
    m_siLangPrint->setObjectName(QStringLiteral("siLangPrint"));
    if (ILanguageLoader* language = PrintDialogServices::Language())
        language->LoadLanguageFile(m_siLangPrint);

    m_job = job;
    ui->pv->SetPrintJob(job);
    connect(ui->pv, &TPreview::DrawFailed, this, [](const QString& message) { PrintUi::ShowError(message); });
    ui->se_copys->setValue(job->Copies());
    // The handlers are not connected yet, so setting these indexes fires none of them.
    ui->cb_Printorientation->setCurrentIndex(0);
    m_fillOrder = poLeft2Right;
    fillPrinters();
    preselectPrinter();
    ui->pc->setCurrentIndex(0);

    // The handlers are wired once the dialog is set up, as a loaded form's are.
    connect(ui->pc, &QTabWidget::currentChanged, this, [this](int i) { Guarded([&] { pcChange(i); }); });
    connect(ui->sg, &QTableWidget::currentCellChanged, this,
        [this](int row, int col, int, int) { Guarded([&] { sgSelectCell(col, row); }); });
    connect(ui->cb_Printorientation, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this](int i) { Guarded([&] { cb_PrintorientationChange(i); }); });
    connect(ui->cb_printer, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this] { Guarded([&] { cb_printerChange(); }); });
    // Both offset boxes share one handler, which tells them apart by the spin box it is given.
    for (QSpinBox* spin : { ui->se_POffsetX, ui->se_POffsetY })
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
            [this, spin] { Guarded([&] { se_POffsetYChange(spin); }); });
    connect(ui->se_copys, qOverload<int>(&QSpinBox::valueChanged), this,
        [this](int v) { Guarded([&] { se_copysChange(v); }); });
    connect(qApp, &QApplication::focusChanged, this, &TfLabelPrintDialog::focusChanged);
    connect(ui->sb_PrinterSetup, &QToolButton::clicked, this, [this] { Guarded([&] { sb_PrinterSetupClick(); }); });
    connect(
        ui->sb_SavePrinterSetup, &QToolButton::clicked, this, [this] { Guarded([&] { sb_SavePrinterSetupClick(); }); });
    connect(ui->btn_Preview, &QPushButton::clicked, this, [this] { Guarded([&] { btn_PreviewClick(); }); });
    connect(ui->btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btn_OK, &QPushButton::clicked, this, &QDialog::accept);

    // preselectPrinter chose its entry before the handlers were wired, so the offsets of that
    // printer are loaded by hand here.
    cb_printerChange();
}

TfLabelPrintDialog::~TfLabelPrintDialog()
{
    // The child widgets are destroyed after this body, when ui is already gone. Focus moving while
    // they go would otherwise call focusChanged, which reads ui.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

QString TfLabelPrintDialog::Text(const QString& key) const
{
    const QString text = m_siLangPrint->Text(key);
    return text.isEmpty() ? key : text;
}

// --- printers

void TfLabelPrintDialog::fillPrinters()
{
    QStringList printers;
    try {
        printers = QPrinterInfo::availablePrinterNames();
    } catch (...) {
        // A print server that cannot be asked has no printers to offer.
    }
    for (const QString& name : std::as_const(printers))
        ui->cb_printer->addItem(name);
    // The PDF entry is always last and is added even when there are no printers; the setup button
    // is then disabled.
    ui->cb_printer->addItem(Text(QStringLiteral("str_PdfFile")));
    ui->cb_printer->setItemData(ui->cb_printer->count() - 1, true, kPdfRole);
    ui->sb_PrinterSetup->setEnabled(!printers.isEmpty());
}

void TfLabelPrintDialog::preselectPrinter()
{
    if (IPrinterOffsetsStore* store = PrintDialogServices::Offsets()) {
        // The first entry with saved offsets wins, and that can be the PDF entry. Failing that,
        // the system's current printer is used if it is listed; otherwise the PDF entry.
        for (int i = 0; i < ui->cb_printer->count(); ++i) {
            TPrinterOffsets offsets;
            store->LoadPrinterOffsets(ui->cb_printer->itemText(i), offsets);
            if (offsets.Exists) {
                ui->cb_printer->setCurrentIndex(i);
                return;
            }
        }
    }
    const QString current = TCustomPrintJob::CurrentPrinterName();
    const int index = current.isEmpty() ? -1 : ui->cb_printer->findText(current, Qt::MatchExactly);
    // A current printer whose name equals the PDF entry's text is not taken as a printer.
    ui->cb_printer->setCurrentIndex(index >= 0 && index != PdfEntryIndex() ? index : PdfEntryIndex());
}

int TfLabelPrintDialog::PdfEntryIndex() const
{
    return ui->cb_printer->findData(true, kPdfRole);
}

bool TfLabelPrintDialog::PrintsToPdf() const
{
    return ui->cb_printer->currentIndex() == PdfEntryIndex();
}

QString TfLabelPrintDialog::ChosenPrinter() const
{
    return PrintsToPdf() ? QString() : ui->cb_printer->currentText();
}

void TfLabelPrintDialog::cb_printerChange()
{
    TPrinterOffsets offsets;
    if (IPrinterOffsetsStore* store = PrintDialogServices::Offsets())
        store->LoadPrinterOffsets(ui->cb_printer->currentText(), offsets);
    ui->se_POffsetX->setValue(offsets.OffsetX);
    ui->se_POffsetY->setValue(offsets.OffsetY);
}

void TfLabelPrintDialog::sb_PrinterSetupClick()
{
    // With PDF chosen, setup opens on the system's current printer. The printer picked there
    // becomes current even when the list does not contain it, in which case the selection stays as
    // it was.
    const QString shown = PrintsToPdf() ? TCustomPrintJob::CurrentPrinterName() : ui->cb_printer->currentText();
    const QString chosen = PrintUi::PrinterSetup(shown);
    if (chosen.isEmpty())
        return;
    TCustomPrintJob::SetCurrentPrinterName(chosen);
    const int index = ui->cb_printer->findText(chosen, Qt::MatchExactly);
    if (index < 0 || index == PdfEntryIndex())
        return;
    // Another printer brings its own offsets (its change event loads them).
    ui->cb_printer->setCurrentIndex(index);
}

void TfLabelPrintDialog::sb_SavePrinterSetupClick()
{
    IPrinterOffsetsStore* store = PrintDialogServices::Offsets();
    if (!store)
        throw Exception(LangText("err_offsets_no_file"));
    TPrinterOffsets offsets;
    offsets.OffsetX = ui->se_POffsetX->value();
    offsets.OffsetY = ui->se_POffsetY->value();
    // The offsets are saved under the list text, so with PDF chosen they go under that entry's
    // translated text.
    store->SavePrinterOffsets(ui->cb_printer->currentText(), offsets);
}

QString TfLabelPrintDialog::AskPdfFileName()
{
    const QString folder = lastPdfFolder().isEmpty() ? QDir::homePath() : lastPdfFolder();
    QString name = PrintUi::SaveFileName(Text(QStringLiteral("str_PdfSaveTitle")), folder,
        Text(QStringLiteral("str_PdfFilter")) + QStringLiteral(" (*.pdf)"));
    if (name.isEmpty())
        return QString();
    // Only a name without any suffix gets ".pdf": "labels" becomes "labels.pdf", while "labels.v2"
    // stays as it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pdf");
    const QFileInfo info(name);
    if (info.isDir())
        throw EFileError(LangText(
            "err_pdf_write", { QDir::toNativeSeparators(info.absoluteFilePath()), LangText("sys_is_folder") }));
    // Declining to overwrite returns empty, like a cancel, and the folder is not remembered.
    if (info.exists()
        && !PrintUi::Confirm(Text(QStringLiteral("str_overwrite_file"))
                                 .replace(QStringLiteral("%s"), QDir::toNativeSeparators(info.absoluteFilePath()))))
        return QString();
    lastPdfFolder() = info.absolutePath();
    return info.absoluteFilePath();
}

// --- start label and fill order

int TfLabelPrintDialog::CellNumber(int col, int row) const
{
    // Numbers start at 1. Left-to-right counts along rows: with 3 columns, col 1 row 2 is 3*2+1+1
    // = 8. Top-to-bottom counts down columns: with 4 rows, col 1 row 2 is 4*1+2+1 = 7.
    if (m_fillOrder == poLeft2Right)
        return ui->sg->columnCount() * row + col + 1;
    return ui->sg->rowCount() * col + row + 1;
}

void TfLabelPrintDialog::SizeGrid()
{
    // A job always has a row and a column; one that has none yet is shown as one cell.
    ui->sg->setRowCount(qMax(1, m_job->PRowCount()));
    ui->sg->setColumnCount(qMax(1, m_job->PColCount()));
    fitCells();
}

void TfLabelPrintDialog::fitCells()
{
    QTableWidget* sg = ui->sg;
    const int rows = sg->rowCount();
    const int cols = sg->columnCount();
    // This guard keeps the divisions below from dividing by zero.
    if (rows < 1 || cols < 1)
        return;
    const QSize outer = sg->viewport()->size();
    const int line = sg->showGrid() ? 1 : 0;
    // Example with the grid shown: a 100 px viewport with 4 rows gives (100-5)/4 = 23, so each row
    // is 24 px. qMax keeps each cell at least 1 px when the viewport is tiny.
    const int height = (outer.height() - line * (rows + 1)) / rows;
    const int width = (outer.width() - line * (cols + 1)) / cols;
    // Qt draws the grid line inside the cell, on its right and bottom edge.
    for (int r = 0; r < rows; ++r)
        sg->setRowHeight(r, qMax(1, height + line));
    for (int c = 0; c < cols; ++c)
        sg->setColumnWidth(c, qMax(1, width + line));
}

bool TfLabelPrintDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The cells fill the grid at whatever size the page gives it.
    if (watched == ui->sg->viewport() && event->type() == QEvent::Resize)
        fitCells();
    return QDialog::eventFilter(watched, event);
}

bool TfLabelPrintDialog::Execute()
{
    // The grid is resized on every Execute, so sheet changes made since the constructor ran are
    // shown.
    SizeGrid();
    setWindowModality(Qt::WindowModal);
    return exec() == QDialog::Accepted;
}

void TfLabelPrintDialog::sgDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    const int number = CellNumber(col, row);
    // Cells numbered below the start label are grey on white; the rest get kStartColor. While
    // m_startLabel is 0, every cell counts as printed.
    const bool before = number < m_startLabel;
    TCanvas canvas(&painter, Screen::PixelsPerInch());
    TFont& font = canvas.Font();
    font.SetName(ui->sg->font().family());
    font.SetHeight(-11);
    font.SetColor(before ? clGrayText : clBlack);
    // The grid line on the right and bottom edges is left out. TRect gets right+1 and bottom+1
    // because QRect's right and bottom are inclusive.
    const QRect cell = ui->sg->showGrid() ? rect.adjusted(0, 0, -1, -1) : rect;
    DrawAlignedText(canvas, TRect(cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1), &font, true,
        before ? clWhite : kStartColor, false, taVCenter, taHCenter, ta0, QString::number(number), false);
}

void TfLabelPrintDialog::sgSelectCell(int col, int row)
{
    // currentCellChanged passes -1 when there is no current cell; that case keeps the old start
    // label.
    if (col < 0 || row < 0)
        return;
    m_startLabel = CellNumber(col, row);
    // The colour of every cell depends on the start label, so the whole viewport is repainted.
    ui->sg->viewport()->update();
}

void TfLabelPrintDialog::cb_PrintorientationChange(int index)
{
    // Only on the preview page does the order reach the job at once. The current cell is then
    // renumbered: col 1 row 0 of a 4-row, 3-column grid is 2 left-to-right and 5 top-to-bottom.
    m_fillOrder = index == 1 ? poTop2Bottom : poLeft2Right;
    if (ui->pc->currentIndex() == 1)
        m_job->SetPrintOrientation(m_fillOrder);
    sgSelectCell(ui->sg->currentColumn(), ui->sg->currentRow());
}

void TfLabelPrintDialog::passStartAndOrder()
{
    m_job->SetStartLabelIdx(m_startLabel);
    m_job->SetPrintOrientation(m_fillOrder);
}

void TfLabelPrintDialog::pcChange(int index)
{
    // Switching to the preview page passes the start label and order so the preview shows them.
    if (index == 1)
        passStartAndOrder();
}

void TfLabelPrintDialog::btn_PreviewClick()
{
    passStartAndOrder();
    // The preview is non-modal; because the dialog is only window-modal, the preview stays usable.
    m_job->ShowPreview(false);
}

// --- copies and offsets

void TfLabelPrintDialog::se_copysChange(int value)
{
    m_job->SetCopies(value);
}

void TfLabelPrintDialog::se_POffsetYChange(QSpinBox* sender)
{
    if (sender == ui->se_POffsetX)
        m_job->SetPrintOffsetX(sender->value());
    else
        m_job->SetPrintOffsetY(sender->value());
}

void TfLabelPrintDialog::se_POffsetXEnter()
{
    // While an offset box has focus, the preview is zoomed to a fixed 50 %. Leaving the box
    // returns it to the whole page.
    ui->pv->SetViewMode(vmCustom);
    ui->pv->SetViewScale(50);
}

void TfLabelPrintDialog::se_POffsetXExit()
{
    ui->pv->SetViewMode(vmWholePage);
}

bool TfLabelPrintDialog::isOffsetEdit(const QWidget* w) const
{
    for (const QSpinBox* spin : { ui->se_POffsetX, ui->se_POffsetY })
        if (w && (w == spin || spin->isAncestorOf(w)))
            return true;
    return false;
}

void TfLabelPrintDialog::focusChanged(QWidget* old, QWidget* now)
{
    const bool wasIn = isOffsetEdit(old);
    const bool isIn = isOffsetEdit(now);
    // Moving from one offset field to the other leaves one and enters the other.
    const bool sameField = wasIn && isIn
        && (ui->se_POffsetX->isAncestorOf(old) || old == ui->se_POffsetX)
            == (ui->se_POffsetX->isAncestorOf(now) || now == ui->se_POffsetX);
    // Moving focus between the spin box and its own line edit is neither a leave nor an enter.
    if (sameField)
        return;
    if (wasIn)
        se_POffsetXExit();
    if (isIn)
        se_POffsetXEnter();
}

// --- closing

void TfLabelPrintDialog::done(int result)
{
    // The result is set before FormClose, which reads it; QDialog::done would set it only
    // afterwards.
    setResult(result);
    FormClose();
    QDialog::done(result);
}

void TfLabelPrintDialog::FormClose()
{
    // Only OK passes the start label, order and printer on; Cancel and Escape leave the job as it
    // is.
    if (result() != QDialog::Accepted)
        return;
    m_job->SetStartLabelIdx(m_startLabel);
    m_job->SetPrintOrientation(m_fillOrder);
    // Choosing PDF leaves the system's current printer unchanged.
    if (!PrintsToPdf())
        TCustomPrintJob::SetCurrentPrinterName(ui->cb_printer->currentText());
}
