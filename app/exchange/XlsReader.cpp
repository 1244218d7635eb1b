#include "exchange/XlsReader.h"

#include "base/Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

XlsReader::XlsReader(const QString& fileName)
    : m_source(QDir::toNativeSeparators(fileName))
{
    if (!QFileInfo(fileName).isFile())
        throw EFileError(QStringLiteral("Cannot open file %1").arg(m_source));
    const int rc = freexl_open(QFile::encodeName(fileName).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        throw EFileError(QStringLiteral("%1 is no Excel 97-2003 workbook, or it is damaged (FreeXL error %2)")
                             .arg(m_source)
                             .arg(rc));
    }
    unsigned int password = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw EFileError(QStringLiteral("%1 is protected by a password").arg(m_source));
    }
    if (freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw EFileError(QStringLiteral("%1 holds no worksheet that can be read").arg(m_source));
    }
}

XlsReader::~XlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

bool XlsReader::ReadRow(QVector<QVariant>& cells)
{
    cells.clear();
    if (unsigned(m_row) >= m_rows)
        return false;
    const unsigned row = unsigned(m_row);
    ++m_row;
    for (unsigned short c = 0; c < m_columns; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, row, c, &v) != FREEXL_OK)
            throw EFileError(QStringLiteral("%1: row %2 cannot be read").arg(m_source).arg(m_row));
        QVariant cell;
        switch (v.type) {
        case FREEXL_CELL_INT:
            cell = double(v.value.int_value);
            break;
        case FREEXL_CELL_DOUBLE:
            cell = v.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            cell = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
            break;
        case FREEXL_CELL_DATE: {
            const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
            cell = d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(v.value.text_value));
            break;
        }
        case FREEXL_CELL_DATETIME: {
            const QDateTime dt
                = QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            cell = dt.isValid() ? QVariant(dt) : QVariant(QString::fromLatin1(v.value.text_value));
            break;
        }
        case FREEXL_CELL_TIME: {
            const QTime t = QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("hh:mm:ss"));
            cell = t.isValid() ? QVariant(t) : QVariant(QString::fromLatin1(v.value.text_value));
            break;
        }
        default:
            break;
        }
        if (!cell.isNull()) {
            if (cells.size() <= c)
                cells.resize(c + 1);
            cells[c] = cell;
        }
    }
    return true;
}
