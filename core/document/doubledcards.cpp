#include "core/document/doubledcards.h"

#include <QHash>

#include <algorithm>

namespace DoubledCards {

QStringView firstLine(QStringView card)
{
    const qsizetype end = card.indexOf(u'\n');
    return end < 0 ? card : card.left(end);
}

QList<QList<int>> groups(const QStringList &cards)
{
    // 0 for a title not seen yet; -(index + 1) for one seen on the card at
    // index alone; the place of its group + 1 once seen again. One lookup
    // a card.
    QHash<QStringView, int> seen;
    seen.reserve(cards.size());
    QList<QList<int>> found;
    for (int card = 0; card < int(cards.size()); ++card) {
        const QStringView title = firstLine(cards.at(card));
        if (title.isEmpty())
            continue;
        int &slot = seen[title];
        if (slot == 0) {
            slot = -(card + 1);
        } else if (slot < 0) {
            found.append(QList<int>{-slot - 1, card});
            slot = int(found.size());
        } else {
            found[slot - 1].append(card);
        }
    }
    // Made in the order of their second cards.
    std::sort(found.begin(), found.end(),
              [](const QList<int> &a, const QList<int> &b) { return a.first() < b.first(); });
    return found;
}

QList<int> placesOf(const QStringList &cards, const QList<KeptTwice> &pairs)
{
    QList<int> places(pairs.size(), -1);
    if (pairs.isEmpty())
        return places;
    // The pairs by their first texts; one text may begin several pairs.
    QMultiHash<QStringView, int> byFirst;
    byFirst.reserve(pairs.size());
    for (int pair = 0; pair < int(pairs.size()); ++pair)
        byFirst.insert(pairs.at(pair).first, pair);
    for (int card = 0; card + 1 < int(cards.size()); ++card) {
        const auto [begin, end] = byFirst.equal_range(cards.at(card));
        for (auto it = begin; it != end; ++it) {
            int &place = places[*it];
            if (place < 0 && pairs.at(*it).second == cards.at(card + 1))
                place = card;
        }
    }
    return places;
}

} // namespace DoubledCards
