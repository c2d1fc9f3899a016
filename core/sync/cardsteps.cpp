#include "core/sync/cardsteps.h"

#include "core/sync/cardmatch.h"

#include <algorithm>

namespace CardMerge {

namespace {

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

} // namespace

Deck::Steps stepsBetween(const QStringList &before, const QStringList &after, int mostRuns)
{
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
