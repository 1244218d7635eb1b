#pragma once
#include "graphics/TCanvas.h"
#include "graphics/TRect.h"

#include <QObject>
#include <QString>
#include <QVector>

namespace BarcodeTypes
{
Q_NAMESPACE
// The symbologies; the values are stored by name in component text, the order is fixed.
enum TBarcodeType {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C
};
Q_ENUM_NS(TBarcodeType)
// The plain-text line drawn with the bars.
enum TBarcodeOption { bcoNone, bcoCode, bcoTyp, bcoBoth };
Q_ENUM_NS(TBarcodeOption)
} // namespace BarcodeTypes
// The enumerations and their values are used unqualified throughout.
using BarcodeTypes::bcCode128A;
using BarcodeTypes::bcCode128B;
using BarcodeTypes::bcCode128C;
using BarcodeTypes::bcCode39;
using BarcodeTypes::bcCode39Extended;
using BarcodeTypes::bcCode93;
using BarcodeTypes::bcCode93Extended;
using BarcodeTypes::bcCode_2_5_industrial;
using BarcodeTypes::bcCode_2_5_interleaved;
using BarcodeTypes::bcCode_2_5_matrix;
using BarcodeTypes::bcCodeCodabar;
using BarcodeTypes::bcCodeEAN128A;
using BarcodeTypes::bcCodeEAN128B;
using BarcodeTypes::bcCodeEAN128C;
using BarcodeTypes::bcCodeEAN13;
using BarcodeTypes::bcCodeEAN8;
using BarcodeTypes::bcCodeMSI;
using BarcodeTypes::bcCodePostNet;
using BarcodeTypes::bcCodeUPC_A;
using BarcodeTypes::bcCodeUPC_E0;
using BarcodeTypes::bcCodeUPC_E1;
using BarcodeTypes::bcCodeUPC_Supp2;
using BarcodeTypes::bcCodeUPC_Supp5;
using BarcodeTypes::bcoBoth;
using BarcodeTypes::bcoCode;
using BarcodeTypes::bcoNone;
using BarcodeTypes::bcoTyp;
using BarcodeTypes::TBarcodeOption;
using BarcodeTypes::TBarcodeType;

// A linear barcode: encodes Text in the symbology Typ and draws the bars with QPainter at
// any resolution. All sizes are device pixels of the canvas drawn on.
//
// The encoded pattern is a string with one character per element, alternating bar and
// space, starting and ending with a bar:
//   '1'..'4'  width in modules (Code 93, Code 128, GS1-128, EAN/UPC)
//   'n' 'w'   narrow (one module) and wide (module x Ratio) elements (Code 39, 2 of 5,
//             MSI, Codabar)
//   'F' 'H'   full and half bars of one module (POSTNET); its spaces are '1'
//
// Accepted texts (digits-only symbologies ignore blanks at both ends):
//   EAN-8       7 digits (check digit added) or 8 (check digit verified)
//   EAN-13      12 digits or 13
//   UPC-A       11 digits or 12 (drawn as the EAN-13 of a leading 0 would be)
//   UPC-E0/E1   6 digits (number system 0 or 1 from the type, check digit added), or 8:
//               that number system, 6 digits and the check digit (verified)
//   UPC Supp2   exactly 2 digits, UPC Supp5 exactly 5
//   POSTNET     5, 9 or 11 digits (ZIP, ZIP+4, delivery point); check digit always added
//   2 of 5 interleaved  any count; a leading 0 makes the count (with check digit) even
//   Code 128C, EAN128C  an even number of digits
//   Codabar     the data characters 0-9 - $ : / . +, framed by the start and stop characters
//               A and B unless the text already begins and ends with one of A to D
// Every symbology has a longest text (Code 128 and EAN-128: 160 characters, the others as
// their standards allow); a longer one is an invalid length.
// An empty text gives an empty pattern, which draws nothing. A text that cannot be
// encoded raises Exception from every operation that needs the pattern.
class TAsBarcode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(BarcodeTypes::TBarcodeType Typ READ Typ WRITE SetTyp)
    Q_PROPERTY(bool Checksum READ Checksum WRITE SetChecksum)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(BarcodeTypes::TBarcodeOption ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Modul READ Modul WRITE SetModul)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
public:
    explicit TAsBarcode(QObject* parent = nullptr);
    ~TAsBarcode() override;

    TBarcodeType Typ() const { return m_typ; }
    void SetTyp(TBarcodeType typ);
    // Adds the optional check character (Code 39 modulo 43, the 2 of 5 codes and MSI
    // modulo 10, Codabar modulo 16). The mandatory ones are always drawn.
    bool Checksum() const { return m_checksum; }
    void SetChecksum(bool checksum);
    // Wide-to-narrow ratio. Building the pattern corrects it for the symbologies that have
    // limits: 2.0 to 3.0 (2 of 5 interleaved and industrial, Code 39, Codabar to UPC Supp5),
    // 2.25 to 3.0 (2 of 5 matrix).
    double Ratio() const { return m_ratio; }
    void SetRatio(double ratio);
    TBarcodeOption ShowText() const { return m_showText; }
    void SetShowText(TBarcodeOption option);
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // Bar length; used by TurnedHeight and TurnedWidth (DrawInRect takes it from its rectangle).
    int Height() const { return m_height; }
    void SetHeight(int height);
    // Width of a narrow element (one module); from 1 up. Throws Exception below 1.
    int Modul() const { return m_modul; }
    void SetModul(int modul);
    // Counter-clockwise turn: 0, 90, 180 or 270 degrees (taken modulo 360; others throw).
    int Angle() const { return m_angle; }
    void SetAngle(int degrees);

    // Sum of the widths of all bars and spaces at the current module and ratio.
    int Width();
    // Rescales the module: module x width div Width(), taken only from 1 to 49.
    void SetWidth(int width);
    // Extent of the turned barcode (pattern width and Height turned by Angle).
    int TurnedHeight();
    int TurnedWidth();

    // Draws the pattern: bars across the whole rectangle (its height at 0 and 180 degrees,
    // its width at 90 and 270), turned about the top-left corner and moved inside the
    // rectangle, then the plain-text line when ShowText asks for it.
    void DrawInRect(TCanvas& canvas, const TRect& rect);

    // The encoded elements (see above) and their widths in pixels.
    QString Pattern();
    QVector<int> ElementWidths();
    // The text of the code as printed under it (with check digits where the symbology shows them).
    QString CodeText();

    // The symbology's printed name ("Code39", "EAN13", ...).
    static QString TypName(TBarcodeType typ);

Q_SIGNALS:
    // After any setting changed (also when building the pattern corrected the ratio).
    void Changed();

private:
    void build();
    void correctRatio();
    int elementWidth(QChar element) const;
    void changed();
    // Stores a setting that differs and notifies; a setting the pattern depends on drops it.
    template <class T> void assign(T& field, const T& value, bool patternChanges)
    {
        if (field == value)
            return;
        field = value;
        if (patternChanges)
            m_valid = false;
        changed();
    }

    TBarcodeType m_typ = bcCode39;
    bool m_checksum = false;
    double m_ratio = 2.0;
    TBarcodeOption m_showText = bcoNone;
    QString m_text;
    int m_height = 100;
    int m_modul = 1;
    int m_angle = 0;

    bool m_valid = false;
    QString m_pattern;
    QString m_codeText;
};
