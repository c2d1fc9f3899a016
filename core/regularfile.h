#ifndef ZELK_REGULARFILE_H
#define ZELK_REGULARFILE_H

#include <QIODevice>
#include <QString>

#include "core/status.h"

class QFile;

// Opening only what can hold a cardfile. A FIFO without a writer blocks the
// reader for ever, a terminal waits for typing and a device such as
// /dev/zero pours out bytes without end, and an atomic save would put a
// plain file in a device node's place; so anything but a regular file is
// refused before a byte moves, and the check itself never waits.
namespace RegularFile {

// Why a path was refused: it names something other than a regular file.
// Lower case without a final stop, to stand behind "Cannot read file %1:".
QString notRegularReason();

// Opens file (its name already set) in mode when it names a regular file, a
// symbolic link to one included. After a failure the file stays closed.
Status open(QFile &file, QIODevice::OpenMode mode);

} // namespace RegularFile

#endif
