/*
 * Turns a barcode type and text into a bar pattern and draws it. encode checks the text against
 * the type's length and character rules, then builds the pattern: by hand for Code 128, otherwise
 * through zint, whose first bitmap row is read back as run lengths. Each pattern character is one
 * element, with bars at even positions. TAsBarcode caches the pattern in build, which each of
 * Pattern, ElementWidths, CodeText and Width calls first. elementWidth turns characters into
 * widths from Modul and Ratio, and DrawInRect lays the bars and an optional text line into a
 * rectangle at one of four right angles.
 */
#include "barcode/TAsBarcode.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "base/MathUtil.h"

#include <QPainter>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <zint.h>

namespace
{

// pattern holds one character per element: a digit for a width in modules, n or w for narrow or
// wide, and F or H for a full or half-height bar. text is the line shown under the bars.
struct Encoded {
    QString pattern;
    QString text;
};

[[noreturn]] void fail(const QString& message)
{
    throw Exception(message);
}

[[noreturn]] void failLength(TBarcodeType typ)
{
    fail(QStringLiteral("Invalid Text len (%1)").arg(TAsBarcode::TypName(typ)));
}

[[noreturn]] void failChar(TBarcodeType typ, QChar c)
{
    fail(QStringLiteral("Invalid character '%1' in barcode (%2)").arg(c, TAsBarcode::TypName(typ)));
}

// Text for these types is trimmed, must hold only 0 to 9, and is length-checked after trimming.
bool digitsOnly(TBarcodeType typ)
{
    switch (typ) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode_2_5_matrix:
    case bcCode128C:
    case bcCodeMSI:
    case bcCodePostNet:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
    case bcCodeEAN128C:
        return true;
    default:
        return false;
    }
}

QByteArray ascii(const QString& text, TBarcodeType typ)
{
    // Keeps one byte per character, so byte indexes match character indexes in text; any character
    // above 127 fails with that character in the message.
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 127)
            failChar(typ, c);
        out.append(char(c.unicode()));
    }
    return out;
}

// Code 39 and Code 93 share their basic character set; lower case is read as upper case.
QByteArray basicCode39Set(const QString& text, TBarcodeType typ)
{
    static const QByteArray allowed("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    QByteArray data = ascii(text, typ).toUpper();
    // For "ab*" the bytes become "AB*", and the '*' at index 2 is reported from the original text.
    for (int i = 0; i < data.size(); ++i)
        if (!allowed.contains(data[i]))
            failChar(typ, text[i]);
    return data;
}

// Modules writes each run as its width digit; NarrowWide writes n for a one-module run and w for
// anything wider.
enum class Runs { Modules, NarrowWide };

Encoded zintEncode(TBarcodeType typ, int symbology, const QByteArray& data, int option2, Runs runs)
{
    // The deleter frees the symbol on every path, including the throws below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym)
        fail(QStringLiteral("Out of memory"));
    sym->symbology = symbology;
    sym->option_2 = option2;
    sym->input_mode = DATA_MODE;
    const int rc
        = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Codes below ZINT_ERROR, such as warnings, go on to the pattern.
    if (rc >= ZINT_ERROR) {
        QString message = QString::fromUtf8(sym->errtxt);
        const int colon = message.indexOf(QLatin1String(": "));
        // A message such as "Error x: bad data" is cut after the first ": ", giving "bad data
        // (EAN13)".
        if (message.startsWith(QLatin1String("Error ")) && colon > 0)
            message = message.mid(colon + 2);
        fail(QStringLiteral("%1 (%2)").arg(message, TAsBarcode::TypName(typ)));
    }
    // Bit x of a row sits in byte x/8 at bit x%8, lowest bit first.
    auto isSet = [&](int row, int x) { return (sym->encoded_data[row][x >> 3] >> (x & 7)) & 1; };

    Encoded out;
    if (symbology == BARCODE_POSTNET) {
        // Two rows: the upper part of the tall bars, then every bar down to the baseline.
        int gap = 0;
        for (int x = 0; x < sym->width; ++x) {
            if (isSet(sym->rows - 1, x)) {
                if (gap)
                    out.pattern += QChar('0' + gap);
                gap = 0;
                out.pattern += isSet(0, x) ? QChar('F') : QChar('H');
            } else {
                ++gap;
            }
        }
    } else {
        int x = 0;
        while (x < sym->width) {
            const int colour = isSet(0, x);
            int run = 1;
            while (x + run < sym->width && isSet(0, x + run) == colour)
                ++run;
            // An even pattern length means a bar is due. A space there, a bar at an odd length, or
            // any run over 4 modules fails. Row bits 1,1,0,1 give "211" with Modules and "wnn"
            // with NarrowWide.
            if ((out.pattern.size() % 2 == 0) != bool(colour) || run > 4)
                fail(QStringLiteral("Unexpected bar pattern (%1)").arg(TAsBarcode::TypName(typ)));
            if (runs == Runs::NarrowWide)
                out.pattern += run == 1 ? QChar('n') : QChar('w');
            else
                out.pattern += QChar('0' + run);
            x += run;
        }
    }
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
    // Falls back to the input bytes when zint gives no readable text.
    if (out.text.isEmpty())
        out.text = QString::fromLatin1(data);
    return out;
}

// Code 128 symbol character patterns (bar, space, ... widths in modules), values 0 to 105,
// then the stop pattern with its termination bar.
const char* const kCode128[107] = { "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",
    "132212", "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",
    "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",
    "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",
    "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",
    "142211", "241211", "221114", "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",
    "124211", "411212", "421112", "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",
    "114311", "411113", "411311", "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112" };
// kStartA plus the subset (0, 1 or 2) gives the start value, 103 to 105.
constexpr int kStartA = 103;
constexpr int kFnc1 = 102;
constexpr int kStop = 106;

// Code 128 held in one subset (0 = A, 1 = B, 2 = C) from start to end; gs1 puts FNC1 after
// the start character, which makes it GS1-128.
Encoded code128(TBarcodeType typ, const QString& text, int subset, bool gs1)
{
    const QByteArray data = ascii(text, typ);
    QVector<int> values { kStartA + subset };
    if (gs1)
        values.append(kFnc1);
    // Subset C packs two digits per value: "1234" gives 12 and 34, and "123" fails with the length
    // message.
    if (subset == 2) {
        if (data.size() % 2 != 0)
            failLength(typ);
        for (int i = 0; i < data.size(); i += 2)
            values.append((data[i] - '0') * 10 + (data[i + 1] - '0'));
    } else {
        for (int i = 0; i < data.size(); ++i) {
            const int c = uchar(data[i]);
            // Subset A takes codes 0 to 95: control codes move to 64 to 95 and the rest drop by
            // 32. Subset B takes 32 and up, minus 32. So 'A' is 33 in both, and NUL works in A
            // only.
            if (subset == 0 && c < 96)
                values.append(c < 32 ? c + 64 : c - 32);
            else if (subset == 1 && c >= 32)
                values.append(c - 32);
            else
                failChar(typ, text[i]);
        }
    }
    // Modulo-103 checksum: the start value plus each later value times its position, with FNC1
    // counting at position 1. For Code 128B "A": 104 + 1*33 = 137, and 137 mod 103 = 34.
    int sum = values[0];
    for (int i = 1; i < values.size(); ++i)
        sum = (sum + (i % 103) * values[i]) % 103;
    values.append(sum);
    values.append(kStop);

    Encoded out;
    // Each value appends its entry's widths, so the whole pattern is module digits; the shown text
    // stays exactly as given.
    for (const int v : values)
        out.pattern += QLatin1String(kCode128[v]);
    out.text = text;
    return out;
}

Encoded codabar(TBarcodeType typ, const QString& text, bool checksum)
{
    static const QByteArray dataChars("0123456789-$:/.+");
    static const QByteArray startStop("ABCD");
    QByteArray data = ascii(text, typ);
    // A text framed by A to D at both ends, in either case, keeps its frame in upper case. Any
    // other text gets A in front and B behind, so "123" becomes "A123B".
    const bool framed = data.size() >= 2 && startStop.contains(char(QChar::toUpper(uchar(data.front()))))
        && startStop.contains(char(QChar::toUpper(uchar(data.back()))));
    if (framed) {
        data.front() = char(QChar::toUpper(uchar(data.front())));
        data.back() = char(QChar::toUpper(uchar(data.back())));
    } else {
        data = 'A' + data + 'B';
    }
    // Only the characters inside the frame are checked against the data set.
    for (int i = 1; i + 1 < data.size(); ++i)
        if (!dataChars.contains(data[i]))
            failChar(typ, QChar(uchar(data[i])));
    return zintEncode(typ, BARCODE_CODABAR, data, checksum ? 1 : 0, Runs::NarrowWide);
}

// The longest text each symbology takes, in the order of TBarcodeType (what a scanner reads;
// Code 128 and EAN-128 as the usual encoders allow).
constexpr int kMaxLength[] = {
    90, // 2 of 5 interleaved
    45, // 2 of 5 industrial
    80, // 2 of 5 matrix
    85, // Code 39
    85, // Code 39 Extended
    160, // Code 128A
    160, // Code 128B
    160, // Code 128C
    107, // Code 93
    107, // Code 93 Extended
    65, // MSI
    11, // POSTNET
    60, // Codabar
    8, // EAN-8
    13, // EAN-13
    12, // UPC-A
    8, // UPC-E0
    8, // UPC-E1
    2, // UPC Supp2
    5, // UPC Supp5
    160, // EAN-128A
    160, // EAN-128B
    160, // EAN-128C
};
// The build stops when the table's size and the enum's size differ.
static_assert(std::size(kMaxLength) == size_t(bcCodeEAN128C) + 1);

Encoded upcE(TBarcodeType typ, const QByteArray& digits)
{
    // Six digits get the number system in front ('1' for UPC-E1, '0' otherwise), so E1 "123456"
    // becomes "1123456". Eight digits must already start with it; any other count fails.
    const char numberSystem = typ == bcCodeUPC_E1 ? '1' : '0';
    if (digits.size() == 6)
        return zintEncode(typ, BARCODE_UPCE, numberSystem + digits, 0, Runs::Modules);
    if (digits.size() != 8)
        failLength(typ);
    if (digits[0] != numberSystem)
        fail(QStringLiteral("Invalid number system %1 (%2)").arg(QChar(digits[0]), TAsBarcode::TypName(typ)));
    return zintEncode(typ, BARCODE_UPCE_CHK, digits, 0, Runs::Modules);
}

Encoded encode(TBarcodeType typ, const QString& text, bool checksum)
{
    const int optional = checksum ? 1 : 0;
    // The range test guards the table index. Types outside it skip the length limit and fail in
    // the last switch.
    if (int(typ) >= 0 && int(typ) < int(std::size(kMaxLength))
        && (digitsOnly(typ) ? text.trimmed() : text).size() > kMaxLength[typ])
        failLength(typ);
    if (digitsOnly(typ)) {
        const QString trimmed = text.trimmed();
        // Digits are checked before emptiness, so "12a" fails as non-numeric while a blank text
        // returns an empty result, with width 0 and nothing drawn.
        for (const QChar c : trimmed)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                fail(QStringLiteral("Barcode must be numeric"));
        if (trimmed.isEmpty())
            return {};
        const QByteArray digits = trimmed.toLatin1();
        const auto n = digits.size();
        switch (typ) {
        case bcCode_2_5_interleaved:
            return zintEncode(typ, BARCODE_C25INTER, digits, optional, Runs::NarrowWide);
        case bcCode_2_5_industrial:
            return zintEncode(typ, BARCODE_C25IND, digits, optional, Runs::NarrowWide);
        case bcCode_2_5_matrix:
            return zintEncode(typ, BARCODE_C25STANDARD, digits, optional, Runs::NarrowWide);
        case bcCode128C:
            return code128(typ, trimmed, 2, false);
        case bcCodeEAN128C:
            return code128(typ, trimmed, 2, true);
        case bcCodeMSI:
            return zintEncode(typ, BARCODE_MSI_PLESSEY, digits, optional, Runs::NarrowWide);
        case bcCodePostNet:
            if (n != 5 && n != 9 && n != 11)
                failLength(typ);
            return zintEncode(typ, BARCODE_POSTNET, digits, 0, Runs::Modules);
        case bcCodeEAN8:
            // For EAN-8, EAN-13 and UPC-A, the digit count picks the symbology: one short of full
            // length uses the plain one, full length the _CHK one.
            if (n != 7 && n != 8)
                failLength(typ);
            return zintEncode(typ, n == 7 ? BARCODE_EANX : BARCODE_EANX_CHK, digits, 0, Runs::Modules);
        case bcCodeEAN13:
            if (n != 12 && n != 13)
                failLength(typ);
            return zintEncode(typ, n == 12 ? BARCODE_EANX : BARCODE_EANX_CHK, digits, 0, Runs::Modules);
        case bcCodeUPC_A:
            if (n != 11 && n != 12)
                failLength(typ);
            return zintEncode(typ, n == 11 ? BARCODE_UPCA : BARCODE_UPCA_CHK, digits, 0, Runs::Modules);
        case bcCodeUPC_E0:
        case bcCodeUPC_E1:
            return upcE(typ, digits);
        case bcCodeUPC_Supp2:
        case bcCodeUPC_Supp5:
            // zint draws a lone 2- or 5-digit EAN text as the add-on symbol.
            if (n != (typ == bcCodeUPC_Supp2 ? 2 : 5))
                failLength(typ);
            return zintEncode(typ, BARCODE_EANX, digits, 0, Runs::Modules);
        default:
            break;
        }
    }
    // For the other types whitespace is kept; only a text with no characters gives an empty
    // result.
    if (text.isEmpty())
        return {};
    switch (typ) {
    case bcCode39:
        return zintEncode(typ, BARCODE_CODE39, basicCode39Set(text, typ), optional, Runs::NarrowWide);
    case bcCode39Extended:
        return zintEncode(typ, BARCODE_EXCODE39, ascii(text, typ), optional, Runs::NarrowWide);
    case bcCode93:
        // Code 93 always gets option 0, whatever Checksum says.
        return zintEncode(typ, BARCODE_CODE93, basicCode39Set(text, typ), 0, Runs::Modules);
    case bcCode93Extended:
        return zintEncode(typ, BARCODE_CODE93, ascii(text, typ), 0, Runs::Modules);
    case bcCode128A:
        return code128(typ, text, 0, false);
    case bcCode128B:
        return code128(typ, text, 1, false);
    case bcCodeEAN128A:
        return code128(typ, text, 0, true);
    case bcCodeEAN128B:
        return code128(typ, text, 1, true);
    case bcCodeCodabar:
        return codabar(typ, text, checksum);
    default:
        fail(QStringLiteral("%1: wrong BarcodeType").arg(int(typ)));
    }
}

} // namespace

TAsBarcode::TAsBarcode(QObject* parent)
    : QObject(parent)
{
}

TAsBarcode::~TAsBarcode() = default;

QString TAsBarcode::TypName(TBarcodeType typ)
{
    static const char* const names[] = { "2_5_interleaved", "2_5_industrial", "2_5_matrix", "Code39", "Code39 Extended",
        "Code128A", "Code128B", "Code128C", "Code93", "Code93 Extended", "MSI", "PostNet", "Codebar", "EAN8", "EAN13",
        "UPC_A", "UPC_E0", "UPC_E1", "UPC Supp2", "UPC Supp5", "EAN128A", "EAN128B", "EAN128C" };
    // A value outside the name table, such as 23, gives its number as text.
    if (int(typ) < 0 || int(typ) >= int(std::size(names)))
        return QString::number(int(typ));
    return QLatin1String(names[typ]);
}

void TAsBarcode::changed()
{
    Q_EMIT Changed();
}

void TAsBarcode::SetTyp(TBarcodeType typ)
{
    // Typ, Checksum and Text pass true to assign; the drawing settings Ratio, ShowText, Height,
    // Modul and Angle pass false.
    assign(m_typ, typ, true);
}

void TAsBarcode::SetChecksum(bool checksum)
{
    assign(m_checksum, checksum, true);
}

void TAsBarcode::SetRatio(double ratio)
{
    // Only NaN and infinities fail here; each type's range is applied later, by correctRatio
    // during build.
    if (!std::isfinite(ratio))
        fail(LangText("err_barcode_ratio", { QString::number(ratio) }));
    assign(m_ratio, ratio, false);
}

void TAsBarcode::SetShowText(TBarcodeOption option)
{
    assign(m_showText, option, false);
}

void TAsBarcode::SetText(const QString& text)
{
    assign(m_text, text, true);
}

void TAsBarcode::SetHeight(int height)
{
    assign(m_height, height, false);
}

void TAsBarcode::SetModul(int modul)
{
    // Every element width is a multiple of the module, so anything below 1 is refused.
    if (modul < 1)
        fail(LangText("err_barcode_module", { QString::number(modul) }));
    assign(m_modul, modul, false);
}

void TAsBarcode::SetAngle(int degrees)
{
    // Normalises to 0..359 first, so -90 becomes 270 and 450 becomes 90; anything else that is not
    // a multiple of 90, such as 45, then fails.
    const int a = ((degrees % 360) + 360) % 360;
    if (a % 90 != 0)
        fail(LangText("err_barcode_angle", { QString::number(degrees) }));
    assign(m_angle, a, false);
}

// Clamps Ratio into the type's range and emits Changed only when the value moved, so 3.5 on Code
// 39 becomes 3.0. Unlisted types keep any ratio.
void TAsBarcode::correctRatio()
{
    double low, high;
    switch (m_typ) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode39:
    case bcCode39Extended:
    case bcCodeCodabar:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
        low = 2.0;
        high = 3.0;
        break;
    case bcCode_2_5_matrix:
        low = 2.25;
        high = 3.0;
        break;
    default:
        return;
    }
    const double r = qBound(low, m_ratio, high);
    if (r != m_ratio) {
        m_ratio = r;
        changed();
    }
}

void TAsBarcode::build()
{
    // Runs on every call, before the cache test, so a ratio set after the first build is still
    // clamped.
    correctRatio();
    if (m_valid)
        return;
    // Encoding happens only while m_valid is false; an encoding error throws before m_valid is
    // set, so the old pattern stays.
    const Encoded e = encode(m_typ, m_text, m_checksum);
    m_pattern = e.pattern;
    m_codeText = e.text;
    m_valid = true;
}

int TAsBarcode::elementWidth(QChar element) const
{
    // n, F and H are one module wide; w is module times ratio, rounded; a digit is that many
    // modules. With Modul 2 and Ratio 2.5, w is 5 and '3' is 6.
    switch (element.unicode()) {
    case 'n':
    case 'F':
    case 'H':
        return m_modul;
    case 'w':
        // MSI has no ratio limits of its own; a wide element below twice the narrow one
        // would not read.
        return Round(m_modul * (m_typ == bcCodeMSI ? qBound(2.0, m_ratio, 3.0) : m_ratio));
    default:
        return (element.unicode() - '0') * m_modul;
    }
}

QString TAsBarcode::Pattern()
{
    build();
    return m_pattern;
}

QVector<int> TAsBarcode::ElementWidths()
{
    build();
    // One width per pattern character, in pattern order.
    QVector<int> widths;
    widths.reserve(m_pattern.size());
    for (const QChar c : std::as_const(m_pattern))
        widths.append(elementWidth(c));
    return widths;
}

QString TAsBarcode::CodeText()
{
    build();
    return m_codeText;
}

int TAsBarcode::Width()
{
    build();
    // The sum covers bars and gaps alike, before any turning; it is 0 for an empty text.
    int sum = 0;
    for (const QChar c : std::as_const(m_pattern))
        sum += elementWidth(c);
    return sum;
}

void TAsBarcode::SetWidth(int width)
{
    const int current = Width();
    if (current == 0)
        return;
    // Scales the module toward the wanted width: Modul 2 at width 200, asked for 300, gives
    // 2*300/200 = 3. Division rounds down, the 64-bit product avoids overflow, and results outside
    // 1 to 49 leave the module unchanged.
    const int64_t modul = int64_t(m_modul) * width / current;
    if (modul >= 1 && modul <= 49)
        SetModul(int(modul));
}

int TAsBarcode::TurnedHeight()
{
    // Height of the turned box: about the pattern width at 90 or 270 degrees and the bar height at
    // 0 or 180, each plus 0.5 before Round.
    const double a = m_angle * M_PI / 180.0;
    return Round(std::fabs(std::sin(a)) * Width() + std::fabs(std::cos(a)) * m_height + 0.5);
}

int TAsBarcode::TurnedWidth()
{
    // The same box's width, with sine and cosine swapped.
    const double a = m_angle * M_PI / 180.0;
    return Round(std::fabs(std::cos(a)) * Width() + std::fabs(std::sin(a)) * m_height + 0.5);
}

void TAsBarcode::DrawInRect(TCanvas& canvas, const TRect& rect)
{
    // The pattern keeps its module widths and is not stretched to the rectangle; only the bar
    // length follows the rectangle.
    const int total = Width();
    if (total == 0 || rect.IsEmpty())
        return;
    const bool upright = m_angle == 0 || m_angle == 180;
    // length runs along the bars. With text, a fifth of it goes to the text line: length 100 gives
    // 20 for text, bars of 80, and half bars of 32 that start at 48 and end at the baseline.
    const int length = upright ? rect.Height() : rect.Width();
    const int textHeight = m_showText == bcoNone ? 0 : length / 5;
    const int barLength = length - textHeight;
    const int halfLength = barLength * 2 / 5;

    // A rectangle of the unturned pattern (x along the code, y along the bars) on the device.
    auto place = [&](int x, int y, int w, int h) {
        // At 90 degrees x runs up from the bottom edge and y right from the left edge; at 180 both
        // run from the bottom-right corner; at 270 x runs down from the top and y left from the
        // right edge.
        switch (m_angle) {
        case 90:
            return QRect(rect.Left + y, rect.Bottom - x - w, h, w);
        case 180:
            return QRect(rect.Right - x - w, rect.Bottom - y - h, w, h);
        case 270:
            return QRect(rect.Right - y - h, rect.Top + x, h, w);
        default:
            return QRect(rect.Left + x, rect.Top + y, w, h);
        }
    };

    QPainter* p = canvas.Painter();
    p->save();
    // The white background covers only the code's own width, not the whole rectangle.
    p->fillRect(place(0, 0, total, length), Qt::white);
    QVector<QRect> bars;
    bars.reserve(m_pattern.size() / 2 + 1);
    int x = 0;
    for (int i = 0; i < m_pattern.size(); ++i) {
        const int w = elementWidth(m_pattern[i]);
        // Even positions are bars and odd ones gaps; only bars produce rectangles, and H bars
        // cover just their lower part.
        if (i % 2 == 0) {
            if (m_pattern[i] == QLatin1Char('H'))
                bars.append(place(x, barLength - halfLength, w, halfLength));
            else
                bars.append(place(x, 0, w, barLength));
        }
        x += w;
    }
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    p->drawRects(bars);

    if (textHeight > 0) {
        const QRect origin = place(0, 0, 0, 0);
        // The painter moves to the unturned origin and turns by minus the angle, so the text line
        // is laid out in the pattern's own coordinates below the bars.
        p->translate(origin.topLeft());
        p->rotate(-m_angle);
        QFont font = canvas.Font().ToQFont();
        // The font's pixel size is four fifths of the text line, at least 1.
        font.setPixelSize(qMax(1, textHeight * 4 / 5));
        p->setFont(font);
        p->setPen(Qt::black);
        const QRect line(0, barLength, total, textHeight);
        // bcoCode and bcoTyp each centre one text; any other shown option puts the type name on
        // the left and the code text on the right.
        switch (m_showText) {
        case bcoCode:
            p->drawText(line, Qt::AlignCenter, m_codeText);
            break;
        case bcoTyp:
            p->drawText(line, Qt::AlignCenter, TypName(m_typ));
            break;
        default:
            p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, TypName(m_typ));
            p->drawText(line, Qt::AlignRight | Qt::AlignVCenter, m_codeText);
            break;
        }
    }
    // Gives the caller back its pen, brush, font and transform.
    p->restore();
}
