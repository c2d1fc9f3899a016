/*
 * Turns what lstat, stat or fstat reports into a FileStamp. The three factories share stampOf for
 * success and failed for failure, and the comparisons then work on the stored fields without
 * asking the system again. Where Q_OS_UNIX is not defined, the factories return an empty stamp, so
 * no comparison on it succeeds.
 */
#include "core/base/filestamp.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
FileStamp::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileStamp::Kind::Regular;
    if (S_ISLNK(mode))
        return FileStamp::Kind::SymbolicLink;
    if (S_ISFIFO(mode))
        return FileStamp::Kind::Fifo;
    if (S_ISDIR(mode))
        return FileStamp::Kind::Directory;
    return FileStamp::Kind::Other;
}

constexpr qint64 NsPerSecond = 1'000'000'000;

FileStamp stampOf(const struct stat &status)
{
    FileStamp stamp;
    stamp.kind = kindOf(status.st_mode);
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    // Seconds and nanoseconds become one count. Before 1970 the seconds are negative and the
    // nanoseconds still count forwards: -1 s and 999,999,999 ns give -1.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * NsPerSecond + status.st_mtim.tv_nsec;
    stamp.changedNs = qint64(status.st_ctim.tv_sec) * NsPerSecond + status.st_ctim.tv_nsec;
    stamp.owner = uint(status.st_uid);
    return stamp;
}

FileStamp failed()
{
    FileStamp stamp;
    // These two codes mean that nothing is there, so error stays empty. Others, such as EACCES,
    // leave their text, though kind is Missing either way.
    if (errno != ENOENT && errno != ENOTDIR)
        stamp.error = qt_error_string(errno);
    return stamp;
}
#endif

} // namespace

#ifdef Q_OS_UNIX

FileStamp FileStamp::ofPath(const QString &path)
{
    struct stat status;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return failed();
    return stampOf(status);
}

FileStamp FileStamp::ofTarget(const QString &path)
{
    struct stat status;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return failed();
    return stampOf(status);
}

FileStamp FileStamp::ofDescriptor(int descriptor)
{
    struct stat status;
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return failed();
    return stampOf(status);
}

bool FileStamp::ownedByUser() const
{
    // A missing file's owner is 0, which would match root without the exists() test.
    return exists() && owner == uint(::geteuid());
}

#else

FileStamp FileStamp::ofPath(const QString &)
{
    return FileStamp();
}

FileStamp FileStamp::ofTarget(const QString &)
{
    return FileStamp();
}

FileStamp FileStamp::ofDescriptor(int)
{
    return FileStamp();
}

bool FileStamp::ownedByUser() const
{
    return exists();
}

#endif

qint64 FileStamp::modifiedMs() const
{
    // Rounded towards the past, as QFileInfo gives the time.
    const qint64 ms = modifiedNs / 1'000'000;
    // Division truncates towards zero, so -1,500,000 ns gives -1 and is lowered to -2, while an
    // exact -2,000,000 stays -2.
    return modifiedNs < 0 && modifiedNs % 1'000'000 != 0 ? ms - 1 : ms;
}

bool FileStamp::sameVersion(const FileStamp &other) const
{
    return sameFileAndContent(other) && changedNs == other.changedNs;
}

bool FileStamp::sameFileAndContent(const FileStamp &other) const
{
    return exists() && kind == other.kind && device == other.device && inode == other.inode
            && size == other.size && modifiedNs == other.modifiedNs;
}
