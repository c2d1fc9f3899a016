#ifndef ZELK_CLASSSEQUENCE_H
#define ZELK_CLASSSEQUENCE_H

#include "core/search/unitscan.h"

#include <QHash>
#include <QStringView>

#include <utility>
#include <vector>

// One position of a wildcard piece: any character ('?'), a literal
// character, or a bracketed set.
struct CharacterClass
{
    enum Kind { Any, Literal, Set };
    Kind kind = Any;
    char32_t literal = 0; // the character of a literal
    // The members of a set, as inclusive ranges: a character belongs when
    // any of its case forms lies in one of them (or in none, when negated).
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool negated = false;
};

// A run of character classes, found in a text by bit-parallel matching
// (shift-and): bit j of a state says that the last j + 1 characters read
// match the first j + 1 classes, so one text character advances every
// partial match at once. The state takes one 64-bit word per 64 classes;
// only the words that hold a partial match are touched. While nothing is
// half matched, a vectorised scan for a literal of the run skips ahead.
//
// The masks (which classes a character fits) are kept for the characters
// met, within a memory budget; the run is therefore not for use by two
// threads at once.
class ClassSequence
{
public:
    // cacheBytes: what the masks kept for characters already met may take.
    ClassSequence(const std::vector<CharacterClass> &classes, qsizetype cacheBytes);

    struct Occurrence
    {
        qsizetype start = -1; // -1: none
        qsizetype end = -1;
    };

    // Where a search has got to, so that it can go on from there.
    struct Cursor
    {
        qsizetype position = -1; // next unit to read; -1 before the first search
        std::vector<quint64> state;
        int activeWords = 0;      // state words past these are all zero
        qsizetype characters = 0; // read since the search began at a new place
        // Which of the characters read were surrogate pairs (by their
        // number), from pairsHead on: hits count their units.
        std::vector<qsizetype> pairs;
        size_t pairsHead = 0;
        qsizetype anchorHit = -1; // the last place found by the scan, -1 for none
    };

    // The first occurrence that begins at or after bound, start -1 when there
    // is none. Successive calls with one cursor must not lower bound; each
    // goes on where the last one stopped.
    Occurrence next(QStringView text, qsizetype bound, Cursor *cursor) const;

private:
    void restart(Cursor *cursor, qsizetype position) const;
    bool skipToAnchor(const char16_t *text, qsizetype size, Cursor *cursor) const;
    void step(Cursor *cursor, const quint64 *mask) const;
    bool completes(const Cursor &cursor) const;
    qsizetype occurrenceStart(Cursor *cursor) const;
    void notePair(Cursor *cursor) const;

    void prepareSets(const std::vector<CharacterClass> &classes);
    void prepareAnchor(const std::vector<CharacterClass> &classes);
    qsizetype intervalOf(char32_t character) const;
    void addSets(char32_t character, quint64 *mask) const;
    const quint64 *maskFor(char32_t character) const;
    void computeMask(char32_t character, quint64 *mask) const;
    void forgetMasks() const;

    qsizetype count = 0; // classes
    int words = 0;       // state words
    std::vector<quint64> anyPositions;
    std::vector<quint64> positiveSets;
    std::vector<quint64> negatedSets;
    // (key, position) of each literal, by key.
    std::vector<std::pair<char32_t, int>> literals;
    // Which sets hold a character changes only at these characters: each
    // interval between two of them has its mask of the sets whose members
    // cover it, words words each.
    std::vector<char32_t> breakpoints;
    std::vector<quint64> coverage;
    // When that table would grow too large (it grows with the number of
    // ranges times the number of sets), each set's own ranges instead.
    std::vector<std::pair<int, std::vector<std::pair<char32_t, char32_t>>>> setRanges;
    bool onlyAny = true;

    // The literal scanned for while nothing is half matched, anchorOffset
    // characters into the run, and when anchorPaired the literal after it.
    int anchorOffset = -1;
    bool anchorPaired = false;
    TextScan::UnitClass anchorFirst;
    TextScan::UnitClass anchorSecond;

    // Masks of the characters met: an index into maskCache per character.
    mutable std::vector<qint32> latinMasks;
    mutable QHash<char32_t, qint32> otherMasks;
    mutable std::vector<quint64> maskCache;
    qsizetype maskCacheLimit = 0; // words
};

#endif
