#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_Shots.h"
#include "support_TemplateFixtures.h"

#include "Tdm_language.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace TemplateFixtures;

// Pictures of the commands as a user meets them: every action in a toolbar and a menu with the
// language file's captions, and the About box. TAVINDOR_SHOTS_DIR keeps them (under Xvfb also
// the whole screen); scripts/action-shots runs it on a real X server.
class ActionShots : public QObject
{
    Q_OBJECT
    QString shots;

    void shoot(QWidget* w, const QString& name)
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(Shots::save(w, shots, name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        shots = Shots::folder(TestSupport::tempDir());
    }

    void toolbarAndMenu()
    {
        Fixture f;
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile()));
        Tdm_language language;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QToolBar(&window);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        auto* menu = new QMenu(&window);
        for (QAction* a : f.module.al_Actions()) {
            a->setVisible(true);
            if (!a->icon().isNull())
                bar->addAction(a);
            menu->addAction(a);
        }
        layout->addWidget(bar);
        window.move(20, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        shoot(&window, QStringLiteral("actions-toolbar"));
        menu->popup(QPoint(20, 80));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Every caption is a text of the language file, not the action's name.
        for (QAction* a : f.module.al_Actions())
            QVERIFY2(!a->text().startsWith(QLatin1String("a_")), qPrintable(a->text()));
        shoot(menu, QStringLiteral("actions-menu"));
        menu->close();
    }

    void aboutBox()
    {
        WidgetUi widgets;
        ScopedUi scoped(&widgets);
        Fixture f;
        UiService::install(&widgets);
        QString title;
        QTimer::singleShot(100, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                shoot(box, QStringLiteral("about"));
                box->accept();
            }
        });
        f.module.a_About()->trigger();
        QCOMPARE(title, QStringLiteral("Tavindor Nelvo"));
    }
};

TN_TEST(ActionShots);
#include "tst_ActionShots.moc"
