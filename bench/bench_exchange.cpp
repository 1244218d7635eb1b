// Import and export of 100,000 label records of six columns, to and from delimited text and
// XLSX (goals: text 1 s each way, XLSX 3 s each way). Prints the best of three runs.
#include "data/TdxMemData.h"
#include "exchange/ExchangeEngine.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace
{
// One hundred thousand records, used for both formats.
constexpr int kRecords = 100000;

// Six columns of different field types; each import gets a fresh table of the same shape.
std::unique_ptr<TdxMemData> records()
{
    auto d = std::make_unique<TdxMemData>();
    d->AddField(QStringLiteral("Aktennummer"), ftString, 10);
    d->AddField(QStringLiteral("Name"), ftString, 30);
    d->AddField(QStringLiteral("Vorname"), ftWideString, 30);
    d->AddField(QStringLiteral("Jahr"), ftInteger);
    d->AddField(QStringLiteral("Betrag"), ftCurrency);
    d->AddField(QStringLiteral("Datum"), ftDate);
    d->Open();
    return d;
}

// Runs prepare outside the timed span and returns the best of three runs in milliseconds.
double best(const std::function<void()>& prepare, const std::function<void()>& work)
{
    double bestMs = 1e12;
    for (int i = 0; i < 3; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        bestMs = std::min(bestMs, t.nsecsElapsed() / 1e6);
    }
    return bestMs;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto source = records();
    // The 100,000 appends run with controls disabled.
    source->DisableControls();
    for (int i = 0; i < kRecords; ++i) {
        source->Append();
        source->SetFieldValue(1, QStringLiteral("A-%1").arg(i, 6, 10, QChar(u'0')));
        source->SetFieldValue(2, QStringLiteral("Müller-Lüdenscheidt %1").arg(i % 977));
        source->SetFieldValue(3, QStringLiteral("Hans; \"Jo\" %1").arg(i % 31));
        source->SetFieldValue(4, 1990 + i % 35);
        // For example, i = 12345 gives 123.45 + 1000.25 = 1123.70.
        source->SetFieldValue(5, (i % 100000) / 100.0 + 1000.25);
        // The dates repeat every 9,000 records.
        source->SetFieldValue(6, QDate(2000, 1, 1).addDays(i % 9000));
        source->Post();
    }
    source->EnableControls();

    // Answers yes to any question the export asks, so each run can write the same file again.
    const auto confirm = [](const QString&) { return true; };
    for (Exchange::Format format : { Exchange::Format::Text, Exchange::Format::Xlsx }) {
        Exchange::Options o;
        o.format = format;
        o.fileName
            = dir.filePath(format == Exchange::Format::Text ? QStringLiteral("b.csv") : QStringLiteral("b.xlsx"));
        o.headerLine = true;
        o.encoding = Exchange::TextEncoding::Utf8;
        const double exportMs = best([] {}, [&] { Exchange::Export(*source, o, {}, confirm); });
        std::unique_ptr<TdxMemData> target;
        // Each import gets a new empty target, so the records of the three runs do not add up;
        // only the last run's count is checked.
        const double importMs = best([&] { target = records(); }, [&] { Exchange::Import(*target, o); });
        if (target->RecordCount() != kRecords) {
            std::fprintf(stderr, "imported %d records, not %d\n", target->RecordCount(), kRecords);
            return 1;
        }
        std::printf("%-5s %d records x 6 columns: export %.0f ms, import %.0f ms\n",
            qPrintable(Exchange::FormatKey(format)), kRecords, exportMs, importMs);
    }
    return 0;
}
