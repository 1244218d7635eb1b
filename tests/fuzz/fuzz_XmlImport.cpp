// XML records.
#include "FuzzImport.h"
#include "FuzzImportLimits.h"
#include "exchange/XmlTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The last argument is fixed to false here, so every XML input is imported in one way only.
    FuzzImport::run([&] { return std::make_unique<XmlTableReader>(bytes, QStringLiteral("fuzz")); }, false);
    return 0;
}
