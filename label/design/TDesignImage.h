#pragma once
#include "Graphic.h"
#include "design/TCustomDesignCtrl.h"
#include "design/TPicture.h"

#include <QImage>

// A picture, stretched, kept in proportion and centred as chosen, optionally turned by
// quarter turns counter-clockwise.
class TDesignImage : public TCustomDesignCtrl
{
    Q_OBJECT
    Q_PROPERTY(TPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(Graphic::TAngle Angle READ Angle WRITE SetAngle)
public:
    explicit TDesignImage(TComponent* owner = nullptr);

    TPicture* Picture() { return &m_picture; }
    const TPicture* Picture() const { return &m_picture; }
    void SetPicture(TPicture* picture);
    bool Center() const { return m_center; }
    void SetCenter(bool center);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool proportional);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    TAngle Angle() const { return m_angle; }
    void SetAngle(TAngle angle);
    // Takes effect at once: the picture is drawn with or without its transparent colour.
    void SetTransparent(bool transparent) override;
    void SetParent(TComponent* parent) override;

    // Rebuilds the turned copy and hands the transparency to the picture.
    void PictureChanged();
    // The rectangle the picture is drawn into (the turned size at ta90 and ta270).
    TRect CalcImageRect(const TRect& rect) const;
    // The picture turned by Angle, opaque on white, at the picture's size; drawn instead of the
    // picture when Angle is not ta0. Made when asked: the element keeps only the turned copy
    // at the size it was last drawn.
    QImage TurnedCopy() const;

    void DrawContent(TCanvas& canvas, const TRect& rect) override;

    // A new image of source turned counter-clockwise by 0, 90, 180 or 270 degrees:
    // at 90 pixel (x, y) goes to (y, w - 1 - x), at 270 to (h - 1 - y, x).
    static QImage TurnBitmap(const QImage& source, int degrees);

private:
    QImage turnedAt(const QSize& size) const;

    TPicture m_picture;
    mutable QImage m_turned; // at the size last drawn
    mutable QSize m_turnedFor;
    TAngle m_angle = ta0;
    bool m_stretch = true;
    bool m_center = true;
    bool m_proportional = true;
};
