/*
 * Holds one process-wide registry, created on first use, of component classes, property defaults
 * and stored-tests, registered modules and integer identifier tables. Class names are kept in
 * lower case, so lookups ignore case. Defaults and stored-tests are keyed by meta object and
 * property name, and identifier tables by meta type id.
 */
#include "ComponentStream.h"

#include "Component.h"
#include "Exceptions.h"

#include <QHash>
#include <QMetaProperty>

namespace {
struct Registry {
    QHash<QString, std::pair<const QMetaObject*, ComponentFactory>> classes; // key: lower-case name
    QHash<const QMetaObject*, QHash<QByteArray, QVariant>> defaults;
    QHash<const QMetaObject*, QHash<QByteArray, std::function<bool(const QObject*)>>> stored;
    QList<TComponent*> modules;
    QHash<int, IntegerIdents> idents; // by meta type id
};
Registry& reg()
{
    static Registry r;
    return r;
}
} // namespace

void RegisterComponentClass(const QMetaObject* meta, ComponentFactory factory)
{
    // A second class with the same lower-cased name replaces the first, factory included.
    reg().classes.insert(QString::fromLatin1(meta->className()).toLower(), {meta, std::move(factory)});
}

const QMetaObject* FindComponentClass(const QString& className)
{
    // "TPControl" and "tpcontrol" find the same entry; an unknown name gives nullptr.
    auto it = reg().classes.constFind(className.toLower());
    return it == reg().classes.constEnd() ? nullptr : it->first;
}

void DeclarePropertyDefault(const QMetaObject* meta, const char* property, const QVariant& value)
{
    // A later declaration for the same property replaces the earlier one.
    reg().defaults[meta].insert(QByteArray(property), value);
}

void DeclarePropertyStored(const QMetaObject* meta, const char* property, std::function<bool(const QObject*)> stored)
{
    reg().stored[meta].insert(QByteArray(property), std::move(stored));
}

void RegisterModule(TComponent* module)
{
    // A module is listed once, however often it registers.
    if (!reg().modules.contains(module))
        reg().modules.append(module);
}

void UnregisterModule(TComponent* module) { reg().modules.removeAll(module); }

void RegisterIntegerIdents(QMetaType type, IntegerIdents idents) { reg().idents.insert(type.id(), std::move(idents)); }

QString WriteComponentText(TComponent*)
{
    throw Exception(QStringLiteral("component text writer not built yet"));
}

ReadStop ReadComponentText(const QString&, TComponent*)
{
    throw EConvertError(QStringLiteral("component text reader not built yet"));
}
