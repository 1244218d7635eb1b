#pragma once
#include "TBaseLabelPrint.h"
#include "data/TField.h"
#include "design/TDesignPanel.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class TDataSource;
class TfLabelPrintDialog;
class Tf_LabelPreview;

// The label designer window as the print job sees it: ShowDesigner sets it up and shows it
// modally. The window lies in this layer; it is reached through this seam so that the job does
// not depend on how it is built.
class ILabelDesignerWindow
{
public:
    virtual ~ILabelDesignerWindow() = default;
    virtual void SetDesignField(const TField& field) = 0;
    // The window's label surface (lp_main).
    virtual TDesignPanel* Surface() = 0;
    // Shows the window modally at the label's size; returns when it closes.
    virtual void ShowDesignWindow(double labelWidth, double labelHeight) = 0;
};
using TLabelDesignerFactory = std::function<std::unique_ptr<ILabelDesignerWindow>(TComponent* owner)>;

// The print job the application works with: the sheet job plus printing through the print
// dialog, the preview window, the label designer on the template's layout field, and Assign.
class TLabelPrint : public TBaseLabelPrint
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TLabelPrint(TComponent* owner = nullptr);
    ~TLabelPrint() override;

    // The field of the current template record that holds the Professional layout; not owned.
    const TField& DesignField() const { return m_designField; }
    void SetDesignField(const TField& field) { m_designField = field; }

    // The print dialog, then every page; the argument is not read. Ends at one copy, start
    // label 1 and offsets 0, whatever happened.
    Q_INVOKABLE void PrintWithDialog(bool showDialog = true);
    // A preview window owned by this job; modal returns when it closes.
    Q_INVOKABLE void ShowPreview(bool modal);
    // The label designer on DesignField with this job's label geometry and data sources.
    Q_INVOKABLE void ShowDesigner();
    // Copies the sheet settings of another job.
    void Assign(const TBaseLabelPrint& source);

    // How ShowDesigner creates the designer window; nullptr: the label designer window.
    static void SetDesignerFactory(TLabelDesignerFactory factory);

    // The preview windows of this job that are open; the job frees them when it goes.
    QList<Tf_LabelPreview*> PreviewWindows() const;

private:
    void printChosen(TfLabelPrintDialog& dialog);
    void endPrintRequest();

    TField m_designField;
    QList<QPointer<Tf_LabelPreview>> m_previews;
};
