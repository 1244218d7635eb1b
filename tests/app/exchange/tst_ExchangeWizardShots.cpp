/*
 * Opens the exchange wizard for import and for export on a fixture database with the shipped
 * language file. It steps through three pages, checking that no label, button or page title shows
 * a "str_" key and that each visible non-wrapping label is at least as wide as its size hint. The
 * import run reads a UTF-16 file written here. When the screenshot variable is set, each page is
 * saved as a PNG.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"
#include "support_TemplateFixtures.h"

#include "Tdm_language.h"
#include "data/TdxMemData.h"
#include "windows/TExchangeWizard.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWizardPage>

using namespace TemplateFixtures;

// Every page of both wizards in German: no key shows instead of its text, no label is cut
// off. With TAVINDOR_SCREENSHOT_DIR set (scripts/screenshots-exchange) each page is also saved
// as a picture.
class ExchangeWizardShots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    void everyPageShowsItsTexts()
    {
        Fixture f;
        // Copies the shipped language resource to the module's language-file path before
        // Tdm_language is constructed.
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
        Tdm_language language;
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"))));
        const QString file = f.dir + QStringLiteral("/daten.csv");
        // UTF-16 with its byte-order mark, as a spreadsheet's "Unicode text" is: the preview shows
        // the umlauts and names the encoding.
        const QString text = QStringLiteral("Aktennummer;Name\r\nA-1;Meier\r\nA-2;Özdemir\r\n");
        // The code units of the text are copied as raw bytes, size() * 2 of them, after the
        // two-byte mark.
        ExchangeFixtures::writeFile(
            file, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        const QString shots = qEnvironmentVariable("TAVINDOR_SCREENSHOT_DIR");
        for (Exchange::Direction d : { Exchange::Direction::Import, Exchange::Direction::Export }) {
            TExchangeWizard wizard(d, f.module.MemData());
            Exchange::Options o;
            o.fileName = d == Exchange::Direction::Import ? file : f.dir + QStringLiteral("/export.csv");
            // The import reads with a header line because the file has one; the export writes
            // without one.
            o.headerLine = d == Exchange::Direction::Import;
            wizard.SetOptions(o);
            wizard.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wizard));
            for (int page = 0; page < 3; ++page) {
                // Lets pending events run so that page layout is done before label widths are
                // measured.
                QTest::qWait(50);
                const QWizardPage* current = wizard.currentPage();
                for (const QLabel* l : current->findChildren<QLabel*>()) {
                    QVERIFY2(!l->text().contains(QLatin1String("str_")), qPrintable(l->text()));
                    // Hidden, empty and word-wrapping labels are skipped, since their width says
                    // nothing about clipped text.
                    if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty())
                        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
                }
                for (const QAbstractButton* b : wizard.findChildren<QAbstractButton*>())
                    QVERIFY2(!b->text().contains(QLatin1String("str_")), qPrintable(b->text()));
                QVERIFY(!current->title().startsWith(QLatin1String("str_")));
                if (!shots.isEmpty()) {
                    QDir().mkpath(shots);
                    // Files are named after the wizard's objectName and the page number counted
                    // from 1.
                    wizard.grab().save(
                        QStringLiteral("%1/%2-%3.png").arg(shots, wizard.objectName(), QString::number(page + 1)));
                }
                if (page < 2)
                    wizard.next();
            }
            // After two next() calls, the third page visited must be RunPage.
            QCOMPARE(wizard.currentId(), int(TExchangeWizard::RunPage));
        }
    }
};

TN_TEST(ExchangeWizardShots);
#include "tst_ExchangeWizardShots.moc"
