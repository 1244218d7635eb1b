#pragma once
#include <QColor>
#include <QWidget>

// A millimetre ruler along the top or the left of a view. Scale is the view's zoom in per
// cent; Offset is where millimetre 0 lies in the ruler's own pixels (it follows scrolling).
// The hair line marks a position (the mouse, say); -1 shows none.
class TRsRuler : public QWidget
{
    Q_OBJECT
public:
    enum TRulerDir { rdTop, rdLeft };
    enum TRulerUnit { ruMilli };

    explicit TRsRuler(QWidget* parent = nullptr);

    TRulerDir Direction() const { return m_direction; }
    void SetDirection(TRulerDir direction);
    TRulerUnit Units() const { return ruMilli; }
    int Scale() const { return m_scale; }
    void SetScale(int percent);
    int Offset() const { return m_offset; }
    void SetOffset(int px);
    bool HairLine() const { return m_hairLine; }
    void SetHairLine(bool on);
    int HairLinePos() const { return m_hairLinePos; }
    void SetHairLinePos(int px);
    bool ShowMinus = true;
    bool Flat = true;
    QColor ScaleColor = Qt::white;
    QColor TickColor = Qt::black;

    // Pixels of one millimetre at the scale.
    double PixelsPerMM() const;
    // The step between numbered ticks, in millimetres.
    int LabelStep() const;

    QSize sizeHint() const override { return QSize(25, 25); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TRulerDir m_direction = rdTop;
    int m_scale = 100;
    int m_offset = 0;
    bool m_hairLine = false;
    int m_hairLinePos = -1;
};

// The square where two rulers meet; it names the unit.
class TRsRulerCorner : public QWidget
{
    Q_OBJECT
public:
    explicit TRsRulerCorner(QWidget* parent = nullptr);
    QColor ScaleColor = Qt::white;
    QString UnitText = QStringLiteral("mm");

protected:
    void paintEvent(QPaintEvent* event) override;
};
