#pragma once
#include <QString>
#include <QStringList>

class QObject;
class TComponent;

// Writes a component, its published properties, the extra values its class defines and its
// children as component text. Names of children and references are relative to the root.
class ComponentWriter
{
public:
    explicit ComponentWriter(TComponent* root)
        : m_root(root)
    {
    }
    // Lines end with "\n"; the text ends with "end\n". Throws Exception when a value cannot
    // be written so that it reads back (an enum value without a name, a float that is not finite).
    QString Write(TComponent* component);

    // The shortest text that reads back to the same double, always with a point or an
    // exponent (0.1, 12345.678, 1.0E-7, 50.0).
    static QString FloatText(double value);
    // A string as quoted runs and #nnn codes, cut into pieces of about 64 characters that
    // are joined with " +" over several lines. ASCII is written as it is, all other characters
    // (control characters, umlauts ...) as #nnn, so the text survives any code page.
    static QStringList StringPieces(const QString& value);

private:
    void writeObject(TComponent* component, int level);
    void writeProperties(QObject* object, const QString& prefix, int level, int depth);
    void writeLine(int level, const QString& name, const QString& value);
    QString referenceText(const TComponent* component) const;

    friend class WriteFiler;
    TComponent* m_root;
    QString m_out;
};

// Indentation of continuation lines (long strings, lists, binary data) under a property at level.
QString ComponentTextIndent(int level);
QString BinaryText(const QByteArray& data, int level);
