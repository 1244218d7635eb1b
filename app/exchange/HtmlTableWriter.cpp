/*
 * Builds a whole HTML page in memory. Begin starts the document and writes the optional header
 * row, WriteRow appends one table row per call, and Finish closes the page and writes it as UTF-8
 * in one piece. Begin must come first, because WriteRow looks up each value's field definition in
 * the columns it stored.
 */
#include "exchange/HtmlTableWriter.h"

#include "exchange/DataRules.h"

namespace
{
QString cellHtml(const QString& text)
{
    QString t = text.toHtmlEscaped();
    // CRLF is replaced before LF; in the other order "\r\n" would leave a stray CR in front of the
    // "<br>".
    t.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    t.replace(u'\n', QLatin1String("<br>"));
    return t;
}
} // namespace

HtmlTableWriter::HtmlTableWriter(const QString& fileName)
    : m_fileName(fileName)
{
}

void HtmlTableWriter::Begin(const QVector<Column>& columns, bool headerLine)
{
    m_columns = columns;
    m_html
        = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Export</title>\r\n"
                         "<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px "
                         "6px;vertical-align:top}td.n{text-align:right}</style>\r\n</head>\r\n<body>\r\n<table>\r\n");
    if (!headerLine)
        return;
    m_html += QLatin1String("<tr>");
    for (const Column& c : columns)
        m_html += QLatin1String("<th>") + cellHtml(c.name) + QLatin1String("</th>");
    m_html += QLatin1String("</tr>\r\n");
}

void HtmlTableWriter::WriteRow(const QVector<QVariant>& values)
{
    m_html += QLatin1String("<tr>");
    for (qsizetype c = 0; c < values.size(); ++c) {
        const TFieldDef& def = m_columns.at(c).def;
        // Number columns get class "n", which the page's style sheet right-aligns.
        m_html += DataRules::IsNumberType(def.DataType) ? QLatin1String("<td class=\"n\">") : QLatin1String("<td>");
        m_html += cellHtml(DataRules::ExportText(values.at(c), def)) + QLatin1String("</td>");
    }
    m_html += QLatin1String("</tr>\r\n");
}

void HtmlTableWriter::Finish()
{
    m_html += QLatin1String("</table>\r\n</body>\r\n</html>\r\n");
    WriteFileAtomically(m_fileName, m_html.toUtf8());
}
