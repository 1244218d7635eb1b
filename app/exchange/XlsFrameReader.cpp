/*
 * Parses the helper's frame, held whole in memory, into rows. setFrame checks the header and size
 * lines, then each ReadRow consumes one "R" line and the "C" lines after it, turning each cell's
 * bytes into a text, number, date or time. A single offset, m_pos, walks the frame: nextLine and
 * the cell payload reads both advance it, so the frame is read strictly in order. Any break from
 * the format goes through damaged, which throws EFileError naming the source and the offset
 * reached.
 */
#include "exchange/XlsFrameReader.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/XlsFrameFormat.h"

#include <QDateTime>
#include <QDir>

namespace
{
// No line of the format is longer.
constexpr qsizetype kMaxLine = 64;
} // namespace

XlsFrameReader::XlsFrameReader(const QByteArray& frame, const QString& source)
{
    setFrame(frame, source);
}

void XlsFrameReader::setFrame(const QByteArray& frame, const QString& source)
{
    // Stored first, because damaged below already needs it for its message.
    m_source = QDir::toNativeSeparators(source);
    m_frame = frame;
    m_pos = 0;
    // An empty frame gives an empty word list from nextLine, which matches neither line and so is
    // refused too.
    if (nextLine() != QByteArray(XlsFrameFormat::Magic).split(' '))
        damaged("no header");
    const QList<QByteArray> size = nextLine();
    if (size.size() != 3 || size.at(0) != "D")
        damaged("no size");
    m_rows = number(size.at(1), XlsFrameFormat::MaxRows);
    m_columns = number(size.at(2), XlsFrameFormat::MaxColumns);
}

void XlsFrameReader::damaged(const char* what) const
{
    // m_pos is the offset just past the last line read, which is where the damage was found.
    throw EFileError(LangText("err_xls_output", { m_source, QLatin1String(what), QString::number(m_pos) }));
}

unsigned XlsFrameReader::number(const QByteArray& word, unsigned limit) const
{
    // Digits only: no sign, blank or base prefix.
    if (word.isEmpty() || word.size() > 10)
        damaged("bad number");
    // Ten digits always fit in qint64, so the range check after the loop sees the true value:
    // "4294967296" is refused and does not wrap to 0.
    qint64 value = 0;
    for (char ch : word) {
        if (ch < '0' || ch > '9')
            damaged("bad number");
        value = value * 10 + (ch - '0');
    }
    if (value > qint64(limit))
        damaged("number out of range");
    return unsigned(value);
}

QList<QByteArray> XlsFrameReader::nextLine()
{
    if (m_pos >= m_frame.size())
        return {};
    const qsizetype end = m_frame.indexOf('\n', m_pos);
    // A line without '\n' means the frame was cut off mid-line; the length cap bounds how far one
    // line can run.
    if (end < 0 || end - m_pos > kMaxLine)
        damaged("unended line");
    const QByteArray line = m_frame.mid(m_pos, end - m_pos);
    m_pos = end + 1;
    return line.split(' ');
}

bool XlsFrameReader::ReadRow(QVector<QVariant>& cells)
{
    cells.clear();
    if (m_ended)
        return false;
    QList<QByteArray> words = nextLine();
    // A frame cut off before "E" gives an empty word list here and then fails the row check below,
    // so it is reported as damaged.
    if (words.size() == 1 && words.at(0) == "E") {
        // Every row of the size line must have had its "R" line, even a row without cells: "D 3 2"
        // needs R 0, R 1 and R 2 before E.
        if (unsigned(m_row) != m_rows)
            damaged("rows missing");
        if (m_pos != m_frame.size())
            damaged("data after the end");
        m_ended = true;
        return false;
    }
    if (words.size() != 2 || words.at(0) != "R" || number(words.at(1), XlsFrameFormat::MaxRows) != unsigned(m_row)
        || unsigned(m_row) >= m_rows)
        damaged("row out of order");
    ++m_row;
    int lastColumn = -1;
    // Cell lines are found by their first byte, because only the next "R" or "E" line marks the
    // row's end.
    while (m_pos < m_frame.size() && m_frame.at(m_pos) == 'C') {
        words = nextLine();
        if (words.size() != 4 || words.at(0) != "C" || words.at(2).size() != 1)
            damaged("bad cell");
        const int column = int(number(words.at(1), XlsFrameFormat::MaxColumns));
        // Byte count of the UTF-8 value that follows; the check below keeps that read inside the
        // frame.
        const qsizetype length = number(words.at(3), 0x7fffffff);
        if (column <= lastColumn || unsigned(column) >= m_columns)
            damaged("column out of order");
        if (length > m_frame.size() - m_pos)
            damaged("cell beyond the end");
        lastColumn = column;
        const QByteArray bytes = m_frame.mid(m_pos, length);
        m_pos += length;
        const QString value = QString::fromUtf8(bytes);
        QVariant cell;
        // A date or time that does not parse stays as its text and is not refused.
        switch (words.at(2).at(0)) {
        case 'T':
            cell = value;
            break;
        case 'N': {
            bool ok = false;
            const double d = bytes.toDouble(&ok);
            if (!ok)
                damaged("bad number cell");
            cell = d;
            break;
        }
        case 'D': {
            const QDate d = QDate::fromString(value, Qt::ISODate);
            cell = d.isValid() ? QVariant(d) : QVariant(value);
            break;
        }
        case 'M': {
            const QDateTime dt = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            cell = dt.isValid() ? QVariant(dt) : QVariant(value);
            break;
        }
        case 'H': {
            const QTime t = QTime::fromString(value, QStringLiteral("hh:mm:ss"));
            cell = t.isValid() ? QVariant(t) : QVariant(value);
            break;
        }
        default:
            damaged("unknown cell kind");
        }
        PutCell(cells, column, cell);
    }
    return true;
}
