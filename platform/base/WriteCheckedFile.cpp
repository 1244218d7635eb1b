#include "base/WriteCheckedFile.h"

#include <cerrno>

qint64 WriteCheckedFile::writeData(const char* data, qint64 len)
{
    errno = 0;
    const qint64 written = QFile::writeData(data, len);
    if (written != len)
        noteError();
    return written;
}

void WriteCheckedFile::noteError()
{
    if (m_error == 0)
        m_error = errno != 0 ? errno : EIO;
}

int WriteCheckedFile::Finish()
{
    if (isOpen()) {
        errno = 0;
        if (!flush())
            noteError();
        close();
    } else if (error() != QFileDevice::NoError && m_error == 0) {
        // Closed by its writer: a failed final flush shows only as the file's error.
        m_error = EIO;
    }
    return m_error;
}
