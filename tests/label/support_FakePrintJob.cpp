/*
 * Refresh and CheckLabelDesign append "<name>.Refresh" or "<name>.Check" to the log when one is
 * given, then run the optional hook. SetLabelDesign keeps the job's registration with a layout and
 * the view's controls in step: it drops the old layout, clears the view, links the new layout's
 * middle, signature and fields, and then registers.
 */
#include "support_FakePrintJob.h"

FakePrintJob::FakePrintJob(const QString& n, QStringList* l)
    : name(n)
    , log(l)
    , view(this, &dataLink)
{
}

FakePrintJob::~FakePrintJob()
{
    // Unregisters from the current layout and clears the view before the job goes away.
    SetLabelDesign(nullptr);
}

void FakePrintJob::Refresh()
{
    ++refreshes;
    if (log)
        log->append(name + QStringLiteral(".Refresh"));
    if (onRefresh)
        onRefresh();
}

void FakePrintJob::CheckLabelDesign()
{
    if (log)
        log->append(name + QStringLiteral(".Check"));
    if (onCheck)
        onCheck();
}

void FakePrintJob::SetLabelDesign(TLabelDesign* design)
{
    if (design == m_design)
        return;
    if (m_design)
        m_design->RemoveLabelPrint(this);
    view.Clear();
    m_design = design;
    if (!design)
        return;
    view.SetMiddleControl(design->Middle());
    view.SetSignatureControl(design->Signature());
    for (int i = 0; i < design->FieldsCount(); ++i)
        view.AddControl(design->GetField(i));
    design->AddLabelPrint(this);
}

void FakePrintJob::LabelDesignDestroyed(ILabelDesign* design)
{
    // Notices about any layout other than the current one are ignored. m_design is a QPointer, so
    // it reads null once that layout object has been deleted.
    if (!m_design || design != static_cast<ILabelDesign*>(m_design.data()))
        return;
    m_design = nullptr;
    view.Clear();
}
