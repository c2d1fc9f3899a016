/*
 * Finds a run of character classes in UTF-16 text. The constructor turns the classes into bit
 * masks, sorted literals, set coverage and an anchor to scan for. next() then reads one character
 * at a time: maskFor() supplies its mask, cached or computed, step() advances the state,
 * completes() tests the bit of the last class and occurrenceStart() converts characters back into
 * units. Progress lives in the caller's Cursor, which must stay with one text, while the mask
 * cache belongs to the run and is written even by const methods.
 */
#include "core/search/classsequence.h"

#include "core/base/characters.h"
#include "core/search/casefold.h"

#include <QVarLengthArray>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int WordBits = 64;
// Characters below this have their mask found by direct indexing.
constexpr char32_t LatinCharacters = 256;
// However small the budget, a few masks are kept.
constexpr qsizetype MinimumCachedMasks = 16;
// The queue of surrogate pairs is compacted once this many entries are spent.
constexpr size_t SpentPairsToCompact = 1024;
// The largest table of set coverage, in words (32 MB); only patterns far
// longer than a search box holds come near it.
constexpr size_t MaxCoverageWords = size_t(1) << 22;

void setBit(quint64 *words, qsizetype bit)
{
    words[bit / WordBits] |= quint64(1) << (bit % WordBits);
}

// The ranges of a set, sorted, with overlapping and adjacent ones joined.
std::vector<std::pair<char32_t, char32_t>> joined(std::vector<std::pair<char32_t, char32_t>> ranges)
{
    // Sorting by start means a range can only touch the last one joined: a-c and d-f become a-f.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<char32_t, char32_t>> result;
    for (const auto &range : ranges) {
        if (!result.empty() && range.first <= result.back().second + 1)
            result.back().second = std::max(result.back().second, range.second);
        else
            result.push_back(range);
    }
    return result;
}

bool inRanges(const std::vector<std::pair<char32_t, char32_t>> &ranges, char32_t character)
{
    // The ranges are sorted and disjoint, so only the last one that begins at or before the
    // character can hold it.
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), character,
                                        [](char32_t c, const auto &range) { return c < range.first; });
    return after != ranges.begin() && character <= std::prev(after)->second;
}

bool scannableLiteral(const CharacterClass &element)
{
    return element.kind == CharacterClass::Literal && element.literal < char32_t(CaseFold::UnitCount)
            && CaseFold::sharedForms().alike(char16_t(element.literal)).scannable();
}

} // namespace

// Rounds up to whole words, so 65 classes take two. At least one class is expected, since step()
// always writes state word 0.
ClassSequence::ClassSequence(const std::vector<CharacterClass> &classes, qsizetype cacheBytes)
    : count(qsizetype(classes.size())), words(int((count + WordBits - 1) / WordBits))
{
    anyPositions.assign(size_t(words), 0);
    positiveSets.assign(size_t(words), 0);
    negatedSets.assign(size_t(words), 0);
    const CaseFold::UnitKeys &keys = CaseFold::sharedForms();
    for (qsizetype j = 0; j < count; ++j) {
        const CharacterClass &element = classes[size_t(j)];
        switch (element.kind) {
        case CharacterClass::Any:
            setBit(anyPositions.data(), j);
            break;
        case CharacterClass::Literal:
            literals.emplace_back(keys.characterKey(element.literal), int(j));
            onlyAny = false;
            break;
        case CharacterClass::Set:
            setBit(element.negated ? negatedSets.data() : positiveSets.data(), j);
            onlyAny = false;
            break;
        }
    }
    std::sort(literals.begin(), literals.end());
    prepareSets(classes);
    prepareAnchor(classes);
    // The limit is in words, not masks: with one word per mask and 4096 bytes, 512 masks fit.
    maskCacheLimit = std::max(MinimumCachedMasks * words, cacheBytes / qsizetype(sizeof(quint64)));
}

void ClassSequence::prepareSets(const std::vector<CharacterClass> &classes)
{
    for (size_t j = 0; j < classes.size(); ++j) {
        if (classes[j].kind != CharacterClass::Set)
            continue;
        // Joining is needed for the flips below: with a-m and f-z left apart, the second flip at f
        // would switch the set off between f and m.
        setRanges.emplace_back(int(j), joined(classes[j].ranges));
        for (const auto &[low, high] : setRanges.back().second) {
            breakpoints.push_back(low);
            breakpoints.push_back(high + 1);
        }
    }
    std::sort(breakpoints.begin(), breakpoints.end());
    breakpoints.erase(std::unique(breakpoints.begin(), breakpoints.end()), breakpoints.end());
    // For the set [b-d] the breakpoints are b and e, giving interval 0 below b, 1 for b to d and 2
    // from e on.
    const size_t intervals = breakpoints.size() + 1;
    // Leaving coverage empty while setRanges is filled is what sends addSets() to the slower
    // search through each set's ranges.
    if (setRanges.empty() || intervals * size_t(words) > MaxCoverageWords) {
        breakpoints.clear();
        return;
    }

    // Each range flips its set's bit where it begins and where it ends; the
    // running exclusive-or of the flips is then the coverage of each interval.
    coverage.assign(intervals * size_t(words), 0);
    for (const auto &[position, ranges] : setRanges) {
        for (const auto &[low, high] : ranges) {
            for (const qsizetype interval : { intervalOf(low), intervalOf(high + 1) })
                coverage[size_t(interval) * size_t(words) + size_t(position / WordBits)] ^=
                        quint64(1) << (position % WordBits);
        }
    }
    for (size_t interval = 1; interval < intervals; ++interval) {
        for (size_t w = 0; w < size_t(words); ++w)
            coverage[interval * size_t(words) + w] ^= coverage[(interval - 1) * size_t(words) + w];
    }
    // Only one of the two forms is kept; addSets() looks at coverage first.
    setRanges.clear();
}

void ClassSequence::prepareAnchor(const std::vector<CharacterClass> &classes)
{
    const CaseFold::UnitKeys &keys = CaseFold::sharedForms();
    for (size_t j = 0; j < classes.size(); ++j) {
        if (!scannableLiteral(classes[j]))
            continue;
        // The first suitable literal is taken. Without one, anchorOffset stays -1 and next() reads
        // every character.
        anchorOffset = int(j);
        anchorFirst = keys.alike(char16_t(classes[j].literal));
        anchorPaired = j + 1 < classes.size() && scannableLiteral(classes[j + 1]);
        if (anchorPaired)
            anchorSecond = keys.alike(char16_t(classes[j + 1].literal));
        return;
    }
}

qsizetype ClassSequence::intervalOf(char32_t character) const
{
    return std::upper_bound(breakpoints.begin(), breakpoints.end(), character) - breakpoints.begin();
}

// The copy overwrites all words of mask, so the caller need not clear it; literals and sets then
// only add bits.
void ClassSequence::computeMask(char32_t character, quint64 *mask) const
{
    std::copy(anyPositions.begin(), anyPositions.end(), mask);
    const char32_t key = CaseFold::sharedForms().characterKey(character);
    const auto byKey = [](const std::pair<char32_t, int> &literal, char32_t k) { return literal.first < k; };
    for (auto it = std::lower_bound(literals.begin(), literals.end(), key, byKey);
         it != literals.end() && it->first == key; ++it) {
        setBit(mask, it->second);
    }
    addSets(character, mask);
}

void ClassSequence::addSets(char32_t character, quint64 *mask) const
{
    if (coverage.empty() && setRanges.empty())
        return;
    const CaseFold::Forms forms(character);
    if (!coverage.empty()) {
        QVarLengthArray<quint64, 16> covered(words, 0);
        for (char32_t form : forms) {
            const quint64 *interval = coverage.data() + intervalOf(form) * words;
            for (int w = 0; w < words; ++w)
                covered[w] |= interval[w];
        }
        // A positive set needs one form covered, a negated one needs none: [^a] rejects 'A' as
        // well, because 'a' is among the forms of 'A'.
        for (int w = 0; w < words; ++w)
            mask[w] |= (positiveSets[size_t(w)] & covered[w]) | (negatedSets[size_t(w)] & ~covered[w]);
        return;
    }
    for (const auto &set : setRanges) {
        const int position = set.first;
        const bool covered = std::any_of(forms.begin(), forms.end(),
                                         [&set](char32_t form) { return inRanges(set.second, form); });
        // Same rule for a single set: covered and negated must differ for the character to fit.
        if (covered != bool(negatedSets[size_t(position / WordBits)] >> (position % WordBits) & 1))
            setBit(mask, position);
    }
}

// The indices point into maskCache, so all three must be emptied together.
void ClassSequence::forgetMasks() const
{
    latinMasks.clear();
    otherMasks.clear();
    maskCache.clear();
}

// The pointer returned holds only until the next call, which may grow or empty maskCache; next()
// uses it up in step() before asking again.
const quint64 *ClassSequence::maskFor(char32_t character) const
{
    if (onlyAny)
        return anyPositions.data();
    qint32 found = -1;
    if (character < LatinCharacters) {
        if (!latinMasks.empty())
            found = latinMasks[character];
    } else {
        found = otherMasks.value(character, -1);
    }
    if (found >= 0)
        return maskCache.data() + found;

    // Must come before the index is taken, since emptying the cache makes the new mask start at 0.
    if (qsizetype(maskCache.size()) + words > maskCacheLimit)
        forgetMasks();
    const qint32 index = qint32(maskCache.size());
    maskCache.resize(maskCache.size() + size_t(words));
    computeMask(character, maskCache.data() + index);
    if (character < LatinCharacters) {
        if (latinMasks.empty())
            latinMasks.assign(LatinCharacters, -1);
        latinMasks[character] = index;
    } else {
        otherMasks.insert(character, index);
    }
    return maskCache.data() + index;
}

// anchorHit is deliberately kept: it is the first anchor after an earlier place in the same text,
// so it still serves if it lies far enough ahead.
void ClassSequence::restart(Cursor *cursor, qsizetype position) const
{
    cursor->position = position;
    cursor->state.assign(size_t(words), 0);
    cursor->activeWords = 0;
    cursor->characters = 0;
    cursor->pairs.clear();
    cursor->pairsHead = 0;
}

bool ClassSequence::skipToAnchor(const char16_t *text, qsizetype size, Cursor *cursor) const
{
    // An occurrence that begins at position or later has its anchor at
    // least one unit per character further on, and at most two.
    const qsizetype earliest = cursor->position + anchorOffset;
    if (cursor->anchorHit < earliest) {
        // A paired anchor needs one more unit after it, so the last unit of the text cannot begin
        // one.
        const qsizetype end = size - (anchorPaired ? 1 : 0);
        cursor->anchorHit = earliest < end
                ? TextScan::findForward(text, earliest, end, anchorFirst,
                                        anchorPaired ? &anchorSecond : nullptr)
                : -1;
        if (cursor->anchorHit < 0)
            return false;
    }
    // With anchorOffset 3 and a hit at 40, an occurrence may begin anywhere from 34, if three
    // pairs precede the anchor, to 37, if none do.
    const qsizetype resume = Characters::boundaryAtOrAfter(
            text, size, cursor->anchorHit - 2 * qsizetype(anchorOffset));
    if (resume > cursor->position) {
        // Nothing is half matched, so nothing read before matters any more.
        cursor->position = resume;
        cursor->pairs.clear();
        cursor->pairsHead = 0;
    }
    return true;
}

void ClassSequence::step(Cursor *cursor, const quint64 *__restrict mask) const
{
    quint64 *__restrict state = cursor->state.data();
    // Words past activeWords are zero, and a shift carries a bit at most one word up, so one extra
    // word is enough.
    const int reach = std::min(cursor->activeWords + 1, words);
    // From the top word down, so that each word still finds the old value of
    // the word below, whose top bit it takes over; no word waits for another.
    int w = reach - 1;
#if defined(__SSE2__)
    // Each round updates words w - 1 and w and reads down to w - 2, hence the bound. Both loads
    // come before the store, and the loop below finishes what is left above word 0.
    for (; w >= 2; w -= 2) {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + w - 1));
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + w - 2));
        const __m128i shifted = _mm_or_si128(_mm_slli_epi64(pair, 1), _mm_srli_epi64(below, WordBits - 1));
        const __m128i kept = _mm_and_si128(shifted, _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask + w - 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(state + w - 1), kept);
    }
#endif
    for (; w > 0; --w)
        state[w] = ((state[w] << 1) | (state[w - 1] >> (WordBits - 1))) & mask[w];
    // For classes a, b, a and the text "aba" the state goes 001, 010, 101: bit 2 completes the run
    // while bit 0 already begins the next, so overlapping matches are kept.
    state[0] = ((state[0] << 1) | 1) & mask[0]; // a match may begin at every character
    // Dropping to 0 means nothing is half matched, which lets next() scan ahead again.
    int active = reach;
    while (active > 0 && state[active - 1] == 0)
        --active;
    cursor->activeWords = active;
}

bool ClassSequence::completes(const Cursor &cursor) const
{
    const qsizetype last = count - 1;
    const int word = int(last / WordBits);
    return cursor.activeWords > word && (cursor.state[size_t(word)] >> (last % WordBits)) & 1;
}

void ClassSequence::notePair(Cursor *cursor) const
{
    // next() has already counted the character, so its number is one less than characters.
    cursor->pairs.push_back(cursor->characters - 1);
    // Waiting until half the queue is spent means an erase never moves more entries than it
    // removes.
    if (cursor->pairsHead >= SpentPairsToCompact && cursor->pairsHead * 2 >= cursor->pairs.size()) {
        cursor->pairs.erase(cursor->pairs.begin(), cursor->pairs.begin() + qsizetype(cursor->pairsHead));
        cursor->pairsHead = 0;
    }
}

qsizetype ClassSequence::occurrenceStart(Cursor *cursor) const
{
    // The occurrence is the last count characters read; each pair among them takes two units.
    const qsizetype firstCharacter = cursor->characters - count;
    // firstCharacter only grows while a search goes on, so pairs passed here are never needed
    // again.
    while (cursor->pairsHead < cursor->pairs.size() && cursor->pairs[cursor->pairsHead] < firstCharacter)
        ++cursor->pairsHead;
    const qsizetype pairsWithin = qsizetype(cursor->pairs.size() - cursor->pairsHead);
    // With count 3, position 12 and one pair among the last three characters, the start is 12 - 3
    // - 1 = 8.
    return cursor->position - count - pairsWithin;
}

ClassSequence::Occurrence ClassSequence::next(QStringView text, qsizetype bound, Cursor *cursor) const
{
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    // A bound at or behind the position keeps the state, so partial matches begun earlier can
    // still complete.
    if (cursor->position < 0 || bound > cursor->position)
        restart(cursor, Characters::boundaryAtOrAfter(chars, size, bound));

    while (cursor->position < size) {
        if (cursor->activeWords == 0 && anchorOffset >= 0 && !skipToAnchor(chars, size, cursor))
            break;
        int width = 1;
        const char32_t character = Characters::characterAt(chars, size, cursor->position, &width);
        step(cursor, maskFor(character));
        cursor->position += width;
        ++cursor->characters;
        if (width == 2)
            notePair(cursor);
        if (completes(*cursor)) {
            const qsizetype start = occurrenceStart(cursor);
            // An occurrence that begins before bound is passed over without touching the state. As
            // all span count characters, the first to complete is also the first to begin.
            if (start >= bound)
                return { start, cursor->position };
        }
    }
    // The scan can give up well before the end; moving position there makes a repeated call with
    // the same bound return none at once.
    cursor->position = std::max(cursor->position, size);
    return {};
}
