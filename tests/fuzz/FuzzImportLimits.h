#pragma once
// The import targets' limits: any source stays under 512 MB (FuzzLimits). Sources made to reach
// the readers' bounds free hundreds of megabytes on the way, which the sanitizer's default
// quarantine of freed memory (256 MB) would count on top.
#include "FuzzLimits.h"

extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzLimits::Apply(argc, argv);
    return 0;
}
