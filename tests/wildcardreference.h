#ifndef ZELK_WILDCARDREFERENCE_H
#define ZELK_WILDCARDREFERENCE_H

// Shared by the search tests and the wildcard fuzz target, so that all of
// them check the searches against the same second reading of their rules.

#include "core/wildcard.h"

#include <QChar>
#include <QList>
#include <QString>

#include <set>
#include <utility>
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

// A deliberately plain second reading of the pattern language: the pattern
// becomes a list of tokens, and every start is tried with a set of pattern
// positions walked over the text, recording every end a match can have.
struct ReferenceToken
{
    enum Kind { Star, Any, Char, Set } kind;
    QChar ch;
    QString members; // raw members of a set, ranges still written as a-z
    bool negated = false;
};

inline QList<QChar> caseForms(QChar c)
{
    return { c, c.toLower(), c.toUpper(), c.toCaseFolded() };
}

inline bool rawSetHas(const QString &members, QChar c)
{
    for (int i = 0; i < members.size(); ++i) {
        if (i + 2 < members.size() && members[i + 1] == u'-') {
            if (members[i] <= c && c <= members[i + 2])
                return true;
            i += 2;
        } else if (members[i] == c) {
            return true;
        }
    }
    return false;
}

inline bool referenceCharMatches(const ReferenceToken &token, QChar c)
{
    switch (token.kind) {
    case ReferenceToken::Any:
        return true;
    case ReferenceToken::Char:
        for (QChar mine : caseForms(c)) {
            if (caseForms(token.ch).contains(mine))
                return true;
        }
        return false;
    case ReferenceToken::Set: {
        bool in = false;
        for (QChar form : caseForms(c))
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
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'*') {
            tokens->append({ ReferenceToken::Star, c, {}, false });
        } else if (c == u'?') {
            tokens->append({ ReferenceToken::Any, c, {}, false });
        } else if (c == u'[') {
            ReferenceToken set { ReferenceToken::Set, c, {}, false };
            int j = i + 1;
            if (j < pattern.size() && pattern[j] == u'^') {
                set.negated = true;
                ++j;
            }
            if (j < pattern.size() && pattern[j] == u']')
                set.members += pattern[j++];
            while (j < pattern.size() && pattern[j] != u']')
                set.members += pattern[j++];
            if (j == pattern.size())
                return false;
            for (int k = 0; k + 2 < set.members.size(); ++k) {
                if (set.members[k + 1] == u'-') {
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

// Every end e such that the tokens match text[start, e) exactly.
inline std::set<int> referenceEnds(const QList<ReferenceToken> &tokens, const QString &text, int start)
{
    std::set<int> ends;
    // states: (token index, text position) reachable
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> work { { 0, start } };
    while (!work.empty()) {
        const auto [t, p] = work.back();
        work.pop_back();
        if (!seen.insert({ t, p }).second)
            continue;
        if (t == tokens.size()) {
            ends.insert(p);
            continue;
        }
        const ReferenceToken &token = tokens[t];
        if (token.kind == ReferenceToken::Star) {
            work.push_back({ t + 1, p });
            if (p < text.size())
                work.push_back({ t, p + 1 });
        } else if (p < text.size() && referenceCharMatches(token, text[p])) {
            work.push_back({ t + 1, p + 1 });
        }
    }
    return ends;
}

inline qsizetype referenceIndexIn(const QString &pattern, const QString &text, int from, int limit,
                           qsizetype *length)
{
    *length = 0;
    QList<ReferenceToken> tokens;
    if (!referenceParse(pattern, &tokens) || from > text.size())
        return -1;
    bool anyMatch = false;
    for (int start = from; start <= text.size(); ++start) {
        const std::set<int> ends = referenceEnds(tokens, text, start);
        if (ends.empty())
            continue;
        anyMatch = true;
        const int shortest = *ends.begin() - start;
        if (limit == 0 || shortest <= limit) {
            *length = shortest;
            return start;
        }
    }
    return anyMatch ? WildcardMatcher::OverLength : -1;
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
