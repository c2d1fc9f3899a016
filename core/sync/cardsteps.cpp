#include "core/sync/cardsteps.h"

#include "core/sync/cardmatch.h"

#include <algorithm>

namespace CardMerge {

namespace {

bool sameCard(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}

// Cards between two that stay: before[oldFirst, +oldCount) gave way to
// after[newFirst, +newCount).
struct Gap
{
    int oldFirst = 0;
    int oldCount = 0;
    int newFirst = 0;
    int newCount = 0;
};

QList<Gap> gapsBetween(const QStringList &before, const QStringList &after)
{
    const QList<int> matches = matchCards(before, after);
    QList<Gap> gaps;
    int oldFirst = 0;
    int newFirst = 0;
    const auto closeGap = [&](int oldEnd, int newEnd) {
        if (oldEnd > oldFirst || newEnd > newFirst)
            gaps.append(Gap{oldFirst, oldEnd - oldFirst, newFirst, newEnd - newFirst});
        oldFirst = oldEnd + 1;
        newFirst = newEnd + 1;
    };
    for (int i = 0; i < int(matches.size()); ++i) {
        if (matches.at(i) >= newFirst)
            closeGap(i, matches.at(i));
    }
    closeGap(int(before.size()), int(after.size()));
    return gaps;
}

// A version of the same length most often holds a few cards edited in
// place: a walk side by side finds them at a fraction of the diff's cost.
// None when more than a few differ, for the diff to look at.
std::optional<QList<int>> editedInPlace(const QStringList &before, const QStringList &after)
{
    if (before.size() != after.size())
        return std::nullopt;
    const qsizetype most = before.size() / 8;
    QList<int> edited;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!sameCard(before.at(i), after.at(i))) {
            if (edited.size() == most)
                return std::nullopt;
            edited.append(int(i));
        }
    }
    return edited;
}

QList<DeckChange> updatesOf(const QList<int> &edited, const QStringList &after)
{
    QList<DeckChange> steps;
    steps.reserve(edited.size());
    for (const int i : edited)
        steps.append(DeckChange(DeckChange::Kind::Updated, i, after.at(i)));
    return steps;
}

} // namespace

Deck::Steps stepsBetween(const QStringList &before, const QStringList &after, int mostRuns)
{
    if (const std::optional<QList<int>> edited = editedInPlace(before, after))
        return updatesOf(*edited, after);
    const QList<Gap> gaps = gapsBetween(before, after);
    int changed = 0;
    int runs = 0;
    for (const Gap &gap : gaps) {
        changed += std::max(gap.oldCount, gap.newCount);
        runs += gap.oldCount != gap.newCount ? 1 : 0;
    }
    if (runs > mostRuns || 2 * changed > std::max(before.size(), after.size()))
        return std::nullopt;

    // Runs from the back, so that each stands where the old cards put it;
    // the updates then at the places the cards have in after.
    QList<DeckChange> steps;
    for (auto gap = gaps.crbegin(); gap != gaps.crend(); ++gap) {
        const int paired = std::min(gap->oldCount, gap->newCount);
        const int at = gap->oldFirst + paired;
        if (gap->oldCount > paired)
            steps.append(DeckChange(DeckChange::Kind::RemovedCards, at, QString(),
                                    before.mid(at, gap->oldCount - paired)));
        if (gap->newCount > paired)
            steps.append(DeckChange(DeckChange::Kind::InsertedCards, at, QString(),
                                    after.mid(gap->newFirst + paired, gap->newCount - paired)));
    }
    for (const Gap &gap : gaps) {
        for (int k = 0; k < std::min(gap.oldCount, gap.newCount); ++k)
            steps.append(DeckChange(DeckChange::Kind::Updated, gap.newFirst + k,
                                    after.at(gap.newFirst + k)));
    }
    return steps;
}

} // namespace CardMerge
