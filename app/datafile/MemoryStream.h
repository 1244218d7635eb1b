#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// A growable in-memory byte stream with a position: a read past the end delivers fewer
// bytes than asked for, and the position may be set beyond the end.
class MemoryStream
{
public:
    MemoryStream() = default;
    // Reads bytes (shared, not copied), starting at position.
    explicit MemoryStream(QByteArray bytes, qint64 position = 0)
        : m_bytes(std::move(bytes))
        , m_pos(position)
    {
    }

    qint64 Size() const { return m_bytes.size(); }
    qint64 Position() const { return m_pos; }
    void SetPosition(qint64 position) { m_pos = position; }
    qint64 Remaining() const { return m_pos < Size() ? Size() - m_pos : 0; }
    bool AtEnd() const { return m_pos >= Size(); }

    // Copies up to count bytes and moves on by as many; returns how many came.
    qint64 Read(void* dest, qint64 count);
    // The next count bytes in place, moving on; false (and no move) when fewer remain.
    bool ReadView(qint64 count, QByteArrayView* view);
    // Moves forward, also beyond the end.
    void Skip(qint64 count) { m_pos += count; }
    // Writes at the position, growing the stream.
    void Write(const void* src, qint64 count);
    void Reserve(qint64 size) { m_bytes.reserve(size); }

    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};
