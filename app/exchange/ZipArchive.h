#pragma once
#include <QIODevice>
#include <QString>
#include <memory>

class QuaZip;
class QuaZipFile;
class ZipEntry;

// A zip file opened for reading (XLSX and ODS are zip files of XML parts).
class ZipArchive
{
public:
    // Throws EFileError naming the file when it is no zip file. kind names the format in the
    // message ("XLSX workbook").
    ZipArchive(const QString& fileName, const QString& kind);
    ~ZipArchive();
    bool Contains(const QString& entry) const;
    // The entry, to be read in pieces (one entry at a time); throws EFileError when it is
    // missing or cannot be opened.
    std::unique_ptr<ZipEntry> Open(const QString& entry) const;
    const QString& FileName() const { return m_fileName; }

    // A small zip can unpack to gigabytes, and XML text is held whole while it is read: an
    // entry unpacks to at most this.
    static constexpr qint64 kMaxEntrySize = 100LL * 1024 * 1024;

private:
    QString m_fileName, m_kind;
    std::unique_ptr<QuaZip> m_zip;
};

// One entry of a zip archive, unpacked as it is read. Reading fails past kMaxEntrySize bytes
// or at damaged data; Check() then throws the error.
class ZipEntry : public QIODevice
{
public:
    ZipEntry(QuaZip* zip, const QString& where, const QString& entry);
    ~ZipEntry() override;
    bool isSequential() const override { return true; }
    // The unpacked size the archive states (for progress only).
    qint64 StatedSize() const { return m_statedSize; }
    // The bytes unpacked so far (a sequential device has no pos()).
    qint64 BytesRead() const { return m_read; }
    // Throws EFileError when reading failed (damaged or too large).
    void Check() const;
    // Reads what is left, closes the entry and throws EFileError when it is damaged (its
    // checksum is tested only once it was read whole).
    void Finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<QuaZipFile> m_file;
    QString m_where, m_entry;
    qint64 m_statedSize = 0;
    qint64 m_read = 0;
    bool m_damaged = false, m_tooLarge = false;
};
