/*
 * Checks how the main data module derives its program folder, settings file and language file from
 * a program path, and how it reads and writes per-printer offsets in its INI-style settings file.
 * Most cases build a Fixture whose module lives in a fresh temporary folder, so the settings file
 * there belongs to the test alone. Fixture files are written with writeFile and compared byte for
 * byte through readFile. Saving asks a question through a ScriptedUi installed by ScopedUi, and
 * its scripted answers decide whether anything is written. Loads start from sentinel values, so
 * any field a load leaves alone shows.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "PrinterOffsets.h"
#include "ScriptedUi.h"
#include "Tdm.h"
#include "base/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace
{
// Returns "<missing>" when the file cannot be opened, so a missing file never compares equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Stops the whole run if the fixture cannot be written in full, since every later check would test
// the wrong file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

// A main data module whose program lies in a fresh folder, so its settings file is ours.
struct Fixture {
    // Declared before module so that dir is already set when module's initialiser builds the
    // program path from it.
    QString dir = TestSupport::tempDir();
    Tdm module { nullptr, dir + QStringLiteral("/tavindor") };
    QString ini() const { return dir + QStringLiteral("/tavindor.ini"); }
};

// Fills in Exists = true and 77 before loading. For example, the "no file" row expects false, 0
// and 0, which proves the load reset all three fields.
TPrinterOffsets loadOffsets(Tdm& module, const QString& printer)
{
    TPrinterOffsets o;
    o.Exists = true; // every field must be filled by the load
    o.OffsetX = o.OffsetY = 77;
    module.LoadPrinterOffsets(printer, o);
    return o;
}
} // namespace

class PrinterOffsetsSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The extension of the program path is replaced, or added when there is none. A dot in a
    // folder name does not count: "/opt/t.n/tavindor" gives "/opt/t.n/tavindor.ini", not a name
    // cut at the folder's dot.
    void paths_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("lang");
        QTest::newRow("no extension") << "/opt/tn/tavindor"
                                      << "/opt/tn/"
                                      << "/opt/tn/tavindor.ini"
                                      << "/opt/tn/tavindor.sib";
        QTest::newRow("extension replaced") << "/opt/tn/tavindor.exe"
                                            << "/opt/tn/"
                                            << "/opt/tn/tavindor.ini"
                                            << "/opt/tn/tavindor.sib";
        QTest::newRow("dot in a folder only") << "/opt/t.n/tavindor"
                                              << "/opt/t.n/"
                                              << "/opt/t.n/tavindor.ini"
                                              << "/opt/t.n/tavindor.sib";
    }
    void paths()
    {
        QFETCH(QString, exe);
        QFETCH(QString, appDir);
        QFETCH(QString, ini);
        QFETCH(QString, lang);
        Tdm module(nullptr, exe);
        QCOMPARE(module.AppDir(), appDir);
        QCOMPARE(module.GetIniFileName(), ini);
        QCOMPARE(module.LangFile(), lang);
    }

    // A module built without a program path uses the test executable's folder and the name
    // tests_app.ini. While it lives it is dm() and both print-dialog services; once its scope
    // ends, dm() and Offsets() are null again.
    void runningProgramAndPrintDialogServices()
    {
        {
            Tdm module;
            QCOMPARE(module.GetIniFileName(),
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tests_app.ini")));
            QCOMPARE(dm(), &module);
            QCOMPARE(PrintDialogServices::Offsets(), static_cast<IPrinterOffsetsStore*>(&module));
            QCOMPARE(PrintDialogServices::Language(), static_cast<ILanguageLoader*>(&module));
        }
        QCOMPARE(dm(), nullptr);
        QCOMPARE(PrintDialogServices::Offsets(), nullptr);
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<none>": no settings file
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Sections for a full entry, a lone OffsetY, values that are not integers, and a section
        // with no keys. Section names match without regard to case. A missing or non-integer key
        // reads as 0 while Exists stays true.
        const QByteArray sample = "; offsets\n[Label Printer 1]\nOffsetX=2\nOffsetY=-1\n[Only Y]\nOffsetY=5\n"
                                  "[Bad]\nOffsetX=abc\nOffsetY=3.5\n[Empty]\n";
        QTest::newRow("no file") << QByteArray("<none>") << "Label Printer 1" << false << 0 << 0;
        QTest::newRow("found") << sample << "Label Printer 1" << true << 2 << -1;
        QTest::newRow("other letter case") << sample << "LABEL printer 1" << true << 2 << -1;
        QTest::newRow("no section") << sample << "Label Printer 2" << false << 0 << 0;
        QTest::newRow("only OffsetY") << sample << "Only Y" << true << 0 << 5;
        QTest::newRow("not integers") << sample << "Bad" << true << 0 << 0;
        QTest::newRow("section without keys") << sample << "Empty" << true << 0 << 0;
        // The file holds a line "[a]b]", yet the name "a]b" is still not found. A name containing
        // ']', a line break, or nothing at all never counts as existing.
        QTest::newRow("name with ']'") << QByteArray("[a]b]\nOffsetX=4\n") << "a]b" << false << 0 << 0;
        QTest::newRow("name with line break") << sample << "Label\nPrinter 1" << false << 0 << 0;
        QTest::newRow("no name") << sample << "" << false << 0 << 0;
    }
    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, printer);
        QFETCH(bool, exists);
        QFETCH(int, x);
        QFETCH(int, y);
        Fixture f;
        if (file != "<none>")
            writeFile(f.ini(), file);
        const TPrinterOffsets o = loadOffsets(f.module, printer);
        QCOMPARE(o.Exists, exists);
        QCOMPARE(o.OffsetX, x);
        QCOMPARE(o.OffsetY, y);
    }

    void saveThenLoad()
    {
        Fixture f;
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        // Two Yes answers are scripted, one for each save below. Without a language file, the
        // first save asks with its key.
        ui.confirmAnswers = { true, true };
        TPrinterOffsets o;
        o.OffsetX = -3;
        o.OffsetY = 12;
        f.module.SavePrinterOffsets(QStringLiteral("Label Printer 1"), o);
        // Without a language file the question shows its key.
        QCOMPARE(ui.confirms(), QStringList { QStringLiteral("str_SavePrinterSetup") });
        QCOMPARE(ui.confirmDefaults, QList<UiService::Answer> { UiService::Yes });
        // A new file gets a single section with OffsetX before OffsetY and LF line ends. Exists is
        // not written.
        QCOMPARE(readFile(f.ini()), QByteArray("[Label Printer 1]\nOffsetX=-3\nOffsetY=12\n"));
        TPrinterOffsets back = loadOffsets(f.module, QStringLiteral("label printer 1"));
        QVERIFY(back.Exists);
        QCOMPARE(back.OffsetX, -3);
        QCOMPARE(back.OffsetY, 12);

        // Saving again replaces both values in the section as it is spelled in the file.
        o.OffsetX = 0;
        o.OffsetY = 1;
        // Saving under an upper-case name writes into the existing "[Label Printer 1]" section
        // rather than adding a second one.
        f.module.SavePrinterOffsets(QStringLiteral("LABEL PRINTER 1"), o);
        QCOMPARE(readFile(f.ini()), QByteArray("[Label Printer 1]\nOffsetX=0\nOffsetY=1\n"));
    }

    void noWritesNothing()
    {
        Fixture f;
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        TPrinterOffsets o;
        o.OffsetX = 4;
        // With no answer scripted, the question is answered No and the settings file is never
        // created.
        f.module.SavePrinterOffsets(QStringLiteral("P"), o); // unscripted: No
        QVERIFY(!QFile::exists(f.ini()));

        const QByteArray before = "[P]\r\nOffsetX=1\r\n";
        writeFile(f.ini(), before);
        // Answering No leaves the CRLF file exactly as it was. The count of 2 covers both saves,
        // each of which asked.
        ui.confirmAnswers = { false };
        f.module.SavePrinterOffsets(QStringLiteral("P"), o);
        QCOMPARE(readFile(f.ini()), before);
        QCOMPARE(ui.confirms().size(), 2);
    }

    void otherLinesSurviveByteForByte()
    {
        Fixture f;
        const QByteArray before = "; Tavindor Nelvo\r\n"
                                  "[Other]\r\n"
                                  "OffsetX=8\r\n"
                                  "\r\n"
                                  "[Label Printer 1]\r\n"
                                  "Remark = keep me \r\n"
                                  "offsety = 5\r\n"
                                  "; after\r\n"
                                  "[Last]\r\n"
                                  "Z=1";
        writeFile(f.ini(), before);
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        ui.confirmAnswers = { true };
        TPrinterOffsets o;
        // The existing key "offsety = 5" is matched without regard to case and only its value
        // changes, keeping its spelling and spaces. The missing OffsetX is added after the
        // section's last key, before the comment line. Line ends stay CRLF, and the other
        // sections, the blank line and the last line without a line end survive unchanged.
        o.Exists = false; // never written
        o.OffsetX = 7;
        o.OffsetY = -2;
        f.module.SavePrinterOffsets(QStringLiteral("Label Printer 1"), o);
        QCOMPARE(readFile(f.ini()),
            QByteArray("; Tavindor Nelvo\r\n"
                       "[Other]\r\n"
                       "OffsetX=8\r\n"
                       "\r\n"
                       "[Label Printer 1]\r\n"
                       "Remark = keep me \r\n"
                       "offsety = -2\r\n"
                       "OffsetX=7\r\n"
                       "; after\r\n"
                       "[Last]\r\n"
                       "Z=1"));
    }

    void unwritableFileReportsAndStaysUnchanged()
    {
        // The program's folder is a regular file: the settings file cannot be written.
        const QString dir = TestSupport::tempDir();
        const QString blocker = dir + QStringLiteral("/blocker");
        // A plain file is used as the program folder, so blocker/tavindor.ini can never be
        // created.
        writeFile(blocker, "plain file");
        Tdm module(nullptr, blocker + QStringLiteral("/tavindor"));
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        ui.confirmAnswers = { true };
        TPrinterOffsets o;
        o.OffsetX = 1;
        try {
            module.SavePrinterOffsets(QStringLiteral("P"), o);
            QFAIL("the save did not fail");
        } catch (const EFileError& e) {
            // The error must name the settings file path. Afterwards the blocker keeps its content
            // and a load finds no entry.
            QVERIFY2(e.Message().contains(module.GetIniFileName()), qPrintable(e.Message()));
        }
        QCOMPARE(readFile(blocker), QByteArray("plain file"));
        QVERIFY(!loadOffsets(module, QStringLiteral("P")).Exists);
    }

    // Names that cannot form a section header: one containing ']', one containing a line break,
    // and an empty one.
    void nameThatCannotBeASection_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::newRow("']'") << "Printer [2]";
        QTest::newRow("line break") << "Printer\r\n[X]";
        QTest::newRow("empty") << "";
    }
    void nameThatCannotBeASection()
    {
        QFETCH(QString, printer);
        Fixture f;
        const QByteArray before = "[P]\nOffsetX=1\n";
        writeFile(f.ini(), before);
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        ui.confirmAnswers = { true };
        // Such a save throws before any question is asked and leaves the settings file unchanged.
        QVERIFY_THROWS_EXCEPTION(Exception, f.module.SavePrinterOffsets(printer, TPrinterOffsets()));
        QVERIFY(ui.confirms().isEmpty());
        QCOMPARE(readFile(f.ini()), before);
    }
};

TN_TEST(PrinterOffsetsSettings);
#include "tst_PrinterOffsetsSettings.moc"
