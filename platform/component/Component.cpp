#include "component/Component.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "component/ComponentStream.h"

#include <QSet>
#include <utility>

namespace
{
// Each list holds a component at most once, and components mostly go in the reverse order of
// their coming (an owner frees its components last first): searching from the end finds them
// at once, so freeing N components costs O(N) and not O(N^2).
void removeFromList(QList<TComponent*>& list, TComponent* c)
{
    const qsizetype i = list.lastIndexOf(c);
    if (i >= 0)
        list.removeAt(i);
}

// Qt looks a child up from the front of its parent's list of children, so freeing children
// last first costs O(N) each. Taking all children off front first costs O(1) each; those
// that stay are put back, in their order.
void releaseChildren(QObject* parent, const std::function<bool(QObject*)>& goes)
{
    const QObjectList children = parent->children();
    for (QObject* child : children)
        child->setParent(nullptr);
    for (QObject* child : children)
        if (!goes(child))
            child->setParent(parent);
}
} // namespace

bool IsValidIdent(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const ushort c = name.at(i).unicode();
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(alpha || (i > 0 && digit)))
            return false;
    }
    return true;
}

TComponent::TComponent(TComponent* owner)
    : TPersistent(owner)
{
    if (owner)
        owner->insertComponent(this);
}

TComponent::~TComponent()
{
    NotifyWatchersOfRemoval();
    DestroyComponents();
    const auto controls = std::exchange(m_controls, {});
    for (TComponent* c : controls)
        c->m_parent = nullptr;
    if (m_parent)
        removeFromList(m_parent->m_controls, this);
    if (m_owner)
        m_owner->removeComponent(this);
}

void TComponent::NotifyWatchersOfRemoval()
{
    m_state |= csDestroying;
    // Everyone who watches this component lets go of it first.
    const auto watchers = std::exchange(m_freeNotifies, {});
    for (TComponent* w : watchers) {
        removeFromList(w->m_freeNotifies, this);
        w->Notification(this, TOperation::opRemove);
    }
}

void TComponent::indexName(TComponent* c)
{
    if (c->m_name.isEmpty())
        return;
    const QString key = c->m_name.toLower();
    if (!m_nameIndex.contains(key))
        m_nameNumbers.Add(key);
    m_nameIndex.insert(key, c);
}

void TComponent::unindexName(TComponent* c, const QString& name)
{
    if (name.isEmpty())
        return;
    const QString key = name.toLower();
    auto it = m_nameIndex.find(key);
    if (it == m_nameIndex.end() || *it != c) {
        // It was one of the names left out of the index.
        if (it != m_nameIndex.end())
            --m_unindexedNames;
        return;
    }
    m_nameIndex.erase(it);
    // Another owned component of the same name (moved here with SetOwner) takes its place.
    if (m_unindexedNames > 0)
        for (TComponent* other : m_components)
            if (other != c && other->m_name.toLower() == key) {
                m_nameIndex.insert(key, other);
                --m_unindexedNames;
                return;
            }
    m_nameNumbers.Remove(key);
}

void TComponent::insertComponent(TComponent* c)
{
    m_components.append(c);
    if (!c->m_name.isEmpty()) {
        if (m_nameIndex.contains(c->m_name.toLower()))
            ++m_unindexedNames;
        else
            indexName(c);
    }
    c->m_owner = this;
    if (c->parent() != this)
        c->QObject::setParent(this);
    Notification(c, TOperation::opInsert);
}

void TComponent::removeComponent(TComponent* c)
{
    if (!IsDestroying())
        Notification(c, TOperation::opRemove);
    removeFromList(m_components, c);
    unindexName(c, c->m_name);
    c->m_owner = nullptr;
    if (c->parent() == this)
        c->QObject::setParent(nullptr);
}

void TComponent::SetOwner(TComponent* owner)
{
    if (owner == m_owner)
        return;
    if (m_owner)
        m_owner->removeComponent(this);
    if (owner)
        owner->insertComponent(this);
}

void TComponent::SetName(const QString& name)
{
    if (name == m_name)
        return;
    if (!name.isEmpty()) {
        if (!IsValidIdent(name))
            throw Exception(LangText("err_component_name", { name }));
        if (m_owner) {
            TComponent* other = m_owner->FindComponent(name);
            if (other && other != this)
                throw Exception(LangText("err_component_exists", { name }));
        }
    }
    if (m_owner)
        m_owner->unindexName(this, m_name);
    m_name = name;
    setObjectName(name);
    if (m_owner)
        m_owner->indexName(this);
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return m_nameIndex.value(name.toLower(), nullptr);
}

QString TComponent::UniqueName(const QString& base) const
{
    // A base that ends in a digit shares its names with a shorter one ("Label2" + "1" is
    // "Label" + "21"): counted one by one.
    if (base.isEmpty() || (base.back() >= QLatin1Char('0') && base.back() <= QLatin1Char('9'))) {
        for (qint64 n = 1;; ++n) {
            const QString name = base + QString::number(n);
            if (!FindComponent(name))
                return name;
        }
    }
    return base + QString::number(m_nameNumbers.FirstFree(base.toLower()));
}

void TComponent::DestroyComponents()
{
    if (m_components.size() > 1)
        releaseChildren(this, [this](QObject* o) {
            auto* c = qobject_cast<TComponent*>(o);
            return c && c->m_owner == this;
        });
    while (!m_components.isEmpty()) {
        TComponent* c = m_components.takeLast();
        unindexName(c, c->m_name);
        c->m_owner = nullptr;
        delete c;
    }
}

void TComponent::FreeControls()
{
    // The owners' lists of children shrink in one pass first (see releaseChildren).
    if (m_controls.size() > 1) {
        QSet<TComponent*> owners;
        for (TComponent* c : std::as_const(m_controls))
            if (c->m_owner && c->parent() == c->m_owner)
                owners.insert(c->m_owner);
        for (TComponent* owner : std::as_const(owners))
            releaseChildren(owner, [this](QObject* o) {
                auto* c = qobject_cast<TComponent*>(o);
                return c && c->m_parent == this;
            });
    }
    for (int i = ControlCount() - 1; i >= 0; --i)
        if (i < ControlCount())
            delete Controls(i);
}

void TComponent::SetParent(TComponent* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        removeFromList(m_parent->m_controls, this);
    m_parent = parent;
    if (m_parent)
        m_parent->m_controls.append(this);
}

void TComponent::SetControlIndex(TComponent* control, int index)
{
    const qsizetype from = m_controls.indexOf(control);
    if (from < 0)
        return;
    if (index < 0 || index >= m_controls.size())
        index = int(m_controls.size()) - 1;
    m_controls.move(from, index);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) const { }

void TComponent::DefineProperties(TFiler& filer)
{
    if (IsControl())
        return;
    filer.DefineIntegerProperty(
        QStringLiteral("Left"), [this](int v) { m_designLeft = v; }, [this] { return m_designLeft; },
        m_designLeft != 0);
    filer.DefineIntegerProperty(
        QStringLiteral("Top"), [this](int v) { m_designTop = v; }, [this] { return m_designTop; }, m_designTop != 0);
}

void TComponent::SetDesigning(bool designing)
{
    if (designing)
        m_state |= csDesigning;
    else
        m_state &= ~csDesigning;
}

void TComponent::SetLoadingState(bool loading)
{
    if (loading)
        m_state |= csLoading | csReading;
    else
        m_state &= ~(csLoading | csReading);
}

void TComponent::Loaded()
{
    m_state &= ~csLoading;
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    if (!component->m_freeNotifies.contains(this))
        component->m_freeNotifies.append(this);
    if (!m_freeNotifies.contains(component))
        m_freeNotifies.append(component);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    removeFromList(component->m_freeNotifies, this);
    removeFromList(m_freeNotifies, component);
}

// A removal is not passed on to the other owned components: that would cost O(N) for each
// one freed. A component that refers to another watches it through FreeNotification.
void TComponent::Notification(TComponent* component, TOperation operation)
{
    // A component being destroyed has undone its links itself.
    if (operation == TOperation::opRemove && component && !component->IsDestroying())
        RemoveFreeNotification(component);
}
