#pragma once
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A private CUPS scheduler for tests: its own configuration, socket, spool, logs and ServerBin
// in a temporary folder, never the machine's scheduler or printers. Its queues are raw (the
// PDF Qt makes passes unchanged) and print into a capture backend that copies every job into
// a folder, where tests read it (pdfinfo, pdftotext, zbarimg).
//
// Qt asks the print server through libcups, which takes CUPS_SERVER when it first needs the
// server. Start the scheduler before the test process first asks for printers (first thing in
// initTestCase: ctest runs every test class in its own process). Should libcups already have
// been used, start() and stop() also make it take the new address.
//
// The scheduler stops with this object (also when a test fails), and with the test process
// when that dies.
class PrivateCups
{
public:
    struct Queue {
        QString name; // the queue name; CUPS refuses blanks in it
        QString description;
        // 0: a raw queue (Qt takes it for 1200 pixels per inch); else a queue whose driver
        // description offers only this resolution. Both pass the PDF unchanged.
        int resolution = 0;
    };
    // "Etiketten-Büro" (described "Etiketten Büro") and "Etikettendrucker".
    static QList<Queue> defaultQueues();
    // cupsd and lpadmin are installed.
    static bool available();

    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts the scheduler with these queues (defaultQueue, when given, is the server's default
    // printer) and points this process at it. False with errorString() when it cannot.
    bool start(const QList<Queue>& queues = defaultQueues(), const QString& defaultQueue = QString());
    // Stops the scheduler and restores the process's print server setting. Captured jobs stay
    // readable until the object goes.
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    QString folder() const;
    QString socketPath() const;
    QString captureFolder() const;
    QString errorLog() const;

    // The captured jobs, oldest first.
    QStringList capturedJobs() const;
    // The title the scheduler gave the backend for a captured job (its job-name).
    static QString jobTitle(const QString& capturedJob);
    // Waits until at least count jobs were captured or timeoutMs passed; the captured jobs.
    QStringList waitForJobs(int count, int timeoutMs = 30000) const;
    // The queue refuses new jobs (cupsreject) or takes them again.
    bool setAccepting(const QString& queue, bool accepting);
    // Runs a CUPS command-line tool against this scheduler; its standard output, or a null
    // string when it failed.
    QString runTool(const QString& program, const QStringList& arguments) const;

private:
    bool prepareFolder();
    bool waitUntilReady();

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_cupsd;
    QString m_error;
    mutable QString m_toolError; // what the last tool that failed said
    QByteArray m_oldServer;
    bool m_hadOldServer = false;
    bool m_serverSet = false;
};
