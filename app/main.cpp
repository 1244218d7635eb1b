#include "printing/PrintAllocator.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    KeepPrintBuffersOnHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavindor Nelvo"));
    // The main window arrives with the application layer; until then there is nothing to show.
    return 0;
}
