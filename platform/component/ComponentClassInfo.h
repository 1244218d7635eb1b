#pragma once
#include "component/ComponentStream.h"

#include <QHash>
#include <QList>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// What the component-text writer and reader know about the streamed properties of a class
// (internal to component streaming). Built once per class from its QMetaObject and the
// declarations of ComponentStream.h.

enum class StreamKind {
    Unsupported, // not written; a text line for it stops the reading
    Integer, // int and the other built-in integer types
    Float, // double, float
    String, // QString
    Boolean, // bool: True / False
    Enum, // Q_ENUM: by name
    Set, // Q_FLAG: [a, b]
    IdentInt, // a 32-bit integer type with registered idents (TColor, TFontCharset)
    StringList, // QStringList: ( 'a' 'b' )
    Binary, // QByteArray: {hex}
    SubObject, // TPersistent that is not a TComponent: dotted paths
    Reference, // TComponent: by name
};

struct StreamProperty {
    QMetaProperty meta;
    QString name;
    StreamKind kind = StreamKind::Unsupported;
    QMetaEnum enumerator; // Enum, Set
    std::optional<IntegerIdents> idents; // IdentInt
    std::optional<QVariant> defaultValue; // the declared default
    std::optional<QVariant> initialValue; // a new instance's value, when declared
    std::function<bool(const QObject*)> stored; // the declared stored predicate, may be empty
    bool writable = false;
};

class StreamClass
{
public:
    // Published properties in declaration order, base classes first (QObject's own left out).
    std::vector<StreamProperty> properties;
    // By name without regard to case, or nullptr.
    const StreamProperty* find(const QString& name) const;

private:
    friend const StreamClass& StreamClassOf(const QMetaObject* meta);
    QHash<QString, int> m_byLowerName;
};

const StreamClass& StreamClassOf(const QMetaObject* meta);

// Ordinal values (integers, enums, sets, Booleans, ident integers) of any size, read from and
// written into a QVariant of the property's exact type.
qint64 OrdinalOf(const QVariant& value);
QVariant MakeOrdinal(QMetaType type, qint64 value);
// Is the value equal to the declared default of the property?
bool IsDeclaredDefault(const StreamProperty& property, const QVariant& value);

// The registered class of that name (without regard to case) and its factory.
struct RegisteredClass {
    const QMetaObject* meta = nullptr;
    ComponentFactory factory;
};
const RegisteredClass* FindRegisteredClass(const QString& className);
const QList<TComponent*>& RegisteredModules();
