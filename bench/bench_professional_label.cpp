// Prints one Professional label of 20 elements (texts, colour texts, shapes, an image) for
// every record into a PDF at 300 pixels per inch, A4 with 3 x 8 labels a page, through the
// sheet print job and its print event, and reports the wall time and the memory.
// Then, in the same run, a bare loop draws the same 20 elements with QPainter directly into a
// PDF of the same pages, and the ratio of the two times is reported.
// Argument: number of labels (default 10000). BENCH_PDF keeps the PDF at that path;
// BENCH_BREAKDOWN=1 adds the drawing time per element class.
#include "TBaseLabelPrint.h"
#include "base/MathUtil.h"
#include "base/Screen.h"
#include "data/TdxMemData.h"
#include "design/TDesignColorText.h"
#include "design/TDesignImage.h"
#include "design/TDesignPanel.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"
#include "design/TDesignText.h"
#include "graphics/TColor.h"
#include "printing/PrintAllocator.h"
#include "standard/TLabelDesign.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>

namespace
{
// Reads the line of /proc/self/status that starts with key and returns its first number in kB;
// callers pass the colon with the key. For example, "VmRSS:   51200 kB" with key "VmRSS:" leaves
// "51200 kB" after trimming, and the first space-separated token gives 51200. Returns -1 if the
// file cannot be opened or no line matches.
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Builds a 64 x 48 gradient and saves it as BMP. It then prefixes the BMP with a byte 7 (the
// length of "TBitmap"), those seven letters, and the BMP size as four little-endian bytes. That
// makes a 12-byte header before the BMP bytes, which main later skips with mid(12).
QByteArray bitmapData()
{
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(4 * x, 5 * y, 128));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    QByteArray data("\x07TBitmap");
    char size[4];
    qToLittleEndian<quint32>(quint32(bmp.size()), size);
    data.append(size, 4);
    return data + bmp;
}

// Creates an element owned by owner, places it on panel, and gives it a position and size in the
// same units the bare loop turns into millimetres through mm().
template <class T>
T* place(TComponent* owner, TDesignPanel* panel, double left, double top, double width, double height)
{
    auto* e = new T(owner);
    e->SetParent(panel);
    e->SetLeft(left);
    e->SetTop(top);
    e->SetWidth(width);
    e->SetHeight(height);
    return e;
}

// Per-character colours for the bare loop, taken from the colour table's FontColor, BackColor and
// FontOutline fields.
struct BareColor {
    QColor font, back;
    bool outline = false;
};

// The same label with QPainter alone: the texts, colour texts, shapes, image and frame.
qint64 printBare(const QStringList& names, const QStringList& codes, const QStringList& cities,
    const QHash<QString, BareColor>& colors, const QImage& picture, const QString& pdf, bool keepBuffers)
{
    // keepBuffers: glibc keeps the PDF engine's large page buffers on the heap, as the print pack
    // does for the length of a print run.
    if (keepBuffers) {
        // Raising the mmap threshold to 64 MiB keeps allocations below that on the heap instead of
        // in separate mappings, and the 128 MiB trim threshold stops freed heap from going back to
        // the system between pages.
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    }
    QElapsedTimer timer;
    timer.start();
    // Full page with zero margins puts the origin at the paper corner, so the cell offsets below
    // land where the sheet job puts its labels.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(300);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&printer);
    // Pixels per millimetre at 300 ppi, about 11.81; mm(2, 1, 40, 5) gives roughly (23.6, 11.8,
    // 472.4, 59.1).
    const double k = 300 / 25.4;
    auto mm = [k](double l, double t, double w, double h) { return QRectF(l * k, t * k, w * k, h * k); };
    QFont plain(QStringLiteral("Tahoma"));
    plain.setPixelSize(34); // -11 at 96 ppi
    QFont colorFont(QStringLiteral("DejaVu Sans"));
    // 14 points at 300 ppi in integer arithmetic: 14 * 300 / 72 = 4200 / 72 = 58 pixels, the
    // fraction dropped.
    colorFont.setPixelSize(14 * 300 / 72);
    QFont outlineFont = plain;
    outlineFont.setPixelSize(60);
    const TShapeType shapes[] = { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    // Counts labels on the current page; 24 is 3 columns by 8 rows.
    int cell = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (cell == 24) {
            printer.newPage();
            cell = 0;
        }
        p.save();
        // Column is cell % 3 and row is cell / 3. For example, cell 7 is column 1, row 2, so the
        // label starts at (70k, 74k), about (826.8, 874.0) pixels.
        p.translate((cell % 3) * 70 * k, (cell / 3) * 37 * k);
        ++cell;
        p.setFont(plain);
        p.setPen(Qt::black);
        p.fillRect(mm(2, 1, 40, 5), Qt::white);
        p.drawText(mm(2, 1, 40, 5), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Tavindor Nelvo"));
        p.fillRect(mm(2, 7, 40, 5), Qt::white);
        // Upper-casing matches the name element's ccUpper setting.
        p.drawText(mm(2, 7, 40, 5), Qt::AlignLeft | Qt::AlignTop, names.at(i).toUpper());
        p.drawText(mm(2, 13, 30, 4), Qt::AlignLeft | Qt::AlignVCenter, cities.at(i));
        p.fillRect(mm(33, 13, 10, 4), Qt::white);
        // Two characters from the start match the element with caption start 1 and length 2.
        p.drawText(mm(33, 13, 10, 4), Qt::AlignLeft | Qt::AlignTop, cities.at(i).left(2));
        p.save();
        const QRectF turned = mm(63, 2, 5, 30);
        // Moving to the bottom-left corner and turning by -90 degrees makes the text run upward.
        // Width and height swap, so the box is 30 mm long and 5 mm high, like the turned element.
        p.translate(turned.bottomLeft());
        p.rotate(-90);
        p.fillRect(QRectF(0, 0, turned.height(), turned.width()), Qt::white);
        p.drawText(
            QRectF(0, 0, turned.height(), turned.width()), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Archiv"));
        p.restore();
        {
            QPainterPath path;
            // The text becomes a path so it can be drawn with a black 1-pixel outline and a yellow
            // fill. Its baseline is 10 pixels above the bottom of the 2, 18, 20, 6 box.
            path.addText(
                mm(2, 18, 20, 6).left(), mm(2, 18, 20, 6).bottom() - 10, outlineFont, QStringLiteral("Outline"));
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::yellow);
            p.drawPath(path);
        }
        const QString& code = codes.at(i);
        // Six cells take one character each of the code. Codes have five characters, for example i
        // = 27 gives "B-027". The "-" has no colour entry and c = 5 yields an empty string, so
        // only cells 0, 2, 3 and 4 are drawn.
        for (int c = 0; c < 6; ++c) {
            const QRectF r = mm(2 + 7 * c, 26, 6, 9);
            const QString ch = code.mid(c, 1);
            // Colour keys are 0-9 and A-Z, so the character is looked up upper-cased.
            const auto it = colors.constFind(ch.toUpper());
            if (it == colors.constEnd())
                continue;
            p.fillRect(r, it->back);
            if (it->outline) {
                QPainterPath path;
                path.addText(0, 0, colorFont, ch);
                // Centres the glyph's bounding box in the cell, since addText placed it at the
                // baseline origin.
                path.translate(r.center() - path.boundingRect().center());
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(it->font);
                p.drawPath(path);
            } else {
                p.setFont(colorFont);
                p.setPen(it->font);
                p.drawText(r, Qt::AlignCenter, ch);
            }
        }
        p.setPen(QPen(Qt::black, 1));
        for (int s = 0; s < 6; ++s) {
            // Two rows of three 5 mm squares on a 6 mm pitch, starting at 44 mm and 1 mm, the same
            // places as the shape elements.
            const QRectF r = mm(44 + (s % 3) * 6, 1 + (s / 3) * 6, 5, 5);
            // Uses the same colour formula as the shape elements' back colours, so both versions
            // fill alike.
            p.setBrush(ColorToQColor(TColor(0x3060C0 + s * 0x100010)));
            // The rectangle is square in every case, so square and rectangle, and circle and
            // ellipse, draw the same.
            switch (shapes[s]) {
            case stEllipse:
            case stCircle:
                p.drawEllipse(r);
                break;
            case stRoundRect:
            case stRoundSquare:
                // The corner radius is a quarter of the side.
                p.drawRoundedRect(r, r.width() / 4, r.height() / 4);
                break;
            default:
                p.drawRect(r);
            }
        }
        p.drawImage(mm(44, 14, 17, 10), picture);
        const QRectF frame = mm(0, 0, 70, 37);
        // The frame is four lines along the label edge, one for each border side the space element
        // enables.
        p.drawLine(frame.topLeft(), frame.topRight());
        p.drawLine(frame.topRight(), frame.bottomRight());
        p.drawLine(frame.bottomRight(), frame.bottomLeft());
        p.drawLine(frame.bottomLeft(), frame.topLeft());
        p.restore();
    }
    p.end();
    // The time includes printer set-up and p.end(), which finishes the PDF file.
    const qint64 ms = timer.elapsed();
    if (keepBuffers) {
        // Sets both thresholds back to 128 KiB and trims, so the kept buffers are handed back
        // before the caller goes on.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    // Runs without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepPrintBuffersOnHeap();
    QApplication app(argc, argv);
    // Fixing 96 ppi makes the panel zoom below 100 * 300 / 96 = 312.5 before Round, whatever the
    // machine's screen is.
    Screen::SetPixelsPerInch(96);
    // A non-numeric argument gives 0 labels.
    const int labels = argc > 1 ? std::atoi(argv[1]) : 10000;

    TComponent module;
    module.SetName(QStringLiteral("Module"));
    auto* records = new TdxMemData(&module);
    const QString fields[] = { QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("City") };
    for (const QString& f : fields)
        records->AddField(f, ftString, 40);
    records->Open();
    records->DisableControls();
    // Field numbers 1 to 3 follow the order of AddField: Name, Code, City.
    for (int i = 1; i <= labels; ++i) {
        records->Append();
        records->SetFieldValue(1, QStringLiteral("Müller %1").arg(i));
        // Code is a letter from i % 26 and i % 1000 padded to three digits; i = 1000 gives
        // "M-000".
        records->SetFieldValue(
            2, QStringLiteral("%1-%2").arg(QChar(u'A' + i % 26)).arg(i % 1000, 3, 10, QLatin1Char('0')));
        records->SetFieldValue(3, i % 2 ? QStringLiteral("Österreich") : QStringLiteral("Strasse"));
        records->Post();
    }
    records->EnableControls();
    records->First();

    auto* colors = new TdxMemData(&module);
    colors->AddField(QStringLiteral("CHAR"), ftString, 3);
    colors->AddField(QStringLiteral("FontColor"), ftLargeint);
    colors->AddField(QStringLiteral("FontName"), ftString, 50);
    colors->AddField(QStringLiteral("FontSize"), ftInteger);
    colors->AddField(QStringLiteral("FontStyle"), ftInteger);
    colors->AddField(QStringLiteral("BackColor"), ftLargeint);
    colors->AddField(QStringLiteral("FontOutline"), ftBoolean);
    colors->Open();
    const QString keys = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (int i = 0; i < keys.size(); ++i) {
        colors->Append();
        colors->SetFieldValue(1, keys.mid(i, 1));
        // i = 0 gives font colour 0; the mask keeps the value within 24 bits.
        colors->SetFieldValue(2, qint64((i * 0x351F3B) & 0xFFFFFF));
        colors->SetFieldValue(3, QStringLiteral("DejaVu Sans"));
        colors->SetFieldValue(4, 10);
        colors->SetFieldValue(5, 0);
        // Subtracting at most 0x7F per channel from white keeps each channel at 0x80 or above, so
        // backgrounds stay light.
        colors->SetFieldValue(6, qint64(0xFFFFFF - ((i * 0x1F3B35) & 0x7F7F7F)));
        // Every fifth key is drawn outlined: 0, 5, A, F, K, P, U and Z.
        colors->SetFieldValue(7, i % 5 == 0);
        colors->Post();
    }

    auto* recordSource = new TDataSource(&module);
    recordSource->SetDataSet(records);
    auto* colorSource = new TDataSource(&module);
    colorSource->SetDataSet(colors);

    // The panel matches the 70 x 37 label set on the job below, so elements fill the cell one to
    // one.
    auto* panel = new TDesignPanel(&module);
    panel->SetWidth(70);
    panel->SetHeight(37);
    panel->SetDataSource(recordSource);
    panel->SetCTDataSource(colorSource);

    // 6 texts, 6 colour texts, 6 shapes, an image and a bordered space: 20 elements.
    auto* title = place<TDesignText>(&module, panel, 2, 1, 40, 5);
    title->SetCaption(QStringLiteral("Tavindor Nelvo"));
    auto* name = place<TDesignText>(&module, panel, 2, 7, 40, 5);
    name->SetCaptionTyp(ltData);
    name->SetCaptionField(1);
    name->SetCaptionChar(ccUpper);
    auto* city = place<TDesignText>(&module, panel, 2, 13, 30, 4);
    city->SetCaptionTyp(ltData);
    city->SetCaptionField(3);
    city->SetCaptionTrans(true);
    city->SetVAlignment(taVCenter);
    city->SetHAlignment(taLeft);
    auto* part = place<TDesignText>(&module, panel, 33, 13, 10, 4);
    part->SetCaptionTyp(ltData);
    part->SetCaptionField(3);
    part->SetCaptionStart(1);
    part->SetCaptionLength(2);
    auto* turned = place<TDesignText>(&module, panel, 63, 2, 5, 30);
    turned->SetCaption(QStringLiteral("Archiv"));
    turned->SetAngle(ta90);
    auto* outlined = place<TDesignText>(&module, panel, 2, 18, 20, 6);
    outlined->SetCaption(QStringLiteral("Outline"));
    outlined->SetFontOutline(true);
    outlined->Font()->SetColor(clYellow);
    for (int i = 0; i < 6; ++i) {
        auto* c = place<TDesignColorText>(&module, panel, 2 + 7 * i, 26, 6, 9);
        c->SetCaptionTyp(ltData);
        c->SetCaptionField(2);
        c->SetCaptionStart(i + 1);
        c->SetCaptionLength(1);
        c->SetFontSize(14);
    }
    const TShapeType shapes[] = { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    for (int i = 0; i < 6; ++i) {
        auto* s = place<TDesignShape>(&module, panel, 44 + (i % 3) * 6, 1 + (i / 3) * 6, 5, 5);
        s->SetShape(shapes[i]);
        s->SetBackColor(TColor(0x3060C0 + i * 0x100010));
    }
    auto* image = place<TDesignImage>(&module, panel, 44, 14, 17, 10);
    image->Picture()->LoadData(bitmapData());
    auto* frame = place<TDesignSpace>(&module, panel, 0, 0, 70, 37);
    frame->Border()->SetLeft(true);
    frame->Border()->SetTop(true);
    frame->Border()->SetRight(true);
    frame->Border()->SetBottom(true);

    // Printed the way the program prints: the sheet print job paginates into a PDF at 300
    // pixels per inch and its print event has the surface draw every element into the cell.
    TLabelDesign layout;
    TBaseLabelPrint job;
    // The settings between BeginUpdate and EndUpdate are taken as one change. Refresh then lays
    // out the pages, so PageCount is valid for PrintToPdf.
    job.BeginUpdate();
    // This output name is not used for writing; PrintToPdf is given the real path below.
    job.SetPdfOutput(QStringLiteral("unused.pdf"));
    job.Border()->SetLeft(0);
    job.Border()->SetTop(0);
    job.Border()->SetRight(0);
    job.Border()->SetBottom(0);
    job.SetPRowCount(8);
    job.SetPColCount(3);
    job.Label()->SetLWidth(70);
    job.Label()->SetLHeight(37);
    job.SetStartLabelIdx(1);
    job.SetMaxFields(layout.MaxFields());
    job.SetLabelDesign(&layout);
    job.SetDataSource(recordSource);
    job.SetCTDataSource(colorSource);
    job.SetPrintOption(poPrintData);
    job.EndUpdate();
    job.Refresh();
    const int ppi = job.Resolution();
    // Scales the panel's drawing from screen pixels to the job's resolution, 312.5 per cent before
    // rounding at 300 ppi.
    panel->SetZoom(Round(100.0 * ppi / Screen::PixelsPerInch()));

    // BENCH_BREAKDOWN=1: time per element class (adds timer overhead).
    const bool breakdown = !qEnvironmentVariableIsEmpty("BENCH_BREAKDOWN");
    QHash<QString, qint64> perClass;
    long rssAt1000 = 0;
    int printed = 0;
    job.SetOnPrintData([&](TBaseLabelPrint* sender, TPControlList*, TCanvas& canvas, TDrawArea, TDrawTarget, int,
                           int row, int col, int, bool& printDefault) {
        // Turning off the job's default drawing leaves the panel as the only thing that draws into
        // each cell.
        printDefault = false;
        const TRect rect = sender->GetLabelRect(row, col);
        if (breakdown) {
            // Draws each element separately to time it and adds the nanoseconds under the
            // element's class name. The sum includes timer overhead that PrintLabel does not have.
            for (int c = 0; c < panel->ControlCount(); ++c) {
                auto* e = qobject_cast<TCustomDesignCtrl*>(panel->Controls(c));
                QElapsedTimer t;
                t.start();
                e->PrintTo(canvas, rect);
                perClass[QString::fromLatin1(e->metaObject()->className())] += t.nsecsElapsed();
            }
        } else {
            panel->PrintLabel(canvas, rect);
        }
        // Takes the resident size once, when the thousandth label has been drawn.
        if (++printed == 1000)
            rssAt1000 = statusKb("VmRSS:");
    });

    QTemporaryDir dir;
    const QString pdf = qEnvironmentVariableIsEmpty("BENCH_PDF") ? dir.path() + QStringLiteral("/professional.pdf")
                                                                 : qEnvironmentVariable("BENCH_PDF");
    const long rssBefore = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    // std::clock measures CPU time of the whole process, so it can exceed the wall time if other
    // threads work.
    const std::clock_t cpuStart = std::clock();
    job.PrintToPdf(pdf, 1, job.PageCount());
    const qint64 ms = timer.elapsed();
    const long rssAfter = statusKb("VmRSS:");
    const long cpuMs = long((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
    std::printf("labels: %d (20 elements each), pages: %d, resolution %d ppi\n", printed, job.PageCount(), ppi);
    std::printf("time: %lld ms wall, %ld ms CPU (%.1f us per label)\n", static_cast<long long>(ms), cpuMs,
        ms * 1000.0 / qMax(1, labels));
    std::printf("memory: RSS before %ld kB, after 1000 labels %ld kB, at the end %ld kB, peak %ld kB\n", rssBefore,
        rssAt1000, rssAfter, statusKb("VmHWM:"));
    for (auto it = perClass.cbegin(); it != perClass.cend(); ++it)
        std::printf("  %s: %lld ms\n", qPrintable(it.key()), static_cast<long long>(it.value() / 1000000));
    std::printf("pdf: %lld bytes\n", static_cast<long long>(QFileInfo(pdf).size()));

    QStringList names, codes, cities;
    // Reads the records back as text so the bare loop draws exactly the strings the program
    // printed.
    for (records->First(); !records->Eof(); records->Next()) {
        names << records->FieldText(1);
        codes << records->FieldText(2);
        cities << records->FieldText(3);
    }
    QHash<QString, BareColor> bareColors;
    for (colors->First(); !colors->Eof(); colors->Next())
        bareColors.insert(colors->FieldText(1),
            { ColorToQColor(TColor(quint32(colors->FieldValue(2).toLongLong()))),
                ColorToQColor(TColor(quint32(colors->FieldValue(6).toLongLong()))), colors->FieldValue(7).toBool() });
    QImage picture;
    // mid(12) skips the 1-byte length, 7 letters and 4-byte size that bitmapData puts before the
    // BMP.
    picture.loadFromData(bitmapData().mid(12), "BMP");
    const QString barePdf = dir.path() + QStringLiteral("/bare.pdf");
    // The first run keeps the allocator as it is and the second uses the kept-buffer settings.
    // Both write the same file, so the size printed is the second run's.
    const qint64 bareMs = printBare(names, codes, cities, bareColors, picture, barePdf, false);
    const qint64 bareKeptMs = printBare(names, codes, cities, bareColors, picture, barePdf, true);
    std::printf("bare loop: %lld ms wall (ratio program / bare %.2f); with the print pack's malloc settings %lld ms "
                "(ratio %.2f); pdf %lld bytes\n",
        static_cast<long long>(bareMs), double(ms) / double(qMax<qint64>(bareMs, 1)),
        static_cast<long long>(bareKeptMs), double(ms) / double(qMax<qint64>(bareKeptMs, 1)),
        static_cast<long long>(QFileInfo(barePdf).size()));
    return 0;
}
