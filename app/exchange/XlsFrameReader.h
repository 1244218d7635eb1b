#pragma once
#include "exchange/TableReader.h"

#include <QByteArray>

// The rows of a worksheet as the XLS helper wrote them (exchange/XlsFrameFormat.h): texts,
// numbers, dates, times. Output that breaks the format is refused with EFileError naming
// the source.
class XlsFrameReader : public TableReader
{
public:
    // source: the workbook the frame was read from, for messages.
    XlsFrameReader(const QByteArray& frame, const QString& source);
    bool ReadRow(QVector<QVariant>& cells) override;
    qint64 Position() const override { return m_row; }
    qint64 Size() const override { return m_rows; }

protected:
    XlsFrameReader() = default;
    void setFrame(const QByteArray& frame, const QString& source);
    QString m_source;

private:
    // The words of the next line; false at the end of the frame.
    QList<QByteArray> nextLine();
    [[noreturn]] void damaged(const char* what) const;
    unsigned number(const QByteArray& word, unsigned limit) const;

    QByteArray m_frame;
    qsizetype m_pos = 0;
    unsigned m_rows = 0;
    unsigned m_columns = 0;
    bool m_ended = false;
};
