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

} // namespace DoubledCards
