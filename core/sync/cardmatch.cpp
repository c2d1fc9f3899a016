#include "core/sync/cardmatch.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace {

// Cards are compared by a 64-bit hash first and by their text only where
// the hashes agree. Qt's string hash is the quickest at hand. It is not the
// same in every run, even with this fixed seed: Qt mixes in a random seed of
// its own, drawn anew in each process. The merge comes out the same anyway,
// since only whether two hashes are equal matters, never their values or
// their order; only two different cards of equal hash, one in 2^64, could
// make it differ from one run to the next.
constexpr size_t CardHashSeed = 0x5a656c6b;

quint64 cardHash(const QString &card)
{
    if constexpr (sizeof(size_t) >= sizeof(quint64))
        return quint64(qHash(card, CardHashSeed));
    // Two hashes of 32 bits where Qt's hash has no more.
    return quint64(qHash(card, CardHashSeed)) << 32 | quint64(qHash(card, ~CardHashSeed));
}

// Two cards are the same text: the very same string, as a deck and the cards
// it last read share their unchanged cards, or equal characters.
bool sameText(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}

// A side's cards as the matcher compares them with the base's: a hash of
// each, and for each the base card whose very text it is, where a walk of
// the two side by side found one (-1 elsewhere).
struct SideKeys
{
    std::vector<quint64> hashes;
    std::vector<int> twins;
};

// Walks a side and the base together, as far as they agree card by card,
// and looks a few cards ahead on either side where they do not, which is
// where an insertion or deletion leaves the walk. A card found equal to its
// base card takes the base card's hash; only the others are hashed. The
// base's hashes are filled on the way unless baseHashed, so that each base
// card is read once, while it is compared. The walk only saves work: what it
// misses, the matcher finds by hash.
SideKeys keysBeside(const QStringList &side, const QStringList &base,
                    std::vector<quint64> &baseHashes, bool baseHashed)
{
    constexpr qsizetype LookAhead = 4;
    const qsizetype n = base.size();
    const qsizetype m = side.size();
    SideKeys keys;
    keys.hashes.resize(size_t(m));
    keys.twins.assign(size_t(m), -1);
    if (!baseHashed)
        baseHashes.resize(size_t(n));
    const auto hashBase = [&](qsizetype from, qsizetype to) {
        if (!baseHashed) {
            for (qsizetype k = from; k < to; ++k)
                baseHashes[size_t(k)] = cardHash(base.at(k));
        }
    };
    const auto hashSide = [&](qsizetype from, qsizetype to) {
        for (qsizetype j = from; j < to; ++j)
            keys.hashes[size_t(j)] = cardHash(side.at(j));
    };
    qsizetype k = 0;
    qsizetype j = 0;
    while (j < m && k < n) {
        if (sameText(side.at(j), base.at(k))) {
            hashBase(k, k + 1);
            keys.hashes[size_t(j)] = baseHashes[size_t(k)];
            keys.twins[size_t(j)] = int(k);
            ++j;
            ++k;
            continue;
        }
        qsizetype skip = 1;
        while (skip <= LookAhead && k + skip < n && !sameText(side.at(j), base.at(k + skip)))
            ++skip;
        if (skip <= LookAhead && k + skip < n) { // base cards the side dropped
            hashBase(k, k + skip);
            k += skip;
            continue;
        }
        skip = 1;
        while (skip <= LookAhead && j + skip < m && !sameText(side.at(j + skip), base.at(k)))
            ++skip;
        if (skip <= LookAhead && j + skip < m) { // cards the side put in
            hashSide(j, j + skip);
            j += skip;
            continue;
        }
        hashSide(j, j + 1); // an edit, or more than a few cards apart
        hashBase(k, k + 1);
        ++j;
        ++k;
    }
    hashSide(j, m);
    hashBase(k, n);
    return keys;
}

// The cards of one range of each sequence, each with how often it stands in
// either: an open table with linear probing, far quicker than a node-based
// map for the hundreds of thousands of cards of one pass over a large deck.
// Only whether a card stands once matters, and where, so an entry holds the
// card's place in a or b, or Many. A hash of 0 marks a free slot; a card
// whose hash is 0 is kept under 1, which only costs a comparison of texts.
// The table's memory is kept from one range to the next.
class UniqueCards
{
public:
    static constexpr int None = -1;
    static constexpr int Many = -2;

    struct Entry
    {
        quint64 hash;
        int inA;
        int inB;
    };

    void reset(size_t cards)
    {
        size_t capacity = 16;
        while (capacity < 2 * cards)
            capacity *= 2;
        if (m_entries.size() < capacity)
            m_entries.resize(capacity);
        std::fill_n(m_entries.begin(), capacity, Entry{0, None, None});
        m_capacity = capacity;
        m_mask = capacity - 1;
    }
    // Makes the slot of hash likely at hand by the time it is looked up.
    void prefetch(quint64 hash) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&m_entries[size_t(stored(hash)) & m_mask]);
#else
        Q_UNUSED(hash);
#endif
    }
    void addA(quint64 hash, int i)
    {
        hash = stored(hash);
        size_t slot = size_t(hash) & m_mask;
        while (m_entries[slot].hash != 0 && m_entries[slot].hash != hash)
            slot = (slot + 1) & m_mask;
        Entry &e = m_entries[slot];
        e.inA = e.hash == 0 ? i : Many;
        e.hash = hash;
    }
    // Only the cards of a are counted in b.
    void addB(quint64 hash, int j)
    {
        hash = stored(hash);
        for (size_t slot = size_t(hash) & m_mask; m_entries[slot].hash != 0;
             slot = (slot + 1) & m_mask) {
            if (m_entries[slot].hash == hash) {
                int &inB = m_entries[slot].inB;
                inB = inB == None ? j : Many;
                return;
            }
        }
    }
    // Calls f(i, j) for each card that stands once in a, at i, and once in
    // b, at j, in no particular order.
    template<typename F>
    void forEachUnique(F f) const
    {
        for (size_t slot = 0; slot < m_capacity; ++slot) {
            const Entry &e = m_entries[slot];
            if (e.inA >= 0 && e.inB >= 0)
                f(e.inA, e.inB);
        }
    }

private:
    static quint64 stored(quint64 hash) { return hash == 0 ? 1 : hash; }

    std::vector<Entry> m_entries;
    size_t m_capacity = 0;
    size_t m_mask = 0;
};

// What a matcher needs for one range at a time, kept from one range and one
// matcher to the next, so that a merge takes the memory of its largest range
// once rather than at every step.
struct MatchWork
{
    UniqueCards unique;
    // By place in a's range: the card of b that the card is the only copy
    // of, or -1; then the card before it in its patience pile.
    std::vector<int> partner;
    std::vector<int> previous;
    std::vector<int> pileTops;
};

class Matcher
{
public:
    Matcher(const QStringList &a, const std::vector<quint64> &hashA, const QStringList &b,
            const SideKeys &keysB, MatchWork &work)
        : m_a(a)
        , m_b(b)
        , m_hashA(hashA)
        , m_keysB(keysB)
        , m_work(work)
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
    // How many cards ahead the table's slots are fetched.
    static constexpr int PrefetchDistance = 16;

    bool same(int i, int j) const
    {
        return m_keysB.twins[size_t(j)] == i
                || (m_hashA[size_t(i)] == m_keysB.hashes[size_t(j)] && m_a.at(i) == m_b.at(j));
    }

    void matchRange(Range r, std::vector<Range> *pending)
    {
        while (r.aLo < r.aHi && r.bLo < r.bHi && same(r.aLo, r.bLo))
            m_match[r.aLo++] = r.bLo++;
        while (r.aLo < r.aHi && r.bLo < r.bHi && same(r.aHi - 1, r.bHi - 1))
            m_match[--r.aHi] = --r.bHi;
        if (r.aLo == r.aHi || r.bLo == r.bHi)
            return;

        findUniquePartners(r);
        const int last = longestIncreasingRun(r);
        if (last < 0) {
            matchPlainly(r);
            return;
        }
        // The anchors, from the last back, and the gaps between them.
        int aTo = r.aHi;
        int bTo = r.bHi;
        for (int i = last; i >= 0; i = m_work.previous[size_t(i - r.aLo)]) {
            const int j = m_work.partner[size_t(i - r.aLo)];
            m_match[i] = j;
            if (i + 1 < aTo && j + 1 < bTo)
                pending->push_back({i + 1, aTo, j + 1, bTo});
            aTo = i;
            bTo = j;
        }
        if (r.aLo < aTo && r.bLo < bTo)
            pending->push_back({r.aLo, aTo, r.bLo, bTo});
    }

    // For each card of a's range that stands exactly once in each side of
    // the range, the place of its copy in b.
    void findUniquePartners(const Range &r)
    {
        UniqueCards &unique = m_work.unique;
        unique.reset(size_t(r.aHi - r.aLo));
        for (int i = r.aLo; i < r.aHi; ++i) {
            if (i + PrefetchDistance < r.aHi)
                unique.prefetch(m_hashA[size_t(i + PrefetchDistance)]);
            unique.addA(m_hashA[size_t(i)], i);
        }
        for (int j = r.bLo; j < r.bHi; ++j) {
            if (j + PrefetchDistance < r.bHi)
                unique.prefetch(m_keysB.hashes[size_t(j + PrefetchDistance)]);
            unique.addB(m_keysB.hashes[size_t(j)], j);
        }
        std::vector<int> &partner = m_work.partner;
        partner.assign(size_t(r.aHi - r.aLo), -1);
        unique.forEachUnique([&](int i, int j) {
            if (same(i, j))
                partner[size_t(i - r.aLo)] = j;
        });
    }

    // Patience sorting of the partners' places in b, in a's order: the
    // longest run of unique cards in the same order in both. Returns the
    // card of a that ends it, or -1 where there is none; each card's
    // predecessor in the run is in previous.
    int longestIncreasingRun(const Range &r)
    {
        const std::vector<int> &partner = m_work.partner;
        std::vector<int> &previous = m_work.previous;
        std::vector<int> &pileTops = m_work.pileTops; // the card of a on top of each pile
        previous.assign(size_t(r.aHi - r.aLo), -1);
        pileTops.clear();
        const auto placeInB = [&](int i) { return partner[size_t(i - r.aLo)]; };
        for (int i = r.aLo; i < r.aHi; ++i) {
            const int j = placeInB(i);
            if (j < 0)
                continue;
            // Decks that grew apart a little keep almost every card in order:
            // a new pile at the end, without a search.
            auto pile = pileTops.end();
            if (!pileTops.empty() && placeInB(pileTops.back()) >= j) {
                pile = std::lower_bound(pileTops.begin(), pileTops.end(), j,
                                        [&](int top, int value) { return placeInB(top) < value; });
            }
            if (pile != pileTops.begin())
                previous[size_t(i - r.aLo)] = *(pile - 1);
            if (pile == pileTops.end())
                pileTops.push_back(i);
            else
                *pile = i;
        }
        return pileTops.empty() ? -1 : pileTops.back();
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
    const SideKeys &m_keysB;
    MatchWork &m_work;
    QList<int> m_match;
};

} // namespace

namespace CardMerge {

QList<int> matchCards(const QStringList &a, const QStringList &b)
{
    std::vector<quint64> hashA;
    const SideKeys keysB = keysBeside(b, a, hashA, false);
    MatchWork work;
    return Matcher(a, hashA, b, keysB, work).run();
}

BaseMatches matchBothSides(const QStringList &base, const QStringList &ours,
                           const QStringList &theirs)
{
    // Theirs first, with the base hashed on the way: a side read apart
    // from the base is compared with it text by text, best while each base
    // card is at hand, and ours usually shares its cards with the base.
    std::vector<quint64> baseHashes;
    const SideKeys theirKeys = keysBeside(theirs, base, baseHashes, false);
    const SideKeys ourKeys = keysBeside(ours, base, baseHashes, true);
    MatchWork work;
    BaseMatches matches;
    matches.theirs = Matcher(base, baseHashes, theirs, theirKeys, work).run();
    matches.ours = Matcher(base, baseHashes, ours, ourKeys, work).run();
    return matches;
}

} // namespace CardMerge
