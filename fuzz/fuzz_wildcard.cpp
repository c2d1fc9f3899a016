// Checks the wildcard matcher and the plain search against the plain
// reference readings of their rules, and the deck walks of the search box
// against what the references say about each card.
//
// Input: four control bytes (start position, text encoding and second length
// limit, current card, last hit), then the pattern, a NUL, and the text. The
// text also serves as the deck, split into cards at each further NUL. Each
// part is cut to a bound, so that every input runs quickly.

#include "core/search/decksearch.h"
#include "core/search/wildcard.h"
#include "wildcardreference.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Bounds that keep the reference searches quick: they cost the product of
// pattern and text length. Pieces longer than one 64-bit word of the
// bit-parallel search are left to the wildcard test, which builds texts that
// hold them.
constexpr qsizetype MaxPatternLength = 24;
constexpr qsizetype MaxTextLength = 160;
constexpr int ControlBytes = 4;
// Only as much input is decoded as a pattern, a NUL and a text of those
// bounds can take, at four bytes to a unit: the rest is ignored.
constexpr size_t MaxInputBytes = size_t(MaxPatternLength + 1 + MaxTextLength) * 4;
constexpr uint8_t Utf16Flag = 0x01;

// The pattern, and the reference's reading of it, made once per input.
struct Pattern
{
    explicit Pattern(const QString &pattern)
        : text(pattern), valid(WildcardReference::referenceParse(pattern, &tokens))
    {
    }

    // What the reference finds; an invalid pattern matches nothing.
    qsizetype referenceIndexIn(const QString &in, qsizetype from, qsizetype limit, qsizetype *length) const
    {
        *length = 0;
        return valid ? WildcardReference::referenceIndexIn(tokens, in, from, limit, length) : -1;
    }

    QString text;
    QList<WildcardReference::ReferenceToken> tokens;
    bool valid;
};

// The search of the current input, printed when a check fails.
struct CurrentSearch
{
    QString pattern;
    QString text;
    qsizetype from = 0;
    int currentCard = -1;
    int matchPos = -1;
} current;

void printUnits(const char *name, const QString &text)
{
    std::fprintf(stderr, "%s (%lld units):", name, qlonglong(text.size()));
    for (QChar c : text)
        std::fprintf(stderr, " %04x", unsigned(c.unicode()));
    std::fprintf(stderr, "\n");
}

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_wildcard: %s\n", what);
    printUnits("pattern", current.pattern);
    printUnits("text", current.text);
    std::fprintf(stderr, "from %lld, current card %d, last hit %d\n", qlonglong(current.from),
                 current.currentCard, current.matchPos);
    std::abort();
}

QString decodeText(const uint8_t *data, size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return text;
}

// The text in a buffer of exactly its size, so that reading past the end of
// a view is caught, not covered by QString's terminating null.
class ExactText
{
public:
    explicit ExactText(const QString &text)
        : units(new char16_t[size_t(text.size())]), size(text.size())
    {
        std::copy_n(text.utf16(), size, units.get());
    }

    QStringView view() const { return QStringView(units.get(), size); }

private:
    std::unique_ptr<char16_t[]> units;
    qsizetype size;
};

void checkMatcher(const WildcardMatcher &matcher, const Pattern &pattern, const QString &text,
                  qsizetype from, qsizetype limit)
{
    const ExactText exact(text);
    qsizetype length = -1;
    const qsizetype position = matcher.indexIn(exact.view(), from, limit, &length);
    qsizetype expectedLength = -1;
    const qsizetype expected = pattern.referenceIndexIn(text, from, limit, &expectedLength);
    if (position != expected || (position >= 0 && length != expectedLength)) {
        std::fprintf(stderr, "matcher %lld/%lld, reference %lld/%lld (from %lld, limit %lld)\n",
                     qlonglong(position), qlonglong(length), qlonglong(expected),
                     qlonglong(expectedLength), qlonglong(from), qlonglong(limit));
        require(false, "the matcher disagrees with the reference");
    }
}

bool hasSurrogates(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

void checkPlainSearch(const QString &pattern, const QString &text, qsizetype from)
{
    const ExactText exact(text);
    const qsizetype forward = indexOfIgnoringCase(exact.view(), pattern, from);
    // -1 is "anywhere". From the very end, Qt 6.4's own lastIndexOf reads
    // one unit past the view (and may report a match there), so the
    // comparisons stay inside the text.
    const qsizetype backFrom = from - 1;
    const bool backwardInside = backFrom < text.size();
    const qsizetype backward = backwardInside ? lastIndexOfIgnoringCase(exact.view(), pattern, backFrom) : -1;
    // Without surrogates to keep whole, the notion of case is QString's own.
    if (pattern.isEmpty() || (!hasSurrogates(pattern) && !hasSurrogates(text))) {
        require(forward == QStringView(text).indexOf(pattern, from, Qt::CaseInsensitive),
                "indexOfIgnoringCase disagrees with QString");
        require(!backwardInside
                        || backward == QStringView(text).lastIndexOf(pattern, backFrom, Qt::CaseInsensitive),
                "lastIndexOfIgnoringCase disagrees with QString");
    }
    if (pattern.isEmpty())
        return;
    require(forward == WildcardReference::referencePlainIndexOf(text, pattern, from),
            "indexOfIgnoringCase disagrees with the reference");
    if (backwardInside && !text.isEmpty()) {
        const qsizetype anchored = backFrom < 0 ? backFrom + text.size() : backFrom;
        require(backward == WildcardReference::referencePlainLastIndexOf(text, pattern, anchored),
                "lastIndexOfIgnoringCase disagrees with the reference");
    }
}

// What a search from the start of a card finds there: a position, -1, or
// WildcardMatcher::OverLength.
qsizetype cardVerdict(const Pattern &pattern, const QString &card, bool wildcard, qsizetype limit)
{
    if (!wildcard)
        return WildcardReference::referencePlainIndexOf(card, pattern.text, 0);
    qsizetype length = 0;
    return pattern.referenceIndexIn(card, 0, limit, &length);
}

void checkHit(const DeckSearch::Result &hit, const QStringList &deck, const Pattern &pattern,
              bool wildcard, qsizetype limit)
{
    require(hit.card >= 0 && hit.card < deck.size(), "a hit outside the deck");
    const QString &card = deck[hit.card];
    require(hit.position >= 0 && hit.length >= 0 && hit.position + hit.length <= card.size(),
            "a hit outside its card");
    if (!wildcard) {
        require(hit.length == pattern.text.size()
                        && WildcardReference::referencePlainIndexOf(card, pattern.text, hit.position)
                                == hit.position,
                "a plain hit that is not the search text");
        return;
    }
    qsizetype length = -1;
    const qsizetype at = pattern.referenceIndexIn(card, hit.position, limit, &length);
    require(at == hit.position && length == hit.length, "a wildcard hit that the reference does not make");
}

void checkDeckSearch(const Pattern &reading, const QStringList &deck, int currentCard, int matchPos)
{
    const QString &pattern = reading.text;
    for (const bool wildcard : { false, true }) {
        const qsizetype limit = wildcard ? qsizetype(CharsPerStar) * longestStarRun(pattern) : 0;
        QList<int> expectedCards;
        bool anyOverLength = false;
        if (!pattern.isEmpty()) {
            for (int card = 0; card < deck.size(); ++card) {
                const qsizetype verdict = cardVerdict(reading, deck[card], wildcard, limit);
                if (verdict >= 0)
                    expectedCards.append(card);
                anyOverLength = anyOverLength || verdict == WildcardMatcher::OverLength;
            }
        } else {
            for (int card = 0; card < deck.size(); ++card)
                expectedCards.append(card);
        }

        bool overLength = false;
        require(DeckSearch::matching(deck, pattern, wildcard, &overLength) == expectedCards,
                "the listing is not the matching cards");
        require(overLength == anyOverLength, "the listing misreports over-long matches");

        if (pattern.isEmpty())
            continue;
        using DeckSearch::Outcome;
        const DeckSearch::Result forward = DeckSearch::forward(deck, currentCard, matchPos, pattern, wildcard);
        if (deck.isEmpty()) {
            require(forward.outcome == Outcome::EmptyDeck, "an empty deck not reported");
        } else if (expectedCards.isEmpty()) {
            const Outcome miss = anyOverLength ? Outcome::OverLength : Outcome::NotFound;
            require(forward.outcome == miss, "forward search misreports a miss");
        } else {
            require(forward.outcome == Outcome::Hit, "forward search misses a matching card");
            checkHit(forward, deck, reading, wildcard, limit);
        }

        if (wildcard)
            continue;
        const DeckSearch::Result backward = DeckSearch::backward(deck, currentCard, matchPos, pattern);
        if (deck.isEmpty()) {
            require(backward.outcome == Outcome::EmptyDeck, "an empty deck not reported backwards");
        } else if (expectedCards.isEmpty()) {
            require(backward.outcome == Outcome::NotFound, "backward search misreports a miss");
        } else {
            require(backward.outcome == Outcome::Hit, "backward search misses a matching card");
            checkHit(backward, deck, reading, false, 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < size_t(ControlBytes))
        return 0;
    const uint8_t fromByte = data[0];
    const bool utf16 = data[1] & Utf16Flag;
    const qsizetype smallLimit = data[1] >> 1; // a second limit, 0 (none) to 127
    const uint8_t currentByte = data[2];
    const uint8_t matchByte = data[3];

    const QString input = decodeText(data + ControlBytes, std::min(size - ControlBytes, MaxInputBytes), utf16);
    const qsizetype split = input.indexOf(QChar(0));
    const QString pattern = input.left(split < 0 ? input.size() : split).left(MaxPatternLength);
    const QString text = split < 0 ? QString() : input.mid(split + 1).left(MaxTextLength);

    const qsizetype from = fromByte % (text.size() + 2); // one past the end included
    current = { pattern, text, from, -1, -1 };
    const Pattern reading(pattern);
    const qsizetype limit = qsizetype(CharsPerStar) * longestStarRun(pattern);
    const WildcardMatcher matcher(pattern);
    require(matcher.isValid() == reading.valid, "validity disagrees with the reference");
    checkMatcher(matcher, reading, text, from, limit);
    checkMatcher(matcher, reading, text, from, smallLimit);
    checkPlainSearch(pattern, text, from);

    const QStringList deck = text.isEmpty() ? QStringList() : text.split(QChar(0));
    const int currentCard = int(currentByte % (deck.size() + 2)) - 1;
    const int matchPos = int(matchByte % (text.size() + 3)) - 1;
    current.currentCard = currentCard;
    current.matchPos = matchPos;
    checkDeckSearch(reading, deck, currentCard, matchPos);
    return 0;
}
