/*
 * Draws a TPicture into the element's rectangle. CalcImageRect fits the picture by Stretch,
 * Proportional and Center, and DrawContent clips it to the element. For a non-zero Angle,
 * DrawContent draws a cached turned copy built by turnedAt and TurnBitmap instead of the picture.
 * Every setter that changes the look calls PictureChanged, which drops that cache, passes
 * transparency on to the picture and invalidates. SetParent ties the picture to the picture budget
 * of the surface it stands on.
 */
#include "design/TDesignImage.h"

#include "base/MathUtil.h"
#include "component/ComponentStream.h"
#include "design/TDesignPanel.h"

#include <QPainter>
#include <QTransform>

namespace
{
// Runs once during static initialisation; the constructor names kDefaults so that the registration
// is kept.
const bool kDefaults = [] {
    DeclarePropertyDefault(&TDesignImage::staticMetaObject, "Center", true);
    DeclarePropertyDefault(&TDesignImage::staticMetaObject, "Proportional", true);
    DeclarePropertyDefault(&TDesignImage::staticMetaObject, "Stretch", true);
    return true;
}();

// Only quarter turns swap a picture's width and height.
bool quarterTurned(TAngle a)
{
    return a == ta90 || a == ta270;
}
} // namespace

TDesignImage::TDesignImage(TComponent* owner)
    : TCustomDesignCtrl(owner, &staticMetaObject)
{
    (void)kDefaults;
    // Changes made directly through Picture() also drop the cached turned copy.
    connect(&m_picture, &TPicture::Changed, this, &TDesignImage::PictureChanged);
}

// The picture counts against the budget of the surface it stands on.
void TDesignImage::SetParent(TComponent* parent)
{
    TCustomDesignCtrl::SetParent(parent);
    auto* panel = qobject_cast<TDesignPanel*>(Parent());
    // An element whose parent is not a TDesignPanel gets no budget.
    m_picture.SetBudget(panel ? panel->PictureBudget() : nullptr);
}

void TDesignImage::SetPicture(TPicture* picture)
{
    // A null picture or the element's own picture is not assigned, but the element is still
    // refreshed.
    if (picture && picture != &m_picture)
        m_picture.Assign(*picture);
    PictureChanged();
}

void TDesignImage::SetCenter(bool center)
{
    if (center == m_center)
        return;
    m_center = center;
    PictureChanged();
}

void TDesignImage::SetProportional(bool proportional)
{
    if (proportional == m_proportional)
        return;
    m_proportional = proportional;
    PictureChanged();
}

void TDesignImage::SetStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    PictureChanged();
}

void TDesignImage::SetAngle(TAngle angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    PictureChanged();
}

void TDesignImage::SetTransparent(bool transparent)
{
    TCustomDesignCtrl::SetTransparent(transparent);
    PictureChanged();
}

QImage TDesignImage::TurnBitmap(const QImage& source, int degrees)
{
    // QTransform turns clockwise on the y-down pixel grid, so a counter-clockwise quarter
    // turn is -90 there.
    const int d = ((degrees % 360) + 360) % 360;
    if (d == 0)
        return source.copy();
    // The value is first brought into 0..359, so -90 becomes 270; TurnBitmap(img, 90) then rotates
    // by -90.
    return source.transformed(QTransform().rotate(-d));
}

// The picture drawn opaque onto white at the given turned size (never larger than the
// picture), then turned.
QImage TDesignImage::turnedAt(const QSize& size) const
{
    const QImage& graphic = m_picture.Image();
    if (graphic.isNull() || size.isEmpty())
        return QImage();
    // size is the turned size. At ta90 a requested 30 x 50 means the picture is scaled to 50 x 30
    // and then turned.
    const QSize unturned = quarterTurned(m_angle) ? size.transposed() : size;
    QImage scaled = graphic.size() == unturned
        ? graphic
        : graphic.scaled(unturned, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A bitmap is turned as it is, without being flattened onto white.
    if (m_picture.GraphicKind() == TPicture::Kind::Bitmap) {
        // The turned copy is opaque: a bitmap's masked colour counts as drawn.
        if (scaled.format() != QImage::Format_RGB32)
            scaled.convertTo(QImage::Format_RGB32);
        return TurnBitmap(scaled, int(m_angle) * 90);
    }
    // Other kinds are painted onto white first, so their transparent parts come out white.
    QImage flat(unturned, QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, scaled);
    }
    // The angle's value times 90 gives the degrees TurnBitmap expects.
    return TurnBitmap(flat, int(m_angle) * 90);
}

QImage TDesignImage::TurnedCopy() const
{
    if (!m_picture.HasGraphic() || m_picture.Image().isNull())
        return QImage();
    const QSize size = m_picture.Image().size();
    // Built at the picture's full turned size every time; the drawing cache is left alone.
    return turnedAt(quarterTurned(m_angle) ? size.transposed() : size);
}

void TDesignImage::PictureChanged()
{
    // An emptied picture takes its turned copy with it, or the old picture would print on.
    m_turned = QImage();
    m_turnedFor = QSize();
    if (!m_picture.HasGraphic()) {
        Invalidate();
        return;
    }
    // Metafiles and icons keep their own transparency.
    if (m_picture.GraphicKind() != TPicture::Kind::Metafile && m_picture.GraphicKind() != TPicture::Kind::Icon)
        m_picture.SetTransparent(Transparent());
    Invalidate();
}

TRect TDesignImage::CalcImageRect(const TRect& rect) const
{
    // A quarter-turned picture is fitted with its turned size, so it keeps its proportions.
    const bool turned = quarterTurned(m_angle);
    const int pw = turned ? m_picture.Height() : m_picture.Width();
    const int ph = turned ? m_picture.Width() : m_picture.Height();
    const int aw = rect.Right - rect.Left;
    const int ah = rect.Bottom - rect.Top;
    int w, h;
    // Stretch always fills the area. Without it, Proportional only shrinks a picture that exceeds
    // the area; otherwise the picture keeps its natural size.
    if (m_stretch || (m_proportional && (pw > aw || ph > ah))) {
        if (m_proportional && pw > 0 && ph > 0) {
            const double ratio = double(pw) / ph;
            // For a landscape picture, 200 x 100 in a 100 x 100 area: ratio 2 gives w = 100 and h
            // = 50, and centring moves the picture down by 25.
            if (ph < pw) {
                w = aw;
                h = Trunc(aw / ratio);
                if (h > ah) {
                    h = ah;
                    w = Trunc(ah * ratio);
                }
            } else {
                // For a portrait or square picture, 100 x 300 in 120 x 60: h = 60 and w = Trunc(60
                // * 1/3) = 20.
                h = ah;
                w = Trunc(ah * ratio);
                if (w > aw) {
                    w = aw;
                    h = Trunc(aw / ratio);
                }
            }
        } else {
            // Reached when stretching without proportions, or when a picture side is 0; the
            // picture fills the area and may be distorted.
            w = aw;
            h = ah;
        }
    } else {
        // The natural size may exceed the area; DrawContent then clips it.
        w = pw;
        h = ph;
    }
    TRect r(rect.Left, rect.Top, rect.Left + w, rect.Top + h);
    if (m_center)
        r = r.Offset((aw - w) / 2, (ah - h) / 2);
    return r;
}

void TDesignImage::DrawContent(TCanvas& canvas, const TRect& rect)
{
    TCustomDesignCtrl::DrawContent(canvas, rect);
    const TRect r = CalcImageRect(rect);
    if (r.IsEmpty())
        return;
    QPainter* p = canvas.Painter();
    // A picture larger than the element is cut at the element's edges.
    const bool clip = r.Left < rect.Left || r.Top < rect.Top || r.Right > rect.Right || r.Bottom > rect.Bottom;
    if (clip) {
        p->save();
        // The new clip is intersected with any existing one, so it never widens what the caller
        // allowed.
        p->setClipRect(rect.toQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (m_angle != ta0) {
        // Made at the size drawn, never larger than the turned picture itself.
        const QSize picture = quarterTurned(m_angle) ? QSize(m_picture.Height(), m_picture.Width())
                                                     : QSize(m_picture.Width(), m_picture.Height());
        // The copy never exceeds the picture's own turned size; drawImage scales it up to fill r.
        const QSize size = picture.boundedTo(r.toQRect().size());
        // The copy is rebuilt only when the drawn size changes. PictureChanged clears m_turnedFor,
        // so the next draw always rebuilds.
        if (size != m_turnedFor) {
            m_turned = turnedAt(size);
            m_turnedFor = size;
        }
        if (!m_turned.isNull())
            p->drawImage(r.toQRectF(), m_turned);
    } else {
        // At ta0 the picture draws itself with its own transparency.
        m_picture.Draw(*p, r.toQRect());
    }
    if (clip)
        p->restore();
}
