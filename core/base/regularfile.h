#ifndef ZELK_REGULARFILE_H
#define ZELK_REGULARFILE_H

#include <QIODevice>
#include <QString>

#include "core/base/status.h"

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

// Whose regular file openFound() takes.
enum class Owner { User, Anyone };

// Opens, for reading, a file found in a folder that others write too (a
// sync folder): only a regular file itself, never through a symbolic link,
// and by default only one that belongs to the user. After a failure the
// file stays closed, and the reason says what the name stands for.
Status openFound(QFile &file, Owner owner = Owner::User);

// Why a path found in such a folder is not the user's own regular file:
// "it is a symbolic link", "it belongs to another user" and the like; empty
// when it is.
QString notOwnRegularFileReason(const QString &path);

// The path a symbolic link chain leads to, made absolute; the path itself,
// made absolute, when it is no link. The end of the chain need not exist
// (saving through a dangling link creates its target). Empty, with the
// reason, for a chain that loops or runs too long.
QString resolveLinks(const QString &path, QString *reason = nullptr);

} // namespace RegularFile

#endif
