/*
 * A rectangle with exclusive right and bottom edges, converted to and from Qt's rectangles through
 * width and height.
 */
#pragma once
#include <QRect>

// A rectangle whose right and bottom edges are exclusive, as the drawing code expects:
// (0,0,10,10) covers the pixels 0..9 in both directions.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b)
        : Left(l)
        , Top(t)
        , Right(r)
        , Bottom(b)
    {
    }
    // Right and bottom are built from left plus width, because QRect::right() is inclusive and one
    // less. So QRect(0, 0, 10, 10) gives (0,0,10,10).
    static TRect FromQRect(const QRect& r) { return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() }; }

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    QRectF toQRectF() const { return QRectF(Left, Top, Right - Left, Bottom - Top); }
    TRect Offset(int dx, int dy) const { return { Left + dx, Top + dy, Right + dx, Bottom + dy }; }
    constexpr bool operator==(const TRect& o) const
    {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    constexpr bool operator!=(const TRect& o) const { return !(*this == o); }
};
// Declaring it a primitive type lets Qt containers move TRect as raw memory.
Q_DECLARE_TYPEINFO(TRect, Q_PRIMITIVE_TYPE);

class QDebug;
QDebug operator<<(QDebug d, const TRect& r);
