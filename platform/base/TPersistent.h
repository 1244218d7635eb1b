#pragma once
#include <QObject>

class TFiler;

// Base of everything that is written to and read from component text: its Q_PROPERTYs
// (READ and WRITE accessors) are its published properties, in declaration order, base
// classes first. A property whose type is a TPersistent that is not a TComponent is a
// sub-object, written with a dotted path ("Font.Name"); one whose type is a TComponent is
// a reference, written by name.
class TPersistent : public QObject
{
    Q_OBJECT
public:
    explicit TPersistent(QObject* qparent = nullptr)
        : QObject(qparent)
    {
    }
    // Extra values that are not properties (a component's design position, a picture's
    // data): the class defines them on the filer, which reads or writes them.
    virtual void DefineProperties(TFiler& filer);
};
