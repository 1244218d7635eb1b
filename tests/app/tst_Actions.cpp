#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "ActionImages.h"
#include "TLabelPrint.h"
#include "Tdm_language.h"
#include "Tf_LabelPreview.h"
#include "data/TdxMemData.h"
#include "design/TDesignPanel.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "windows/TExchangeWizard.h"
#include "windows/TfTemplateSetup.h"
#include "windows/TfcolorTable.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

using namespace TemplateFixtures;

namespace
{
const QString kBuilt = QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/");

// The event loop runs and waits once, as it does whenever the program becomes idle.
void idle()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

// A shipped template database, copied into the fixture's folder.
QString shipped(const Fixture& f, const QString& name)
{
    const QString copy = f.dir + QLatin1Char('/') + name;
    if (!QFileInfo::exists(copy) && !QFile::copy(kBuilt + name, copy))
        qFatal("cannot copy %s", qPrintable(name));
    return copy;
}

QStringList names(const QList<QAction*>& actions, bool (QAction::*property)() const)
{
    QStringList out;
    for (QAction* a : actions)
        if ((a->*property)())
            out << a->objectName();
    return out;
}

// The class and object name of the modal window that is up once the event loop runs; script
// then ends it.
void whenModal(QString& seen, const std::function<void(QWidget*)>& script)
{
    QTimer::singleShot(50, [&seen, script] {
        QWidget* w = QApplication::activeModalWidget();
        seen = w ? QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() : QString();
        if (w)
            script(w);
    });
}

// The label designer as the print job opens it, recorded instead of shown.
struct FakeDesigner : ILabelDesignerWindow {
    QStringList* log;
    TDesignPanel surface;
    explicit FakeDesigner(QStringList* l)
        : log(l)
    {
    }
    void SetDesignField(const TField&) override { }
    TDesignPanel* Surface() override { return &surface; }
    void ShowDesignWindow(double width, double height) override
    {
        *log << QStringLiteral("designer %1 x %2").arg(width).arg(height);
    }
};

const QStringList kAll = { "a_exit", "a_CatProgramm", "a_openTemplates", "a_templateSetup", "a_CatModule", "a_close",
    "a_printAll", "a_saveData", "a_loadData", "a_printSelect", "a_CatPrint", "a_CatEdit", "a_CatData", "a_Import",
    "a_CatInfo", "a_Help", "a_About", "a_saveLayout", "a_previewLayout", "a_Export", "a_ColorTable", "a_saveGrid",
    "a_clearGrid", "a_labelDesign" };
// Visible with no template database open.
const QStringList kWithout
    = { "a_exit", "a_CatProgramm", "a_openTemplates", "a_close", "a_CatInfo", "a_Help", "a_About" };
} // namespace

class Actions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // The list in its order, each action with its group and an image where it has one.
    void theList()
    {
        Fixture f;
        QStringList order;
        for (QAction* a : f.module.al_Actions()) {
            order << a->objectName();
            QVERIFY(!Tdm::Category(a).isEmpty());
            const int image = Tdm::ImageIndex(a);
            QVERIFY(image >= -1 && image < ActionImages::Count);
            QCOMPARE(a->icon().isNull(), image < 0);
            QCOMPARE(f.module.ActionByName(a->objectName().toUpper()), a);
        }
        QCOMPARE(order, kAll);
        QCOMPARE(Tdm::Category(f.module.a_ColorTable()), QStringLiteral("Module"));
        QCOMPARE(Tdm::ImageIndex(f.module.a_ColorTable()), 4);
        QCOMPARE(Tdm::ImageIndex(f.module.a_CatEdit()), -1);
    }

    // Which commands show with no database, a Standard and a Professional one.
    void visibility_data()
    {
        QTest::addColumn<QString>("database"); // empty: none
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("no database") << QString() << kWithout;
        QStringList standard = kAll;
        standard.removeOne(QStringLiteral("a_ColorTable"));
        QTest::newRow("Standard") << QStringLiteral("Standard.tdbd") << standard;
        QTest::newRow("Professional") << QStringLiteral("Farbcode.tdbd") << kAll;
    }
    void visibility()
    {
        QFETCH(QString, database);
        QFETCH(QStringList, visible);
        Fixture f;
        if (!database.isEmpty())
            QVERIFY(f.open(shipped(f, database)));
        f.module.al_ActionsUpdate();
        QCOMPARE(names(f.module.al_Actions(), &QAction::isVisible), visible);
        // Nothing shown is disabled (Qt disables what it hides).
        QCOMPARE(names(f.module.al_Actions(), &QAction::isEnabled), visible);
    }

    // Visibility follows opening and closing a database and the mode with no call of ours:
    // the update runs whenever the event loop waits.
    void idleUpdateFollowsTheDatabase()
    {
        Fixture f;
        idle();
        QCOMPARE(names(f.module.al_Actions(), &QAction::isVisible), kWithout);
        QVERIFY(f.open(shipped(f, QStringLiteral("Standard.tdbd"))));
        QVERIFY(!f.module.a_printAll()->isVisible());
        idle();
        QVERIFY(f.module.a_printAll()->isVisible());
        QVERIFY(f.module.a_CatEdit()->isVisible());
        QVERIFY(!f.module.a_ColorTable()->isVisible());

        // Another database in the other mode.
        f.ui.confirmAnswers = { true };
        QVERIFY(f.open(shipped(f, QStringLiteral("Farbcode.tdbd"))));
        idle();
        QVERIFY(f.module.a_ColorTable()->isVisible());

        f.ui.confirmAnswers = { true };
        f.module.CloseTemplateFile();
        QVERIFY(!f.module.IsConnected());
        idle();
        QCOMPARE(names(f.module.al_Actions(), &QAction::isVisible), kWithout);
    }

    // The commands the main window carries out go to it as messages, the argument 0, and
    // return when it is done; groups and help do nothing.
    void commandsToTheMainWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("exit") << "a_exit" << QStringList { "cmd 4 0" };
        QTest::newRow("print selected") << "a_printSelect" << QStringList { "cmd 2 0" };
        QTest::newRow("print all") << "a_printAll" << QStringList { "cmd 3 0" };
        QTest::newRow("save grid") << "a_saveGrid" << QStringList { "cmd 5 0" };
        QTest::newRow("clear grid") << "a_clearGrid" << QStringList { "cmd 6 0" };
        for (const char* none :
            { "a_CatProgramm", "a_CatModule", "a_CatPrint", "a_CatEdit", "a_CatData", "a_CatInfo", "a_Help" })
            QTest::newRow(none) << none << QStringList();
    }
    void commandsToTheMainWindow()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, messages);
        Fixture f;
        QVERIFY(f.open(shipped(f, QStringLiteral("Standard.tdbd"))));
        f.messages.log.clear();
        f.ui.log.clear();
        QAction* a = f.module.ActionByName(action);
        QVERIFY(a);
        QVERIFY(f.module.al_ActionsExecute(a));
        QCOMPARE(f.messages.log, messages);
        // Through the trigger, the same.
        f.messages.log.clear();
        a->trigger();
        QCOMPARE(f.messages.log, messages);
        QCOMPARE(f.ui.log, QStringList());
    }

    // Open a database from the templates folder; save and load the records; the About box.
    void commandsOfTheDataModule()
    {
        Fixture f;
        const QString db = shipped(f, QStringLiteral("Standard.tdbd"));
        f.ui.fileAnswers = { db };
        f.module.a_openTemplates()->trigger();
        QVERIFY(f.module.IsConnected());
        QCOMPARE(f.module.db()->Location(), QFileInfo(db).absoluteFilePath());
        QCOMPARE(f.ui.dialogDirs, QStringList { f.module.TemplatesDir() });

        f.addRecord({ QStringLiteral("A-1"), QStringLiteral("Müller") });
        f.addRecord({ QStringLiteral("A-2"), QStringLiteral("Schulz") });
        const QString data = f.dir + QStringLiteral("/daten.tvd2");
        f.ui.fileAnswers = { f.dir + QStringLiteral("/daten") };
        f.module.a_saveData()->trigger();
        QVERIFY(QFileInfo(data).isFile());
        QVERIFY(!f.module.IsDataModified());

        f.module.MemData()->First();
        f.module.MemData()->Delete();
        QCOMPARE(f.module.MemData()->RecordCount(), 1);
        f.ui.fileAnswers = { data };
        f.module.a_loadData()->trigger();
        QCOMPARE(f.module.MemData()->RecordCount(), 2);
        f.module.MemData()->First();
        QCOMPARE(f.module.MemData()->FieldText(1), QStringLiteral("A-1"));
        QCOMPARE(f.ui.errors(), QStringList());

        f.ui.log.clear();
        f.module.a_About()->trigger();
        QCOMPARE(f.ui.log.size(), 1);
        QVERIFY2(
            f.ui.log.first().startsWith(QStringLiteral("message: Tavindor Nelvo\n")), qPrintable(f.ui.log.first()));
    }

    // The module windows open modally; Close on them asks first.
    void moduleWindowsOpenModally()
    {
        Fixture f;
        QVERIFY(f.open(shipped(f, QStringLiteral("Farbcode.tdbd"))));
        TfTemplateSetup setup;
        TfcolorTable colors;
        const QString question = f.module.GetLangText(QStringLiteral("str_close_modul"));
        const QList<QPair<QAction*, QString>> cases
            = { { f.module.a_templateSetup(), QStringLiteral("TfTemplateSetup fTemplateSetup") },
                  { f.module.a_ColorTable(), QStringLiteral("TfcolorTable fcolorTable") } };
        for (const auto& c : cases) {
            QString seen;
            bool stayed = false;
            whenModal(seen, [&](QWidget* w) {
                f.module.a_close()->trigger(); // No to the question
                stayed = w->isVisible();
                f.ui.confirmAnswers = { true };
                f.module.a_close()->trigger();
            });
            f.ui.log.clear();
            c.first->trigger();
            QCOMPARE(seen, c.second);
            QVERIFY(stayed);
            QCOMPARE(f.ui.confirms(), QStringList({ question, question }));
        }
        QVERIFY(!setup.isVisible() && !colors.isVisible());
        QCOMPARE(f.ui.errors(), QStringList());
    }

    // Import and export run their wizard over the records; the preview and the label designer
    // of the template's print job open.
    void windowsOfTheTemplate()
    {
        Fixture f;
        QVERIFY(f.open(shipped(f, QStringLiteral("Farbcode.tdbd"))));
        f.addRecord({ QStringLiteral("A-1") });
        for (QAction* a : { f.module.a_Import(), f.module.a_Export() }) {
            QString seen;
            whenModal(seen, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
            a->trigger();
            QCOMPARE(seen.section(QLatin1Char(' '), 0, 0), QStringLiteral("TExchangeWizard"));
        }
        QCOMPARE(f.module.MemData()->RecordCount(), 1);

        TLabelPrint* job = f.templates.LabelPrint();
        f.module.a_previewLayout()->trigger();
        QCOMPARE(job->PreviewWindows().size(), 1);
        QVERIFY(!job->PreviewWindows().first()->isModal());
        job->PreviewWindows().first()->close();

        QStringList log;
        TLabelPrint::SetDesignerFactory(
            [&log](TComponent*) { return std::unique_ptr<ILabelDesignerWindow>(new FakeDesigner(&log)); });
        f.module.a_labelDesign()->trigger();
        TLabelPrint::SetDesignerFactory(nullptr);
        QCOMPARE(log.size(), 1);
        QCOMPARE(f.ui.errors(), QStringList());
    }

    // Save layout stores the Standard layout in the current template.
    void saveLayoutStoresTheLayout()
    {
        Fixture f;
        QVERIFY(f.open(shipped(f, QStringLiteral("Standard.tdbd"))));
        TSqlTable* t = f.templates.tTemplates();
        t->First();
        f.templates.SelectTemplate(t->FieldValue(t->FieldByName(QStringLiteral("ID"))).toInt());
        TLabelDesign* design = f.templates.LabelDesign();
        design->SetMaxFields(design->MaxFields() == 3 ? 4 : 3);
        const QString text = design->SaveToString();
        QVERIFY(Tdm_templates::LayoutText(t, QStringLiteral("Design")) != text);
        f.module.a_saveLayout()->trigger();
        QCOMPARE(Tdm_templates::LayoutText(t, QStringLiteral("Design")), text);
        QCOMPARE(f.ui.errors(), QStringList());
    }

    // An error of a command is shown, not thrown out of the event loop.
    void aFailingCommandShowsItsError()
    {
        Fixture f;
        QVERIFY(f.open(shipped(f, QStringLiteral("Standard.tdbd"))));
        const QString bad = f.dir + QStringLiteral("/bad.tvd2");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Ver\x01");
        file.close();
        f.ui.fileAnswers = { bad };
        f.module.a_loadData()->trigger();
        QCOMPARE(f.ui.errors().size(), 1);
    }

    // Close: the active window, a modal dialog before the window below it.
    void closeClosesTheActiveWindow()
    {
        Fixture f;
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool closedInside = false;
        QDialog dialog(&window);
        QTimer::singleShot(0, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            f.module.a_close()->trigger();
            closedInside = !dialog.isVisible() && window.isVisible();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
        QVERIFY(closedInside);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        f.module.a_close()->trigger();
        QVERIFY(!window.isVisible());
    }

    // Captions and hints come from the language file, in both languages it holds.
    void captionsFromTheLanguageFile()
    {
        Fixture f;
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile()));
        Tdm_language language;
        f.module.LoadLanguageFile(f.module.siLang());
        for (QAction* a : f.module.al_Actions()) {
            QVERIFY2(!a->text().isEmpty() && a->text() != a->objectName(), qPrintable(a->objectName()));
            QVERIFY2(!a->toolTip().isEmpty() && a->toolTip() != a->objectName(), qPrintable(a->objectName()));
        }
        QCOMPARE(f.module.a_exit()->text(), QStringLiteral("&Beenden"));
        QCOMPARE(f.module.GetLangText(QStringLiteral("err_NoData2Print")),
            QStringLiteral("Es sind keine Etikettendaten zum Drucken vorhanden."));
    }
};

TN_TEST(Actions);
#include "tst_Actions.moc"
