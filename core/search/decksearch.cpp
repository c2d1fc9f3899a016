#include "core/search/decksearch.h"

#include "core/base/characters.h"
#include "core/search/foldedsearch.h"
#include "core/search/wildcard.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

QStringView cardTitle(QStringView card)
{
    qsizetype end = card.indexOf(u'\n');
    if (end < 0)
        end = card.size();
    end = std::min<qsizetype>(end, ListTitleLength);
    // A character that does not fit whole is left out, not cut in half.
    if (Characters::splitsPair(card.utf16(), card.size(), end))
        --end;
    return card.left(end);
}

namespace {

// A plain search string: case as QString's case-insensitive search sees it.
FoldedNeedle plainNeedle(QStringView text)
{
    return FoldedNeedle(text, CaseFold::folding());
}

// Forward matching of one search, plain or wildcard, card by card.
class ForwardMatcher
{
public:
    ForwardMatcher(const QString &pattern, bool wildcard)
        : plain(plainNeedle(pattern)), patternLength(pattern.size())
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

// Outside the text QString has rules of its own for where a search begins.
// There it says where the search starts; what counts as a hit is decided
// here, so that no hit splits a character.
qsizetype indexOfIgnoringCase(QStringView text, QStringView needle, qsizetype from)
{
    if (needle.isEmpty())
        return text.indexOf(needle, from, Qt::CaseInsensitive);
    const FoldedNeedle folded = plainNeedle(needle);
    const qsizetype start = from < 0 ? from + text.size() : from;
    if (start >= 0)
        return folded.indexIn(text, start);
    const qsizetype qtHit = text.indexOf(needle, from, Qt::CaseInsensitive);
    return qtHit < 0 ? -1 : folded.indexIn(text, qtHit);
}

qsizetype lastIndexOfIgnoringCase(QStringView text, QStringView needle, qsizetype from)
{
    // Qt 6.4 reads one unit past the end of the text when asked to start
    // there; no occurrence of a needle can start at the end anyway.
    if (from == text.size() && !needle.isEmpty())
        from = text.size() - 1;
    if (needle.isEmpty())
        return text.lastIndexOf(needle, from, Qt::CaseInsensitive);
    const FoldedNeedle folded = plainNeedle(needle);
    const qsizetype start = from < 0 ? from + text.size() : from;
    if (start >= 0 && start < text.size())
        return folded.lastIndexIn(text, start);
    const qsizetype qtHit = text.lastIndexOf(needle, from, Qt::CaseInsensitive);
    return qtHit < 0 ? -1 : folded.lastIndexIn(text, qtHit);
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

// Fewer cards than this are searched on the calling thread alone: handing
// work to another thread costs more than it saves.
constexpr qsizetype CardsPerPart = 8192;

bool isCancelled(const SearchRun &run)
{
    return run.cancelled && run.cancelled();
}

// Runs searchPart(begin, end, &overLength) over consecutive parts of
// [0, count), the parts after the first on the thread pool, and joins their
// results in order. A keystroke that filters a large deck then waits for
// its share of the cards, not for all of them. A cancelled run finds nothing.
template <typename SearchPart>
QList<int> inParts(qsizetype count, const SearchRun &run, SearchPart searchPart, bool *overLength)
{
    const qsizetype parts = run.parts > 0
            ? std::clamp<qsizetype>(run.parts, 1, std::max<qsizetype>(count, 1))
            : std::clamp<qsizetype>(count / CardsPerPart, 1, std::max(QThread::idealThreadCount(), 1));
    *overLength = false;
    if (parts == 1) {
        QList<int> found = searchPart(0, count, overLength);
        if (isCancelled(run)) {
            *overLength = false;
            return {};
        }
        return found;
    }

    struct Part
    {
        QList<int> found;
        bool overLength = false;
    };
    std::vector<Part> results(static_cast<size_t>(parts));
    const auto boundary = [&](qsizetype part) { return count * part / parts; };
    QSemaphore finished;
    for (qsizetype part = 1; part < parts; ++part) {
        QThreadPool::globalInstance()->start([&, part] {
            Part &result = results[size_t(part)];
            result.found = searchPart(boundary(part), boundary(part + 1), &result.overLength);
            finished.release();
        });
    }
    results[0].found = searchPart(0, boundary(1), &results[0].overLength);
    finished.acquire(int(parts - 1));
    if (isCancelled(run))
        return {};

    qsizetype total = 0;
    for (const Part &result : results)
        total += result.found.size();
    QList<int> joined = std::move(results[0].found);
    joined.reserve(total);
    *overLength = results[0].overLength;
    for (size_t part = 1; part < results.size(); ++part) {
        joined.append(results[part].found);
        *overLength = *overLength || results[part].overLength;
    }
    return joined;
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

    const FoldedNeedle needle = plainNeedle(pattern);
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
                    bool *overLength, const SearchRun &run)
{
    QList<int> cards;
    bool skippedOverLength = false;
    if (pattern.isEmpty()) {
        cards.reserve(deck.size());
        for (int card = 0; card < deck.size(); ++card)
            cards.append(card);
    } else {
        cards = inParts(deck.size(), run, [&](qsizetype begin, qsizetype end, bool *partOverLength) {
            ForwardMatcher matcher(pattern, wildcard);
            QList<int> found;
            qsizetype length = 0;
            for (qsizetype card = begin; card < end && !isCancelled(run); ++card) {
                if (matcher.indexIn(deck[card], 0, &length) >= 0)
                    found.append(int(card));
            }
            *partOverLength = matcher.overLength;
            return found;
        }, &skippedOverLength);
    }
    if (overLength)
        *overLength = skippedOverLength;
    return cards;
}

QList<int> matchingAmong(const QStringList &deck, const QList<int> &candidates,
                         const QString &pattern, const SearchRun &run)
{
    if (pattern.isEmpty())
        return candidates;
    bool unused = false;
    return inParts(candidates.size(), run, [&](qsizetype begin, qsizetype end, bool *) {
        ForwardMatcher matcher(pattern, false);
        QList<int> found;
        qsizetype length = 0;
        for (qsizetype i = begin; i < end && !isCancelled(run); ++i) {
            const int card = candidates[i];
            if (isCardIndex(deck, card) && matcher.indexIn(deck[card], 0, &length) >= 0)
                found.append(card);
        }
        return found;
    }, &unused);
}

bool narrows(const ListedSearch &listed, const QString &pattern, bool wildcard)
{
    const qsizetype cut = listed.pattern.size();
    return !listed.wildcard && !wildcard && pattern.startsWith(listed.pattern)
            && !Characters::splitsPair(QStringView(pattern).utf16(), pattern.size(), cut);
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

// The pattern is what the user typed. It goes into the sentence by one arg()
// of its own, which never looks for place markers in what it inserts: a
// search for "%1" or "%2" is quoted as typed, not expanded.
QString forwardMissMessage(const QString &pattern, bool wildcard, bool overLength)
{
    if (!wildcard)
        return QCoreApplication::translate("DeckSearch",
                                           "String \"%1\" not found. (Wildcards disabled)")
                .arg(pattern);
    if (overLength)
        return QCoreApplication::translate("DeckSearch",
                                           "String \"%1\" wildcard match exceeds max length.")
                .arg(pattern);
    return QCoreApplication::translate("DeckSearch",
                                       "String \"%1\" not found. (Wildcards enabled)")
            .arg(pattern);
}

QString backwardMissMessage(const QString &pattern)
{
    return QCoreApplication::translate("DeckSearch", "String \"%1\" not found.").arg(pattern);
}

QString listMissMessage(const QString &pattern, bool overLength)
{
    if (overLength)
        return QCoreApplication::translate("DeckSearch",
                                           "String \"%1\" wildcard match exceeds max length.")
                .arg(pattern);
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
