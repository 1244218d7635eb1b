#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// The user's saved import and export settings are profiles: the older word for them is in no
// tracked file, neither in a name nor in a text.
class ProductWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noTrackedFileHoldsTheOldWord()
    {
        // Built from pieces, so that this file does not hold it either.
        const QByteArray word = QByteArray("speci") + QByteArray("fication");
        QProcess git;
        git.setWorkingDirectory(QStringLiteral(TAVINDOR_SOURCE_DIR));
        git.start(QStringLiteral("git"), { QStringLiteral("ls-files"), QStringLiteral("-z") });
        if (!git.waitForFinished(60000) || git.exitCode() != 0)
            QSKIP("the sources are not a git checkout");
        const QList<QByteArray> files = git.readAllStandardOutput().split('\0');
        QVERIFY(files.size() > 100);
        QStringList holding;
        for (const QByteArray& name : files) {
            if (name.isEmpty())
                continue;
            if (name.toLower().contains(word)) {
                holding << QString::fromUtf8(name);
                continue;
            }
            QFile f(QStringLiteral(TAVINDOR_SOURCE_DIR "/") + QString::fromUtf8(name));
            if (f.open(QIODevice::ReadOnly) && f.readAll().toLower().contains(word))
                holding << QString::fromUtf8(name);
        }
        QVERIFY2(holding.isEmpty(), qPrintable(holding.join(QStringLiteral(", "))));
    }
};

TN_TEST(ProductWords);
#include "tst_ProductWords.moc"
