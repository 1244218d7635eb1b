#pragma once
#include "component/ComponentStream.h"
#include "component/ComponentTextParser.h"

#include <QPointer>
#include <vector>

class QObject;
class TComponent;
struct StreamProperty;

// Applies a parsed component text to an existing component: its header name, its property
// lines through the setters, its child objects (created through the class registry, owned
// by the root, parented by the component that holds them); then resolves the references
// and gives every component read its Loaded(). A property the object does not have is skipped
// with its line, a child of an unregistered class with its block; the first other line that
// cannot be applied ends the reading, and nothing after it is applied. Both are returned.
class ComponentReader
{
public:
    explicit ComponentReader(TComponent* root)
        : m_root(root)
    {
    }
    ReadStop Read(const TextObject& text, TComponent* component);

private:
    struct Fixup {
        QPointer<QObject> object;
        const StreamProperty* property;
        QString name;
    };

    void readObject(const TextObject& text, TComponent* component);
    void readChild(const TextObject& text, TComponent* parent);
    void readProperty(QObject* object, const TextProperty& line);
    void setValue(QObject* object, const StreamProperty& property, const TextProperty& line);
    void write(QObject* object, const StreamProperty& property, const QVariant& value, const TextProperty& line);
    void resolveFixups();
    TComponent* findReference(const QString& name) const;
    void startLoading(TComponent* component, int line);
    ReadStop finish(bool complete);

    TComponent* m_root;
    struct Loaded {
        QPointer<TComponent> component;
        int line;
    };
    std::vector<Loaded> m_loaded;
    std::vector<Fixup> m_fixups;
    std::vector<ReadSkip> m_skipped;
};
