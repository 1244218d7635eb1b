// Another program (a second instance) writes the same template database through its own
// connection. A row this instance read is written only while the columns it writes still
// hold what it read; otherwise nothing is written and the user may reload.
#include "SqlFile.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "Tdm_templates.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "widgets/ErrorGuard.h"

#include <QTest>

using namespace TemplateFixtures;

namespace
{
QByteArray designOf(TSqlTable* t)
{
    return t->FieldValue(t->FieldByName(QStringLiteral("Design"))).toByteArray().toHex().toUpper();
}
} // namespace

class SecondInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    void templateWriteChecksWhatWasRead_data()
    {
        QTest::addColumn<QString>("other"); // what the other program does first
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("reload"); // the answer to the question
        QTest::newRow("same column, reloaded")
            << "UPDATE templates SET Design = X'41004200' WHERE ID = 1" << true << true;
        QTest::newRow("same column, not reloaded")
            << "UPDATE templates SET Design = X'41004200' WHERE ID = 1" << true << false;
        QTest::newRow("row deleted") << "DELETE FROM templates WHERE ID = 1" << true << true;
        QTest::newRow("another column") << "UPDATE templates SET ColCount = 7 WHERE ID = 1" << false << false;
        QTest::newRow("the same value again") << "UPDATE templates SET Design = Design WHERE ID = 1" << false << false;
    }
    void templateWriteChecksWhatWasRead()
    {
        QFETCH(QString, other);
        QFETCH(bool, refused);
        QFETCH(bool, reload);
        Fixture f;
        const QString file = f.db(QStringLiteral("Vorlagen.tdbd"));
        QVERIFY(f.open(file));
        TSqlTable* t = f.templates.tTemplates();
        auto storedDesign = [&] {
            return SqlFile::value(file, QStringLiteral("SELECT hex(Design) FROM templates WHERE ID = 1")).toString();
        };
        const QString before = storedDesign();
        SqlFile::execute(file, other);
        const QString theirs = storedDesign();

        f.ui.log.clear();
        f.ui.confirmAnswers = { reload };
        const bool saved = Guarded([&] { f.templates.SaveLabelDesign(); });
        QCOMPARE(saved, !refused);
        QCOMPARE(t->State(), TDataSetState::dsBrowse);
        QCOMPARE(f.ui.errors(), QStringList());
        if (!refused) {
            QCOMPARE(f.ui.log, QStringList { "message: str_saveLayoutOK" });
            QVERIFY(storedDesign() != theirs);
            // Both changes are kept.
            if (other.contains(QLatin1String("ColCount")))
                QCOMPARE(SqlFile::value(file, "SELECT ColCount FROM templates WHERE ID = 1").toInt(), 7);
            return;
        }
        // Nothing written, the user told and asked.
        QCOMPARE(f.ui.confirms(), QStringList { "str_templateChanged" });
        QCOMPARE(storedDesign(), theirs);
        const bool gone = other.startsWith(QLatin1String("DELETE"));
        if (!reload) {
            QCOMPARE(designOf(t), before.toLatin1());
            return;
        }
        // Reloaded: the stored state shows, and writing over it is now knowing.
        if (gone) {
            QCOMPARE(t->RecordCount(), 0);
            return;
        }
        QCOMPARE(designOf(t), theirs.toLatin1());
        f.ui.log.clear();
        QVERIFY(Guarded([&] { f.templates.SaveLabelDesign(); }));
        QCOMPARE(f.ui.log, QStringList { "message: str_saveLayoutOK" });
        QVERIFY(storedDesign() != theirs);
    }
};

TN_TEST(SecondInstance);
#include "tst_SecondInstance.moc"
