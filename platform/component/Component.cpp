#include "component/Component.h"

#include "base/Exceptions.h"
#include "component/ComponentStream.h"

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
    m_state |= csDestroying;
    // Everyone who watches this component lets go of it first.
    const auto watchers = m_freeNotifies;
    m_freeNotifies.clear();
    for (TComponent* w : watchers) {
        w->m_freeNotifies.removeAll(this);
        w->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    const auto controls = m_controls;
    for (TComponent* c : controls)
        c->SetParent(nullptr);
    if (m_parent)
        m_parent->m_controls.removeAll(this);
    if (m_owner)
        m_owner->removeComponent(this);
}

void TComponent::indexName(TComponent* c)
{
    if (!c->m_name.isEmpty())
        m_nameIndex.insert(c->m_name.toLower(), c);
}

void TComponent::unindexName(TComponent* c, const QString& name)
{
    if (name.isEmpty())
        return;
    const QString key = name.toLower();
    auto it = m_nameIndex.find(key);
    if (it == m_nameIndex.end() || *it != c)
        return;
    m_nameIndex.erase(it);
    // Another owned component of the same name (moved here with SetOwner) takes its place.
    for (TComponent* other : m_components)
        if (other != c && other->m_name.toLower() == key) {
            m_nameIndex.insert(key, other);
            break;
        }
}

void TComponent::insertComponent(TComponent* c)
{
    m_components.append(c);
    if (!c->m_name.isEmpty() && !m_nameIndex.contains(c->m_name.toLower()))
        indexName(c);
    c->m_owner = this;
    if (c->parent() != this)
        c->QObject::setParent(this);
    Notification(c, TOperation::opInsert);
}

void TComponent::removeComponent(TComponent* c)
{
    if (!IsDestroying())
        Notification(c, TOperation::opRemove);
    m_components.removeAll(c);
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
            throw Exception(QStringLiteral("\"%1\" is not a valid component name").arg(name));
        if (m_owner) {
            TComponent* other = m_owner->FindComponent(name);
            if (other && other != this)
                throw Exception(QStringLiteral("A component named %1 already exists").arg(name));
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

void TComponent::DestroyComponents()
{
    while (!m_components.isEmpty()) {
        TComponent* c = m_components.takeLast();
        unindexName(c, c->m_name);
        c->m_owner = nullptr;
        delete c;
    }
}

void TComponent::SetParent(TComponent* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->m_controls.removeAll(this);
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
    component->m_freeNotifies.removeAll(this);
    m_freeNotifies.removeAll(component);
}

// As the original platform does: a removal is passed on to every owned component, so
// siblings that refer to the removed one can let go of it.
void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove && component)
        RemoveFreeNotification(component);
    if (operation != TOperation::opRemove)
        return;
    for (int i = int(m_components.size()) - 1; i >= 0; --i) {
        if (i < m_components.size() && m_components.at(i) != component)
            m_components.at(i)->Notification(component, operation);
    }
}
