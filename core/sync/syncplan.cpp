#include "core/sync/syncplan.h"

#include "core/format/cardfile.h"
#include "core/sync/versionhistory.h"

#include <QSet>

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

QStringList baseForNewVersion(const Deck &deck, const Deck &fromDisk)
{
    const QString fileName = deck.fileName();
    const quint64 ours = deck.fileOnDisk().contentHash;
    const quint64 theirs = fromDisk.fileOnDisk().contentHash;
    if (!deck.fileOnDisk().exists || VersionHistory::grewFrom(fileName, theirs, ours))
        return deck.cardsOnDisk();
    const std::optional<QStringList> older = VersionHistory::commonBase(fileName, ours, theirs);
    if (!older)
        return deck.cardsOnDisk();
    const QSet<QString> before(older->cbegin(), older->cend());
    const QSet<QString> onDisk(fromDisk.cards().cbegin(), fromDisk.cards().cend());
    for (const QString &card : deck.cardsOnDisk()) {
        if (!before.contains(card) && !onDisk.contains(card))
            return *older;
    }
    return deck.cardsOnDisk();
}

NewVersion meetNewVersion(const Deck &deck, const Deck &fromDisk, bool unsaved)
{
    const QStringList base = baseForNewVersion(deck, fromDisk);
    NewVersion meeting;
    if (base != deck.cardsOnDisk() || unsaved)
        meeting.merged = CardMerge::merge(base, deck.cards(), fromDisk.cards());
    meeting.reload = !unsaved
            && (base == deck.cardsOnDisk() || meeting.merged.cards == fromDisk.cards());
    return meeting;
}

CardMerge::Result meetConflictCopy(const Deck &deck, const QStringList &copyCards, quint64 copyHash)
{
    const QString fileName = deck.fileName();
    const quint64 ours = deck.fileOnDisk().contentHash;
    if (deck.fileOnDisk().exists && VersionHistory::grewFrom(fileName, ours, copyHash))
        return CardMerge::merge(copyCards, deck.cards(), copyCards);
    const std::optional<QStringList> base = deck.fileOnDisk().exists
            ? VersionHistory::commonBase(fileName, ours, copyHash)
            : std::nullopt;
    if (base)
        return CardMerge::merge(*base, deck.cards(), copyCards);
    return CardMerge::mergeTwoWay(deck.cards(), copyCards);
}

CardMerge::Result meetWithBase(const QStringList &base, const QStringList &ours,
                               const QStringList &theirs)
{
    return CardMerge::merge(base, ours, theirs);
}

RecoveryMerge meetFileAfterRecovery(const QString &cardfile, Deck *deck, bool *knowsCardsOnDisk,
                                    DeckCursor::Place *place)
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
    CardMerge::Result merged = CardMerge::merge(s.cardsOnDisk, s.cards, read.cards);
    *place = placeAfterMerge(s.cards, merged.cards, *place);
    s.cards = std::move(merged.cards);
    s.fileOnDisk = read.fingerprint;
    s.format = read.format;
    s.cardsOnDisk = std::move(read.cards);
    *deck = Deck::fromSnapshot(std::move(s));
    return RecoveryMerge{true, std::move(merged.report)};
}

} // namespace SyncPlan
