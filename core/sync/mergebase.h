#ifndef ZELK_MERGEBASE_H
#define ZELK_MERGEBASE_H

#include "core/sync/versiongraph.h"

#include <QStringList>

#include <functional>
#include <optional>

// The cards that two versions of a cardfile both grew from, for merging
// them three ways.
namespace MergeBase {

// The cards of a version, when this Zelk still keeps them.
using CardsOf = std::function<std::optional<QStringList>(quint64 hash)>;

// The base of nodes a and b of the graph:
// - their nearest common ancestor, when there is one;
// - several (criss-cross merges): their merge, each pair merged on their
//   own base in turn, as git's recursive merge builds it (a few levels
//   deep at most, then the newest of them; of many, the newest few);
// - a common ancestor whose cards are not kept stands for its nearest
//   common ancestors whose cards are.
// Nothing when they share no version whose cards are kept. *exact, when
// given, tells whether every nearest common ancestor's cards were kept:
// when not, a card both took from it and one changed further can stand
// twice, and a card one deleted can come back.
std::optional<QStringList> find(const VersionGraph &graph, int a, int b, const CardsOf &cardsOf,
                                bool *exact = nullptr);

} // namespace MergeBase

#endif
