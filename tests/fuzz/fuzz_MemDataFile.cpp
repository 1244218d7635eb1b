// Loads arbitrary bytes as a label data file. Whatever the dataset then holds must save and load
// again to the same bytes.
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"
#include "datafile/MemoryStream.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Builds an open dataset with a fixed list of fields of many types; both datasets come from here,
// so they have the same fields and bytes saved from the first can be loaded into the second.
TdxMemData* makeDataSet()
{
    auto* ds = new TdxMemData;
    ds->AddField(QStringLiteral("Name"), ftString, 20);
    ds->AddField(QStringLiteral("Wide"), ftWideString, 10);
    ds->AddField(QStringLiteral("Count"), ftInteger);
    ds->AddField(QStringLiteral("Small"), ftSmallint);
    ds->AddField(QStringLiteral("Word"), ftWord);
    ds->AddField(QStringLiteral("Flag"), ftBoolean);
    ds->AddField(QStringLiteral("Amount"), ftFloat);
    ds->AddField(QStringLiteral("Money"), ftCurrency);
    ds->AddField(QStringLiteral("Bcd"), ftBCD);
    ds->AddField(QStringLiteral("Day"), ftDate);
    ds->AddField(QStringLiteral("Clock"), ftTime);
    ds->AddField(QStringLiteral("Moment"), ftDateTime);
    ds->AddField(QStringLiteral("Auto"), ftAutoInc);
    ds->AddField(QStringLiteral("Data"), ftBlob);
    ds->AddField(QStringLiteral("Note"), ftMemo);
    ds->AddField(QStringLiteral("Big"), ftLargeint);
    ds->AddField(QStringLiteral("Stamp"), ftTimeStamp);
    ds->AddField(QStringLiteral("idxLayout"), ftInteger);
    ds->Open();
    return ds;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_MemDataFile: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // These are static, so they persist from one input to the next: each run starts from whatever
    // records the previous input left loaded.
    static TdxMemData* first = makeDataSet();
    static TdxMemData* second = makeDataSet();

    // fromRawData wraps the fuzzer's bytes without copying them, so this stream must not outlive
    // the call.
    MemoryStream input(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    MemoryStream held;
    // Snapshot of the records before loading, used as the reference when the input is refused.
    SaveToStream(*first, held);
    try {
        LoadFromStream(*first, input);
    } catch (const Exception&) {
        // Damaged input: the dataset keeps what it held.
        MemoryStream after;
        SaveToStream(*first, after);
        if (after.Bytes() != held.Bytes())
            fail("a damaged input changed the records");
    }
    // Checked on both paths: whether the load succeeded or was refused, the dataset must be open,
    // with controls enabled and not in its loading state.
    if (!first->Active() || first->ControlsDisabled() || first->LoadFlag())
        fail("dataset left closed, disabled or loading");

    MemoryStream saved;
    SaveToStream(*first, saved);
    MemoryStream again(saved.Bytes());
    try {
        // The saved bytes go into the second dataset, so the first stays as the input left it for
        // the comparisons below.
        LoadFromStream(*second, again);
    } catch (const Exception& e) {
        fail(qPrintable(e.Message()));
    }
    if (second->StoredRecordCount() != first->StoredRecordCount())
        fail("record count changed through a save");
    MemoryStream savedAgain;
    SaveToStream(*second, savedAgain);
    // Only now are bytes compared: the first save normalises whatever the input held, and that
    // form must survive a load and a save unchanged.
    if (savedAgain.Bytes() != saved.Bytes())
        fail("bytes changed through a save and a load");
    return 0;
}
