#include "core/sync/cardmerge.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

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
        const CardMerge::BaseMatches matches = CardMerge::matchBothSides(m_base, m_ours, m_theirs);
        const SideChanges theirs(matches.theirs, int(m_theirs.size()));
        const SideChanges ours(matches.ours, int(m_ours.size()));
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

// The other deck's cards are looked up, not the deck's: merging a few cards
// into a large deck then hashes only the deck's cards of a length that one
// of them has, instead of making a table of the whole deck.
MissingCards cardsMissingFrom(const QStringList &deck, const QStringList &other)
{
    // Lengths past this are not marked, only looked up.
    constexpr qsizetype MarkedLengths = qsizetype(1) << 20;
    QHash<QStringView, bool> held; // each card of other: whether deck holds it
    held.reserve(other.size());
    std::vector<bool> lengths;
    for (const QString &card : other) {
        held.insert(QStringView(card), false);
        if (card.size() < MarkedLengths) {
            if (qsizetype(lengths.size()) <= card.size())
                lengths.resize(size_t(card.size()) + 1);
            lengths[size_t(card.size())] = true;
        }
    }
    for (const QString &card : deck) {
        if (card.size() < MarkedLengths
            && (card.size() >= qsizetype(lengths.size()) || !lengths[size_t(card.size())]))
            continue;
        if (const auto found = held.find(QStringView(card)); found != held.end())
            *found = true;
    }
    MissingCards missing;
    QSet<QStringView> taken;
    for (const QString &card : other) {
        if (held.value(QStringView(card))) {
            ++missing.alreadyHeld;
        } else if (!taken.contains(QStringView(card))) {
            taken.insert(QStringView(card));
            missing.cards.append(card);
        }
    }
    return missing;
}

} // namespace CardMerge
