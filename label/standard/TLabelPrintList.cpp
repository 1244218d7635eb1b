/*
 * Adds and removes print jobs by pointer, keeping each one at most once, in order.
 */
#include "standard/TLabelPrintList.h"

int TLabelPrintList::Add(IBasePrintLabel* item)
{
    const int i = IndexOf(item);
    if (i >= 0)
        return i;
    m_items.append(item);
    return Count() - 1;
}

int TLabelPrintList::Remove(IBasePrintLabel* item)
{
    const int i = IndexOf(item);
    if (i >= 0)
        m_items.removeAt(i);
    return i;
}
