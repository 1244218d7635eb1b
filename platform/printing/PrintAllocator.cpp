#include "printing/PrintAllocator.h"

#include <cstdlib> // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepPrintBuffersOnHeap()
{
#if defined(__GLIBC__)
    // 32 MB is the largest threshold glibc takes on 64-bit systems (it refuses more).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}
