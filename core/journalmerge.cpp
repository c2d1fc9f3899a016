#include "core/journal.h"

#include "core/cardfile.h"
#include "core/cardmerge.h"

#include <algorithm>
#include <utility>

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

namespace Journal {

FileMerge mergeWithFile(Contents *contents)
{
    const Deck &recovered = contents->deck;
    const Fingerprint then = recovered.fileOnDisk();
    if (contents->status != Contents::Status::Recoverable || contents->cardfile.isEmpty()
        || recovered.cameFromVcard() || !then.exists)
        return FileMerge();
    const Fingerprint now = Fingerprint::ofFile(contents->cardfile);
    const bool changed = now != then;
    // Changed, the file is merged on the base the journal kept; unchanged,
    // it gives a journal that kept none its base. Changed without a base,
    // or unchanged with one, there is nothing to take from it.
    const bool takeFromFile = changed ? contents->knowsCardsOnDisk : !contents->knowsCardsOnDisk;
    if (!now.exists || !takeFromFile)
        return FileMerge();
    Cardfile::ReadResult read = Cardfile::read(contents->cardfile);
    if (!read.ok)
        return FileMerge();
    Deck::Snapshot s = recovered.snapshot();
    if (!changed) {
        // Unless it changed since it was looked at, the file holds the
        // cards the deck was read from.
        if (read.fingerprint == then) {
            s.cardsOnDisk = std::move(read.cards);
            contents->deck = Deck::fromSnapshot(std::move(s));
            contents->knowsCardsOnDisk = true;
        }
        return FileMerge();
    }
    CardMerge::Result merged = CardMerge::merge(s.cardsOnDisk, s.cards, read.cards);
    contents->place = placeAfterMerge(s.cards, merged.cards, contents->place);
    s.cards = std::move(merged.cards);
    s.fileOnDisk = read.fingerprint;
    s.format = read.format;
    s.cardsOnDisk = std::move(read.cards);
    contents->deck = Deck::fromSnapshot(std::move(s));
    return FileMerge{true, std::move(merged.report)};
}

} // namespace Journal
