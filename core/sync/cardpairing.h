#ifndef ZELK_CARDPAIRING_H
#define ZELK_CARDPAIRING_H

#include <QList>
#include <QStringList>
#include <QStringView>

// Which new cards of a side are edits of which base cards that the side
// dropped, between two cards that the side kept (a gap of the match in
// cardmatch.h). The card-by-card merge (cardmerge.h) takes each pair as an
// edit, the base cards left over as deleted and the side's cards left over
// as inserted.
namespace CardMerge {

// Two cards are alike when they have the same title (an equal first line
// that is not empty: a user knows a card by its title), or else when their
// texts are clearly similar: the Dice coefficient of their words,
// 2 * |A ∩ B| / (|A| + |B|) over the multisets A and B of each card's words
// (runs of letters and digits, letter case counting), is at least one half.
// Only a card's first MaxLikenessWords words take part, so that two long
// cards cost no more than two short ones; two cards without words are not
// similar.
constexpr int MaxLikenessWords = 1000;
bool cardsAlike(QStringView a, QStringView b);

// Gaps with more pairs of cards than this are paired by equal titles only.
constexpr qint64 LargestLikenessGap = 4096;

struct CardPair
{
    int base = 0;
    int side = 0;

    bool operator==(const CardPair &other) const
    {
        return base == other.base && side == other.side;
    }
};

// Pairs the base cards [baseFrom, baseTo) that a side dropped with its new
// cards [sideFrom, sideTo) that stand between the same two kept cards, both
// in order, no two pairs crossing. First alike cards: as many pairs of alike
// cards as there can be in order, and of the ways to have that many, the
// one whose pairs, listed by base card, come first when compared pair by
// pair (by base card, then by side card). Where the gap holds more than
// LargestLikenessGap pairs of cards, each dropped base card instead takes
// the first new card after the last one taken that has its title. The alike
// pairs cut the gap into smaller gaps, where the cards left over pair one
// for one in order as far as both reach: an edit that rewrote a card
// entirely is still an edit. The pairs come sorted.
QList<CardPair> pairDroppedCards(const QStringList &base, int baseFrom, int baseTo,
                                 const QStringList &side, int sideFrom, int sideTo);

} // namespace CardMerge

#endif
