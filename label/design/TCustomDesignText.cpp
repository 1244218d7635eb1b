#include "design/TCustomDesignText.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/MathUtil.h"
#include "base/Screen.h"

#include <QRegularExpression>

namespace
{
QString asciiUpper(QString s)
{
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

QString asciiLower(QString s)
{
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}

// Leftmost alternative wins, so "sch" and "ss" take precedence over a single 's'.
const QRegularExpression& tokenExpression(bool umlautsSpelled)
{
    static const QRegularExpression spelled(QStringLiteral("(?i)(ü|ö|ä|ß|[a-z]|[0-9])"));
    static const QRegularExpression groups(QStringLiteral("(?i)(sch|ss|st|ü|ö|ä|ß|[a-z]|[0-9])"));
    return umlautsSpelled ? spelled : groups;
}
} // namespace

TCustomDesignText::TCustomDesignText(TComponent* owner)
    : TCustomDesignText(owner, &staticMetaObject)
{
}

TCustomDesignText::TCustomDesignText(TComponent* owner, const QMetaObject* cls)
    : TCustomDesignCtrlwithAngle(owner, cls)
{
}

QString TCustomDesignText::GetCaption() const
{
    QString text;
    // Without records (a layout preview) a data element shows the text the designer stored,
    // its column's name.
    if (m_captionTyp == ltText || (!IsDesigning() && RecordsClosed()))
        text = m_caption;
    else
        GetFieldText(m_captionField, text);
    switch (m_captionChar) {
    case ccUpper:
        return asciiUpper(text);
    case ccLower:
        return asciiLower(text);
    case ccNormal:
        break;
    }
    return text;
}

QString TCustomDesignText::StoredCaption() const
{
    return m_captionTyp == ltText ? m_caption : GetCaption();
}

void TCustomDesignText::SetCaption(const QString& caption)
{
    setField(m_caption, caption);
}
void TCustomDesignText::SetCaptionTyp(TCaptionTyp v)
{
    setField(m_captionTyp, v);
}
void TCustomDesignText::SetCaptionPos(TCaptionPos v)
{
    setField(m_captionPos, v);
}
void TCustomDesignText::SetCaptionStart(int v)
{
    setField(m_captionStart, v);
}

void TCustomDesignText::SetCaptionLength(int v)
{
    if (v < 0 || v > 65535)
        throw EConvertError(LangText("err_caption_length", { QString::number(v) }));
    setField(m_captionLength, quint16(v));
}

void TCustomDesignText::SetCaptionField(int v)
{
    setField(m_captionField, v);
}
void TCustomDesignText::SetCaptionChar(TCaptionChar v)
{
    setField(m_captionChar, v);
}
void TCustomDesignText::SetCaptionTrans(bool v)
{
    setField(m_captionTrans, v);
}
void TCustomDesignText::SetAutoSize(bool v)
{
    setField(m_autoSize, v);
}
void TCustomDesignText::SetFontOutline(bool v)
{
    setField(m_fontOutline, v);
}
void TCustomDesignText::SetHAlignment(THAlignment v)
{
    setField(m_hAlignment, v);
}
void TCustomDesignText::SetVAlignment(TVAlignment v)
{
    setField(m_vAlignment, v);
}

QString TCustomDesignText::GetDisplayText()
{
    QString text = GetCaption();
    if (m_captionTrans) {
        text.replace(QStringLiteral("Ö"), QStringLiteral("Oe"));
        text.replace(QStringLiteral("ö"), QStringLiteral("oe"));
        text.replace(QStringLiteral("Ü"), QStringLiteral("Ue"));
        text.replace(QStringLiteral("ü"), QStringLiteral("ue"));
        text.replace(QStringLiteral("Ä"), QStringLiteral("Ae"));
        text.replace(QStringLiteral("ä"), QStringLiteral("ae"));
    }
    if (m_captionLength > 0)
        text = ExtractCaptionPart(text);
    return text;
}

QString TCustomDesignText::ExtractCaptionPart(const QString& text) const
{
    // The colour texts of one label usually cut the same text, one token each: the tokens of
    // the text last cut are kept.
    struct Tokens {
        QString text;
        bool spelled = false;
        QStringList list; // in text order
    };
    thread_local Tokens last; // an empty text has no tokens
    if (last.spelled != m_captionTrans || last.text != text) {
        QStringList list;
        auto it = tokenExpression(m_captionTrans).globalMatch(text);
        while (it.hasNext())
            list.append(it.next().captured(0));
        last = { text, m_captionTrans, list };
    }
    const QStringList& tokens = last.list;
    // Counted from the side CaptionPos names; the result keeps the text order.
    const qint64 n = tokens.size();
    const qint64 s = qint64(m_captionStart) - 1;
    const qint64 e = qMin<qint64>(s + m_captionLength - 1, n - 1);
    if (s < 0 || s >= n)
        return QString();
    QString result;
    for (qint64 i = s; i <= e; ++i)
        result.append(tokens.at(m_captionPos == soLeft ? i : n - 1 - e + (i - s)));
    return result;
}

int TCustomDesignText::DeviceFontHeight(int pointSize, int zoom)
{
    // Once, in floating point: two rounded steps would print 10 pt as 13 pt at 600 ppi.
    // Beyond the largest font the text could not show anyway; bounded before converting.
    const double height = double(pointSize) * Screen::PixelsPerInch() * zoom / 7200.0;
    return -Round(qBound(-double(TFont::MaxHeight), height, double(TFont::MaxHeight)));
}

void TCustomDesignText::DrawContent(TCanvas& canvas, const TRect& rect)
{
    TFont font;
    // The colour-text lookup sets the font and colours here, before they are read.
    const QString text = GetDisplayText();
    font.SetPixelsPerInch(canvas.Font().PixelsPerInch());
    font.Assign(*Font());
    font.SetHeight(DeviceFontHeight(Font()->Size(), Zoom()));
    DrawAlignedText(canvas, rect, &font, m_fontOutline, BackColor(), Transparent(), m_vAlignment, m_hAlignment, Angle(),
        text, m_autoSize);
    TCustomDesignCtrl::DrawContent(canvas, rect);
}
