/*
 * Checks, one data row per navigator button, that the button's tooltip follows the texts switched
 * to German after the navigator was built. initTestCase prepares the environment once, and cleanup
 * brings the English texts back after every row. Each row builds the navigator, switches the texts
 * and only then shows it.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "data/DataSet.h"
#include "widgets/TDBNavigator.h"

#include <QAction>
#include <QTest>

// The navigator's buttons speak the user's language: their hints come from the language
// file, which the program loads after it made the main window and its navigator.
class DataNavigator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }
    // Runs after each data row, so the German texts loaded by one row do not carry over into the
    // next row or into later test classes.
    void cleanup() { TestSupport::useShippedTexts(QStringLiteral("English")); }

    void hintsFromTheTextsLoadedLater_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("hint");
        QTest::newRow("first") << int(TDBNavigator::nbFirst) << "Erster Datensatz";
        QTest::newRow("prior") << int(TDBNavigator::nbPrior) << "Vorheriger Datensatz";
        QTest::newRow("next") << int(TDBNavigator::nbNext) << QString::fromUtf8("Nächster Datensatz");
        QTest::newRow("last") << int(TDBNavigator::nbLast) << "Letzter Datensatz";
        QTest::newRow("insert") << int(TDBNavigator::nbInsert) << QString::fromUtf8("Datensatz einfügen");
        QTest::newRow("delete") << int(TDBNavigator::nbDelete) << QString::fromUtf8("Datensatz löschen");
        QTest::newRow("edit") << int(TDBNavigator::nbEdit) << "Datensatz bearbeiten";
        QTest::newRow("post") << int(TDBNavigator::nbPost) << QString::fromUtf8("Änderung speichern");
        QTest::newRow("cancel") << int(TDBNavigator::nbCancel) << QString::fromUtf8("Änderung verwerfen");
        QTest::newRow("refresh") << int(TDBNavigator::nbRefresh) << "Daten neu laden";
    }
    void hintsFromTheTextsLoadedLater()
    {
        QFETCH(int, button);
        QFETCH(QString, hint);
        TDBNavigator nav;
        // The order is what is under test: the navigator already exists when the texts change. A
        // navigator that copied its hints only while being built would keep the texts that were
        // active then, and the comparison would fail.
        TestSupport::useShippedTexts(QStringLiteral("Deutsch"));
        nav.show();
        QCOMPARE(nav.Action(TDBNavigator::Button(button))->toolTip(), hint);
    }
};

TN_TEST(DataNavigator);
#include "tst_DataNavigator.moc"
