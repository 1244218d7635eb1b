// XML records of 37 MB whose records each hold 4,096 or 16,384 differently named fields (goal:
// linear in the file size, the same few seconds for both; it took 380 s when every name was
// looked up by a scan). Prints the time and the peak memory of the process.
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
    for (const int names : { 4096, 16384 }) {
        QByteArray record = "<record><Name>Meier</Name>";
        for (int i = 0; i < names - 1; ++i)
            record += "<Feld" + QByteArray::number(i) + ">wert</Feld" + QByteArray::number(i) + ">";
        record += "</record>\n";
        const int count = int(37LL * 1024 * 1024 / record.size());
        QByteArray xml = "<records>\n";
        xml.reserve(qsizetype(count) * record.size() + 32);
        for (int i = 0; i < count; ++i)
            xml += record;
        xml += "</records>\n";
        auto target = records();
        QElapsedTimer t;
        t.start();
        XmlTableReader reader(xml, QStringLiteral("bench"));
        Exchange::ImportFrom(*target, reader, false);
        std::printf("XML %.1f MB, %d records x %d names: %lld ms, peak %ld MB\n", xml.size() / 1048576.0, count, names,
            t.elapsed(), peakMb());
    }
    return 0;
}
