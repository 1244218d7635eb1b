// Applies the first template of the shipped Professional database (colour-coded labels
// 70 x 36 mm, 3 x 8 on A4: ten colour-text digits, the year as colour text, name and first
// name, a Code 128 barcode, a frame) and prints N labels from records in memory into a PDF at
// 300 pixels per inch through the application's print job; then, in the same run, a bare loop
// draws the same label with QPainter and zint directly into a PDF of the same pages. The same
// again for a plain label of one data text and one barcode on the same sheet.
// Both sides run with the allocator tuning the program starts with, in alternating rounds; the
// best round of each side counts, by wall time and by CPU time (which other load on the machine
// disturbs less). Arguments: label counts (default 10000). BENCH_ROUNDS: rounds (default 3);
// BENCH_PROGRAM_ONLY=1 leaves the bare loops out, BENCH_BARE_ONLY=1 the program's rounds after
// the first (for a profiler); BENCH_ONLY=plain or farbcode prints one of the two labels;
// BENCH_KEEP=prefix keeps the PDFs of the last round as prefix-farbcode-program.pdf,
// prefix-farbcode-bare.pdf, prefix-plain-program.pdf, ...
// Reports the times, the ratios program / bare, the PDF sizes and the peak memory after the
// program's first print.
#include "Tdm.h"
#include "Tdm_templates.h"
#include "base/Screen.h"
#include "data/TdxMemData.h"
#include "design/TDesignPanel.h"
#include "printing/PrintAllocator.h"
#include "sql/SqlTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <zint.h>

namespace
{
// Reads /proc/self/status, which only Linux provides, and returns the first field after the first
// line that starts with key. For "VmRSS:   51234 kB" the rest trims to "51234 kB", splits at the
// space and gives 51234. It returns -1 when the file cannot be opened or no line matches.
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

// CPU time of the whole process, all threads together, in whole milliseconds. The nanosecond part
// is truncated, not rounded.
qint64 cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Both values are in milliseconds.
struct Timing {
    qint64 wall = 0, cpu = 0;
};

// Takes the CPU reading before the wall timer starts, so both spans enclose the same run. A run
// shorter than a millisecond can read as 0 on either clock.
Timing measure(const std::function<void()>& run)
{
    QElapsedTimer timer;
    const qint64 cpu = cpuMs();
    timer.start();
    run();
    return { timer.elapsed(), cpuMs() - cpu };
}

// One label's data. main writes these into the memory table's fields 1 to 5 in this order: code,
// name, first, year, dept.
struct Rec {
    QString code, name, first, year, dept;
};

// The code is i * 7919 modulo 10^10, padded to ten digits: i = 3 gives 23757, which becomes
// "0000023757". Computing in qint64 keeps large counts from overflowing. Years cycle through 2020
// to 2035.
QList<Rec> makeRecords(int n)
{
    QList<Rec> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i)
        out.append({ QStringLiteral("%1").arg(qint64(i) * 7919 % 10000000000LL, 10, 10, QLatin1Char('0')),
            QStringLiteral("Müller-%1").arg(i), QStringLiteral("Anna %1").arg(i % 97), QString::number(2020 + i % 16),
            QStringLiteral("Einkauf") });
    return out;
}

// One colour table row, keyed in BareLabel by the text it colours.
struct ColorRow {
    QColor font, back;
    QString name;
    bool outline = false;
};

// The lowest byte is red, the next green, the next blue: 0x0000FF gives (255, 0, 0) and 0xFF0000
// gives (0, 0, 255). Bits above 24 are ignored.
QColor bgr(qint64 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Millimetres to pixels at 300 ppi, at about 11.81 px per mm, so 70 mm becomes about 826.8 px.
QRectF mm(double l, double t, double w, double h)
{
    const double k = 300 / 25.4;
    return QRectF(l * k, t * k, w * k, h * k);
}

// The bare loop: the same labels drawn with QPainter and zint, nothing of ours in between.
class BareLabel
{
public:
    // Copies the whole colour table into a hash once, so drawing a label never touches the table.
    // If a key appears twice, the later row replaces the earlier one.
    explicit BareLabel(TSqlTable* colors)
    {
        // The program's lookups leave the table filtered on the last key they tried.
        colors->ClearFilter();
        for (colors->First(); !colors->Eof(); colors->Next()) {
            ColorRow r;
            r.font = bgr(colors->FieldValue(colors->FieldByName(QStringLiteral("FontColor"))).toLongLong());
            r.back = bgr(colors->FieldValue(colors->FieldByName(QStringLiteral("BackColor"))).toLongLong());
            r.name = colors->FieldText(colors->FieldByName(QStringLiteral("FontName")));
            r.outline = colors->FieldValue(colors->FieldByName(QStringLiteral("FontOutline"))).toBool();
            m_rows.insert(colors->FieldText(colors->FieldByName(QStringLiteral("CHAR"))), r);
        }
        m_name = QFont(QStringLiteral("Arial"));
        m_name.setBold(true);
        m_name.setPixelSize(50); // 12 pt at 300 ppi
        m_first = QFont(QStringLiteral("Arial"));
        m_first.setPixelSize(41); // 10 pt
    }

    // Tries the text as given, then in upper case. If neither has a row, nothing is drawn, not
    // even the background. The pixel size uses integer division: 14 pt gives 14 * 300 / 72 = 58
    // px.
    void colorText(QPainter& p, const QRectF& r, const QString& text, int points)
    {
        auto it = m_rows.constFind(text);
        if (it == m_rows.constEnd())
            it = m_rows.constFind(text.toUpper());
        if (it == m_rows.constEnd())
            return;
        p.fillRect(r, it->back);
        QFont f(it->name);
        f.setPixelSize(points * 300 / 72);
        // The outline is centred on the cell by its bounding box, then filled with the font colour
        // and stroked with a 1 px black pen. The brush is reset afterwards so that the rounded
        // frame of the next label is not filled.
        if (it->outline) {
            QPainterPath path;
            path.addText(0, 0, f, text);
            const QRectF b = path.boundingRect();
            path.translate(r.center() - b.center());
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(it->font);
            p.drawPath(path);
            p.setBrush(Qt::NoBrush);
        } else {
            p.setFont(f);
            p.setPen(it->font);
            p.drawText(r, Qt::AlignCenter, text);
        }
    }

    // Creates a fresh zint symbol on every call; the unique_ptr deleter frees it on both returns.
    // On an error at or above ZINT_ERROR, nothing is drawn, not even the white background; a mere
    // warning still draws the symbol.
    static void barcode(QPainter& p, const QRectF& r, const QString& text)
    {
        std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
        sym->symbology = BARCODE_CODE128B; // as the template's element
        const QByteArray data = text.toLatin1();
        if (ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()))
            >= ZINT_ERROR)
            return;
        // The module width is floored to whole pixels so that every bar is equally wide, and the
        // leftover space is split evenly on both sides. If r is 755.9 px wide and the symbol has
        // 123 modules, each module is 6 px, the symbol is 738 px wide and it starts 8.95 px in
        // from the left.
        const int modules = sym->width;
        const double module = std::floor(r.width() / modules);
        const double x0 = r.left() + (r.width() - module * modules) / 2;
        p.fillRect(r, Qt::white);
        QList<QRectF> bars;
        // Walks the first row of encoded_data one bit at a time, with byte x >> 3 and bit x & 7,
        // and merges each run of equal bits into one span. Each set run becomes a single
        // rectangle.
        for (int x = 0; x < modules;) {
            const bool set = (sym->encoded_data[0][x >> 3] >> (x & 7)) & 1;
            int run = 1;
            while (x + run < modules && (((sym->encoded_data[0][(x + run) >> 3] >> ((x + run) & 7)) & 1) == set))
                ++run;
            if (set)
                bars.append(QRectF(x0 + x * module, r.top(), run * module, r.height()));
            x += run;
        }
        // All bars go out in one drawRects call. With no pen, no stroke widens their edges.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRects(bars);
        p.setBrush(Qt::NoBrush);
    }

    // The save and restore keep the translation, pen and font from leaking into the next label.
    // Digit i sits at 3 + 6.4 * i mm, so the tenth digit covers 60.6 to 66.8 mm. A code shorter
    // than ten characters yields empty digits, and those cells draw nothing.
    void draw(QPainter& p, const QPointF& origin, const Rec& rec)
    {
        p.save();
        p.translate(origin);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        const QRectF frame = mm(0.5, 0.5, 69, 35);
        p.drawRoundedRect(frame, frame.width() / 8, frame.height() / 8);
        for (int i = 0; i < 10; ++i)
            colorText(p, mm(3 + i * 6.4, 2.5, 6.2, 11), rec.code.mid(i, 1), 14);
        // Only the last two digits are looked up: "2027" becomes "27".
        colorText(p, mm(51, 15, 16, 11.5), rec.year.right(2), 16);
        p.setPen(Qt::black);
        p.setFont(m_name);
        p.drawText(mm(3, 15, 46, 6.5), Qt::AlignLeft | Qt::AlignVCenter, rec.name);
        p.setFont(m_first);
        p.drawText(mm(3, 21.5, 46, 5), Qt::AlignLeft | Qt::AlignVCenter, rec.first);
        barcode(p, mm(3, 28, 64, 6), rec.code);
        p.restore();
    }

    // Draws the same elements at the same places as kPlainLayout: the bold name at 3 / 15 mm, 64 x
    // 6.5 mm, and the barcode at 3 / 28 mm.
    void drawPlain(QPainter& p, const QPointF& origin, const Rec& rec)
    {
        p.save();
        p.translate(origin);
        p.setPen(Qt::black);
        p.setFont(m_name);
        p.drawText(mm(3, 15, 64, 6.5), Qt::AlignLeft | Qt::AlignVCenter, rec.name);
        barcode(p, mm(3, 28, 64, 6), rec.code);
        p.restore();
    }

private:
    QHash<QString, ColorRow> m_rows;
    QFont m_name, m_first;
};

// Prints to a full page with no margins, so the origin is the corner of the paper. Labels fill 3
// columns by 8 rows, left to right and then down, and a new page begins before the 25th label.
// Cell 4 is row 1, column 1, which puts its origin at (70, 40.5) mm.
void printBare(const QList<Rec>& records, BareLabel& label, bool plain, const QString& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(300);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&printer);
    const double k = 300 / 25.4;
    int cell = 0;
    for (const Rec& r : records) {
        if (cell == 24) {
            printer.newPage();
            cell = 0;
        }
        const int row = cell / 3, col = cell % 3;
        const QPointF origin(col * 70 * k, (4.5 + row * 36) * k);
        if (plain)
            label.drawPlain(p, origin, r);
        else
            label.draw(p, origin, r);
        ++cell;
    }
    p.end();
}

// One data text (the name) and one Code 128 barcode (the file number).
const char* const kPlainLayout = R"(object lp_main: TDesignPanel
  Zoom = 100
  DataSource = dm_templates.ds_MemLabel
  CTDataSource = dm_templates.ds_colorTable
  object DesignText1: TDesignText
    Left = 3.0
    Top = 15.0
    Width = 64.0
    Height = 6.5
    Transparent = True
    Caption = 'Name'
    CaptionTyp = ltData
    CaptionField = 2
    AutoSize = True
    Font.Height = -16
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    HAlignment = taLeft
    VAlignment = taVCenter
  end
  object DesignBarcode1: TDesignBarcode
    Left = 3.0
    Top = 28.0
    Width = 64.0
    Height = 6.0
    Transparent = False
    Caption = 'AKTENNUMMER'
    CaptionTyp = ltData
    CaptionField = 1
    BCTyp = bcCode128B
  end
end
)";

// best starts at the largest value so that the first take always replaces it. bytes holds the size
// of the PDF from the latest take only.
struct Side {
    Timing best { std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() };
    qint64 bytes = 0;
    void take(const Timing& t, const QString& pdf)
    {
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
        bytes = QFileInfo(pdf).size();
    }
};

// The denominator is raised to at least 1, so a bare time of 0 ms yields the program's time itself
// instead of a division by zero.
double ratio(qint64 a, qint64 b)
{
    return double(a) / double(std::max<qint64>(b, 1));
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepPrintBuffersOnHeap(); // as the program's start-up does
    QApplication app(argc, argv);
    Screen::SetPixelsPerInch(96);
    QList<int> counts;
    // Each argument is one label count; a value that is not a number reads as 0 and gives zero
    // records.
    for (int i = 1; i < argc; ++i)
        counts << std::atoi(argv[i]);
    if (counts.isEmpty())
        counts << 10000;
    // Values below 1 are raised to 1, and a value that is not a number reads as 0, which also
    // becomes 1.
    const int roundCount
        = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS")) : 3;
    const bool programOnly = !qEnvironmentVariableIsEmpty("BENCH_PROGRAM_ONLY");
    const bool bareOnly = !qEnvironmentVariableIsEmpty("BENCH_BARE_ONLY");

    // The run works on a copy in a temporary directory, so the shipped database stays as it is.
    QTemporaryDir dir;
    const QString source = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/templates/Farbcode.tdbd");
    const QString db = dir.path() + QStringLiteral("/Farbcode.tdbd");
    if (!QFile::copy(source, db)) {
        std::fprintf(stderr, "missing %s\n", qPrintable(source));
        return 1;
    }
    Tdm module(nullptr, dir.path() + QStringLiteral("/tavindor"));
    Tdm_templates templates;
    templates.LabelPrint()->SetDeviceResolution(300);
    module.OpenTemplateFile(db);
    templates.SelectTemplate(1);
    TLabelPrint* job = templates.LabelPrint();
    TDesignPanel* panel = templates.DesignPanel();
    // The template's own layout and zoom are kept here, so that useLayout can switch back to them
    // after the plain layout.
    const QString farbcodeLayout = Tdm_templates::LayoutText(templates.tTemplates(), QStringLiteral("DesignPro"));
    const int zoom = panel->Zoom();
    std::printf("template: %s, %d elements, zoom %d, %lld labels a page, %d rounds\n",
        qPrintable(
            templates.tTemplates()->FieldText(templates.tTemplates()->FieldByName(QStringLiteral("Bezeichnung")))),
        panel->ControlCount(), zoom, static_cast<long long>(job->LabelsPerPage()), roundCount);
    std::printf("RSS after start-up: %ld kB\n", statusKb("VmRSS:"));

    // The plain layout carries Zoom = 100 of its own. Setting the template's zoom after loading
    // makes both layouts print at the same zoom.
    const auto useLayout = [&](const QString& layout) {
        panel->DeleteControls();
        panel->LoadFromString(layout);
        panel->SetZoom(zoom);
    };

    // For each count, the memory table is closed and reopened and then filled, between
    // DisableControls and EnableControls. It is then put on its first record, and the job is
    // refreshed before anything is printed.
    for (int n : counts) {
        const QList<Rec> recs = makeRecords(n);
        TdxMemData* mem = templates.MemLabel();
        mem->Close();
        mem->Open();
        mem->DisableControls();
        for (const Rec& r : recs) {
            mem->Append();
            mem->SetFieldValue(1, r.code);
            mem->SetFieldValue(2, r.name);
            mem->SetFieldValue(3, r.first);
            mem->SetFieldValue(4, r.year);
            mem->SetFieldValue(5, r.dept);
            mem->Post();
        }
        mem->EnableControls();
        mem->First();
        job->Refresh();

        for (const bool plain : { false, true }) {
            const QString kind = plain ? QStringLiteral("plain") : QStringLiteral("farbcode");
            if (!qEnvironmentVariableIsEmpty("BENCH_ONLY") && qEnvironmentVariable("BENCH_ONLY") != kind)
                continue;
            useLayout(plain ? QString::fromLatin1(kPlainLayout) : farbcodeLayout);
            const QString pdfProgram = dir.filePath(kind + QStringLiteral("-program.pdf"));
            const QString pdfBare = dir.filePath(kind + QStringLiteral("-bare.pdf"));
            Side program, bare;
            long peak = -1;
            // Program and bare loop alternate within each round, so that changing load on the
            // machine falls on both sides alike. With BENCH_BARE_ONLY the program prints only in
            // round 0.
            for (int round = 0; round < roundCount; ++round) {
                if (!bareOnly || round == 0)
                    program.take(measure([&] { job->PrintToPdf(pdfProgram, 1, job->PageCount()); }), pdfProgram);
                // Read once only, right after the first program print. VmHWM is the peak resident
                // size so far.
                if (peak < 0)
                    peak = statusKb("VmHWM:");
                if (programOnly)
                    continue;
                // Built anew every round outside measure, so reading the colour table is never
                // timed.
                BareLabel label(module.tcolorTable());
                bare.take(measure([&] { printBare(recs, label, plain, pdfBare); }), pdfBare);
            }
            if (programOnly) {
                std::printf("%s, %d labels: program %lld ms wall, %lld ms CPU; PDF %lld bytes; peak memory %ld kB\n",
                    qPrintable(kind), n, static_cast<long long>(program.best.wall),
                    static_cast<long long>(program.best.cpu), static_cast<long long>(program.bytes), peak);
            } else {
                std::printf("%s, %d labels, %d pages: program %lld ms wall / %lld ms CPU; bare loop %lld / %lld ms; "
                            "ratio %.2f wall, %.2f CPU; PDF %lld / %lld bytes (%.2fx); peak memory after the "
                            "program's first print %ld kB\n",
                    qPrintable(kind), n, job->PageCount(), static_cast<long long>(program.best.wall),
                    static_cast<long long>(program.best.cpu), static_cast<long long>(bare.best.wall),
                    static_cast<long long>(bare.best.cpu), ratio(program.best.wall, bare.best.wall),
                    ratio(program.best.cpu, bare.best.cpu), static_cast<long long>(program.bytes),
                    static_cast<long long>(bare.bytes), ratio(program.bytes, bare.bytes), peak);
            }
            // The old copy is removed first because QFile::copy does not overwrite an existing
            // file. With BENCH_PROGRAM_ONLY no bare PDF exists, and that copy simply fails.
            if (!qEnvironmentVariableIsEmpty("BENCH_KEEP")) {
                const QString prefix = qEnvironmentVariable("BENCH_KEEP") + QLatin1Char('-') + kind;
                for (const auto& [from, suffix] : { std::pair { pdfProgram, QStringLiteral("-program.pdf") },
                         std::pair { pdfBare, QStringLiteral("-bare.pdf") } }) {
                    QFile::remove(prefix + suffix);
                    QFile::copy(from, prefix + suffix);
                }
            }
            // Each result line appears at once, even when the output goes to a pipe.
            std::fflush(stdout);
        }
        // Restores the template's layout before the next count.
        useLayout(farbcodeLayout);
    }
    return 0;
}
