/*
 * Builds two 65536-entry key tables, one by simple folding and one by joining units that share a
 * case form, and answers lookups from them. Each table is built on the first call of folding() or
 * sharedForms() and only read after that. A surrogate unit means nothing alone, so
 * surrogateKeyAt() works from the text instead of a table.
 */
#include "core/search/casefold.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace CaseFold {

Forms::Forms(char32_t character)
{
    for (char32_t form : { character, QChar::toLower(character), QChar::toUpper(character),
                           QChar::toCaseFolded(character) }) {
        if (std::find(begin(), end(), form) == end())
            forms[size_t(count++)] = form;
    }
}

namespace {

// Groups the units that share a case form: the smallest unit of each group is its key.
std::vector<char16_t> sharedFormKeys()
{
    std::vector<char16_t> root(UnitCount);
    std::iota(root.begin(), root.end(), char16_t(0));
    const auto find = [&root](char16_t unit) {
        while (root[unit] != unit) {
            root[unit] = root[root[unit]];
            unit = root[unit];
        }
        return unit;
    };
    // Joining makes likeness transitive: 'ı' upper-cases to 'I' and 'I' lower-cases to 'i', so all
    // three land in one group.
    for (int u = 0; u < UnitCount; ++u) {
        for (char32_t form : Forms(char32_t(u))) {
            if (form >= UnitCount)
                continue;
            const char16_t a = find(char16_t(u));
            const char16_t b = find(char16_t(form));
            // The smaller root stays on top, which makes the root of a group its smallest unit.
            root[std::max(a, b)] = std::min(a, b);
        }
    }
    for (int u = 0; u < UnitCount; ++u)
        root[u] = find(char16_t(u));
    return root;
}

std::vector<char16_t> foldingKeys()
{
    std::vector<char16_t> keys(UnitCount);
    for (int u = 0; u < UnitCount; ++u) {
        const char32_t folded = QChar::toCaseFolded(char32_t(u));
        // A folding outside the table's range cannot be stored in one unit, so such a unit keeps
        // itself as key.
        keys[u] = folded < UnitCount ? char16_t(folded) : char16_t(u);
    }
    return keys;
}

} // namespace

UnitKeys::UnitKeys(Relation relation)
{
    const std::vector<char16_t> computed =
            relation == Folding ? foldingKeys() : sharedFormKeys();
    std::copy(computed.begin(), computed.end(), keys.begin());

    std::vector<int> first(UnitCount, -1);
    std::vector<int> last(UnitCount, -1);
    for (int u = 0; u < UnitCount; ++u) {
        const char16_t key = keys[u];
        if (first[key] < 0)
            first[key] = u;
        else
            nextAlike[last[key]] = char16_t(u);
        last[key] = u;
    }
    // Closes each chain from its last unit back to its first; a unit alone in its group points to
    // itself.
    for (int key = 0; key < UnitCount; ++key) {
        if (first[key] >= 0)
            nextAlike[last[key]] = char16_t(first[key]);
    }
}

TextScan::UnitClass UnitKeys::alike(char16_t unit) const
{
    TextScan::UnitClass result;
    char16_t u = unit;
    do {
        if (result.count < TextScan::UnitClass::MaxUnits)
            result.units[result.count] = u;
        // Counts on past MaxUnits, so a larger count shows that not all units were stored.
        ++result.count;
        u = nextAlike[u];
    } while (u != unit);
    return result;
}

const UnitKeys &folding()
{
    static const UnitKeys keys(UnitKeys::Folding);
    return keys;
}

const UnitKeys &sharedForms()
{
    static const UnitKeys keys(UnitKeys::SharedForms);
    return keys;
}

// Both units of a pair fold the same character: D801 DC00 folds to D801 DC28, so the low unit's
// key is DC28.
char16_t surrogateKeyAt(const char16_t *text, qsizetype size, qsizetype index)
{
    const char16_t unit = text[index];
    if (QChar::isHighSurrogate(unit) && index + 1 < size && QChar::isLowSurrogate(text[index + 1]))
        return QChar::highSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[index + 1])));
    if (QChar::isLowSurrogate(unit) && index > 0 && QChar::isHighSurrogate(text[index - 1]))
        return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(text[index - 1], unit)));
    return unit;
}

} // namespace CaseFold
