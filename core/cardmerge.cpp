#include "core/cardmerge.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Cards are compared by a 64-bit hash first and by their text only where
// the hashes agree. Qt's string hash is the quickest at hand; with a fixed
// seed it is the same in every run, so that the result is too (and only two
// different cards of equal hash, one in 2^64, could make it differ between
// machines whose hash differs).
constexpr size_t CardHashSeed = 0x5a656c6b;

quint64 cardHash(const QString &card)
{
    if constexpr (sizeof(size_t) >= sizeof(quint64))
        return quint64(qHash(card, CardHashSeed));
    // Two hashes of 32 bits where Qt's hash has no more.
    return quint64(qHash(card, CardHashSeed)) << 32 | quint64(qHash(card, ~CardHashSeed));
}

std::vector<quint64> hashesOf(const QStringList &cards)
{
    std::vector<quint64> hashes;
    hashes.reserve(size_t(cards.size()));
    for (const QString &card : cards)
        hashes.push_back(cardHash(card));
    return hashes;
}

// Cards that a side shares with the base, the very same string (a deck and
// the cards it last read, which it grew from), are equal without reading
// them: their hashes are taken from the base's. The two are walked side by
// side, and a card that does not match is looked for a few cards ahead on
// either side, which is where an insertion or deletion puts it.
std::vector<quint64> hashesBeside(const QStringList &side, const QStringList &base,
                                  const std::vector<quint64> &baseHashes)
{
    constexpr qsizetype LookAhead = 4;
    std::vector<quint64> hashes;
    hashes.reserve(size_t(side.size()));
    qsizetype i = 0;
    for (qsizetype j = 0; j < side.size(); ++j) {
        const QString &card = side.at(j);
        qsizetype found = -1;
        for (qsizetype k = i; k < std::min(base.size(), i + LookAhead); ++k) {
            if (card.isSharedWith(base.at(k))) {
                found = k;
                break;
            }
        }
        if (found >= 0) {
            hashes.push_back(baseHashes[size_t(found)]);
            i = found + 1;
        } else {
            hashes.push_back(cardHash(card));
        }
    }
    return hashes;
}

// Counts how often each card stands in each side of a range: an open
// table with linear probing, far quicker than a node-based map for the
// hundreds of thousands of cards of one pass over a large deck. Only
// whether a card stands once or more matters, so the counts stop at two,
// and an entry takes 16 bytes. A hash of 0 marks a free slot; a card whose
// hash is 0 is kept under 1, which only costs a comparison of texts.
class CardCounts
{
public:
    struct Entry
    {
        quint64 hash = 0;
        quint8 inA = 0;
        quint8 inB = 0;
        int posB = -1;
    };

    explicit CardCounts(size_t cards)
    {
        size_t capacity = 16;
        while (capacity < 2 * cards)
            capacity *= 2;
        m_entries.resize(capacity);
        m_mask = capacity - 1;
    }
    Entry &entry(quint64 hash)
    {
        hash = stored(hash);
        size_t slot = size_t(hash) & m_mask;
        while (m_entries[slot].hash != 0 && m_entries[slot].hash != hash)
            slot = (slot + 1) & m_mask;
        m_entries[slot].hash = hash;
        return m_entries[slot];
    }
    Entry *find(quint64 hash)
    {
        hash = stored(hash);
        for (size_t slot = size_t(hash) & m_mask; m_entries[slot].hash != 0;
             slot = (slot + 1) & m_mask) {
            if (m_entries[slot].hash == hash)
                return &m_entries[slot];
        }
        return nullptr;
    }
    static void countOne(quint8 &count) { count = quint8(std::min(count + 1, 2)); }

private:
    static quint64 stored(quint64 hash) { return hash == 0 ? 1 : hash; }

    std::vector<Entry> m_entries;
    size_t m_mask = 0;
};

class Matcher
{
public:
    Matcher(const QStringList &a, const std::vector<quint64> &hashA, const QStringList &b,
            const std::vector<quint64> &hashB)
        : m_a(a)
        , m_b(b)
        , m_hashA(hashA)
        , m_hashB(hashB)
        , m_match(a.size(), -1)
    {
    }

    QList<int> run()
    {
        std::vector<Range> pending{{0, int(m_a.size()), 0, int(m_b.size())}};
        while (!pending.empty()) {
            const Range range = pending.back();
            pending.pop_back();
            matchRange(range, &pending);
        }
        return m_match;
    }

private:
    struct Range
    {
        int aLo, aHi, bLo, bHi;
    };

    // Ranges this small without a unique card in common are matched by a
    // plain longest common subsequence; larger ones (only repeated cards,
    // such as many empty ones) are taken as replaced.
    static constexpr qint64 LargestPlainDiff = qint64(1) << 22;

    bool same(int i, int j) const { return m_hashA[size_t(i)] == m_hashB[size_t(j)] && m_a.at(i) == m_b.at(j); }

    void matchRange(Range r, std::vector<Range> *pending)
    {
        while (r.aLo < r.aHi && r.bLo < r.bHi && same(r.aLo, r.bLo))
            m_match[r.aLo++] = r.bLo++;
        while (r.aLo < r.aHi && r.bLo < r.bHi && same(r.aHi - 1, r.bHi - 1))
            m_match[--r.aHi] = --r.bHi;
        if (r.aLo == r.aHi || r.bLo == r.bHi)
            return;

        const std::vector<std::pair<int, int>> anchors = uniqueAnchors(r);
        if (anchors.empty()) {
            matchPlainly(r);
            return;
        }
        int aFrom = r.aLo;
        int bFrom = r.bLo;
        for (const auto &[i, j] : anchors) {
            m_match[i] = j;
            if (aFrom < i && bFrom < j)
                pending->push_back({aFrom, i, bFrom, j});
            aFrom = i + 1;
            bFrom = j + 1;
        }
        if (aFrom < r.aHi && bFrom < r.bHi)
            pending->push_back({aFrom, r.aHi, bFrom, r.bHi});
    }

    // The cards that stand exactly once in each side of the range, as pairs
    // in a's order; of those, the longest run that is in order in b too.
    std::vector<std::pair<int, int>> uniqueAnchors(const Range &r) const
    {
        CardCounts counts(size_t(r.aHi - r.aLo));
        for (int i = r.aLo; i < r.aHi; ++i)
            CardCounts::countOne(counts.entry(m_hashA[size_t(i)]).inA);
        for (int j = r.bLo; j < r.bHi; ++j) {
            // Only the counts of cards in a matter.
            CardCounts::Entry *e = counts.find(m_hashB[size_t(j)]);
            if (!e)
                continue;
            CardCounts::countOne(e->inB);
            e->posB = j;
        }
        std::vector<std::pair<int, int>> pairs;
        for (int i = r.aLo; i < r.aHi; ++i) {
            const CardCounts::Entry *e = counts.find(m_hashA[size_t(i)]);
            if (e->inA == 1 && e->inB == 1 && same(i, e->posB))
                pairs.emplace_back(i, e->posB);
        }
        return longestIncreasingRun(pairs);
    }

    // Patience sorting over the b positions, in a's order.
    static std::vector<std::pair<int, int>> longestIncreasingRun(const std::vector<std::pair<int, int>> &pairs)
    {
        std::vector<int> pileTops; // index into pairs of each pile's top
        std::vector<int> previous(pairs.size(), -1);
        for (int k = 0; k < int(pairs.size()); ++k) {
            const int j = pairs[size_t(k)].second;
            const auto pile = std::lower_bound(pileTops.begin(), pileTops.end(), j,
                                               [&](int top, int value) { return pairs[size_t(top)].second < value; });
            if (pile != pileTops.begin())
                previous[size_t(k)] = *(pile - 1);
            if (pile == pileTops.end())
                pileTops.push_back(k);
            else
                *pile = k;
        }
        std::vector<std::pair<int, int>> run;
        for (int k = pileTops.empty() ? -1 : pileTops.back(); k >= 0; k = previous[size_t(k)])
            run.push_back(pairs[size_t(k)]);
        std::reverse(run.begin(), run.end());
        return run;
    }

    void matchPlainly(const Range &r)
    {
        const int n = r.aHi - r.aLo;
        const int m = r.bHi - r.bLo;
        if (qint64(n) * qint64(m) > LargestPlainDiff)
            return;
        // lengths[i][j]: the longest common run of a[i..] and b[j..].
        std::vector<int> lengths(size_t(n + 1) * size_t(m + 1), 0);
        const auto at = [m](int i, int j) { return size_t(i) * size_t(m + 1) + size_t(j); };
        for (int i = n - 1; i >= 0; --i) {
            for (int j = m - 1; j >= 0; --j) {
                lengths[at(i, j)] = same(r.aLo + i, r.bLo + j)
                        ? lengths[at(i + 1, j + 1)] + 1
                        : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
            }
        }
        for (int i = 0, j = 0; i < n && j < m;) {
            if (same(r.aLo + i, r.bLo + j)) {
                m_match[r.aLo + i] = r.bLo + j;
                ++i;
                ++j;
            } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
                ++i;
            } else {
                ++j;
            }
        }
    }

    const QStringList &m_a;
    const QStringList &m_b;
    const std::vector<quint64> &m_hashA;
    const std::vector<quint64> &m_hashB;
    QList<int> m_match;
};

// What one side did to each card of the base, and the cards it inserted
// after each: worked out from the match, where between two cards the side
// kept, its new cards stand in for the base cards it dropped, one for one in
// order (an edit), the rest being insertions or deletions.
class SideChanges
{
public:
    enum class Fate { Kept, Edited, Deleted };

    SideChanges(const QList<int> &match, int sideSize)
        : m_fate(size_t(match.size()), Fate::Deleted)
        , m_edit(size_t(match.size()), -1)
        , m_insertFrom(size_t(match.size()) + 1, 0)
        , m_insertTo(size_t(match.size()) + 1, 0)
    {
        const int baseSize = int(match.size());
        int previousBase = -1;
        int previousSide = -1;
        for (int i = 0; i <= baseSize; ++i) {
            const int kept = i < baseSize ? match.at(i) : sideSize;
            if (kept < 0)
                continue;
            const int dropped = i - previousBase - 1;
            const int added = kept - previousSide - 1;
            const int edits = std::min(dropped, added);
            for (int k = 0; k < edits; ++k) {
                m_fate[size_t(previousBase + 1 + k)] = Fate::Edited;
                m_edit[size_t(previousBase + 1 + k)] = previousSide + 1 + k;
            }
            // Insertions follow the last card they stand in for, or the
            // card kept before them.
            const size_t anchor = size_t(previousBase + edits + 1);
            m_insertFrom[anchor] = previousSide + 1 + edits;
            m_insertTo[anchor] = kept;
            if (i < baseSize)
                m_fate[size_t(i)] = Fate::Kept;
            previousBase = i;
            previousSide = kept;
        }
    }

    Fate fate(int baseCard) const { return m_fate[size_t(baseCard)]; }
    // The card of the side that an edited base card became.
    int edit(int baseCard) const { return m_edit[size_t(baseCard)]; }
    // The side's cards inserted after base card anchor - 1 (anchor 0: in front).
    int insertFrom(int anchor) const { return m_insertFrom[size_t(anchor)]; }
    int insertTo(int anchor) const { return m_insertTo[size_t(anchor)]; }

private:
    std::vector<Fate> m_fate;
    std::vector<int> m_edit;
    std::vector<int> m_insertFrom;
    std::vector<int> m_insertTo;
};

// Builds the merged deck card by card of the base: what became of each on
// both sides, then what each side inserted after it, ours first.
class ThreeWay
{
public:
    ThreeWay(const QStringList &base, const QStringList &ours, const QStringList &theirs)
        : m_base(base)
        , m_ours(ours)
        , m_theirs(theirs)
    {
        m_result.cards.reserve(std::max(ours.size(), theirs.size()));
    }

    CardMerge::Result run()
    {
        const std::vector<quint64> baseHashes = hashesOf(m_base);
        const SideChanges ours(
                Matcher(m_base, baseHashes, m_ours, hashesBeside(m_ours, m_base, baseHashes)).run(),
                int(m_ours.size()));
        const SideChanges theirs(
                Matcher(m_base, baseHashes, m_theirs, hashesBeside(m_theirs, m_base, baseHashes))
                        .run(),
                int(m_theirs.size()));
        insertions(ours, theirs, 0);
        for (int i = 0; i < m_base.size(); ++i) {
            resolve(ours, theirs, i);
            insertions(ours, theirs, i + 1);
        }
        return std::move(m_result);
    }

private:
    using Fate = SideChanges::Fate;

    void resolve(const SideChanges &ours, const SideChanges &theirs, int i)
    {
        CardMerge::Report &report = m_result.report;
        QStringList &cards = m_result.cards;
        const Fate mine = ours.fate(i);
        const Fate other = theirs.fate(i);
        if (mine == Fate::Kept) {
            if (other == Fate::Kept) {
                cards.append(m_base.at(i));
            } else if (other == Fate::Edited) {
                cards.append(m_theirs.at(theirs.edit(i)));
                ++report.changed;
            } else {
                ++report.deleted;
            }
        } else if (mine == Fate::Edited) {
            const QString &ourEdit = m_ours.at(ours.edit(i));
            cards.append(ourEdit);
            if (other == Fate::Deleted) {
                report.editsOverDeletions.append(int(cards.size()) - 1);
            } else if (other == Fate::Edited && m_theirs.at(theirs.edit(i)) != ourEdit) {
                report.conflicts.append({int(cards.size()) - 1, 2});
                cards.append(m_theirs.at(theirs.edit(i)));
                ++report.changed;
            }
        } else if (other == Fate::Edited) {
            cards.append(m_theirs.at(theirs.edit(i)));
            report.editsOverDeletions.append(int(cards.size()) - 1);
            ++report.changed;
        }
    }

    void insertions(const SideChanges &ours, const SideChanges &theirs, int anchor)
    {
        const int ourFrom = ours.insertFrom(anchor);
        const int ourTo = ours.insertTo(anchor);
        const int theirFrom = theirs.insertFrom(anchor);
        const int theirTo = theirs.insertTo(anchor);
        for (int k = ourFrom; k < ourTo; ++k)
            m_result.cards.append(m_ours.at(k));
        if (theirFrom == theirTo)
            return;
        const bool same = ourTo - ourFrom == theirTo - theirFrom
                && std::equal(m_ours.cbegin() + ourFrom, m_ours.cbegin() + ourTo,
                              m_theirs.cbegin() + theirFrom);
        if (same)
            return;
        const QSet<QString> ourCards(m_ours.cbegin() + ourFrom, m_ours.cbegin() + ourTo);
        for (int k = theirFrom; k < theirTo; ++k) {
            if (ourCards.contains(m_theirs.at(k)))
                continue;
            m_result.cards.append(m_theirs.at(k));
            ++m_result.report.added;
        }
    }

    const QStringList &m_base;
    const QStringList &m_ours;
    const QStringList &m_theirs;
    CardMerge::Result m_result;
};

} // namespace

namespace CardMerge {

QList<int> matchCards(const QStringList &a, const QStringList &b)
{
    const std::vector<quint64> hashA = hashesOf(a);
    const std::vector<quint64> hashB = hashesOf(b);
    return Matcher(a, hashA, b, hashB).run();
}

Result merge(const QStringList &base, const QStringList &ours, const QStringList &theirs)
{
    return ThreeWay(base, ours, theirs).run();
}

Result mergeTwoWay(const QStringList &ours, const QStringList &theirs)
{
    // Matched the other way round: for each card of theirs, its place in ours.
    const QList<int> toOurs = matchCards(theirs, ours);
    const QSet<QString> inOurs(ours.cbegin(), ours.cend());
    // What goes in front of each card of ours; the last list goes at the end.
    // A card only theirs goes in front of the card of ours that the next
    // shared card is, so that it follows ours' own cards between the two.
    std::vector<QStringList> inFront(size_t(ours.size()) + 1);
    int next = int(ours.size());
    std::vector<std::pair<int, int>> placed; // theirs' card, the card of ours it goes in front of
    for (int k = int(theirs.size()) - 1; k >= 0; --k) {
        if (toOurs.at(k) >= 0)
            next = toOurs.at(k);
        else if (!inOurs.contains(theirs.at(k)))
            placed.emplace_back(k, next);
    }
    Result result;
    QSet<QString> added;
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        const QString &card = theirs.at(it->first);
        if (added.contains(card))
            continue;
        added.insert(card);
        inFront[size_t(it->second)].append(card);
        ++result.report.added;
    }
    result.cards.reserve(ours.size() + result.report.added);
    for (int k = 0; k < ours.size(); ++k) {
        result.cards += inFront[size_t(k)];
        result.cards.append(ours.at(k));
    }
    result.cards += inFront.back();
    return result;
}

MissingCards cardsMissingFrom(const QStringList &deck, const QStringList &other)
{
    QSet<QString> held;
    held.reserve(deck.size());
    for (const QString &card : deck)
        held.insert(card);
    MissingCards missing;
    QSet<QString> taken;
    for (const QString &card : other) {
        if (held.contains(card)) {
            ++missing.alreadyHeld;
        } else if (!taken.contains(card)) {
            taken.insert(card);
            missing.cards.append(card);
        }
    }
    return missing;
}

} // namespace CardMerge
