#pragma once
#include "Interfaces.h"

#include <QDialog>
#include <memory>

class QPainter;
class QRect;
class QSpinBox;
class TLabelPrint;
class TsiLangLinked;

// The dialog of one print run of a label print job: printer (or a PDF file), fill order,
// start label, copies per record and the printer offsets, which are kept per printer. A
// second page previews the run. Copies and offsets reach the job as they are typed; start
// label and fill order when the preview is shown and on OK.
class TfLabelPrintDialog : public QDialog
{
    Q_OBJECT
public:
    // CreateForJob: the window is owned by the application's main window.
    explicit TfLabelPrintDialog(TLabelPrint* job);
    ~TfLabelPrintDialog() override;

    TLabelPrint* Job() const { return m_job; }
    TsiLangLinked* siLangPrint() const { return m_siLangPrint; }

    // Sizes the start-label grid to the job's sheet and shows the dialog window-modally (a
    // preview opened from it stays usable); true when closed with OK.
    bool Execute();
    // The grid's rows, columns and cell sizes from the job's sheet (the first step of Execute).
    void SizeGrid();

    // The chosen start label; 0 until a cell is chosen.
    int StartLabel() const { return m_startLabel; }
    TPrintOrientation FillOrder() const { return m_fillOrder; }
    // The label number of a cell (0-based column and row) under the chosen fill order.
    int CellNumber(int col, int row) const;

    // The entry of the printer list that prints into a PDF file, and whether it is chosen.
    int PdfEntryIndex() const;
    bool PrintsToPdf() const;
    // The printer chosen in the list (empty for the PDF file).
    QString ChosenPrinter() const;
    // Asks for the PDF file (a name without extension gets ".pdf"; an existing file only
    // after a Yes); empty when cancelled.
    QString AskPdfFileName();

    // The text of a key from the dialog's language texts; the key itself when it has none.
    QString Text(const QString& key) const;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pcChange(int index);
    void sgDrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void sgSelectCell(int col, int row);
    void cb_PrintorientationChange(int index);
    void cb_printerChange();
    void se_POffsetYChange(QSpinBox* sender);
    void se_POffsetXEnter();
    void se_POffsetXExit();
    void se_copysChange(int value);
    void sb_PrinterSetupClick();
    void sb_SavePrinterSetupClick();
    void btn_PreviewClick();
    void FormClose();

    void fitCells();
    void fillPrinters();
    void preselectPrinter();
    void passStartAndOrder();
    bool isOffsetEdit(const QWidget* w) const;
    void focusChanged(QWidget* old, QWidget* now);

    class CellDelegate;

    // The generated form (held by pointer: its namespace Ui clashes with the UI service's Ui()).
    struct Form;
    std::unique_ptr<Form> ui;
    TLabelPrint* m_job = nullptr;
    TsiLangLinked* m_siLangPrint = nullptr;
    int m_startLabel = 0; // the grid's Tag
    TPrintOrientation m_fillOrder = poLeft2Right; // the fill-order box's Tag
};
