#include "core/sync/cardpairing.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A card's words as hashes, worked out on the way through its text:
// sorting and comparing them costs a fraction of what comparing their texts
// does, and only two different words of equal hash, one in 2^64, could
// make two cards look more alike than they are. FNV-1a, as Qt's hash would
// need each word cut out first.
using Words = std::vector<quint64>;
constexpr quint64 WordHashStart = 0xcbf29ce484222325;
constexpr quint64 WordHashFactor = 0x100000001b3;

QStringView titleOf(QStringView card)
{
    const qsizetype end = card.indexOf(u'\n');
    return end < 0 ? card : card.left(end);
}

// The character at at, a surrogate pair taken whole; width is its length.
char32_t characterAt(QStringView text, qsizetype at, qsizetype *width)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    *width = 1;
    return c.unicode();
}

// Letters and digits make words; the usual ASCII is told without a look
// into Unicode's tables.
bool isWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    return QChar::isLetterOrNumber(c);
}

// The card's first MaxLikenessWords words, sorted by hash.
Words wordsOf(QStringView card)
{
    Words words;
    bool inWord = false;
    quint64 hash = WordHashStart;
    qsizetype width = 1;
    for (qsizetype k = 0; k < card.size() && words.size() < size_t(CardMerge::MaxLikenessWords);
         k += width) {
        const char32_t c = characterAt(card, k, &width);
        if (isWordCharacter(c)) {
            hash = (hash ^ quint64(c)) * WordHashFactor;
            inWord = true;
        } else if (inWord) {
            words.push_back(hash);
            hash = WordHashStart;
            inWord = false;
        }
    }
    if (inWord && words.size() < size_t(CardMerge::MaxLikenessWords))
        words.push_back(hash);
    std::sort(words.begin(), words.end());
    return words;
}

bool sameTitle(QStringView a, QStringView b)
{
    return !a.isEmpty() && a == b;
}

// Dice coefficient of two sorted word lists, at least one half.
bool similarWords(const Words &a, const Words &b)
{
    const size_t total = a.size() + b.size();
    // Even with every word of the shorter list shared, the measure would fall short.
    if (a.empty() || b.empty() || 4 * std::min(a.size(), b.size()) < total)
        return false;
    size_t shared = 0;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend() && j != b.cend();) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++shared;
            ++i;
            ++j;
        }
    }
    return 4 * shared >= total;
}

// The cards of one side of a gap, with their titles, and their words once
// a comparison needs them.
class GapCards
{
public:
    GapCards(const QStringList &cards, int from, int to)
        : m_cards(cards)
        , m_from(from)
        , m_words(size_t(to - from))
    {
    }
    QStringView title(int card) const { return titleOf(m_cards.at(card)); }
    const Words &words(int card)
    {
        std::optional<Words> &words = m_words[size_t(card - m_from)];
        if (!words)
            words = wordsOf(m_cards.at(card));
        return *words;
    }

private:
    const QStringList &m_cards;
    int m_from;
    std::vector<std::optional<Words>> m_words;
};

bool alike(GapCards &base, int b, GapCards &side, int s)
{
    return sameTitle(base.title(b), side.title(s)) || similarWords(base.words(b), side.words(s));
}

// The most pairs of alike cards in order, the first such pairing by base
// card and then by side card: a longest common subsequence with likeness
// as the match, its choices made from the front.
QList<CardMerge::CardPair> alikePairs(const QStringList &base, int baseFrom, int baseTo,
                                      const QStringList &side, int sideFrom, int sideTo)
{
    const int n = baseTo - baseFrom;
    const int m = sideTo - sideFrom;
    GapCards baseCards(base, baseFrom, baseTo);
    GapCards sideCards(side, sideFrom, sideTo);
    const auto at = [m](int i, int j) { return size_t(i) * size_t(m + 1) + size_t(j); };
    std::vector<char> like(size_t(n + 1) * size_t(m + 1), 0);
    // most[at(i, j)]: the most pairs among base cards i.. and side cards j.. of the gap.
    std::vector<int> most(size_t(n + 1) * size_t(m + 1), 0);
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j) {
            like[at(i, j)] = alike(baseCards, baseFrom + i, sideCards, sideFrom + j);
            most[at(i, j)] = std::max({most[at(i + 1, j)], most[at(i, j + 1)],
                                       like[at(i, j)] ? most[at(i + 1, j + 1)] + 1 : 0});
        }
    }
    QList<CardMerge::CardPair> pairs;
    for (int i = 0, j = 0; i < n && j < m; ++i) {
        // The first side card that base card i can pair with and still reach the most pairs.
        for (int k = j; k < m; ++k) {
            if (like[at(i, k)] && most[at(i + 1, k + 1)] + 1 == most[at(i, j)]) {
                pairs.append({baseFrom + i, sideFrom + k});
                j = k + 1;
                break;
            }
        }
    }
    return pairs;
}

// Each base card takes the first side card after the last one taken that
// has its title: cheap in any gap, and in order.
QList<CardMerge::CardPair> titlePairs(const QStringList &base, int baseFrom, int baseTo,
                                      const QStringList &side, int sideFrom, int sideTo)
{
    QHash<QStringView, std::vector<int>> byTitle;
    for (int s = sideFrom; s < sideTo; ++s) {
        const QStringView title = titleOf(side.at(s));
        if (!title.isEmpty())
            byTitle[title].push_back(s);
    }
    QList<CardMerge::CardPair> pairs;
    int taken = sideFrom - 1;
    for (int b = baseFrom; b < baseTo && !byTitle.isEmpty(); ++b) {
        const auto found = byTitle.constFind(titleOf(base.at(b)));
        if (found == byTitle.cend())
            continue;
        const auto next = std::upper_bound(found->cbegin(), found->cend(), taken);
        if (next != found->cend()) {
            pairs.append({b, *next});
            taken = *next;
        }
    }
    return pairs;
}

} // namespace

namespace CardMerge {

bool cardsAlike(QStringView a, QStringView b)
{
    return sameTitle(titleOf(a), titleOf(b)) || similarWords(wordsOf(a), wordsOf(b));
}

QList<CardPair> pairDroppedCards(const QStringList &base, int baseFrom, int baseTo,
                                 const QStringList &side, int sideFrom, int sideTo)
{
    const int dropped = baseTo - baseFrom;
    const int added = sideTo - sideFrom;
    if (dropped <= 0 || added <= 0)
        return {};
    // One card for one: paired whether alike or not.
    if (dropped == 1 && added == 1)
        return {{baseFrom, sideFrom}};
    const QList<CardPair> alike = qint64(dropped) * added <= LargestLikenessGap
            ? alikePairs(base, baseFrom, baseTo, side, sideFrom, sideTo)
            : titlePairs(base, baseFrom, baseTo, side, sideFrom, sideTo);
    QList<CardPair> pairs;
    CardPair previous{baseFrom - 1, sideFrom - 1};
    const auto pairLeftOvers = [&](const CardPair &next) {
        const int count = std::min(next.base - previous.base, next.side - previous.side) - 1;
        for (int k = 1; k <= count; ++k)
            pairs.append({previous.base + k, previous.side + k});
    };
    for (const CardPair &pair : alike) {
        pairLeftOvers(pair);
        pairs.append(pair);
        previous = pair;
    }
    pairLeftOvers({baseTo, sideTo});
    return pairs;
}

} // namespace CardMerge
