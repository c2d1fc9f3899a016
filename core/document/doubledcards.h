#ifndef ZELK_DOUBLEDCARDS_H
#define ZELK_DOUBLEDCARDS_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Cards that share their title: one card kept twice where both sides of a
// merge changed it, or a card brought in again by an import or by merging
// another cardfile.
namespace DoubledCards {

// A card's first line, whole, which two cards must share to be doubled.
QStringView firstLine(QStringView card);

// Every group of two or more cards whose first lines are the same and not
// empty: the cards' indexes rising, the groups in the order of their first
// cards. Each title is hashed once, so that a million cards take about as
// long as reading them.
QList<QList<int>> groups(const QStringList &cards);

// Two texts that a merge kept side by side, the first right before the second.
struct KeptTwice
{
    QString first;
    QString second;
};

// Where each pair stands in the deck now: the index of its first card, its
// second card right after it; -1 where the deck holds them so no more (one
// was edited or deleted). Where it stands more than once, the first place.
// Each card is hashed once.
QList<int> placesOf(const QStringList &cards, const QList<KeptTwice> &pairs);

} // namespace DoubledCards

#endif
