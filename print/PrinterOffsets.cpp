/*
 * Keeps the two installed services in file-level pointers, returned as stored; both read nullptr
 * until Install runs.
 */
#include "PrinterOffsets.h"

namespace
{
IPrinterOffsetsStore* g_offsets = nullptr;
ILanguageLoader* g_language = nullptr;
} // namespace

void PrintDialogServices::Install(IPrinterOffsetsStore* offsets, ILanguageLoader* language)
{
    g_offsets = offsets;
    g_language = language;
}

IPrinterOffsetsStore* PrintDialogServices::Offsets()
{
    return g_offsets;
}

ILanguageLoader* PrintDialogServices::Language()
{
    return g_language;
}
