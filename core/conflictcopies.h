#ifndef ZELK_CONFLICTCOPIES_H
#define ZELK_CONFLICTCOPIES_H

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The copies of a cardfile that a sync program left beside it. When two
// machines change a mirrored file before either sees the other's change,
// the sync program keeps one version under the file's name and puts the
// other beside it under a name of its own, made of the file's name, a tag
// with the time and the suffix:
//
//   Syncthing   deck.sync-conflict-20261216-123611-U7AOSZT.zlk
//   Nextcloud   deck (conflicted copy 2026-12-16 123611).zlk
//               deck (conflicted copy Anna 2026-12-16 123611).zlk
//   Dropbox     deck (Anna's laptop's conflicted copy 2026-12-16).zlk
//
// A copy is recognised by its name alone, exactly as the program builds it
// from the cardfile's name (letter case included), so that a copy of
// another cardfile is never taken for one of this cardfile's.
namespace ConflictCopies {

struct Copy
{
    QString path;
    // The sync program that made the copy, by its own name: "Syncthing",
    // "Nextcloud" or "Dropbox".
    QString program;
    // The time in the copy's name, in local time; midnight where the name
    // carries only a date. A time that the local clock skipped when it went
    // forward is the time it read after the jump (2:30 is 3:30 on the night
    // the clock goes from 2:00 to 3:00).
    QDateTime made;
};

// The copy that candidateFileName (a name in the cardfile's folder) is of
// the cardfile at cardfilePath, or nothing when it is none: another name,
// another suffix, or a date or time that does not exist.
std::optional<Copy> parse(const QString &cardfilePath, const QString &candidateFileName);

// The conflict copies of the cardfile in its folder, the oldest first. Only
// regular files count (a symbolic link to one included): a FIFO, a device or
// a folder with a copy's name is passed over, and so is the cardfile itself.
QList<Copy> find(const QString &cardfilePath);

} // namespace ConflictCopies

#endif
