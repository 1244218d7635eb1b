#pragma once
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

class QWidget;

namespace TestSupport
{
// Fixes what tests depend on: screen 96 pixels per inch, C locale.
// Texts of the lower layers: English from the shipped language file.
void initTestEnvironment();
// Installs the shipped language file's common texts of that language ("Deutsch", "English")
// as the text lookup of the lower layers.
void useShippedTexts(const QString& language);
// The shipped language file's common texts of that language, key to text.
QHash<QString, QString> shippedTexts(const QString& language);
// A white ARGB image of the given size.
QImage whiteImage(int width, int height);
// Count of pixels of exactly that colour (alpha ignored) inside the rectangle (all when null).
int countColor(const QImage& img, QRgb rgb, const QRect& area = QRect());
// True when every pixel outside the rectangle is white.
bool onlyInside(const QImage& img, const QRect& area);
// A fresh empty folder below the system's temporary folder, removed at exit.
QString tempDir();
// A run-length bitmap file of a few bytes whose header claims w x h pixels.
QByteArray rleBitmap(int w, int h);
// Picture data of the original platform: length byte, class name, then the graphic's data
// (sized for TBitmap and TJPEGImage).
QByteArray pictureData(const QByteArray& className, const QByteArray& graphic, bool sized);
// The test process's peak resident memory so far, in bytes (getrusage). It never falls: a
// test of a memory limit compares it before and after, and runs early in its process.
qint64 peakMemory();
// Types text into the widget key by key; characters beyond ASCII arrive as the keys' text.
void typeText(QWidget* target, const QString& text);
} // namespace TestSupport
