/*
 * Buffers every exported row as text and lays the table out on A4 pages in Finish. Begin keeps the
 * columns and header names, and WriteRow turns each value into text through the data rules. Finish
 * measures all the cells to choose column widths, orientation and font size before it draws
 * anything. It draws through a QPdfWriter into a WriteCheckedFile at a temporary path, which is
 * committed only when every write succeeded.
 */
#include "exchange/PdfTableWriter.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/WriteCheckedFile.h"
#include "exchange/DataRules.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextOption>

#include <algorithm>
#include <cerrno>
#include <numeric>

namespace
{
// Device units per inch, which mm uses: mm(10) is about 118 units.
constexpr int kResolution = 300;
constexpr double kMarginMm = 15.0;
constexpr double kPadding = 12.0; // device units, about 1 mm
constexpr double kPointSize = 8;
constexpr double kLeastPointSize = 5;

double mm(double v)
{
    return v * kResolution / 25.4;
}
} // namespace

PdfTableWriter::PdfTableWriter(const QString& fileName)
    : m_fileName(fileName)
{
}

void PdfTableWriter::Begin(const QVector<Column>& columns, bool headerLine)
{
    m_columns = columns;
    // Header names are kept only when headerLine is set, and an empty m_header later means no
    // header row on any page.
    if (headerLine)
        for (const Column& c : columns)
            m_header << c.name;
}

void PdfTableWriter::WriteRow(const QVector<QVariant>& values)
{
    QStringList cells;
    for (qsizetype c = 0; c < values.size(); ++c)
        cells << DataRules::ExportText(values.at(c), m_columns.at(c).def);
    m_rows << cells;
}

namespace
{
// Column widths in device units for the fonts: each column at least as wide as its header's
// and its values' longest word, and as wide as its longest line (up to 80 mm) where the page
// leaves room. *fits is false when the words alone are wider than the page.
QVector<double> columnWidths(const QStringList& header, const QList<QStringList>& rows, int n, const QFont& font,
    const QFont& bold, QPaintDevice* device, double pageWidth, bool* fits)
{
    const QFontMetricsF fm(font, device);
    const QFontMetricsF fmBold(bold, device);
    // Every column starts at 10 mm for both its least and its wanted width.
    QVector<double> least(n, mm(10)), wanted(n, mm(10));
    auto measure = [&](const QStringList& cells, const QFontMetricsF& m, bool lines) {
        // No word is wider than its letters at the widest letter's width: most need no measuring.
        const double widest = m.maxWidth();
        static const QRegularExpression space(QStringLiteral("\\s+"));
        for (int c = 0; c < n && c < cells.size(); ++c) {
            const QString& cell = cells.at(c);
            if (lines)
                for (const QString& line : cell.split(u'\n'))
                    wanted[c] = std::max(wanted[c], std::min(m.horizontalAdvance(line) + 2 * kPadding + mm(1), mm(80)));
            if (cell.size() * widest + 2 * kPadding + mm(1) <= least[c])
                continue;
            for (const QString& word : cell.split(space, Qt::SkipEmptyParts))
                if (word.size() * widest + 2 * kPadding + mm(1) > least[c])
                    least[c] = std::max(least[c], m.horizontalAdvance(word) + 2 * kPadding + mm(1));
        }
    };
    measure(header, fmBold, true);
    for (int r = 0; r < rows.size(); ++r)
        measure(rows.at(r), fm, r < 2000);
    double sumLeast = 0, sumWanted = 0;
    for (int c = 0; c < n; ++c) {
        wanted[c] = std::max(wanted[c], least[c]);
        sumLeast += least[c];
        sumWanted += wanted[c];
    }
    *fits = sumLeast <= pageWidth;
    // Three cases follow: the wanted widths fit the page; only the least widths fit, and each
    // column gets a share of the free room; or even the least widths are too wide.
    if (sumWanted <= pageWidth)
        return wanted;
    QVector<double> width(n);
    if (*fits) {
        for (int c = 0; c < n; ++c)
            width[c] = least[c] + (wanted[c] - least[c]) * (pageWidth - sumLeast) / (sumWanted - sumLeast);
        return width;
    }
    // Short words stay whole; the columns with the longest words share what is left.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return least[a] < least[b]; });
    double left = pageWidth;
    for (int i = 0; i < n; ++i) {
        const int c = order.at(i);
        // Columns go from the smallest least width up, and each takes its least width or an even
        // share of what is left. Example: a page of 300 and least widths 50, 100 and 400 give 50,
        // 100 and 150.
        width[c] = std::min(least[c], left / (n - i));
        left -= width[c];
    }
    return width;
}
} // namespace

void PdfTableWriter::Finish()
{
    const QString where = QDir::toNativeSeparators(m_fileName);
    TempTarget temp(m_fileName);
    // Qt's PDF engine ignores what its writes return: the file counts them.
    WriteCheckedFile out(temp.Path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(LangText("err_write_file", { where, SystemErrorText(errno) }));
    const auto failed = [&] {
        // The error text names a system error only when WriteCheckedFile recorded one.
        return EFileError(LangText(
            "err_write_file", { where, out.WriteError() != 0 ? SystemErrorText(out.WriteError()) : QString() }));
    };
    {
        QPdfWriter pdf(&out);
        pdf.setResolution(kResolution);
        pdf.setTitle(QStringLiteral("Export"));
        pdf.setCreator(QStringLiteral("Tavindor Nelvo"));
        const int n = int(m_columns.size());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(kPointSize);
        QFont bold = font;
        bold.setBold(true);
        // Words are not cut: a table whose words do not fit across the page turns it, and
        // where they are wider together than that, the letters get smaller.
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        const double across = mm(a4.width() - 2 * kMarginMm), along = mm(a4.height() - 2 * kMarginMm);
        // More than six columns start in landscape, and a portrait table whose words do not fit is
        // measured again in landscape.
        bool landscape = n > 6;
        bool fits = true;
        QVector<double> width = columnWidths(m_header, m_rows, n, font, bold, &pdf, landscape ? along : across, &fits);
        if (!fits && !landscape) {
            landscape = true;
            width = columnWidths(m_header, m_rows, n, font, bold, &pdf, along, &fits);
        }
        const double pageWidth = landscape ? along : across;
        // The font shrinks at most three times. Each time it is scaled by the page width over the
        // sum of the widths, with 2% slack, and never below 5 pt. Example: widths summing 4000
        // units on a landscape line of about 3153 give 8 × 3153 / 4000 × 0.98, about 6.2 pt.
        for (int i = 0; i < 3 && !fits && font.pointSizeF() > kLeastPointSize; ++i) {
            double least = 0;
            for (double w : width)
                least += w;
            font.setPointSizeF(std::max(kLeastPointSize, font.pointSizeF() * pageWidth / least * 0.98));
            bold.setPointSizeF(font.pointSizeF());
            width = columnWidths(m_header, m_rows, n, font, bold, &pdf, pageWidth, &fits);
        }
        // The widths above were measured for the orientation set here.
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
        QPainter p;
        if (!p.begin(&pdf))
            throw failed();
        const QRectF page = QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        // A word still wider than its column is the only one broken.
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        auto rowHeight = [&](const QStringList& cells, const QFont& f) {
            p.setFont(f);
            // A row is at least one line plus padding high. Each cell's wrapped height is capped
            // at half a page, so every row fits on a fresh page, and the clip in drawCells cuts
            // off the overflow.
            double h = QFontMetricsF(f, &pdf).height() + 2 * kPadding;
            for (int c = 0; c < n && c < cells.size(); ++c) {
                const QRectF r = p.boundingRect(QRectF(0, 0, width[c] - 2 * kPadding, 1e6), cells.at(c), wrap);
                h = std::max(h, std::min(r.height() + 2 * kPadding, page.height() / 2));
            }
            return h;
        };
        auto drawCells = [&](const QStringList& cells, bool header, double y, double h) {
            p.setFont(header ? bold : font);
            double x = 0;
            for (int c = 0; c < n; ++c) {
                const bool number = !header && DataRules::IsNumberType(m_columns.at(c).def.DataType);
                QTextOption option = wrap;
                option.setAlignment(number ? Qt::AlignRight : Qt::AlignLeft);
                p.drawRect(QRectF(x, y, width[c], h));
                p.save();
                p.setClipRect(QRectF(x, y, width[c], h));
                p.drawText(QRectF(x + kPadding, y + kPadding, width[c] - 2 * kPadding, h - 2 * kPadding),
                    cells.value(c), option);
                p.restore();
                x += width[c];
            }
        };
        double y = 0;
        auto drawRow = [&](const QStringList& cells, bool header) {
            const double h = rowHeight(cells, header ? bold : font);
            // A new page starts only when the row would cross the page end and something is
            // already on the page, so the first row of a page is always drawn.
            if (y > 0 && y + h > page.height()) {
                if (!pdf.newPage())
                    throw failed();
                y = 0;
                // Data rows carried onto a new page get the header drawn again above them.
                if (!header && !m_header.isEmpty()) {
                    const double hh = rowHeight(m_header, bold);
                    drawCells(m_header, true, y, hh);
                    y += hh;
                }
            }
            drawCells(cells, header, y, h);
            y += h;
        };
        p.setPen(QPen(Qt::black, 1));
        // With no columns, nothing is drawn.
        if (n > 0) {
            if (!m_header.isEmpty())
                drawRow(m_header, true);
            for (const QStringList& row : m_rows)
                drawRow(row, false);
        }
        if (!p.end())
            throw failed();
    }
    // WriteCheckedFile::Finish reports a write error that the PDF engine passed over, and only
    // without one is the temporary file committed.
    if (const int error = out.Finish())
        throw EFileError(LangText("err_write_file", { where, SystemErrorText(error) }));
    temp.Commit();
}
