#include "component/ComponentStream.h"

#include "component/Component.h"
#include "component/ComponentReader.h"
#include "component/ComponentTextParser.h"
#include "component/ComponentWriter.h"

// The root is the owner of the component written or read: names of children and references
// are relative to it.
static TComponent* rootOf(TComponent* component)
{
    return component->Owner() ? component->Owner() : component;
}

QString WriteComponentText(TComponent* component)
{
    return ComponentWriter(rootOf(component)).Write(component);
}

ReadStop ReadComponentText(const QString& text, TComponent* component)
{
    const TextObject parsed = ParseComponentText(text); // throws before anything is touched
    return ComponentReader(rootOf(component)).Read(parsed, component);
}
