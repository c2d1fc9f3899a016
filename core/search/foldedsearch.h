#ifndef ZELK_FOLDEDSEARCH_H
#define ZELK_FOLDEDSEARCH_H

#include "core/search/casefold.h"
#include "core/search/unitscan.h"

#include <QStringView>

#include <vector>

// A search string found case-insensitively in time linear in the text,
// however long or repetitive the string: Knuth-Morris-Pratt over the case
// keys of the UTF-16 units, which never steps back in the text. While no
// part of the string is half matched, a vectorised scan for its first two
// units skips to the next place worth a look, which on ordinary text is
// nearly all of the work. A hit never begins or ends inside a surrogate pair.
// Our own, fuzzed against its reference: QString::indexOf has no linear bound and no shared forms.
class FoldedNeedle
{
public:
    // The needle's characters, compared by their keys under keys.
    FoldedNeedle(QStringView needle, const CaseFold::UnitKeys &keys);

    // Units of the needle, and of every hit.
    qsizetype size() const { return qsizetype(forward.keys.size()); }

    // Where a forward search has got to, so that it can go on from there.
    struct Cursor
    {
        qsizetype position = -1; // next unit to read; -1 before the first search
        qsizetype matched = 0;   // units of the needle matched just before it
    };

    // The first hit that begins at or after bound, or -1 (always for an
    // empty needle, which callers answer themselves). Successive calls
    // with one cursor must not lower bound; each goes on where the last one
    // stopped, so that all of them together read the text about once.
    qsizetype next(QStringView text, qsizetype bound, Cursor *cursor) const;

    // The first hit at or after from (from >= 0).
    qsizetype indexIn(QStringView text, qsizetype from) const
    {
        Cursor cursor;
        return next(text, from, &cursor);
    }
    // The last hit that begins at or before from (from >= 0).
    qsizetype lastIndexIn(QStringView text, qsizetype from) const;

private:
    // The keys in one reading direction with their failure links: fallback[q]
    // is the length of the longest proper prefix of the first q keys that is
    // also a suffix of them.
    struct Direction
    {
        std::vector<char16_t> keys;
        std::vector<qsizetype> fallback;
        // The units of the first two keys, when both can be scanned for.
        bool scannable = false;
        TextScan::UnitClass first;
        TextScan::UnitClass second;

        // firstUnit and secondUnit: the needle's units that the first two keys are of.
        void prepare(const CaseFold::UnitKeys &relation, char16_t firstUnit, char16_t secondUnit);
        // The matched length after reading a unit with key, from matched.
        qsizetype advance(qsizetype matched, char16_t key) const;
    };

    bool isWhole(const char16_t *text, qsizetype size, qsizetype start) const
    {
        return !endsMayBeSurrogates || cutsNoPair(text, size, start);
    }
    bool cutsNoPair(const char16_t *text, qsizetype size, qsizetype start) const;

    const CaseFold::UnitKeys *unitKeys;
    // Only a hit that begins or ends with a surrogate can cut a pair: a unit
    // that is not one never shares a key with one.
    bool endsMayBeSurrogates = false;
    Direction forward;  // the needle's keys
    Direction backward; // the same, last unit first
};

#endif
