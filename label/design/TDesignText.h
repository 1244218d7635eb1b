/*
 * Declares the plain text element and publishes its inherited colour, font, outline and alignment
 * settings.
 */
#pragma once
#include "design/TCustomDesignText.h"

// The plain text element with its own font and colours.
class TDesignText : public TCustomDesignText
{
    Q_OBJECT
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(bool FontOutline READ FontOutline WRITE SetFontOutline)
    Q_PROPERTY(Graphic::THAlignment HAlignment READ HAlignment WRITE SetHAlignment)
    Q_PROPERTY(Graphic::TVAlignment VAlignment READ VAlignment WRITE SetVAlignment)
public:
    // Hands its own meta object to the base text class.
    explicit TDesignText(TComponent* owner = nullptr);
};
