#pragma once
#include "standard/IPControlLink.h"
#include "standard/TPControl.h"

#include <QPointer>

class TPControlList;

// Binds one field of a layout to one print job: the field gets the job's data source before
// it reports its text or draws, and is drawn with the job's label orientation.
class TPControlLink : public IPControlLink
{
public:
    // control may be absent; then the link reports and draws nothing.
    TPControlLink(TPControlList* list, TPControl* control);

    // The field, after handing it the print job's data source.
    TPControl* GetControl();
    // The field without touching it.
    TPControl* Control() const { return m_control.data(); }
    void SetControl(TPControl* control) { m_control = control; }
    TPControlList* List() const { return m_list; }

    TPControlStyles GetStyles() override;
    QString GetText() override;
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void DrawWith(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, TVAlignment vAlign,
        THAlignment hAlign, TAngle angle) override;
    void DrawReverse(TCanvas& canvas, const TRect& rect) override;

private:
    TPControlList* m_list;
    QPointer<TPControl> m_control; // the layout owns it
};
