#include "exchange/ZipArchive.h"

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
    if (!QFileInfo(fileName).isFile())
        throw EFileError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(fileName)));
    if (!m_zip->open(QuaZip::mdUnzip))
        throw EFileError(QStringLiteral("%1 is no %2").arg(QDir::toNativeSeparators(fileName), kind));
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

QByteArray ZipArchive::Read(const QString& entry) const
{
    const QString where = QDir::toNativeSeparators(m_fileName);
    if (!m_zip->setCurrentFile(entry, QuaZip::csInsensitive))
        throw EFileError(QStringLiteral("%1 is no %2: it lacks %3").arg(where, m_kind, entry));
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("%1 is damaged: %2 cannot be read").arg(where, entry));
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            file.close();
            throw EFileError(QStringLiteral("%1 is damaged: %2 cannot be read").arg(where, entry));
        }
        if (n == 0)
            break;
        if (out.size() + n > kMaxEntrySize) {
            file.close();
            throw EFileError(QStringLiteral("%1: %2 is too large").arg(where, entry));
        }
        out.append(buffer, n);
    }
    file.close();
    if (file.getZipError() != 0)
        throw EFileError(QStringLiteral("%1 is damaged: %2 cannot be read").arg(where, entry));
    return out;
}
