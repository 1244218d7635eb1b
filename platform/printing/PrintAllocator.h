#pragma once

// Qt's PDF engine, which also feeds CUPS printers, takes two 10 MB buffers for every page it
// finishes; with glibc's defaults each pair is mapped, faulted in and unmapped page after page.
// Called once where a program that prints starts (the program, a bench, a test runner): such
// buffers then stay on the heap and are reused. Does nothing on other C libraries.
void KeepPrintBuffersOnHeap();
