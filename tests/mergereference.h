#ifndef ZELK_MERGEREFERENCE_H
#define ZELK_MERGEREFERENCE_H

// A card-by-card three-way merge for short decks, written plainly to be
// obviously right rather than quick, against which the merge is held. Where
// the merge may choose between equally good matches (two longest runs of
// unique cards, two longest common runs), the reference gives every result
// that some choice leads to; everything else it decides exactly as the
// merge's documentation says, by exhaustive search where the merge searches
// cleverly.

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>

namespace MergeReference {

using Pairs = QList<std::pair<int, int>>; // (card of a, card of b), in order

// ---- Likeness of two cards

inline bool alike(const QString &a, const QString &b)
{
    const QString titleA = a.section(QLatin1Char('\n'), 0, 0);
    if (!titleA.isEmpty() && titleA == b.section(QLatin1Char('\n'), 0, 0))
        return true;
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    const auto words = [](const QString &card) {
        QMap<QString, int> counts;
        for (auto it = word.globalMatch(card); it.hasNext();)
            ++counts[it.next().captured()];
        return counts;
    };
    const QMap<QString, int> wordsA = words(a);
    const QMap<QString, int> wordsB = words(b);
    int total = 0;
    int shared = 0;
    for (auto it = wordsA.cbegin(); it != wordsA.cend(); ++it) {
        total += it.value();
        shared += std::min(it.value(), wordsB.value(it.key()));
    }
    for (int count : wordsB)
        total += count;
    return shared > 0 && 2.0 * shared / total >= 0.5;
}

// ---- Matching a deck with another

// Every longest common run of a[aLo, aHi) and b[bLo, bHi).
inline QList<Pairs> longestCommonRuns(const QStringList &a, int aLo, int aHi, const QStringList &b,
                                      int bLo, int bHi)
{
    QList<Pairs> best;
    Pairs path;
    std::function<void(int, int)> walk = [&](int i, int j) {
        if (i == aHi) {
            if (best.isEmpty() || path.size() > best.first().size())
                best = {path};
            else if (path.size() == best.first().size())
                best.append(path);
            return;
        }
        walk(i + 1, j);
        for (int k = j; k < bHi; ++k) {
            if (a.at(i) == b.at(k)) {
                path.append({i, k});
                walk(i + 1, k + 1);
                path.removeLast();
            }
        }
    };
    walk(aLo, bLo);
    return best;
}

// Every longest run, increasing in both, of the given pairs.
inline QList<Pairs> longestIncreasing(const Pairs &pairs)
{
    QList<Pairs> best;
    for (quint32 subset = 1; subset < (quint32(1) << pairs.size()); ++subset) {
        Pairs chosen;
        for (int k = 0; k < pairs.size(); ++k) {
            if (subset & (quint32(1) << k))
                chosen.append(pairs.at(k));
        }
        bool increasing = true;
        for (int k = 1; k < chosen.size(); ++k)
            increasing = increasing && chosen.at(k - 1).first < chosen.at(k).first
                    && chosen.at(k - 1).second < chosen.at(k).second;
        if (!increasing)
            continue;
        if (best.isEmpty() || chosen.size() > best.first().size())
            best = {chosen};
        else if (chosen.size() == best.first().size())
            best.append(chosen);
    }
    return best;
}

// Patience diff, with every choice it may make: equal cards at both ends
// match; then the cards that stand exactly once in each range, as many of
// them in order as there can be, match and split the range, each part
// matched alike; a range without such a card matches as a longest common run.
inline QList<Pairs> patience(const QStringList &a, int aLo, int aHi, const QStringList &b, int bLo,
                             int bHi)
{
    Pairs ends;
    while (aLo < aHi && bLo < bHi && a.at(aLo) == b.at(bLo))
        ends.append({aLo++, bLo++});
    while (aLo < aHi && bLo < bHi && a.at(aHi - 1) == b.at(bHi - 1))
        ends.append({--aHi, --bHi});
    if (aLo == aHi || bLo == bHi) {
        std::sort(ends.begin(), ends.end());
        return {ends};
    }
    Pairs unique;
    for (int i = aLo; i < aHi; ++i) {
        const QString &card = a.at(i);
        const int inA = int(std::count(a.cbegin() + aLo, a.cbegin() + aHi, card));
        const auto inB = std::find(b.cbegin() + bLo, b.cbegin() + bHi, card);
        if (inA == 1 && std::count(b.cbegin() + bLo, b.cbegin() + bHi, card) == 1)
            unique.append({i, int(inB - b.cbegin())});
    }
    QList<Pairs> found;
    if (unique.isEmpty()) {
        found = longestCommonRuns(a, aLo, aHi, b, bLo, bHi);
    } else {
        for (const Pairs &anchors : longestIncreasing(unique)) {
            QList<Pairs> partial{anchors};
            std::pair<int, int> from{aLo - 1, bLo - 1};
            for (int k = 0; k <= anchors.size(); ++k) {
                const std::pair<int, int> to = k < anchors.size() ? anchors.at(k) : std::pair{aHi, bHi};
                QList<Pairs> longer;
                for (const Pairs &gap : patience(a, from.first + 1, to.first, b, from.second + 1, to.second)) {
                    for (const Pairs &before : partial)
                        longer.append(before + gap);
                }
                partial = longer;
                from = to;
            }
            found += partial;
        }
    }
    for (Pairs &pairs : found) {
        pairs += ends;
        std::sort(pairs.begin(), pairs.end());
    }
    return found;
}

// ---- What a side did to the base

enum class Fate { Kept, Edited, Deleted };

struct Script
{
    QList<Fate> fates;       // by base card
    QList<QString> edits;    // by base card, the card it became where edited
    QList<QStringList> inserted; // by place: in front of base card k, k = base size at the end
};

// The most pairs of alike cards in order between base[bLo, bHi) and
// side[sLo, sHi), the first such list, compared pair by pair.
inline Pairs alikePairs(const QStringList &base, int bLo, int bHi, const QStringList &side, int sLo,
                        int sHi)
{
    Pairs best;
    Pairs path;
    std::function<void(int, int)> walk = [&](int i, int j) {
        if (i == bHi) {
            if (path.size() > best.size() || (path.size() == best.size() && path < best))
                best = path;
            return;
        }
        for (int k = j; k < sHi; ++k) {
            if (alike(base.at(i), side.at(k))) {
                path.append({i, k});
                walk(i + 1, k + 1);
                path.removeLast();
            }
        }
        walk(i + 1, j);
    };
    walk(bLo, sLo);
    return best;
}

// The pairs of a gap between two kept cards: the alike ones, then between
// them the cards left over one for one, as far as both reach.
inline Pairs gapPairs(const QStringList &base, int bLo, int bHi, const QStringList &side, int sLo,
                      int sHi)
{
    const Pairs cuts = Pairs{{bLo - 1, sLo - 1}} + alikePairs(base, bLo, bHi, side, sLo, sHi)
            + Pairs{{bHi, sHi}};
    Pairs pairs;
    for (int c = 0; c + 1 < cuts.size(); ++c) {
        if (c > 0)
            pairs.append(cuts.at(c));
        const auto [b, s] = cuts.at(c);
        for (int t = 1; b + t < cuts.at(c + 1).first && s + t < cuts.at(c + 1).second; ++t)
            pairs.append({b + t, s + t});
    }
    return pairs;
}

inline Script script(const QStringList &base, const QStringList &side, const Pairs &kept)
{
    Pairs links; // kept cards and edits, in order
    std::pair<int, int> from{-1, -1};
    for (const std::pair<int, int> &to : kept + Pairs{{int(base.size()), int(side.size())}}) {
        links += gapPairs(base, from.first + 1, to.first, side, from.second + 1, to.second);
        links.append(to);
        from = to;
    }
    links.removeLast();
    Script s;
    s.fates = QList<Fate>(base.size(), Fate::Deleted);
    s.edits = QList<QString>(base.size());
    s.inserted = QList<QStringList>(base.size() + 1);
    int place = 0;
    int next = 0;
    for (int j = 0; j < side.size(); ++j) {
        if (next < links.size() && links.at(next).second == j) {
            const int b = links.at(next++).first;
            const bool same = base.at(b) == side.at(j) && kept.contains({b, j});
            s.fates[b] = same ? Fate::Kept : Fate::Edited;
            s.edits[b] = side.at(j);
            place = b + 1;
        } else {
            s.inserted[place].append(side.at(j));
        }
    }
    return s;
}

// ---- The merge

struct Conflict
{
    int first;
    int count;
    int ours;
    bool operator==(const Conflict &o) const
    {
        return first == o.first && count == o.count && ours == o.ours;
    }
};

struct Outcome
{
    QStringList cards;
    QList<Conflict> conflicts;
    QList<int> editsOverDeletions;
    int changed = 0;
    int added = 0;
    int deleted = 0;

    bool operator==(const Outcome &o) const
    {
        return cards == o.cards && conflicts == o.conflicts
                && editsOverDeletions == o.editsOverDeletions && changed == o.changed
                && added == o.added && deleted == o.deleted;
    }
};

// In the canonical order, at each place where both sides bring cards, the
// side whose cards there come first as text leads.
inline Outcome combine(const QStringList &base, const Script &ours, const Script &theirs,
                       bool canonical)
{
    Outcome out;
    const auto insert = [&](int place) {
        const QStringList &mine = ours.inserted.at(place);
        const QStringList &other = theirs.inserted.at(place);
        for (const QString &card : other)
            out.added += mine.contains(card) ? 0 : 1;
        const bool theirsLead = canonical && !other.isEmpty() && other < mine;
        const QStringList &lead = theirsLead && mine != other ? other : mine;
        const QStringList &follow = theirsLead && mine != other ? mine : other;
        out.cards += lead;
        for (const QString &card : follow) {
            if (!lead.contains(card))
                out.cards.append(card);
        }
    };
    insert(0);
    for (int i = 0; i < base.size(); ++i) {
        const Fate mine = ours.fates.at(i);
        const Fate other = theirs.fates.at(i);
        if (mine == Fate::Edited && other == Fate::Edited && ours.edits.at(i) != theirs.edits.at(i)) {
            const bool theirsLead = canonical && theirs.edits.at(i) < ours.edits.at(i);
            const int first = int(out.cards.size());
            out.conflicts.append({first, 2, theirsLead ? first + 1 : first});
            out.cards += theirsLead ? QStringList{theirs.edits.at(i), ours.edits.at(i)}
                                    : QStringList{ours.edits.at(i), theirs.edits.at(i)};
            ++out.changed;
        } else if (mine == Fate::Edited) {
            out.cards.append(ours.edits.at(i));
            if (other == Fate::Deleted)
                out.editsOverDeletions.append(int(out.cards.size()) - 1);
        } else if (other == Fate::Edited) {
            out.cards.append(theirs.edits.at(i));
            ++out.changed;
            if (mine == Fate::Deleted)
                out.editsOverDeletions.append(int(out.cards.size()) - 1);
        } else if (mine == Fate::Kept && other == Fate::Kept) {
            out.cards.append(base.at(i));
        } else if (mine == Fate::Kept) {
            ++out.deleted;
        }
        insert(i + 1);
    }
    return out;
}

// Every outcome that the merge may give.
inline QList<Outcome> merges(const QStringList &base, const QStringList &ours,
                             const QStringList &theirs, bool canonical)
{
    QList<Outcome> outcomes;
    for (const Pairs &o : patience(base, 0, int(base.size()), ours, 0, int(ours.size()))) {
        for (const Pairs &t : patience(base, 0, int(base.size()), theirs, 0, int(theirs.size()))) {
            const Outcome out = combine(base, script(base, ours, o), script(base, theirs, t), canonical);
            if (!outcomes.contains(out))
                outcomes.append(out);
        }
    }
    return outcomes;
}

} // namespace MergeReference

#endif
