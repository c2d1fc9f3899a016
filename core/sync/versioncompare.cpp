/*
 * Pairs the cards of two lists in two passes, first by whole text, then by title. Queues hand out
 * each deck card once, lowest index first. Both passes mark the deck cards they take in one list
 * of flags, and those left unmarked are reported as missing.
 */
#include "core/sync/versioncompare.h"

#include <QHash>
#include <QStringView>

namespace VersionCompare {

namespace {

// The view points into the card's own text, so the card must outlive it unchanged.
QStringView titleOf(const QString &card)
{
    const qsizetype end = card.indexOf(u'\n');
    return QStringView(card).left(end < 0 ? card.size() : end);
}

// The cards of each key, in their order, each taken once.
template<typename Key>
class Queues
{
public:
    void add(const Key &key, int card) { m_cards[key].append(card); }
    // The first card of the key not yet taken; -1 for none.
    int take(const Key &key)
    {
        const auto found = m_cards.find(key);
        if (found == m_cards.end() || found->isEmpty())
            return -1;
        return found->takeFirst();
    }

private:
    QHash<Key, QList<int>> m_cards;
};

} // namespace

QList<Difference> compare(const QStringList &version, const QStringList &deck)
{
    Queues<QString> deckByText;
    for (int card = 0; card < deck.size(); ++card)
        deckByText.add(deck.at(card), card);
    QList<bool> deckTaken(deck.size(), false);
    QList<int> leftOver;
    for (int card = 0; card < version.size(); ++card) {
        const int same = deckByText.take(version.at(card));
        if (same < 0)
            leftOver.append(card);
        else
            deckTaken[same] = true;
    }
    // Filled only once every text match is made: with version "A\n1", "A\n2" and deck "A\n2",
    // "A\n3", text pairs 1 with 0, leaving 0 and 1 to pair as changed.
    Queues<QStringView> deckByTitle;
    for (int card = 0; card < deck.size(); ++card) {
        if (!deckTaken.at(card) && !titleOf(deck.at(card)).isEmpty())
            deckByTitle.add(titleOf(deck.at(card)), card);
    }
    QList<Difference> differences;
    for (int card : leftOver) {
        const QStringView title = titleOf(version.at(card));
        const int changed = title.isEmpty() ? -1 : deckByTitle.take(title);
        if (changed >= 0)
            deckTaken[changed] = true;
        // For an added card, changed is already the -1 that deckCard needs.
        differences.append({changed < 0 ? Difference::Kind::Added : Difference::Kind::Changed,
                            card, changed});
    }
    for (int card = 0; card < deck.size(); ++card) {
        if (!deckTaken.at(card))
            differences.append({Difference::Kind::Missing, -1, card});
    }
    return differences;
}

} // namespace VersionCompare
