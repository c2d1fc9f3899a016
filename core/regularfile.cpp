#include "core/regularfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RegularFile {

QString notRegularReason()
{
    return QCoreApplication::translate("RegularFile", "not a regular file");
}

#ifdef Q_OS_UNIX

namespace {

int accessFlags(QIODevice::OpenMode mode)
{
    if (mode.testFlag(QIODevice::ReadOnly) && mode.testFlag(QIODevice::WriteOnly))
        return O_RDWR;
    return mode.testFlag(QIODevice::WriteOnly) ? O_WRONLY : O_RDONLY;
}

// The type is asked of the open descriptor, not of the name beforehand, so
// that nothing can be swapped in between the look and the open. Opening
// without blocking is what lets a FIFO with no writer be looked at at all.
QString openDescriptor(const QString &path, QIODevice::OpenMode mode, int *descriptor)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          accessFlags(mode) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat status;
    QString reason;
    if (::fstat(fd, &status) != 0)
        reason = qt_error_string(errno);
    else if (!S_ISREG(status.st_mode))
        reason = notRegularReason();
    // Reads and writes of a regular file ignore the flag; it is cleared all
    // the same, so that the descriptor is an ordinary one.
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = qt_error_string(errno);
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
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(file.errorString());
    }
    return Status();
}

#else

Status open(QFile &file, QIODevice::OpenMode mode)
{
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return Status::failure(notRegularReason());
    if (!file.open(mode))
        return Status::failure(file.errorString());
    return Status();
}

#endif

} // namespace RegularFile
