#include "core/decksearch.h"

#include "core/wildcard.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <optional>

QStringView cardTitle(QStringView card)
{
    qsizetype end = card.indexOf(u'\n');
    if (end < 0)
        end = card.size();
    return card.left(std::min<qsizetype>(end, ListTitleLength));
}

namespace {

using TextScan::UnitClass;

// A plain search string prepared once for a whole deck.
//
// For a needle without surrogates, QString's case-insensitive search finds
// exactly the places where every unit of the text folds (simply, unit by
// unit) to the folded needle unit, so such needles are searched here: the
// first two units are looked for in all their case forms at once, and only
// those candidates are compared in full. Needles with surrogates fold in
// context; they go to QString's own search.
class FoldedNeedle
{
public:
    explicit FoldedNeedle(QStringView needle)
        : original(needle)
    {
        fast = !needle.isEmpty()
                && std::none_of(needle.begin(), needle.end(),
                                [](QChar c) { return c.isSurrogate(); });
        if (!fast)
            return;
        const char16_t *fold = TextScan::caseFoldTable();
        folded.reserve(needle.size());
        for (QChar c : needle)
            folded.append(fold[c.unicode()]);
        first = TextScan::sameFolding(needle[0].unicode());
        if (needle.size() > 1)
            second = TextScan::sameFolding(needle[1].unicode());
    }

    bool isFast() const { return fast; }

    // The first occurrence at or after from (from >= 0).
    qsizetype indexIn(QStringView text, qsizetype from) const
    {
        if (!fast)
            return text.indexOf(original, from, Qt::CaseInsensitive);
        const qsizetype lastStart = text.size() - folded.size();
        const char16_t *chars = text.utf16();
        for (qsizetype start = from; start <= lastStart; ++start) {
            start = nextCandidate(chars, start, lastStart + 1, true);
            if (start < 0)
                return -1;
            if (verify(chars, start))
                return start;
        }
        return -1;
    }

    // The last occurrence that starts at or before from (from >= 0).
    qsizetype lastIndexIn(QStringView text, qsizetype from) const
    {
        const qsizetype lastStart = std::min(from, text.size() - original.size());
        if (lastStart < 0)
            return -1;
        if (!fast)
            return text.lastIndexOf(original, lastStart, Qt::CaseInsensitive);
        const char16_t *chars = text.utf16();
        for (qsizetype end = lastStart + 1; end > 0;) {
            const qsizetype start = nextCandidate(chars, 0, end, false);
            if (start < 0)
                return -1;
            if (verify(chars, start))
                return start;
            end = start;
        }
        return -1;
    }

private:
    // A position in [begin, end) whose first units fit the needle's,
    // the first such when forward, else the last.
    qsizetype nextCandidate(const char16_t *chars, qsizetype begin, qsizetype end,
                            bool forward) const
    {
        const bool pair = folded.size() > 1;
        if (first.scannable() && (!pair || second.scannable())) {
            const UnitClass *next = pair ? &second : nullptr;
            return forward ? TextScan::findForward(chars, begin, end, first, next)
                           : TextScan::findBackward(chars, begin, end, first, next);
        }
        const char16_t *fold = TextScan::caseFoldTable();
        if (forward) {
            for (qsizetype p = begin; p < end; ++p) {
                if (fold[chars[p]] == folded[0])
                    return p;
            }
        } else {
            for (qsizetype p = end - 1; p >= begin; --p) {
                if (fold[chars[p]] == folded[0])
                    return p;
            }
        }
        return -1;
    }

    bool verify(const char16_t *chars, qsizetype start) const
    {
        const char16_t *fold = TextScan::caseFoldTable();
        for (qsizetype i = 1; i < folded.size(); ++i) {
            if (fold[chars[start + i]] != folded[i])
                return false;
        }
        return true;
    }

    QStringView original;
    QVarLengthArray<char16_t, 64> folded;
    UnitClass first;
    UnitClass second;
    bool fast = false;
};

// Forward matching of one search, plain or wildcard, card by card.
class ForwardMatcher
{
public:
    ForwardMatcher(const QString &pattern, bool wildcard)
        : plain(pattern), patternLength(pattern.size())
    {
        if (wildcard) {
            matcher.emplace(pattern);
            limit = qsizetype(CharsPerStar) * longestStarRun(pattern);
        }
    }

    // Position of the first acceptable match at or after from, or -1.
    qsizetype indexIn(QStringView card, qsizetype from, qsizetype *length)
    {
        if (!matcher) {
            *length = patternLength;
            return plain.indexIn(card, from);
        }
        const qsizetype at = matcher->indexIn(card, from, limit, length);
        if (at == WildcardMatcher::OverLength) {
            overLength = true;
            return -1;
        }
        return at;
    }

    // Set once some card held only matches over the length limit.
    bool overLength = false;

private:
    FoldedNeedle plain;
    qsizetype patternLength;
    std::optional<WildcardMatcher> matcher;
    qsizetype limit = 0;
};

bool isCardIndex(const QStringList &deck, int card)
{
    return card >= 0 && card < deck.size();
}

} // namespace

qsizetype indexOfIgnoringCase(QStringView text, QStringView needle, qsizetype from)
{
    const qsizetype start = from < 0 ? from + text.size() : from;
    const FoldedNeedle folded(needle);
    if (start < 0 || !folded.isFast())
        return text.indexOf(needle, from, Qt::CaseInsensitive);
    return folded.indexIn(text, start);
}

qsizetype lastIndexOfIgnoringCase(QStringView text, QStringView needle, qsizetype from)
{
    // Qt 6.4 reads one unit past the end of the text when asked to start
    // there; no occurrence of a needle can start at the end anyway.
    if (from == text.size() && !needle.isEmpty())
        from = text.size() - 1;
    const qsizetype start = from < 0 ? from + text.size() : from;
    const FoldedNeedle folded(needle);
    // Outside the text QString has rules of its own; keep them.
    if (start < 0 || start >= text.size() || !folded.isFast())
        return text.lastIndexOf(needle, from, Qt::CaseInsensitive);
    return folded.lastIndexIn(text, start);
}

namespace DeckSearch {

namespace {

// An empty deck is searched by nobody; an empty pattern is no search (the
// search box steps instead). Either way *result says so.
bool nothingToSearch(const QStringList &deck, const QString &pattern, Result *result)
{
    if (deck.isEmpty()) {
        result->outcome = Outcome::EmptyDeck;
        return true;
    }
    return pattern.isEmpty();
}

} // namespace

Result forward(const QStringList &deck, int currentCard, int matchPos,
               const QString &pattern, bool wildcard)
{
    Result result;
    if (nothingToSearch(deck, pattern, &result))
        return result;
    const int cardCount = int(deck.size());

    ForwardMatcher matcher(pattern, wildcard);
    qsizetype length = 0;
    qsizetype at = -1;
    int card = 0;
    if (isCardIndex(deck, currentCard)) {
        card = currentCard;
        const qsizetype resumeAt = std::max(matchPos, -1) + 1;
        if (resumeAt < deck[card].size())
            at = matcher.indexIn(deck[card], resumeAt, &length);
        // The card on display comes last once more, from its start, so a
        // hit before the previous one there is found after all others.
        while (at < 0) {
            card = (card + 1) % cardCount;
            at = matcher.indexIn(deck[card], 0, &length);
            if (card == currentCard)
                break;
        }
    } else {
        for (card = 0; card < cardCount; ++card) {
            at = matcher.indexIn(deck[card], 0, &length);
            if (at >= 0)
                break;
        }
    }

    if (at < 0) {
        result.outcome = wildcard && matcher.overLength ? Outcome::OverLength : Outcome::NotFound;
        return result;
    }
    result.outcome = Outcome::Hit;
    result.card = card;
    result.position = int(at);
    result.length = int(length);
    return result;
}

Result backward(const QStringList &deck, int currentCard, int matchPos,
                const QString &pattern)
{
    Result result;
    if (nothingToSearch(deck, pattern, &result))
        return result;
    const int cardCount = int(deck.size());

    const FoldedNeedle needle(pattern);
    const qsizetype anywhere = std::numeric_limits<qsizetype>::max();
    qsizetype at = -1;
    int card = 0;
    if (isCardIndex(deck, currentCard)) {
        card = currentCard;
        if (matchPos > 0)
            at = needle.lastIndexIn(deck[card], matchPos - 1);
        while (at < 0) {
            card = card == 0 ? cardCount - 1 : card - 1;
            at = needle.lastIndexIn(deck[card], anywhere);
            if (card == currentCard)
                break;
        }
    } else {
        for (card = cardCount - 1; card >= 0; --card) {
            at = needle.lastIndexIn(deck[card], anywhere);
            if (at >= 0)
                break;
        }
    }

    if (at < 0)
        return result;
    result.outcome = Outcome::Hit;
    result.card = card;
    result.position = int(at);
    result.length = int(pattern.size());
    return result;
}

int step(int deckSize, int currentCard, bool backward)
{
    if (deckSize <= 0)
        return -1;
    const bool hasCurrent = currentCard >= 0 && currentCard < deckSize;
    if (backward)
        return hasCurrent && currentCard > 0 ? currentCard - 1 : deckSize - 1;
    return hasCurrent ? (currentCard + 1) % deckSize : 0;
}

QList<int> matching(const QStringList &deck, const QString &pattern, bool wildcard,
                    bool *overLength)
{
    QList<int> cards;
    bool skippedOverLength = false;
    if (pattern.isEmpty()) {
        cards.reserve(deck.size());
        for (int card = 0; card < deck.size(); ++card)
            cards.append(card);
    } else {
        ForwardMatcher matcher(pattern, wildcard);
        qsizetype length = 0;
        for (int card = 0; card < deck.size(); ++card) {
            if (matcher.indexIn(deck[card], 0, &length) >= 0)
                cards.append(card);
        }
        skippedOverLength = matcher.overLength;
    }
    if (overLength)
        *overLength = skippedOverLength;
    return cards;
}

QList<int> matchingAmong(const QStringList &deck, const QList<int> &candidates,
                         const QString &pattern)
{
    if (pattern.isEmpty())
        return candidates;
    QList<int> cards;
    ForwardMatcher matcher(pattern, false);
    qsizetype length = 0;
    for (int card : candidates) {
        if (isCardIndex(deck, card) && matcher.indexIn(deck[card], 0, &length) >= 0)
            cards.append(card);
    }
    return cards;
}

QString listingText(const QStringList &deck, const QList<int> &cards)
{
    qsizetype total = 0;
    for (int card : cards)
        total += cardTitle(deck[card]).size() + 1;
    QString text;
    text.reserve(total);
    for (int card : cards) {
        text.append(cardTitle(deck[card]));
        text.append(u'\n');
    }
    return text;
}

QList<Hit> hitsIn(QStringView card, const QString &pattern, bool wildcard, qsizetype from,
                  qsizetype to, int maxHits)
{
    QList<Hit> hits;
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, card.size());
    if (pattern.isEmpty() || from >= to || maxHits <= 0)
        return hits;
    // No hit is longer than this: the stars' limit, or one character for
    // each element of a pattern without stars.
    const qsizetype longest = wildcard
            ? std::max<qsizetype>(pattern.size(), qsizetype(CharsPerStar) * longestStarRun(pattern))
            : pattern.size();
    // Hits that reach into from..to start after start and end before the
    // cut, so the rest of the card cannot change them.
    const QStringView near = card.left(std::min(card.size(), to + longest));
    ForwardMatcher matcher(pattern, wildcard);
    qsizetype length = 0;
    for (qsizetype at = std::max<qsizetype>(from - longest, 0); at < to; ++at) {
        at = matcher.indexIn(near, at, &length);
        if (at < 0 || at >= to)
            break;
        if (length > 0 && at + length > from) {
            hits.append({at, length});
            if (hits.size() >= maxHits)
                break;
        }
    }
    return hits;
}

QString forwardMissMessage(const QString &pattern, bool wildcard, bool overLength)
{
    if (!wildcard)
        return QStringLiteral("String \"") + pattern + QStringLiteral("\" not found. (Wildcards disabled)");
    if (overLength)
        return QStringLiteral("String \"") + pattern + QStringLiteral("\" wildcard match exceeds max length.");
    return QStringLiteral("String \"") + pattern + QStringLiteral("\" not found. (Wildcards enabled)");
}

QString backwardMissMessage(const QString &pattern)
{
    return QStringLiteral("String \"") + pattern + QStringLiteral("\" not found.");
}

QString listMissMessage(const QString &pattern, bool overLength)
{
    if (overLength)
        return QStringLiteral("String \"") + pattern + QStringLiteral("\" wildcard match exceeds max length.");
    return backwardMissMessage(pattern);
}

Result enter(const QStringList &deck, int currentCard, int matchPos, const QString &pattern,
             bool wildcard, bool backward)
{
    if (deck.isEmpty()) {
        Result result;
        result.outcome = Outcome::EmptyDeck;
        return result;
    }
    if (pattern.isEmpty()) {
        Result result;
        result.outcome = Outcome::Stepped;
        result.card = step(int(deck.size()), currentCard, backward);
        return result;
    }
    return backward ? DeckSearch::backward(deck, currentCard, matchPos, pattern)
                    : forward(deck, currentCard, matchPos, pattern, wildcard);
}

QString enterMissMessage(const Result &result, const QString &pattern, bool wildcard,
                         bool backward)
{
    if (backward)
        return backwardMissMessage(pattern);
    return forwardMissMessage(pattern, wildcard, result.outcome == Outcome::OverLength);
}

} // namespace DeckSearch
