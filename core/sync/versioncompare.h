#ifndef ZELK_VERSIONCOMPARE_H
#define ZELK_VERSIONCOMPARE_H

#include <QList>
#include <QStringList>

// Which cards an earlier version of a cardfile holds that the deck does not,
// as the user brings cards back from it. A card of the version whose text
// the deck holds too is the same card (each card of the deck stands for one
// card of the version only, so a card held twice in one and once in the
// other differs once). Of the cards left over, a card of the version and a
// card of the deck with the same title (an equal first line that is not
// empty: a user knows a card by its title) are one card, changed, paired in
// the order of both; what is left of the version was added, what is left of
// the deck is missing from the version.
namespace VersionCompare {

struct Difference
{
    enum class Kind { Added, Changed, Missing };
    Kind kind = Kind::Added;
    int versionCard = -1; // its card in the version; -1 for a missing card
    int deckCard = -1;    // its card in the deck; -1 for an added card

    friend bool operator==(const Difference &a, const Difference &b)
    {
        return a.kind == b.kind && a.versionCard == b.versionCard && a.deckCard == b.deckCard;
    }
};

// The cards added and changed in the order of the version, then the
// missing cards in the order of the deck.
QList<Difference> compare(const QStringList &version, const QStringList &deck);

} // namespace VersionCompare

#endif
