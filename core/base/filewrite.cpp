/*
 * Wraps writing and syncing of a QFileDevice so that each outcome comes back as a Status with a
 * reason on failure. Writing does not sync: a caller that needs the bytes on disk calls syncData
 * or sync afterwards.
 */
#include "core/base/filewrite.h"

#include <QFileDevice>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace FileWrite {

Status writeAll(QFileDevice &file, QByteArrayView bytes)
{
    // Successful calls need not reset errno, so an older error left here could pass for the reason
    // of a short write.
    errno = 0;
    const qint64 written = file.write(bytes.data(), bytes.size());
    const int writeErrno = errno;
    if (written == bytes.size())
        return Status();
    // Qt names the error only when not a byte was written.
    if (file.error() != QFileDevice::NoError)
        return Status::failure(file.errorString());
    return Status::failure(qt_error_string(writeErrno != 0 ? writeErrno : ENOSPC));
}

Status syncData(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    if (::fdatasync(file.handle()) == 0)
        return Status();
    return Status::failure(qt_error_string(errno));
#else
    return file.flush() ? Status() : Status::failure(file.errorString());
#endif
}

Status sync(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) == 0)
        return Status();
    return Status::failure(qt_error_string(errno));
#else
    return file.flush() ? Status() : Status::failure(file.errorString());
#endif
}

} // namespace FileWrite
