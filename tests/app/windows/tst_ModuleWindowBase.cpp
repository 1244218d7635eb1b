/*
 * Checks the common module window base, whose every route of closing goes through one confirmation
 * question. CountingWindow overrides FormClose only to count how often the closing steps ran. The
 * fixture's UI double logs each question and answers from confirmAnswers, so a test queues the
 * answer before it closes.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "Tdm.h"
#include "windows/Tf_org.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace TemplateFixtures;

namespace
{
// A module window that counts its closing steps.
class CountingWindow : public Tf_org
{
public:
    using Tf_org::Tf_org;
    int closed = 0;

protected:
    void FormClose() override { ++closed; }
};

// Each close attempt must add this question to the log exactly once.
const QString kQuestion = QStringLiteral("confirm: str_close_modul");
} // namespace

class ModuleWindowBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // Every way of closing asks; No keeps the window with nothing of its closing done.
    void everyWayOfClosingAsks_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << "button";
        QTest::newRow("window close") << "close";
        QTest::newRow("escape") << "escape";
        QTest::newRow("reject") << "reject";
    }
    void everyWayOfClosingAsks()
    {
        QFETCH(QString, way);
        Fixture f;
        CountingWindow w;
        w.setWindowModality(Qt::ApplicationModal);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Activated so the key click of the escape route reaches this window.
        w.activateWindow();
        auto closeOnce = [&] {
            if (way == "button")
                w.bb_close()->click();
            else if (way == "close")
                w.close();
            else if (way == "escape")
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.reject();
        };

        // First attempt answers No: one question is logged, the window stays visible and FormClose
        // has not run.
        f.ui.confirmAnswers = { false };
        closeOnce();
        QCOMPARE(f.ui.log, QStringList { kQuestion });
        QVERIFY(w.isVisible());
        QCOMPARE(w.closed, 0);

        // Second attempt answers Yes: two questions are logged, the window hides and FormClose ran
        // exactly once.
        f.ui.confirmAnswers = { true };
        closeOnce();
        QCOMPARE(f.ui.log, QStringList({ kQuestion, kQuestion }));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.closed, 1);
    }

    void frame()
    {
        Fixture f;
        Tf_org w;
        QCOMPARE(w.objectName(), QStringLiteral("f_org"));
        QVERIFY(w.bb_close());
        QCOMPARE(w.bb_close()->objectName(), QStringLiteral("bb_close"));
        // The close button's default action is the module's shared close action, so clicking it
        // triggers that action.
        QCOMPARE(w.bb_close()->defaultAction(), f.module.a_close());
        QVERIFY(w.siLangLinked1());
        QCOMPARE(w.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(w.font().pointSize(), 8);
    }
};

TN_TEST(ModuleWindowBase);
#include "tst_ModuleWindowBase.moc"
