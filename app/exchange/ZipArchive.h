#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QuaZip;

// A zip file opened for reading (XLSX and ODS are zip files of XML parts).
class ZipArchive
{
public:
    // Throws EFileError naming the file when it is no zip file. kind names the format in the
    // message ("XLSX workbook").
    ZipArchive(const QString& fileName, const QString& kind);
    ~ZipArchive();
    bool Contains(const QString& entry) const;
    // The entry's bytes; throws EFileError when it is missing, damaged or larger than the
    // limit (a small zip can unpack to gigabytes).
    QByteArray Read(const QString& entry) const;
    const QString& FileName() const { return m_fileName; }

    static constexpr qint64 kMaxEntrySize = 512LL * 1024 * 1024;

private:
    QString m_fileName, m_kind;
    std::unique_ptr<QuaZip> m_zip;
};
