#include "core/document/deletedplaces.h"

#include <algorithm>

namespace {

// A list of cards with some deleted cards back between them in thought:
// the places they would take, ascending, and which deleted card each is.
class WithRestored
{
public:
    explicit WithRestored(const QStringList &cards) : m_cards(cards) {}

    int size() const { return int(m_cards.size() + m_back.size()); }

    // What stands at a place: a card of the list (its index in the list),
    // or a deleted card back (its number among the deleted, as -1 - number).
    int at(int place) const
    {
        int shift = 0;
        for (const Back &back : m_back) {
            if (back.place == place)
                return -1 - back.deleted;
            if (back.place > place)
                break;
            ++shift;
        }
        return place - shift;
    }

    int placeOfCard(int index) const
    {
        int place = index;
        for (const Back &back : m_back) {
            if (back.place > place)
                break;
            ++place;
        }
        return place;
    }

    int placeOfDeleted(int deleted) const
    {
        for (const Back &back : m_back) {
            if (back.deleted == deleted)
                return back.place;
        }
        return -1;
    }

    void putBack(int place, int deleted)
    {
        for (Back &back : m_back) {
            if (back.place >= place)
                ++back.place;
        }
        const auto at = std::find_if(m_back.begin(), m_back.end(),
                                     [place](const Back &back) { return back.place > place; });
        m_back.insert(at, Back{place, deleted});
    }

private:
    struct Back
    {
        int place;
        int deleted;
    };
    const QStringList &m_cards;
    QList<Back> m_back;
};

// The index of the card equal to text nearest to hint, or -1.
int nearestEqual(const QStringList &cards, const QString &text, int hint)
{
    const int size = int(cards.size());
    for (int distance = 0; distance <= std::max(hint, size - hint); ++distance) {
        for (const int index : {hint + distance, hint - distance}) {
            if (index >= 0 && index < size && cards.at(index) == text)
                return index;
        }
    }
    return -1;
}

} // namespace

namespace DeletedPlaces {

namespace {

// Where a card that stood behind the one at oldPlace - 1 of before goes in
// after, or -1 when that card is not there.
int placeBehindNeighbour(const WithRestored &before, const WithRestored &after, int oldPlace,
                         const QStringList &oldCards, const QStringList &newCards)
{
    const int neighbour = before.at(oldPlace - 1);
    if (neighbour < 0)
        return after.placeOfDeleted(-1 - neighbour) + 1;
    const int found = nearestEqual(newCards, oldCards.at(neighbour), neighbour);
    return found < 0 ? -1 : after.placeOfCard(found) + 1;
}

} // namespace

void follow(QList<DeletedCard> &deleted, const QStringList &oldCards, const QStringList &newCards)
{
    WithRestored before(oldCards);
    WithRestored after(newCards);
    for (int k = int(deleted.size()) - 1; k >= 0; --k) {
        const int oldPlace = std::clamp(deleted.at(k).index, 0, before.size());
        int newPlace = oldPlace > 0
                ? placeBehindNeighbour(before, after, oldPlace, oldCards, newCards)
                : 0;
        if (newPlace < 0)
            newPlace = std::min(oldPlace, after.size());
        before.putBack(oldPlace, k);
        after.putBack(newPlace, k);
        deleted[k].index = newPlace;
    }
}

} // namespace DeletedPlaces
