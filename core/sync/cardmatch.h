#ifndef ZELK_CARDMATCH_H
#define ZELK_CARDMATCH_H

#include <QList>
#include <QStringList>

// Which cards of two decks are the same card, for the card-by-card merge
// (cardmerge.h) and for following a place in a deck through a merge.
// Our own, as the merge is: a diff library compares lines of text, not the cards of a deck.
namespace CardMerge {

// For each card of a, the index of the same card in b, or -1: a longest run
// of equal cards in order, found by patience diff with a plain diff in the
// gaps, so that scattered edits of a large deck cost little more than
// reading it.
QList<int> matchCards(const QStringList &a, const QStringList &b);

// For each card of base, the index of the same card in ours and in theirs,
// or -1: matchCards(base, ours) and matchCards(base, theirs), with each card
// of the base hashed once.
struct BaseMatches
{
    QList<int> ours;
    QList<int> theirs;
};
BaseMatches matchBothSides(const QStringList &base, const QStringList &ours,
                           const QStringList &theirs);

} // namespace CardMerge

#endif
