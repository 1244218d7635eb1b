#include "standard/TLabelDesign.h"

#include "SystemHelpers.h"

namespace
{
const bool kRegistered = [] {
    RegisterComponentClass<TLabelDesign>();
    return true;
}();
} // namespace

TLabelDesign::TLabelDesign(TComponent* owner)
    : TComponent(owner)
{
    (void)kRegistered;
    m_field1 = new TPControl(this, 1);
    m_field2 = new TPControl(this, 2);
    m_field3 = new TPControl(this, 3);
    m_field4 = new TPControl(this, 4);
    m_field5 = new TPControl(this, 5);
    m_middle = new TPControl(this, 1);
    m_signature = new TPSignature(this, 1);
}

TLabelDesign::~TLabelDesign()
{
    // A print job lets go of the layout when told that it is removed; tell the registered
    // ones now, while the list and the fields still exist, not later from the base class.
    const QList<IBasePrintLabel*> jobs = m_printJobs.ToList();
    for (IBasePrintLabel* job : jobs)
        if (m_printJobs.IndexOf(job) >= 0)
            if (auto* component = dynamic_cast<TComponent*>(job))
                component->Notification(this, TOperation::opRemove);
    m_printJobs.Clear();
    delete m_signature;
    delete m_middle;
    delete m_field5;
    delete m_field4;
    delete m_field1;
    delete m_field3;
    delete m_field2;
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

TPControl* TLabelDesign::GetField(int index) const
{
    switch (index) {
    case 1:
        return m_field2;
    case 2:
        return m_field3;
    case 3:
        return m_field4;
    case 4:
        return m_field5;
    default:
        return m_field1;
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
    if (!value || value == field)
        return;
    field->SetFont(value->Font());
    field->SetBackcolor(value->Backcolor());
    field->SetHAlignment(value->HAlignment());
    field->SetVAlignment(value->VAlignment());
    field->SetAngle(value->Angle());
    field->SetStyles(value->Styles());
}
