#pragma once
#include "exchange/TableReader.h"
#include "exchange/XmlStream.h"

#include <memory>

class ZipArchive;
class ZipEntry;

// What the readers of a spreadsheet in a zip file (XLSX, ODS) share: the file, the XML part
// that holds the rows, unpacked as it is read, and how they say the file is damaged.
class ZipTableReader : public TableReader
{
public:
    ~ZipTableReader() override;
    qint64 Position() const override;
    qint64 Size() const override;

protected:
    // Opens the zip file, a kind of file in the user's words; throws EFileError naming it.
    ZipTableReader(const QString& fileName, const QString& kind);
    ZipArchive& Zip() const { return *m_zip; }
    // From now on m_xml reads the part at path.
    void ReadPart(const QString& path);
    // After the last row: throws when the XML or the part is damaged.
    void FinishPart();
    [[noreturn]] void damaged(const QString& what) const;

    QString m_source; // the file, as the user writes it

private:
    std::unique_ptr<ZipArchive> m_zip;
    std::unique_ptr<ZipEntry> m_part;

protected:
    XmlStream m_xml; // after the part it reads
};
