/*
 * Runs poppler's command-line tools on a PDF and turns their standard output into values tests can
 * check: pdfinfo fields, the page count, laid-out text, word boxes in millimetres and a rendered
 * page image. Every tool call goes through run, which yields a null string on timeout or failure,
 * so each caller ends in an empty, -1 or null result rather than an error. pdfContent reads the
 * file itself instead, inflating the Flate streams that hold drawing operators.
 */
#include "PdfTools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

namespace PdfTools
{
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most a minute; a tool that hangs or exits non-zero yields a null string.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString& file, const QString& key)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), { file }).split(QLatin1Char('\n'));
    // pdfinfo prints lines such as "Pages:          3"; for key "Pages" the text after the colon
    // is trimmed to "3".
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
    // An empty or non-numeric value, as when pdfinfo failed, fails toInt and gives -1.
    return ok ? pages : -1;
}
QList<Word> pdfWords(const QString& file, int page)
{
    const QString html = run(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), file, QStringLiteral("-") });
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    // pdftotext reports points (1/72 inch), so 72 points become 25.4 mm.
    constexpr double mmPerPoint = 25.4 / 72;
    QList<Word> words;
    for (QRegularExpressionMatchIterator it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        // &amp; is decoded last so that "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({ text, QRectF(from * mmPerPoint, to * mmPerPoint) });
    }
    return words;
}

QImage pdfPageImage(const QString& file, int page, int ppi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(ppi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png"), file, prefix });
    // -singlefile makes pdftoppm write prefix.png with no page number in the name; the image is
    // loaded before the temporary folder is removed.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QByteArray pdfContent(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray pdf = f.readAll();
    QByteArray content;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        // A stream counts as Flate-compressed when the last /FlateDecode before it lies after the
        // last endobj, that is, inside this object's own dictionary.
        const bool flate = pdf.lastIndexOf("/FlateDecode", at) > pdf.lastIndexOf("endobj", at);
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        if (!flate) {
            at = end + 9;
            continue;
        }
        // qUncompress wants the expected size in front; it grows its buffer as needed.
        QByteArray zipped(4, '\0');
        // For a 1000-byte compressed stream the prefix announces 4000 bytes.
        qToBigEndian<quint32>(quint32(4 * (end - at)), zipped.data());
        const QByteArray plain = qUncompress(zipped + pdf.mid(at, end - at));
        // Only streams using the Tf, re or m operators (font selection, rectangle, move) are
        // appended.
        if (plain.contains(" Tf") || plain.contains(" re\n") || plain.contains(" m\n"))
            content += plain;
        at = end + 9;
    }
    return content;
}
} // namespace PdfTools
