#pragma once
#include "component/Component.h"

#include <QStringList>

class QAbstractItemModel;
class QStringListModel;

// A text editor setting shared by the grids: its list of completion items stays sorted
// (without regard to case) and lives only in memory. Editors complete from Model() through a
// QCompleter.
class TAutoCompleteItem : public TComponent
{
    Q_OBJECT
public:
    explicit TAutoCompleteItem(TComponent* owner = nullptr);

    QStringList Items() const;
    // Adds the text at its sorted place unless the list holds it already (or it is empty).
    void AddItem(const QString& text);
    QAbstractItemModel* Model() const;
    // The item whose Model() a completer uses, or nullptr.
    static TAutoCompleteItem* OfModel(const QAbstractItemModel* model);

private:
    QStringListModel* m_model;
};
