#include "design/TDesignBarcode.h"

#include "component/ComponentStream.h"
#include "design/TDesignPanel.h"

namespace
{
const bool kRegistered = [] {
    TDesignPanel::RegisterElementClass<TDesignBarcode>();
    const QMetaObject* meta = &TDesignBarcode::staticMetaObject;
    DeclarePropertyDefault(meta, "BCTyp", int(bcCode39));
    DeclarePropertyDefault(meta, "BCShowText", int(bcoNone));
    // A new element's ratio is 2.0, so a ratio of 0 is written too.
    DeclarePropertyInitial(meta, "BCRatio", 2.0);
    return true;
}();
} // namespace

TDesignBarcode::TDesignBarcode(TComponent* owner)
    : TCustomDesignText(owner, &staticMetaObject)
    , m_barcode(this)
{
    (void)kRegistered;
    connect(&m_barcode, &TAsBarcode::Changed, this, [this] { BarcodeChanged(); });
    m_bcModul = 1;
}

TDesignBarcode* TDesignBarcode::CreateNew(TComponent* owner)
{
    auto* e = new TDesignBarcode(owner);
    e->SetBCTyp(bcCode39Extended);
    e->SetCaption(QStringLiteral("Kestal"));
    e->SetCaptionTrans(true);
    e->SetCaptionChar(ccUpper);
    return e;
}

void TDesignBarcode::SetBCTyp(TBarcodeType typ)
{
    m_barcode.SetTyp(typ);
    Repaint();
}

void TDesignBarcode::SetBCChecksum(bool checksum)
{
    m_barcode.SetChecksum(checksum);
    Repaint();
}

void TDesignBarcode::SetBCModul(int modul)
{
    if (modul != m_bcModul)
        m_bcModul = modul;
    Repaint();
}

void TDesignBarcode::SetBCRatio(double ratio)
{
    m_barcode.SetRatio(ratio);
    Repaint();
}

void TDesignBarcode::SetBCShowText(TBarcodeOption option)
{
    m_barcode.SetShowText(option);
    Repaint();
}

void TDesignBarcode::BarcodeChanged()
{
    if (!m_drawing)
        Repaint();
}

void TDesignBarcode::DrawContent(TCanvas& canvas, const TRect& rect)
{
    try {
        m_drawing = true;
        m_barcode.SetText(GetDisplayText());
        const bool upright = Angle() == ta0 || Angle() == ta180;
        // The bars run across the element; the module is rescaled to fit along it.
        m_barcode.SetHeight(upright ? PixelHeight() : PixelWidth());
        m_barcode.SetWidth(upright ? PixelWidth() : PixelHeight());
        m_barcode.SetAngle(int(Angle()) * 90);
        if (upright) {
            const int patternWidth = m_barcode.TurnedWidth();
            if (patternWidth > PixelWidth())
                growTo(patternWidth, 0);
        } else {
            const int patternLength = m_barcode.TurnedHeight();
            if (PixelHeight() < patternLength)
                growTo(0, patternLength);
        }
        m_barcode.DrawInRect(canvas, rect);
    } catch (...) {
        DrawAlignedText(canvas, rect, Font(), false, clWhite, false, taVAuto, taHAuto, Angle(),
            QStringLiteral("Barcodeerror !"), false);
    }
}

// Growth changes only the pixel size, at once: it takes effect at the next drawing, also
// within one print run. A view showing the element reacts to BoundsChanged after its paint.
void TDesignBarcode::growTo(int width, int height)
{
    if (width > PixelWidth())
        SetPixelWidth(width);
    if (height > PixelHeight())
        SetPixelHeight(height);
}
