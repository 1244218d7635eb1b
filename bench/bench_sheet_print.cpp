// Prints default labels (A4, 3 x 8, one per record) into a PDF at 300 pixels per inch and
// reports the wall time and the peak memory. Arguments: number of labels (default 10000);
// "--default-allocator" leaves glibc's allocator as it is, to show what the start-up tuning gives.
#include "TBaseLabelPrint.h"
#include "data/TdxMemData.h"
#include "printing/PrintAllocator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
// Peak resident memory of this process in kB.
long peakKb()
{
    // Reads VmHWM, the highest resident size so far. "VmHWM:" is six characters, so mid(6) leaves
    // for example "  84000 kB", and the first token gives 84000; returns -1 if the file is
    // unreadable or the line is missing.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool tuned = true;
    int labels = 10000;
    // Any argument other than the flag is taken as the label count, the last one wins, and a
    // non-numeric one gives 0.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default-allocator") == 0)
            tuned = false;
        else
            labels = std::atoi(argv[i]);
    }
    // Runs before QApplication exists.
    if (tuned)
        KeepPrintBuffersOnHeap();
    QApplication app(argc, argv);

    TdxMemData data;
    // AddField returns the field's number, which SetFieldValue then uses.
    const int field = data.AddField(QStringLiteral("Name"), ftString, 40);
    data.Open();
    data.DisableControls();
    for (int i = 1; i <= labels; ++i) {
        data.Append();
        data.SetFieldValue(field, QStringLiteral("Label %1").arg(i));
        data.Post();
    }
    data.EnableControls();
    TDataSource source;
    source.SetDataSet(&data);

    TBaseLabelPrint job;
    job.BeginUpdate();
    job.SetPdfOutput(QStringLiteral("unused.pdf")); // 300 pixels per inch
    job.Border()->SetLeft(0);
    job.Border()->SetTop(0);
    job.Border()->SetRight(0);
    job.Border()->SetBottom(0);
    job.SetPRowCount(8);
    job.SetPColCount(3);
    // Three columns of 69.9 mm take 209.7 mm of A4's 210 mm width, and eight rows of 37 mm take
    // 296 mm of 297.
    job.Label()->SetLWidth(69.9);
    job.Label()->SetLHeight(37);
    job.SetStartLabelIdx(1);
    job.SetDataSource(&source);
    job.SetPrintOption(poPrintData);
    job.EndUpdate();
    // Lays out the pages; at 24 labels a page, 10,000 records fill 417 pages, the last one partly.
    job.Refresh();

    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/labels.pdf");
    // VmHWM is never reset here, so "before" already holds the records' build-up and "after" is
    // the higher of that and the print's peak.
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    job.PrintToPdf(file, 1, job.PageCount());
    const qint64 ms = timer.elapsed();
    const long cpuMs = long((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
    std::printf("labels %d, pages %d, resolution %d ppi, allocator %s\n", labels, job.PageCount(), job.Resolution(),
        tuned ? "tuned at start-up" : "glibc defaults");
    std::printf("print into PDF: %lld ms wall, %ld ms CPU, file %lld kB\n", static_cast<long long>(ms), cpuMs,
        static_cast<long long>(QFileInfo(file).size() / 1024));
    std::printf("peak memory (VmHWM): %ld kB before printing, %ld kB after\n", before, peakKb());
    return 0;
}
