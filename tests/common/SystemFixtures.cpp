#include "SystemFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace
{
const char* const kGerman = "de_DE.UTF-8";

// A German locale built with localedef into a folder kept for later runs (it takes seconds);
// empty when it cannot be built.
QString privateLocales(QString* why)
{
    static QString folder;
    static QString error;
    const QString kept = QDir::tempPath() + QStringLiteral("/tavindor-test-locales");
    const QString name = QLatin1String(kGerman);
    if (folder.isEmpty() && error.isEmpty()) {
        if (QFile::exists(kept + QLatin1Char('/') + name + QStringLiteral("/LC_NUMERIC"))) {
            folder = kept;
        } else {
            const QString dir = TestSupport::tempDir();
            QProcess p;
            p.start(QStringLiteral("localedef"),
                { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                    dir + QLatin1Char('/') + name });
            // localedef ends with 1 when it only warned.
            if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1) {
                error = QStringLiteral("localedef de_DE failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
            } else {
                // Whoever comes first keeps theirs; a test running beside this one may have.
                QDir().mkpath(kept);
                QDir().rename(dir + QLatin1Char('/') + name, kept + QLatin1Char('/') + name);
                folder = QFile::exists(kept + QLatin1Char('/') + name + QStringLiteral("/LC_NUMERIC")) ? kept : dir;
            }
        }
    }
    *why = error;
    return folder;
}
} // namespace

GermanLocale::GermanLocale()
{
    m_before = QString::fromLatin1(std::setlocale(LC_ALL, nullptr));
    if (!std::setlocale(LC_ALL, kGerman)) {
        const QString folder = privateLocales(&m_refused);
        if (!folder.isEmpty()) {
            const QByteArray path = qgetenv("LOCPATH");
            const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
            qputenv("LOCPATH", QFile::encodeName(folder));
            if (!std::setlocale(LC_ALL, kGerman))
                m_refused = QStringLiteral("de_DE.UTF-8 cannot be set");
            if (hadPath)
                qputenv("LOCPATH", path);
            else
                qunsetenv("LOCPATH");
        }
    }
    if (m_refused.isEmpty() && std::strcmp(std::localeconv()->decimal_point, ",") != 0)
        m_refused = QStringLiteral("de_DE.UTF-8 has no decimal comma");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

GermanLocale::~GermanLocale()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, m_before.toLatin1().constData());
}

FullDisk::FullDisk(qint64 room)
    : m_room(room)
{
    // Once per thread: later disks share the namespace.
    static thread_local bool ownNamespace = false;
    if (!ownNamespace) {
        if (::unshare(CLONE_NEWNS) != 0) {
            m_refused = QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // Mounts made here must not reach the system's namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_refused = QStringLiteral("private mounts: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        ownNamespace = true;
    }
    m_path = TestSupport::tempDir();
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0) {
        m_refused = QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

bool FullDisk::Keep(const QString& name, const QByteArray& bytes)
{
    QFile f(m_path + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

bool FullDisk::Fill()
{
    // The filler lies in a folder of its own, so the disk's folder holds only what tests write.
    const QString folder = m_path + QStringLiteral("/.filler");
    if (!QDir().mkpath(folder))
        return false;
    QFile filler(folder + QStringLiteral("/bytes"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
    filler.close();
    // Room is given back by shortening the filler.
    return m_room <= 0 || filler.resize(std::max<qint64>(0, filler.size() - m_room));
}
