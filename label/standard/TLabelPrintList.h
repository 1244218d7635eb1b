#pragma once
#include "Interfaces.h"

#include <QList>

// The print jobs registered with a Standard layout, each at most once, in the order of
// registration. It does not own them.
class TLabelPrintList
{
public:
    int Count() const { return int(m_items.size()); }
    IBasePrintLabel* Items(int index) const { return m_items.at(index); }
    int IndexOf(IBasePrintLabel* item) const { return int(m_items.indexOf(item)); }
    // Appends the job unless it is already in the list; returns its position.
    int Add(IBasePrintLabel* item);
    // Removes the job; returns its former position, or -1 when it was not in the list.
    int Remove(IBasePrintLabel* item);
    void Clear() { m_items.clear(); }
    QList<IBasePrintLabel*> ToList() const { return m_items; }

private:
    QList<IBasePrintLabel*> m_items;
};
