/*
 * The base of the zip spreadsheet readers. It opens the archive when constructed, and ReadPart
 * opens one entry and points m_xml at it, replacing any previous part. Position and Size read
 * m_part, so ReadPart must come first.
 */
#include "exchange/ZipTableReader.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "exchange/ZipArchive.h"

#include <QDir>

ZipTableReader::ZipTableReader(const QString& fileName, const QString& kind)
    : m_source(QDir::toNativeSeparators(fileName))
    , m_zip(std::make_unique<ZipArchive>(fileName, kind))
{
}

ZipTableReader::~ZipTableReader() = default;

qint64 ZipTableReader::Position() const
{
    return m_part->BytesRead();
}

qint64 ZipTableReader::Size() const
{
    return m_part->StatedSize();
}

void ZipTableReader::ReadPart(const QString& path)
{
    m_part = m_zip->Open(path);
    m_xml.SetDevice(m_part.get(), m_source);
}

void ZipTableReader::FinishPart()
{
    // An XML error is reported with the row reached before the part is drained and checked.
    if (m_xml.hasError())
        damaged(LangText("dmg_xml", { QString::number(m_row) }));
    m_part->Finish();
}

void ZipTableReader::damaged(const QString& what) const
{
    throw EFileError(LangText("err_sheet_damaged", { m_source, what }));
}
