/*
 * Keeps one folder open by descriptor and does its file work relative to that descriptor, so a
 * later change to the folder's path does not redirect it. The constructor opens the folder once
 * and records why that failed. writeNew() then hands back a fresh hidden name, which the caller
 * passes to rename(), link() or remove(). Failures of system calls come back as a Status made from
 * errno.
 */
#include "core/base/openfolder.h"

#include "core/base/filestamp.h"
#include "core/base/filewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries as many names before giving up: each is 64 random bits.
constexpr int MostNameAttempts = 16;
// Base 36 fits 64 bits into at most 13 digits and lower-case letters, since 36^13 exceeds 2^64.
constexpr int NameRadix = 36;

// Reads errno, so it must be called straight after the failed call, before anything else can
// change it.
Status systemFailure()
{
    return Status::failure(qt_error_string(errno));
}

QByteArray hiddenName()
{
    return ".zelk-new-" + QByteArray::number(QRandomGenerator::global()->generate64(), NameRadix);
}

} // namespace

OpenFolder::OpenFolder(const QString &path)
    : m_path(path)
{
    // O_NOFOLLOW guards only the last part of the path; links in the folders above it are still
    // followed.
    m_fd = ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        // With O_DIRECTORY set as well, Linux reports a link here as ENOTDIR rather than ELOOP, so
        // both count. A missing folder (ENOENT) leaves m_noFolder false.
        m_noFolder = errno == ELOOP || errno == ENOTDIR;
        m_error = qt_error_string(errno);
    }
}

OpenFolder::~OpenFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OpenFolder::ownedByUser() const
{
    return isOpen() && FileStamp::ofDescriptor(m_fd).ownedByUser();
}

Status OpenFolder::writeNew(QByteArrayView bytes, QByteArray *name) const
{
    for (int attempt = 0; attempt < MostNameAttempts; ++attempt) {
        const QByteArray candidate = hiddenName();
        // O_EXCL makes the call fail on a taken name instead of opening the file there; EEXIST
        // then leads to another random name.
        const int fd = ::openat(m_fd, candidate.constData(),
                                O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return systemFailure();
        QFile file;
        // From a successful open on, the QFile owns the descriptor and closes it; until then it
        // must be closed by hand.
        if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            remove(candidate);
            return Status::failure(file.errorString());
        }
        const Status written = FileWrite::writeAll(file, bytes);
        file.close();
        // A partly written file is removed, and *name is set only on success, so after a failure
        // the caller has nothing to clean up.
        if (written.failed()) {
            remove(candidate);
            return written;
        }
        *name = candidate;
        return Status();
    }
    return Status::failure(qt_error_string(EEXIST));
}

Status OpenFolder::rename(const QByteArray &from, const QByteArray &to) const
{
    return ::renameat(m_fd, from.constData(), m_fd, to.constData()) == 0 ? Status()
                                                                         : systemFailure();
}

Status OpenFolder::link(const QByteArray &from, const QByteArray &to) const
{
    // The file keeps its old name too, so a caller who wants only the new one must remove from
    // afterwards.
    return ::linkat(m_fd, from.constData(), m_fd, to.constData(), 0) == 0 ? Status()
                                                                          : systemFailure();
}

void OpenFolder::remove(const QByteArray &name) const
{
    ::unlinkat(m_fd, name.constData(), 0);
}

QString OpenFolder::pathOf(const QByteArray &name) const
{
    // With descriptor 7 the result is /proc/self/fd/7/name, which holds only in this process and
    // while this object lives.
    const QString throughDescriptor = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    const bool pinned = isOpen() && QFileInfo(throughDescriptor).isDir();
    return (pinned ? throughDescriptor : m_path) + QLatin1Char('/') + QFile::decodeName(name);
}
