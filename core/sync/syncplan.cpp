#include "core/sync/syncplan.h"

#include "core/format/cardfile.h"
#include "core/base/statefolder.h"
#include "core/sync/cardsteps.h"
#include "core/sync/lineage.h"
#include "core/sync/localhistory.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

#include <optional>

namespace {

// Where the window stands in a merged deck: on our card it stood on, which
// the merge kept; behind the one before it, when the file's side replaced or
// removed the card.
DeckCursor::Place placeAfterMerge(const QStringList &ours, const QStringList &merged,
                                  DeckCursor::Place place)
{
    const QList<int> match = CardMerge::matchCards(ours, merged);
    const auto mergedIndex = [&](int card) {
        if (card >= ours.size())
            return int(merged.size());
        for (int k = card; k >= 0; --k) {
            if (match.at(k) >= 0)
                return match.at(k) + (k == card ? 0 : 1);
        }
        return 0;
    };
    const int size = int(merged.size());
    if (place.card >= 0)
        place.card = size == 0 ? -1 : std::min(mergedIndex(place.card), size - 1);
    if (place.newCardPos >= 0)
        place.newCardPos = std::min(mergedIndex(place.newCardPos), size);
    return place;
}

using Relation = KnownVersions::Relation;
using CardMerge::Order;

// Where a deck and another version of its file meet: how the other stands
// to the deck's versions, as far as the lineage tells. A deck that knows no
// version on disk knows no lineage either.
Relation relationOf(const KnownVersions &known, const Deck &deck, quint64 other)
{
    return deck.fileOnDisk().exists || !deck.mergedFrom().isEmpty() ? known.relationTo(other)
                                                                   : Relation::Unknown;
}

// The deck and a version that grew apart, merged from the versions' common
// past, or two ways when no cards of it are kept.
CardMerge::Result mergeApart(const KnownVersions &known, const Deck &deck, quint64 other,
                             const QStringList &otherCards, SyncPlan::BaseRule *rule)
{
    bool exact = true;
    if (const std::optional<QStringList> common = known.commonBase(other, &exact)) {
        *rule = exact ? SyncPlan::BaseRule::Lineage : SyncPlan::BaseRule::OlderKept;
        return CardMerge::merge(*common, deck.cards(), otherCards, Order::Canonical);
    }
    *rule = SyncPlan::BaseRule::None;
    return CardMerge::mergeTwoWay(deck.cards(), otherCards, Order::Canonical);
}

// The deck's own version, as the base of a merge with one that grew from
// it or that it grew from: the cards it last read or wrote, or, where it
// also holds versions merged in since, the merge of all it stands on (a
// merge from the file alone would take what both sides took from the
// others as two insertions).
QStringList ownBase(const KnownVersions &known, const Deck &deck, Relation relation, quint64 other)
{
    if (relation == Relation::Descends && !deck.mergedFrom().isEmpty())
        return known.commonBase(other).value_or(deck.cardsOnDisk());
    return deck.cardsOnDisk();
}

// A version that may have grown from any version of the deck before its
// own (a conflict copy, which lost a race; a version whose lineage has not
// come yet): from the oldest kept version it can have grown from, taking
// its edits and new cards and deleting nothing, as what it lacks may be what
// it never saw. A card changed on both sides since then stands twice, and
// nothing is lost.
CardMerge::Result mergeUnnamed(const KnownVersions &known, const Deck &deck,
                               const QStringList &otherCards, SyncPlan::BaseRule *rule)
{
    if (const std::optional<QStringList> base = known.oldestPossibleBase(otherCards)) {
        *rule = SyncPlan::BaseRule::OldestPossible;
        return CardMerge::merge(*base, deck.cards(), otherCards, Order::Canonical,
                                CardMerge::TheirDeletions::Refused);
    }
    *rule = SyncPlan::BaseRule::None;
    return CardMerge::mergeTwoWay(deck.cards(), otherCards, Order::Canonical);
}

SyncPlan::NewVersion meet(const KnownVersions &known, const Deck &deck, quint64 theirs,
                          const QStringList &theirCards, bool unsaved)
{
    SyncPlan::NewVersion meeting;
    const Relation relation = relationOf(known, deck, theirs);
    if (relation == Relation::Apart) {
        meeting.merged = mergeApart(known, deck, theirs, theirCards, &meeting.base);
        meeting.reload = !unsaved && meeting.merged.cards == theirCards;
        return meeting;
    }
    if (relation == Relation::Unknown && known.othersKeepLineage()) {
        // Another machine's Zelk wrote it, and its lineage is still on its
        // way: merged as a conflict copy is, losing nothing of either.
        meeting.merged = mergeUnnamed(known, deck, theirCards, &meeting.base);
        meeting.reload = !unsaved && meeting.merged.cards == theirCards;
        return meeting;
    }
    if (relation == Relation::Unknown) {
        // Another program wrote it.
        const std::optional<QStringList> base = known.newestPossibleBase(theirCards);
        meeting.base = base ? SyncPlan::BaseRule::LastAgreed : SyncPlan::BaseRule::None;
        const bool agreed = base && *base == deck.cardsOnDisk();
        // Nothing of the deck's own to keep: its cards are the base, and the
        // merge would only give the other's.
        if (!unsaved && agreed) {
            meeting.merged.cards = theirCards;
            return meeting;
        }
        meeting.merged = base ? CardMerge::merge(*base, deck.cards(), theirCards, Order::Canonical)
                              : CardMerge::mergeTwoWay(deck.cards(), theirCards, Order::Canonical);
        meeting.reload = !unsaved && meeting.merged.cards == theirCards;
        return meeting;
    }
    // Behind the new version, or it is one the deck grew from: the deck's
    // own version is the base.
    meeting.base = SyncPlan::BaseRule::Lineage;
    meeting.reload = !unsaved;
    if (unsaved)
        meeting.merged = CardMerge::merge(ownBase(known, deck, relation, theirs), deck.cards(),
                                          theirCards, Order::Canonical);
    return meeting;
}

LocalHistory::Kind kindOfSave(const VersionRecord &record)
{
    return record.parents.size() > 1 ? LocalHistory::Kind::Merged : LocalHistory::Kind::Saved;
}

// Keeps a version in this machine's history, with its cards unless they
// are kept already; a version it holds already keeps what it was.
void keep(const KnownVersions &known, const QString &cardfile, const VersionRecord &record,
          LocalHistory::Kind kind, const QStringList &cards)
{
    const bool kept = known.history().hasCards(record.version.hash);
    for (const LocalHistory::Entry &entry : known.history().entries()) {
        if (entry.record.version == record.version) {
            if (kept)
                return;
            kind = entry.kind;
        }
    }
    // Without a history nothing is lost but a later merge's certainty.
    (void)LocalHistory::record(cardfile,
                               LocalHistory::Entry{record, kind, qint64(cards.size()), kept},
                               kept ? nullptr : &cards);
}

// The version the deck leaves and the one it takes, with their cards.
void keepBothVersions(const KnownVersions &known, const QString &cardfile, const Deck &deck,
                      quint64 taken, const QStringList &takenCards,
                      const SyncPlan::Recorder &recorder)
{
    if (deck.fileOnDisk().exists)
        keep(known, cardfile, known.recordOf(deck.fileOnDisk().contentHash, recorder.nowMs - 1),
             LocalHistory::Kind::Read, deck.cardsOnDisk());
    keep(known, cardfile, known.recordOf(taken, recorder.nowMs), LocalHistory::Kind::Read,
         takenCards);
}

} // namespace

namespace SyncPlan {

Arrival arrivalOf(const Deck &deck, const Deck &fromDisk)
{
    if (fromDisk.fileOnDisk().contentHash == deck.fileOnDisk().contentHash
        && fromDisk.fileOnDisk().size == deck.fileOnDisk().size)
        return Arrival::SameCards;
    if (fromDisk.isEmpty() && !deck.isEmpty())
        return Arrival::EmptyPlaceholder;
    return Arrival::NewVersion;
}

Arrival settleArrival(Deck *deck, const Deck &fromDisk)
{
    const Arrival arrival = arrivalOf(*deck, fromDisk);
    if (arrival == Arrival::SameCards)
        deck->adoptFileOnDisk(fromDisk.fileOnDisk());
    else if (arrival == Arrival::EmptyPlaceholder)
        deck->keepCardsOverEmptyVersion(fromDisk);
    return arrival;
}

NewVersion meetNewVersion(const KnownVersions &known, const Deck &deck, const Deck &fromDisk,
                          bool unsaved)
{
    return meet(known, deck, fromDisk.fileOnDisk().contentHash, fromDisk.cards(), unsaved);
}

bool holdsVersion(const KnownVersions &known, quint64 version)
{
    return known.relationTo(version) == Relation::Held;
}

bool awaitsLineage(const KnownVersions &known, quint64 version)
{
    return known.othersKeepLineage() && !known.knows(version);
}

CopyMeeting meetConflictCopy(const KnownVersions &known, const Deck &deck,
                             const QStringList &copyCards, quint64 copyHash)
{
    CopyMeeting meeting;
    switch (relationOf(known, deck, copyHash)) {
    case Relation::Held:
        meeting.held = true;
        meeting.base = BaseRule::Lineage;
        meeting.merged.cards = deck.cards();
        break;
    case Relation::Descends:
        meeting.base = BaseRule::Lineage;
        meeting.merged = CardMerge::merge(ownBase(known, deck, Relation::Descends, copyHash),
                                          deck.cards(), copyCards, Order::Canonical);
        break;
    case Relation::Apart:
        meeting.merged = mergeApart(known, deck, copyHash, copyCards, &meeting.base);
        break;
    case Relation::Unknown:
        meeting.merged = mergeUnnamed(known, deck, copyCards, &meeting.base);
        break;
    }
    return meeting;
}

CardMerge::Result meetWithBase(const QStringList &base, const QStringList &ours,
                               const QStringList &theirs)
{
    return CardMerge::merge(base, ours, theirs, Order::OursFirst);
}

RecoveryMerge meetFileAfterRecovery(const QString &cardfile, Deck *deck, bool *knowsCardsOnDisk,
                                    DeckCursor::Place *place, const Recorder &recorder)
{
    const Deck &recovered = *deck;
    const Fingerprint then = recovered.fileOnDisk();
    if (cardfile.isEmpty() || recovered.cameFromVcard() || !then.exists)
        return RecoveryMerge();
    const Fingerprint now = Fingerprint::ofFile(cardfile);
    const bool changed = now != then;
    // Changed, the file is merged on the base the journal kept; unchanged,
    // it gives a journal that kept none its base. Changed without a base,
    // or unchanged with one, there is nothing to take from it.
    const bool takeFromFile = changed ? *knowsCardsOnDisk : !*knowsCardsOnDisk;
    if (!now.exists || !takeFromFile)
        return RecoveryMerge();
    Cardfile::ReadResult read = Cardfile::read(cardfile);
    if (!read.ok)
        return RecoveryMerge();
    Deck::Snapshot s = recovered.snapshot();
    if (!changed) {
        // Unless it changed since it was looked at, the file holds the
        // cards the deck was read from.
        if (read.fingerprint == then) {
            s.cardsOnDisk = std::move(read.cards);
            *deck = Deck::fromSnapshot(std::move(s));
            *knowsCardsOnDisk = true;
        }
        return RecoveryMerge();
    }
    const KnownVersions known = KnownVersions::of(recovered, cardfile);
    NewVersion meeting = meet(known, recovered, read.fingerprint.contentHash, read.cards, true);
    keepBothVersions(known, cardfile, recovered, read.fingerprint.contentHash, read.cards, recorder);
    *place = placeAfterMerge(s.cards, meeting.merged.cards, *place);
    s.cards = std::move(meeting.merged.cards);
    // The merge holds the version the journal stood on, besides the file's.
    if (!s.mergedFrom.contains(then.contentHash))
        s.mergedFrom.append(then.contentHash);
    s.mergedFrom.removeAll(read.fingerprint.contentHash);
    s.fileOnDisk = read.fingerprint;
    s.format = read.format;
    s.cardsOnDisk = std::move(read.cards);
    *deck = Deck::fromSnapshot(std::move(s));
    return RecoveryMerge{true, std::move(meeting.merged.report)};
}

RecoveryMerge meetFileAfterRecovery(const QString &cardfile, Deck *deck, bool *knowsCardsOnDisk,
                                    DeckCursor::Place *place)
{
    return meetFileAfterRecovery(cardfile, deck, knowsCardsOnDisk, place, Recorder::here());
}

Recorder Recorder::here()
{
    return Recorder{StateFolder::machineId(), QDateTime::currentMSecsSinceEpoch()};
}

Status save(Deck *deck, const QString &path, CardFormat format, const SafeWrite::Options &options,
            const Recorder &recorder)
{
    // What the save is made from, as the deck stands before it. Only what
    // the save replaces is held: a copy of the deck's cards would make the
    // next change copy them all.
    const bool sameFile = !deck->fileName().isEmpty()
            && StateFolder::resolvedCardfilePath(deck->fileName())
                    == StateFolder::resolvedCardfilePath(path);
    const Fingerprint madeFromFile = deck->fileOnDisk();
    const QStringList madeFromCards = deck->cardsOnDisk();
    QList<quint64> madeFrom;
    if (sameFile && madeFromFile.exists)
        madeFrom.append(madeFromFile.contentHash);
    if (sameFile)
        madeFrom += deck->mergedFrom();
    const KnownVersions known = sameFile ? KnownVersions::of(*deck) : KnownVersions::of(Deck());
    if (Status saved = deck->save(path, format, options); saved.failed())
        return saved;
    const quint64 written = deck->fileOnDisk().contentHash;
    // The same bytes written again are no new version.
    if (madeFrom == QList<quint64>{written})
        return Status();
    if (sameFile && madeFromFile.exists) {
        // The version the save leaves behind is a later merge's base.
        keep(known, path, known.recordOf(madeFromFile.contentHash, recorder.nowMs - 1),
             LocalHistory::Kind::Read, madeFromCards);
    }
    VersionRecord record{VersionRef{written, recorder.nowMs}, {}};
    for (const quint64 version : std::as_const(madeFrom))
        record.parents.append(known.refOf(version, recorder.nowMs - 1));
    keep(known, path, record, kindOfSave(record), deck->cards());
    if (!recorder.machineId.isEmpty() && Lineage::isKeptFor(path))
        (void)Lineage::append(path, recorder.machineId, record);
    return Status();
}

void recordLeaving(const KnownVersions &known, const Deck &deck, const Deck &fromDisk,
                   const Recorder &recorder)
{
    if (deck.fileName().isEmpty() || deck.cameFromVcard())
        return;
    keepBothVersions(known, deck.fileName(), deck, fromDisk.fileOnDisk().contentHash,
                     fromDisk.cards(), recorder);
}

CopyMeeting takeConflictCopy(Deck *deck, const KnownVersions &known, const QStringList &copyCards,
                             quint64 copyHash, const Recorder &recorder)
{
    CopyMeeting meeting = meetConflictCopy(known, *deck, copyCards, copyHash);
    if (meeting.held)
        return meeting;
    if (!deck->fileName().isEmpty() && !deck->cameFromVcard())
        keep(known, deck->fileName(), known.recordOf(copyHash, recorder.nowMs),
             LocalHistory::Kind::Read, copyCards);
    deck->takeMergedCards(meeting.merged.cards, copyHash);
    return meeting;
}

NewVersion takeNewVersion(Deck *deck, const Deck &fromDisk, bool unsaved, const Recorder &recorder)
{
    const KnownVersions known = KnownVersions::of(*deck);
    NewVersion meeting = meetNewVersion(known, *deck, fromDisk, unsaved);
    recordLeaving(known, *deck, fromDisk, recorder);
    if (meeting.reload) {
        deck->takeVersionFromDisk(fromDisk, CardMerge::stepsBetween(deck->cards(), fromDisk.cards()));
    } else {
        const QStringList &merged = meeting.merged.cards;
        deck->takeMergeWithDisk(merged, fromDisk, CardMerge::stepsBetween(deck->cards(), merged));
    }
    return meeting;
}

} // namespace SyncPlan
