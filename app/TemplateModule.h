#pragma once
#include <QtGlobal>

class TDataSet;
class TLabelPrint;

// What the template setup window needs of the template data module: applying a template
// record to a print job, making a template the current one, opening or clearing its
// Professional layout, and reloading the templates. The template data module implements it
// and installs itself.
class ITemplateModule
{
public:
    virtual ~ITemplateModule() = default;
    // Applies the record DataSet stands on to Job; only in browse state.
    virtual void ApplyTemplate(TDataSet* DataSet, TLabelPrint* Job) = 0;
    virtual void SelectTemplate(int ID) = 0;
    // Mode 0: the label designer on the record's Professional layout; 1: clear that layout.
    virtual void EditLabelDesign(quint8 Mode, TDataSet* DataSet) = 0;
    virtual void RefreshTemplates() = 0;
};

// The installed template module; nullptr while there is none.
ITemplateModule* TemplateModule();
// Installs a template module (not owned); nullptr removes it.
void SetTemplateModule(ITemplateModule* module);
