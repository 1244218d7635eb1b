// Xlsx workbooks: the bytes as a file, read with and without a header line.
#include "FuzzImport.h"
#include "FuzzImportLimits.h"
#include "exchange/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = FuzzImport::inputFile(data, size);
    FuzzImport::run([&] { return std::make_unique<XlsxReader>(file); }, size % 2 == 0);
    return 0;
}
