#pragma once
#include "Interfaces.h"
#include "standard/TLabelDesign.h"
#include "standard/TPControlList.h"

#include "component/Component.h"
#include "data/TDataLink.h"

#include <QPointer>
#include <QStringList>
#include <functional>

// A print job as a Standard layout sees it: it logs the layout's calls, holds a view of the
// layout over its own data link, and lets go of the layout as the real print job does.
class FakePrintJob : public TComponent, public IBasePrintLabel
{
    Q_OBJECT
public:
    FakePrintJob(const QString& name, QStringList* log = nullptr);
    ~FakePrintJob() override;

    void Refresh() override;
    TPDesignerStyles GetStyles() const override { return styles; }
    bool IsLeft2Right() const override { return left2Right; }
    void CheckLabelDesign() override;
    void LabelDesignDestroyed(ILabelDesign* design) override;

    // Clears the view, links the layout's fields and registers with it.
    void SetLabelDesign(TLabelDesign* design);
    TLabelDesign* LabelDesign() const { return m_design.data(); }

    QString name;
    QStringList* log;
    bool left2Right = true;
    TPDesignerStyles styles;
    std::function<void()> onCheck;
    std::function<void()> onRefresh;
    int refreshes = 0;
    TDataLink dataLink;
    TPControlList view;

private:
    QPointer<TLabelDesign> m_design;
};
