#ifndef ZELK_WILDCARD_H
#define ZELK_WILDCARD_H

#include <QString>
#include <QStringView>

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
// Characters are whole: a surrogate pair (an emoji, say) is one character to
// '?', to a set and to a literal, and no match begins or ends inside one.
// Positions and lengths, the length limit included, count UTF-16 units.
//
// The matcher never backtracks: a pattern is a chain of pieces between gaps,
// a gap being a run of '*' and '?' with a star in it, which takes at least
// as many characters as it has '?' and otherwise any number (the length
// limit bounds the whole match, not a gap). Placing each piece at its
// earliest position after the previous one and its gap yields the shortest
// match from a start. Those earliest positions only move forward
// as the start moves forward, and each piece's search resumes where it
// stopped, so one search reads the text about once per piece, whatever the
// length limit. A piece of literals is found in linear time (FoldedNeedle),
// any other piece bit-parallel (ClassSequence), so that even a pattern of
// thousands of characters costs little more than a pass over the text per
// 64 of them. A matcher keeps what it learns about the characters it meets,
// so one matcher is not for use by two threads at once.
// Our own, fuzzed against its reference: Qt's wildcard '*' stops at '/', PCRE2 matches the longest.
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

#endif
