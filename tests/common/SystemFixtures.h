#pragma once
#include <QString>

// The process as a German user runs it: QLocale's default German and the C library's locale
// de_DE.UTF-8 (Qt sets the C library's locale from the environment). Where the system has no
// German locale, one is built into a private folder. Both are restored when it ends.
class GermanLocale
{
public:
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    // Empty when the German locale is set, else why it could not be.
    QString Refused() const { return m_refused; }

private:
    QString m_refused;
    QString m_before;
};

// A folder on a small file system of its own, filled but for `room` bytes: a tmpfs mounted in
// a private mount namespace of the calling thread, so nothing outside the test sees it.
// Unmounted when it ends.
class FullDisk
{
public:
    explicit FullDisk(qint64 room = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // Empty when mounted, else why it is not (mounting refused, no rights).
    QString Refused() const { return m_refused; }
    QString Path() const { return m_path; }
    // Writes a file of these bytes there before the disk is filled (a file the user had).
    bool Keep(const QString& name, const QByteArray& bytes);
    // Fills the disk up to its room.
    bool Fill();

private:
    QString m_path;
    QString m_refused;
    qint64 m_room = 0;
    bool m_mounted = false;
};
