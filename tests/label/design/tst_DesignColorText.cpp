/*
 * Checks how a colour-text element takes its text and its look from a colour table. Each test
 * builds a Surface and gives the panel a colour data source whose table makeColorTable fills from
 * ColorRow values. It then parents an element to the panel and sets its caption. GetDisplayText is
 * expected to return the key of the matching row, and the element's font colour, font name,
 * background and outline are expected to come from that row. The table is left filtered on the
 * last candidate tried, and the tests read this back through the filter and the current row.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_DesignFixtures.h"

#include "base/Exceptions.h"
#include "design/TDesignColorText.h"
#include "design/TDesignPanel.h"

#include <QPainter>
#include <QTest>

using namespace DesignFixtures;

namespace
{
// Row n, counted from 1, gets key n-1 of keys, font colour n, font name FontN, background 0x100 *
// n and an outline only when n is even. For { "ABC", "AB" }, the row for AB has colour 2, Font2,
// background 0x200 and an outline.
QList<ColorRow> keyRows(const QStringList& keys)
{
    QList<ColorRow> rows;
    int n = 0;
    for (const QString& k : keys) {
        ++n;
        rows << ColorRow { k, TColor(n), QStringLiteral("Font%1").arg(n), TColor(0x100 * n), n % 2 == 0 };
    }
    return rows;
}
} // namespace

class DesignColorText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookup_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Each row gives the keys, the caption and the key expected back, where an empty
        // expectation means no row matches. An exact-case match of any candidate wins over a
        // case-insensitive one: in "exact single before other-case whole" the prefix "a" matches
        // exactly, so "AB" never gets to match "ab" by case. For "ABCD" the three-character prefix
        // "ABC" is never tried, so "AB" is found.
        QTest::newRow("exact before other case") << QStringList { "a", "A" } << "A"
                                                 << "A";
        QTest::newRow("other case") << QStringList { "A" } << "a"
                                    << "A";
        QTest::newRow("key case is shown") << QStringList { "AB" } << "ab"
                                           << "AB";
        QTest::newRow("L-1 then shorter") << QStringList { "ABC", "AB" } << "ABCD"
                                          << "AB";
        QTest::newRow("whole text first") << QStringList { "A", "ABC" } << "ABC"
                                          << "ABC";
        QTest::newRow("first character") << QStringList { "A" } << "AB7"
                                         << "A";
        QTest::newRow("exact single before other-case whole") << QStringList { "AB", "a" } << "ab"
                                                              << "a";
        QTest::newRow("quote in the key") << QStringList { "O'", "O'B" } << "O'B"
                                          << "O'B";
        QTest::newRow("umlaut without case")
            << QStringList { QStringLiteral("Ä") } << QStringLiteral("ä") << QStringLiteral("Ä");
        QTest::newRow("no row") << QStringList { "X", "Y" } << "AB"
                                << "";
    }
    void lookup()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Surface s;
        TdxMemData* table = makeColorTable(&s.owner, keyRows(keys));
        s.colors->SetDataSet(table);
        s.panel->SetCTDataSource(s.colors);
        auto* e = new TDesignColorText(&s.owner);
        e->SetParent(s.panel);
        e->SetCaption(text);
        QCOMPARE(e->GetDisplayText(), shown);
        if (shown.isEmpty())
            return;
        // The row found gives the look.
        const int n = int(keys.indexOf(shown)) + 1;
        QCOMPARE(e->Font()->Color().value, n);
        QCOMPARE(e->Font()->Name(), QStringLiteral("Font%1").arg(n));
        QCOMPARE(e->BackColor().value, 0x100 * n);
        QCOMPARE(e->FontOutline(), n % 2 == 0);
        // The table stays filtered on the candidate that matched, on its row.
        QVERIFY(table->Filtered());
        QCOMPARE(table->FieldText(table->FieldByName(QStringLiteral("CHAR"))), shown);
    }

    void candidates()
    {
        Surface s;
        TdxMemData* table = makeColorTable(&s.owner, keyRows({ "Q" }));
        s.colors->SetDataSet(table);
        s.panel->SetCTDataSource(s.colors);
        TDesignColorText e(&s.owner);
        e.SetParent(s.panel);
        // L = 3: the whole text, then its first 2 and 1 characters; the first 3 never.
        QCOMPARE(e.LookupColorChar(QStringLiteral("ABCD"), 3, false), QString());
        // The last filter left is the one-character candidate "A", with case kept because the
        // third argument is false.
        QCOMPARE(table->FilterValue(), QStringLiteral("A"));
        QVERIFY(!table->FilterCaseInsensitive());
        // With L = 1 only the whole text is tried, so the filter stays on "qz". With L = 2 its
        // first character "q" follows and matches "Q" without case. L = 0 returns the text
        // unchanged with no lookup.
        QCOMPARE(e.LookupColorChar(QStringLiteral("qz"), 1, true), QString());
        QCOMPARE(table->FilterValue(), QStringLiteral("qz"));
        QCOMPARE(e.LookupColorChar(QStringLiteral("qz"), 2, true), QStringLiteral("Q"));
        QCOMPARE(e.LookupColorChar(QStringLiteral("as is"), 0, false), QStringLiteral("as is"));
    }

    void withoutTable()
    {
        Surface s;
        auto* e = new TDesignColorText(&s.owner);
        e->SetParent(s.panel);
        // Without a colour data source the caption is shown as it is, and the background set by
        // hand is kept.
        e->SetCaption(QStringLiteral("AB"));
        e->SetBackColor(clLime);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("AB"));
        QCOMPARE(e->BackColor().value, clLime.value);

        // A table without the key column is an error of the caller's.
        auto* wrong = makeRecords(&s.owner, { QStringLiteral("Name") }, {});
        s.colors->SetDataSet(wrong);
        s.panel->SetCTDataSource(s.colors);
        QVERIFY_THROWS_EXCEPTION(Exception, e->GetDisplayText());

        // A closed table gives nothing to show, and no error.
        TdxMemData* table = makeColorTable(&s.owner, keyRows({ "AB" }));
        // The panel keeps the same data source, so a table with the key column is enough for the
        // lookup to work again.
        s.colors->SetDataSet(table);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("AB"));
        table->Close();
        QCOMPARE(e->GetDisplayText(), QString());
    }

    void emptyTextLooksNothingUp()
    {
        Surface s;
        TdxMemData* table = makeColorTable(&s.owner, keyRows({ "A" }));
        s.colors->SetDataSet(table);
        s.panel->SetCTDataSource(s.colors);
        auto* e = new TDesignColorText(&s.owner);
        e->SetParent(s.panel);
        e->SetCaption(QStringLiteral("A-"));
        // With this start and length no text is taken from the caption, so GetDisplayText is empty
        // and the table is never filtered.
        e->SetCaptionStart(2);
        e->SetCaptionLength(1);
        QCOMPARE(e->GetDisplayText(), QString());
        QVERIFY(!table->Filtered());
    }

    void tokenOfADataColumn()
    {
        Surface s;
        TdxMemData* table = makeColorTable(&s.owner, keyRows({ "7", "K" }));
        s.colors->SetDataSet(table);
        s.panel->SetCTDataSource(s.colors);
        TdxMemData* data = makeRecords(&s.owner, { QStringLiteral("Code") }, { { QStringLiteral("k-7") } });
        s.records->SetDataSet(data);
        s.panel->SetDataSource(s.records);
        auto* e = new TDesignColorText(&s.owner);
        e->SetParent(s.panel);
        // The text comes from field 1 of the record data source, "k-7". The one-character token
        // from the start is "k", shown as the key "K" after the case-insensitive match; soRight
        // takes the token from the end, "7".
        e->SetCaptionTyp(ltData);
        e->SetCaptionField(1);
        e->SetCaptionStart(1);
        e->SetCaptionLength(1);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("K"));
        e->SetCaptionPos(soRight);
        QCOMPARE(e->GetDisplayText(), QStringLiteral("7"));
    }

    void drawsWithTheRowsColours()
    {
        Surface s;
        TdxMemData* table = makeColorTable(
            &s.owner, { { QStringLiteral("B"), clBlue, QStringLiteral("DejaVu Sans"), clYellow, false } });
        s.colors->SetDataSet(table);
        s.panel->SetCTDataSource(s.colors);
        auto* e = new TDesignColorText(&s.owner);
        e->SetParent(s.panel);
        e->SetCaption(QStringLiteral("b"));
        e->SetWidth(15);
        e->SetHeight(10);
        QImage img = TestSupport::whiteImage(100, 100);
        auto paint = [&] {
            img.fill(Qt::white);
            QPainter p(&img);
            TCanvas canvas(&p, 96);
            // PrintLabel draws the panel at offset (5, 5) on a 96 dpi canvas; the cell is the
            // element's own pixel size from there.
            s.panel->PrintLabel(canvas, TRect(5, 5, 5, 5));
        };
        paint();
        const QRect cell(5, 5, e->PixelWidth(), e->PixelHeight());
        QVERIFY(TestSupport::onlyInside(img, cell));
        // The row's yellow background must cover more than a third of the cell, and its blue font
        // colour must show inside it.
        QVERIFY(TestSupport::countColor(img, qRgb(255, 255, 0), cell) > cell.width() * cell.height() / 3);
        QVERIFY(TestSupport::countColor(img, qRgb(0, 0, 255), cell) > 0);
        QCOMPARE(TestSupport::countColor(img, qRgb(0, 0, 0)), 0);

        // No row: nothing drawn, and the look found before stays.
        e->SetCaption(QStringLiteral("x"));
        paint();
        QCOMPARE(inkBox(img), QRect());
        QCOMPARE(e->BackColor().value, clYellow.value);
        QCOMPARE(e->Font()->Color().value, clBlue.value);
    }

    void fontSize()
    {
        Surface s;
        auto* e = new TDesignColorText(&s.owner);
        e->SetParent(s.panel);
        QCOMPARE(e->FontSize(), 8);
        e->SetFontSize(14);
        QCOMPARE(e->FontSize(), 14);
        // Height -19 is 14 pt at 96 dpi, 14 * 96 / 72 = 18.67 rounded and given as a negative
        // height. Setting a size also stops the element from following the panel's font.
        QCOMPARE(e->Font()->Height(), -19);
        QVERIFY(!e->ParentFont());
    }
};

TN_TEST(DesignColorText);
#include "tst_DesignColorText.moc"
