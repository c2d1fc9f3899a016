#ifndef ZELK_CHARACTERS_H
#define ZELK_CHARACTERS_H

#include <QChar>
#include <QtGlobal>

// A character of a card is one UTF-16 unit, or two for a surrogate pair (a
// character outside the Basic Multilingual Plane, such as an emoji). A
// surrogate without its partner is a character of its own. Searches count
// and select whole characters, so a hit never begins or ends between the two
// units of a pair.
namespace Characters {

// Whether position lies between the two units of a surrogate pair.
inline bool splitsPair(const char16_t *text, qsizetype size, qsizetype position)
{
    return position > 0 && position < size && QChar::isHighSurrogate(text[position - 1])
            && QChar::isLowSurrogate(text[position]);
}

// The first position at or after position (at most size) that splits no pair.
inline qsizetype boundaryAtOrAfter(const char16_t *text, qsizetype size, qsizetype position)
{
    return splitsPair(text, size, position) ? position + 1 : position;
}

// Whether a surrogate pair begins at position.
inline bool pairAt(const char16_t *text, qsizetype size, qsizetype position)
{
    return position + 1 < size && QChar::isHighSurrogate(text[position])
            && QChar::isLowSurrogate(text[position + 1]);
}

// The character that begins at position (position < size), and in *width
// the number of units it takes.
inline char32_t characterAt(const char16_t *text, qsizetype size, qsizetype position, int *width)
{
    if (pairAt(text, size, position)) {
        *width = 2;
        return QChar::surrogateToUcs4(text[position], text[position + 1]);
    }
    *width = 1;
    return text[position];
}

} // namespace Characters

#endif
