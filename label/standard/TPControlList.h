#pragma once
#include "Interfaces.h"
#include "standard/TPControl.h"
#include "standard/TPControlLink.h"

#include "data/DataSet.h"
#include "data/TDataLink.h"

#include <QPointer>
#include <memory>
#include <vector>

// A print job's view of a Standard layout: one link per text field in the order added, plus
// the links of the middle field and the signature. It owns its links, not the fields.
class TPControlList
{
public:
    // An empty view whose Middle and Signature links have no field yet. Of the print job's
    // data link only its DataSource is read; neither is owned.
    TPControlList(IBasePrintLabel* printJob, TDataLink* dataLink);
    ~TPControlList();
    TPControlList(const TPControlList&) = delete;
    TPControlList& operator=(const TPControlList&) = delete;

    // Asked of the print job at each call; nothing is cached.
    // True when the job's label is oriented from top to bottom.
    bool Skipped() const;
    bool Middle_Visible() const;
    bool LeftSign_Visible() const;
    bool RightSign_Visible() const;

    TPControlLink* Middle() const { return m_middle.get(); }
    TPControlLink* Signature() const { return m_signature.get(); }
    int FieldCount() const { return int(m_items.size()); }

    // Appends a link for the field unless one of the items already stands for it.
    void AddControl(TPControl* control);
    // Position of the first item that stands for the field, or -1. Hands each field it
    // passes the print job's data source.
    int IndexOfControl(TPControl* control);
    void SetMiddleControl(TPControl* control);
    void SetSignatureControl(TPControl* control);
    // The link at that position; Exception "List index out of bounds (n)" outside the items.
    TPControlLink* GetItem(int index) const;
    // The DataSource of the print job's data link.
    TDataSource* GetDataSource() const;
    // Frees the links of all items; Middle and Signature keep theirs.
    void Clear();

    IBasePrintLabel* PrintJob() const { return m_printJob; }

private:
    IBasePrintLabel* m_printJob;
    QPointer<TDataLink> m_dataLink;
    std::unique_ptr<TPControlLink> m_middle;
    std::unique_ptr<TPControlLink> m_signature;
    std::vector<std::unique_ptr<TPControlLink>> m_items;
};
