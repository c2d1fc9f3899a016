#ifndef ZELK_WILDCARDREFERENCE_H
#define ZELK_WILDCARDREFERENCE_H

// Shared by the search tests and the wildcard fuzz target, so that all of
// them check the searches against the same second reading of their rules:
// deliberately plain, character by character, with no cleverness that it
// could share with the code under test.

#include "core/search/wildcard.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace WildcardReference {

// A character of a text: a code point (a lone surrogate stands for itself)
// and where it lies in the UTF-16 units.
struct Character
{
    char32_t code;
    qsizetype start;
    qsizetype width;
};

inline std::vector<Character> charactersOf(const QString &text)
{
    std::vector<Character> characters;
    characters.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        characters.push_back({ code, i, pair ? 2 : 1 });
        i += pair ? 2 : 1;
    }
    return characters;
}

inline std::array<char32_t, 4> caseForms(char32_t c)
{
    return { c, QChar::toLower(c), QChar::toUpper(c), QChar::toCaseFolded(c) };
}

inline bool shareAForm(char32_t a, char32_t b)
{
    const std::array<char32_t, 4> formsOfB = caseForms(b);
    for (char32_t form : caseForms(a)) {
        if (std::find(formsOfB.begin(), formsOfB.end(), form) != formsOfB.end())
            return true;
    }
    return false;
}

// A pattern becomes a list of tokens.
struct ReferenceToken
{
    enum Kind { Star, Any, Char, Set } kind;
    char32_t ch = 0;
    std::vector<char32_t> members; // raw members of a set, ranges still written as a, '-', z
    bool negated = false;
};

inline bool rawSetHas(const std::vector<char32_t> &members, char32_t c)
{
    for (size_t i = 0; i < members.size(); ++i) {
        if (i + 2 < members.size() && members[i + 1] == U'-') {
            if (members[i] <= c && c <= members[i + 2])
                return true;
            i += 2;
        } else if (members[i] == c) {
            return true;
        }
    }
    return false;
}

inline bool referenceCharMatches(const ReferenceToken &token, char32_t c)
{
    switch (token.kind) {
    case ReferenceToken::Any:
        return true;
    case ReferenceToken::Char:
        return shareAForm(token.ch, c);
    case ReferenceToken::Set: {
        bool in = false;
        for (char32_t form : caseForms(c))
            in = in || rawSetHas(token.members, form);
        return in != token.negated;
    }
    case ReferenceToken::Star:
        break;
    }
    return false;
}

// False for a pattern that is not a valid one.
inline bool referenceParse(const QString &pattern, QList<ReferenceToken> *tokens)
{
    std::vector<char32_t> p;
    for (const Character &character : charactersOf(pattern))
        p.push_back(character.code);
    tokens->reserve(qsizetype(p.size()));
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            tokens->append({ ReferenceToken::Star, c, {}, false });
        } else if (c == U'?') {
            tokens->append({ ReferenceToken::Any, c, {}, false });
        } else if (c == U'[') {
            ReferenceToken set { ReferenceToken::Set, c, {}, false };
            size_t j = i + 1;
            if (j < p.size() && p[j] == U'^') {
                set.negated = true;
                ++j;
            }
            if (j < p.size() && p[j] == U']')
                set.members.push_back(p[j++]);
            while (j < p.size() && p[j] != U']')
                set.members.push_back(p[j++]);
            if (j == p.size())
                return false;
            for (size_t k = 0; k + 2 < set.members.size(); ++k) {
                if (set.members[k + 1] == U'-') {
                    if (set.members[k + 2] < set.members[k])
                        return false;
                    k += 2;
                }
            }
            tokens->append(set);
            i = j;
        } else {
            tokens->append({ ReferenceToken::Char, c, {}, false });
        }
    }
    return true;
}

// The leftmost start at or after from (a character boundary) whose shortest
// match is at most limit units long (limit 0: no limit), as WildcardMatcher
// answers it. The shortest match from every start comes from one table,
// filled from the last token back: row t says in how few units tokens t and
// after match from each character k on (Unmatched: not at all).
// tokens: what referenceParse made of a valid pattern.
inline qsizetype referenceIndexIn(const QList<ReferenceToken> &tokens, const QString &text,
                                  qsizetype from, qsizetype limit, qsizetype *length)
{
    *length = 0;
    if (from > text.size())
        return -1;
    const std::vector<Character> chars = charactersOf(text);
    const size_t n = chars.size();
    constexpr qsizetype Unmatched = std::numeric_limits<qsizetype>::max();
    std::vector<qsizetype> fewest(n + 1, 0); // the row after the last token: the empty match
    std::vector<qsizetype> row(n + 1);
    for (qsizetype t = tokens.size(); t-- > 0;) {
        const ReferenceToken &token = tokens[t];
        for (size_t k = n + 1; k-- > 0;) {
            row[k] = Unmatched;
            if (token.kind == ReferenceToken::Star) {
                row[k] = fewest[k];
                if (k < n && row[k + 1] != Unmatched)
                    row[k] = std::min(row[k], chars[k].width + row[k + 1]);
            } else if (k < n && fewest[k + 1] != Unmatched && referenceCharMatches(token, chars[k].code)) {
                row[k] = chars[k].width + fewest[k + 1];
            }
        }
        fewest.swap(row);
    }

    bool anyMatch = false;
    for (size_t k = 0; k <= n; ++k) {
        const qsizetype start = k < n ? chars[k].start : text.size();
        if (start < from || fewest[k] == Unmatched)
            continue;
        anyMatch = true;
        if (limit == 0 || fewest[k] <= limit) {
            *length = fewest[k];
            return start;
        }
    }
    return anyMatch ? WildcardMatcher::OverLength : -1;
}

// The same for a pattern, which matches nothing when it is not a valid one.
inline qsizetype referenceIndexIn(const QString &pattern, const QString &text, qsizetype from,
                                  qsizetype limit, qsizetype *length)
{
    *length = 0;
    QList<ReferenceToken> tokens;
    if (!referenceParse(pattern, &tokens))
        return -1;
    return referenceIndexIn(tokens, text, from, limit, length);
}

// The plain search: the needle's characters at a character boundary of the
// text, each compared by its simple case folding.
inline bool referencePlainMatchAt(const std::vector<Character> &text, size_t k,
                                  const std::vector<Character> &needle)
{
    if (text.size() - k < needle.size())
        return false;
    for (size_t i = 0; i < needle.size(); ++i) {
        if (QChar::toCaseFolded(text[k + i].code) != QChar::toCaseFolded(needle[i].code))
            return false;
    }
    return true;
}

// The first hit at or after from (from >= 0, needle not empty), or -1.
inline qsizetype referencePlainIndexOf(const QString &text, const QString &needle, qsizetype from)
{
    const std::vector<Character> chars = charactersOf(text);
    const std::vector<Character> wanted = charactersOf(needle);
    for (size_t k = 0; k < chars.size(); ++k) {
        if (chars[k].start >= from && referencePlainMatchAt(chars, k, wanted))
            return chars[k].start;
    }
    return -1;
}

// The last hit that begins at or before from (from >= 0, needle not empty), or -1.
inline qsizetype referencePlainLastIndexOf(const QString &text, const QString &needle, qsizetype from)
{
    const std::vector<Character> chars = charactersOf(text);
    const std::vector<Character> wanted = charactersOf(needle);
    for (size_t k = chars.size(); k-- > 0;) {
        if (chars[k].start <= from && referencePlainMatchAt(chars, k, wanted))
            return chars[k].start;
    }
    return -1;
}

} // namespace WildcardReference

#endif
