#include "TestSupport.h"

#include "base/Screen.h"

#include <QLocale>
#include <QTemporaryDir>
#include <memory>
#include <vector>

void TestSupport::initTestEnvironment()
{
    Screen::SetPixelsPerInch(96);
    QLocale::setDefault(QLocale::c());
}

QImage TestSupport::whiteImage(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

int TestSupport::countColor(const QImage& img, QRgb rgb, const QRect& area)
{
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
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}
