#include "exchange/PdfTableWriter.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/DataRules.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace
{
constexpr int kResolution = 300;
constexpr double kMarginMm = 15.0;
constexpr double kPadding = 12.0; // device units, about 1 mm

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

void PdfTableWriter::Finish()
{
    const QString where = QDir::toNativeSeparators(m_fileName);
    TempTarget temp(m_fileName);
    {
        QPdfWriter pdf(temp.Path());
        pdf.setResolution(kResolution);
        pdf.setTitle(QStringLiteral("Export"));
        pdf.setCreator(QStringLiteral("Tavindor Nelvo"));
        const bool landscape = m_columns.size() > 6;
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
        QPainter p;
        if (!p.begin(&pdf))
            throw EFileError(LangText("err_write_file", { where, QString() }));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8);
        p.setFont(font);
        QFont bold = font;
        bold.setBold(true);
        const QRectF page = QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        const int n = int(m_columns.size());
        if (n == 0) {
            p.end();
            temp.Commit();
            return;
        }
        // Column widths from their longest line, shared out when they do not fit the page.
        QFontMetricsF fm(font, &pdf);
        QFontMetricsF fmBold(bold, &pdf);
        QVector<double> width(n, mm(10));
        auto measure = [&](const QStringList& cells, const QFontMetricsF& fm) {
            for (int c = 0; c < n && c < cells.size(); ++c)
                for (const QString& line : cells.at(c).split(u'\n'))
                    width[c] = std::max(width[c], std::min(fm.horizontalAdvance(line) + 2 * kPadding + mm(1), mm(80)));
        };
        measure(m_header, fmBold);
        for (int r = 0; r < m_rows.size() && r < 2000; ++r)
            measure(m_rows.at(r), fm);
        double total = 0;
        for (double w : width)
            total += w;
        if (total > page.width())
            for (double& w : width)
                w *= page.width() / total;

        auto rowHeight = [&](const QStringList& cells, const QFontMetricsF& fm) {
            double h = fm.height() + 2 * kPadding;
            for (int c = 0; c < n && c < cells.size(); ++c) {
                const QRectF r = fm.boundingRect(
                    QRectF(0, 0, width[c] - 2 * kPadding, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, cells.at(c));
                h = std::max(h, std::min(r.height() + 2 * kPadding, page.height() / 2));
            }
            return h;
        };
        double y = 0;
        auto drawRow = [&](const QStringList& cells, bool header) {
            const double h = rowHeight(cells, header ? fmBold : fm);
            if (y > 0 && y + h > page.height()) {
                if (!pdf.newPage())
                    throw EFileError(LangText("err_write_file", { where, QString() }));
                y = 0;
                if (!header && !m_header.isEmpty()) {
                    p.setFont(bold);
                    const double hh = rowHeight(m_header, fmBold);
                    double x = 0;
                    for (int c = 0; c < n; ++c) {
                        p.drawRect(QRectF(x, y, width[c], hh));
                        p.drawText(QRectF(x + kPadding, y + kPadding, width[c] - 2 * kPadding, hh - 2 * kPadding),
                            Qt::TextWordWrap | Qt::TextWrapAnywhere, m_header.value(c));
                        x += width[c];
                    }
                    y += hh;
                    p.setFont(font);
                }
            }
            p.setFont(header ? bold : font);
            double x = 0;
            for (int c = 0; c < n; ++c) {
                const bool number = !header && DataRules::IsNumberType(m_columns.at(c).def.DataType);
                p.drawRect(QRectF(x, y, width[c], h));
                p.save();
                p.setClipRect(QRectF(x, y, width[c], h));
                p.drawText(QRectF(x + kPadding, y + kPadding, width[c] - 2 * kPadding, h - 2 * kPadding),
                    int(number ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap | Qt::TextWrapAnywhere,
                    cells.value(c));
                p.restore();
                x += width[c];
            }
            y += h;
        };
        p.setPen(QPen(Qt::black, 1));
        if (!m_header.isEmpty())
            drawRow(m_header, true);
        for (const QStringList& row : m_rows)
            drawRow(row, false);
        if (!p.end())
            throw EFileError(LangText("err_write_file", { where, QString() }));
    }
    temp.Commit();
}
