#pragma once
#include "design/TCustomDesignText.h"

// A text element that takes its look from the colour table: it shows the key of the row that
// matches its text, in that row's font colour, font name, background colour and outline.
class TDesignColorText : public TCustomDesignText
{
    Q_OBJECT
    Q_PROPERTY(Graphic::THAlignment HAlignment READ HAlignment WRITE SetHAlignment)
    Q_PROPERTY(Graphic::TVAlignment VAlignment READ VAlignment WRITE SetVAlignment)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
public:
    explicit TDesignColorText(TComponent* owner = nullptr);

    int FontSize() const { return Font()->Size(); }
    void SetFontSize(int size);

    // The inherited text looked up in the colour table (exact, then without regard to case).
    // Without a colour table the inherited text with the element's own colours; when no row
    // matches, or the lookup fails, an empty text. A table without a CHAR column throws.
    QString GetDisplayText() override;
    // Tries text, then its first l - 1 ... 1 characters, against the CHAR column of the colour
    // table. The first row found sets the element's look and its CHAR is the result; when no
    // candidate matches, the result is empty. The table is left filtered on the last candidate.
    QString LookupColorChar(QString text, int l, bool caseInsensitive);

private:
    int m_fontSize = 0;
};
