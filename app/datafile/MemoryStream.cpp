/*
 * Treats a byte array as a stream with one position: reads stop at its end, and writes there
 * extend it.
 */
#include "datafile/MemoryStream.h"

#include <cstring>

qint64 MemoryStream::Read(void* dest, qint64 count)
{
    // Reads at most what remains: asking for 10 bytes with 4 left copies 4 and returns 4.
    const qint64 n = count <= 0 ? 0 : std::min(count, Remaining());
    if (n > 0)
        std::memcpy(dest, m_bytes.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

bool MemoryStream::ReadView(qint64 count, QByteArrayView* view)
{
    if (count < 0 || count > Remaining())
        return false;
    *view = QByteArrayView(m_bytes.constData() + (count ? m_pos : 0), count);
    m_pos += count;
    return true;
}

void MemoryStream::Write(const void* src, qint64 count)
{
    if (count <= 0)
        return;
    if (m_pos == Size()) {
        m_bytes.append(static_cast<const char*>(src), count);
    } else {
        // A write running past the end grows the array first: position 8, size 10 and 4 bytes give
        // size 12.
        if (m_pos + count > Size())
            m_bytes.resize(m_pos + count, '\0');
        std::memcpy(m_bytes.data() + m_pos, src, size_t(count));
    }
    m_pos += count;
}
