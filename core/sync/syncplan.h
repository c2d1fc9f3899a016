#ifndef ZELK_SYNCPLAN_H
#define ZELK_SYNCPLAN_H

#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/sync/cardmerge.h"

#include <QStringList>

// How two versions of a cardfile meet: from which earlier version they are
// merged, and whether the deck simply takes the other. The window's
// following of its file and its conflict copies, the recovery of a journal
// and zelk-tool merge all ask here, so that each rule is written once and
// tested without a window.
namespace SyncPlan {

// What a version read from the deck's cardfile brings.
enum class Arrival {
    // The cards the deck knows the file by, written again (a sync program
    // touched the file): the deck only takes its new stamp.
    SameCards,
    // No cards while the deck has some: a sync program's placeholder while
    // it fetches the file. Taking it in would empty the deck; the deck
    // keeps its cards, and a save writes them again.
    EmptyPlaceholder,
    // Another version, to be met as meetNewVersion() says.
    NewVersion,
};
Arrival arrivalOf(const Deck &deck, const Deck &fromDisk);

// A new version of the deck's cardfile, read from disk, meets the deck.
struct NewVersion
{
    // Nothing of the deck's own is missing from the version: the deck reads
    // it again. Otherwise it takes merged, unsaved.
    bool reload = true;
    CardMerge::Result merged;
};
// unsaved: the deck holds changes of its own, stored or being typed, or the
// user asked for a merge.
NewVersion meetNewVersion(const Deck &deck, const Deck &fromDisk, bool unsaved);

// The earlier version that the deck and a new version of its file both
// grew from, as far as this Zelk's version history tells. That is the file
// as the deck last read or wrote it, unless this Zelk wrote that version
// and the new one lacks cards that its save brought: whoever wrote it never
// saw that save (another machine whose version a sync program copied
// here), and the merge starts from the version that save was made from, so
// that the save's cards are kept.
QStringList baseForNewVersion(const Deck &deck, const Deck &fromDisk);

// A conflict copy of the deck's cardfile meets the deck: three ways from
// the version both grew from when this Zelk's history knows one, else
// every card of either kept.
CardMerge::Result meetConflictCopy(const Deck &deck, const QStringList &copyCards,
                                   quint64 copyHash);

// Two versions and the one they grew from, all given (zelk-tool merge, as
// git's merge driver): a merge three ways from it.
CardMerge::Result meetWithBase(const QStringList &base, const QStringList &ours,
                               const QStringList &theirs);

// What recovery took from the cardfile as it is now.
struct RecoveryMerge
{
    bool merged = false;
    CardMerge::Report report;
};

// A deck recovered from a journal meets its cardfile as it is now. When the
// file has changed since the deck's cards were last read or written and the
// journal kept those cards (knowsCardsOnDisk), the recovered deck (ours) is
// merged with the file (theirs) on that base: the deck then holds the merged
// cards, unsaved, and stems from the file as it is now (its fingerprint,
// format and cards on disk), with the card on display still on display.
// When the file is unchanged but the journal kept no base (an earlier
// format), the file's cards become the base. Otherwise, and when the file
// is gone or cannot be read, the deck stays as it is.
RecoveryMerge meetFileAfterRecovery(const QString &cardfile, Deck *deck, bool *knowsCardsOnDisk,
                                    DeckCursor::Place *place);

} // namespace SyncPlan

#endif
