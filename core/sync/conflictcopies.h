#ifndef ZELK_CONFLICTCOPIES_H
#define ZELK_CONFLICTCOPIES_H

#include "core/base/status.h"
#include "core/format/cardfile.h"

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
    // The name carries a date alone (Dropbox): made holds no time of day
    // worth showing.
    bool dateOnly = false;
};

// The copy that candidateFileName (a name in the cardfile's folder) is of
// the cardfile at cardfilePath, or nothing when it is none: another name,
// another suffix, or a date or time that does not exist.
std::optional<Copy> parse(const QString &cardfilePath, const QString &candidateFileName);

// A file with a copy's name that is not offered as one, and why.
struct Refused
{
    QString path;
    QString reason; // lower case, without a final stop
};

// The conflict copies of the cardfile, the oldest first. A cardfile reached
// through a symbolic link has its copies beside the file the link leads to,
// where the sync program works. Only the user's own regular files count: a
// sync program makes nothing else, and whatever else bears a copy's name (a
// symbolic link, a FIFO, a folder, another user's file) may have been put
// there by anyone who can write the folder. Those go to *refused, when
// given, with the reason. The cardfile itself is never a copy.
QList<Copy> find(const QString &cardfilePath, QList<Refused> *refused = nullptr);

// Reads a copy as a copy may be read: the user's own regular file, never
// through a link, and only when it reads as a cardfile: in the UTF-8 format
// without bytes that are not UTF-8, and in either format without control
// characters but tab and line feed. Anything else (a file of random bytes
// under a copy's name) is refused with the reason.
Status examine(const Copy &copy, Cardfile::ReadResult *read);

} // namespace ConflictCopies

#endif
