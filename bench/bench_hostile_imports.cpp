// XML records of 37 MB whose records each hold 4,096 or 16,384 differently named fields, and
// 37 MB of short records that each name the last of 16,384 fields (goal: linear in the file
// size, a few seconds each; 16,384 names took 380 s when every name was looked up by a scan).
// Prints the time and the peak memory of the process.
#include "data/TdxMemData.h"
#include "exchange/ExchangeEngine.h"
#include "exchange/XmlTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace
{
std::unique_ptr<TdxMemData> records()
{
    auto d = std::make_unique<TdxMemData>();
    d->AddField(QStringLiteral("Aktennummer"), ftString, 10);
    d->AddField(QStringLiteral("Name"), ftString, 30);
    d->Open();
    return d;
}

long peakMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto run = [](const QByteArray& first, const QByteArray& record, const char* what) {
        const int count = int(37LL * 1024 * 1024 / record.size());
        QByteArray xml = "<records>\n" + first;
        xml.reserve(qsizetype(count) * record.size() + first.size() + 32);
        for (int i = 0; i < count; ++i)
            xml += record;
        xml += "</records>\n";
        auto target = records();
        QElapsedTimer t;
        t.start();
        XmlTableReader reader(xml, QStringLiteral("bench"));
        Exchange::ImportFrom(*target, reader, false);
        std::printf("XML %.1f MB, %d records %s: %lld ms, peak %ld MB\n", xml.size() / 1048576.0, count, what,
            t.elapsed(), peakMb());
    };
    for (const int names : { 4096, 16384 }) {
        QByteArray record = "<record><Name>Meier</Name>";
        for (int i = 0; i < names - 1; ++i)
            record += "<Feld" + QByteArray::number(i) + ">wert</Feld" + QByteArray::number(i) + ">";
        record += "</record>\n";
        run(QByteArray(), record, names == 4096 ? "x 4096 names" : "x 16384 names");
        if (names == 16384)
            run(record, "<record><Name>Meier</Name><Feld16382>wert</Feld16382></record>\n",
                "after one of 16384 names, each with the last name");
    }
    return 0;
}
