#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The syntax of component text, checked as a whole before anything is applied.

struct TextProperty;

struct TextValue {
    enum Type { Integer, Float, String, Ident, Set, List, Binary, Collection };
    Type type = Integer;
    int line = 0;
    qint64 integer = 0;
    double number = 0;
    QString text; // String; Ident (dotted for references)
    QStringList names; // Set
    std::vector<TextValue> items; // List
    QByteArray bytes; // Binary
    std::vector<std::vector<TextProperty>> entries; // Collection: the properties of each item
};

struct TextProperty {
    QString path; // "Font.Name"
    TextValue value;
    int line = 0;
};

struct TextObject {
    enum Kind { Object, Inherited, Inline };
    Kind kind = Object;
    QString name; // may be empty
    QString className;
    int line = 0;
    int endLine = 0; // the line of its "end"
    std::vector<TextProperty> properties;
    std::vector<TextObject> children;
};

// Parses one object block (surrounding white space allowed). Throws EConvertError, naming
// the line, when the text is empty, does not begin with an object header, or has a syntax
// error anywhere.
TextObject ParseComponentText(const QString& text);
