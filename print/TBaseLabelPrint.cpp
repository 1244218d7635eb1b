/*
 * Implements the label sheet job. Most setters store a value and call Refresh, which does nothing
 * while an update is open. UpdatePagination turns records, copies and start label into the last
 * run position and a page count. DrawPage walks only the grid cells on the paper, in fill order,
 * and PrintLabelCell puts the data set on each cell's record before the print handler or
 * DrawDefaultLabel draws it.
 */
#include "TBaseLabelPrint.h"
#include "base/LangText.h"

#include "Graphic.h"
#include "base/Exceptions.h"
#include "base/MathUtil.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace
{
// No sheet holds more labels along one side than it has millimetres; a metre of paper at
// one label per millimetre is the most any page can hold.
void checkCellCount(int value, const char* messageKey)
{
    // Only the upper bound is checked, before the setter compares: 1001 throws naming 1001 and
    // 1000, while 0 passes and the setter ignores it.
    if (value > TBaseLabelPrint::MaxCellsPerAxis)
        throw Exception(
            LangText(messageKey, { QString::number(value), QString::number(TBaseLabelPrint::MaxCellsPerAxis) }));
}

// The cells 1..count along one axis whose span [origin + step (k - 1), + size) reaches into
// [from, to), give or take the pixel that rounding moves an edge: a page costs only the cells
// on it. Cells that do not advance all lie in one place.
std::pair<int, int> cellsWithin(double origin, double step, double size, int from, int to, int count)
{
    // A step that is not positive, NaN included, returns 1..count.
    if (!(step > 0))
        return { 1, count };
    // Example: origin 100, step 60 (label 50, gap 10), from 300, to 500: first = floor(149 / 60) +
    // 2 = 4, as cell 3 spans 220..270 and cell 4 280..330; last = ceil(401 / 60) = 7, as cell 7
    // starts at 460 and cell 8 at 520.
    const double first = std::floor((from - origin - qMax(size, 0.0) - 1) / step) + 2;
    const double last = std::ceil((to - origin + 1) / step);
    // Bounding before the int cast keeps large values in range; first may reach count + 1, an
    // empty range the loops skip.
    return { int(qBound(1.0, first, double(count) + 1)), int(qBound(0.0, last, double(count))) };
}
} // namespace

TBaseLabelPrint::TBaseLabelPrint(TComponent* owner)
    : TCustomPrintJob(owner)
{
    // The parts refresh the job while they are built; nothing is there to show yet.
    BeginUpdate();
    m_label = std::make_unique<TPLabel>(this);
    m_border = std::make_unique<TPageBorder>(this);
    m_dataLink = std::make_unique<TBaseLabelDataLink>(this);
    m_ctDataLink = std::make_unique<TDataLink>();
    // The control list is given the data link, so the link must exist first.
    m_layoutList = std::make_unique<TPControlList>(this, m_dataLink.get());
    SetPrintOption(poPrintLayout);
    SetCopies(1);
    SetPageHeight(297);
    SetPageWidth(210);
    // Values below 1 are ignored, so both counts stay 0 and no cells are drawn until they are set.
    SetPColCount(0);
    SetPRowCount(0);
    SetPColDist(0);
    SetPRowDist(0);
    EndUpdate();
}

TBaseLabelPrint::~TBaseLabelPrint()
{
    // Ends the registration made in SetLabelDesign before the job goes.
    if (m_labelDesign)
        m_labelDesign->RemoveLabelPrint(this);
    m_labelDesign = nullptr;
    BeginUpdate();
    // The control list goes first, since it was given the data link reset below.
    m_layoutList.reset();
    m_label.reset();
    m_border.reset();
    m_dataLink.reset();
    m_ctDataLink.reset();
}

// --- settings

void TBaseLabelPrint::SetDataSource(TDataSource* value)
{
    // The old source's notification is dropped only when a different one replaces it; registering
    // the new one lets Notification clear the link when that source is removed.
    if (TDataSource* old = m_dataLink->DataSource(); old && old != value)
        RemoveFreeNotification(old);
    if (value)
        FreeNotification(value);
    m_dataLink->SetDataSource(value);
}

void TBaseLabelPrint::SetCTDataSource(TDataSource* value)
{
    m_ctDataLink->SetDataSource(value);
}

void TBaseLabelPrint::SetLabelDesign(TLabelDesign* value)
{
    if (value == m_labelDesign)
        return;
    if (m_labelDesign)
        m_labelDesign->RemoveLabelPrint(this);
    // The old design's controls leave the list first; with nullptr it stays empty and HasLayout is
    // false.
    m_layoutList->Clear();
    m_labelDesign = value;
    // The registration is the link both ways: the layout tells its jobs when it goes.
    if (value) {
        m_layoutList->SetMiddleControl(value->Middle());
        m_layoutList->SetSignatureControl(value->Signature());
        for (int i = 0; i < value->FieldsCount(); ++i)
            m_layoutList->AddControl(value->GetField(i));
        value->AddLabelPrint(this);
    }
}

void TBaseLabelPrint::SetStartLabelIdx(int value)
{
    if (value == m_startLabelIdx)
        return;
    // Not range-checked here; a start below 1 becomes 1 at the next pagination.
    m_startLabelIdx = value;
    Refresh();
}

void TBaseLabelPrint::SetPrintOption(TPrintOption value)
{
    if (value == m_printOption)
        return;
    m_printOption = value;
    Refresh();
}

void TBaseLabelPrint::SetPrintOrientation(TPrintOrientation value)
{
    if (value == m_printOrientation)
        return;
    m_printOrientation = value;
    Refresh();
}

void TBaseLabelPrint::SetBorder(TPageBorder* value)
{
    // Copies the given border's sides into the job's own; nullptr or its own border changes
    // nothing.
    if (value && value != m_border.get())
        m_border->Assign(value);
}

void TBaseLabelPrint::SetPageHeight(int mm)
{
    if (mm == m_pageHeight)
        return;
    m_pageHeight = mm;
    SetPaperHeight(mm);
}

void TBaseLabelPrint::SetPageWidth(int mm)
{
    if (mm == m_pageWidth)
        return;
    m_pageWidth = mm;
    SetPaperWidth(mm);
}

void TBaseLabelPrint::SetMaxFields(int value)
{
    if (value == m_maxFields)
        return;
    m_maxFields = value;
    Refresh();
}

void TBaseLabelPrint::SetPrintOffsetX(int mm)
{
    m_printOffsetX = mm;
    Refresh();
}

void TBaseLabelPrint::SetPrintOffsetY(int mm)
{
    m_printOffsetY = mm;
    Refresh();
}

void TBaseLabelPrint::SetPColCount(int value)
{
    checkCellCount(value, "err_too_many_columns");
    if (value == m_pColCount || value < 1)
        return;
    m_pColCount = value;
    Refresh();
}

void TBaseLabelPrint::SetPRowCount(int value)
{
    checkCellCount(value, "err_too_many_rows");
    if (value == m_pRowCount || value < 1)
        return;
    m_pRowCount = value;
    Refresh();
}

void TBaseLabelPrint::SetPColDist(double mm)
{
    // NaN fails !(mm >= 0) as well as negatives.
    if (mm == m_pColDist || !(mm >= 0))
        return;
    m_pColDist = mm;
    Refresh();
}

void TBaseLabelPrint::SetPRowDist(double mm)
{
    if (mm == m_pRowDist || !(mm >= 0))
        return;
    m_pRowDist = mm;
    Refresh();
}

void TBaseLabelPrint::SetLabel(TPLabel* value)
{
    if (value && value != m_label.get())
        m_label->Assign(value);
}

void TBaseLabelPrint::SetCopies(int value)
{
    // m_copies is a quint16, so values outside 1..65535 are ignored.
    if (value == m_copies || value < 1 || value > std::numeric_limits<quint16>::max())
        return;
    m_copies = quint16(value);
    Refresh();
}

// --- state

TDataSet* TBaseLabelPrint::dataSet() const
{
    TDataSource* source = m_dataLink ? m_dataLink->DataSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}

bool TBaseLabelPrint::IsDataMode() const
{
    if (m_printOption != poPrintData)
        return false;
    const TDataSet* ds = dataSet();
    // An inactive or empty data set makes poPrintData paginate like layout mode: one page, no
    // record positioning.
    return ds && ds->Active() && ds->RecordCount() > 0;
}

bool TBaseLabelPrint::HasLayout() const
{
    return m_labelDesign && m_layoutList->FieldCount() > 0;
}

void TBaseLabelPrint::Refresh()
{
    if (m_updateCount == 0)
        TCustomPrintJob::Refresh();
}

bool TBaseLabelPrint::UpdatePagination()
{
    // The start label is settled here rather than while a page is drawn.
    const bool startChanged = m_startLabelIdx < 1;
    if (startChanged)
        m_startLabelIdx = 1;
    const qint64 perPage = LabelsPerPage();
    if (IsDataMode()) {
        // Example: 3 x 8 cells (24 per page), 50 records, 2 copies, start 5: total = 100 + 4 =
        // 104; pages = (104 + 23) / 24 = 5, as four pages hold only 96. qint64 keeps records times
        // copies from overflowing.
        m_totalLabels = qint64(dataSet()->RecordCount()) * m_copies + m_startLabelIdx - 1;
        const qint64 pages = perPage > 0 ? (m_totalLabels + perPage - 1) / perPage : 1;
        SetPageCount(int(qMin<qint64>(pages, std::numeric_limits<int>::max())));
    } else {
        m_totalLabels = perPage + m_startLabelIdx - 1;
        SetPageCount(1);
    }
    // True only when this call raised the start label to 1.
    return startChanged;
}

void TBaseLabelPrint::ResolutionChanged()
{
    // Device sizes are cached, so the label, its border and the page border recompute them.
    m_label->UpdateDeviceSize();
    m_label->Border()->UpdateDeviceMargins();
    m_border->UpdateDeviceMargins();
}

void TBaseLabelPrint::Notification(TComponent* component, TOperation operation)
{
    TCustomPrintJob::Notification(component, operation);
    // Only removal of the linked data source matters here; the base class sees every notification
    // first.
    if (operation != TOperation::opRemove || !component)
        return;
    if (m_dataLink && component == m_dataLink->DataSource())
        SetDataSource(nullptr);
}

void TBaseLabelPrint::LabelDesignDestroyed(ILabelDesign* design)
{
    // Other designs are ignored; there is no RemoveLabelPrint call, since the registered design
    // itself is going.
    if (!m_labelDesign || design != static_cast<ILabelDesign*>(m_labelDesign.data()))
        return;
    m_labelDesign = nullptr;
    // The list holds controls taken from that design, so it is emptied too.
    m_layoutList->Clear();
}

// --- IBasePrintLabel

TPDesignerStyles TBaseLabelPrint::GetStyles() const
{
    TPDesignerStyles styles;
    if (m_label->Middle() > 0)
        styles |= fsMiddle;
    const TPLabelBorder* border = m_label->Border();
    // In the other orientation the bottom side counts as the left sign and the top as the right.
    if (m_label->Orientation() == poLeft2Right) {
        if (border->Left() > 0)
            styles |= fsLeftSign;
        if (border->Right() > 0)
            styles |= fsRightSign;
    } else {
        if (border->Bottom() > 0)
            styles |= fsLeftSign;
        if (border->Top() > 0)
            styles |= fsRightSign;
    }
    return styles;
}

bool TBaseLabelPrint::IsLeft2Right() const
{
    return m_label->Orientation() == poLeft2Right;
}

// --- geometry

void TBaseLabelPrint::BorderToDevice(
    TDeviceMargins& margins, double top, double left, double right, double bottom) const
{
    // Vertical sides use the Y conversion, horizontal ones X, each rounded to whole device units,
    // so the int casts in the rect helpers lose nothing.
    margins.Top = Round(MMToDeviceY(top));
    margins.Bottom = Round(MMToDeviceY(bottom));
    margins.Left = Round(MMToDeviceX(left));
    margins.Right = Round(MMToDeviceX(right));
}

QPoint TBaseLabelPrint::GetPageOrigin() const
{
    return QPoint(Round(MMToDeviceX(m_printOffsetX)), Round(MMToDeviceY(m_printOffsetY)));
}

TRect TBaseLabelPrint::GetLabelRect(int row, int col) const
{
    const QPoint origin = GetPageOrigin();
    const double dy = MMToDeviceY(m_pRowDist);
    const double dx = MMToDeviceX(m_pColDist);
    TRect r;
    // Each cell is computed from its own index, so rounding never accumulates: label height 500,
    // row gap 40 and origin y 100 put row 3 at 540 * 2 + 100 = 1180 to 1680.
    r.Top = Round((dy + m_label->DeviceHeight()) * (row - 1) + origin.y());
    r.Bottom = Round(r.Top + m_label->DeviceHeight());
    r.Left = Round((dx + m_label->DeviceWidth()) * (col - 1) + origin.x());
    r.Right = Round(r.Left + m_label->DeviceWidth());
    return r;
}

TRect TBaseLabelPrint::GetLabelInnerRect(const TRect& r) const
{
    const TDeviceMargins& d = m_label->Border()->DeviceMargins();
    return TRect(r.Left + int(d.Left), r.Top + int(d.Top), r.Right - int(d.Right), r.Bottom - int(d.Bottom));
}

TRect TBaseLabelPrint::GetMiddleRect(const TRect& r) const
{
    if (m_label->Middle() == 0)
        return TRect(0, 0, 0, 0);
    const TDeviceMargins& d = m_label->Border()->DeviceMargins();
    if (m_label->Orientation() == poLeft2Right) {
        const double m = MMToDeviceY(m_label->Middle());
        // The strip is centred across the label and keeps the inner margins along it: a 600-unit
        // label with a 200-unit middle leaves gaps of 200 on each side.
        const int gap = Round(((r.Bottom - r.Top) - m) / 2);
        return TRect(r.Left + int(d.Left), r.Top + gap, r.Right - int(d.Right), r.Bottom - gap);
    }
    const double m = MMToDeviceX(m_label->Middle());
    const int gap = Round(((r.Right - r.Left) - m) / 2);
    return TRect(r.Left + gap, r.Top + int(d.Top), r.Right - gap, r.Bottom - int(d.Bottom));
}

TRect TBaseLabelPrint::GetFieldRect(const TRect& area, int index) const
{
    if (m_maxFields < 1)
        return TRect();
    return SplitRect(area, IsLeft2Right() ? 1 : 0, m_maxFields, index);
}

// --- drawing

void TBaseLabelPrint::DrawPage(TCanvas& canvas, int pageIndex, const TRect& page, TDrawArea area, TDrawTarget target)
{
    // The base class draws first; fill, rewind and screen guide lines happen only for daPage,
    // while cells are drawn for any area.
    TCustomPrintJob::DrawPage(canvas, pageIndex, page, area, target);
    const auto guideLines = [&canvas, &page](int from, int to) {
        canvas.BrushStyle = TCanvas::bsClear;
        canvas.PenStyle = TCanvas::psDot;
        canvas.MoveTo(page.Left, from);
        canvas.LineTo(page.Left, to);
        canvas.MoveTo(page.Right, from);
        canvas.LineTo(page.Right, to);
        canvas.MoveTo(from, page.Top);
        canvas.LineTo(to, page.Top);
        canvas.MoveTo(from, page.Bottom);
        canvas.LineTo(to, page.Bottom);
    };
    if (area == daPage) {
        if (IsDataMode() && pageIndex == 1)
            dataSet()->First();
        if (m_printOption == poPrintLayout && target != dtPrint) {
            canvas.BrushColor = TColor(0xD8DDE0);
            canvas.FillRect(page);
        }
        if (target != dtPrint)
            guideLines(-5000, 50000);
    }
    if (m_pRowCount <= 0 || m_pColCount <= 0)
        return;
    const qint64 perPage = LabelsPerPage();
    const bool left2Right = m_printOrientation == poLeft2Right;
    const auto cell = [&](int row, int col) {
        // The position in fill order, also when the cells before it lie off the page.
        const int labelIndex = left2Right ? (row - 1) * m_pColCount + col : (col - 1) * m_pRowCount + row;
        // With 3 columns row by row, row 2 column 3 is label (2 - 1) * 3 + 3 = 6; column by column
        // with 8 rows it is (3 - 1) * 8 + 2 = 18. Label 6 on page 2 of 24-label pages is run
        // position 30.
        PrintLabelCell(canvas, pageIndex, area, target, row, col, labelIndex, perPage * (pageIndex - 1) + labelIndex);
    };
    // Labels reach into the page margins too: every cell on the paper is drawn.
    const QPoint origin = GetPageOrigin();
    // The negated page area offset is the paper's corner in page-area coordinates, so the ranges
    // cover the whole paper.
    const QPoint paperOrigin = -PageAreaOffset();
    const QSize paper = PaperSizeDevice();
    const auto rows = cellsWithin(origin.y(), MMToDeviceY(m_pRowDist) + m_label->DeviceHeight(),
        m_label->DeviceHeight(), paperOrigin.y(), paperOrigin.y() + paper.height(), m_pRowCount);
    const auto cols = cellsWithin(origin.x(), MMToDeviceX(m_pColDist) + m_label->DeviceWidth(), m_label->DeviceWidth(),
        paperOrigin.x(), paperOrigin.x() + paper.width(), m_pColCount);
    if (left2Right) {
        for (int row = rows.first; row <= rows.second; ++row)
            for (int col = cols.first; col <= cols.second; ++col)
                cell(row, col);
    } else {
        for (int col = cols.first; col <= cols.second; ++col)
            for (int row = rows.first; row <= rows.second; ++row)
                cell(row, col);
    }
    // In layout mode the guides are drawn again over the labels, printing included.
    if (m_printOption == poPrintLayout)
        guideLines(-50000, 50000);
}

void TBaseLabelPrint::PrintLabelCell(TCanvas& canvas, int pageIndex, TDrawArea area, TDrawTarget target, int row,
    int col, int labelIndex, qint64 runPosition)
{
    // Every position before the start label stays empty, on later pages too.
    if (runPosition < m_startLabelIdx)
        return;
    TDataSet* ds = nullptr;
    if (IsDataMode()) {
        // Positions past the last record and copy stay empty.
        if (runPosition > m_totalLabels)
            return;
        ds = dataSet();
        // Each cell rewinds and counts forward, so cells may be drawn in any order or skipped:
        // with start 5 and 2 copies, positions 5 and 6 show the first record, and 9 and 10 the
        // third, (10 - 5) / 2 = 2 moves on.
        ds->First();
        const qint64 offset = (runPosition - m_startLabelIdx) / qMax<int>(m_copies, 1);
        if (offset > 0)
            ds->MoveBy(int(qMin<qint64>(offset, std::numeric_limits<int>::max())));
    }
    bool printDefault = true;
    // The handler is chosen by the print option, not by IsDataMode, so poPrintData with an empty
    // data set still runs the data handler.
    const TOnLabelPrint& handler = m_printOption == poPrintData ? m_onPrintData : m_onPrintLayout;
    // Without a layout with fields, or with MaxFields below 1, no handler runs and the default
    // label is drawn.
    if (handler && HasLayout() && m_maxFields > 0)
        handler(this, m_layoutList.get(), canvas, area, target, pageIndex, row, col, labelIndex, printDefault);
    if (printDefault)
        DrawDefaultLabel(canvas, ds, area, target, pageIndex, row, col, labelIndex);
}

void TBaseLabelPrint::DrawDefaultLabel(
    TCanvas& canvas, TDataSet* ds, TDrawArea, TDrawTarget, int, int row, int col, int labelIndex)
{
    const TRect r = GetLabelRect(row, col);
    const TRect inner = GetLabelInnerRect(r);
    const TRect middle = GetMiddleRect(r);
    canvas.PenStyle = TCanvas::psSolid;
    canvas.Rectangle(r);
    canvas.PenStyle = TCanvas::psSolid;
    canvas.Rectangle(inner);
    if (m_label->Middle() > 0) {
        canvas.PenStyle = TCanvas::psDot;
        canvas.Rectangle(middle);
    }
    if (m_printOption == poPrintData) {
        const QString text
            = ds ? QStringLiteral("Dataset-Record %1").arg(ds->RecNo()) : QStringLiteral("Dataset not Active");
        DrawAlignedText(canvas, r, nullptr, false, clNone, true, taVCenter, taHCenter, ta0, text, false);
    } else {
        // The user's decimal separator, no group separator ("%3.1f").
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        // One decimal each, such as 70.0 x 37.0 with a point separator.
        const QString text = locale.toString(m_label->LWidth(), 'f', 1) + QStringLiteral(" x ")
            + locale.toString(m_label->LHeight(), 'f', 1);
        if (m_label->Orientation() == poTop2Bottom)
            DrawAlignedTextRotated90(canvas, r, nullptr, false, clNone, true, taVCenter, taHCenter, ta0, text, false);
        else
            DrawAlignedText(canvas, r, nullptr, false, clNone, true, taVCenter, taHCenter, ta0, text, false);
    }
    DrawAlignedText(canvas, r, nullptr, false, clNone, true, taTop, taLeft, ta90, QString::number(labelIndex), false);
}
