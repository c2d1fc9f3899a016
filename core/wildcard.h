#ifndef ZELK_WILDCARD_H
#define ZELK_WILDCARD_H

#include "core/unitscan.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <memory>

// Each run of stars lets a wildcard match grow by this many characters.
constexpr int CharsPerStar = 50;

// Length of the longest run of consecutive '*' in a pattern: 'a*b**c' gives 2.
int longestStarRun(QStringView pattern);

// The wildcard pattern language of the search box: '?' is any one character,
// '*' any run of characters (line feeds included), '[...]' a set with ranges
// and a leading '^' for negation, every other character itself; case is
// ignored everywhere and there is no escape character. A pattern matches
// anywhere in a text; at the leftmost possible start the shortest match wins.
//
// The matcher never backtracks: a pattern is a chain of star-free pieces, and
// placing each piece at its earliest position after the previous one yields
// the shortest match from a start. Those earliest positions only move forward
// as the start moves forward, so one search scans the text about once per
// piece, whatever the length limit.
class WildcardMatcher
{
public:
    explicit WildcardMatcher(QStringView pattern);
    ~WildcardMatcher();
    WildcardMatcher(const WildcardMatcher &other);
    WildcardMatcher &operator=(const WildcardMatcher &other);

    // False for a pattern that cannot match anything (an unclosed '[').
    bool isValid() const;

    // Result of indexIn when there are matches but every one is longer than the limit.
    static constexpr qsizetype OverLength = -2;

    // The leftmost position at or after from where a match of at most limit
    // characters begins (limit 0: no limit), with the shortest such match's
    // length in *length. -1 when the text holds no match at all from there,
    // OverLength when it holds matches but all are too long.
    qsizetype indexIn(QStringView text, qsizetype from, qsizetype limit,
                      qsizetype *length = nullptr) const;

private:
    struct Compiled; // the parsed pattern, defined in wildcard.cpp

    std::unique_ptr<Compiled> compiled;
};

// Case helpers that the wildcard matcher and the plain search share.
namespace TextScan {

// Simple case folding of every UTF-16 unit (65536 entries), as
// QChar::toCaseFolded gives it; surrogates fold to themselves.
const char16_t *caseFoldTable();
// Every unit whose folding equals that of unit (unit included).
UnitClass sameFolding(char16_t unit);

} // namespace TextScan

#endif
