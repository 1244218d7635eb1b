// The main window: start-up to the shown window, opening a label data file of 100,000 records
// into the grid (the records replaced and the visible rows painted), and scrolling the grid
// from top to bottom page by page (each page painted). Runs on the platform Qt is given
// (offscreen or a real display). Arguments: records (default 100000), runs of the opening
// (default 5).
#include "Program.h"
#include "Tdm.h"
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"
#include "printing/PrintAllocator.h"
#include "widgets/UiService.h"
#include "windows/Tfmain.h"
#include "windows/TfmainGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
// Answers every question No: the bench never waits in a dialog.
class QuietUi : public UiService
{
public:
    bool Confirm(const QString&, Answer) override { return false; }
    void ShowError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void ShowMessage(const QString&) override { }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

// Milliseconds since the process started, from the kernel's clock ticks (10 ms steps).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return (now - started) * 1000.0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    KeepPrintBuffersOnHeap();
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QuietUi ui;
    UiService::install(&ui);

    // The program beside the built language file and databases.
    QTemporaryDir dir;
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    QFile::link(QCoreApplication::applicationFilePath(), dir.filePath(QStringLiteral("tavindor")));
    QFile::copy(built + QStringLiteral("tavindor.sib"), dir.filePath(QStringLiteral("tavindor.sib")));
    QDir().mkpath(dir.filePath(QStringLiteral("templates")));
    const QString db = dir.filePath(QStringLiteral("templates/Standard.tdbd"));
    if (!QFile::copy(built + QStringLiteral("templates/Standard.tdbd"), db)) {
        std::fprintf(stderr, "build the template databases first\n");
        return 1;
    }

    // --- start-up
    QElapsedTimer t;
    t.start();
    TProgram program(dir.filePath(QStringLiteral("tavindor")), QStringList());
    Tfmain* w = program.fmain();
    w->resize(1280, 1000);
    w->show();
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    settle();
    const double startup = double(t.nsecsElapsed()) / 1e6;
    std::printf("start-up: %.1f ms from creating the modules to the shown window, %.1f ms since main(), "
                "%.0f ms since the process started\n",
        startup, double(sinceMain.nsecsElapsed()) / 1e6, msSinceProcessStart());

    Tdm* module = program.dm();
    module->OpenTemplateFile(db);
    settle();
    TdxMemData* data = module->MemData();
    const QString file = dir.filePath(QStringLiteral("records.tvd2"));
    {
        data->DisableControls();
        for (int i = 0; i < records; ++i) {
            data->Append();
            data->SetFieldValue(1, QStringLiteral("AZ%1").arg(i, 7, 10, QLatin1Char('0')));
            data->SetFieldValue(2, QStringLiteral("Name %1").arg(i));
            data->SetFieldValue(3, QStringLiteral("Vorname %1").arg(i));
            data->SetFieldValue(4, QString::number(2000 + i % 25));
            data->SetFieldValue(5, QStringLiteral("Bemerkung zur Akte %1").arg(i));
            data->Post();
        }
        data->EnableControls();
        SaveToBinaryFile(*data, file);
        module->SetDataModified(false);
    }
    std::printf("data file: %d records, %lld bytes\n", records, QFileInfo(file).size());

    // --- opening the file into the grid
    TfmainGrid* grid = w->g_main();
    std::vector<double> opens;
    for (int r = 0; r < runs; ++r) {
        t.restart();
        LoadFromBinaryFile(*data, file);
        module->SetDataModified(false);
        grid->repaint();
        QCoreApplication::processEvents();
        opens.push_back(double(t.nsecsElapsed()) / 1e6);
        if (grid->model()->rowCount() != records + 1)
            std::fprintf(stderr, "the grid shows %d rows\n", grid->model()->rowCount());
    }
    std::printf("open %d records into the grid: median %.1f ms, best %.1f ms, worst %.1f ms (%d runs)\n", records,
        median(opens), *std::min_element(opens.begin(), opens.end()), *std::max_element(opens.begin(), opens.end()),
        runs);

    // --- scrolling page by page
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(0);
    grid->viewport()->repaint();
    std::vector<double> pages;
    QElapsedTimer all;
    all.start();
    while (bar->value() < bar->maximum()) {
        t.restart();
        bar->setValue(bar->value() + bar->pageStep());
        // What the scroll left to be painted (cells, row numbers, the scroll bar), as the
        // event loop paints it.
        QCoreApplication::processEvents();
        pages.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(pages.begin(), pages.end());
    std::printf("scroll top to bottom: %zu pages of %d rows in %.0f ms; per page median %.2f ms, 99th percentile "
                "%.2f ms, worst %.2f ms\n",
        pages.size(), bar->pageStep(), double(all.nsecsElapsed()) / 1e6, median(pages),
        pages.empty() ? 0 : pages[pages.size() * 99 / 100], pages.empty() ? 0 : pages.back());
    UiService::install(nullptr);
    return 0;
}
