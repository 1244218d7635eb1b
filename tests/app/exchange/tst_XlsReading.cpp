/*
 * Checks XlsReader, which runs an external helper on a legacy workbook and reads the helper's text
 * output through XlsFrameReader, throwing EFileError on faults. Frame parsing is tested by feeding
 * frames straight to XlsFrameReader. Helper faults are tested with a shell script installed as the
 * helper through HelperScript, which restores the previous helper path and time limit when the
 * test ends. readAll turns any TableReader into comparable text, and nameLikeAnOption reads a real
 * workbook built by makeXls.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"

#include "base/Exceptions.h"
#include "exchange/XlsReader.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace ExchangeFixtures;

namespace
{
// Another helper for the test's length.
struct HelperScript {
    // Default member initializers run before the constructor body, so the path and limit are saved
    // before SetHelperPath replaces the path. The limit is saved because tests change it after
    // construction.
    QString previous = XlsReader::HelperPath();
    int previousLimit = XlsReader::TimeLimitMsecs();
    explicit HelperScript(const QString& path) { XlsReader::SetHelperPath(path); }
    ~HelperScript()
    {
        XlsReader::SetHelperPath(previous);
        XlsReader::SetTimeLimitMsecs(previousLimit);
    }
};

// The script is always named helper.sh, so a second call in the same directory replaces the first.
// The owner-execute bit is added so the reader can start it as a program.
QString script(const QString& dir, const QByteArray& body)
{
    const QString path = dir + QStringLiteral("/helper.sh");
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// Each cell becomes "type:value" or "<null>", and the cells are joined by "|", so a row with no
// cells becomes an empty string. RowNumber is read after each row, so it is the number of the row
// just returned.
QStringList readAll(TableReader& reader, QList<int>* rowNumbers = nullptr)
{
    QStringList out;
    QVector<QVariant> cells;
    while (reader.ReadRow(cells)) {
        QStringList row;
        for (const QVariant& c : cells)
            row << (c.isNull() ? QStringLiteral("<null>")
                               : QStringLiteral("%1:%2").arg(QLatin1String(c.typeName()), c.toString()));
        out << row.join(QLatin1Char('|'));
        if (rowNumbers)
            *rowNumbers << reader.RowNumber();
    }
    return out;
}
} // namespace

class XlsReading : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // The helper's output read back: every kind of cell, empty rows kept and counted.
    void frameRead()
    {
        // A cell is "C column kind length" followed by exactly that many raw bytes. "C 3 T 8"
        // takes M, the two bytes of ü, ller and the newline, so the text ends in "\n". Row 1 has
        // no cells and reads as nothing. Row 2 fills columns 0 and 2 with nulls up to its last
        // given column.
        const QByteArray frame = "TNXLS 1\nD 3 4\nR 0\nC 0 D 10\n2024-12-31C 1 M 19\n2024-12-31 08:30:00C 2 H 8\n"
                                 "23:59:59C 3 T 8\nM\xC3\xBCller\nR 1\nR 2\nC 1 N 5\n-7.25C 3 N 5\n2e+02E\n";
        XlsFrameReader reader(frame, QStringLiteral("/tmp/a.xls"));
        QCOMPARE(reader.Size(), 3);
        QList<int> rows;
        QCOMPARE(readAll(reader, &rows),
            QStringList({ "QDate:2024-12-31|QDateTime:2024-12-31T08:30:00.000|QTime:23:59:59.000|QString:Müller\n", "",
                "<null>|double:-7.25|<null>|double:200" }));
        // Row numbers count from 1 while the R lines count from 0, and the empty row still takes
        // number 2.
        QCOMPARE(rows, QList<int>({ 1, 2, 3 }));
    }

    // Output that breaks the format is refused naming the workbook, never read past its end.
    void damagedFrames_data()
    {
        // Each row breaks one rule of the format. The reader may fail in its constructor or while
        // reading, and the test catches both.
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other header") << QByteArray("TNXLS 2\nD 0 0\nE\n");
        QTest::newRow("no size") << QByteArray("TNXLS 1\nE\n");
        QTest::newRow("signed size") << QByteArray("TNXLS 1\nD -1 2\nE\n");
        QTest::newRow("too many columns") << QByteArray("TNXLS 1\nD 1 65536\nR 0\nE\n");
        QTest::newRow("rows missing") << QByteArray("TNXLS 1\nD 2 1\nR 0\nE\n");
        QTest::newRow("row twice") << QByteArray("TNXLS 1\nD 2 1\nR 0\nR 0\nE\n");
        QTest::newRow("no end") << QByteArray("TNXLS 1\nD 1 1\nR 0\n");
        QTest::newRow("after the end") << QByteArray("TNXLS 1\nD 0 1\nE\nR 0\n");
        // The declared length 99 is far more than the three bytes that follow, so the reader must
        // stop at the end of the data.
        QTest::newRow("cell beyond the end") << QByteArray("TNXLS 1\nD 1 1\nR 0\nC 0 T 99\nabc");
        QTest::newRow("column outside") << QByteArray("TNXLS 1\nD 1 1\nR 0\nC 1 T 1\nxE\n");
        QTest::newRow("columns backwards") << QByteArray("TNXLS 1\nD 1 3\nR 0\nC 2 T 1\nxC 1 T 1\nyE\n");
        QTest::newRow("unknown kind") << QByteArray("TNXLS 1\nD 1 1\nR 0\nC 0 Q 1\nxE\n");
        QTest::newRow("bad number") << QByteArray("TNXLS 1\nD 1 1\nR 0\nC 0 N 3\n1,5E\n");
        QTest::newRow("long line") << QByteArray("TNXLS 1\nD 1 1\n" + QByteArray(100, 'R') + "\n");
    }
    void damagedFrames()
    {
        QFETCH(QByteArray, frame);
        try {
            XlsFrameReader reader(frame, QStringLiteral("/tmp/b.xls"));
            readAll(reader);
            QFAIL("no error");
        } catch (const EFileError& e) {
            // The message must start with the workbook's path, which tells the user which file was
            // at fault.
            QVERIFY2(e.Message().startsWith(QStringLiteral("/tmp/b.xls")), qPrintable(e.Message()));
        }
    }

    // Whatever ends the helper badly becomes an error naming the workbook.
    void helperFaults_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: no helper
        QTest::addColumn<QString>("error");
        // $$ is the shell's own process, so the helper dies from a signal instead of exiting.
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << "the Excel 97-2003 reader stopped on it";
        // With the 300 ms limit set in the test, the 30-second sleep must be cut off and reported
        // with the limit in seconds.
        QTest::newRow("hangs") << QByteArray("exec sleep 30") << "took longer than 0.3 seconds";
        QTest::newRow("no workbook") << QByteArray("echo -3 >&2; exit 2") << "no Excel 97-2003 workbook";
        QTest::newRow("password") << QByteArray("exit 3") << "protected by a password";
        QTest::newRow("no worksheet") << QByteArray("exit 4") << "no worksheet";
        QTest::newRow("bad cell") << QByteArray("echo 17 >&2; exit 5") << "row 17 cannot be read";
        QTest::newRow("other code") << QByteArray("exit 9") << "ended with code 9";
        QTest::newRow("damaged output") << QByteArray("echo TNXLS 1; echo D 5") << "damaged output";
        // An empty body points the reader at a file named none that does not exist in the
        // temporary directory.
        QTest::newRow("missing") << QByteArray() << "reader";
    }
    void helperFaults()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const QString dir = TestSupport::tempDir();
        // The space in the name checks that the full path reaches the message intact, in native
        // separators.
        const QString file = dir + QStringLiteral("/Daten 1.xls");
        writeFile(file, "x");
        HelperScript helper(body.isEmpty() ? dir + QStringLiteral("/none") : script(dir, body));
        XlsReader::SetTimeLimitMsecs(300);
        QElapsedTimer clock;
        clock.start();
        try {
            XlsReader reader(file);
            QFAIL("no error");
        } catch (const EFileError& e) {
            QVERIFY2(e.Message().contains(error), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QDir::toNativeSeparators(file)), qPrintable(e.Message()));
        }
        // Ten seconds is far below the 30-second sleep, so the hang case passes only when the
        // limit stops the helper.
        QVERIFY(clock.elapsed() < 10000);
    }

    // A workbook whose name begins with "-" is still read as a file.
    void nameLikeAnOption()
    {
        const QString dir = TestSupport::tempDir();
        writeFile(dir + QStringLiteral("/-v.xls"), makeXls({ { "a", 1.0 }, {}, { "b" } }));
        const QString cwd = QDir::currentPath();
        // Running in the workbook's folder lets the bare relative name be passed, so the argument
        // starts with "-".
        QDir::setCurrent(dir);
        QStringList rows;
        try {
            XlsReader reader(QStringLiteral("-v.xls"));
            rows = readAll(reader);
        } catch (const Exception& e) {
            // QFAIL returns from the test, so the working directory is restored first on this path
            // too.
            QDir::setCurrent(cwd);
            QFAIL(qPrintable(e.Message()));
        }
        QDir::setCurrent(cwd);
        // The empty middle row comes back as an empty string, and 1.0 reads back as double 1.
        QCOMPARE(rows, QStringList({ "QString:a|double:1", "", "QString:b" }));
    }
};

TN_TEST(XlsReading);
#include "tst_XlsReading.moc"
