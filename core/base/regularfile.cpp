/*
 * Opens files only once they have proved to be regular ones, and words the reason when they have
 * not. On Unix both open() and openFound() go through openDescriptor(), which opens first,
 * examines the descriptor and gives it to the QFile only if it passes; elsewhere the check is made
 * by path before opening. Reasons travel as strings in which empty means success, and become a
 * Status at the public functions. resolveLinks() stands apart and only works on paths.
 */
#include "core/base/regularfile.h"

#include "core/base/filestamp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RegularFile {

QString notRegularReason()
{
    return QCoreApplication::translate("RegularFile", "not a regular file");
}

namespace {

// Linux gives up after as many.
constexpr int MostLinksFollowed = 40;

// Empty only for a regular file that belongs to the user; callers take an empty result as
// acceptance.
QString foundReason(const FileStamp &stamp)
{
    switch (stamp.kind) {
    // A stamp also counts as missing when the look itself failed; its error then says more than
    // that the file is gone.
    case FileStamp::Kind::Missing:
        return stamp.error.isEmpty()
                ? QCoreApplication::translate("RegularFile", "it no longer exists")
                : stamp.error;
    case FileStamp::Kind::SymbolicLink:
        return QCoreApplication::translate("RegularFile", "it is a symbolic link");
    case FileStamp::Kind::Regular:
        if (!stamp.ownedByUser())
            return QCoreApplication::translate("RegularFile", "it belongs to another user");
        return QString();
    case FileStamp::Kind::Fifo:
    case FileStamp::Kind::Directory:
    case FileStamp::Kind::Other:
        break;
    }
    return QCoreApplication::translate("RegularFile", "it is not a regular file");
}

} // namespace

// Tells only how the path stood at the time of the look. A caller about to read the file should
// rely on openFound(), which checks what it has actually opened.
QString notOwnRegularFileReason(const QString &path)
{
    return foundReason(FileStamp::ofPath(path));
}

QString resolveLinks(const QString &path, QString *reason)
{
    QFileInfo info(path);
    // The count is checked before each further step, so a chain of 40 links resolves and one of 41
    // fails. A loop never stops being a link and ends the same way.
    for (int followed = 0; info.isSymbolicLink(); ++followed) {
        // symLinkTarget() gives an absolute path, so a relative target is already taken from the
        // link's own folder.
        const QString target = info.symLinkTarget();
        if (followed == MostLinksFollowed || target.isEmpty()) {
            if (reason)
                *reason = qt_error_string(ELOOP);
            return QString();
        }
        info.setFile(target);
    }
    // Only links in the last part of the path were followed; a linked folder above it stays in the
    // result as written.
    return info.absoluteFilePath();
}

#ifdef Q_OS_UNIX

namespace {

// Takes over just the direction of access. O_CREAT is not among the flags, so opening a missing
// file fails even for writing.
int accessFlags(QIODevice::OpenMode mode)
{
    // ReadWrite is both bits together, so this must be tested before WriteOnly alone, or such a
    // file would be opened without reading.
    if (mode.testFlag(QIODevice::ReadOnly) && mode.testFlag(QIODevice::WriteOnly))
        return O_RDWR;
    return mode.testFlag(QIODevice::WriteOnly) ? O_WRONLY : O_RDONLY;
}

// Follow accepts a link and any owner, Refuse wants the user's own file and no link, and
// RefuseAnyOwner drops only the question of the owner.
enum class Links { Follow, Refuse, RefuseAnyOwner };

// The type is asked of the open descriptor, not of the name beforehand, so
// that nothing can be swapped in between the look and the open. Opening
// without blocking is what lets a FIFO with no writer be looked at at all.
QString openDescriptor(const QString &path, QIODevice::OpenMode mode, int *descriptor,
                       Links links = Links::Follow)
{
    const bool refuse = links != Links::Follow;
    const int noFollow = refuse ? O_NOFOLLOW : 0;
    // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling terminal of the
    // process.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          accessFlags(mode) | noFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW meets a link as ELOOP; what stands there says it better.
        if (refuse && errno == ELOOP)
            return foundReason(FileStamp::ofPath(path));
        return qt_error_string(errno);
    }
    struct stat status;
    QString reason;
    if (::fstat(fd, &status) != 0)
        reason = qt_error_string(errno);
    else if (links == Links::Refuse)
        reason = foundReason(FileStamp::ofDescriptor(fd));
    else if (refuse && !S_ISREG(status.st_mode))
        reason = foundReason(FileStamp::ofDescriptor(fd));
    else if (!S_ISREG(status.st_mode))
        reason = notRegularReason();
    // Reads and writes of a regular file ignore the flag; it is cleared all
    // the same, so that the descriptor is an ordinary one.
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = qt_error_string(errno);
    // The descriptor is handed out only when no reason was found; otherwise it is closed here and
    // *descriptor stays as the caller set it.
    if (!reason.isEmpty()) {
        ::close(fd);
        return reason;
    }
    *descriptor = fd;
    return QString();
}

} // namespace

Status open(QFile &file, QIODevice::OpenMode mode)
{
    int fd = -1;
    const QString reason = openDescriptor(file.fileName(), mode, &fd);
    if (!reason.isEmpty())
        return Status::failure(reason);
    // AutoCloseHandle gives the descriptor to the QFile only when this succeeds, hence the close
    // by hand on failure.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(file.errorString());
    }
    return Status();
}

Status openFound(QFile &file, Owner owner)
{
    int fd = -1;
    // Both kinds of owner refuse links; Owner::Anyone merely skips the comparison with the user.
    const QString reason = openDescriptor(file.fileName(), QIODevice::ReadOnly, &fd,
                                          owner == Owner::User ? Links::Refuse
                                                               : Links::RefuseAnyOwner);
    if (!reason.isEmpty())
        return Status::failure(reason);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(file.errorString());
    }
    return Status();
}

#else

Status openFound(QFile &file, Owner)
{
    return open(file, QIODevice::ReadOnly | QIODevice::Unbuffered);
}

Status open(QFile &file, QIODevice::OpenMode mode)
{
    // QFileInfo looks through a link at its target, so a link to a regular file passes. A missing
    // file passes too, and the open below decides what becomes of it.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return Status::failure(notRegularReason());
    if (!file.open(mode))
        return Status::failure(file.errorString());
    return Status();
}

#endif

} // namespace RegularFile
