#pragma once
#include "widgets/TInspector.h"

#include <QPointer>

// An inspector whose rows edit properties of one object (Associate) by dotted property paths
// ("Field4.Font.Color"); names in a path are matched without regard to case. Enumerations show
// as their value names, sets as the list of their members, colours as numbers.
class TPropertyInspector : public TInspector
{
    Q_OBJECT
public:
    explicit TPropertyInspector(QWidget* parent = nullptr);

    QObject* Associate() const { return m_associate; }
    // Every row reads its value from the new object.
    void SetAssociate(QObject* object);

    // The value at path on object, in the inspector's form; false when the path leads nowhere.
    static bool ReadPath(const QObject* object, const QString& path, QVariant& value);
    // Writes a value in the inspector's form; throws Exception when the path or value is wrong.
    static void WritePath(QObject* object, const QString& path, const QVariant& value);

protected:
    bool ReadValue(TInspectorItem* item, QVariant& value) override;
    void WriteValue(TInspectorItem* item, const QVariant& value) override;
    bool IsDefaultValue(TInspectorItem* item, const QVariant& value) override;

private:
    QPointer<QObject> m_associate;
};
