#ifndef ZELK_CASEFOLD_H
#define ZELK_CASEFOLD_H

#include "core/search/unitscan.h"

#include <QChar>
#include <QtGlobal>

#include <array>

// How the searches ignore case. Each search compares characters by a key:
// two characters are alike exactly when their keys are equal.
//
//  - folding: the simple case folding of a character, as in QString's
//    case-insensitive comparison. The plain search keys by it.
//  - shared forms: characters are alike when they share a case form (the
//    character itself, its lower-case, upper-case or folded form). A literal
//    of a wildcard pattern matches so, which lets 'i' match the dotless 'ı'.
//    That this groups the characters into classes, and that it agrees with
//    folding outside the Basic Multilingual Plane, is a property of Qt's
//    case data that the tests check.
//
// A surrogate pair is keyed as the one character it stands for: each of its
// units carries its half of the character's key, so that texts can be
// compared by the keys of their UTF-16 units.
namespace CaseFold {

constexpr int UnitCount = 0x10000;

// The distinct case forms of a character, the character itself first.
class Forms
{
public:
    explicit Forms(char32_t character);

    const char32_t *begin() const { return forms.data(); }
    const char32_t *end() const { return forms.data() + count; }

private:
    std::array<char32_t, 4> forms;
    int count = 0;
};

// One of the two relations above, as a table over the UTF-16 units.
class UnitKeys
{
public:
    enum Relation { Folding, SharedForms };
    explicit UnitKeys(Relation relation);

    char16_t key(char16_t unit) const { return keys[unit]; }
    // The key of any character: outside the BMP its simple folding.
    char32_t characterKey(char32_t character) const
    {
        return character < UnitCount ? keys[character] : QChar::toCaseFolded(character);
    }
    // Every unit that is keyed alike with unit, unit included.
    TextScan::UnitClass alike(char16_t unit) const;

private:
    std::array<char16_t, UnitCount> keys;
    // The units of one key form one cycle through this table.
    std::array<char16_t, UnitCount> nextAlike;
};

const UnitKeys &folding();
const UnitKeys &sharedForms();

// The key of a unit of a surrogate pair, or of a lone surrogate (its own).
char16_t surrogateKeyAt(const char16_t *text, qsizetype size, qsizetype index);

// The key of the unit at index of text.
inline char16_t keyAt(const char16_t *text, qsizetype size, qsizetype index, const UnitKeys &keys)
{
    const char16_t unit = text[index];
    return QChar::isSurrogate(unit) ? surrogateKeyAt(text, size, index) : keys.key(unit);
}

} // namespace CaseFold

#endif
