// Shared by the import fuzz targets: reads arbitrary bytes through one reader into label
// records. Any Exception is a refusal; anything else (a crash, a hang, a sanitizer report,
// an import that changed the records and then failed) is a finding.
#pragma once
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "exchange/ExchangeEngine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace FuzzImport
{
inline TdxMemData* records()
{
    static TdxMemData* ds = [] {
        auto* d = new TdxMemData;
        d->AddField(QStringLiteral("Name"), ftString, 20);
        d->AddField(QStringLiteral("Wide"), ftWideString, 10);
        d->AddField(QStringLiteral("Jahr"), ftInteger);
        d->AddField(QStringLiteral("Betrag"), ftCurrency);
        d->AddField(QStringLiteral("Datum"), ftDate);
        d->AddField(QStringLiteral("Aktiv"), ftBoolean);
        d->AddField(QStringLiteral("Zeit"), ftTime);
        d->AddField(QStringLiteral("Moment"), ftDateTime);
        d->AddField(QStringLiteral("Big"), ftLargeint);
        d->AddField(QStringLiteral("Note"), ftMemo);
        d->Open();
        return d;
    }();
    return ds;
}

// A file of this process that holds the input, for readers that take a file name.
inline QString inputFile(const uint8_t* data, size_t size)
{
    static const QString path
        = QDir::tempPath() + QStringLiteral("/tn-fuzz-%1.bin").arg(QString::number(qint64(getpid())));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

inline void run(const std::function<std::unique_ptr<TableReader>()>& open, bool header)
{
    TdxMemData* ds = records();
    const int before = ds->StoredRecordCount();
    try {
        std::unique_ptr<TableReader> reader = open();
        Exchange::ImportFrom(*ds, *reader, header);
    } catch (const Exception&) {
        if (ds->StoredRecordCount() != before) {
            std::fprintf(stderr, "a failed import changed the records\n");
            std::abort();
        }
    }
    // Keep memory flat across runs.
    if (ds->StoredRecordCount() > 10000) {
        ds->Close();
        ds->Open();
    }
}
} // namespace FuzzImport
