/*
 * Builds the Standard layout's seven fields at construction and keeps a list of print jobs it does
 * not own. The jobs are told when the layout is destroyed and walked on Refresh. Each walk copies
 * the list first and checks membership before each call, since a job may unregister during a
 * callback. Field setters copy settings into the owned fields instead of replacing them.
 */
#include "standard/TLabelDesign.h"

#include "SystemHelpers.h"

namespace
{
// Registers TLabelDesign as a component class once, at static initialisation.
const bool kRegistered = [] {
    RegisterComponentClass<TLabelDesign>();
    return true;
}();
} // namespace

TLabelDesign::TLabelDesign(TComponent* owner)
    : TComponent(owner)
{
    (void)kRegistered;
    m_field1 = std::make_unique<TPControl>(this, 1);
    m_field2 = std::make_unique<TPControl>(this, 2);
    m_field3 = std::make_unique<TPControl>(this, 3);
    m_field4 = std::make_unique<TPControl>(this, 4);
    m_field5 = std::make_unique<TPControl>(this, 5);
    // The middle field uses column 1, as Field1 does.
    m_middle = std::make_unique<TPControl>(this, 1);
    m_signature = std::make_unique<TPSignature>(this, 1);
}

TLabelDesign::~TLabelDesign()
{
    // Tell the registered jobs now, while the list and the fields still exist; the fields go
    // with their members, signature first.
    const QList<IBasePrintLabel*> jobs = m_printJobs.ToList();
    for (IBasePrintLabel* job : jobs)
        if (m_printJobs.IndexOf(job) >= 0)
            job->LabelDesignDestroyed(this);
    m_printJobs.Clear();
}

void TLabelDesign::AddLabelPrint(IBasePrintLabel* printJob)
{
    if (printJob)
        m_printJobs.Add(printJob);
}

void TLabelDesign::RemoveLabelPrint(IBasePrintLabel* printJob)
{
    m_printJobs.Remove(printJob);
}

// GetField(4) gives Field5, while GetField(5) or GetField(-1) falls to Field1.
TPControl* TLabelDesign::GetField(int index) const
{
    switch (index) {
    case 1:
        return m_field2.get();
    case 2:
        return m_field3.get();
    case 3:
        return m_field4.get();
    case 4:
        return m_field5.get();
    default:
        return m_field1.get();
    }
}

QString TLabelDesign::SaveToString()
{
    return ComponentToString(this);
}

ReadStop TLabelDesign::LoadFromString(const QString& text)
{
    return StringToComponent(text, this);
}

void TLabelDesign::Refresh()
{
    const QList<IBasePrintLabel*> jobs = m_printJobs.ToList();
    for (IBasePrintLabel* job : jobs) {
        if (m_printJobs.IndexOf(job) < 0)
            continue;
        job->CheckLabelDesign();
        if (m_printJobs.IndexOf(job) < 0)
            continue;
        job->Refresh();
    }
}

void TLabelDesign::assignField(TPControl* field, const TPControl* value)
{
    // Each of the six setters refreshes the layout when its value changes, and SetFont always
    // does, so one assignment can refresh every print job up to six times.
    if (!value || value == field)
        return;
    field->SetFont(value->Font());
    field->SetBackcolor(value->Backcolor());
    field->SetHAlignment(value->HAlignment());
    field->SetVAlignment(value->VAlignment());
    field->SetAngle(value->Angle());
    field->SetStyles(value->Styles());
}
