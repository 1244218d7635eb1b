#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"
#include "support_TemplateFixtures.h"

#include "Tdm_import.h"
#include "Tdm_language.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "windows/TExchangeWizard.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace TemplateFixtures;
using ExchangeFixtures::python;
using ExchangeFixtures::writeFile;

namespace
{
// Makes the hostile files in the test's folder (the script beside this test).
const QString kMake = QStringLiteral(TAVINDOR_SOURCE_DIR "/tests/app/exchange/make_hostile_imports.py");

long peakRssMb()
{
    return long(TestSupport::peakMemory() / (1024 * 1024));
}

void make(const QString& kind, const QString& path)
{
    QProcess p;
    p.start(python(), { kMake, kind, path });
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        qFatal("python: %s", p.readAllStandardError().constData());
}

// The main data module with the shipped language file, a template database open and two records
// typed in.
struct Typed : Fixture {
    Tdm_language language { nullptr };
    QStringList typed;
    Typed()
    {
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), module.LangFile());
        language.LoadLanguageFile();
        if (!open(db(QStringLiteral("a.tdbd"))))
            qFatal("cannot open the template database");
        addRecord({ QStringLiteral("A-1"), QStringLiteral("Müller") });
        addRecord({ QStringLiteral("A-2"), QStringLiteral("Schulz") });
        typed = records();
    }
    QStringList records() const { return ExchangeFixtures::rows(*module.MemData()); }
};

// The batch's import: a profile run without a dialog. The error it ends with ("" for none).
QString importThroughProfile(Typed& f, const QString& format, const QString& file)
{
    const QString profile = f.dir + QStringLiteral("/import.ini");
    writeFile(profile,
        QStringLiteral("[Import]\r\nFormat=%1\r\nFileName=%2\r\n").arg(format, QFileInfo(file).fileName()).toUtf8());
    try {
        Tdm_import::ExecuteImport(profile);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// The wizard, driven to its last page and finished. The error box it shows ("" for none).
QString importThroughWizard(Typed& f, Exchange::Format format, const QString& file)
{
    TExchangeWizard wizard(Exchange::Direction::Import, f.module.MemData());
    Exchange::Options o;
    o.format = format;
    o.fileName = file;
    o.headerLine = false; // the hostile part is the first row
    wizard.SetOptions(o);
    wizard.show();
    while (wizard.currentId() != TExchangeWizard::RunPage) {
        const int before = wizard.currentId();
        wizard.next();
        if (wizard.currentId() == before)
            return QStringLiteral("stuck on page %1").arg(before);
    }
    f.ui.log.clear();
    wizard.button(QWizard::FinishButton)->click();
    const QStringList errors = f.ui.errors();
    if (wizard.Finished() != errors.isEmpty())
        return QStringLiteral("finished and an error");
    return errors.join(u'\n');
}
} // namespace

class HostileImports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        QVERIFY2(!python().isEmpty(), "python3 is needed");
    }

    // Files made to exhaust the stack, memory or time are refused with a German message that
    // names them, through the batch and through the wizard; the records typed before stay, and
    // the process stays well under 512 MB.
    void refusedAndTheRecordsStay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message"); // %1: the file
        const QString deep = QStringLiteral("Die Datei %1 ist beschädigt: Ihre Elemente sind tiefer als 256 Ebenen "
                                            "ineinander verschachtelt.");
        QTest::newRow("XLSX inline string 100,000 levels") << "xlsx-inline"
                                                           << "XLSX" << deep;
        QTest::newRow("XLSX inline string 5 million levels") << "xlsx-inline-5m"
                                                             << "XLSX" << deep;
        QTest::newRow("XLSX value 100,000 levels") << "xlsx-value"
                                                   << "XLSX" << deep;
        QTest::newRow("XLSX shared string 100,000 levels") << "xlsx-shared"
                                                           << "XLSX" << deep;
        QTest::newRow("XML field 100,000 levels") << "xml-field"
                                                  << "XML" << deep;
        const QString shared = QStringLiteral("Die Arbeitsmappe %1 kann nicht importiert werden: Sie enthält mehr als "
                                              "1048576 gemeinsam genutzte Texte oder mehr als 33554432 Zeichen darin.");
        QTest::newRow("XLSX 100 million shared strings") << "xlsx-empty-si"
                                                         << "XLSX" << shared;
        QTest::newRow("XLSX 36 million characters of shared strings") << "xlsx-si-chars"
                                                                      << "XLSX" << shared;
        QTest::newRow("ODS cell of a billion spaces")
            << "ods-spaces"
            << "ODS"
            << QStringLiteral(
                   "Die Datei %1 kann nicht importiert werden: Zeile 1 enthält einen Wert mit mehr als 32767 "
                   "Zeichen.");
        QTest::newRow("text row of 50 million delimiters")
            << "text-delimiters"
            << "Text" << QStringLiteral("%1: Zeile 1 hat mehr als 16384 Spalten und kann nicht importiert werden.");
    }
    void refusedAndTheRecordsStay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QString, message);
        Typed f;
        const QString file = f.dir + QStringLiteral("/hostile-") + kind;
        make(kind, file);
        QVERIFY(QFileInfo(file).size() < 1024 * 1024 || format == QLatin1String("Text"));
        const QString expected = message.arg(QDir::toNativeSeparators(file));

        QCOMPARE(importThroughProfile(f, format, file), expected);
        QCOMPARE(f.records(), f.typed);
        QVERIFY2(peakRssMb() < 512, qPrintable(QString::number(peakRssMb())));

        Exchange::Format fmt = Exchange::Format::Text;
        QVERIFY(Exchange::FormatFromKey(format, &fmt));
        QCOMPARE(importThroughWizard(f, fmt, file), expected);
        QCOMPARE(f.records(), f.typed);
        QVERIFY2(peakRssMb() < 512, qPrintable(QString::number(peakRssMb())));
    }

    // The clipboard is read by the text reader: a row wider than 16,384 columns is refused there
    // too; one of 16,384 columns is taken.
    void clipboardRowWidth()
    {
        Typed f;
        QClipboard* clipboard = QGuiApplication::clipboard();
        QVERIFY(clipboard);
        clipboard->setText(QStringLiteral("B-1") + QString(16384, u'\t') + QStringLiteral("\r\n"));
        const QString expected
            = QStringLiteral("Zwischenablage: Zeile 1 hat mehr als 16384 Spalten und kann nicht importiert werden.");
        QCOMPARE(importThroughWizard(f, Exchange::Format::Clipboard, QString()), expected);
        QCOMPARE(f.records(), f.typed);
        QCOMPARE(importThroughProfile(f, QStringLiteral("Clipboard"), QString()), expected);
        QCOMPARE(f.records(), f.typed);

        clipboard->setText(QStringLiteral("B-1") + QString(16383, u'\t') + QStringLiteral("\r\n"));
        QCOMPARE(importThroughWizard(f, Exchange::Format::Clipboard, QString()), QString());
        QCOMPARE(f.records().size(), 3);
        QCOMPARE(f.records().constLast().section(u'|', 0, 0), QStringLiteral("B-1"));
    }

    // XML field names are matched without regard to case however many there are; beyond
    // 16,384 different names the file is refused.
    void xmlFieldNames()
    {
        Typed f;
        QByteArray xml = "<records><record>";
        for (int i = 0; i < 16381; ++i)
            xml += "<f" + QByteArray::number(i) + "/>";
        xml += "<name>Meier</name><AKTENNUMMER>C-1</AKTENNUMMER><Jahr>2024</Jahr></record>"
               "<record><F7/><NAME>Schmidt</NAME><aktennummer>C-2</aktennummer></record>";
        const QString file = f.dir + QStringLiteral("/names.xml");
        writeFile(file, xml + "</records>");
        QCOMPARE(importThroughWizard(f, Exchange::Format::Xml, file), QString());
        QStringList expected = f.typed;
        expected << QStringLiteral("C-1|Meier|<null>|2024") << QStringLiteral("C-2|Schmidt|<null>|<null>");
        QCOMPARE(f.records(), expected);

        writeFile(file, xml + "<record><x/></record></records>");
        const QString refused = QStringLiteral("Die Datei %1 kann nicht importiert werden: Sie enthält mehr als 16384 "
                                               "verschiedene Feldnamen.")
                                    .arg(QDir::toNativeSeparators(file));
        QCOMPARE(importThroughProfile(f, QStringLiteral("XML"), file), refused);
        QCOMPARE(f.records(), expected);
    }
};

TN_TEST(HostileImports);
#include "tst_HostileImports.moc"
