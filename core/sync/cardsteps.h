#ifndef ZELK_CARDSTEPS_H
#define ZELK_CARDSTEPS_H

#include "core/document/deck.h"

#include <QStringList>

// How a deck follows another version of its cards (a reload, a merge) as
// a few changes instead of a reset, so that a view of a long deck keeps its
// rows and its places through them.
namespace CardMerge {

// The steps (Updated, InsertedCards, RemovedCards) that, made in their
// order, turn before into after. Two lists of one length that differ in a
// few places are those places updated; otherwise the cards that stay in
// matchCards() are never touched, and the others are updated in place
// where they pair up, and inserted or removed in runs. None when more than half the cards changed
// or more runs than mostRuns would be needed: each run costs a view a pass
// over its rows, and a reset then costs less.
inline constexpr int MostRuns = 64;
Deck::Steps stepsBetween(const QStringList &before, const QStringList &after,
                         int mostRuns = MostRuns);

} // namespace CardMerge

#endif
