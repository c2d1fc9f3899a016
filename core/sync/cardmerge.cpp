#include "core/sync/cardmerge.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// What one side did to each card of the base, and the cards it inserted
// after each: worked out from the match, where between two cards the side
// kept, its new cards stand in for the base cards it dropped as
// pairDroppedCards pairs them (an edit), the rest being insertions or
// deletions.
class SideChanges
{
public:
    enum class Fate { Kept, Edited, Deleted };

    SideChanges(const QStringList &base, const QStringList &side, const QList<int> &match)
        : m_fate(size_t(match.size()), Fate::Deleted)
        , m_edit(size_t(match.size()), -1)
        , m_insertFrom(size_t(match.size()) + 1, 0)
        , m_insertTo(size_t(match.size()) + 1, 0)
    {
        const int baseSize = int(match.size());
        CardMerge::CardPair previous{-1, -1};
        for (int i = 0; i <= baseSize; ++i) {
            const int kept = i < baseSize ? match.at(i) : int(side.size());
            if (kept < 0)
                continue;
            const QList<CardMerge::CardPair> edits = CardMerge::pairDroppedCards(
                    base, previous.base + 1, i, side, previous.side + 1, kept);
            for (const CardMerge::CardPair &edit : edits) {
                m_fate[size_t(edit.base)] = Fate::Edited;
                m_edit[size_t(edit.base)] = edit.side;
                insertBetween(previous, edit);
                previous = edit;
            }
            insertBetween(previous, {i, kept});
            if (i < baseSize)
                m_fate[size_t(i)] = Fate::Kept;
            previous = {i, kept};
        }
    }

    Fate fate(int baseCard) const { return m_fate[size_t(baseCard)]; }
    // The card of the side that an edited base card became.
    int edit(int baseCard) const { return m_edit[size_t(baseCard)]; }
    // The side's cards inserted after base card anchor - 1 (anchor 0: in front).
    int insertFrom(int anchor) const { return m_insertFrom[size_t(anchor)]; }
    int insertTo(int anchor) const { return m_insertTo[size_t(anchor)]; }

private:
    // The side's cards between two it kept or edited follow the first of them.
    void insertBetween(const CardMerge::CardPair &from, const CardMerge::CardPair &to)
    {
        m_insertFrom[size_t(from.base + 1)] = from.side + 1;
        m_insertTo[size_t(from.base + 1)] = to.side;
    }

    std::vector<Fate> m_fate;
    std::vector<int> m_edit;
    std::vector<int> m_insertFrom;
    std::vector<int> m_insertTo;
};

// A run of cards of one deck.
struct Run
{
    const QStringList &deck;
    int from;
    int to;

    bool isEmpty() const { return from == to; }
    bool operator==(const Run &other) const
    {
        return to - from == other.to - other.from
                && std::equal(begin(), end(), other.begin());
    }
    QStringList::const_iterator begin() const { return deck.cbegin() + from; }
    QStringList::const_iterator end() const { return deck.cbegin() + to; }
    QSet<QString> cards() const { return QSet<QString>(begin(), end()); }
};

// Whether theirs takes the place of ours where both bring cards to one
// place: by the text of what each brings there, so that the order of two
// versions of a card depends on nothing else in either deck.
template<typename Cards>
bool theirsLead(const Cards &ours, const Cards &theirs, CardMerge::Order order)
{
    return order == CardMerge::Order::Canonical
            && std::lexicographical_compare(theirs.begin(), theirs.end(), ours.begin(), ours.end());
}

// Builds the merged deck card by card of the base: what became of each on
// both sides, then what each side inserted after it, the leading side first.
class ThreeWay
{
public:
    ThreeWay(const QStringList &base, const QStringList &ours, const QStringList &theirs,
             CardMerge::Order order, CardMerge::TheirDeletions deletions)
        : m_base(base)
        , m_ours(ours)
        , m_theirs(theirs)
        , m_order(order)
        , m_keepWhatTheyDeleted(deletions == CardMerge::TheirDeletions::Refused)
    {
        m_result.cards.reserve(std::max(ours.size(), theirs.size()));
    }

    CardMerge::Result run()
    {
        const CardMerge::BaseMatches matches = CardMerge::matchBothSides(m_base, m_ours, m_theirs);
        const SideChanges theirs(m_base, m_theirs, matches.theirs);
        const SideChanges ours(m_base, m_ours, matches.ours);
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
            } else if (other == Fate::Edited && m_keepWhatTheyDeleted
                       && !CardMerge::cardsAlike(m_base.at(i), m_theirs.at(theirs.edit(i)))) {
                // Not clearly the same card: a card that they may never
                // have seen, and one of their own beside it.
                cards.append(m_base.at(i));
                cards.append(m_theirs.at(theirs.edit(i)));
                ++report.added;
            } else if (other == Fate::Edited) {
                cards.append(m_theirs.at(theirs.edit(i)));
                ++report.changed;
            } else if (m_keepWhatTheyDeleted) {
                cards.append(m_base.at(i));
            } else {
                ++report.deleted;
            }
        } else if (mine == Fate::Edited) {
            const QString &ourEdit = m_ours.at(ours.edit(i));
            if (other == Fate::Edited && m_theirs.at(theirs.edit(i)) != ourEdit) {
                conflict(ourEdit, m_theirs.at(theirs.edit(i)));
                return;
            }
            cards.append(ourEdit);
            if (other == Fate::Deleted)
                report.editsOverDeletions.append(int(cards.size()) - 1);
        } else if (other == Fate::Edited) {
            cards.append(m_theirs.at(theirs.edit(i)));
            report.editsOverDeletions.append(int(cards.size()) - 1);
            ++report.changed;
        }
    }

    void conflict(const QString &ourEdit, const QString &theirEdit)
    {
        QStringList &cards = m_result.cards;
        const int first = int(cards.size());
        const bool theirsFirst = theirsLead(QStringList{ourEdit}, QStringList{theirEdit}, m_order);
        cards.append(theirsFirst ? theirEdit : ourEdit);
        cards.append(theirsFirst ? ourEdit : theirEdit);
        m_result.report.conflicts.append({first, 2, theirsFirst ? first + 1 : first});
        ++m_result.report.changed;
    }

    // Both sides' insertions after one card: the leading side's, then those
    // of the other side that the first lacks (none where both inserted the same).
    void insertions(const SideChanges &ours, const SideChanges &theirs, int anchor)
    {
        const Run mine{m_ours, ours.insertFrom(anchor), ours.insertTo(anchor)};
        const Run other{m_theirs, theirs.insertFrom(anchor), theirs.insertTo(anchor)};
        if (other.isEmpty() || mine == other) {
            append(mine);
            return;
        }
        const QSet<QString> ourCards = mine.cards();
        const auto lacked = [&](const QString &card) { return !ourCards.contains(card); };
        m_result.report.added += int(std::count_if(other.begin(), other.end(), lacked));
        if (theirsLead(mine, other, m_order)) {
            append(other);
            const QSet<QString> theirCards = other.cards();
            append(mine, [&](const QString &card) { return !theirCards.contains(card); });
        } else {
            append(mine);
            append(other, lacked);
        }
    }

    template<typename Keep = bool (*)(const QString &)>
    void append(const Run &run, Keep keep = [](const QString &) { return true; })
    {
        std::copy_if(run.begin(), run.end(), std::back_inserter(m_result.cards), keep);
    }

    const QStringList &m_base;
    const QStringList &m_ours;
    const QStringList &m_theirs;
    const CardMerge::Order m_order;
    const bool m_keepWhatTheyDeleted;
    CardMerge::Result m_result;
};

// Which cards of theirs a merge without a base adds: those matched with no
// card of ours, except as many copies of each as ours holds unmatched,
// which stand for them (the first copies in theirs' order).
std::vector<bool> addedInTwoWay(const QStringList &ours, const QStringList &theirs,
                                const QList<int> &toOurs)
{
    std::vector<bool> matched(size_t(ours.size()), false);
    for (int j : toOurs) {
        if (j >= 0)
            matched[size_t(j)] = true;
    }
    QHash<QString, int> spare;
    for (int j = 0; j < ours.size(); ++j) {
        if (!matched[size_t(j)])
            ++spare[ours.at(j)];
    }
    std::vector<bool> added(size_t(theirs.size()), false);
    for (int k = 0; k < theirs.size(); ++k) {
        if (toOurs.at(k) >= 0)
            continue;
        const auto copy = spare.find(theirs.at(k));
        if (copy != spare.end() && *copy > 0)
            --*copy;
        else
            added[size_t(k)] = true;
    }
    return added;
}

CardMerge::Result mergeTwoWayOursFirst(const QStringList &ours, const QStringList &theirs)
{
    // Matched the other way round: for each card of theirs, its place in ours.
    const QList<int> toOurs = CardMerge::matchCards(theirs, ours);
    const std::vector<bool> added = addedInTwoWay(ours, theirs, toOurs);
    // What goes in front of each card of ours; the last list goes at the end.
    // A card only theirs goes in front of the card of ours that the next
    // shared card is, so that it follows ours' own cards between the two.
    std::vector<QStringList> inFront(size_t(ours.size()) + 1);
    int next = int(ours.size());
    for (int k = int(theirs.size()) - 1; k >= 0; --k) {
        if (toOurs.at(k) >= 0)
            next = toOurs.at(k);
        else if (added[size_t(k)])
            inFront[size_t(next)].prepend(theirs.at(k));
    }
    CardMerge::Result result;
    result.report.added = int(std::count(added.cbegin(), added.cend(), true));
    result.cards.reserve(ours.size() + result.report.added);
    for (int j = 0; j < ours.size(); ++j) {
        result.cards += inFront[size_t(j)];
        result.cards.append(ours.at(j));
    }
    result.cards += inFront.back();
    return result;
}

} // namespace

namespace CardMerge {

Result merge(const QStringList &base, const QStringList &ours, const QStringList &theirs,
             Order order, TheirDeletions deletions)
{
    return ThreeWay(base, ours, theirs, order, deletions).run();
}

Result mergeTwoWay(const QStringList &ours, const QStringList &theirs, Order order)
{
    if (!theirsLead(ours, theirs, order))
        return mergeTwoWayOursFirst(ours, theirs);
    // The same cards as a merge of ours into theirs; what theirs brought
    // is every card beyond ours, since every card of ours stays.
    Result result = mergeTwoWayOursFirst(theirs, ours);
    result.report.added = int(result.cards.size() - ours.size());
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
