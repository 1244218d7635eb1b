#pragma once
#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <functional>

class QObject;
class TComponent;

// Component text: the storage form of a component and its children
//   object Name: TClass
//     Prop = value
//     Sub.Prop = value
//     object Child: TChildClass
//     end
//   end
// written from the Q_PROPERTYs of TPersistent/TComponent classes.

// Extra values a class defines for itself (TPersistent::DefineProperties).
class TFiler
{
public:
    virtual ~TFiler() = default;
    virtual bool IsWriting() const = 0;
    // An integer value; written only when hasData.
    virtual void DefineIntegerProperty(
        const QString& name, const std::function<void(int)>& read, const std::function<int()>& write, bool hasData)
        = 0;
    // Binary data, written in curly brackets as hexadecimal digits; written only when hasData.
    virtual void DefineBinaryProperty(const QString& name, const std::function<void(const QByteArray&)>& read,
        const std::function<QByteArray()>& write, bool hasData)
        = 0;
};

// Lines a reading left out and went on: a property no class publishes (its line), an object
// of a class that is not registered (its whole block, lines line to lastLine).
struct ReadSkip {
    int line = 0; // 1-based
    int lastLine = 0;
    QString property; // the property, or the class of the object
    QString reason;
};

// Where and why a reading stopped early, and what it skipped. A stop is not an exception:
// the lines before it took effect, the ones after it did not.
struct ReadStop {
    bool stopped = false;
    int line = 0; // 1-based line of the text
    QString property; // the property (or object) the line names
    QString reason; // why it could not be applied
    std::vector<ReadSkip> skipped; // in the order of the text
    // Was every line of the text applied?
    bool Complete() const { return !stopped && skipped.empty(); }
};

// Writes the component (root: its owner, or itself when it has none). Lines end with "\n",
// the last one is "end\n". Characters outside printable ASCII are written as #nnn (UTF-16
// code units), so the text is plain ASCII; the reader takes them raw as well. Throws
// Exception when a value cannot be written so that it reads back.
QString WriteComponentText(TComponent* component);
// Reads the text into the existing component. A text that is not well-formed component text
// throws EConvertError and leaves the component untouched. A property that the object does
// not have is skipped with its line, an object of an unregistered class with its block, and
// the reading goes on; any other problem ends the reading at that line. Both are returned. Property names and enum/set
// names are matched without regard to case; a QStringList property is read from "Name.Strings = (...)" (as written) or
// "Name = (...)". Components read get Loaded() after a read without a stop only; csLoading/csReading are cleared in any
// case.
ReadStop ReadComponentText(const QString& text, TComponent* component);

// Class registry for child objects created while reading.
using ComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterComponentClass(const QMetaObject* meta, ComponentFactory factory);
template <class T> void RegisterComponentClass()
{
    RegisterComponentClass(&T::staticMetaObject, [](TComponent* owner) { return new T(owner); });
}
const QMetaObject* FindComponentClass(const QString& className);

// Declared defaults (the original "default" clause): a property equal to its declared default
// is not written. An ordinal or set property without one is always written; a string when not
// empty; a float when not 0.
void DeclarePropertyDefault(const QMetaObject* meta, const char* property, const QVariant& value);
// The value a new instance starts from, where that is not the 0 or empty string the rule above
// assumes: a float or string differing from it is written even when it is 0 or empty, so that
// it reads back.
void DeclarePropertyInitial(const QMetaObject* meta, const char* property, const QVariant& value);
// A property written only when the predicate says so (the original "stored" clause).
void DeclarePropertyStored(const QMetaObject* meta, const char* property, std::function<bool(const QObject*)> stored);

// Root components that other modules' texts may refer to as "Module.Component".
void RegisterModule(TComponent* module);
void UnregisterModule(TComponent* module);

// Integer types written by name where a name exists (colours, character sets). The type
// must be a plain 32-bit integer wrapper (TColor, TFontCharset): values are copied raw.
struct IntegerIdents {
    std::function<bool(int, QString&)> toIdent;
    std::function<bool(const QString&, int&)> fromIdent;
};
void RegisterIntegerIdents(QMetaType type, IntegerIdents idents);
