#ifndef ZELK_LOCALHISTORYDISK_H
#define ZELK_LOCALHISTORYDISK_H

#include "core/base/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The folder of a cardfile's local history in the state folder, and its
// files, under the state folder's rules: the folder is used only when it is
// a real folder of the user's own that nobody else may enter, and a file in
// it only when it is the user's own regular file that nobody else may
// write, never through a symbolic link.
//
// A file is written under a temporary name and renamed over the old one,
// without fsync: a power cut may cost the newest versions of the history
// (a later merge then lacks a base and keeps both sides' cards), never a
// card of the cardfile, which is synced on its own.
namespace LocalHistoryDisk {

// history-KEY in the state folder.
QString folderOf(const QString &cardfile);

// Why the folder may not be used, or an empty string when it may. A
// missing folder may not.
QString distrust(const QString &folder);
// Makes the folder, private to the user, when it does not exist; succeeds
// when it may then be used.
Status make(const QString &folder);

// The file's bytes when it may be used and holds no more than largest.
std::optional<QByteArray> read(const QString &path, qint64 largest);
// The first count bytes of the file, and its size, when it may be used.
std::optional<QByteArray> readHead(const QString &path, qsizetype count, qint64 *size);
// Replaces the file by bytes; a crash leaves the old file or the new one.
Status write(const QString &path, QByteArrayView bytes);
// Removes the file when it is the user's own regular file, not a link.
void remove(const QString &path);
// Removes the temporary files that a write killed long ago left.
void removeStaleTemporaries(const QString &folder);
// The names in the folder.
QStringList names(const QString &folder);

// Where a write stands, for a test that kills the writer there.
enum class Stage { HalfWritten, Written, Renamed };
using StageHook = void (*)(Stage stage, const QString &path);
void setStageHook(StageHook hook);

} // namespace LocalHistoryDisk

#endif
