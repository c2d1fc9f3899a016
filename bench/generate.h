#ifndef ZELK_BENCH_GENERATE_H
#define ZELK_BENCH_GENERATE_H

#include "core/sync/versionrecord.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Decks for the benchmark: address-book cards much like a user's, always the
// same for the same count, so that runs on different days compare.
namespace BenchDeck {

// Text that no generated card holds in any letter case, so that a search for
// it walks the whole deck. The benchmark still checks that each search misses.
extern const char MissingWord[];
// Two letters the generator never writes side by side, for wildcard misses.
extern const char MissingPair[];

// count cards of roughly CardBytes bytes each in UTF-8.
constexpr int CardBytes = 200;
QStringList cards(int count);
// count small cards (a name and a line of note, about 40 bytes), for the soak run.
QStringList smallCards(int count);

// One card of a million 'a' and a final 'b': the worst case for a matcher
// that tries every start of a leading star.
QStringList adversarialCards();

// The lineages of two machines that save a deck in turn, perMachine
// versions each, and every MergeEvery saves each merges the other's
// latest version (at the same step, so that the two cross): the records
// oldest first, and the cards of every version, small decks that differ
// by the card each save edited. tips are the two machines' newest.
struct CrossedLineages
{
    QList<VersionRecord> records;
    QHash<quint64, QStringList> cards;
    VersionRef tips[2];
};
constexpr int MergeEvery = 16;
constexpr int LineageCards = 50;
CrossedLineages crossedLineages(int perMachine);

} // namespace BenchDeck

#endif
