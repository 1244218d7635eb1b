#include "TestRegistry.h"

#include "component/Component.h"

#include <QTest>

namespace
{
// Counts the removals it is told about; optionally watches one component.
class Counting : public TComponent
{
public:
    using TComponent::TComponent;
    int removals = 0;
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == TOperation::opRemove)
            ++removals;
    }
};

// A module as a label surface has it: N elements owned by the module, shown on a container,
// each watching a shared source.
struct Module {
    Counting owner;
    Counting* container = new Counting(&owner);
    Counting* source = new Counting(&owner);
    Counting* bystander = new Counting(&owner);
    QList<Counting*> elements;
    explicit Module(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto* e = new Counting(&owner);
            e->SetName(QStringLiteral("Element%1").arg(i + 1));
            e->SetParent(container);
            e->FreeNotification(source);
            elements << e;
        }
    }
};
} // namespace

class ComponentOwnership : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Freeing N components tells each removal to its owner and its watchers, never to every
    // other component of the owner: N notifications in all, not N^2.
    void removalsReachOwnerAndWatchersOnly()
    {
        constexpr int n = 200;
        Module m(n);
        for (int i = n - 1; i >= 0; --i)
            delete m.container->Controls(i);
        QCOMPARE(m.container->ControlCount(), 0);
        QCOMPARE(m.owner.ComponentCount(), 3);
        QCOMPARE(m.owner.removals, n);
        QCOMPARE(m.source->removals, n);
        QCOMPARE(m.bystander->removals, 0);
        QCOMPARE(m.container->removals, 0);
        QVERIFY(m.owner.FindComponent(QStringLiteral("Element1")) == nullptr);
    }

    // The watched component going first tells every watcher once; they forget it.
    void watchedGoesFirst()
    {
        Module m(50);
        delete m.source;
        for (Counting* e : m.elements)
            QCOMPARE(e->removals, 1);
        QCOMPARE(m.bystander->removals, 0);
        // Nothing is left to tell when the elements go.
        qDeleteAll(m.elements);
        QCOMPARE(m.owner.ComponentCount(), 2);
        QCOMPARE(m.container->ControlCount(), 0);
    }

    // Two owned components may share a name after one moved to the owner: freeing or renaming
    // the one that is found makes the other one found.
    void sharedNameAfterAMove()
    {
        TComponent owner, elsewhere;
        auto* first = new TComponent(&owner);
        first->SetName(QStringLiteral("Text1"));
        auto* moved = new TComponent(&elsewhere);
        moved->SetName(QStringLiteral("TEXT1"));
        moved->SetOwner(&owner);
        QCOMPARE(owner.FindComponent(QStringLiteral("text1")), first);
        first->SetName(QStringLiteral("Other"));
        QCOMPARE(owner.FindComponent(QStringLiteral("text1")), moved);
        QCOMPARE(owner.FindComponent(QStringLiteral("other")), first);
        auto* third = new TComponent(&elsewhere);
        third->SetName(QStringLiteral("Other"));
        third->SetOwner(&owner);
        delete first;
        QCOMPARE(owner.FindComponent(QStringLiteral("Other")), third);
        delete third;
        QCOMPARE(owner.FindComponent(QStringLiteral("Other")), nullptr);
        QCOMPARE(owner.FindComponent(QStringLiteral("Text1")), moved);
    }

    // An owner going frees what it owns and takes its controls off whatever they are shown on.
    void ownerGoesWithEverything()
    {
        auto* m = new Module(100);
        Counting outside;
        auto* shownOutside = new TComponent(&m->owner);
        shownOutside->SetParent(&outside);
        QPointer<Counting> source = m->source;
        delete m;
        QVERIFY(source.isNull());
        QCOMPARE(outside.ControlCount(), 0);
    }
};

TN_TEST(ComponentOwnership);
#include "tst_ComponentOwnership.moc"
