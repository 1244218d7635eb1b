/*
 * Calls KeepPrintBuffersOnHeap before anything else, then returns the program's result.
 */
#include "Program.h"
#include "printing/PrintAllocator.h"

int main(int argc, char* argv[])
{
    KeepPrintBuffersOnHeap();
    return ProgramMain(argc, argv);
}
