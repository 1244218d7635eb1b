/*
 * Helpers shared by the tests. They fix the environment, load one language's texts from the
 * shipped language file into the text lookup, count and check image pixels, make temporary folders
 * that last until exit, build small binary inputs and send keystrokes. initTestEnvironment reaches
 * the file through useShippedTexts, which calls shippedTexts.
 */
#include "TestSupport.h"
#include "base/LangText.h"
#include <QFile>
#include <QHash>

#include "base/Screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>
#include <sys/resource.h>
#include <vector>

void TestSupport::initTestEnvironment()
{
    Screen::SetPixelsPerInch(96);
    QLocale::setDefault(QLocale::c());
    useShippedTexts(QStringLiteral("English"));
}

void TestSupport::useShippedTexts(const QString& language)
{
    const QHash<QString, QString> texts = shippedTexts(language);
    // The hash is captured by value, so the lookup keeps it after this returns; a missing key
    // gives an empty string.
    SetTextLookup([texts](const QString& key) { return texts.value(key); });
}

QHash<QString, QString> TestSupport::shippedTexts(const QString& language)
{
    QFile file(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the shipped language file cannot be read");
    const QString header = QStringLiteral("[Language:%1]").arg(language);
    QHash<QString, QString> texts;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Every bracketed line switches the section, so only lines under the exact header count; a
        // language with no header gives an empty hash.
        if (line.startsWith(QLatin1Char('[')))
            inside = line.trimmed() == header;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inside || eq < 0 || line.startsWith(QLatin1Char('#')))
            continue;
        QString text = line.mid(eq + 1);
        // The key is trimmed and the text after the first '=' is kept untrimmed; its \n and \s
        // escapes become a newline and a space, so 'Title=Save\sas' gives 'Save as'. A later
        // duplicate key replaces the earlier one.
        text.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\s"), QLatin1String(" "));
        texts.insert(line.left(eq).trimmed(), text);
    }
    return texts;
}

QImage TestSupport::whiteImage(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

int TestSupport::countColor(const QImage& img, QRgb rgb, const QRect& area)
{
    // The area is clipped to the image, and the loops include the right and bottom edges, which
    // QRect reports inclusively.
    const QRect r = area.isNull() ? img.rect() : area.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                ++n;
    return n;
}

bool TestSupport::onlyInside(const QImage& img, const QRect& area)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!area.contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

QString TestSupport::tempDir()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    // Each folder is kept in a static list, so it exists until the list is destroyed at exit, and
    // that destruction removes it.
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

QByteArray TestSupport::rleBitmap(int w, int h)
{
    QByteArray info(40, '\0');
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(w, info.data() + 4);
    qToLittleEndian<qint32>(h, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(8, info.data() + 14);
    qToLittleEndian<quint32>(1, info.data() + 16); // BI_RLE8
    qToLittleEndian<quint32>(2, info.data() + 20);
    qToLittleEndian<quint32>(2, info.data() + 32); // two palette colours
    const QByteArray palette("\xFF\x00\x00\x00\x00\x00\xFF\x00", 8);
    // The pixels are only the end-of-bitmap code, so nothing stands behind the header's w x h.
    const QByteArray pixels("\x00\x01", 2); // end of bitmap
    QByteArray file("BM");
    file += QByteArray(12, '\0');
    // The file header is 14 bytes, so the total size 14+40+8+2 = 64 goes at offset 2 and the pixel
    // offset 62 goes at offset 10.
    qToLittleEndian<quint32>(quint32(14 + info.size() + palette.size() + pixels.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + info.size() + palette.size()), file.data() + 10);
    return file + info + palette + pixels;
}

QByteArray TestSupport::pictureData(const QByteArray& className, const QByteArray& graphic, bool sized)
{
    QByteArray out;
    // For example, TBitmap with a 64-byte graphic and sized set gives byte 7, the seven name
    // bytes, 64 as four little-endian bytes, then the graphic: 76 bytes in all.
    out.append(char(className.size()));
    out.append(className);
    if (sized) {
        char size[4];
        qToLittleEndian<quint32>(quint32(graphic.size()), size);
        out.append(size, 4);
    }
    out.append(graphic);
    return out;
}

qint64 TestSupport::peakMemory()
{
    struct rusage usage {
    };
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024; // kilobytes on Linux
}

void TestSupport::typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, char(c.unicode()));
            continue;
        }
        // A character beyond ASCII is sent directly as a press and a release with key 0 and the
        // character as text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}
