// Saves and loads 100,000 label records of six fields (five strings of up to 40 characters
// and an integer). Goals: save and load each under 150 ms; the load's peak memory above what
// the process held before it under four times the file size. A file of the most field
// descriptors a file may hold (32,767), none of them a field of the records, long names
// alike up to their end: loaded and its fields named in under 500 ms.
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>

namespace
{
constexpr int kRecords = 100000;

// VmRSS or VmHWM of this process in kB.
long statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Lets VmHWM start again from the present resident size.
bool resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return bool(out.flush());
}

std::unique_ptr<TdxMemData> makeDataSet()
{
    auto ds = std::make_unique<TdxMemData>();
    for (int i = 1; i <= 5; ++i)
        ds->AddField(QStringLiteral("Text%1").arg(i), ftString, 40);
    ds->AddField(QStringLiteral("Number"), ftInteger);
    ds->Open();
    return ds;
}

// The milliseconds to load a file of 32,767 integer field descriptors whose names no field
// has, and to name them.
double loadForeignDescriptors(const QString& path)
{
    const int count = 32767;
    QByteArray bytes = QByteArray::fromHex("5665728FC2F5285C8FFE3F"); // "Ver", version 1.91
    bytes += char(count & 0xFF);
    bytes += char(count >> 8);
    bytes += QByteArray(2, '\0');
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QByteArray(240, 'a') + QByteArray::number(i).rightJustified(6, '0');
        bytes += QByteArray::fromHex("040000000300");
        bytes += char((name.size() + 1) & 0xFF);
        bytes += char((name.size() + 1) >> 8);
        bytes += name;
        bytes += '\0';
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1e9;
    file.close();
    auto ds = makeDataSet();
    QStringList notLoaded;
    QElapsedTimer t;
    t.start();
    LoadFromBinaryFile(*ds, path, &notLoaded);
    const double ms = t.nsecsElapsed() / 1e6;
    return notLoaded.size() == count ? ms : 1e9;
}
} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.tvd2"));
    const QString letters = QString::fromUtf8("abcdefghijklmnopqrstuvwxyzäöüßABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ 0123456789");
    // First runs touch fresh memory, which is slow on some virtual machines; the later runs
    // show the code's own cost.
    std::vector<double> saveMs, saveCpu, loadMs, loadCpu;
    {
        auto ds = makeDataSet();
        std::mt19937 rng(7);
        ds->DisableControls();
        for (int r = 0; r < kRecords; ++r) {
            ds->Append();
            for (int f = 1; f <= 5; ++f) {
                QString s(int(rng() % 41), Qt::Uninitialized);
                for (QChar& c : s)
                    c = letters.at(int(rng() % letters.size()));
                ds->SetFieldValue(f, s);
            }
            ds->SetFieldValue(6, int(rng() % 1000000));
            ds->Post();
        }
        ds->EnableControls();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            const double c0 = cpuMs();
            t.start();
            SaveToBinaryFile(*ds, path);
            saveMs.push_back(t.nsecsElapsed() / 1e6);
            saveCpu.push_back(cpuMs() - c0);
        }
    }
    malloc_trim(0);
    const qint64 fileSize = QFileInfo(path).size();

    auto ds = makeDataSet();
    malloc_trim(0);
    const bool peakReset = resetPeak();
    const long baseKb = statusKb("VmRSS");
    long peakKb = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        const double c0 = cpuMs();
        t.start();
        LoadFromBinaryFile(*ds, path);
        loadMs.push_back(t.nsecsElapsed() / 1e6);
        loadCpu.push_back(cpuMs() - c0);
        if (run == 0)
            peakKb = statusKb("VmHWM");
    }
    const double ratio = double(peakKb - baseKb) * 1024.0 / double(fileSize);

    std::printf("records %d (loaded %d), file %lld bytes\n", kRecords, ds->StoredRecordCount(),
        static_cast<long long>(fileSize));
    for (int run = 0; run < 3; ++run)
        std::printf("run %d: save %.1f ms (cpu %.1f), load %.1f ms (cpu %.1f)\n", run + 1, saveMs[run], saveCpu[run],
            loadMs[run], loadCpu[run]);
    const double bestSave = *std::min_element(saveMs.begin(), saveMs.end());
    const double bestLoad = *std::min_element(loadMs.begin(), loadMs.end());
    std::printf("best: save %.1f ms, load %.1f ms (goal < 150 each)\n", bestSave, bestLoad);
    std::printf("first load's peak memory above baseline %ld kB = %.2f x file size (goal < 4)%s\n", peakKb - baseKb,
        ratio, peakReset ? "" : " [peak not reset: figure too high]");

    const double foreignMs = loadForeignDescriptors(dir.filePath(QStringLiteral("foreign.tvd2")));
    std::printf("32,767 foreign descriptors: load %.1f ms (goal < 500)\n", foreignMs);
    const bool ok
        = bestSave < 150 && bestLoad < 150 && ratio < 4 && ds->StoredRecordCount() == kRecords && foreignMs < 500;
    std::printf("%s\n", ok ? "all goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
