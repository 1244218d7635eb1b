/*
 * Runs a throwaway CUPS scheduler for tests. prepareFolder lays out a temporary root with
 * configuration, spool, log and capture folders plus a shell backend; start launches cupsd in the
 * foreground as a child, polls its socket until lpstat answers, creates the queues with lpadmin
 * and only then points this process's CUPS_SERVER at the socket. Every command-line tool goes
 * through runTool, which sets CUPS_SERVER for that child alone. stop ends the scheduler and
 * restores the previous CUPS_SERVER, while the temporary root lives on with the object.
 */
#include "PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
// Copies each job into the folder named by the device URI (capture:/folder). Without
// arguments CUPS asks which devices it offers.
const char kBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Capture to folder"'
    exit 0
fi
dir="${DEVICE_URI#capture:}"
tmp="$dir/.job-$1.part"
printf '%s' "$3" > "$dir/job-$1.title" || exit 1
if [ -n "$6" ]; then
    cat "$6" > "$tmp" || exit 1
else
    cat > "$tmp" || exit 1
fi
mv "$tmp" "$dir/job-$1.pdf"
)";

// A driver description for a queue that passes PDF through unchanged and offers one
// resolution, which Qt then takes for the printer's.
QByteArray capturePpd(int resolution)
{
    // For resolution 300 the model is "Capture 300" and the only Resolution choice is 300dpi with
    // HWResolution [300 300]; the page is A4 (595 by 842 points) with the whole sheet printable,
    // and cupsFilter2 maps PDF to PDF at cost 0 with no filter program.
    const QByteArray dpi = QByteArray::number(resolution);
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"CAPTURE.PPD\"\n*Manufacturer: \"Test\"\n"
           "*Product: \"(Capture)\"\n*ModelName: \"Capture "
        + dpi + "\"\n*ShortNickName: \"Capture " + dpi + "\"\n*NickName: \"Capture " + dpi
        + "\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
          "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n"
          "*cupsVersion: 2.4\n*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
          "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
          "*DefaultResolution: "
        + dpi + "dpi\n*Resolution " + dpi + "dpi/" + dpi + " dpi: \"<</HWResolution[" + dpi + " " + dpi
        + "]>>setpagedevice\"\n*CloseUI: *Resolution\n"
          "*OpenUI *PageSize/Page Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
          "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
          "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
          "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
          "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
          "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";
}

// libcups keeps the server it asked first; forgetting it makes it read CUPS_SERVER again.
void resetLibcupsServer()
{
    // RTLD_NOLOAD returns a handle only when libcups is already loaded; otherwise no server is
    // cached yet and its first use reads CUPS_SERVER anyway. dlclose drops the reference this
    // dlopen added.
    void* lib = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return;
    using SetServer = void (*)(const char*);
    if (auto set = reinterpret_cast<SetServer>(dlsym(lib, "cupsSetServer")))
        set(nullptr);
    dlclose(lib);
}

bool writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QFile f(path);
    // A short write counts as failure; permissions are set only after close has flushed the data.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return f.setPermissions(permissions);
}

bool ownedByLp(const QString& path)
{
    // Both the lp user and the lp group must exist, and chown succeeds only for a root caller,
    // which start checks first.
    const passwd* pw = getpwnam("lp");
    const group* gr = getgrnam("lp");
    if (!pw || !gr)
        return false;
    return chown(QFile::encodeName(path).constData(), pw->pw_uid, gr->gr_gid) == 0;
}

// For "job-12.pdf" (10 characters) mid(4, 2) gives "12"; a name whose middle is not a number
// yields 0.
int jobNumber(const QString& fileName)
{
    // job-N.pdf
    return fileName.mid(4, fileName.size() - 8).toInt();
}
} // namespace

QList<PrivateCups::Queue> PrivateCups::defaultQueues()
{
    return { { QStringLiteral("Etiketten-Büro"), QStringLiteral("Etiketten Büro") },
        { QStringLiteral("Etikettendrucker"), QStringLiteral("Etikettendrucker im Lager") } };
}

bool PrivateCups::available()
{
    // Both are looked up only in /usr/sbin, where start also runs cupsd from.
    return !QStandardPaths::findExecutable(QStringLiteral("cupsd"), { QStringLiteral("/usr/sbin") }).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("lpadmin"), { QStringLiteral("/usr/sbin") }).isEmpty();
}

PrivateCups::PrivateCups() = default;

PrivateCups::~PrivateCups()
{
    stop();
}

QString PrivateCups::folder() const
{
    // Empty until prepareFolder has run, so the paths built on it only point into the scheduler's
    // root after start.
    return m_dir ? m_dir->path() : QString();
}

QString PrivateCups::socketPath() const
{
    return folder() + QStringLiteral("/cups.sock");
}

QString PrivateCups::captureFolder() const
{
    return folder() + QStringLiteral("/out");
}

QString PrivateCups::errorLog() const
{
    return folder() + QStringLiteral("/log/error_log");
}

bool PrivateCups::isRunning() const
{
    return m_cupsd.state() == QProcess::Running;
}

bool PrivateCups::prepareFolder()
{
    // Each start makes a new temporary root; replacing the previous QTemporaryDir removes it along
    // with any jobs captured there.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tn-cups-XXXXXX"));
    if (!m_dir->isValid())
        return false;
    const QString t = m_dir->path();
    const auto dirPerm = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The scheduler runs its backend as lp, which must reach the folder.
    if (!QFile::setPermissions(t, dirPerm))
        return false;
    QDir d(t);
    // bin, bin/backend and ppd stay owned by root; the folders the scheduler and its backend write
    // into are handed to lp below.
    for (const char* sub : { "spool", "spool/tmp", "cache", "state", "log", "out", "bin", "bin/backend", "ppd" })
        if (!d.mkpath(QLatin1String(sub)))
            return false;
    for (const char* sub : { "spool", "spool/tmp", "cache", "state", "log", "out" })
        if (!ownedByLp(t + QLatin1Char('/') + QLatin1String(sub)))
            return false;
    // ServerBin is bin, so filters and helper daemons come from the system's /usr/lib/cups through
    // these links, while backends come only from bin/backend, which holds capture alone.
    for (const char* sub : { "filter", "daemon" })
        if (!QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(sub), t + QStringLiteral("/bin/") + sub))
            return false;
    // dirPerm carries the execute bits, so the scheduler can run the script.
    if (!writeFile(t + QStringLiteral("/bin/backend/capture"), kBackend, dirPerm))
        return false;

    const QByteArray root = QFile::encodeName(t);
    // The scheduler listens only on the socket inside this folder, and the policy allows every
    // operation without authentication, so lpadmin needs no password.
    const QByteArray conf = "Listen " + root
        + "/cups.sock\n"
          "WebInterface No\n"
          "Browsing No\n"
          "LogLevel warn\n"
          "DefaultAuthType None\n"
          "<Location />\n"
          "  Order allow,deny\n"
          "  Allow all\n"
          "</Location>\n"
          "<Policy default>\n"
          "  <Limit All>\n"
          "    Order deny,allow\n"
          "    Allow all\n"
          "  </Limit>\n"
          "</Policy>\n";
    // Every path the scheduler uses lies inside the temporary root; User and Group make it run as
    // lp.
    const QByteArray files = "ServerRoot " + root + "\nServerBin " + root + "/bin\nRequestRoot " + root
        + "/spool\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nTempDir " + root + "/spool/tmp\nAccessLog "
        + root + "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root
        + "/log/page_log\nUser lp\nGroup lp\n";
    const auto filePerm = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    return writeFile(t + QStringLiteral("/cupsd.conf"), conf, filePerm)
        && writeFile(t + QStringLiteral("/cups-files.conf"), files, filePerm);
}

QString PrivateCups::runTool(const QString& program, const QStringList& arguments) const
{
    QProcess p;
    // CUPS_SERVER is set in the child's environment only, so tools reach this scheduler before
    // start sets it for the whole process.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The tool's standard error followed by QProcess's error text; start puts it into its
        // messages.
        m_toolError = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed()
            + p.errorString();
        return QString();
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // A tool that succeeds without output may give a null string; it becomes an empty one so that
    // only failure stays null.
    return out.isNull() ? QStringLiteral("") : out;
}

bool PrivateCups::waitUntilReady()
{
    // Polls every 50 ms for up to 20 seconds and gives up at once if cupsd exits; the socket check
    // avoids running lpstat before the scheduler listens, and lpstat -r succeeding shows that it
    // answers.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (!isRunning())
            return false;
        if (QFileInfo::exists(socketPath()) && !runTool(QStringLiteral("lpstat"), { QStringLiteral("-r") }).isNull())
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool PrivateCups::start(const QList<Queue>& queues, const QString& defaultQueue)
{
    // Stopping first lets start be called again on a running object and restores CUPS_SERVER from
    // an earlier start.
    stop();
    m_error.clear();
    if (getuid() != 0) {
        m_error = QStringLiteral("the private print server needs root (cupsd changes to the user lp)");
        return false;
    }
    if (!available()) {
        m_error = QStringLiteral("cupsd or lpadmin is not installed");
        return false;
    }
    if (!prepareFolder()) {
        m_error = QStringLiteral("the scheduler's folder could not be prepared");
        return false;
    }
    m_cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
    // -f keeps cupsd in the foreground so QProcess tracks it as its own child; -c and -s name the
    // two files prepareFolder wrote.
    m_cupsd.setArguments({ QStringLiteral("-f"), QStringLiteral("-c"), folder() + QStringLiteral("/cupsd.conf"),
        QStringLiteral("-s"), folder() + QStringLiteral("/cups-files.conf") });
    m_cupsd.setStandardOutputFile(QProcess::nullDevice());
    // This file is read back into the error message when startup fails; the folder is kept after
    // the failed start, so it and errorLog stay readable.
    m_cupsd.setStandardErrorFile(folder() + QStringLiteral("/log/cupsd-stderr"));
    // The scheduler dies with the test process, however that ends.
    m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_cupsd.start();
    if (!m_cupsd.waitForStarted(10000) || !waitUntilReady()) {
        QFile log(folder() + QStringLiteral("/log/cupsd-stderr"));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("the scheduler did not start: ") + QString::fromUtf8(log.readAll()).trimmed();
        stop();
        return false;
    }
    for (const Queue& q : queues) {
        // A raw queue gets the "raw" model; a resolution of 600 instead writes ppd/capture-600.ppd
        // and passes it with -P.
        QStringList driver { QStringLiteral("-m"), QStringLiteral("raw") };
        if (q.resolution > 0) {
            const QString ppd = folder() + QStringLiteral("/ppd/capture-%1.ppd").arg(q.resolution);
            if (!writeFile(ppd, capturePpd(q.resolution),
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther)) {
                m_error = QStringLiteral("the driver description of %1 could not be written").arg(q.name);
                stop();
                return false;
            }
            driver = QStringList { QStringLiteral("-P"), ppd };
        }
        // -E enables the queue and lets it accept jobs; the device URI capture:<root>/out selects
        // the capture backend, which strips "capture:" to find the folder.
        if (runTool(QStringLiteral("lpadmin"),
                QStringList { QStringLiteral("-p"), q.name, QStringLiteral("-D"), q.description, QStringLiteral("-E"),
                    QStringLiteral("-v"), QStringLiteral("capture:") + captureFolder() }
                    + driver)
                .isNull()) {
            m_error = QStringLiteral("the queue %1 could not be created: %2").arg(q.name, m_toolError);
            stop();
            return false;
        }
    }
    if (!defaultQueue.isEmpty()
        && runTool(QStringLiteral("lpadmin"), { QStringLiteral("-d"), defaultQueue }).isNull()) {
        m_error = QStringLiteral("the default queue %1 could not be set").arg(defaultQueue);
        stop();
        return false;
    }
    // CUPS_SERVER changes only after every queue exists, so a failed start leaves the environment
    // as it was. m_hadOldServer tells an unset variable from one set to an empty value, so stop
    // can restore either.
    m_hadOldServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    m_serverSet = true;
    resetLibcupsServer();
    return true;
}

void PrivateCups::stop()
{
    // SIGTERM first with up to 10 seconds for a clean exit; only then kill, with 5 seconds more.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    // Only a successful start set the variable, so after a failed start or a second stop the
    // environment is left alone.
    if (m_serverSet) {
        if (m_hadOldServer)
            qputenv("CUPS_SERVER", m_oldServer);
        else
            qunsetenv("CUPS_SERVER");
        m_serverSet = false;
        resetLibcupsServer();
    }
}

bool PrivateCups::setAccepting(const QString& queue, bool accepting)
{
    // runTool returns null when the tool failed, so false here means the queue's state did not
    // change.
    return !runTool(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), { queue }).isNull();
}

QStringList PrivateCups::capturedJobs() const
{
    // The pattern matches neither the backend's .job-N.part files nor the .title files, so a job
    // appears only once its rename to job-N.pdf is done.
    QStringList files = QDir(captureFolder()).entryList({ QStringLiteral("job-*.pdf") }, QDir::Files);
    // Sorted by number, so job-10.pdf follows job-9.pdf, where name order would put it first.
    std::sort(
        files.begin(), files.end(), [](const QString& a, const QString& b) { return jobNumber(a) < jobNumber(b); });
    for (QString& f : files)
        f = captureFolder() + QLatin1Char('/') + f;
    return files;
}

QString PrivateCups::jobTitle(const QString& capturedJob)
{
    // The title file sits beside the job: ".../job-3.pdf" loses its last four characters and gains
    // ".title"; null when it cannot be read.
    QFile f(capturedJob.left(capturedJob.size() - 4) + QStringLiteral(".title"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList PrivateCups::waitForJobs(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QStringList jobs = capturedJobs();
    // Returns at once when enough jobs exist already; on timeout the list may hold fewer than
    // count jobs, so callers check its size.
    while (jobs.size() < count && !deadline.hasExpired()) {
        QThread::msleep(50);
        jobs = capturedJobs();
    }
    return jobs;
}
