/*
 * Tests TAsBarcode: its type metadata, the bar patterns it builds, its error messages, its ratio
 * and module rules, its drawing and its change signal. Symbologies that zbar can decode are
 * rendered with a white quiet zone, saved as PNG and passed to the zbarimg program, whose output
 * must equal the expected text. The others are compared with module patterns worked out by hand
 * against Pattern(). Drawing tests paint into a QImage through TCanvas and read back runs of black
 * and white pixels with runsAlong, comparing them with the element widths formatted by runsOf.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "barcode/TAsBarcode.h"
#include "base/Exceptions.h"

#include <QDir>
#include <QMetaEnum>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace
{

// The barcode drawn at the given angle with a quiet zone all round, on white.
QImage render(TAsBarcode& bc, int angle, int barLength, int quiet)
{
    // The angle is set before Width and the size are read. At 90 and 270 the code's width runs
    // down the image and barLength runs across it.
    bc.SetAngle(angle);
    const int w = bc.Width();
    const QSize size = angle % 180 == 0 ? QSize(w, barLength) : QSize(barLength, w);
    QImage img = TestSupport::whiteImage(size.width() + 2 * quiet, size.height() + 2 * quiet);
    QPainter p(&img);
    TCanvas canvas(&p, 96);
    bc.DrawInRect(canvas, TRect(quiet, quiet, quiet + size.width(), quiet + size.height()));
    return img;
}

// What zbar reads from the image (empty when it finds nothing).
QString zbarRead(const QImage& img, const QStringList& options)
{
    // The directory is fetched once, and every call overwrites the same file name, so calls must
    // not overlap.
    static const QString dir = TestSupport::tempDir();
    const QString path = QDir(dir).filePath(QStringLiteral("code.png"));
    if (!img.save(path))
        return QStringLiteral("<image not saved>");
    QProcess zbar;
    // --raw prints only the decoded data without the symbology name, and -q drops the statistics.
    // Per-row options such as -Supca.enable come before the file name.
    zbar.start(QStringLiteral("zbarimg"), QStringList { "--raw", "-q" } + options + QStringList { path });
    // Waits at most 30 seconds. The bracketed results can never equal a barcode text, so a failure
    // shows up in the comparison.
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("<zbarimg did not finish>");
    QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    // The trailing newline of zbarimg's output is removed so the result compares with the bare
    // text.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// Runs of equal colour along a line of pixels: (black?, length) pairs as "b3 w1 ...".
QString runsAlong(const QImage& img, QPoint from, QPoint step, int count)
{
    QString out;
    bool black = false;
    int run = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint p = from + step * i;
        // Only pure black (RGB 0, alpha ignored) counts as black. Any other colour, the yellow
        // background included, counts as white.
        const bool b = (img.pixel(p) & 0xFFFFFF) == 0;
        // A run is written when the colour changes, and the last run after the loop; with count 0
        // the result is "w0".
        if (i > 0 && b != black) {
            out += QStringLiteral("%1%2 ").arg(black ? 'b' : 'w').arg(run);
            run = 0;
        }
        black = b;
        ++run;
    }
    out += QStringLiteral("%1%2").arg(black ? 'b' : 'w').arg(run);
    return out;
}

// Formats element widths the way runsAlong reads them, starting with a black bar: {2, 5, 2} gives
// "b2 w5 b2".
QString runsOf(const QVector<int>& widths)
{
    QString out;
    for (int i = 0; i < widths.size(); ++i)
        out += QStringLiteral("%1%2 ").arg(i % 2 ? 'w' : 'b').arg(widths[i]);
    out.chop(1);
    return out;
}

// POSTNET bars are one module apart.
QString spaced(const char* bars)
{
    // Drops the blanks that group the bars and puts a one-module gap '1' between neighbours: "F
    // HH" gives "F1H1H".
    QString out;
    for (const char* c = bars; *c; ++c) {
        if (*c == ' ')
            continue;
        if (!out.isEmpty())
            out += QLatin1Char('1');
        out += QLatin1Char(*c);
    }
    return out;
}

} // namespace

class Barcode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typeNames()
    {
        const QMetaEnum e = QMetaEnum::fromType<TBarcodeType>();
        // The enumeration has 23 keys and the last has value 22, so 23 is past its end;
        // cannotEncode uses it as the unknown type.
        QCOMPARE(e.keyCount(), 23);
        QCOMPARE(QByteArray(e.key(0)), QByteArray("bcCode_2_5_interleaved"));
        QCOMPARE(QByteArray(e.key(4)), QByteArray("bcCode39Extended"));
        QCOMPARE(QByteArray(e.key(12)), QByteArray("bcCodeCodabar"));
        QCOMPARE(QByteArray(e.key(22)), QByteArray("bcCodeEAN128C"));
        QCOMPARE(e.value(22), 22);
        QCOMPARE(QMetaEnum::fromType<TBarcodeOption>().keyCount(), 4);
        const QMetaObject& mo = TAsBarcode::staticMetaObject;
        // Typ and ShowText must be published as enum properties, not as plain integers.
        QVERIFY(mo.property(mo.indexOfProperty("Typ")).isEnumType());
        QVERIFY(mo.property(mo.indexOfProperty("ShowText")).isEnumType());
        // TypName spells Codabar "Codebar", and that spelling reappears in the error messages
        // below.
        QCOMPARE(TAsBarcode::TypName(bcCodeCodabar), QStringLiteral("Codebar"));
        QCOMPARE(TAsBarcode::TypName(bcCodeUPC_Supp5), QStringLiteral("UPC Supp5"));
    }

    // Every symbology zbar reads, at every angle, with and without the optional check
    // character; the bars are drawn at module 2 and ratio 2.5 (wide = 5 pixels).
    void zbarReads_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("options");
        struct Case {
            TBarcodeType typ;
            const char* text;
            bool checksum;
            const char* expected;
            const char* options;
        };
        // Code 39 Extended writes each lower-case letter as '+' and the capital, and zbar returns
        // that undecoded. The check character runs over those eleven characters:
        // 20+41+14+41+28+41+29+41+10+41+21 = 327 = 7*43 + 26, which is 'Q'. The Code 93 and Code
        // 128 check characters do not appear in zbar's output. EAN-8 gains its computed check
        // digit 0. The blanks around " 12345670 " are dropped.
        const Case cases[] = {
            { bcCode39, "CODE-39", false, "CODE-39", "" },
            // modulo 43: 12+24+13+14+36+3+9 = 111 = 2*43 + 25 -> 'P'
            { bcCode39, "CODE-39", true, "CODE-39P", "" },
            { bcCode39, "code-39", false, "CODE-39", "" }, // read as upper case
            { bcCode39Extended, "Kestal", false, "K+E+S+T+A+L", "" },
            { bcCode39Extended, "Kestal", true, "K+E+S+T+A+LQ", "" },
            { bcCode93, "CODE 93", false, "CODE 93", "" },
            { bcCode93, "CODE 93", true, "CODE 93", "" },
            { bcCode93Extended, "Code93 ext!", false, "Code93 ext!", "" },
            { bcCode128A, "LABEL\t128A", false, "LABEL\t128A", "" },
            { bcCode128B, "Label 128b", false, "Label 128b", "" },
            { bcCode128B, "Label 128b", true, "Label 128b", "" },
            { bcCode128C, "01234567", false, "01234567", "" },
            { bcCodeEAN128A, "ABC-12", false, "ABC-12", "" },
            { bcCodeEAN128B, "abc-12", false, "abc-12", "" },
            { bcCodeEAN128C, "0012345678", true, "0012345678", "" },
            { bcCodeEAN8, "1234567", false, "12345670", "" },
            { bcCodeEAN8, " 12345670 ", true, "12345670", "" },
            { bcCodeEAN13, "400638133393", false, "4006381333931", "" },
            { bcCodeEAN13, "4006381333931", false, "4006381333931", "" },
            { bcCodeUPC_A, "03600029145", false, "0036000291452", "" },
            { bcCodeUPC_A, "036000291452", false, "036000291452", "-Supca.enable" },
            // zbar gives UPC-E as the EAN-13 of its UPC-A unless asked for UPC-E.
            { bcCodeUPC_E0, "123456", false, "0012345000065", "" },
            { bcCodeUPC_E0, "01234565", true, "01234565", "-Supce.enable" },
            { bcCode_2_5_interleaved, "1234567890", false, "1234567890", "" },
            // weights 3 and 1 from the right: 85 -> check 5; a 0 in front makes the count even
            { bcCode_2_5_interleaved, "1234567890", true, "012345678905", "" },
            { bcCodeCodabar, "12345", false, "A12345B", "" },
            // modulo 16 over A(16) 1 2 3 4 5 B(17) = 48 -> check value 0
            { bcCodeCodabar, "12345", true, "A123450B", "" },
            { bcCodeCodabar, "c40156d", false, "C40156D", "" },
        };
        // Each case is added once per angle. Its options string is split on blanks into separate
        // zbarimg arguments.
        for (const Case& c : cases)
            for (int angle : { 0, 90, 180, 270 })
                QTest::addRow("%s %s%s %d", TAsBarcode::TypName(c.typ).toLatin1().constData(), c.text,
                    c.checksum ? " check" : "", angle)
                    << int(c.typ) << QString::fromLatin1(c.text) << c.checksum << angle
                    << QString::fromLatin1(c.expected)
                    << QString::fromLatin1(c.options).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    void zbarReads()
    {
        QFETCH(int, typ);
        QFETCH(QString, text);
        QFETCH(bool, checksum);
        QFETCH(int, angle);
        QFETCH(QString, expected);
        QFETCH(QStringList, options);
        TAsBarcode bc;
        bc.SetTyp(TBarcodeType(typ));
        bc.SetText(text);
        bc.SetChecksum(checksum);
        // Module 2 and ratio 2.5 make narrow elements 2 pixels and wide ones 5. render then sets
        // the angle before reading the width.
        bc.SetModul(2);
        bc.SetRatio(2.5);
        // The bars are 80 pixels long, with 40 pixels of white all round.
        QCOMPARE(zbarRead(render(bc, angle, 80, 40), options), expected);
    }

    // The longest Code 128 texts still read, with their check character from the full sum.
    void longestCode128Reads_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        // 160 characters is the longest text accepted; cannotEncode shows 161 refused.
        QTest::newRow("Code128B") << int(bcCode128B) << QString(160, QLatin1Char('~'));
        QTest::newRow("Code128A") << int(bcCode128A) << QString(160, QLatin1Char('_'));
        // For Code128C, 160 digits still read, while 162 is refused in cannotEncode.
        QTest::newRow("Code128C") << int(bcCode128C) << QString(160, QLatin1Char('9'));
    }
    void longestCode128Reads()
    {
        QFETCH(int, typ);
        QFETCH(QString, text);
        TAsBarcode bc;
        bc.SetTyp(TBarcodeType(typ));
        bc.SetText(text);
        // Uses the default module and ratio, with bars 60 long at angle 0 only.
        QCOMPARE(zbarRead(render(bc, 0, 60, 40), {}), text);
    }

    // Symbologies zbar does not read: patterns worked out by hand from the standards.
    void handPatterns_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<QString>("pattern");
        // MSI: start wn, each digit 4 bits high first (0 = nw, 1 = wn), stop nwn; the check
        // digit is the Luhn digit.
        QTest::newRow("MSI 12") << int(bcCodeMSI) << "12" << false << QStringLiteral("wn nwnwnwwn nwnwwnnw nwn");
        // Luhn over 12: the last digit 2 doubled is 4, plus 1 gives 5, and 10 - 5 = 5, whose bits
        // 0101 give nwwnnwwn.
        QTest::newRow("MSI 12 check 5") << int(bcCodeMSI) << "12" << true
                                        << QStringLiteral("wn nwnwnwwn nwnwwnnw nwwnnwwn nwn");
        // 907: 7*2 = 14 -> 1+4, + 0 + 9*2 = 18 -> 9: 14 -> check 6
        QTest::newRow("MSI 907 check 6") << int(bcCodeMSI) << "907" << true
                                         << QStringLiteral("wn wnnwnwwn nwnwnwnw nwwnwnwn nwwnwnnw nwn");
        // POSTNET: frame bar, 5 bars per digit (weights 7 4 2 1 0, two full), check digit, frame bar.
        // 12345: sum 15 -> check 5; 12345678901: sum 46 -> check 4
        QTest::newRow("PostNet 12345") << int(bcCodePostNet) << "12345" << false
                                       << spaced("F HHHFF HHFHF HHFFH HFHHF HFHFH HFHFH F");
        // 555551237: sum 38 -> check 2
        QTest::newRow("PostNet 555551237") << int(bcCodePostNet) << "555551237" << false
                                           << spaced("F HFHFH HFHFH HFHFH HFHFH HFHFH HHHFF HHFHF HHFFH FHHHF HHFHF F");
        // The check digit is present whatever the flag, as in the unflagged rows, and the blanks
        // around the text are dropped.
        QTest::newRow("PostNet 12345678901")
            << int(bcCodePostNet) << " 12345678901 " << true
            << spaced("F HHHFF HHFHF HHFFH HFHHF HFHFH HFFHH FHHHF FHHFH FHFHH FFHHH HHHFF HFHHF F");
        // 2 of 5 industrial: start wnwnn, 5 bars per digit (weights 1 2 4 7 parity) with
        // narrow spaces, stop wnnnw.
        QTest::newRow("2_5 industrial 12")
            << int(bcCode_2_5_industrial) << "12" << false << QStringLiteral("wnwnn n wnnnnnnnwn nnwnnnnnwn wnnnw");
        // check: 2*3 + 1 = 7 -> 3
        QTest::newRow("2_5 industrial 12 check 3") << int(bcCode_2_5_industrial) << "12" << true
                                                   << QStringLiteral("wnwnn n wnnnnnnnwn nnwnnnnnwn wnwnnnnnnn wnnnw");
        // 9 takes weights 2 and 7, and 0 takes weights 4 and 7 (sum 11).
        QTest::newRow("2_5 industrial 90")
            << int(bcCode_2_5_industrial) << "90" << false << QStringLiteral("wnwnn n nnwnnnwnnn nnnnwnwnnn wnnnw");
        // 2 of 5 matrix: start/stop wnnnn, digits as bar-space-bar-space-bar, narrow gaps.
        QTest::newRow("2_5 matrix 12") << int(bcCode_2_5_matrix) << "12" << false
                                       << QStringLiteral("wnnnn n wnnnw n nwnnw n wnnnn");
        QTest::newRow("2_5 matrix 12 check 3")
            << int(bcCode_2_5_matrix) << "12" << true << QStringLiteral("wnnnn n wnnnw n nwnnw n wwnnn n wnnnn");
        // 9 takes weights 2 and 7, 0 takes weights 4 and 7, and 7 takes weight 7 with the parity
        // element.
        QTest::newRow("2_5 matrix 907") << int(bcCode_2_5_matrix) << "907" << false
                                        << QStringLiteral("wnnnn n nwnwn n nnwwn n nnnww n wnnnn");
        // Supplements: guard 112, digits from set A (L) or B (G) with separators 11.
        // Supp2 parity by value mod 4: 12 -> AA, 34 -> BA, 99 -> BB.
        QTest::newRow("Supp2 12") << int(bcCodeUPC_Supp2) << "12" << false << QStringLiteral("112 2221 11 2122");
        QTest::newRow("Supp2 34") << int(bcCodeUPC_Supp2) << "34" << false << QStringLiteral("112 1141 11 1132");
        QTest::newRow("Supp2 99") << int(bcCodeUPC_Supp2) << "99" << false << QStringLiteral("112 2113 11 2113");
        // Supp5 parity from (3 x odd + 9 x even positions) mod 10: 12345 -> 81 -> 1 = BABAA,
        // 52495 -> 141 -> 1 = BABAA, 00000 -> 0 = BBAAA.
        QTest::newRow("Supp5 12345") << int(bcCodeUPC_Supp5) << "12345" << false
                                     << QStringLiteral("112 1222 11 2122 11 1141 11 1132 11 1231");
        QTest::newRow("Supp5 52495") << int(bcCodeUPC_Supp5) << "52495" << false
                                     << QStringLiteral("112 1321 11 2122 11 2311 11 3112 11 1231");
        QTest::newRow("Supp5 00000") << int(bcCodeUPC_Supp5) << "00000" << false
                                     << QStringLiteral("112 1123 11 1123 11 3211 11 3211 11 3211");
        // UPC-E of number system 1 (zbar reads only 0): guard 111, six digits whose A/B
        // parity is the number system 0 pattern of the check digit inverted, guard 111111.
        // 123456 -> 11234500006 check 2: OOEEOE; 012340 -> 10100000234 check 3: OOEEEO.
        QTest::newRow("UPC_E1 123456") << int(bcCodeUPC_E1) << "123456" << false
                                       << QStringLiteral("111 2221 2122 1141 2311 1231 4111 111111");
        // The eight-digit form, with number system 1 and check digit 2, gives the same bars as the
        // six-digit form above.
        QTest::newRow("UPC_E1 11234562") << int(bcCodeUPC_E1) << "11234562" << false
                                         << QStringLiteral("111 2221 2122 1141 2311 1231 4111 111111");
        // With the checksum flag the check digit 3 of 012340 is computed, which selects its parity
        // pattern.
        QTest::newRow("UPC_E1 012340") << int(bcCodeUPC_E1) << "012340" << true
                                       << QStringLiteral("111 3211 2221 2212 1141 2311 3211 111111");
        // Code 128 held in the subset asked for: A 'AB' = start A, 33, 34, (103+33+68) % 103 = 101, stop.
        QTest::newRow("Code128A AB") << int(bcCode128A) << "AB" << false
                                     << QStringLiteral("211412 111323 131123 311141 2331112");
        // Subset B uses the same data values and differs only in the start 104 and the check
        // (104+33+68) % 103 = 102.
        QTest::newRow("Code128B AB") << int(bcCode128B) << "AB" << false
                                     << QStringLiteral("211214 111323 131123 411131 2331112");
        // C '1234' = start C, 12, 34, (105+12+68) % 103 = 82, stop.
        QTest::newRow("Code128C 1234") << int(bcCode128C) << "1234" << false
                                       << QStringLiteral("211232 112232 131123 121241 2331112");
        // GS1-128: FNC1 (102) after the start; B '1' = start B, FNC1, 17, (104+102+34) % 103 = 34.
        QTest::newRow("EAN128B 1") << int(bcCodeEAN128B) << "1" << false
                                   << QStringLiteral("211214 411131 123221 131123 2331112");
    }
    void handPatterns()
    {
        QFETCH(int, typ);
        QFETCH(QString, text);
        QFETCH(bool, checksum);
        QFETCH(QString, pattern);
        TAsBarcode bc;
        bc.SetTyp(TBarcodeType(typ));
        bc.SetChecksum(checksum);
        bc.SetText(text);
        // Pattern() has no separators, so the blanks that group each expected pattern are removed
        // before comparing.
        QCOMPARE(bc.Pattern(), pattern.remove(QLatin1Char(' ')));
    }

    void cannotEncode_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in EAN13") << int(bcCodeEAN13) << "KESTAL"
                                          << "Barcode must be numeric";
        QTest::newRow("inner blank in EAN13") << int(bcCodeEAN13) << "400638 133393"
                                              << "Barcode must be numeric";
        QTest::newRow("EAN13 length") << int(bcCodeEAN13) << "12345"
                                      << "Invalid Text len (EAN13)";
        QTest::newRow("EAN13 check digit") << int(bcCodeEAN13) << "4006381333932"
                                           << "Invalid check digit '2', expecting '1' (EAN13)";
        QTest::newRow("EAN8 length") << int(bcCodeEAN8) << "123456789"
                                     << "Invalid Text len (EAN8)";
        QTest::newRow("UPC_A length") << int(bcCodeUPC_A) << "1234567890"
                                      << "Invalid Text len (UPC_A)";
        // UPC_E0 takes 6 or 8 digits, so 7 is a length error. An eight-digit text must begin with
        // number system 0.
        QTest::newRow("UPC_E0 7 digits") << int(bcCodeUPC_E0) << "1234565"
                                         << "Invalid Text len (UPC_E0)";
        QTest::newRow("UPC_E0 number system") << int(bcCodeUPC_E0) << "11234562"
                                              << "Invalid number system 1 (UPC_E0)";
        QTest::newRow("Supp2 length") << int(bcCodeUPC_Supp2) << "123"
                                      << "Invalid Text len (UPC Supp2)";
        QTest::newRow("Supp5 length") << int(bcCodeUPC_Supp5) << "12"
                                      << "Invalid Text len (UPC Supp5)";
        QTest::newRow("PostNet length") << int(bcCodePostNet) << "1234"
                                        << "Invalid Text len (PostNet)";
        QTest::newRow("Code128C odd") << int(bcCode128C) << "123"
                                      << "Invalid Text len (Code128C)";
        QTest::newRow("EAN128C odd") << int(bcCodeEAN128C) << "12345"
                                     << "Invalid Text len (EAN128C)";
        QTest::newRow("Code128A lower case") << int(bcCode128A) << "Ab"
                                             << "Invalid character 'b' in barcode (Code128A)";
        QTest::newRow("Code128B control") << int(bcCode128B) << "A\tB"
                                          << "Invalid character '\t' in barcode (Code128B)";
        QTest::newRow("Code39 star") << int(bcCode39) << "A*B"
                                     << "Invalid character '*' in barcode (Code39)";
        QTest::newRow("Code39Ext umlaut") << int(bcCode39Extended) << QStringLiteral("M\u00fcller")
                                          << QStringLiteral("Invalid character '\u00fc' in barcode (Code39 Extended)");
        QTest::newRow("Code93 bang") << int(bcCode93) << "A!"
                                     << "Invalid character '!' in barcode (Code93)";
        QTest::newRow("Codabar letter") << int(bcCodeCodabar) << "12X4"
                                        << "Invalid character 'X' in barcode (Codebar)";
        // "AB" counts as two characters, below the three-character minimum.
        QTest::newRow("Codabar only start stop") << int(bcCodeCodabar) << "AB"
                                                 << "Input too short (3 character minimum) (Codebar)";
        // 23 is one past the last TBarcodeType value.
        QTest::newRow("unknown type") << 23 << "1"
                                      << "23: wrong BarcodeType";
        // Beyond a symbology's longest text: an invalid length, never a wrapped check sum.
        QTest::newRow("Code128B 161") << int(bcCode128B) << QString(161, QLatin1Char('~'))
                                      << "Invalid Text len (Code128B)";
        QTest::newRow("Code128B 7000") << int(bcCode128B) << QString(7000, QLatin1Char('~'))
                                       << "Invalid Text len (Code128B)";
        QTest::newRow("Code128A 12000") << int(bcCode128A) << QString(12000, QLatin1Char('_'))
                                        << "Invalid Text len (Code128A)";
        QTest::newRow("Code128C 162") << int(bcCode128C) << QString(162, QLatin1Char('9'))
                                      << "Invalid Text len (Code128C)";
        QTest::newRow("EAN128B 161") << int(bcCodeEAN128B) << QString(161, QLatin1Char('z'))
                                     << "Invalid Text len (EAN128B)";
        QTest::newRow("Code39 86") << int(bcCode39) << QString(86, QLatin1Char('A')) << "Invalid Text len (Code39)";
        QTest::newRow("2_5 interleaved 91")
            << int(bcCode_2_5_interleaved) << QString(91, QLatin1Char('1')) << "Invalid Text len (2_5_interleaved)";
        QTest::newRow("MSI 66") << int(bcCodeMSI) << QString(66, QLatin1Char('1')) << "Invalid Text len (MSI)";
        QTest::newRow("Codabar 61") << int(bcCodeCodabar) << QString(61, QLatin1Char('1'))
                                    << "Invalid Text len (Codebar)";
        // A far too long numeric text is reported as a length error, not as a check digit
        // mismatch.
        QTest::newRow("EAN13 long") << int(bcCodeEAN13) << QString(5000, QLatin1Char('1'))
                                    << "Invalid Text len (EAN13)";
    }
    void cannotEncode()
    {
        QFETCH(int, typ);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TAsBarcode bc;
        bc.SetTyp(TBarcodeType(typ));
        bc.SetText(text);
        try {
            // Width builds the pattern, which is where the text is checked. Reaching QFAIL means
            // nothing was thrown.
            bc.Width();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), message);
        }
        // Drawing raises it too, and leaves the canvas alone.
        QImage img = TestSupport::whiteImage(300, 100);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            // The painter is closed at the end of this block, before the image is examined.
            QVERIFY_THROWS_EXCEPTION(Exception, bc.DrawInRect(canvas, TRect(10, 10, 290, 90)));
        }
        QVERIFY(TestSupport::onlyInside(img, QRect()));
    }

    void emptyTextDrawsNothing()
    {
        TAsBarcode bc;
        bc.SetTyp(bcCodeEAN13);
        // A blank text counts as empty: Width is 0 instead of an EAN-13 length error.
        bc.SetText(QStringLiteral("  "));
        QCOMPARE(bc.Width(), 0);
        // Rescaling from a zero width is not taken, so the module stays 1.
        bc.SetWidth(500);
        QCOMPARE(bc.Modul(), 1);
        QImage img = TestSupport::whiteImage(100, 50);
        QPainter p(&img);
        TCanvas canvas(&p, 96);
        bc.DrawInRect(canvas, TRect(0, 0, 100, 50));
        p.end();
        QVERIFY(TestSupport::onlyInside(img, QRect()));
    }

    void ratioLimits_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("corrected");
        // Code 39 clamps the ratio to 2..3 and 2 of 5 matrix to 2.25..3. Interleaved, Codabar and
        // Supp5 raise a low ratio to 2, and industrial and EAN-13 lower a high one to 3. The rows
        // marked untouched keep any value, even 0.
        QTest::newRow("Code39 low") << int(bcCode39) << 1.5 << 2.0;
        QTest::newRow("Code39 high") << int(bcCode39) << 3.5 << 3.0;
        QTest::newRow("Code39 inside") << int(bcCode39) << 2.5 << 2.5;
        QTest::newRow("interleaved zero") << int(bcCode_2_5_interleaved) << 0.0 << 2.0;
        QTest::newRow("industrial") << int(bcCode_2_5_industrial) << 4.0 << 3.0;
        QTest::newRow("matrix low") << int(bcCode_2_5_matrix) << 2.0 << 2.25;
        QTest::newRow("matrix high") << int(bcCode_2_5_matrix) << 3.1 << 3.0;
        QTest::newRow("Codabar") << int(bcCodeCodabar) << 1.0 << 2.0;
        QTest::newRow("EAN13") << int(bcCodeEAN13) << 5.0 << 3.0;
        QTest::newRow("UPC Supp5") << int(bcCodeUPC_Supp5) << 1.0 << 2.0;
        QTest::newRow("Code128B untouched") << int(bcCode128B) << 5.0 << 5.0;
        QTest::newRow("Code93 untouched") << int(bcCode93) << 0.0 << 0.0;
        QTest::newRow("MSI untouched") << int(bcCodeMSI) << 1.0 << 1.0;
        QTest::newRow("PostNet untouched") << int(bcCodePostNet) << 7.0 << 7.0;
        QTest::newRow("EAN128C untouched") << int(bcCodeEAN128C) << 1.0 << 1.0;
    }
    void ratioLimits()
    {
        QFETCH(int, typ);
        QFETCH(double, ratio);
        QFETCH(double, corrected);
        TAsBarcode bc;
        bc.SetTyp(TBarcodeType(typ));
        bc.SetRatio(ratio);
        QCOMPARE(bc.Ratio(), ratio); // corrected only when the pattern is built
        bc.SetText(QStringLiteral("ABC")); // cannot be encoded by the digit codes: corrected all the same
        // The digit-only codes throw on "ABC". The exception is swallowed, since only the ratio
        // after the build attempt matters.
        try {
            bc.Width();
        } catch (const Exception&) {
        }
        QCOMPARE(bc.Ratio(), corrected);
    }

    // Narrow elements are one module, wide ones module x ratio rounded; the multi-width
    // codes ignore the ratio; MSI draws at least twice the narrow width.
    void elementWidths()
    {
        TAsBarcode bc;
        bc.SetTyp(bcCode39);
        bc.SetText(QStringLiteral("A"));
        bc.SetModul(2);
        bc.SetRatio(2.5);
        // '*' = nwnnwnwnn, 'A' = wnnnnwnnw, gaps n
        QCOMPARE(bc.ElementWidths(),
            (QVector<int> { 2, 5, 2, 2, 5, 2, 5, 2, 2, 2, 5, 2, 2, 2, 2, 5, 2, 2, 5, 2, 2, 5, 2, 2, 5, 2, 5, 2, 2 }));
        // Nine wide elements of 5 and twenty narrow ones of 2 make 85 pixels.
        QCOMPARE(bc.Width(), 9 * 5 + 20 * 2);
        bc.SetRatio(2.25); // 4.5 rounds to the even 4
        QCOMPARE(bc.ElementWidths().at(1), 4);

        bc.SetTyp(bcCode128B);
        bc.SetText(QStringLiteral("AB"));
        // Code 128 "AB" takes 57 modules: start, two data characters and the check at 11 each,
        // plus a 13-module stop. The ratio has no effect.
        QCOMPARE(bc.Width(), 57 * 2);

        bc.SetTyp(bcCodeMSI);
        bc.SetText(QStringLiteral("1"));
        bc.SetModul(1);
        bc.SetRatio(1.0);
        // With module 1 and ratio 1 a wide element would equal a narrow one, so MSI draws it 2
        // wide. Ratio 3 gives 3 and is kept as set, unlike in the clamped codes.
        QCOMPARE(bc.ElementWidths().first(), 2);
        bc.SetRatio(3.0);
        QCOMPARE(bc.ElementWidths().first(), 3);
        QCOMPARE(bc.Ratio(), 3.0);
    }

    void rescaleByWidth_data()
    {
        QTest::addColumn<int>("modul");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("newModul");
        // Code 128B "AB" is 57 modules wide.
        QTest::newRow("grow") << 1 << 200 << 3;
        QTest::newRow("exact") << 1 << 171 << 3;
        QTest::newRow("shrink") << 4 << 120 << 2; // 4 x 120 div 228
        QTest::newRow("below one kept") << 3 << 56 << 3; // 3 x 56 div 171 = 0
        // 49 is accepted and 50 refused. A result below 1, or a negative width, also keeps the old
        // module.
        QTest::newRow("49 taken") << 1 << 57 * 49 + 56 << 49;
        QTest::newRow("50 not taken") << 1 << 57 * 50 << 1;
        QTest::newRow("negative") << 2 << -500 << 2;
    }
    void rescaleByWidth()
    {
        QFETCH(int, modul);
        QFETCH(int, width);
        QFETCH(int, newModul);
        TAsBarcode bc;
        bc.SetTyp(bcCode128B);
        bc.SetText(QStringLiteral("AB"));
        bc.SetModul(modul);
        bc.SetWidth(width);
        QCOMPARE(bc.Modul(), newModul);
        // The width follows the new module at 57 pixels per module.
        QCOMPARE(bc.Width(), 57 * newModul);
    }

    void turnedSizes()
    {
        TAsBarcode bc;
        bc.SetTyp(bcCode128B);
        bc.SetText(QStringLiteral("AB")); // 57 pixels
        bc.SetHeight(31);
        // round(x + 0.5) with halves to even
        QCOMPARE(bc.TurnedHeight(), 32);
        // The width 57 gives round(57.5) = 58.
        QCOMPARE(bc.TurnedWidth(), 58);
        bc.SetHeight(30);
        // 30.5 rounds to the even 30.
        QCOMPARE(bc.TurnedHeight(), 30);
        // At 90 and 270 the turned sizes swap; each is checked to within one pixel.
        for (int angle : { 90, 270 }) {
            bc.SetAngle(angle);
            QVERIFY2(qAbs(bc.TurnedHeight() - 57) <= 1, qPrintable(QString::number(bc.TurnedHeight())));
            QVERIFY2(qAbs(bc.TurnedWidth() - 30) <= 1, qPrintable(QString::number(bc.TurnedWidth())));
        }
        // Angles are taken modulo 360, so -90 becomes 270. 45 raises an Exception and the angle
        // stays 270; module 0 likewise raises and the module stays 1.
        bc.SetAngle(-90);
        QCOMPARE(bc.Angle(), 270);
        QVERIFY_THROWS_EXCEPTION(Exception, bc.SetAngle(45));
        QCOMPARE(bc.Angle(), 270);
        QVERIFY_THROWS_EXCEPTION(Exception, bc.SetModul(0));
        QCOMPARE(bc.Modul(), 1);
    }

    // The bars fill the rectangle across, each as wide as its modules, turned about the
    // top-left corner and moved inside: at 180 degrees from the right edge, at 90 from the
    // bottom, at 270 from the top.
    void drawGeometry_data()
    {
        QTest::addColumn<int>("angle");
        QTest::newRow("0") << 0;
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }
    void drawGeometry()
    {
        QFETCH(int, angle);
        TAsBarcode bc;
        bc.SetTyp(bcCode39);
        bc.SetText(QStringLiteral("AB"));
        bc.SetModul(2);
        bc.SetRatio(3.0);
        bc.SetAngle(angle);
        const int w = bc.Width();
        // The rectangle is larger than the pattern in both directions. The bars take its full
        // extent across the text and only w pixels along it.
        const TRect rect(10, 20, 10 + w + 30, 20 + w + 40); // larger than the pattern both ways
        QImage img = TestSupport::whiteImage(rect.Right + 10, rect.Bottom + 10);
        // Yellow marks every pixel the drawing leaves alone; the spaces count as drawn only if
        // painted white.
        img.fill(Qt::yellow);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            bc.DrawInRect(canvas, rect);
        }
        QRect area;
        QString runs;
        QVector<int> widths = bc.ElementWidths();
        switch (angle) {
        case 0:
            area = QRect(rect.Left, rect.Top, w, rect.Height());
            runs = runsAlong(img, { rect.Left, rect.Top }, { 1, 0 }, w);
            // At 0 degrees the first column is one black bar down the whole height.
            QCOMPARE(runsAlong(img, { rect.Left, rect.Top }, { 0, 1 }, rect.Height()),
                QStringLiteral("b%1").arg(rect.Height()));
            break;
        case 180:
            area = QRect(rect.Right - w, rect.Top, w, rect.Height());
            // Right and Bottom are exclusive, so reading starts one pixel inside them. From the
            // right edge leftwards the runs come in the same order as at 0 degrees.
            runs = runsAlong(img, { rect.Right - 1, rect.Bottom - 1 }, { -1, 0 }, w);
            break;
        case 90:
            area = QRect(rect.Left, rect.Bottom - w, rect.Width(), w);
            runs = runsAlong(img, { rect.Left, rect.Bottom - 1 }, { 0, -1 }, w);
            QCOMPARE(runsAlong(img, { rect.Left, rect.Bottom - 1 }, { 1, 0 }, rect.Width()),
                QStringLiteral("b%1").arg(rect.Width()));
            break;
        default:
            area = QRect(rect.Left, rect.Top, rect.Width(), w);
            // At 270 degrees the pattern lies at the top and is read downward along the rightmost
            // column.
            runs = runsAlong(img, { rect.Right - 1, rect.Top }, { 0, 1 }, w);
            break;
        }
        QCOMPARE(runs, runsOf(widths));
        // Black and white inside the pattern's area, nothing drawn elsewhere.
        const QRgb yellow = QColor(Qt::yellow).rgb();
        // No yellow may remain inside the pattern's area, and every pixel outside it must still be
        // yellow.
        QCOMPARE(TestSupport::countColor(img, yellow, area), 0);
        QCOMPARE(TestSupport::countColor(img, yellow), img.width() * img.height() - area.width() * area.height());
    }

    // POSTNET half bars stand on the same baseline as the full ones.
    void postNetHalfBars()
    {
        TAsBarcode bc;
        bc.SetTyp(bcCodePostNet);
        bc.SetText(QStringLiteral("12345"));
        bc.SetModul(2);
        QImage img = TestSupport::whiteImage(bc.Width(), 50);
        {
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            bc.DrawInRect(canvas, TRect(0, 0, bc.Width(), 50));
        }
        // With module 2 the frame bar takes columns 0-1, the gap 2-3 and the first bar of digit 1
        // columns 4-5.
        QCOMPARE(runsAlong(img, { 0, 0 }, { 0, 1 }, 50), QStringLiteral("b50")); // frame bar
        // The first bar of digit 1 is a half bar: 20 of the 50 pixels, at the bottom.
        QCOMPARE(runsAlong(img, { 4, 0 }, { 0, 1 }, 50), QStringLiteral("w30 b20")); // digit 1, first bar
        // Along the bottom row bars and gaps alternate every 2 pixels, so every bar reaches the
        // baseline.
        QCOMPARE(runsAlong(img, { 0, 49 }, { 1, 0 }, 8), QStringLiteral("b2 w2 b2 w2"));
    }

    // The text line takes the bottom fifth; the bars end above it.
    void showTextShortensBars()
    {
        TAsBarcode bc;
        bc.SetTyp(bcCode128B);
        bc.SetText(QStringLiteral("12345678"));
        bc.SetModul(2);
        const int w = bc.Width();
        auto firstColumn = [&](TBarcodeOption option) {
            bc.SetShowText(option);
            QImage img = TestSupport::whiteImage(w, 100);
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            bc.DrawInRect(canvas, TRect(0, 0, w, 100));
            p.end();
            return runsAlong(img, { 0, 0 }, { 0, 1 }, 100);
        };
        QCOMPARE(firstColumn(bcoNone), QStringLiteral("b100"));
        // With the code shown, the bars keep 80 of the 100 pixels and the first column is white in
        // the bottom 20.
        QCOMPARE(firstColumn(bcoCode), QStringLiteral("b80 w20"));
        QCOMPARE(bc.CodeText(), QStringLiteral("12345678"));
    }

    void changeNotification()
    {
        TAsBarcode bc;
        bc.SetText(QStringLiteral("AB"));
        // The spy is attached after the first SetText, so only later changes are counted.
        QSignalSpy spy(&bc, &TAsBarcode::Changed);
        bc.SetTyp(bcCode128B);
        bc.SetTyp(bcCode128B);
        bc.SetChecksum(true);
        bc.SetChecksum(true);
        bc.SetRatio(2.5);
        bc.SetRatio(2.5);
        bc.SetShowText(bcoBoth);
        bc.SetShowText(bcoBoth);
        bc.SetText(QStringLiteral("ABC"));
        bc.SetText(QStringLiteral("ABC"));
        bc.SetHeight(40);
        bc.SetHeight(40);
        bc.SetModul(2);
        bc.SetModul(2);
        bc.SetAngle(90);
        bc.SetAngle(450);
        // Each first call changes a value and signals, and each repeat does not. 450 equals 90
        // once normalised, so the count is 8.
        QCOMPARE(spy.count(), 8);
        bc.SetWidth(bc.Width() * 2); // module 2 -> 4
        QCOMPARE(spy.count(), 9);
        bc.SetWidth(1); // not taken
        QCOMPARE(spy.count(), 9);
        bc.SetTyp(bcCode39);
        bc.SetRatio(5);
        spy.clear();
        // Ratio 5 exceeds Code 39's limit. Correcting it while the pattern is built emits Changed
        // once, and the second Width finds nothing to correct.
        bc.Width(); // corrects the ratio
        QCOMPARE(spy.count(), 1);
        bc.Width();
        QCOMPARE(spy.count(), 1);
    }

    // A setting the component cannot take is refused in the user's language; the old value stays.
    void refusedSettingsInGerman_data()
    {
        QTest::addColumn<int>("what"); // 0 ratio, 1 module width, 2 angle
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        // Infinite and NaN ratios are refused, with the value printed as inf and nan.
        QTest::newRow("ratio inf") << 0 << qInf()
                                   << QString::fromUtf8("Das Verhältnis inf ist für einen Barcode ungültig: Erwartet "
                                                        "wird eine Zahl.");
        QTest::newRow("ratio nan") << 0 << qQNaN()
                                   << QString::fromUtf8("Das Verhältnis nan ist für einen Barcode ungültig: Erwartet "
                                                        "wird eine Zahl.");
        QTest::newRow("module 0") << 1 << 0.0
                                  << QString::fromUtf8("Die Modulbreite 0 ist für einen Barcode ungültig: Sie beträgt "
                                                       "mindestens 1.");
        QTest::newRow("angle 45") << 2 << 45.0
                                  << QString::fromUtf8(
                                         "Der Winkel 45° ist für einen Barcode ungültig: Erlaubt sind 0°, "
                                         "90°, 180° und 270°.");
    }
    void refusedSettingsInGerman()
    {
        QFETCH(int, what);
        QFETCH(double, value);
        QFETCH(QString, message);
        // The German texts are switched on before the component is created and the setting
        // attempted.
        TestSupport::useShippedTexts(QStringLiteral("Deutsch"));
        TAsBarcode bc;
        QString caught;
        try {
            if (what == 0)
                bc.SetRatio(value);
            else if (what == 1)
                bc.SetModul(int(value));
            else
                bc.SetAngle(int(value));
        } catch (const Exception& e) {
            caught = e.Message();
        }
        // English is restored before the comparisons, because a failing QCOMPARE returns from the
        // function and would leave German in place for later tests.
        TestSupport::useShippedTexts(QStringLiteral("English"));
        QCOMPARE(caught, message);
        // The refused setting leaves the defaults: ratio 2.0, module 1, angle 0.
        QCOMPARE(bc.Ratio(), 2.0);
        QCOMPARE(bc.Modul(), 1);
        QCOMPARE(bc.Angle(), 0);
    }
};

TN_TEST(Barcode);
#include "tst_Barcode.moc"
