#include "PdfTools.h"

#include <QProcess>

namespace PdfTools
{
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString& file, const QString& key)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), { file }).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

QString pdfText(const QString& file)
{
    return run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
}

int pdfPages(const QString& file)
{
    bool ok = false;
    const int pages = pdfInfo(file, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}
} // namespace PdfTools
