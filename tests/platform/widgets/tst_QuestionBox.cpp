/*
 * Checks that WidgetUi's Confirm makes the given answer the message box's default, and No when
 * none is given. A handler presses Return as soon as the box appears, so the returned answer is
 * the default one.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WhenShown.h"

#include "widgets/UiService.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The question box the program shows: Enter takes the default answer it is given.
class QuestionBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterTakesTheDefaultAnswer_data()
    {
        QTest::addColumn<bool>("defaultYes");
        QTest::addColumn<bool>("given"); // the default passed, or none
        QTest::newRow("none") << false << false;
        QTest::newRow("No") << false << true;
        QTest::newRow("Yes") << true << true;
    }
    void enterTakesTheDefaultAnswer()
    {
        QFETCH(bool, defaultYes);
        QFETCH(bool, given);
        WidgetUi ui;
        bool seen = false;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // Registered before Confirm, which blocks in the modal box until the handler closes it.
        whenShown<QMessageBox>(
            [&](QMessageBox& box) {
                seen = true;
                // The default button is read before Return closes the box.
                defaultButton = box.standardButton(box.defaultButton());
                QTest::keyClick(&box, Qt::Key_Return);
            },
            5000);
        const UiService::Answer answer = defaultYes ? UiService::Yes : UiService::No;
        const bool yes = given ? ui.Confirm(QStringLiteral("Speichern?"), answer)
                               : static_cast<UiService&>(ui).Confirm(QStringLiteral("Speichern?"));
        // Proves that a box was shown and that the answer came from pressing Return.
        QVERIFY(seen);
        QCOMPARE(defaultButton, defaultYes ? QMessageBox::Yes : QMessageBox::No);
        QCOMPARE(yes, defaultYes);
    }
};

TN_TEST(QuestionBox);
#include "tst_QuestionBox.moc"
