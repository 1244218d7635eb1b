/*
 * Registers the cursor names and declares the default values of the control's and margins'
 * published properties, once, when the first margins or control object is built. TMargins keeps
 * four sides and emits Changed when a setter really changes a side, and on every Assign. TControl
 * owns one TMargins and connects its Changed signal to AlignChanged, the same hook that
 * SetAlignWithMargins calls. Outside code changes a control's margins through that object or
 * SetMargins, so a docking control always learns of the change.
 */
#include "component/Control.h"

#include "base/IdentNames.h"
#include "component/ComponentStream.h"

#include <iterator>

namespace
{
struct CursorName {
    int value;
    const char* name;
};
const CursorName kCursors[] = { { 0, "crDefault" }, { -1, "crNone" }, { -2, "crArrow" }, { -3, "crCross" },
    { -4, "crIBeam" }, { -22, "crSizeAll" }, { -6, "crSizeNESW" }, { -7, "crSizeNS" }, { -8, "crSizeNWSE" },
    { -9, "crSizeWE" }, { -10, "crUpArrow" }, { -11, "crHourGlass" }, { -12, "crDrag" }, { -13, "crNoDrop" },
    { -14, "crHSplit" }, { -15, "crVSplit" }, { -16, "crMultiDrag" }, { -17, "crSQLWait" }, { -18, "crNo" },
    { -19, "crAppStart" }, { -20, "crHelp" }, { -21, "crHandPoint" }, { -22, "crSize" } };

// The declared defaults of the control's values, once.
void declareDefaults()
{
    // A function-local static is initialised once, even when several threads build controls at the
    // same time, so registering again cannot happen.
    static const bool declared = [] {
        // The cursor type is written and read by name through the two converters below, which look
        // values up in kCursors.
        RegisterIntegerIdents(QMetaType::fromType<TCursor>(), { CursorToIdent, IdentToCursor });
        const QMetaObject* control = &TControl::staticMetaObject;
        DeclarePropertyDefault(control, "AlignWithMargins", false);
        DeclarePropertyDefault(control, "Cursor", 0);
        DeclarePropertyDefault(control, "HelpType", int(htContext));
        DeclarePropertyDefault(control, "HelpContext", 0);
        // Each margin side defaults to 3, the same value as the field initialisers in TMargins, so
        // a fresh TMargins writes none of its sides.
        for (const char* side : { "Left", "Top", "Right", "Bottom" })
            DeclarePropertyDefault(&TMargins::staticMetaObject, side, 3);
        return true;
    }();
    (void)declared;
}
} // namespace

bool CursorToIdent(int cursor, QString& ident)
{
    // Returns false when the value has no entry in the table.
    return IdentOfValue(kCursors, cursor, ident);
}

bool IdentToCursor(const QString& ident, int& cursor)
{
    return ValueOfIdent(kCursors, ident, cursor);
}

TMargins::TMargins(QObject* qparent)
    : TPersistent(qparent)
{
    declareDefaults();
}

// The value is compared first, so Changed fires only on a real change: SetLeft(3) on a default
// TMargins emits nothing.
void TMargins::set(int& field, int v)
{
    if (field == v)
        return;
    field = v;
    Q_EMIT Changed();
}

void TMargins::SetLeft(int v)
{
    set(m_left, v);
}
void TMargins::SetTop(int v)
{
    set(m_top, v);
}
void TMargins::SetRight(int v)
{
    set(m_right, v);
}
void TMargins::SetBottom(int v)
{
    set(m_bottom, v);
}

// Copies all four sides directly rather than through set, so listeners get exactly one Changed,
// even when nothing differed.
void TMargins::Assign(const TMargins& other)
{
    m_left = other.m_left;
    m_top = other.m_top;
    m_right = other.m_right;
    m_bottom = other.m_bottom;
    Q_EMIT Changed();
}

TControl::TControl(TComponent* owner)
    : TComponent(owner)
    , m_margins(this)
{
    declareDefaults();
    // The margins are a member of this control, so the connection lives exactly as long as both
    // ends do.
    connect(&m_margins, &TMargins::Changed, this, [this] { AlignChanged(); });
}

void TControl::SetAlignWithMargins(bool value)
{
    if (value == m_alignWithMargins)
        return;
    m_alignWithMargins = value;
    AlignChanged();
}

void TControl::SetMargins(TMargins* margins)
{
    // A null pointer or the control's own margins are ignored; otherwise only the values are
    // copied, so Margins() keeps returning the same object.
    if (margins && margins != &m_margins)
        m_margins.Assign(*margins);
}
