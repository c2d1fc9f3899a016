#ifndef ZELK_WILDCARD_H
#define ZELK_WILDCARD_H

#include <QString>
#include <QStringView>
#include <QVector>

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
// placing each piece at its earliest position yields the shortest match, so
// the work from one start is bounded by the length limit times the pattern.
class WildcardMatcher
{
public:
    explicit WildcardMatcher(QStringView pattern);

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
    struct Piece; // implementation detail, defined in wildcard.cpp
    // Implementation fields are the implementer's choice.
    QString source;
    bool valid = false;
    QVector<QVector<QString>> data; // placeholder storage, see wildcard.cpp
};

#endif
