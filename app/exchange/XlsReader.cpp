#include "exchange/XlsReader.h"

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
        throw EFileError(QStringLiteral("Cannot open file %1").arg(source));
    const QString helper = XlsReader::HelperPath();
    if (!QFileInfo(helper).isExecutable())
        throw EFileError(QStringLiteral("%1 cannot be read: the Excel 97-2003 reader %2 is missing")
                             .arg(source, QDir::toNativeSeparators(helper)));
    QProcess p;
    p.setProgram(helper);
    // An absolute path never reads as an option.
    p.setArguments({ QFileInfo(fileName).absoluteFilePath() });
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(10000))
        throw EFileError(QStringLiteral("%1 cannot be read: the Excel 97-2003 reader %2 does not start (%3)")
                             .arg(source, QDir::toNativeSeparators(helper), p.errorString()));
    QByteArray out;
    QDeadlineTimer deadline(XlsReader::TimeLimitMsecs());
    auto stop = [&p](const QString& why) {
        p.kill();
        p.waitForFinished(5000);
        throw EFileError(why);
    };
    while (p.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            stop(QStringLiteral(
                "%1 cannot be read: the Excel 97-2003 reader took longer than %2 seconds and was stopped")
                     .arg(source, QString::number(XlsReader::TimeLimitMsecs() / 1000.0)));
        if (!p.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000))))
            p.waitForFinished(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        out += p.readAllStandardOutput();
        if (out.size() > XlsReader::MaxOutputBytes)
            stop(
                QStringLiteral("%1 cannot be read: it holds more data than an Excel 97-2003 workbook can").arg(source));
    }
    out += p.readAllStandardOutput();
    const QString detail = QString::fromLatin1(p.readAllStandardError().left(32)).trimmed();
    if (p.exitStatus() == QProcess::CrashExit)
        throw EFileError(QStringLiteral("%1 is damaged: the Excel 97-2003 reader stopped on it").arg(source));
    switch (p.exitCode()) {
    case XlsFrameFormat::ExitOk:
        return out;
    case XlsFrameFormat::ExitNotAWorkbook:
        throw EFileError(
            QStringLiteral("%1 is no Excel 97-2003 workbook, or it is damaged (FreeXL error %2)").arg(source, detail));
    case XlsFrameFormat::ExitPassword:
        throw EFileError(QStringLiteral("%1 is protected by a password").arg(source));
    case XlsFrameFormat::ExitNoWorksheet:
        throw EFileError(QStringLiteral("%1 holds no worksheet that can be read").arg(source));
    case XlsFrameFormat::ExitBadCell:
        throw EFileError(QStringLiteral("%1: row %2 cannot be read").arg(source, detail));
    default:
        throw EFileError(QStringLiteral("%1 cannot be read: the Excel 97-2003 reader ended with code %2")
                             .arg(source, QString::number(p.exitCode())));
    }
}
} // namespace

XlsReader::XlsReader(const QString& fileName)
{
    const QString source = QDir::toNativeSeparators(fileName);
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
