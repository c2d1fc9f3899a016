#ifndef ZELK_FILEWRITE_H
#define ZELK_FILEWRITE_H

#include <QByteArrayView>

#include "core/base/status.h"

class QFileDevice;

// Writing to an open file so that every failure carries the system's
// reason. Qt reports a write that a full disk cut short as a mere short
// count, and its errorString() then says "Unknown error".
namespace FileWrite {

// Writes all of bytes at the file's position, or fails with why not: the
// error the system gave, and for a short count without one, that no space
// is left on the device. Meant for a file opened Unbuffered, whose every
// write reaches the system at once.
Status writeAll(QFileDevice &file, QByteArrayView bytes);

// Puts what was written to the file on disk, with what is needed to read
// it back but not its times (fdatasync).
Status syncData(QFileDevice &file);
// Puts the file on disk, times and all (fsync).
Status sync(QFileDevice &file);

} // namespace FileWrite

#endif
