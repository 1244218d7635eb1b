/*
 * Checks the general helpers. IsInteger should accept signed decimal text within the 32-bit int
 * range, and GetFileVersion should report the build version only for the running program's file.
 * Confirm and ShowError should route through a scripted UI, and RaiseError should throw Exception.
 * The component text written by ComponentToString is read back by StringToComponent. THolder gives
 * that streaming one int and one double property, whose getters show what a round trip or a
 * partial read assigned. The reading test reuses one object, so each read lands on top of the
 * last.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "ScriptedUi.h"
#include "SystemHelpers.h"
#include "base/Exceptions.h"
#include "base/Version.h"
#include "component/Component.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace
{
class THolder : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
public:
    using TComponent::TComponent;
    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    double Width() const { return m_width; }
    void SetWidth(double v) { m_width = v; }

private:
    // Both values start at zero, so anything other than zero after a read came from the text.
    int m_count = 0;
    double m_width = 0;
};
} // namespace

class SystemHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("integer");
        QTest::newRow("12") << "12" << true;
        QTest::newRow("-5") << "-5" << true;
        QTest::newRow("+7") << "+7" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("leading zeros") << "007" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign only") << "-" << false;
        QTest::newRow("1.5") << "1.5" << false;
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("trailing blank") << "12 " << false;
        QTest::newRow("leading blank") << " 12" << false;
        // Only plain ASCII decimal digits count, with an optional sign. Blanks, a $ hex prefix and
        // other scripts' digits are refused.
        QTest::newRow("hexadecimal") << "$1F" << false;
        // The value must fit a 32-bit int. -2147483648 and 2147483647 pass, while one past either
        // end, or a longer run of digits, fails.
        QTest::newRow("3000000000") << "3000000000" << false;
        QTest::newRow("min") << "-2147483648" << true;
        QTest::newRow("max") << "2147483647" << true;
        QTest::newRow("max + 1") << "2147483648" << false;
        QTest::newRow("min - 1") << "-2147483649" << false;
        QTest::newRow("many digits") << "99999999999999999999999" << false;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\xD9\xA1\xD9\xA2") << false;
    }
    void isInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, integer);
        QCOMPARE(IsInteger(text), integer);
    }

    void fileVersionOfTheProgramOnly()
    {
        const QString expected = QStringLiteral("Version %1.%2.%3.%4")
                                     .arg(TAVINDOR_VERSION_MAJOR)
                                     .arg(TAVINDOR_VERSION_MINOR)
                                     .arg(TAVINDOR_VERSION_PATCH)
                                     .arg(TAVINDOR_VERSION_TWEAK);
        QCOMPARE(expected, QStringLiteral("Version 1.0.0.0"));
        QCOMPARE(GetFileVersion(QCoreApplication::applicationFilePath()), expected);
        // The same file by another path is still the program.
        const QString dir = TestSupport::tempDir();
        const QString link = dir + QStringLiteral("/link");
        // A symbolic link to the test binary must still be recognised as the program.
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
        QCOMPARE(GetFileVersion(link), expected);
        // Any other file, or none, has no version.
        const QString other = dir + QStringLiteral("/other");
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // A file with content that is not the program, a missing path and an empty path all give
        // an empty string.
        QCOMPARE(GetFileVersion(other), QString());
        QCOMPARE(GetFileVersion(dir + QStringLiteral("/missing")), QString());
        QCOMPARE(GetFileVersion(QString()), QString());
    }

    void confirmAndShowErrorGoThroughTheUi()
    {
        ScriptedUi ui;
        ScopedUi scope(&ui);
        // Answers are handed out in call order, so the first Confirm gets false and the second
        // true. The UI records each prompt and each error text.
        ui.confirmAnswers = { false, true };
        QVERIFY(!Confirm(QStringLiteral("Continue?")));
        QVERIFY(Confirm(QStringLiteral("Really?")));
        ShowError(QStringLiteral("Broken"));
        QCOMPARE(ui.confirms(), QStringList({ QStringLiteral("Continue?"), QStringLiteral("Really?") }));
        QCOMPARE(ui.errors(), QStringList({ QStringLiteral("Broken") }));
    }

    void raiseErrorThrows()
    {
        try {
            RaiseError(QStringLiteral("Kaputt"));
            // QFAIL marks the test failed if RaiseError ever returns normally.
            QFAIL("RaiseError returned");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Kaputt"));
        }
    }

    void componentTextRoundTripAndPartialRead()
    {
        TComponent owner;
        auto* h = new THolder(&owner);
        h->SetName(QStringLiteral("Holder"));
        h->SetCount(42);
        h->SetWidth(50.01);
        const QString text = ComponentToString(h);
        // Property lines are indented by two spaces as "Name = value", between an "object Name:
        // Class" header and "end". The double is written as 50.01, not in a longer form.
        QCOMPARE(text, QStringLiteral("object Holder: THolder\n  Count = 42\n  Width = 50.01\nend\n"));

        TComponent owner2;
        // A second holder under its own owner, so its values can only come from the text.
        auto* fresh = new THolder(&owner2);
        QVERIFY(!StringToComponent(text, fresh).stopped);
        QCOMPARE(fresh->Count(), 42);
        QCOMPARE(fresh->Width(), 50.01);

        // A property the class does not publish is skipped with its line; the reading goes on.
        ReadStop stop = StringToComponent(
            QStringLiteral("object Holder: THolder\n  Count = 7\n  Gone = 1\n  Width = 3.0\nend\n"), fresh);
        QVERIFY(!stop.stopped);
        QCOMPARE(int(stop.skipped.size()), 1);
        // Lines count from 1 at the object header, so Gone on the third line reports 3. Width,
        // after it, is still set.
        QCOMPARE(stop.skipped[0].line, 3);
        QCOMPARE(stop.skipped[0].property, QStringLiteral("Gone"));
        QCOMPARE(fresh->Count(), 7);
        QCOMPARE(fresh->Width(), 3.0);
        // A value of the wrong kind still ends the reading at its line.
        stop = StringToComponent(
            QStringLiteral("object Holder: THolder\n  Count = 8\n  Count = 'x'\n  Width = 4.0\nend\n"), fresh);
        QVERIFY(stop.stopped);
        QCOMPARE(stop.line, 3);
        // Properties before the bad line keep their new value (Count becomes 8). Those after it
        // are not read, so Width stays at 3.0 from the previous read.
        QCOMPARE(fresh->Count(), 8);
        QCOMPARE(fresh->Width(), 3.0);

        // Empty text throws rather than returning a stop, and it assigns nothing.
        QVERIFY_THROWS_EXCEPTION(EConvertError, StringToComponent(QString(), fresh));
        QCOMPARE(fresh->Count(), 8);
    }
};
TN_TEST(SystemHelpers);
#include "tst_SystemHelpers.moc"
