#ifndef ZELK_CONFLICTREPORT_H
#define ZELK_CONFLICTREPORT_H

#include "core/sync/cardmerge.h"

#include <QString>
#include <QStringList>

// How the cards that a merge kept twice are named, alike in the window's
// boxes (a version from disk, a conflict copy, a recovered journal) and in
// zelk-tool merge: a sentence that counts them, then for each our card of
// the two, by its number in the merged deck and its title. The texts go
// through the "ConflictReport" catalogue context; zelk-tool loads no
// catalogue and so says them in English.
namespace ConflictReport {

struct Listing
{
    QString summary;      // "1 card was changed on both sides …"
    QStringList cards;    // "Card 2 "Bob"", one a conflict
    QString more;         // "and 3 more" when the list was cut short, else empty

    // The summary, then each card and the rest on a line of its own.
    QString text() const;
};

// Lists at most mostListed conflicts (every one for a negative number).
Listing of(const CardMerge::Result &merged, int mostListed = -1);

} // namespace ConflictReport

#endif
