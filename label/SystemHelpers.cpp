/*
 * Routes the user's questions and errors to the UI service and raises errors as Exception. Also
 * holds the 32-bit integer test, the program's version text and the component-text read and write.
 * UnreadParts turns the ReadStop that StringToComponent returns into one message line, built from
 * patterns the caller supplies.
 */
#include "SystemHelpers.h"

#include "base/Exceptions.h"
#include "base/Version.h"
#include "widgets/UiService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>

bool Confirm(const QString& message)
{
    return Ui().Confirm(message);
}

void ShowError(const QString& message)
{
    Ui().ShowError(message);
}

void RaiseError(const QString& message)
{
    throw Exception(message);
}

bool IsInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return false;
    // The limit is held in 64 bits so that the size of the most negative 32-bit value fits:
    // "-2147483648" passes, while "2147483648" fails against the positive limit.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min()) : std::numeric_limits<qint32>::max();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // This is checked after every digit, so the 64-bit total never grows beyond ten times the
        // limit plus nine, and a long run of digits stops early.
        if (value > limit)
            return false;
    }
    return true;
}

QString GetFileVersion(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QString file = QFileInfo(fileName).canonicalFilePath();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // Only the running program's own file gets a version. Comparing canonical paths makes a link
    // or a relative name of it match, and a path that cannot be resolved gives an empty text.
    if (file.isEmpty() || file != program)
        return QString();
    return QStringLiteral("Version %1.%2.%3.%4")
        .arg(TAVINDOR_VERSION_MAJOR)
        .arg(TAVINDOR_VERSION_MINOR)
        .arg(TAVINDOR_VERSION_PATCH)
        .arg(TAVINDOR_VERSION_TWEAK);
}

QString ComponentToString(TComponent* component)
{
    return WriteComponentText(component);
}

ReadStop StringToComponent(const QString& text, TComponent* component)
{
    return ReadComponentText(text, component);
}

QString UnreadParts(const ReadStop& read, const QString& text, const QString& linePattern, const QString& linesPattern)
{
    QStringList parts;
    const auto part = [&](int first, int last, const QString& what) {
        // A line of 0 or less means no place is known, so only the name is listed.
        if (first <= 0) {
            parts << what;
            return;
        }
        QString p = first == last ? linePattern : linesPattern;
        p.replace(
            QLatin1String("%l"), first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
        parts << p.replace(QLatin1String("%s"), what);
    };
    for (const ReadSkip& skip : read.skipped)
        part(skip.line, skip.lastLine, skip.property);
    // Read whole, but not to be shown as stored (zoom, docking): the reason says why.
    if (read.stopped && read.line <= 0 && !read.reason.isEmpty()) {
        parts << read.property + QStringLiteral(": ") + read.reason;
    } else if (read.stopped) {
        // Counts the lines of the text: newlines, plus one for a last line without a newline, so
        // "a\nb" counts 2. The stop then covers its own line through the last line, or only its
        // own line when it lies beyond the end.
        int lines = int(text.count(QLatin1Char('\n')));
        if (!text.endsWith(QLatin1Char('\n')))
            ++lines;
        part(read.line, std::max(read.line, lines), read.property);
    }
    return parts.join(QStringLiteral(", "));
}
