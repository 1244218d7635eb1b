/*
 * Wraps QuaZip for reading. ZipArchive opens the archive and selects entries by name, ignoring
 * case. ZipEntry is a sequential QIODevice over the selected entry; it counts unpacked bytes and
 * turns damage or excess size into flags that stay set until Check throws them. Open selects the
 * archive's current file, so one entry is read at a time. Finish reads the rest of an entry so its
 * checksum is tested when it closes.
 */
#include "exchange/ZipArchive.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

#include <QDir>
#include <QFileInfo>

#include <quazip.h>
#include <quazipfile.h>

ZipArchive::ZipArchive(const QString& fileName, const QString& kind)
    : m_fileName(fileName)
    , m_kind(kind)
    , m_zip(std::make_unique<QuaZip>(fileName))
{
    // A missing path gets a "not found" message instead of one calling the file no zip.
    if (!QFileInfo(fileName).isFile())
        throw EFileError(LangText("err_open_file", { QDir::toNativeSeparators(fileName), LangText("sys_not_found") }));
    if (!m_zip->open(QuaZip::mdUnzip))
        throw EFileError(LangText("err_zip_kind", { QDir::toNativeSeparators(fileName), kind }));
}

ZipArchive::~ZipArchive()
{
    if (m_zip->isOpen())
        m_zip->close();
}

bool ZipArchive::Contains(const QString& entry) const
{
    return m_zip->setCurrentFile(entry, QuaZip::csInsensitive);
}

std::unique_ptr<ZipEntry> ZipArchive::Open(const QString& entry) const
{
    const QString where = QDir::toNativeSeparators(m_fileName);
    if (!m_zip->setCurrentFile(entry, QuaZip::csInsensitive))
        throw EFileError(LangText("err_zip_lacks", { where, m_kind, entry }));
    return std::make_unique<ZipEntry>(m_zip.get(), where, entry);
}

ZipEntry::ZipEntry(QuaZip* zip, const QString& where, const QString& entry)
    : m_file(std::make_unique<QuaZipFile>(zip))
    , m_where(where)
    , m_entry(entry)
{
    if (!m_file->open(QIODevice::ReadOnly))
        throw EFileError(LangText("err_import_zip_damaged", { m_where, m_entry }));
    // The stated size feeds progress only; the limit is checked against bytes actually unpacked.
    m_statedSize = m_file->usize();
    // Opened unbuffered, so each read goes straight to readData and m_read counts exactly what was
    // delivered.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ZipEntry::~ZipEntry()
{
    if (m_file->isOpen())
        m_file->close();
}

qint64 ZipEntry::readData(char* data, qint64 maxSize)
{
    // Once a failure is flagged, every later read fails too, so it cannot be read past.
    if (m_damaged || m_tooLarge || !m_file->isOpen())
        return -1;
    // One byte past the limit tells a file at the limit from one beyond it.
    const qint64 n = m_file->read(data, std::min(maxSize, ZipArchive::kMaxEntrySize + 1 - m_read));
    if (n < 0) {
        m_damaged = true;
        return -1;
    }
    m_read += n;
    if (m_read > ZipArchive::kMaxEntrySize) {
        m_tooLarge = true;
        return -1;
    }
    return n;
}

void ZipEntry::Check() const
{
    if (m_tooLarge)
        throw EFileError(LangText("err_import_zip_too_large",
            { m_where, m_entry, QString::number(ZipArchive::kMaxEntrySize / (1024 * 1024)) }));
    if (m_damaged)
        throw EFileError(LangText("err_import_zip_damaged", { m_where, m_entry }));
}

void ZipEntry::Finish()
{
    char buffer[65536];
    // Reads until the end or a failure; the bytes are thrown away.
    while (m_file->isOpen() && read(buffer, sizeof buffer) > 0) { }
    // Checked before closing, so a too-large entry is reported as such rather than as damaged.
    Check();
    if (m_file->isOpen()) {
        m_file->close();
        // A zip error reported on closing marks the entry damaged.
        if (m_file->getZipError() != 0)
            m_damaged = true;
    }
    Check();
}
