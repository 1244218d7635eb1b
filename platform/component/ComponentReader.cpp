/*
 * Applies a parsed component text tree to a live component. Read puts the component into the
 * loading state, reads its header name, its property lines and then its children depth-first,
 * resolves the name references collected on the way, and lets finish clear the loading state of
 * every component it entered. A property line follows its dotted path through sub-object
 * properties and falls back to DefineProperties through a ReadFiler; each TextValue is converted
 * by the property's StreamKind and written through the meta property. Two internal exception types
 * steer control: a Skip is recorded in m_skipped and reading goes on, while a Stop unwinds to Read
 * and becomes the returned ReadStop. m_loaded, m_fixups and m_skipped are emptied by finish
 * whenever Read returns.
 */
#include "component/ComponentReader.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "component/Component.h"
#include "component/ComponentClassInfo.h"

#include <algorithm>
#include <limits>

namespace
{
// Ends the reading at a line (internal; becomes the ReadStop).
struct Stop {
    // The 1-based text line, the property path or object name, and the message, copied into the
    // ReadStop fields by Read.
    int line;
    QString property;
    QString reason;
};

// Leaves out the line of a property that the object does not have (internal).
struct Skip {
    // Only the reason travels; readObject adds the line and path when it records the skip.
    QString reason;
};

// Reports the full dotted path of the line, not just the leaf name.
[[noreturn]] void stopAt(const TextProperty& line, const QString& reason)
{
    throw Stop { line.line, line.path, reason };
}

[[noreturn]] void noSuchProperty(const TextProperty& line)
{
    // The only place a Skip is thrown; readObject catches it per line, so the following lines are
    // still read.
    throw Skip { LangText("err_property_unknown", { line.path }) };
}

[[noreturn]] void invalidValue(const TextProperty& line)
{
    // A value of the wrong kind ends the reading; it is not skipped.
    stopAt(line, LangText("cmp_invalid_value", { line.path }));
}

// Checks that the integer fits the property's exact type before MakeOrdinal narrows it. For
// example, 300 fails for UChar, and 4294967295 passes for UInt but fails for Int. Types not listed
// (Long, LongLong) accept any qint64, and the unsigned 64-bit types accept any non-negative value.
bool inRange(QMetaType type, qint64 v)
{
    switch (type.id()) {
    case QMetaType::Int:
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    case QMetaType::UInt:
        return v >= 0 && v <= qint64(std::numeric_limits<quint32>::max());
    case QMetaType::Short:
        return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    case QMetaType::UShort:
        return v >= 0 && v <= std::numeric_limits<quint16>::max();
    case QMetaType::SChar:
    case QMetaType::Char:
        return v >= -128 && v <= 127;
    case QMetaType::UChar:
        return v >= 0 && v <= 255;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return v >= 0;
    default:
        return true;
    }
}

bool sameWord(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The extra values a class defines (TPersistent::DefineProperties), read by name.
class ReadFiler : public TFiler
{
public:
    // Keeps references to the leaf name and the value, so both must outlive the filer;
    // readProperty keeps it on the stack only for the DefineProperties call.
    ReadFiler(const QString& name, const TextValue& value)
        : m_name(name)
        , m_value(value)
    {
    }
    // Only the first definition with this name that has a read callback counts; later ones are
    // ignored. wrongKind means the name matched but the value did not fit, which readProperty
    // turns into a stop.
    bool matched = false;
    bool wrongKind = false;

    bool IsWriting() const override { return false; }
    void DefineIntegerProperty(
        const QString& name, const std::function<void(int)>& read, const std::function<int()>&, bool) override
    {
        // A definition without a read callback is not counted as matched, so the line can still
        // end as an unknown property.
        if (matched || name.compare(m_name, Qt::CaseInsensitive) != 0 || !read)
            return;
        matched = true;
        // A value outside the 32-bit range, such as 3000000000, is treated like a wrong type.
        if (m_value.type != TextValue::Integer || m_value.integer < std::numeric_limits<qint32>::min()
            || m_value.integer > std::numeric_limits<qint32>::max()) {
            wrongKind = true;
            return;
        }
        read(int(m_value.integer));
    }
    void DefineBinaryProperty(const QString& name, const std::function<void(const QByteArray&)>& read,
        const std::function<QByteArray()>&, bool) override
    {
        if (matched || name.compare(m_name, Qt::CaseInsensitive) != 0 || !read)
            return;
        matched = true;
        if (m_value.type != TextValue::Binary) {
            wrongKind = true;
            return;
        }
        read(m_value.bytes);
    }

private:
    const QString& m_name;
    const TextValue& m_value;
};
} // namespace

// startLoading comes first so that the top component is in m_loaded and leaves the loading state
// even if readObject throws. Fixups are resolved only after all objects exist, so references to
// components later in the text can be found. Any other exception also runs finish(false) and is
// then rethrown.
ReadStop ComponentReader::Read(const TextObject& text, TComponent* component)
{
    try {
        startLoading(component, text.line);
        readObject(text, component);
        resolveFixups();
    } catch (const Stop& stop) {
        ReadStop result = finish(false);
        result.stopped = true;
        result.line = stop.line;
        result.property = stop.property;
        result.reason = stop.reason;
        return result;
    } catch (...) {
        finish(false);
        throw;
    }
    return finish(true);
}

void ComponentReader::startLoading(TComponent* component, int line)
{
    // The header line is kept so that a Loaded() that throws can be reported at that object.
    component->SetLoadingState(true);
    m_loaded.push_back({ component, line });
}

// A reading that stopped gives no Loaded(), but no component stays in the loading state
// (an element in it would never paint again).
ReadStop ComponentReader::finish(bool complete)
{
    ReadStop result;
    for (const Loaded& entry : m_loaded) {
        // The QPointer is null if the component was deleted during reading.
        if (!entry.component)
            continue;
        // After the first Loaded() that throws, the rest get no Loaded(), yet all of them still
        // leave the loading state.
        if (complete && !result.stopped) {
            try {
                entry.component->Loaded();
            } catch (const std::exception& e) {
                const auto* ex = dynamic_cast<const Exception*>(&e);
                result.stopped = true;
                result.line = entry.line;
                result.property = entry.component->Name();
                result.reason = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
            }
        }
        entry.component->SetLoadingState(false);
    }
    m_loaded.clear();
    m_fixups.clear();
    result.skipped = std::move(m_skipped);
    m_skipped.clear();
    return result;
}

void ComponentReader::readObject(const TextObject& text, TComponent* component)
{
    // A name already used by another component of the same owner stops the reading before SetName
    // is called.
    if (!text.name.isEmpty() && text.name != component->Name()) {
        const TComponent* owner = component->Owner();
        const TComponent* other = owner ? owner->FindComponent(text.name) : nullptr;
        if (other && other != component)
            throw Stop { text.line, text.name, LangText("cmp_name_taken", { text.name }) };
        try {
            component->SetName(text.name);
        } catch (const Exception& e) {
            throw Stop { text.line, text.name, e.Message() };
        }
    }
    // Stop is a plain struct, so it passes through these handlers. Exceptions thrown by getters or
    // setters become a stop at this line.
    for (const TextProperty& line : text.properties) {
        try {
            readProperty(component, line);
        } catch (const Skip& skip) {
            m_skipped.push_back({ line.line, line.line, line.path, skip.reason });
        } catch (const Exception& e) { // a getter on the way to the property
            stopAt(line, e.Message());
        } catch (const std::exception& e) {
            stopAt(line, QString::fromLocal8Bit(e.what()));
        }
    }
    // Children are read only after all of the parent's property lines.
    for (const TextObject& child : text.children)
        readChild(child, component);
}

void ComponentReader::readChild(const TextObject& text, TComponent* parent)
{
    TComponent* child = nullptr;
    // A block that is not an "object" block names an existing component of the root. It is not
    // created, only put into the loading state; if none is found, the reading stops.
    if (text.kind != TextObject::Object) {
        child = m_root->FindComponent(text.name);
        if (!child)
            throw Stop { text.line, text.name, LangText("cmp_no_component", { text.name }) };
        startLoading(child, text.line);
    } else {
        const RegisteredClass* cls = FindRegisteredClass(text.className);
        if (!cls) {
            // The whole block is skipped; std::max keeps lastLine no smaller than line.
            m_skipped.push_back({ text.line, std::max(text.line, text.endLine), text.className,
                LangText("cmp_class_unknown", { text.className }) });
            return;
        }
        // Names are checked against the root because created children are owned by m_root.
        if (!text.name.isEmpty() && m_root->FindComponent(text.name))
            throw Stop { text.line, text.name, LangText("cmp_name_taken", { text.name }) };
        try {
            child = cls->factory(m_root);
        } catch (const Exception& e) {
            throw Stop { text.line, text.className, e.Message() };
        }
        if (!child)
            throw Stop { text.line, text.className, LangText("cmp_class_create", { text.className }) };
        // Loading starts before SetName and SetParent. If either fails, the entry just pushed is
        // removed and the child is deleted, so finish never touches it.
        startLoading(child, text.line);
        try {
            if (!text.name.isEmpty())
                child->SetName(text.name);
            child->SetParent(parent);
        } catch (const Exception& e) {
            m_loaded.pop_back();
            delete child;
            throw Stop { text.line, text.name, e.Message() };
        }
    }
    readObject(text, child);
}

// Walks the dotted path one segment at a time. For "Font.Name", Font must be a SubObject property
// with a non-null object, which becomes the target for the leaf "Name". For "Items.Strings" where
// Items is a string list, the whole line is applied to Items.
void ComponentReader::readProperty(QObject* object, const TextProperty& line)
{
    const QString& path = line.path;
    QObject* target = object;
    qsizetype start = 0;
    for (;;) {
        const qsizetype dot = path.indexOf(QLatin1Char('.'), start);
        if (dot < 0)
            break;
        const QString segment = path.mid(start, dot - start);
        const StreamProperty* p = StreamClassOf(target->metaObject()).find(segment);
        // A string list is written as its Strings.
        if (p && p->kind == StreamKind::StringList && sameWord(path.mid(dot + 1), "Strings")) {
            setValue(target, *p, line);
            return;
        }
        if (!p || p->kind != StreamKind::SubObject)
            noSuchProperty(line);
        const QVariant value = p->meta.read(target);
        // Takes the object pointer held inside the variant of a SubObject property.
        QObject* sub = *static_cast<QObject* const*>(value.constData());
        if (!sub)
            noSuchProperty(line);
        target = sub;
        start = dot + 1;
    }
    const QString leaf = path.mid(start);
    // A published property takes precedence over DefineProperties definitions.
    if (const StreamProperty* p = StreamClassOf(target->metaObject()).find(leaf)) {
        setValue(target, *p, line);
        return;
    }
    // Only TPersistent targets are offered their own definitions; exceptions raised there stop at
    // the line.
    if (auto* persistent = qobject_cast<TPersistent*>(target)) {
        ReadFiler filer(leaf, line.value);
        try {
            persistent->DefineProperties(filer);
        } catch (const Exception& e) {
            stopAt(line, e.Message());
        } catch (const std::exception& e) {
            stopAt(line, QString::fromLocal8Bit(e.what()));
        }
        if (filer.wrongKind)
            invalidValue(line);
        if (filer.matched)
            return;
    }
    noSuchProperty(line);
}

void ComponentReader::setValue(QObject* object, const StreamProperty& p, const TextProperty& line)
{
    // A read-only property stops the reading; it is not skipped.
    if (!p.writable)
        stopAt(line, LangText("err_property_write", { line.path }));
    const TextValue& v = line.value;
    const QMetaType type = p.meta.metaType();
    switch (p.kind) {
    case StreamKind::Integer:
        if (v.type != TextValue::Integer || !inRange(type, v.integer))
            invalidValue(line);
        write(object, p, MakeOrdinal(type, v.integer), line);
        return;
    case StreamKind::Float: {
        if (v.type != TextValue::Integer && v.type != TextValue::Float)
            invalidValue(line);
        // An integer text value is accepted, so "Width = 3" gives 3.0; a float property gets the
        // value narrowed to float.
        const double d = v.type == TextValue::Float ? v.number : double(v.integer);
        write(object, p, type.id() == QMetaType::Float ? QVariant(float(d)) : QVariant(d), line);
        return;
    }
    case StreamKind::String:
        if (v.type != TextValue::String)
            invalidValue(line);
        write(object, p, QVariant(v.text), line);
        return;
    case StreamKind::Boolean:
        // Only the idents True and False are accepted, in any case.
        if (v.type != TextValue::Ident || !(sameWord(v.text, "True") || sameWord(v.text, "False")))
            invalidValue(line);
        write(object, p, QVariant(sameWord(v.text, "True")), line);
        return;
    case StreamKind::Enum: {
        if (v.type != TextValue::Ident)
            invalidValue(line);
        // The first key matching case-insensitively wins; invalidValue never returns, so control
        // cannot fall into Set.
        for (int i = 0; i < p.enumerator.keyCount(); ++i) {
            if (sameWord(v.text, p.enumerator.key(i))) {
                write(object, p, MakeOrdinal(type, p.enumerator.value(i)), line);
                return;
            }
        }
        invalidValue(line);
    }
    case StreamKind::Set: {
        if (v.type != TextValue::Set)
            invalidValue(line);
        // Member values are ORed together, so duplicates are harmless and [] gives 0. For example,
        // [a, b] with values 1 and 4 gives 5.
        qint64 bits = 0;
        for (const QString& member : v.names) {
            int i = 0;
            while (i < p.enumerator.keyCount() && !sameWord(member, p.enumerator.key(i)))
                ++i;
            if (i == p.enumerator.keyCount())
                invalidValue(line);
            bits |= p.enumerator.value(i);
        }
        write(object, p, MakeOrdinal(type, bits), line);
        return;
    }
    case StreamKind::IdentInt: {
        // Numbers from the int32 minimum up to the uint32 maximum keep their 32-bit pattern, so
        // 4294967295 is stored as -1. Otherwise the value must be an ident that fromIdent
        // resolves.
        int value = 0;
        if (v.type == TextValue::Integer && v.integer >= std::numeric_limits<qint32>::min()
            && v.integer <= qint64(std::numeric_limits<quint32>::max()))
            value = int(qint32(quint32(v.integer)));
        else if (v.type != TextValue::Ident || !p.idents->fromIdent || !p.idents->fromIdent(v.text, value))
            invalidValue(line);
        write(object, p, MakeOrdinal(type, value), line);
        return;
    }
    case StreamKind::StringList: {
        if (v.type != TextValue::List)
            invalidValue(line);
        QStringList items;
        // A single non-string item stops the whole line.
        for (const TextValue& item : v.items) {
            if (item.type != TextValue::String)
                invalidValue(line);
            items.append(item.text);
        }
        write(object, p, QVariant(items), line);
        return;
    }
    case StreamKind::Binary:
        if (v.type != TextValue::Binary)
            invalidValue(line);
        write(object, p, QVariant(v.bytes), line);
        return;
    case StreamKind::Reference:
        if (v.type != TextValue::Ident)
            invalidValue(line);
        // nil writes a null pointer of the property's type immediately; any other name is kept for
        // resolveFixups, with the object held through a QPointer.
        if (sameWord(v.text, "nil"))
            write(object, p, QVariant(type, nullptr), line);
        else
            m_fixups.push_back({ object, &p, v.text });
        return;
    // These kinds cannot take a value directly from a line.
    case StreamKind::SubObject:
    case StreamKind::Unsupported:
        invalidValue(line);
    }
}

void ComponentReader::write(QObject* object, const StreamProperty& p, const QVariant& value, const TextProperty& line)
{
    bool ok = false;
    try {
        // A false return from QMetaProperty::write, such as a value the property cannot accept, is
        // reported as an invalid value.
        ok = p.meta.write(object, value);
    } catch (const Exception& e) {
        stopAt(line, e.Message());
    } catch (const std::exception& e) {
        stopAt(line, QString::fromLocal8Bit(e.what()));
    }
    if (!ok)
        invalidValue(line);
}

// For "A.B.C", A is looked up among the root's components, or is the root itself when its name
// matches case-insensitively; then B and C are found one after the other with FindComponent. If
// that path fails, each registered module named A is tried the same way.
TComponent* ComponentReader::findReference(const QString& name) const
{
    const QStringList parts = name.split(QLatin1Char('.'));
    auto walk = [&parts](TComponent* c) -> TComponent* {
        for (int i = 1; c && i < parts.size(); ++i)
            c = c->FindComponent(parts.at(i));
        return c;
    };
    TComponent* first = m_root->FindComponent(parts.first());
    if (!first && m_root->Name().compare(parts.first(), Qt::CaseInsensitive) == 0)
        first = m_root;
    if (first) {
        if (TComponent* found = walk(first))
            return found;
    }
    for (TComponent* module : RegisteredModules()) {
        if (module->Name().compare(parts.first(), Qt::CaseInsensitive) == 0) {
            if (TComponent* found = walk(module))
                return found;
        }
    }
    return nullptr;
}

// Unresolved references are dropped, as are references to a component of the wrong class.
void ComponentReader::resolveFixups()
{
    for (const Fixup& f : m_fixups) {
        // A null object means the object was deleted after the reference was read.
        if (!f.object)
            continue;
        TComponent* target = findReference(f.name);
        const QMetaObject* wanted = f.property->meta.metaType().metaObject();
        // wanted is null for a property type without a QMetaObject; a target of the wrong class is
        // dropped.
        if (!target || !wanted || !target->metaObject()->inherits(wanted))
            continue;
        // Builds a variant of the property's exact pointer type, then stores the target into it.
        QVariant value(f.property->meta.metaType(), nullptr);
        *static_cast<QObject**>(value.data()) = target;
        try {
            f.property->meta.write(f.object, value);
        } catch (const std::exception&) {
            // a setter that refuses the reference leaves the property as it was
        }
    }
}
