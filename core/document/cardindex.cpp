/*
 * Computes a place's new position from one change alone and keeps no state, so changes must be
 * passed in the order they were announced, each result feeding the next. Cards and gaps differ
 * where the place equals the change's index, and on a reset.
 */
#include "core/document/cardindex.h"

#include <algorithm>

namespace CardIndex {

int afterChange(int index, const DeckChange &change)
{
    if (index < 0)
        return index;
    switch (change.kind) {
    case DeckChange::Kind::Updated:
    // Announced with index -1 after its steps, which have already moved the place.
    case DeckChange::Kind::VersionTaken:
        return index;
    case DeckChange::Kind::Inserted:
    case DeckChange::Kind::Restored:
    case DeckChange::Kind::InsertedCards:
        return index >= change.index ? index + change.count() : index;
    case DeckChange::Kind::Deleted:
        if (index == change.index)
            return -1;
        return index > change.index ? index - 1 : index;
    case DeckChange::Kind::RemovedCards:
        if (index < change.index)
            return index;
        // With three cards removed from 2 on, card 5 becomes 2, while cards 2 to 4 give -1.
        return index >= change.index + change.count() ? index - change.count() : -1;
    case DeckChange::Kind::Reset:
        break;
    }
    return -1;
}

int gapAfterChange(int gap, const DeckChange &change, int sizeAfter)
{
    if (gap < 0)
        return gap;
    switch (change.kind) {
    case DeckChange::Kind::Updated:
    case DeckChange::Kind::VersionTaken:
        return gap;
    case DeckChange::Kind::Inserted:
    case DeckChange::Kind::Restored:
    case DeckChange::Kind::InsertedCards:
        return gap > change.index ? gap + change.count() : gap;
    case DeckChange::Kind::Deleted:
        return gap > change.index ? gap - 1 : gap;
    case DeckChange::Kind::RemovedCards:
        // A gap inside the removed run falls back to its start: gap 4, three removed from 2, gives
        // max(2, 1) = 2.
        return gap > change.index ? std::max(change.index, gap - change.count()) : gap;
    case DeckChange::Kind::Reset:
        break;
    }
    return std::min(gap, sizeAfter);
}

} // namespace CardIndex
