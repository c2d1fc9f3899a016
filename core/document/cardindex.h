#ifndef ZELK_CARDINDEX_H
#define ZELK_CARDINDEX_H

#include "core/document/deck.h"

// The one rule by which a place in a deck follows a change of the deck, as
// a text editor's moving cursors follow its text: a card inserted or
// deleted before the place moves it, and the card at it going takes it
// away. The cursor, the card view and the card list all go by it.
namespace CardIndex {

// Where the card at index stands after the change: moved along by a card
// that entered or left before it; -1 when it left the deck itself, or the
// deck took other cards altogether. A negative index stays as it is.
int afterChange(int index, const DeckChange &change);

// Where a place between cards stands after the change (gap k lies just
// before card k, gap size() behind the last card): behind the same card as
// before, so that a card entering at the gap goes after it. A deck that
// took other cards altogether keeps the gap as far as sizeAfter reaches.
int gapAfterChange(int gap, const DeckChange &change, int sizeAfter);

} // namespace CardIndex

#endif
