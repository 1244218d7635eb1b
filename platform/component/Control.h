#pragma once
#include "component/Component.h"

#include <QMetaType>
#include <QString>

// Types of the original platform's control, written by name in component text.
namespace ControlTypes
{
Q_NAMESPACE
// How a control docks in its parent.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
Q_ENUM_NS(TAlign)
enum THelpType { htKeyword, htContext };
Q_ENUM_NS(THelpType)
} // namespace ControlTypes
using ControlTypes::alBottom;
using ControlTypes::alClient;
using ControlTypes::alCustom;
using ControlTypes::alLeft;
using ControlTypes::alNone;
using ControlTypes::alRight;
using ControlTypes::alTop;
using ControlTypes::htContext;
using ControlTypes::htKeyword;
using ControlTypes::TAlign;
using ControlTypes::THelpType;

// A mouse cursor of the platform: 0 is the default one, the others negative. A distinct type
// so that component text writes it by name (crDefault, crHandPoint).
struct TCursor {
    qint32 value = 0;
    constexpr TCursor() = default;
    constexpr TCursor(qint32 v)
        : value(v)
    {
    }
    constexpr operator qint32() const { return value; }
};
Q_DECLARE_METATYPE(TCursor)

// The space a control keeps around itself when it docks with AlignWithMargins, in pixels at
// zoom 100; 3 on each side unless set.
class TMargins : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Right READ Right WRITE SetRight)
    Q_PROPERTY(int Bottom READ Bottom WRITE SetBottom)
public:
    explicit TMargins(QObject* qparent = nullptr);
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_right; }
    int Bottom() const { return m_bottom; }
    void SetLeft(int v);
    void SetTop(int v);
    void SetRight(int v);
    void SetBottom(int v);
    void Assign(const TMargins& other);

Q_SIGNALS:
    void Changed();

private:
    void set(int& field, int v);
    int m_left = 3;
    int m_top = 3;
    int m_right = 3;
    int m_bottom = 3;
};

// The published values of the platform's control that the program itself never uses: a layout
// made by the original carries them, so they are read, kept and written back when they differ
// from their defaults. Left, Top, Width and Height hold their place in the order of the
// properties; each control class declares them again with its own types.
class TControl : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool AlignWithMargins READ AlignWithMargins WRITE SetAlignWithMargins)
    Q_PROPERTY(int Left READ placeholder)
    Q_PROPERTY(int Top READ placeholder)
    Q_PROPERTY(int Width READ placeholder)
    Q_PROPERTY(int Height READ placeholder)
    Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor DESIGNABLE false)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint DESIGNABLE false)
    Q_PROPERTY(ControlTypes::THelpType HelpType READ HelpType WRITE SetHelpType DESIGNABLE false)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword DESIGNABLE false)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext DESIGNABLE false)
    Q_PROPERTY(TMargins* Margins READ Margins WRITE SetMargins DESIGNABLE false)
public:
    explicit TControl(TComponent* owner = nullptr);

    bool IsControl() const override { return true; }

    bool AlignWithMargins() const { return m_alignWithMargins; }
    void SetAlignWithMargins(bool value);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor) { m_cursor = cursor; }
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint) { m_hint = hint; }
    THelpType HelpType() const { return m_helpType; }
    void SetHelpType(THelpType type) { m_helpType = type; }
    QString HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const QString& keyword) { m_helpKeyword = keyword; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }
    TMargins* Margins() { return &m_margins; }
    const TMargins* Margins() const { return &m_margins; }
    void SetMargins(TMargins* margins);

protected:
    // The docking of the control may have changed (AlignWithMargins, Margins).
    virtual void AlignChanged() { }

private:
    int placeholder() const { return 0; }

    bool m_alignWithMargins = false;
    TCursor m_cursor;
    QString m_hint;
    THelpType m_helpType = htContext;
    QString m_helpKeyword;
    int m_helpContext = 0;
    TMargins m_margins;
};

// The names of the platform's cursors (crDefault, crArrow ... crHandPoint, crSizeAll).
bool CursorToIdent(int cursor, QString& ident);
bool IdentToCursor(const QString& ident, int& cursor); // without regard to case
