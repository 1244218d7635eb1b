/*
 * Replaces a file only once its new content is complete. TempTarget creates a hidden
 * ".name.XXXXXX" file in the target's own folder, so that a rename can move it into place. The
 * caller writes to Path() and then calls Commit, which sets the permissions and renames the file.
 * The destructor deletes the file if Commit never succeeded. WriteFileAtomically does the same for
 * bytes held in memory, through QSaveFile.
 */
#include "exchange/TableWriter.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

TempTarget::TempTarget(const QString& target)
    : m_target(target)
{
    const QFileInfo info(target);
    // A folder is refused before any temporary file is made beside it.
    if (info.isDir())
        throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(target), LangText("sys_is_folder") }));
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The file must outlive this QTemporaryFile object; only its name is kept, in m_temp.
    temp.setAutoRemove(false);
    if (!temp.open())
        throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(target), SystemErrorText(errno) }));
    m_temp = temp.fileName();
}

TempTarget::~TempTarget()
{
    // Reached when writing threw or Commit failed, so no partial file stays behind.
    if (!m_committed && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

void TempTarget::Commit()
{
    // The temporary file is private to its owner; the new file gets what a new file gets, or
    // what the file it replaces had.
    struct stat st;
    if (::stat(QFile::encodeName(m_target).constData(), &st) == 0) {
        ::chmod(QFile::encodeName(m_temp).constData(), st.st_mode & 07777);
    } else {
        // umask can only be read by setting it, so it is restored at once. With umask 022 the new
        // file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(m_temp).constData(), 0666 & ~mask);
    }
    // If the rename fails, the temporary file stays uncommitted and the destructor deletes it.
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(m_target), SystemErrorText(errno) }));
    m_committed = true;
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    const QString path = QDir::toNativeSeparators(fileName);
    if (QFileInfo(fileName).isDir())
        throw EFileError(LangText("err_write_file", { path, LangText("sys_is_folder") }));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(LangText("err_write_file", { path, SystemErrorText(errno) }));
    // commit() alone can report success after its final flush failed: write unbuffered, check.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // errno is read before cancelWriting can change it.
        const QString reason = SystemErrorText(errno);
        file.cancelWriting();
        throw EFileError(LangText("err_write_file", { path, reason }));
    }
    // Until commit succeeds, the existing file is untouched.
    if (!file.commit())
        throw EFileError(LangText("err_write_file", { path, SystemErrorText(errno) }));
}
