/*
 * Keeps one sorted QStringListModel per lower-cased field name, each created on first request and
 * parented to this item, so OfModel can find the owner through the model's parent.
 */
#include "TAutoCompleteItem.h"

#include <QStringListModel>

#include <algorithm>

namespace
{
bool lessText(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Ties without regard to case fall back to exact order, so "Abc" and "abc" are distinct items,
    // "Abc" first.
    return c != 0 ? c < 0 : a < b;
}

void addSorted(QStringListModel* model, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList items = model->stringList();
    // lower_bound finds the first item not before text; only an exact match there counts as a
    // duplicate.
    const auto at = std::lower_bound(items.begin(), items.end(), text, lessText);
    if (at != items.end() && *at == text)
        return;
    const int row = int(at - items.begin());
    model->insertRows(row, 1);
    model->setData(model->index(row), text);
}
} // namespace

TAutoCompleteItem::TAutoCompleteItem(TComponent* owner)
    : TComponent(owner)
{
}

QStringListModel* TAutoCompleteItem::list(const QString& field) const
{
    return m_lists.value(field.toLower());
}

QStringList TAutoCompleteItem::Items(const QString& field) const
{
    const QStringListModel* model = list(field);
    return model ? model->stringList() : QStringList();
}

void TAutoCompleteItem::AddItem(const QString& field, const QString& text)
{
    if (!text.isEmpty())
        addSorted(qobject_cast<QStringListModel*>(Model(field)), text);
}

QAbstractItemModel* TAutoCompleteItem::Model(const QString& field)
{
    // Lower-casing the key makes "Name" and "name" share one list.
    QStringListModel*& model = m_lists[field.toLower()];
    if (!model)
        model = new QStringListModel(this);
    return model;
}

bool TAutoCompleteItem::AddItemTo(const QAbstractItemModel* model, const QString& text)
{
    // Compares pointers, so only a model made by Model() is accepted.
    for (QStringListModel* own : std::as_const(m_lists))
        if (own == model) {
            addSorted(own, text);
            return true;
        }
    return false;
}

TAutoCompleteItem* TAutoCompleteItem::OfModel(const QAbstractItemModel* model)
{
    return model ? qobject_cast<TAutoCompleteItem*>(model->parent()) : nullptr;
}
