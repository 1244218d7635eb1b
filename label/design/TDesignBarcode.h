#pragma once
#include "barcode/TAsBarcode.h"
#include "design/TCustomDesignText.h"

// A text element that draws its display text as a barcode. The barcode's module width
// follows the element's size at each drawing; when even module 1 does not fit, the element
// grows (its pixel size only, never its millimetres). A text the symbology cannot encode
// draws "Barcodeerror !".
class TDesignBarcode : public TCustomDesignText
{
    Q_OBJECT
    Q_PROPERTY(BarcodeTypes::TBarcodeType BCTyp READ BCTyp WRITE SetBCTyp)
    Q_PROPERTY(bool BCChecksum READ BCChecksum WRITE SetBCChecksum)
    Q_PROPERTY(int BCModul READ BCModul WRITE SetBCModul)
    Q_PROPERTY(double BCRatio READ BCRatio WRITE SetBCRatio)
    Q_PROPERTY(BarcodeTypes::TBarcodeOption BCShowText READ BCShowText WRITE SetBCShowText)
public:
    // An element as a layout declares it (Code 39, empty caption): the one reading creates.
    explicit TDesignBarcode(TComponent* owner = nullptr);
    // An element the designer places: 'Kestal' upper-cased, umlauts spelled, Code 39 Extended.
    static TDesignBarcode* CreateNew(TComponent* owner);

    TBarcodeType BCTyp() const { return m_barcode.Typ(); }
    void SetBCTyp(TBarcodeType typ);
    bool BCChecksum() const { return m_barcode.Checksum(); }
    void SetBCChecksum(bool checksum);
    // The user's module width: stored, not used for drawing.
    int BCModul() const { return m_bcModul; }
    void SetBCModul(int modul);
    // Corrected to the symbology's limits when the pattern is built (at the next drawing).
    double BCRatio() const { return m_barcode.Ratio(); }
    void SetBCRatio(double ratio);
    TBarcodeOption BCShowText() const { return m_barcode.ShowText(); }
    void SetBCShowText(TBarcodeOption option);

    // The component as the last drawing left it (text, module, bar length, angle).
    TAsBarcode& Barcode() { return m_barcode; }

    void DrawContent(TCanvas& canvas, const TRect& rect) override;

private:
    void BarcodeChanged();
    // Sets the larger pixel size at once; its millimetres stay.
    void growTo(int width, int height);

    int m_bcModul = 1;
    TAsBarcode m_barcode;
    bool m_drawing = false;
};
