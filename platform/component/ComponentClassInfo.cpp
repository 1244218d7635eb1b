/*
 * Keeps a process-wide registry of component classes, per-class property declarations (defaults,
 * initial values, stored predicates), modules, and ident converters for integer-like types. From
 * it and Qt's meta-objects it builds and caches a StreamClass per class, giving each published
 * property's stream kind and declarations. Declarations are found by walking the superclass chain,
 * so the most derived one wins. Each new declaration drops the cache, and the dropped objects move
 * to retired so references already handed out stay valid. OrdinalOf and MakeOrdinal move
 * integer-like values between QVariant and qint64 by byte width.
 */
#include "component/ComponentClassInfo.h"

#include "component/Component.h"
#include "graphics/TFont.h"

#include <QStringList>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace
{
struct Registry {
    QHash<QString, RegisteredClass> classes; // key: lower-case class name
    // Per class and keyed by property name; lookUp searches these from the described class up
    // through its bases.
    QHash<const QMetaObject*, QHash<QByteArray, QVariant>> defaults;
    QHash<const QMetaObject*, QHash<QByteArray, QVariant>> initials;
    // Predicates that decide per object whether a property's value is written; the ones seeded for
    // Name and TFont's Size always return false.
    QHash<const QMetaObject*, QHash<QByteArray, std::function<bool(const QObject*)>>> stored;
    QList<TComponent*> modules;
    QHash<int, IntegerIdents> idents; // by meta type id
    // StreamClassOf's cache; the references it returns point into these objects.
    std::unordered_map<const QMetaObject*, std::unique_ptr<StreamClass>> classInfo;
    // Replaced class infos stay alive: a reading in progress may still hold them.
    std::vector<std::unique_ptr<StreamClass>> retired;

    Registry()
    {
        // As the original component: Tag defaults to 0, Name goes into the object header.
        defaults[&TComponent::staticMetaObject].insert("Tag", 0);
        stored[&TComponent::staticMetaObject].insert("Name", [](const QObject*) { return false; });
        // The graphics types lie below this layer and cannot register themselves.
        idents.insert(QMetaType::fromType<TColor>().id(),
            { [](int v, QString& s) { return ColorToIdent(TColor(v), s); },
                [](const QString& s, int& v) {
                    TColor c;
                    if (!IdentToColor(s, c))
                        return false;
                    v = c.value;
                    return true;
                } });
        idents.insert(QMetaType::fromType<TFontCharset>().id(), { CharsetToIdent, IdentToCharset });
        defaults[&TFont::staticMetaObject].insert("Orientation", 0);
        defaults[&TFont::staticMetaObject].insert("Pitch", QVariant::fromValue(fpDefault));
        stored[&TFont::staticMetaObject].insert("Size", [](const QObject*) { return false; });
    }
};

Registry& reg()
{
    // Built on its first call, so registrations made during the static initialization of other
    // translation units find it ready.
    static Registry r;
    return r;
}

// Declarations may arrive after a class was first streamed (even while a text is read, from a
// constructor that registers on first use).
void invalidate()
{
    // Moves each cached class into retired rather than freeing it; clearing the cache makes the
    // next StreamClassOf rebuild from the current declarations.
    for (auto& entry : reg().classInfo)
        reg().retired.push_back(std::move(entry.second));
    reg().classInfo.clear();
}

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

// An enum whose declaring class moc could not see: find it through its meta type.
QMetaEnum enumOfType(QMetaType type)
{
    const QMetaObject* mo = type.metaObject();
    if (!mo)
        return {};
    // Reduces the type name to the bare enum name: "QFlags<Ns::Enum>" becomes "Ns::Enum" by
    // dropping "QFlags<" and ">", then "Enum" after the last colon.
    QByteArray name = type.name();
    const int lt = name.indexOf('<');
    if (lt >= 0) // QFlags<Ns::Enum>
        name = name.mid(lt + 1, name.size() - lt - 2);
    const int colon = name.lastIndexOf(':');
    if (colon >= 0)
        name = name.mid(colon + 1);
    // Searches only the enums that mo itself declares, not those of its bases.
    for (int i = mo->enumeratorOffset(); i < mo->enumeratorCount(); ++i) {
        const QMetaEnum e = mo->enumerator(i);
        // For a flags type, name is the flags name and enumName is the enum it wraps, so either
        // spelling matches.
        if (name == e.name() || name == e.enumName())
            return e;
    }
    return {};
}

StreamKind kindOf(const QMetaProperty& p, QMetaEnum& enumerator, std::optional<IntegerIdents>& idents)
{
    if (p.isEnumType()) {
        enumerator = p.enumerator();
        return p.isFlagType() ? StreamKind::Set : StreamKind::Enum;
    }
    const QMetaType type = p.metaType();
    const int id = type.id();
    if (id == QMetaType::Bool)
        return StreamKind::Boolean;
    if (isIntegerType(id))
        return StreamKind::Integer;
    if (id == QMetaType::Double || id == QMetaType::Float)
        return StreamKind::Float;
    if (id == QMetaType::QString)
        return StreamKind::String;
    if (id == QMetaType::QStringList)
        return StreamKind::StringList;
    if (id == QMetaType::QByteArray)
        return StreamKind::Binary;
    // A type with registered idents qualifies only when it is 4 bytes wide, the int width the
    // converters take.
    auto it = reg().idents.constFind(id);
    if (it != reg().idents.constEnd() && type.sizeOf() == sizeof(qint32)) {
        idents = *it;
        return StreamKind::IdentInt;
    }
    // TComponent is tested before TPersistent because every TComponent is also a TPersistent.
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* mo = type.metaObject();
        if (mo && mo->inherits(&TComponent::staticMetaObject))
            return StreamKind::Reference;
        if (mo && mo->inherits(&TPersistent::staticMetaObject))
            return StreamKind::SubObject;
        return StreamKind::Unsupported;
    }
    if (type.flags() & QMetaType::IsEnumeration) {
        enumerator = enumOfType(type);
        if (enumerator.isValid())
            return enumerator.isFlag() ? StreamKind::Set : StreamKind::Enum;
    }
    return StreamKind::Unsupported;
}

template <class T>
std::optional<T> lookUp(
    const QHash<const QMetaObject*, QHash<QByteArray, T>>& table, const QMetaObject* meta, const QByteArray& name)
{
    // Walks from meta up to the root and returns the first hit, so a declaration on a derived
    // class overrides one on a base.
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        auto cls = table.constFind(m);
        if (cls == table.constEnd())
            continue;
        auto it = cls->constFind(name);
        if (it != cls->constEnd())
            return *it;
    }
    return std::nullopt;
}

// The declared default in the form the property's values are compared in.
QVariant normalizedDefault(const StreamProperty& p, const QVariant& v)
{
    switch (p.kind) {
    case StreamKind::Integer:
    case StreamKind::Boolean:
    case StreamKind::Enum:
    case StreamKind::Set:
    case StreamKind::IdentInt:
        // Integer-like defaults are stored as qint64 ordinals, which IsDeclaredDefault compares
        // through toLongLong.
        return QVariant(OrdinalOf(v));
    case StreamKind::Float:
        return QVariant(v.toDouble());
    case StreamKind::String:
        return QVariant(v.toString());
    default:
        return v;
    }
}
} // namespace

const StreamProperty* StreamClass::find(const QString& name) const
{
    // Case-insensitive: m_byLowerName maps lower-case names to indices into properties.
    auto it = m_byLowerName.constFind(name.toLower());
    return it == m_byLowerName.constEnd() ? nullptr : &properties[size_t(*it)];
}

const StreamClass& StreamClassOf(const QMetaObject* meta)
{
    auto& cache = reg().classInfo;
    auto found = cache.find(meta);
    if (found != cache.end())
        return *found->second;
    auto cls = std::make_unique<StreamClass>();
    // Starting at QObject's property count skips QObject's own properties; Qt numbers base-class
    // properties first, so properties come in declaration order with bases first.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        StreamProperty p;
        p.meta = meta->property(i);
        p.name = QString::fromLatin1(p.meta.name());
        p.kind = kindOf(p.meta, p.enumerator, p.idents);
        p.writable = p.meta.isWritable();
        const QByteArray key(p.meta.name());
        // Declarations are looked up from the described class, not the class that declares the
        // property, so a subclass can give an inherited property its own default.
        if (auto d = lookUp(reg().defaults, meta, key))
            p.defaultValue = normalizedDefault(p, *d);
        if (auto d = lookUp(reg().initials, meta, key))
            p.initialValue = normalizedDefault(p, *d);
        if (auto s = lookUp(reg().stored, meta, key))
            p.stored = *s;
        // A redeclared property of a derived class takes the place of the base's one.
        auto same = cls->m_byLowerName.constFind(p.name.toLower());
        if (same != cls->m_byLowerName.constEnd()) {
            // The base's slot is reused, so the redeclared property keeps its place in the order.
            cls->properties[size_t(*same)] = std::move(p);
            continue;
        }
        cls->m_byLowerName.insert(p.name.toLower(), int(cls->properties.size()));
        cls->properties.push_back(std::move(p));
    }
    // The reference is taken before the unique_ptr moves into the cache; the move transfers only
    // the pointer, so the object stays where result points.
    const StreamClass& result = *cls;
    cache.emplace(meta, std::move(cls));
    return result;
}

qint64 OrdinalOf(const QVariant& value)
{
    const QMetaType type = value.metaType();
    // Unsigned types are read as unsigned: a UInt of 0xFFFFFFFF gives 4294967295, while the raw
    // path below gives -1 for a 4-byte enum with the same bits.
    switch (type.id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return qint64(value.toULongLong());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return value.toLongLong();
    default:
        break;
    }
    // Enums, flags and integer wrappers: the raw value, sign-extended.
    const void* data = value.constData();
    switch (type.sizeOf()) {
    case 1: {
        qint8 v;
        std::memcpy(&v, data, 1);
        return v;
    }
    case 2: {
        qint16 v;
        std::memcpy(&v, data, 2);
        return v;
    }
    case 4: {
        qint32 v;
        std::memcpy(&v, data, 4);
        return v;
    }
    case 8: {
        qint64 v;
        std::memcpy(&v, data, 8);
        return v;
    }
    default:
        // Other widths fall back to QVariant's own conversion.
        return value.toLongLong();
    }
}

QVariant MakeOrdinal(QMetaType type, qint64 value)
{
    if (type.id() == QMetaType::Bool)
        return QVariant(value != 0);
    // A default-constructed value of the type is made first and its bytes are then overwritten.
    QVariant v(type, nullptr);
    void* data = v.data();
    switch (type.sizeOf()) {
    case 1: {
        // Narrowing keeps only the low bytes: 300 stored in a 1-byte type becomes 44.
        const qint8 x = qint8(value);
        std::memcpy(data, &x, 1);
        break;
    }
    case 2: {
        const qint16 x = qint16(value);
        std::memcpy(data, &x, 2);
        break;
    }
    case 4: {
        const qint32 x = qint32(value);
        std::memcpy(data, &x, 4);
        break;
    }
    case 8:
        std::memcpy(data, &value, 8);
        break;
    default:
        // Types of any other width give an invalid QVariant.
        return QVariant();
    }
    return v;
}

bool IsDeclaredDefault(const StreamProperty& p, const QVariant& value)
{
    // A property without a declared default never counts as being at its default.
    if (!p.defaultValue)
        return false;
    switch (p.kind) {
    case StreamKind::Integer:
    case StreamKind::Boolean:
    case StreamKind::Enum:
    case StreamKind::Set:
    case StreamKind::IdentInt:
        // Both sides are ordinals here, because normalizedDefault stored integer-like defaults as
        // qint64.
        return OrdinalOf(value) == p.defaultValue->toLongLong();
    case StreamKind::Float:
        return value.toDouble() == p.defaultValue->toDouble();
    case StreamKind::String:
        return value.toString() == p.defaultValue->toString();
    default:
        return value == *p.defaultValue;
    }
}

const RegisteredClass* FindRegisteredClass(const QString& className)
{
    // Class names are matched without regard to case.
    auto it = reg().classes.constFind(className.toLower());
    return it == reg().classes.constEnd() ? nullptr : &*it;
}

const QList<TComponent*>& RegisteredModules()
{
    return reg().modules;
}

// The declarations of ComponentStream.h.

void RegisterComponentClass(const QMetaObject* meta, ComponentFactory factory)
{
    // Registering the same class name again replaces the earlier entry.
    reg().classes.insert(QString::fromLatin1(meta->className()).toLower(), { meta, std::move(factory) });
}

const QMetaObject* FindComponentClass(const QString& className)
{
    const RegisteredClass* c = FindRegisteredClass(className);
    return c ? c->meta : nullptr;
}

void DeclarePropertyDefault(const QMetaObject* meta, const char* property, const QVariant& value)
{
    reg().defaults[meta].insert(QByteArray(property), value);
    // Every cached class is dropped, since any of them may inherit this declaration.
    invalidate();
}

void DeclarePropertyInitial(const QMetaObject* meta, const char* property, const QVariant& value)
{
    reg().initials[meta].insert(QByteArray(property), value);
    invalidate();
}

void DeclarePropertyStored(const QMetaObject* meta, const char* property, std::function<bool(const QObject*)> stored)
{
    reg().stored[meta].insert(QByteArray(property), std::move(stored));
    invalidate();
}

void RegisterModule(TComponent* module)
{
    // A module is listed once, however often it registers.
    if (!reg().modules.contains(module))
        reg().modules.append(module);
}

void UnregisterModule(TComponent* module)
{
    reg().modules.removeAll(module);
}

void RegisterIntegerIdents(QMetaType type, IntegerIdents idents)
{
    reg().idents.insert(type.id(), std::move(idents));
    // Ident types change property kinds, so the cache is dropped.
    invalidate();
}
