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

    // A unique name is the base with the first number no owned name has, also after names
    // went, changed, or came with a move; written as the number is written ("X01" is not "X1").
    void uniqueNameIsTheFirstFreeNumber_data()
    {
        QTest::addColumn<QStringList>("names"); // owned, in order of coming
        QTest::addColumn<QStringList>("then"); // "-Name" frees it, "Name>New" renames it,
                                               // "+Name" comes with a move from another owner
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("unique");
        const QStringList three = { "Text1", "Text2", "Text3" };
        QTest::newRow("none") << QStringList() << QStringList() << "Text"
                              << "Text1";
        QTest::newRow("three") << three << QStringList() << "Text"
                               << "Text4";
        QTest::newRow("any case") << QStringList { "TEXT1", "text2" } << QStringList() << "Text"
                                  << "Text3";
        QTest::newRow("a gap") << QStringList { "Text1", "Text3" } << QStringList() << "Text"
                               << "Text2";
        QTest::newRow("freed") << three << QStringList { "-Text2" } << "Text"
                               << "Text2";
        QTest::newRow("freed, the last") << three << QStringList { "-Text3" } << "Text"
                                         << "Text3";
        QTest::newRow("renamed away") << three << QStringList { "Text1>Other" } << "Text"
                                      << "Text1";
        QTest::newRow("renamed into the gap")
            << QStringList { "Text1", "Other" } << QStringList { "Other>Text2" } << "Text"
            << "Text3";
        QTest::newRow("leading zero") << QStringList { "Text01", "Text001" } << QStringList() << "Text"
                                      << "Text1";
        QTest::newRow("other bases") << QStringList { "Tex1", "Texts1", "TextX1" } << QStringList() << "Text"
                                     << "Text1";
        QTest::newRow("huge number") << QStringList { "Text1", "Text9223372036854775807", "Text99999999999999999999" }
                                     << QStringList() << "Text"
                                     << "Text2";
        QTest::newRow("base ends in a digit") << QStringList { "Label21", "Label2" } << QStringList() << "Label2"
                                              << "Label22";
        // Two of the same name after a move: one going leaves the name taken.
        QTest::newRow("shared name, one freed")
            << QStringList { "Text1" } << QStringList { "+TEXT1", "-Text1" } << "Text"
            << "Text2";
        QTest::newRow("shared name, both freed")
            << QStringList { "Text1" } << QStringList { "+TEXT1", "-Text1", "-TEXT1" } << "Text"
            << "Text1";
        QTest::newRow("run split and joined")
            << QStringList { "Text1", "Text2", "Text3", "Text4" }
            << QStringList { "-Text2", "-Text3", "Text1>Text3", "Text4>Text2" } << "Text"
            << "Text1";
    }
    void uniqueNameIsTheFirstFreeNumber()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, then);
        QFETCH(QString, base);
        QFETCH(QString, unique);
        TComponent owner, elsewhere;
        QList<TComponent*> owned;
        auto named = [&](const QString& name) {
            for (TComponent* c : std::as_const(owned))
                if (c->Name() == name)
                    return c;
            qFatal("no component %s", qPrintable(name));
        };
        for (const QString& name : std::as_const(names)) {
            owned << new TComponent(&owner);
            owned.last()->SetName(name);
        }
        for (const QString& step : std::as_const(then)) {
            if (step.startsWith(QLatin1Char('-'))) {
                TComponent* c = named(step.mid(1));
                owned.removeOne(c);
                delete c;
            } else if (step.startsWith(QLatin1Char('+'))) {
                owned << new TComponent(&elsewhere);
                owned.last()->SetName(step.mid(1));
                owned.last()->SetOwner(&owner);
            } else {
                const QStringList parts = step.split(QLatin1Char('>'));
                named(parts.at(0))->SetName(parts.at(1));
            }
        }
        QCOMPARE(owner.UniqueName(base), unique);
        QVERIFY(!owner.FindComponent(unique));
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
