#include "TestRegistry.h"

#include "graphics/TFont.h"

#include <QFontMetrics>
#include <QTest>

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
