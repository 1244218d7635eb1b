#pragma once
#include "component/Component.h"

#include <QHash>
#include <QStringList>

class QAbstractItemModel;
class QStringListModel;

// A text editor setting shared by the grids: one list of completion items per field, so that
// a column offers only what was typed into it. Each list stays sorted (without regard to
// case) and lives only in memory. Editors complete from Model() through a QCompleter.
class TAutoCompleteItem : public TComponent
{
    Q_OBJECT
public:
    explicit TAutoCompleteItem(TComponent* owner = nullptr);

    // The items of the field (named without regard to case).
    QStringList Items(const QString& field) const;
    // Adds the text at its sorted place in the field's list unless it holds it already (or
    // the text is empty).
    void AddItem(const QString& field, const QString& text);
    // The field's list, made when first asked for.
    QAbstractItemModel* Model(const QString& field);
    // Adds the text to the list the model is (one of this item's); false when it is none.
    bool AddItemTo(const QAbstractItemModel* model, const QString& text);
    // The item whose Model() a completer uses, or nullptr.
    static TAutoCompleteItem* OfModel(const QAbstractItemModel* model);

private:
    QStringListModel* list(const QString& field) const;

    QHash<QString, QStringListModel*> m_lists;
};
