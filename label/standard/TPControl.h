#pragma once
#include "Graphic.h"
#include "Interfaces.h"

#include "component/Component.h"
#include "data/DataSet.h"
#include "graphics/TCanvas.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"
#include "graphics/TRect.h"

#include <QPointer>
#include <QString>
#include <functional>

// One field of a Standard label: the look of the field and the position of the data column
// whose value it shows in the current record of the print job's data source.
class TPControl : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(TColor Backcolor READ Backcolor WRITE SetBackcolor)
    Q_PROPERTY(Graphic::THAlignment HAlignment READ HAlignment WRITE SetHAlignment)
    Q_PROPERTY(Graphic::TVAlignment VAlignment READ VAlignment WRITE SetVAlignment)
    Q_PROPERTY(Graphic::TAngle Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(LabelTypes::TPControlStyles Styles READ Styles WRITE SetStyles)
public:
    // The routine every field draws its text with: DrawAlignedText's arguments.
    using DrawTextProc = std::function<void(TCanvas& canvas, const TRect& rect, const TFont* font, bool outline,
        TColor backColor, bool transparent, TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text,
        bool shrinkToFit)>;

    // owner is told of every change and is not owned; column is the 0-based position of the
    // field's column in the print job's data set.
    TPControl(ILabelDesign* owner, int column, QObject* qparent = nullptr);
    ~TPControl() override;

    // The text to draw: the column's value in the current record, or "Field%d" without data.
    virtual QString GetText() const;
    // A data source with an open data set.
    bool HasData() const;

    // Each draws nothing without fsPrint in Styles. rotated: the label is oriented from top
    // to bottom, so the field is turned by a further 90 degrees.
    void Draw(TCanvas& canvas, const TRect& rect, bool rotated);
    // Turned by 180 degrees, for the mirrored copy beyond the middle strip.
    void DrawReverse(TCanvas& canvas, const TRect& rect, bool rotated);
    void DrawWith(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, TVAlignment vAlign,
        THAlignment hAlign, TAngle angle, bool rotated);
    void DrawTurned(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, TVAlignment vAlign,
        THAlignment hAlign, TAngle angle, const QString& text);

    // Tells the owning layout (sender is not read).
    void Changed(QObject* sender = nullptr);

    TFont* Font() const { return m_font; }
    // Copies the given font's settings, then notifies once more (also for the own font).
    void SetFont(TFont* font);
    TColor Backcolor() const { return m_backcolor; }
    void SetBackcolor(TColor value);
    THAlignment HAlignment() const { return m_hAlignment; }
    void SetHAlignment(THAlignment value);
    TVAlignment VAlignment() const { return m_vAlignment; }
    void SetVAlignment(TVAlignment value);
    TAngle Angle() const { return m_angle; }
    void SetAngle(TAngle value);
    TPControlStyles Styles() const { return m_styles; }
    void SetStyles(TPControlStyles value);

    ILabelDesign* LabelDesign() const { return m_owner; }
    int Column() const { return m_column; }
    // The data source of the print job that resolved the field last; held weakly.
    TDataSource* DataSource() const { return m_dataSource.data(); }
    void SetDataSource(TDataSource* dataSource) { m_dataSource = dataSource; }

    // Replaces the drawing routine (tests record the calls); an empty one restores
    // DrawAlignedText.
    static void SetDrawTextProc(DrawTextProc proc);

protected:
    TPControl(ILabelDesign* owner, int column, TAngle angle, QObject* qparent);
    // The column's value in the current record as text; the data set's list-index error
    // when the column is not among its fields.
    QString DataText() const;

private:
    void drawText(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, bool transparent,
        TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text);

    ILabelDesign* m_owner;
    TColor m_backcolor = clNone;
    THAlignment m_hAlignment = taHAuto;
    TVAlignment m_vAlignment = taVAuto;
    TAngle m_angle = ta0;
    TFont* m_font;
    int m_column;
    TPControlStyles m_styles = TPControlStyles(fsView) | fsPrint;
    QPointer<TDataSource> m_dataSource;
};
