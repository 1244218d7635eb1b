#pragma once
#include "design/DesignTypes.h"
#include "design/TCustomDesignCtrl.h"

// A rectangle, square, rounded rectangle or square, ellipse or circle filling the element.
class TDesignShape : public TCustomDesignCtrl
{
    Q_OBJECT
    Q_PROPERTY(DesignTypes::TShapeType Shape READ Shape WRITE SetShape)
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
public:
    explicit TDesignShape(TComponent* owner = nullptr);

    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType shape);

    void DrawContent(TCanvas& canvas, const TRect& rect) override;

private:
    TShapeType m_shape = stRectangle;
};
