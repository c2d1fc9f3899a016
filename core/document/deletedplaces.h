#ifndef ZELK_DELETEDPLACES_H
#define ZELK_DELETEDPLACES_H

#include "core/document/deck.h"

#include <QList>
#include <QStringList>

// Where the deleted cards of a deck go back once the deck holds other cards
// (a reload, a merge): each behind the card it would have followed in the
// old deck, found again by its text in the new one (the nearest of equal
// cards), or at its old place as far as the new deck reaches when that card
// is gone. A card that stood first stays first.
//
// The cards go back the latest first, so each earlier one's place counts
// the later ones as back already, in the old deck and in the new.
namespace DeletedPlaces {

void follow(QList<DeletedCard> &deleted, const QStringList &oldCards, const QStringList &newCards);

} // namespace DeletedPlaces

#endif
