// Draws a Code 128 element 10,000 times into a PDF at 300 pixels per inch, as printing a
// Professional layout does: one label surface at the print zoom, labels laid out on A4 pages.
// Usage: bench_barcode [output.pdf]   (default: a temporary file)
#include "base/MathUtil.h"
#include "base/Screen.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignPanel.h"
#include "printing/PrintAllocator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace
{
const int kLabels = 10000;
const int kPpi = 300;

// Returns the milliseconds taken; the caption changes per label when varying is set.
qint64 run(const QString& path, bool varying)
{
    QElapsedTimer timer;
    timer.start();
    TComponent owner;
    auto* panel = new TDesignPanel(&owner);
    auto* element = new TDesignBarcode(&owner);
    element->SetParent(panel);
    element->SetBCTyp(bcCode128B);
    element->SetCaption(QStringLiteral("TN-000000"));
    element->SetLeft(2);
    element->SetTop(2);
    element->SetWidth(56);
    element->SetHeight(16);
    panel->SetZoom(Round(100.0 * kPpi / Screen::PixelsPerInch()));

    QPdfWriter pdf(path);
    pdf.setResolution(kPpi);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    TCanvas canvas(&painter, kPpi);

    const int labelW = Round(60.0 * kPpi / 25.4);
    const int labelH = Round(20.0 * kPpi / 25.4);
    const int columns = 3, rows = 13;
    int onPage = 0;
    for (int i = 0; i < kLabels; ++i) {
        if (onPage == columns * rows) {
            pdf.newPage();
            onPage = 0;
        }
        if (varying)
            element->SetCaption(QStringLiteral("TN-%1").arg(i, 6, 10, QLatin1Char('0')));
        const int x = (onPage % columns) * labelW;
        const int y = (onPage / columns) * labelH;
        panel->PrintLabel(canvas, TRect(x, y, x + labelW, y + labelH));
        ++onPage;
    }
    painter.end();
    return timer.elapsed();
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepPrintBuffersOnHeap();
    QGuiApplication app(argc, argv);
    Screen::SetPixelsPerInch(96);
    QTemporaryDir dir;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("barcode.pdf"));
    const qint64 same = run(path, false);
    const qint64 varying = run(path, true);
    std::printf("Code 128 element, %d labels into a PDF at %d ppi: %lld ms (one text), %lld ms (a new text per label)"
                " (goal under 1000 ms)\n",
        kLabels, kPpi, static_cast<long long>(same), static_cast<long long>(varying));
    return 0;
}
