/*
 * Implements one Standard layout field. Its text comes from a column of an active data set, or
 * else a placeholder. Drawing goes through one replaceable text procedure shared by all fields,
 * and each change of a setting calls the owning layout's Refresh. Draw, DrawReverse and DrawWith
 * draw nothing without the fsPrint style. The reverse draw passes the alignments through
 * MirrorVAlignment and MirrorHAlignment and the angle through RotateAngle180; a rotated draw
 * further passes the angle through RotateAngle90 in DrawTurned.
 */
#include "standard/TPControl.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

namespace
{
// Empty until SetDrawTextProc sets it; while it is empty, drawText falls back to DrawAlignedText.
TPControl::DrawTextProc& drawTextProc()
{
    static TPControl::DrawTextProc proc;
    return proc;
}
} // namespace

TPControl::TPControl(ILabelDesign* owner, int column, QObject* qparent)
    : TPControl(owner, column, ta0, qparent)
{
}

// The font is a child of the field, and its Changed signal is forwarded to the owner's Refresh.
TPControl::TPControl(ILabelDesign* owner, int column, TAngle angle, QObject* qparent)
    : TPersistent(qparent)
    , m_owner(owner)
    , m_angle(angle)
    , m_font(new TFont(this))
    , m_column(column)
{
    connect(m_font, &TFont::Changed, this, [this] { Changed(m_font); });
}

TPControl::~TPControl() = default;

void TPControl::SetDrawTextProc(DrawTextProc proc)
{
    drawTextProc() = std::move(proc);
}

bool TPControl::HasData() const
{
    // True only when there is a data source whose data set exists and is active.
    const TDataSource* source = m_dataSource.data();
    return source && source->DataSet() && source->DataSet()->Active();
}

QString TPControl::DataText() const
{
    // Callers check HasData first. A column of 5 in a data set with 3 fields throws Exception
    // naming the index.
    const TDataSet* dataSet = m_dataSource->DataSet();
    if (m_column < 0 || m_column >= dataSet->FieldCount())
        throw Exception(LangText("err_list_index", { QString::number(m_column) }));
    return dataSet->FieldText(m_column);
}

QString TPControl::GetText() const
{
    if (HasData())
        return DataText();
    // Without data, column 3 shows as "Field3".
    return QStringLiteral("Field%1").arg(m_column);
}

void TPControl::drawText(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, bool transparent,
    TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text)
{
    const DrawTextProc& proc = drawTextProc();
    if (proc)
        proc(canvas, rect, font, false, backColor, transparent, vAlign, hAlign, angle, text, false);
    else
        DrawAlignedText(canvas, rect, font, false, backColor, transparent, vAlign, hAlign, angle, text, false);
}

void TPControl::DrawTurned(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, TVAlignment vAlign,
    THAlignment hAlign, TAngle angle, const QString& text)
{
    // Only the angle is turned before drawing; the other settings pass through unchanged.
    drawText(canvas, rect, font, backColor, false, vAlign, hAlign, RotateAngle90(angle), text);
}

void TPControl::Draw(TCanvas& canvas, const TRect& rect, bool rotated)
{
    if (!m_styles.testFlag(fsPrint))
        return;
    // The background is painted as on the mirrored copy: a colour set for the field shows
    // on both copies.
    if (rotated)
        DrawTurned(canvas, rect, m_font, m_backcolor, m_vAlignment, m_hAlignment, m_angle, GetText());
    else
        drawText(canvas, rect, m_font, m_backcolor, false, m_vAlignment, m_hAlignment, m_angle, GetText());
}

void TPControl::DrawReverse(TCanvas& canvas, const TRect& rect, bool rotated)
{
    if (!m_styles.testFlag(fsPrint))
        return;
    const TVAlignment vAlign = MirrorVAlignment(m_vAlignment);
    const THAlignment hAlign = MirrorHAlignment(m_hAlignment);
    const TAngle angle = RotateAngle180(m_angle);
    if (rotated)
        DrawTurned(canvas, rect, m_font, m_backcolor, vAlign, hAlign, angle, GetText());
    else
        drawText(canvas, rect, m_font, m_backcolor, false, vAlign, hAlign, angle, GetText());
}

void TPControl::DrawWith(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, TVAlignment vAlign,
    THAlignment hAlign, TAngle angle, bool rotated)
{
    if (!m_styles.testFlag(fsPrint))
        return;
    if (rotated)
        DrawTurned(canvas, rect, font, backColor, vAlign, hAlign, angle, GetText());
    else
        drawText(canvas, rect, font, backColor, false, vAlign, hAlign, angle, GetText());
}

void TPControl::Changed(QObject*)
{
    // A field with no owner reports its change to nobody.
    if (m_owner)
        m_owner->Refresh();
}

void TPControl::SetFont(TFont* font)
{
    // A null font, or the field's own font, skips the copy but still refreshes the owner.
    if (font && font != m_font)
        m_font->Assign(*font);
    Changed(this);
}

void TPControl::SetBackcolor(TColor value)
{
    // The colours are compared by their raw value.
    if (value.value == m_backcolor.value)
        return;
    m_backcolor = value;
    Changed(this);
}

void TPControl::SetHAlignment(THAlignment value)
{
    if (value == m_hAlignment)
        return;
    m_hAlignment = value;
    Changed(this);
}

void TPControl::SetVAlignment(TVAlignment value)
{
    if (value == m_vAlignment)
        return;
    m_vAlignment = value;
    Changed(this);
}

void TPControl::SetAngle(TAngle value)
{
    if (value == m_angle)
        return;
    m_angle = value;
    Changed(this);
}

void TPControl::SetStyles(TPControlStyles value)
{
    if (value == m_styles)
        return;
    m_styles = value;
    Changed(this);
}
