/*
 * Runs the external helper on the workbook and passes its standard output to XlsFrameReader as the
 * frame. runHelper checks that the file exists and the helper is executable, starts the helper
 * with the file's absolute path, and collects its output until it exits. It kills the helper when
 * the time limit or the output cap is passed. The exit code then picks the error to throw; only a
 * normal exit with ExitOk yields the frame. The helper path and the time limit are process-wide
 * settings, read at each run.
 */
#include "exchange/XlsReader.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/XlsFrameFormat.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace
{
QString g_helperPath;
int g_timeLimitMsecs = 120000;

QByteArray runHelper(const QString& fileName, const QString& source)
{
    if (!QFileInfo(fileName).isFile())
        throw EFileError(LangText("err_open_file", { source, LangText("sys_not_found") }));
    const QString helper = XlsReader::HelperPath();
    if (!QFileInfo(helper).isExecutable())
        throw EFileError(LangText("err_xls_helper_missing", { source, QDir::toNativeSeparators(helper) }));
    QProcess p;
    p.setProgram(helper);
    // An absolute path never reads as an option.
    p.setArguments({ QFileInfo(fileName).absoluteFilePath() });
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(10000))
        throw EFileError(LangText("err_xls_helper_start", { source, QDir::toNativeSeparators(helper) }));
    QByteArray out;
    QDeadlineTimer deadline(XlsReader::TimeLimitMsecs());
    // Kills the helper and waits up to five seconds for it to end before throwing, so the error
    // path does not leave it running.
    auto stop = [&p](const QString& why) {
        p.kill();
        p.waitForFinished(5000);
        throw EFileError(why);
    };
    while (p.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            stop(LangText("err_xls_timeout", { source, QString::number(XlsReader::TimeLimitMsecs() / 1000.0) }));
        // Waits at most a second for output, then briefly for the exit, never past the deadline.
        // Reading on every pass lets the size cap stop a runaway helper early, not only after it
        // ends.
        if (!p.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000))))
            p.waitForFinished(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        out += p.readAllStandardOutput();
        if (out.size() > XlsReader::MaxOutputBytes)
            stop(LangText("err_xls_too_much", { source }));
    }
    // Output that arrived between the last read and the exit.
    out += p.readAllStandardOutput();
    // The format puts only a number on standard error; 32 bytes are ample for it and keep longer
    // text out of the message.
    const QString detail = QString::fromLatin1(p.readAllStandardError().left(32)).trimmed();
    // After a crash the exit code means nothing, so this is checked first.
    if (p.exitStatus() == QProcess::CrashExit)
        throw EFileError(LangText("err_xls_crash", { source }));
    switch (p.exitCode()) {
    case XlsFrameFormat::ExitOk:
        return out;
    case XlsFrameFormat::ExitNotAWorkbook:
        throw EFileError(LangText("err_xls_not_workbook", { source, detail }));
    case XlsFrameFormat::ExitPassword:
        throw EFileError(LangText("err_xls_password", { source }));
    case XlsFrameFormat::ExitNoWorksheet:
        throw EFileError(LangText("err_xls_no_sheet", { source }));
    case XlsFrameFormat::ExitBadCell:
        throw EFileError(LangText("err_xls_row", { source, detail }));
    default:
        throw EFileError(LangText("err_xls_exit", { source, QString::number(p.exitCode()) }));
    }
}
} // namespace

XlsReader::XlsReader(const QString& fileName)
{
    const QString source = QDir::toNativeSeparators(fileName);
    // source only serves runHelper's messages; setFrame builds its own native form from fileName.
    setFrame(runHelper(fileName, source), fileName);
}

QString XlsReader::HelperPath()
{
    if (!g_helperPath.isEmpty())
        return g_helperPath;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavindor-xlsread");
}

void XlsReader::SetHelperPath(const QString& path)
{
    g_helperPath = path;
}

int XlsReader::TimeLimitMsecs()
{
    return g_timeLimitMsecs;
}

void XlsReader::SetTimeLimitMsecs(int msecs)
{
    g_timeLimitMsecs = msecs;
}
