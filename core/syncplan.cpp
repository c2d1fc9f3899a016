/*
 * Decides what a deck does when its file changed on disk or a conflict copy turns up. arrivalOf()
 * sorts the change, and the meet functions merge the cards three ways. The base comes from the
 * version history or the deck's own cardsOnDisk(); a conflict copy without a base is merged two
 * ways.
 */
#include "core/syncplan.h"

#include "core/versionhistory.h"

#include <QSet>

#include <optional>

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
    // A card of ours that neither the older base nor the file has would look deleted by the other
    // side if cardsOnDisk() were the base. With older a, ours a and b, and the file a and c, b
    // calls for the older base.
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
    // merged.cards is compared only when the base is not cardsOnDisk(), and then the merge above
    // has filled it.
    meeting.reload = !unsaved
            && (base == deck.cardsOnDisk() || meeting.merged.cards == fromDisk.cards());
    return meeting;
}

CardMerge::Result meetConflictCopy(const Deck &deck, const QStringList &copyCards, quint64 copyHash)
{
    const QString fileName = deck.fileName();
    const quint64 ours = deck.fileOnDisk().contentHash;
    // The copy is both base and other side, so it brings no changes of its own and the deck's
    // cards stand.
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

} // namespace SyncPlan
