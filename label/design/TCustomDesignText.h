#pragma once
#include "Graphic.h"
#include "design/DesignTypes.h"
#include "design/TCustomDesignCtrlwithAngle.h"

// Base of the elements that show a text: a fixed caption or the text of a data column of
// the current record, case converted, umlauts spelled out and cut down to some of its
// letters and letter groups ("tokens") as set.
class TCustomDesignText : public TCustomDesignCtrlwithAngle
{
    Q_OBJECT
    // The user's text for ltText, the column's text for ltData.
    Q_PROPERTY(QString Caption READ StoredCaption WRITE SetCaption)
    Q_PROPERTY(DesignTypes::TCaptionTyp CaptionTyp READ CaptionTyp WRITE SetCaptionTyp)
    Q_PROPERTY(DesignTypes::TCaptionPos CaptionPos READ CaptionPos WRITE SetCaptionPos)
    Q_PROPERTY(int CaptionStart READ CaptionStart WRITE SetCaptionStart)
    Q_PROPERTY(int CaptionLength READ CaptionLength WRITE SetCaptionLength)
    Q_PROPERTY(int CaptionField READ CaptionField WRITE SetCaptionField)
    Q_PROPERTY(DesignTypes::TCaptionChar CaptionChar READ CaptionChar WRITE SetCaptionChar)
    Q_PROPERTY(bool CaptionTrans READ CaptionTrans WRITE SetCaptionTrans)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    explicit TCustomDesignText(TComponent* owner = nullptr);

    // The caption after its source and case conversion (the column name while designing).
    QString GetCaption() const;
    // What component text stores: the user's own text for ltText, GetCaption for ltData.
    QString StoredCaption() const;
    void SetCaption(const QString& caption);
    TCaptionTyp CaptionTyp() const { return m_captionTyp; }
    void SetCaptionTyp(TCaptionTyp v);
    TCaptionPos CaptionPos() const { return m_captionPos; }
    void SetCaptionPos(TCaptionPos v);
    int CaptionStart() const { return m_captionStart; }
    void SetCaptionStart(int v);
    int CaptionLength() const { return m_captionLength; }
    // 0 to 65535; throws EConvertError outside.
    void SetCaptionLength(int v);
    int CaptionField() const { return m_captionField; }
    void SetCaptionField(int v);
    TCaptionChar CaptionChar() const { return m_captionChar; }
    void SetCaptionChar(TCaptionChar v);
    bool CaptionTrans() const { return m_captionTrans; }
    void SetCaptionTrans(bool v);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    bool FontOutline() const { return m_fontOutline; }
    void SetFontOutline(bool v);
    THAlignment HAlignment() const { return m_hAlignment; }
    void SetHAlignment(THAlignment v);
    TVAlignment VAlignment() const { return m_vAlignment; }
    void SetVAlignment(TVAlignment v);

    // The text that is drawn.
    virtual QString GetDisplayText();
    // The tokens CaptionStart to CaptionStart + CaptionLength - 1 of text, counted from the
    // side CaptionPos names, joined in text order.
    QString ExtractCaptionPart(const QString& text) const;
    // The font height (negative: em height) in target pixels for a font of that point size:
    // the element's pixels are target pixels at its zoom, and the text scales with them.
    static int DeviceFontHeight(int pointSize, int zoom);

    void DrawContent(TCanvas& canvas, const TRect& rect) override;

protected:
    TCustomDesignText(TComponent* owner, const QMetaObject* cls);

private:
    template <class T> void setField(T& field, T v)
    {
        if (field == v)
            return;
        field = v;
        Repaint();
    }

    QString m_caption;
    TCaptionTyp m_captionTyp = ltText;
    TCaptionPos m_captionPos = soLeft;
    TVAlignment m_vAlignment = taVAuto;
    THAlignment m_hAlignment = taHAuto;
    bool m_fontOutline = false;
    quint16 m_captionLength = 0;
    int m_captionField = 0;
    TCaptionChar m_captionChar = ccNormal;
    int m_captionStart = 0;
    bool m_autoSize = false;
    bool m_captionTrans = false;
};
