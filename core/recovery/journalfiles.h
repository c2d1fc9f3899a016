#ifndef ZELK_JOURNALFILES_H
#define ZELK_JOURNALFILES_H

#include <QString>

class QLockFile;

// Where a cardfile's journals lie and who holds them: their names in the
// state folder (Journal::pathFor and the others in journal.h), the journals
// kept for later or set aside under stamped names, and the lock beside each,
// which the writer takes with these helpers.
namespace JournalFiles {

// Whether the process that holds a lock is still running. A lock whose
// holder died is stale; it may still be there when it could not be removed
// (a full disk), and must then neither hide a journal nor pass for another
// window's.
bool holderIsAlive(const QLockFile &lock);

// QLockFile reads a lock it finds with a plain open, which would wait for
// ever on a FIFO: anything but a regular file there is no lock of Zelk's.
bool isLockPathSafe(const QString &lockPath);

} // namespace JournalFiles

#endif
