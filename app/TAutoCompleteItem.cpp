#include "TAutoCompleteItem.h"

#include <QStringListModel>

#include <algorithm>

namespace
{
bool lessText(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}
} // namespace

TAutoCompleteItem::TAutoCompleteItem(TComponent* owner)
    : TComponent(owner)
    , m_model(new QStringListModel(this))
{
}

QStringList TAutoCompleteItem::Items() const
{
    return m_model->stringList();
}

void TAutoCompleteItem::AddItem(const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList items = m_model->stringList();
    const auto at = std::lower_bound(items.begin(), items.end(), text, lessText);
    if (at != items.end() && *at == text)
        return;
    const int row = int(at - items.begin());
    m_model->insertRows(row, 1);
    m_model->setData(m_model->index(row), text);
}

QAbstractItemModel* TAutoCompleteItem::Model() const
{
    return m_model;
}

TAutoCompleteItem* TAutoCompleteItem::OfModel(const QAbstractItemModel* model)
{
    return model ? qobject_cast<TAutoCompleteItem*>(model->parent()) : nullptr;
}
