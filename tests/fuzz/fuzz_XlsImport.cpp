// Legacy XLS: FreeXL reads workbooks in the helper process, so a crash of FreeXL is an error
// of ours, not a finding. What runs in the program is the reading of the helper's output: the
// bytes as that output, read with and without a header line.
#include "FuzzImport.h"
#include "exchange/XlsFrameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzImport::run([&] { return std::make_unique<XlsFrameReader>(frame, QStringLiteral("fuzz.xls")); }, size % 2 == 0);
    return 0;
}
