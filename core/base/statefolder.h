#ifndef ZELK_STATEFOLDER_H
#define ZELK_STATEFOLDER_H

#include <QIODevice>
#include <QString>
#include <QStringView>

#include "core/base/status.h"

class QFile;

// The user's own folder for what Zelk keeps between runs beyond the
// settings: recovery journals and the backups of files being rewritten in
// place. Whatever lies there can replace a cardfile's content, so, as ssh
// does with its own folders, Zelk uses the folder only when it belongs to
// the user and nobody else may write in it, and a file in it only when the
// same holds for the file.
namespace StateFolder {

// $XDG_STATE_HOME/zelk, by default ~/.local/state/zelk.
QString path();

// Why the folder may not be used, or an empty string when it may (also
// when it does not exist yet).
QString distrustReason();

// Makes the folder, private to the user, when it does not exist. Succeeds
// when it exists and may be used.
Status make();

// Opens a file in the folder (its name already set) when the folder may be
// used and the file is a regular file that belongs to the user and that
// nobody else may write. Never waits, whatever the name stands for. After
// a failure the file stays closed.
Status openFile(QFile &file, QIODevice::OpenMode mode);

// Whether a file in the folder may be used, as openFile would decide; a
// missing file may not.
bool isUsableFile(const QString &filePath);

// The one rule that names every file the state folder keeps for a
// cardfile (its journal, its backup, its version history): the cardfile's
// absolute path with every symbolic link resolved, its folder's and its
// own, so that whichever way the file is reached it finds the same files.
QString resolvedCardfilePath(const QString &cardfile);
// A hex SHA-256 of the resolved path: the part of those names that tells
// one cardfile from another.
QString cardfileKey(const QString &cardfile);

// The digits of a machine id.
constexpr int MachineIdDigits = 32;

// This machine's id, for naming what it writes where other machines see it:
// 128 random bits in lower-case hex, made once and kept in the file
// "machine-id". Two processes that make it at once both end up with the one
// written first; a file there that holds no id or may not be used is
// replaced by a new one. Empty when the folder may not be used.
QString machineId();
// Whether the text is a machine id as machineId() makes them.
bool isMachineId(QStringView text);

// Syncs a folder, so that a file just created or renamed in it keeps its
// name after a power cut; a failure carries the system's reason.
Status syncFolder(const QString &folder);

} // namespace StateFolder

#endif
