/*
 * Runs every registered test class, or only the one named by -class, in one process through QTest.
 * The other arguments are passed to each run, and the summed failures become the exit code.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "printing/PrintAllocator.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>

std::vector<TestRegistry::Entry>& TestRegistry::entries()
{
    // The list is built on first use, so registrars in other files that run during static
    // initialisation find it already constructed.
    static std::vector<Entry> list;
    return list;
}

// Usage: tests_<folder> [-class Name] [QTest options...]
int main(int argc, char* argv[])
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    KeepPrintBuffersOnHeap();
    QApplication app(argc, argv);
    TestSupport::initTestEnvironment();

    const char* only = nullptr;
    std::vector<char*> rest { argv[0] };
    for (int i = 1; i < argc; ++i) {
        // A trailing -class with no name after it is passed on to QTest unchanged.
        if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    int failed = 0;
    bool ran = false;
    for (auto& e : TestRegistry::entries()) {
        if (only && std::strcmp(only, e.name) != 0)
            continue;
        ran = true;
        auto obj = e.make();
        failed += QTest::qExec(obj.get(), int(rest.size()), rest.data());
    }
    // Exits with 2 when the named class is not registered, and with 1 when any run failed.
    if (only && !ran) {
        std::fprintf(stderr, "no test class named %s\n", only);
        return 2;
    }
    return failed ? 1 : 0;
}
