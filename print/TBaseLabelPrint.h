#pragma once
#include "Interfaces.h"
#include "TBaseLabelDataLink.h"
#include "TPLabel.h"
#include "TPageBorder.h"
#include "printing/TCustomPrintJob.h"
#include "standard/TLabelDesign.h"
#include "standard/TPControlList.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace LabelPrintTypes
{
Q_NAMESPACE
// poPrintData: one label per record and copy; poPrintLayout: one page of empty labels.
enum TPrintOption { poPrintData, poPrintLayout };
Q_ENUM_NS(TPrintOption)
} // namespace LabelPrintTypes
// The enumerations and their values are used unqualified throughout.
using LabelPrintTypes::poPrintData;
using LabelPrintTypes::poPrintLayout;
using LabelPrintTypes::TPrintOption;

class TBaseLabelPrint;

// The per-label print event. In data mode the job's data set stands on the cell's record.
// Leaving PrintDefault true lets the job draw its default label into the cell afterwards.
using TOnLabelPrint = std::function<void(TBaseLabelPrint* Sender, TPControlList* Layout, TCanvas& TheCanvas,
    TDrawArea Area, TDrawTarget Target, int PageIndex, int Row, int Col, int LabelIndex, bool& PrintDefault)>;

// The print job for sheets of labels: rows x columns of labels of one size with gaps between
// them, inside the page margins. In data mode one label per record and copy, from the start
// position on the first sheet over as many pages as needed; in layout mode one page of the
// empty layout. Label positions are counted from 1 over all pages ("run positions").
class TBaseLabelPrint : public TCustomPrintJob, public IBasePrintLabel
{
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(TDataSource* CTDataSource READ CTDataSource WRITE SetCTDataSource)
    Q_PROPERTY(TLabelDesign* LabelDesign READ LabelDesign WRITE SetLabelDesign)
    Q_PROPERTY(int StartLabelIdx READ StartLabelIdx WRITE SetStartLabelIdx)
    Q_PROPERTY(LabelPrintTypes::TPrintOption PrintOption READ PrintOption WRITE SetPrintOption)
    Q_PROPERTY(LabelTypes::TPrintOrientation PrintOrientation READ PrintOrientation WRITE SetPrintOrientation)
    Q_PROPERTY(TPageBorder* _Border READ Border WRITE SetBorder)
    Q_PROPERTY(int _PageHeight READ PageHeight WRITE SetPageHeight)
    Q_PROPERTY(int _PageWidth READ PageWidth WRITE SetPageWidth)
    Q_PROPERTY(int MaxFields READ MaxFields WRITE SetMaxFields)
    Q_PROPERTY(int PrintOffsetX READ PrintOffsetX WRITE SetPrintOffsetX)
    Q_PROPERTY(int PrintOffsetY READ PrintOffsetY WRITE SetPrintOffsetY)
    Q_PROPERTY(int _PColCount READ PColCount WRITE SetPColCount)
    Q_PROPERTY(double _PRowDist READ PRowDist WRITE SetPRowDist)
    Q_PROPERTY(int _PRowCount READ PRowCount WRITE SetPRowCount)
    Q_PROPERTY(double _PColDist READ PColDist WRITE SetPColDist)
    Q_PROPERTY(TPLabel* _Label READ Label WRITE SetLabel)
public:
    Q_INVOKABLE explicit TBaseLabelPrint(TComponent* owner = nullptr);
    ~TBaseLabelPrint() override;

    // --- settings; each setter refreshes the job (see Refresh) when it stores
    TDataSource* DataSource() const { return m_dataLink->DataSource(); }
    void SetDataSource(TDataSource* value);
    // The colour table's data source, held for the label designer.
    TDataSource* CTDataSource() const { return m_ctDataLink->DataSource(); }
    void SetCTDataSource(TDataSource* value);
    TLabelDesign* LabelDesign() const { return m_labelDesign; }
    void SetLabelDesign(TLabelDesign* value);
    int StartLabelIdx() const { return m_startLabelIdx; }
    void SetStartLabelIdx(int value);
    TPrintOption PrintOption() const { return m_printOption; }
    void SetPrintOption(TPrintOption value);
    // Fill order of the cells: row by row (poLeft2Right) or column by column.
    TPrintOrientation PrintOrientation() const { return m_printOrientation; }
    void SetPrintOrientation(TPrintOrientation value);
    TPageBorder* Border() const { return m_border.get(); }
    void SetBorder(TPageBorder* value);
    // Paper size in whole millimetres.
    int PageHeight() const { return m_pageHeight; }
    void SetPageHeight(int mm);
    int PageWidth() const { return m_pageWidth; }
    void SetPageWidth(int mm);
    // Fields (stripes) of one label.
    int MaxFields() const { return m_maxFields; }
    void SetMaxFields(int value);
    // Position of the label grid in the page area, whole millimetres; stored also unchanged.
    int PrintOffsetX() const { return m_printOffsetX; }
    void SetPrintOffsetX(int mm);
    int PrintOffsetY() const { return m_printOffsetY; }
    void SetPrintOffsetY(int mm);
    // Rows and columns per page: at least 1 once set (a new job has 0); below 1 is ignored,
    // above MaxCellsPerAxis refused with an Exception naming the value.
    static constexpr int MaxCellsPerAxis = 1000;
    int PColCount() const { return m_pColCount; }
    void SetPColCount(int value);
    int PRowCount() const { return m_pRowCount; }
    void SetPRowCount(int value);
    // Gaps between columns and rows in millimetres, not negative.
    double PColDist() const { return m_pColDist; }
    void SetPColDist(double mm);
    double PRowDist() const { return m_pRowDist; }
    void SetPRowDist(double mm);
    TPLabel* Label() const { return m_label.get(); }
    void SetLabel(TPLabel* value);
    // Labels printed for each record; 0 is refused.
    int Copies() const { return m_copies; }
    void SetCopies(int value);
    const TOnLabelPrint& OnPrintData() const { return m_onPrintData; }
    void SetOnPrintData(TOnLabelPrint handler) { m_onPrintData = std::move(handler); }
    const TOnLabelPrint& OnPrintLayout() const { return m_onPrintLayout; }
    void SetOnPrintLayout(TOnLabelPrint handler) { m_onPrintLayout = std::move(handler); }

    // --- state
    // The last run position of the labels, as of the last pagination.
    qint64 TotalLabels() const { return m_totalLabels; }
    qint64 LabelsPerPage() const { return qint64(m_pColCount) * m_pRowCount; }
    // poPrintData with an open data set that holds a record.
    bool IsDataMode() const;
    // A layout is assigned and has fields.
    bool HasLayout() const;
    TPControlList* LayoutList() const { return m_layoutList.get(); }
    int UpdateCount() const { return m_updateCount; }

    // --- updates: nested; while above 0 no refresh reaches the previews, and a skipped
    // refresh is not remembered. EndUpdate does not refresh.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate()
    {
        if (m_updateCount > 0)
            --m_updateCount;
    }
    void Refresh() override;

    // --- IBasePrintLabel
    TPDesignerStyles GetStyles() const override;
    bool IsLeft2Right() const override;
    void CheckLabelDesign() override { }
    void LabelDesignDestroyed(ILabelDesign* design) override;

    // --- geometry, device units of the page area
    void BorderToDevice(TDeviceMargins& margins, double top, double left, double right, double bottom) const;
    QPoint GetPageOrigin() const;
    // Label cell at row and column, from 1.
    TRect GetLabelRect(int row, int col) const;
    TRect GetLabelInnerRect(const TRect& labelRect) const;
    // The middle strip; (0, 0, 0, 0) without one.
    TRect GetMiddleRect(const TRect& labelRect) const;
    // Stripe index (from 0) of MaxFields stripes of area; empty when MaxFields is below 1.
    TRect GetFieldRect(const TRect& area, int index) const;

    void DrawDefaultLabel(TCanvas& canvas, TDataSet* dataSet, TDrawArea area, TDrawTarget target, int pageIndex,
        int row, int col, int labelIndex);

    void Notification(TComponent* component, TOperation operation) override;

protected:
    bool UpdatePagination() override;
    void DrawPage(TCanvas& canvas, int pageIndex, const TRect& pageRect, TDrawArea area, TDrawTarget target) override;
    void ResolutionChanged() override;
    void PrintLabelCell(TCanvas& canvas, int pageIndex, TDrawArea area, TDrawTarget target, int row, int col,
        int labelIndex, qint64 runPosition);

private:
    TDataSet* dataSet() const;

    std::unique_ptr<TPLabel> m_label;
    std::unique_ptr<TBaseLabelDataLink> m_dataLink;
    std::unique_ptr<TDataLink> m_ctDataLink;
    std::unique_ptr<TPControlList> m_layoutList;
    TPrintOrientation m_printOrientation = poLeft2Right;
    int m_pRowCount = 0;
    int m_pColCount = 0;
    double m_pColDist = 0;
    double m_pRowDist = 0;
    int m_printOffsetX = 0;
    int m_printOffsetY = 0;
    std::unique_ptr<TPageBorder> m_border;
    int m_pageHeight = 0;
    int m_pageWidth = 0;
    qint64 m_totalLabels = 0;
    int m_maxFields = 0;
    int m_startLabelIdx = 0;
    TPrintOption m_printOption = poPrintData;
    TOnLabelPrint m_onPrintData;
    TOnLabelPrint m_onPrintLayout;
    QPointer<TLabelDesign> m_labelDesign;
    quint16 m_copies = 0;
    int m_updateCount = 0;
};
