#include "core/sync/mergebase.h"

#include "core/sync/cardmerge.h"

#include <QHash>

namespace MergeBase {

namespace {

// Levels of bases merged on bases of their own before the newest stands
// for them, as in git's recursive merge.
constexpr int MostLevels = 3;
// Nearest common ancestors merged at most, the newest: forged records could
// make hundreds, and each costs a merge and a base of its own.
constexpr int MostMerged = 8;

class Finder
{
public:
    Finder(const VersionGraph &graph, const CardsOf &cardsOf)
        : m_graph(graph)
        , m_cardsOf(cardsOf)
    {
    }

    std::optional<QStringList> base(int a, int b, int level)
    {
        QList<int> kept = keptFor(m_graph.nearestCommonAncestors(a, b), level == 0);
        if (kept.isEmpty())
            return std::nullopt;
        if (kept.size() > MostMerged)
            kept.resize(MostMerged);
        return merged(kept, level);
    }

private:
    const std::optional<QStringList> &cards(int node)
    {
        const quint64 hash = m_graph.version(node).hash;
        auto known = m_cards.find(hash);
        if (known == m_cards.end())
            known = m_cards.insert(hash, m_cardsOf(hash));
        return *known;
    }

    // The nearest of the nodes and of their ancestors whose cards are kept:
    // a node whose cards are gone stands for the nearest ones it grew from.
    QList<int> keptFor(const QList<int> &nodes, bool top)
    {
        QList<bool> seen(m_graph.size(), false);
        QList<int> waiting = nodes;
        QList<int> kept;
        while (!waiting.isEmpty()) {
            const int node = waiting.takeLast();
            if (seen[node])
                continue;
            seen[node] = true;
            if (cards(node)) {
                kept.append(node);
            } else {
                waiting += m_graph.parents(node);
                m_exact = m_exact && !top;
            }
        }
        return m_graph.nearestOf(kept);
    }

    // The nodes' cards merged one after the other into the newest's, each
    // on the base it shares with the newest.
    QStringList merged(const QList<int> &nodes, int level)
    {
        QStringList cardsSoFar = *cards(nodes.first());
        if (level >= MostLevels)
            return cardsSoFar;
        for (qsizetype i = 1; i < nodes.size(); ++i) {
            // A copy: the base below may add to the cards known, moving them.
            const QStringList next = *cards(nodes[i]);
            const std::optional<QStringList> inner = base(nodes.first(), nodes[i], level + 1);
            // In the order every machine puts them in, so that two machines
            // that find the same versions find the same base.
            cardsSoFar = inner ? CardMerge::merge(*inner, cardsSoFar, next, Order).cards
                               : CardMerge::mergeTwoWay(cardsSoFar, next, Order).cards;
        }
        return cardsSoFar;
    }

public:
    bool m_exact = true;

private:
    static constexpr CardMerge::Order Order = CardMerge::Order::Canonical;
    const VersionGraph &m_graph;
    const CardsOf &m_cardsOf;
    QHash<quint64, std::optional<QStringList>> m_cards;
};

} // namespace

std::optional<QStringList> find(const VersionGraph &graph, int a, int b, const CardsOf &cardsOf,
                                bool *exact)
{
    if (exact)
        *exact = true;
    if (a < 0 || b < 0 || a >= graph.size() || b >= graph.size())
        return std::nullopt;
    Finder finder(graph, cardsOf);
    std::optional<QStringList> base = finder.base(a, b, 0);
    if (exact)
        *exact = finder.m_exact;
    return base;
}

} // namespace MergeBase
