#include "TestRegistry.h"

#include "base/Exceptions.h"
#include "base/MathUtil.h"
#include "graphics/TFont.h"

#include <QFontMetrics>
#include <QTest>
#include <limits>

class FontMapping : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emHeight()
    {
        TFont f;
        f.SetHeight(-27);
        QCOMPARE(f.ToQFont().pixelSize(), 27);
    }

    // A positive height is the cell: the font must never be taller than it, and should be the
    // largest that fits.
    void cellHeight_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
        QTest::newRow("Liberation Serif") << QStringLiteral("Liberation Serif");
        QTest::newRow("substituted") << QStringLiteral("Tahoma");
    }
    void cellHeight()
    {
        QFETCH(QString, name);
        TFont f;
        f.SetName(name);
        for (int h = 4; h <= 120; ++h) {
            f.SetHeight(h);
            QFont q = f.ToQFont();
            QVERIFY2(QFontMetrics(q).height() <= h, qPrintable(QStringLiteral("height %1").arg(h)));
            q.setPixelSize(q.pixelSize() + 1);
            QVERIFY2(QFontMetrics(q).height() > h, qPrintable(QStringLiteral("height %1").arg(h)));
        }
    }

    // Sizes no printer draws are refused and leave the font as it was.
    void outOfRangeRefused_data()
    {
        QTest::addColumn<bool>("isHeight");
        QTest::addColumn<int>("value");
        QTest::newRow("smallest height") << true << std::numeric_limits<int>::min();
        QTest::newRow("cell height 2e9") << true << 2000000000;
        QTest::newRow("height just beyond") << true << -(TFont::MaxHeight + 1);
        QTest::newRow("size 1610612736") << false << 1610612736;
        QTest::newRow("negative size") << false << -(TFont::MaxSize + 1);
    }
    void outOfRangeRefused()
    {
        QFETCH(bool, isHeight);
        QFETCH(int, value);
        TFont f;
        f.SetHeight(-20);
        if (isHeight)
            QVERIFY_THROWS_EXCEPTION(Exception, f.SetHeight(value));
        else
            QVERIFY_THROWS_EXCEPTION(Exception, f.SetSize(value));
        QCOMPARE(f.Height(), -20);
        // The limits themselves are fine.
        f.SetSize(TFont::MaxSize);
        QCOMPARE(f.Height(), -MulDiv(TFont::MaxSize, 96, 72));
        f.SetHeight(-TFont::MaxHeight);
        QCOMPARE(f.Height(), -TFont::MaxHeight);
    }

    // Large cell heights are found in a few probes; the font fits and nearly fills the cell
    // (the cells of large sizes do not grow strictly with the size).
    void largeCellHeight()
    {
        TFont f;
        f.SetName(QStringLiteral("DejaVu Sans"));
        for (int h : { 500, 4321, 12000, TFont::MaxHeight }) {
            f.SetHeight(h);
            const QFont q = f.ToQFont();
            const int cell = QFontMetrics(q).height();
            QVERIFY2(cell <= h && cell >= h * 99 / 100, qPrintable(QStringLiteral("%1: %2").arg(h).arg(cell)));
        }
    }

    void styleAndPitch()
    {
        TFont f;
        f.SetStyle(fsBold | fsUnderline);
        f.SetPitch(fpFixed);
        const QFont q = f.ToQFont();
        QVERIFY(q.bold());
        QVERIFY(q.underline());
        QVERIFY(!q.italic());
        QVERIFY(!q.strikeOut());
        QVERIFY(q.fixedPitch());
    }
};
TN_TEST(FontMapping);
#include "tst_FontMapping.moc"
