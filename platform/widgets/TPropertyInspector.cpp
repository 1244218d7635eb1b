/*
 * Maps inspector rows onto properties of the associated object through dotted paths. resolve walks
 * each name of a path through the streamed property table of the current object, reading
 * object-valued properties to reach the next holder; ReadPath, WritePath and IsDefaultValue all
 * start there. toInspector turns enumerations into key names, sets into lists of member keys and
 * integer-like kinds into plain numbers, and WritePath does the reverse, throwing Exception with a
 * language text on any unknown name or value. The row overrides delegate to these with the row's
 * MapProperty.
 */
#include "widgets/TPropertyInspector.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "component/ComponentClassInfo.h"

#include <QMetaEnum>
#include <QMetaProperty>

namespace
{
// The object holding the last name of path and that property; false when a name is unknown.
bool resolve(const QObject* object, const QString& path, const QObject*& holder, const StreamProperty*& property)
{
    // Example: "Field4.Font.Color" gives three names; the first two must yield QObject values, and
    // the last is looked up on the object the second returned.
    const QStringList names = path.split(QLatin1Char('.'));
    const QObject* o = object;
    // The loop also ends when an intermediate property yields no QObject, and the path then counts
    // as unknown.
    for (int i = 0; o && i < names.size(); ++i) {
        const StreamProperty* p = StreamClassOf(o->metaObject()).find(names.at(i));
        if (!p)
            return false;
        if (i == names.size() - 1) {
            holder = o;
            property = p;
            return true;
        }
        // Intermediate names are only read: the next step works on the object this property holds.
        const QVariant v = p->meta.read(o);
        o = v.value<QObject*>();
    }
    return false;
}

QVariant toInspector(const StreamProperty& p, const QVariant& v)
{
    switch (p.kind) {
    case StreamKind::Enum:
        // The ordinal becomes its key name; a value with no key gives an empty string.
        return QString::fromLatin1(p.enumerator.valueToKey(int(OrdinalOf(v))));
    case StreamKind::Set: {
        QStringList members;
        const qint64 bits = OrdinalOf(v);
        for (int i = 0; i < p.enumerator.keyCount(); ++i) {
            const int value = p.enumerator.value(i);
            // Zero-valued keys are skipped because every bit set contains them, and a key with
            // several bits counts only when all of its bits are set. Example: keys A=1, B=2, AB=3
            // and bits 3 give A, B and AB.
            if (value != 0 && (bits & value) == value)
                members << QString::fromLatin1(p.enumerator.key(i));
        }
        return members;
    }
    case StreamKind::IdentInt:
    case StreamKind::Integer:
    case StreamKind::Boolean:
        // Integer, identifier-integer and boolean kinds are shown as plain numbers.
        return OrdinalOf(v);
    default:
        return v;
    }
}
} // namespace

TPropertyInspector::TPropertyInspector(QWidget* parent)
    : TInspector(parent)
{
}

void TPropertyInspector::SetAssociate(QObject* object)
{
    m_associate = object;
    // A null object leaves the rows showing the previous values; only a real object triggers a
    // re-read.
    if (object)
        RefreshValues();
}

bool TPropertyInspector::ReadPath(const QObject* object, const QString& path, QVariant& value)
{
    const QObject* holder = nullptr;
    const StreamProperty* p = nullptr;
    // A null object or an unresolved path gives false, which ReadValue passes on so the row stays
    // as it is.
    if (!object || !resolve(object, path, holder, p))
        return false;
    value = toInspector(*p, p->meta.read(holder));
    return true;
}

void TPropertyInspector::WritePath(QObject* object, const QString& path, const QVariant& value)
{
    const QObject* holder = nullptr;
    const StreamProperty* p = nullptr;
    // Unlike ReadPath, an unknown path is an error here, so the inspector refuses the value.
    if (!object || !resolve(object, path, holder, p))
        throw Exception(LangText("err_property_unknown", { path }));
    QVariant v;
    switch (p->kind) {
    case StreamKind::Enum: {
        bool ok = false;
        // The enumeration arrives as its key name; keyToValue sets ok to false for a name that is
        // not a key.
        const int n = p->enumerator.keyToValue(value.toString().toLatin1().constData(), &ok);
        if (!ok)
            throw Exception(LangText("err_invalid_value", { value.toString(), path }));
        v = MakeOrdinal(p->meta.metaType(), n);
        break;
    }
    case StreamKind::Set: {
        qint64 bits = 0;
        // Each member name adds its bits, so ["A","B"] with A=1 and B=2 writes 3; an empty list
        // writes 0 and clears the set.
        for (const QString& m : value.toStringList()) {
            bool ok = false;
            const int n = p->enumerator.keyToValue(m.toLatin1().constData(), &ok);
            if (!ok)
                throw Exception(LangText("err_invalid_value", { m, path }));
            bits |= n;
        }
        v = MakeOrdinal(p->meta.metaType(), bits);
        break;
    }
    case StreamKind::IdentInt:
    case StreamKind::Integer:
    case StreamKind::Boolean: {
        bool ok = false;
        // A value that does not convert to an integer, such as a non-numeric text, is refused.
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            throw Exception(LangText("err_invalid_value", { value.toString(), path }));
        v = MakeOrdinal(p->meta.metaType(), n);
        break;
    }
    default:
        v = value;
        // Other kinds are converted to the property's own type, and a failed conversion refuses
        // the value.
        if (!v.convert(p->meta.metaType()))
            throw Exception(LangText("err_invalid_value", { value.toString(), path }));
    }
    // resolve yields a const holder so that reading and writing share it; a write the property
    // rejects, such as on a read-only property, throws.
    if (!p->meta.write(const_cast<QObject*>(holder), v))
        throw Exception(LangText("err_property_write", { path }));
}

bool TPropertyInspector::ReadValue(TInspectorItem* item, QVariant& value)
{
    // Rows without a path read nothing and keep their value.
    if (item->MapProperty().isEmpty())
        return false;
    return ReadPath(m_associate, item->MapProperty(), value);
}

void TPropertyInspector::WriteValue(TInspectorItem* item, const QVariant& value)
{
    // With no associate or no path the value is taken without error and written nowhere.
    if (!m_associate || item->MapProperty().isEmpty())
        return;
    WritePath(m_associate, item->MapProperty(), value);
}

bool TPropertyInspector::IsDefaultValue(TInspectorItem* item, const QVariant&)
{
    const QObject* holder = nullptr;
    const StreamProperty* p = nullptr;
    // Rows with no associate or an unresolvable path count as default, so they are not drawn bold.
    if (!m_associate || !resolve(m_associate, item->MapProperty(), holder, p))
        return true;
    // A property without a declared default always counts as default; otherwise the current value
    // is read again and compared, ignoring the shown value.
    return !p->defaultValue || IsDeclaredDefault(*p, p->meta.read(holder));
}
