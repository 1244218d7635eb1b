#pragma once
#include "Interfaces.h"
#include "standard/TLabelPrintList.h"
#include "standard/TPControl.h"
#include "standard/TPSignature.h"

#include "component/Component.h"
#include "component/ComponentStream.h"

#include <memory>

// The Standard layout: five text fields, the middle field and the signature, and the print
// jobs that draw with it. A change of any field refreshes every registered print job.
class TLabelDesign : public TComponent, public ILabelDesign
{
    Q_OBJECT
    Q_PROPERTY(int FieldsCount READ FieldsCount)
    Q_PROPERTY(int MaxFields READ MaxFields WRITE SetMaxFields)
    Q_PROPERTY(LabelTypes::TPDesignerStyles Styles READ Styles WRITE SetStyles)
    Q_PROPERTY(TPControl* Field1 READ Field1 WRITE SetField1)
    Q_PROPERTY(TPControl* Field2 READ Field2 WRITE SetField2)
    Q_PROPERTY(TPControl* Field3 READ Field3 WRITE SetField3)
    Q_PROPERTY(TPControl* Field4 READ Field4 WRITE SetField4)
    Q_PROPERTY(TPControl* Field5 READ Field5 WRITE SetField5)
    Q_PROPERTY(TPControl* Middle READ Middle WRITE SetMiddle)
    Q_PROPERTY(TPSignature* Signature READ Signature WRITE SetSignature)
public:
    Q_INVOKABLE explicit TLabelDesign(TComponent* owner = nullptr);
    ~TLabelDesign() override;

    // Registers a print job unless it is registered. The layout does not own it; a print
    // job unregisters itself when it lets go of the layout or goes away.
    void AddLabelPrint(IBasePrintLabel* printJob);
    // Nothing happens when the job is not registered.
    void RemoveLabelPrint(IBasePrintLabel* printJob);
    const TLabelPrintList& PrintJobs() const { return m_printJobs; }

    // Field1 .. Field5 for 0 .. 4; any other index gives Field1.
    TPControl* GetField(int index) const;
    static constexpr int kFieldsCount = 5;
    int FieldsCount() const { return kFieldsCount; }

    // The layout as component text, and read back (through the fields' setters).
    QString SaveToString();
    ReadStop LoadFromString(const QString& text);

    // CheckLabelDesign and Refresh of every print job registered when the walk begins,
    // in registration order; a job that unregisters during the walk is skipped.
    void Refresh() override;

    int MaxFields() const { return m_maxFields; }
    void SetMaxFields(int value) { m_maxFields = value; }
    TPDesignerStyles Styles() const { return m_styles; }
    void SetStyles(TPDesignerStyles value) { m_styles = value; }

    TPControl* Field1() const { return m_field1.get(); }
    TPControl* Field2() const { return m_field2.get(); }
    TPControl* Field3() const { return m_field3.get(); }
    TPControl* Field4() const { return m_field4.get(); }
    TPControl* Field5() const { return m_field5.get(); }
    TPControl* Middle() const { return m_middle.get(); }
    TPSignature* Signature() const { return m_signature.get(); }
    // The fields are the layout's own: setting one takes over the given field's settings.
    void SetField1(TPControl* value) { assignField(m_field1.get(), value); }
    void SetField2(TPControl* value) { assignField(m_field2.get(), value); }
    void SetField3(TPControl* value) { assignField(m_field3.get(), value); }
    void SetField4(TPControl* value) { assignField(m_field4.get(), value); }
    void SetField5(TPControl* value) { assignField(m_field5.get(), value); }
    void SetMiddle(TPControl* value) { assignField(m_middle.get(), value); }
    void SetSignature(TPSignature* value) { assignField(m_signature.get(), value); }

private:
    static void assignField(TPControl* field, const TPControl* value);

    TLabelPrintList m_printJobs;
    // Destroyed in the reverse order: signature, middle, Field5, Field4, Field1, Field3, Field2.
    std::unique_ptr<TPControl> m_field2;
    std::unique_ptr<TPControl> m_field3;
    std::unique_ptr<TPControl> m_field1;
    std::unique_ptr<TPControl> m_field4;
    std::unique_ptr<TPControl> m_field5;
    std::unique_ptr<TPControl> m_middle;
    std::unique_ptr<TPSignature> m_signature;
    int m_maxFields = 5;
    TPDesignerStyles m_styles = TPDesignerStyles(fsMiddle) | fsLeftSign | fsRightSign;
};
