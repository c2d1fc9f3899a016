#ifndef ZELK_SYNCPLAN_H
#define ZELK_SYNCPLAN_H

#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/sync/cardmerge.h"
#include "core/sync/knownversions.h"

#include <QStringList>

// How two versions of a cardfile meet: from which earlier version they are
// merged, and whether the deck simply takes the other. The window's
// following of its file and its conflict copies, the recovery of a journal
// and zelk-tool merge all ask here, so that each rule is written once and
// tested without a window.
//
// The base of a merge is never a guess:
// - the other version grew from the deck's (the lineage says so): the deck
//   is behind it, and merges from the cards it last read or wrote, which
//   with nothing unsaved is a reload;
// - both grew apart from earlier versions the lineage names: their nearest
//   common version (or the merge of several), whose cards this machine's
//   history keeps; when it keeps none, every card of either side is kept;
// - no lineage names the other (another program wrote it, or its lineage
//   has not arrived yet): the version this Zelk last agreed with, the cards
//   it last read or wrote, unless the other holds a card that only older
//   versions of the deck hold: then the newest of those that holds every
//   such card (KnownVersions::newestPossibleBase), never an older one;
// - a conflict copy no lineage names lost a race and may have grown from any
//   earlier version, and so may a version of the file while other machines
//   keep a lineage (its own may come after it): either merges from the
//   oldest kept version of the deck it can have grown from, takes its edits
//   and new cards, and deletes nothing, as what it lacks may be what it
//   never saw; a card changed on both sides since then stands twice, and
//   nothing is lost.
// Merges of versions from the sync folder put the two versions of a card
// changed on both sides in the same order on every machine, so that two
// machines that merge each other's versions write the same file.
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
// What arrivalOf says, with the deck settled where nothing is to be merged:
// the same cards give the deck the file's new stamp, and an empty
// placeholder leaves it its cards, unsaved. A new version is left to the
// caller.
Arrival settleArrival(Deck *deck, const Deck &fromDisk);

// Which rule chose the base of a merge, for the tests and the user's record.
enum class BaseRule {
    Lineage,    // the lineage named it: a common version, or the deck's own
    OlderKept,  // the lineage named versions whose cards no longer are here: older ones
    LastAgreed, // no lineage names the other: the newest version it can have grown from
    OldestPossible, // a copy, or a version whose lineage is late: the oldest it can have grown from
    None,       // none known: every card of either side kept
};

// A new version of the deck's cardfile, read from disk, meets the deck.
struct NewVersion
{
    // The deck reads the version again: nothing of its own is missing from
    // it. Otherwise it takes merged, unsaved.
    bool reload = true;
    BaseRule base = BaseRule::LastAgreed;
    CardMerge::Result merged;
};
// unsaved: the deck holds changes of its own, stored or being typed, or the
// user asked for a merge.
NewVersion meetNewVersion(const KnownVersions &known, const Deck &deck, const Deck &fromDisk,
                          bool unsaved);

// A conflict copy of the deck's cardfile meets the deck.
struct CopyMeeting
{
    // The deck grew from the copy's version: merging it changes nothing,
    // and it is not worth a question.
    bool held = false;
    BaseRule base = BaseRule::None;
    CardMerge::Result merged;
    // The lineage gave the merge its base and no card stands twice: the
    // merge is the one the user would make.
    bool isCertain() const { return base == BaseRule::Lineage && merged.report.isClean(); }
};
bool holdsVersion(const KnownVersions &known, quint64 version);

// Whether a version that no lineage names is better met a little later: a
// Zelk on another machine keeps the lineage beside the file, and a sync
// program may bring a version before the lineage that names it. Met
// before its lineage, a version from elsewhere merges from the version
// this Zelk last agreed with, a base newer than the true one; the caller
// looks again a few times before it takes it in.
bool awaitsLineage(const KnownVersions &known, quint64 version);
constexpr int MostLineageWaits = 5;
CopyMeeting meetConflictCopy(const KnownVersions &known, const Deck &deck,
                             const QStringList &copyCards, quint64 copyHash);

// Two versions and the one they grew from, all given (zelk-tool merge, as
// git's merge driver): a merge three ways from it, ours first.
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
// merged with the file (theirs) as a new version under unsaved changes is:
// the deck then holds the merged cards, unsaved, and stems from the file as
// it is now (its fingerprint, format and cards on disk), with the card on
// display still on display. When the file is unchanged but the journal kept
// no base (an earlier format), the file's cards become the base. Otherwise,
// and when the file is gone or cannot be read, the deck stays as it is.
// The merge's versions are kept in this machine's history as a reload's are.
struct Recorder;
RecoveryMerge meetFileAfterRecovery(const QString &cardfile, Deck *deck, bool *knowsCardsOnDisk,
                                    DeckCursor::Place *place, const Recorder &recorder);
RecoveryMerge meetFileAfterRecovery(const QString &cardfile, Deck *deck, bool *knowsCardsOnDisk,
                                    DeckCursor::Place *place);

// ---- What the deck's versions leave behind

// This machine's id for the lineage, and the clock; a test gives its own.
struct Recorder
{
    QString machineId;
    qint64 nowMs = 0;
    static Recorder here();
};

// Saves the deck as Deck::save does, and records the version written, made
// from the versions the deck stood on, in this machine's history and in the
// lineage beside the file. A history or lineage that cannot be written
// costs a later merge its certainty, never a card, and fails no save.
Status save(Deck *deck, const QString &path, CardFormat format,
            const SafeWrite::Options &options = SafeWrite::Options(),
            const Recorder &recorder = Recorder::here());

// The deck is about to leave the version it last read or wrote for
// another (a reload, a merge): keeps that version's cards for later merges,
// and the new version's too.
void recordLeaving(const KnownVersions &known, const Deck &deck, const Deck &fromDisk,
                   const Recorder &recorder = Recorder::here());

// Takes a conflict copy into the deck: meetConflictCopy, then the deck
// holds the merge, unsaved, and the copy's version is kept in this
// machine's history, the base of a later merge with a version made from
// the merge. A copy the deck holds changes nothing.
CopyMeeting takeConflictCopy(Deck *deck, const KnownVersions &known, const QStringList &copyCards,
                             quint64 copyHash, const Recorder &recorder = Recorder::here());

// Follows a new version of the file into the deck: meetNewVersion, then
// the deck takes the version or the merge, recorded as above.
NewVersion takeNewVersion(Deck *deck, const Deck &fromDisk, bool unsaved,
                          const Recorder &recorder = Recorder::here());

} // namespace SyncPlan

#endif
