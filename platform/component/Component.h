#pragma once
#include "base/TPersistent.h"
#include "component/NameNumbers.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TFiler;
class TComponent;

enum class TOperation { opInsert, opRemove };

// A component: it has a name, an owner and a parent.
// - The owner frees it and is its naming scope: names are unique among the owner's
//   components without regard to case. The owner is also the QObject parent.
// - The parent is the visual container (a label surface for a design element); it is
//   independent of the owner, so an element can be owned by a module and shown on a surface.
class TComponent : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    enum StateFlag { csLoading = 1, csReading = 2, csDesigning = 4, csDestroying = 8 };

    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;

    QString Name() const { return m_name; }
    // Throws Exception when the name is not a valid identifier or another component of the
    // owner already has it (compared without regard to case). An empty name is always allowed.
    virtual void SetName(const QString& name);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    TComponent* Owner() const { return m_owner; }
    int ComponentCount() const { return int(m_components.size()); }
    TComponent* Components(int index) const { return m_components.at(index); }
    // The owned component of that name, without regard to case, or nullptr.
    TComponent* FindComponent(const QString& name) const;
    // base followed by the first number from 1 on that no owned component's name has
    // ("DesignText" gives "DesignText1", "DesignText2" ...), in O(log n) for n owned names.
    QString UniqueName(const QString& base) const;
    // Frees every owned component, last first.
    void DestroyComponents();
    // Moves the component to another owner (nullptr: no owner).
    void SetOwner(TComponent* owner);

    // The visual container. Setting it removes the component from its old parent's controls.
    TComponent* Parent() const { return m_parent; }
    virtual void SetParent(TComponent* parent);
    int ControlCount() const { return int(m_controls.size()); }
    // Frees every control, last first, whoever owns it: O(N) for N controls.
    void FreeControls();
    TComponent* Controls(int index) const { return m_controls.at(index); }
    // Moves one of its controls to another place in the control order (0: the back);
    // an index out of range moves it to the front.
    void SetControlIndex(TComponent* control, int index);

    // The children written after this component's properties when root writes it.
    // Default: none. A container hands out its controls whose owner is root.
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const;
    // A control is positioned by its own properties; other components carry a design
    // position (Left/Top) that is written as extra values when not 0.
    virtual bool IsControl() const { return false; }
    int DesignLeft() const { return m_designLeft; }
    int DesignTop() const { return m_designTop; }
    void SetDesignPosition(int left, int top)
    {
        m_designLeft = left;
        m_designTop = top;
    }
    void DefineProperties(TFiler& filer) override;

    int ComponentState() const { return m_state; }
    bool IsLoading() const { return m_state & csLoading; }
    bool IsReading() const { return m_state & csReading; }
    bool IsDesigning() const { return m_state & csDesigning; }
    bool IsDestroying() const { return m_state & csDestroying; }
    // The designer sets it on the elements it designs (and on their owned components).
    virtual void SetDesigning(bool designing);
    // Set by the component-text reader while it reads this component.
    void SetLoadingState(bool loading);
    // Called by the reader after a whole text has been read; clears csLoading.
    virtual void Loaded();

    // Links this component and component both ways: whichever goes away first, the other
    // is told through Notification(..., opRemove).
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    // Told when a component that this one owns is inserted or removed, and when one that it
    // watches (FreeNotification) is removed. Removals are not passed on to the other owned
    // components: a component that refers to another must watch it. Overrides call the base.
    virtual void Notification(TComponent* component, TOperation operation);

protected:
    // Tells every component that watches this one that it goes, and lets go of them. A class
    // whose objects are watched calls it first in its destructor, so that the watchers meet
    // an object that is still of its class; ~TComponent does it for the rest.
    void NotifyWatchersOfRemoval();

private:
    void insertComponent(TComponent* c);
    void removeComponent(TComponent* c);
    void indexName(TComponent* c);
    void unindexName(TComponent* c, const QString& name);

    QString m_name;
    int m_tag = 0;
    TComponent* m_owner = nullptr;
    TComponent* m_parent = nullptr;
    QList<TComponent*> m_components;
    // The owned components by lower-case name: reading a layout of many elements looks names
    // up for every element it creates.
    QHash<QString, TComponent*> m_nameIndex;
    // Owned components whose name another one in the index already has (after SetOwner).
    int m_unindexedNames = 0;
    // The numbers that end the names in the index: a new element's name is found at once.
    NameNumbers m_nameNumbers;
    QList<TComponent*> m_controls;
    QList<TComponent*> m_freeNotifies;
    int m_state = 0;
    int m_designLeft = 0;
    int m_designTop = 0;
};

// Is the text a valid component name (a letter or '_' then letters, digits, '_')?
bool IsValidIdent(const QString& name);
