#include "PrivateCups.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WhenShown.h"
#include "support_ProgramFixtures.h"

#include "Tdm.h"
#include "Tdm_templates.h"
#include "TfLabelPrintDialog.h"
#include "base/IniFile.h"
#include "base/Win1252.h"
#include "data/TdxMemData.h"
#include "exchange/ExchangeProfile.h"
#include "sql/SqlDatabase.h"
#include "windows/Tfmain.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace ProgramFixtures;

namespace
{
const QString kQueue = QStringLiteral("Etiketten-Büro");

// Records whose file numbers are unique and cannot be found inside each other.
QList<QStringList> sampleRecords(int count)
{
    QList<QStringList> out;
    for (int i = 1; i <= count; ++i)
        out << QStringList { QStringLiteral("AZ%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Müller%1").arg(i),
            QStringLiteral("Vorname%1").arg(i), QString::number(2020 + i % 10), QStringLiteral("Bemerkung%1").arg(i) };
    return out;
}

// A text file of the records and an import profile for it with its auto-load section.
QString writeProfile(
    const QString& dir, const QList<QStringList>& records, const QString& templateFile, const QString& templateId)
{
    QByteArray csv = "Aktennummer;Name;Vorname;Jahr;Bemerkung\r\n";
    for (const QStringList& r : records)
        csv += Win1252::fromUnicode(r.join(QLatin1Char(';'))) + "\r\n";
    QFile data(dir + QStringLiteral("/akten.csv"));
    if (!data.open(QIODevice::WriteOnly) || data.write(csv) != csv.size())
        qFatal("cannot write the records");
    data.close();

    const QString spec = dir + QStringLiteral("/akten.spec");
    Exchange::Options options;
    options.format = Exchange::Format::Text;
    options.fileName = QStringLiteral("akten.csv");
    options.delimiter = QLatin1Char(';');
    options.headerLine = true;
    Exchange::SaveProfile(spec, Exchange::Direction::Import, options);
    IniFile ini(spec);
    ini.writeString(QStringLiteral("AUTOLOAD"), QStringLiteral("Templatefile"), templateFile);
    ini.writeString(QStringLiteral("AUTOLOAD"), QStringLiteral("TemplateID"), templateId);
    ini.save();
    return spec;
}

// Runs the program until its main window closes. onError runs when an error box was shown
// (the window then stays open and onError closes it); a batch that hangs is ended after a
// minute as a failure.
bool runProgram(Program& p, const std::function<void()>& onError = {})
{
    bool timedOut = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (onError && !p.ui.errors().isEmpty() && p.fmain()->isVisible()) {
            poll.stop();
            onError();
        }
    });
    poll.start();
    QTimer::singleShot(60000, p.fmain(), [&] {
        timedOut = true;
        p.ui.confirmAnswers = { true, false };
        p.fmain()->close();
    });
    p.program->Run();
    return !timedOut;
}
} // namespace

class AutoLoadBatch : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything asks Qt for printers.
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->start(), qPrintable(cups->errorString()));
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    }
    void cleanupTestCase() { cups.reset(); }

    // The profile as the first parameter: the program opens its database, selects its
    // template, imports, prints through the print dialog and ends without asking anything.
    void batchImportsPrintsAndEnds()
    {
        const QList<QStringList> records = sampleRecords(7);
        ProgramFolder folder;
        const QString spec = writeProfile(folder.dir, records, folder.standardDb(), QStringLiteral("2"));
        Program p({ spec });
        QVERIFY(dm()->IsAutoLoad());
        const int before = int(cups->capturedJobs().size());
        int dialogs = 0;
        QStringList seenInDialog;
        whenShown<TfLabelPrintDialog>([&](TfLabelPrintDialog& dialog) {
            ++dialogs;
            // What the batch has done when the dialog shows.
            seenInDialog << dm()->db()->Location() << p.fmain()->lcb_layout()->currentText()
                         << QString::number(dm()->MemData()->RecordCount());
            printOn(dialog, kQueue);
        });
        QVERIFY(runProgram(p));
        QCOMPARE(dialogs, 1);
        QCOMPARE(seenInDialog,
            (QStringList { QFileInfo(folder.standardDb()).absoluteFilePath(), "Ordnerrücken 38 x 190 (5 x 1)", "7" }));
        QCOMPARE(p.closingMessages.size(), 1);
        QCOMPARE(p.ui.errors(), QStringList());
        // Neither "str_prg_exit" nor "str_save_data": no question at all.
        QCOMPARE(p.ui.confirms(), QStringList());
        QVERIFY(!p.fmain()->isVisible());
        QVERIFY(!dm()->IsConnected());

        const QStringList jobs = cups->waitForJobs(before + 1);
        QCOMPARE(jobs.size(), before + 1);
        const QString pdf = jobs.last();
        // Five spine labels a sheet: seven records on two pages.
        QCOMPARE(pdfPages(pdf), 2);
        const QString text = pdfText(pdf);
        for (const QStringList& r : records)
            QVERIFY2(text.contains(r.at(0)), qPrintable(r.at(0) + QStringLiteral(" missing in\n") + text));
        QVERIFY(text.contains(QStringLiteral("Müller3")));
    }

    // A batch that fails shows its error and leaves the main window open, with what it reached.
    void failedBatchLeavesTheWindowOpen_data()
    {
        QTest::addColumn<bool>("missingDatabase");
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("missing database") << true << "1"
                                          << "missing.tdbd";
        QTest::newRow("unknown template") << false << "99"
                                          << "99";
    }
    void failedBatchLeavesTheWindowOpen()
    {
        QFETCH(bool, missingDatabase);
        QFETCH(QString, templateId);
        QFETCH(QString, errorPart);
        ProgramFolder folder;
        const QString db = missingDatabase ? folder.dir + QStringLiteral("/missing.tdbd") : folder.standardDb();
        const QString spec = writeProfile(folder.dir, sampleRecords(3), db, templateId);
        Program p({ spec });
        const int before = int(cups->capturedJobs().size());
        bool open = false, workArea = false;
        int records = -1;
        QStringList confirmsAtError;
        const bool finished = runProgram(p, [&] {
            open = p.fmain()->isVisible();
            workArea = p.fmain()->p_main()->isVisible();
            records = dm()->MemData()->Active() ? dm()->MemData()->RecordCount() : 0;
            confirmsAtError = p.ui.confirms();
            // The user closes it: now the questions are asked again.
            p.ui.confirmAnswers = { true };
            p.fmain()->close();
        });
        QVERIFY(finished);
        QCOMPARE(p.ui.errors().size(), 1);
        QVERIFY2(p.ui.errors().first().contains(errorPart), qPrintable(p.ui.errors().first()));
        QVERIFY(open);
        QCOMPARE(workArea, !missingDatabase);
        QCOMPARE(records, 0);
        QCOMPARE(confirmsAtError, QStringList());
        QCOMPARE(p.ui.confirms(), QStringList { dm()->GetLangText(QStringLiteral("str_prg_exit")) });
        QCOMPARE(int(cups->capturedJobs().size()), before);
    }
};

TN_TEST(AutoLoadBatch);
#include "tst_AutoLoadBatch.moc"
