/*
 * Turns a component tree into component text. Write clears the buffer and calls writeObject, which
 * emits the object header, the component's properties one level deeper, each child recursively,
 * and the closing end. writeProperties reads the published properties that StreamClassOf
 * describes, skips those equal to their default, formats each kind and recurses into sub-objects
 * with a dotted prefix. After that, a TPersistent gets a WriteFiler so that its DefineProperties
 * can add lines through writeLine. Values that span lines put their continuation lines one indent
 * level below the property.
 */
#include "component/ComponentWriter.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "component/Component.h"
#include "component/ComponentClassInfo.h"

#include <QLocale>
#include <cmath>

namespace
{
// The length a string piece may reach before StringPieces starts a new one.
constexpr int kPieceLength = 64;
// Bounds the recursion through sub-object properties, which stops a chain of objects that lead
// back to each other.
constexpr int kMaxSubObjectDepth = 32;
} // namespace

QString ComponentTextIndent(int level)
{
    // Two spaces per level, so level 3 gives six spaces.
    return QString(2 * level, QLatin1Char(' '));
}

// The block starts on the property's line; 32 bytes per line below it.
QString BinaryText(const QByteArray& data, int level)
{
    if (data.isEmpty())
        return QStringLiteral("{}");
    const QString indent = ComponentTextIndent(level + 1);
    QString out = QStringLiteral("{");
    // Each chunk of 32 bytes becomes 64 uppercase hex digits on its own line. So 40 bytes give one
    // line of 64 digits and one of 16, with '}' right after the last digit.
    for (qsizetype i = 0; i < data.size(); i += 32) {
        out += QLatin1Char('\n') + indent;
        out += QString::fromLatin1(data.mid(i, 32).toHex().toUpper());
    }
    out += QLatin1Char('}');
    return out;
}

// The binary form is written by the class's DefineProperties (TFiler).
class WriteFiler : public TFiler
{
public:
    WriteFiler(ComponentWriter& writer, const QString& prefix, int level)
        : m_writer(writer)
        , m_prefix(prefix)
        , m_level(level)
    {
    }
    bool IsWriting() const override { return true; }
    // Only the write side is used: the read callback is ignored, and nothing is written when the
    // class reports no data or gives no write callback.
    void DefineIntegerProperty(
        const QString& name, const std::function<void(int)>&, const std::function<int()>& write, bool hasData) override
    {
        if (hasData && write)
            m_writer.writeLine(m_level, m_prefix + name, QString::number(write()));
    }
    void DefineBinaryProperty(const QString& name, const std::function<void(const QByteArray&)>&,
        const std::function<QByteArray()>& write, bool hasData) override
    {
        if (hasData && write)
            m_writer.writeLine(m_level, m_prefix + name, BinaryText(write(), m_level));
    }

private:
    ComponentWriter& m_writer;
    QString m_prefix;
    int m_level;
};

QString ComponentWriter::FloatText(double value)
{
    // Infinities and NaN have no text form that the parser reads back, so they are rejected here.
    if (!std::isfinite(value))
        throw Exception(LangText("cmp_number_store", { QString::number(value) }));
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    QString exponent;
    // The shortest 'g' form writes exponents such as e-07 or e+20. toInt turns these into -7 or
    // 20, so 1e-07 becomes the mantissa 1 plus E-7.
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        const QString digits = s.mid(e + 1);
        int exp = digits.toInt();
        exponent = QStringLiteral("E") + QString::number(exp);
        s.truncate(e);
    }
    // Without a point, the mantissa would read back as an integer, so 50 becomes 50.0 and 1 with
    // E-7 becomes 1.0E-7.
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s + exponent;
}

QStringList ComponentWriter::StringPieces(const QString& value)
{
    QStringList pieces;
    QString line;
    bool quoted = false;
    for (const QChar c : value) {
        // The length check runs before each character, so a piece may end a few characters past 64
        // when its last addition was a doubled quote or a #nnn code. An open quoted run is closed
        // before the cut.
        if (line.size() > kPieceLength) { // 64 characters after the opening quote
            if (quoted)
                line += QLatin1Char('\'');
            pieces.append(line);
            line.clear();
            quoted = false;
        }
        const char16_t u = c.unicode();
        // Printable ASCII goes into a quoted run, with quotes doubled. Anything else ends the run
        // and becomes # plus its UTF-16 unit, so a, tab, b gives 'a'#9'b'. A character outside the
        // BMP is written as two codes, one per surrogate, and the parser joins them back.
        if (u >= 32 && u < 127) {
            if (!quoted) {
                line += QLatin1Char('\'');
                quoted = true;
            }
            line += c;
            if (u == '\'')
                line += c;
        } else {
            if (quoted) {
                line += QLatin1Char('\'');
                quoted = false;
            }
            line += QLatin1Char('#') + QString::number(int(u));
        }
    }
    if (quoted)
        line += QLatin1Char('\'');
    // An empty string still needs a value, so it is written as ''.
    if (line.isEmpty() && pieces.isEmpty())
        line = QStringLiteral("''");
    if (!line.isEmpty())
        pieces.append(line);
    return pieces;
}

QString ComponentWriter::Write(TComponent* component)
{
    // Clearing first lets one writer produce several texts in turn.
    m_out.clear();
    writeObject(component, 0);
    return m_out;
}

void ComponentWriter::writeObject(TComponent* component, int level)
{
    m_out += ComponentTextIndent(level) + QStringLiteral("object ");
    // An unnamed component writes only its class, which the parser reads back with an empty name.
    if (!component->Name().isEmpty())
        m_out += component->Name() + QStringLiteral(": ");
    m_out += QString::fromLatin1(component->metaObject()->className()) + QLatin1Char('\n');
    writeProperties(component, QString(), level + 1, 0);
    component->GetChildren([this, level](TComponent* child) { writeObject(child, level + 1); }, m_root);
    m_out += ComponentTextIndent(level) + QStringLiteral("end\n");
}

void ComponentWriter::writeLine(int level, const QString& name, const QString& value)
{
    m_out += ComponentTextIndent(level);
    m_out += name;
    // Multi-line values begin with a newline, so " =" avoids a trailing space on the property
    // line.
    m_out += value.startsWith(QLatin1Char('\n')) ? QStringLiteral(" =") : QStringLiteral(" = ");
    m_out += value;
    m_out += QLatin1Char('\n');
}

QString ComponentWriter::referenceText(const TComponent* c) const
{
    // The root and the components it owns are written by name alone, and a component owned by
    // another named component as Owner.Name. Anything else gives empty text, and the caller then
    // leaves the property out.
    if (!c || c->Name().isEmpty())
        return QString();
    if (c->Owner() == m_root || c == m_root)
        return c->Name();
    if (c->Owner() && !c->Owner()->Name().isEmpty())
        return c->Owner()->Name() + QLatin1Char('.') + c->Name();
    return QString(); // it could not be found again
}

void ComponentWriter::writeProperties(QObject* object, const QString& prefix, int level, int depth)
{
    const StreamClass& cls = StreamClassOf(object->metaObject());
    for (const StreamProperty& p : cls.properties) {
        // Read-only and unsupported properties are skipped, as are those whose stored check
        // returns false.
        if (!p.writable || p.kind == StreamKind::Unsupported)
            continue;
        if (p.stored && !p.stored(object))
            continue;
        const QVariant value = p.meta.read(object);
        const QString name = prefix + p.name;
        switch (p.kind) {
        case StreamKind::Integer:
            if (!IsDeclaredDefault(p, value))
                writeLine(level, name, QString::number(OrdinalOf(value)));
            break;
        case StreamKind::Boolean:
            if (!IsDeclaredDefault(p, value))
                writeLine(level, name, value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        case StreamKind::Enum:
            if (!IsDeclaredDefault(p, value)) {
                const qint64 v = OrdinalOf(value);
                const char* key = p.enumerator.valueToKey(int(v));
                if (!key)
                    throw Exception(LangText("cmp_value_no_name", { QString::number(v), name }));
                writeLine(level, name, QString::fromLatin1(key));
            }
            break;
        case StreamKind::Set:
            if (!IsDeclaredDefault(p, value)) {
                const qint64 v = OrdinalOf(value);
                QStringList members;
                for (int i = 0; i < p.enumerator.keyCount(); ++i) {
                    const int bit = p.enumerator.value(i);
                    // Only keys whose value is a single bit count as members, and zero or combined
                    // values are skipped. With A=1, B=2, AB=3 and a value of 3, the text is [A,
                    // B].
                    if (bit != 0 && (bit & (bit - 1)) == 0 && (v & bit))
                        members.append(QString::fromLatin1(p.enumerator.key(i)));
                }
                writeLine(level, name, QLatin1Char('[') + members.join(QStringLiteral(", ")) + QLatin1Char(']'));
            }
            break;
        case StreamKind::IdentInt:
            if (!IsDeclaredDefault(p, value)) {
                const int v = int(OrdinalOf(value));
                QString ident;
                // Falls back to the plain number when there is no identifier mapping or it has no
                // name for the value.
                if (!p.idents->toIdent || !p.idents->toIdent(v, ident))
                    ident = QString::number(v);
                writeLine(level, name, ident);
            }
            break;
        case StreamKind::Float: {
            const double v = value.toDouble();
            // Without a declared default, the float is written when it is nonzero, or when it is
            // zero but the initial value is not, so that a reset to zero reads back.
            if (p.defaultValue ? !IsDeclaredDefault(p, value)
                               : v != 0 || (p.initialValue && v != p.initialValue->toDouble()))
                writeLine(level, name, FloatText(v));
            break;
        }
        case StreamKind::String: {
            const QString v = value.toString();
            // Without a declared default, the string is skipped only when it is empty and the
            // initial value is empty or absent.
            if (p.defaultValue ? IsDeclaredDefault(p, value)
                               : v.isEmpty() && (!p.initialValue || p.initialValue->toString().isEmpty()))
                break;
            const QStringList pieces = StringPieces(v);
            // A single piece stays on the property line; several go below it, one per line, joined
            // with " +".
            if (pieces.size() == 1) {
                writeLine(level, name, pieces.first());
            } else {
                const QString indent = ComponentTextIndent(level + 1);
                writeLine(level, name, QLatin1Char('\n') + indent + pieces.join(QStringLiteral(" +\n") + indent));
            }
            break;
        }
        case StreamKind::StringList: {
            const QStringList items = value.toStringList();
            if (items.isEmpty())
                break;
            const QString indent = ComponentTextIndent(level + 1);
            QString text = QStringLiteral("(");
            for (const QString& item : items)
                text += QLatin1Char('\n') + indent + StringPieces(item).join(QStringLiteral(" +\n") + indent);
            text += QLatin1Char(')');
            // A string list is written as its Strings property, holding a parenthesized list with
            // one item per line.
            writeLine(level, name + QStringLiteral(".Strings"), text);
            break;
        }
        case StreamKind::Binary: {
            const QByteArray data = value.toByteArray();
            if (!data.isEmpty())
                writeLine(level, name, BinaryText(data, level));
            break;
        }
        case StreamKind::Reference: {
            const QObject* target = *static_cast<QObject* const*>(value.constData());
            const QString ref = referenceText(qobject_cast<const TComponent*>(target));
            if (!ref.isEmpty())
                writeLine(level, name, ref);
            break;
        }
        case StreamKind::SubObject: {
            QObject* sub = *static_cast<QObject* const*>(value.constData());
            // Sub-object properties are written at the same level with a dotted prefix, such as
            // Font.Name. A property pointing back at its owner, or a chain deeper than
            // kMaxSubObjectDepth, is not followed.
            if (sub && sub != object && depth < kMaxSubObjectDepth)
                writeProperties(sub, name + QLatin1Char('.'), level, depth + 1);
            break;
        }
        case StreamKind::Unsupported:
            break;
        }
    }
    // Values the class defines come after the published ones and share the current prefix and
    // level.
    if (auto* persistent = qobject_cast<TPersistent*>(object)) {
        WriteFiler filer(*this, prefix, level);
        persistent->DefineProperties(filer);
    }
}
