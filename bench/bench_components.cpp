// Frees N components in the two ways the program does: an owner going with all it owns, and a
// container freeing its controls last first while their owner stays (a label surface reloading
// its layout). Each component is named, shown on the container and watches one shared
// component (as elements watch a data source). Reports the time per component for growing N:
// it stays flat when freeing costs O(N) and grows with N when it costs O(N^2).
// Arguments: the values of N (default 1000 4000 16000 64000).
#include "component/Component.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
struct Module {
    TComponent* owner = new TComponent;
    TComponent* container = new TComponent(owner);
    TComponent* source = new TComponent(owner);
    explicit Module(int n)
    {
        container->SetName(QStringLiteral("Surface"));
        source->SetName(QStringLiteral("Source"));
        for (int i = 0; i < n; ++i) {
            auto* c = new TComponent(owner);
            c->SetName(QStringLiteral("Element%1").arg(i + 1));
            c->SetParent(container);
            c->FreeNotification(source);
        }
    }
};

double nsPerComponent(qint64 ns, int n)
{
    return double(ns) / n;
}

// The best of three runs, in nanoseconds.
template <class F> qint64 best(F run)
{
    qint64 result = -1;
    for (int i = 0; i < 3; ++i) {
        const qint64 t = run();
        result = result < 0 ? t : std::min(result, t);
    }
    return result;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = { 1000, 4000, 16000, 64000 };

    std::printf("%8s  %22s  %22s\n", "N", "owner freed (ns/comp)", "controls freed (ns/comp)");
    for (const int n : sizes) {
        const qint64 ownerNs = best([n] {
            Module m(n);
            QElapsedTimer t;
            t.start();
            delete m.owner;
            return t.nsecsElapsed();
        });
        const qint64 controlsNs = best([n] {
            Module m(n);
            QElapsedTimer t;
            t.start();
            m.container->FreeControls();
            const qint64 ns = t.nsecsElapsed();
            delete m.owner;
            return ns;
        });
        std::printf("%8d  %22.0f  %22.0f\n", n, nsPerComponent(ownerNs, n), nsPerComponent(controlsNs, n));
    }
    return 0;
}
