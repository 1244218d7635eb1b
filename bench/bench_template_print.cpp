// Applies the first template of the shipped Professional database (colour-coded labels
// 70 x 36 mm, 3 x 8 on A4: ten colour-text digits, the year as colour text, name and first
// name, a Code 128 barcode, a frame) and prints N labels from records in memory into a PDF at
// 300 pixels per inch through the application's print job; then, in the same run, a bare loop
// draws the same label with QPainter and zint directly into a PDF of the same pages.
// Arguments: label counts (default 10000); BENCH_PROGRAM_ONLY=1 leaves the bare loop out. Reports wall times, the ratio
// program / bare and the peak memory after the program's print.
#include "Tdm.h"
#include "Tdm_templates.h"
#include "base/Screen.h"
#include "data/TdxMemData.h"
#include "design/TDesignPanel.h"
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
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <zint.h>

namespace
{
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

struct Rec {
    QString code, name, first, year, dept;
};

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

struct ColorRow {
    QColor font, back;
    QFont qfont;
    bool outline = false;
};

QColor bgr(qint64 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The bare loop: the same label drawn with QPainter and zint, nothing of ours in between.
class BareLabel
{
public:
    explicit BareLabel(TSqlTable* colors)
    {
        for (colors->First(); !colors->Eof(); colors->Next()) {
            ColorRow r;
            r.font = bgr(colors->FieldValue(colors->FieldByName(QStringLiteral("FontColor"))).toLongLong());
            r.back = bgr(colors->FieldValue(colors->FieldByName(QStringLiteral("BackColor"))).toLongLong());
            r.qfont = QFont(colors->FieldText(colors->FieldByName(QStringLiteral("FontName"))));
            r.qfont.setBold(colors->FieldValue(colors->FieldByName(QStringLiteral("FontStyle"))).toInt() & 1);
            r.outline = colors->FieldValue(colors->FieldByName(QStringLiteral("FontOutline"))).toBool();
            m_rows.insert(colors->FieldText(colors->FieldByName(QStringLiteral("CHAR"))).toUpper(), r);
        }
        m_name = QFont(QStringLiteral("Arial"));
        m_name.setBold(true);
        m_name.setPixelSize(50); // 12 pt at 300 ppi
        m_first = QFont(QStringLiteral("Arial"));
        m_first.setPixelSize(41); // 10 pt
    }

    static QRectF mm(double l, double t, double w, double h)
    {
        const double k = 300 / 25.4;
        return QRectF(l * k, t * k, w * k, h * k);
    }

    void colorText(QPainter& p, const QRectF& r, const QString& text, int points)
    {
        auto it = m_rows.constFind(text.toUpper());
        if (it == m_rows.constEnd())
            return;
        p.fillRect(r, it->back);
        QFont f = it->qfont;
        f.setPixelSize(points * 300 / 72);
        if (it->outline) {
            QPainterPath path;
            path.addText(0, 0, f, text);
            const QRectF b = path.boundingRect();
            path.translate(r.center() - b.center());
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(it->font);
            p.drawPath(path);
        } else {
            p.setFont(f);
            p.setPen(it->font);
            p.drawText(r, Qt::AlignCenter, text);
        }
    }

    void barcode(QPainter& p, const QRectF& r, const QString& text)
    {
        std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
        sym->symbology = BARCODE_CODE128;
        const QByteArray data = text.toLatin1();
        if (ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()))
            >= ZINT_ERROR)
            return;
        const int modules = sym->width;
        const double module = std::floor(r.width() / modules);
        const double x0 = r.left() + (r.width() - module * modules) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int x = 0; x < modules;) {
            const bool set = (sym->encoded_data[0][x >> 3] >> (x & 7)) & 1;
            int run = 1;
            while (x + run < modules && (((sym->encoded_data[0][(x + run) >> 3] >> ((x + run) & 7)) & 1) == set))
                ++run;
            if (set)
                p.drawRect(QRectF(x0 + x * module, r.top(), run * module, r.height()));
            x += run;
        }
    }

    void draw(QPainter& p, const QPointF& origin, const Rec& rec)
    {
        p.save();
        p.translate(origin);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        const QRectF frame = mm(0.5, 0.5, 69, 35);
        p.drawRoundedRect(frame, frame.width() / 8, frame.height() / 8);
        for (int i = 0; i < 10; ++i)
            colorText(p, mm(3 + i * 6.4, 2.5, 6.2, 11), rec.code.mid(i, 1), 14);
        colorText(p, mm(51, 15, 16, 11.5), rec.year.right(2), 16);
        p.setPen(Qt::black);
        p.fillRect(mm(3, 15, 46, 6.5), Qt::white);
        p.setFont(m_name);
        p.drawText(mm(3, 15, 46, 6.5), Qt::AlignLeft | Qt::AlignVCenter, rec.name);
        p.fillRect(mm(3, 21.5, 46, 5), Qt::white);
        p.setFont(m_first);
        p.drawText(mm(3, 21.5, 46, 5), Qt::AlignLeft | Qt::AlignVCenter, rec.first);
        barcode(p, mm(3, 28, 64, 6), rec.code);
        p.restore();
    }

private:
    QHash<QString, ColorRow> m_rows;
    QFont m_name, m_first;
};

qint64 printBare(const QList<Rec>& records, TSqlTable* colors, const QString& pdf, bool keepBuffers)
{
    // keepBuffers: glibc keeps the PDF engine's large page buffers on the heap, as the print pack
    // does for the length of a print run.
    if (keepBuffers) {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    }
    BareLabel label(colors);
    QElapsedTimer timer;
    timer.start();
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
        label.draw(p, QPointF(col * 70 * k, (4.5 + row * 36) * k), r);
        ++cell;
    }
    p.end();
    const qint64 ms = timer.elapsed();
    if (keepBuffers) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Screen::SetPixelsPerInch(96);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << std::atoi(argv[i]);
    if (counts.isEmpty())
        counts << 10000;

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
    std::printf("template: %s, %d elements, zoom %d, %lld labels a page\n",
        qPrintable(
            templates.tTemplates()->FieldText(templates.tTemplates()->FieldByName(QStringLiteral("Bezeichnung")))),
        templates.DesignPanel()->ControlCount(), templates.DesignPanel()->Zoom(),
        static_cast<long long>(job->LabelsPerPage()));
    std::printf("RSS after start-up: %ld kB\n", statusKb("VmRSS:"));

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

        const QString pdfProgram = dir.path() + QStringLiteral("/program.pdf");
        const QString pdfBare = dir.path() + QStringLiteral("/bare.pdf");
        QElapsedTimer timer;
        timer.start();
        job->Refresh();
        job->PrintToPdf(pdfProgram, 1, job->PageCount());
        const qint64 program = timer.elapsed();
        const long peak = statusKb("VmHWM:");
        if (!qEnvironmentVariableIsEmpty("BENCH_PROGRAM_ONLY")) {
            std::printf("%d labels: program %lld ms\n", n, static_cast<long long>(program));
            continue;
        }
        const qint64 bare = printBare(recs, module.tcolorTable(), pdfBare, false);
        const qint64 bareKept = printBare(recs, module.tcolorTable(), pdfBare, true);
        std::printf("%d labels, %d pages: program %lld ms; bare loop %lld ms (ratio %.2f), with the print pack's "
                    "malloc settings %lld ms (ratio %.2f); peak memory after the program's print %ld kB; PDF %lld / "
                    "%lld bytes\n",
            n, job->PageCount(), static_cast<long long>(program), static_cast<long long>(bare),
            double(program) / double(qMax<qint64>(bare, 1)), static_cast<long long>(bareKept),
            double(program) / double(qMax<qint64>(bareKept, 1)), peak,
            static_cast<long long>(QFileInfo(pdfProgram).size()), static_cast<long long>(QFileInfo(pdfBare).size()));
        if (!qEnvironmentVariableIsEmpty("BENCH_KEEP")) {
            QFile::remove(qEnvironmentVariable("BENCH_KEEP") + QStringLiteral("-program.pdf"));
            QFile::remove(qEnvironmentVariable("BENCH_KEEP") + QStringLiteral("-bare.pdf"));
            QFile::copy(pdfProgram, qEnvironmentVariable("BENCH_KEEP") + QStringLiteral("-program.pdf"));
            QFile::copy(pdfBare, qEnvironmentVariable("BENCH_KEEP") + QStringLiteral("-bare.pdf"));
        }
        std::fflush(stdout);
    }
    return 0;
}
