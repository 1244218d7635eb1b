/*
 * Forwards a print job's questions and drawing calls to one field, first handing the field the
 * job's data source and passing the job's orientation as the rotated flag. The field is held in a
 * QPointer, so a deleted field reads as null and each call then returns an empty result or draws
 * nothing.
 */
#include "standard/TPControlLink.h"

#include "standard/TPControlList.h"

TPControlLink::TPControlLink(TPControlList* list, TPControl* control)
    : m_list(list)
    , m_control(control)
{
}

TPControl* TPControlLink::GetControl()
{
    // This runs on every call, so the field's DataSource is whichever job asked last.
    if (m_control)
        m_control->SetDataSource(m_list->GetDataSource());
    return m_control.data();
}

TPControlStyles TPControlLink::GetStyles()
{
    TPControl* control = GetControl();
    return control ? control->Styles() : TPControlStyles();
}

QString TPControlLink::GetText()
{
    TPControl* control = GetControl();
    return control ? control->GetText() : QString();
}

void TPControlLink::Draw(TCanvas& canvas, const TRect& rect)
{
    if (!m_control)
        return;
    const bool rotated = m_list->Skipped();
    GetControl()->Draw(canvas, rect, rotated);
}

void TPControlLink::DrawWith(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor,
    TVAlignment vAlign, THAlignment hAlign, TAngle angle)
{
    if (!m_control)
        return;
    const bool rotated = m_list->Skipped();
    GetControl()->DrawWith(canvas, rect, font, backColor, vAlign, hAlign, angle, rotated);
}

void TPControlLink::DrawReverse(TCanvas& canvas, const TRect& rect)
{
    if (!m_control)
        return;
    const bool rotated = m_list->Skipped();
    GetControl()->DrawReverse(canvas, rect, rotated);
}
