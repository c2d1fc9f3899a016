/*
 * Finds a needle in UTF-16 text by comparing case keys rather than units, forwards or backwards.
 * The constructor builds the keys and failure links for both directions once; the searches are
 * const and keep their progress in locals or in the caller's cursor. Each search alternates
 * between two states: with nothing matched it looks for a place to begin, and with something
 * matched it feeds one key at a time to advance(). A full match counts only once isWhole() accepts
 * it.
 */
#include "core/search/foldedsearch.h"

#include "core/base/characters.h"

#include <algorithm>

using CaseFold::keyAt;

// Only the address of keys is kept and later searches read through it, so that object must outlive
// the needle.
FoldedNeedle::FoldedNeedle(QStringView needle, const CaseFold::UnitKeys &keys)
    : unitKeys(&keys)
{
    const char16_t *units = needle.utf16();
    const qsizetype size = needle.size();
    forward.keys.reserve(size_t(size));
    for (qsizetype i = 0; i < size; ++i)
        forward.keys.push_back(keyAt(units, size, i, keys));
    // The finished keys are reversed, not the units, because a surrogate's key depends on its
    // neighbour in reading order.
    backward.keys.assign(forward.keys.rbegin(), forward.keys.rend());
    const auto unitOr = [&](qsizetype i) { return i >= 0 && i < size ? units[i] : char16_t(); };
    endsMayBeSurrogates = size > 0
            && (QChar::isSurrogate(forward.keys.front()) || QChar::isSurrogate(forward.keys.back()));
    // The zero unitOr gives for a missing unit is never looked up: prepare() returns early for an
    // empty needle and uses the second unit only when there are two.
    forward.prepare(keys, unitOr(0), unitOr(1));
    backward.prepare(keys, unitOr(size - 1), unitOr(size - 2));
}

void FoldedNeedle::Direction::prepare(const CaseFold::UnitKeys &relation, char16_t firstUnit,
                                      char16_t secondUnit)
{
    // The table has one entry more than there are keys, since a full match takes a link too. Keys
    // a, b, a, b give 0, 0, 0, 1, 2.
    const qsizetype count = qsizetype(keys.size());
    fallback.assign(size_t(count + 1), 0);
    qsizetype border = 0;
    for (qsizetype q = 1; q < count; ++q) {
        while (border > 0 && keys[size_t(q)] != keys[size_t(border)])
            border = fallback[size_t(border)];
        if (keys[size_t(q)] == keys[size_t(border)])
            ++border;
        fallback[size_t(q + 1)] = border;
    }

    // A surrogate's key depends on its neighbour, which no unit class can
    // say; such needles are scanned unit by unit.
    const bool pair = count > 1;
    if (count == 0 || QChar::isSurrogate(keys[0]) || (pair && QChar::isSurrogate(keys[1])))
        return;
    first = relation.alike(firstUnit);
    if (pair)
        second = relation.alike(secondUnit);
    scannable = first.scannable() && (!pair || second.scannable());
}

qsizetype FoldedNeedle::Direction::advance(qsizetype matched, char16_t key) const
{
    // Needs matched below the needle's length. With keys a, a, b and two matched, reading another
    // a falls back to 1, which that a then extends to 2.
    while (matched > 0 && keys[size_t(matched)] != key)
        matched = fallback[size_t(matched)];
    return keys[size_t(matched)] == key ? matched + 1 : 0;
}

bool FoldedNeedle::cutsNoPair(const char16_t *text, qsizetype size, qsizetype start) const
{
    return !Characters::splitsPair(text, size, start)
            && !Characters::splitsPair(text, size, start + this->size());
}

qsizetype FoldedNeedle::next(QStringView text, qsizetype bound, Cursor *cursor) const
{
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    const qsizetype length = this->size();
    const qsizetype lastStart = size - length;
    if (length == 0)
        return -1;
    // A partial match held by a cursor before bound also began before bound, so it can be dropped.
    if (cursor->position < 0 || bound > cursor->position)
        *cursor = Cursor{ bound, 0 };

    qsizetype i = cursor->position;
    qsizetype matched = cursor->matched;
    const qsizetype skipped = std::min<qsizetype>(length, 2); // units the scan matches
    for (;;) {
        if (matched == 0) {
            // A new match would have to begin at i. A text shorter than the needle ends here too,
            // as lastStart is then negative.
            if (i > lastStart)
                break;
            if (forward.scannable) {
                const qsizetype candidate = TextScan::findForward(
                        chars, i, lastStart + 1, forward.first, length > 1 ? &forward.second : nullptr);
                if (candidate < 0)
                    break;
                i = candidate + skipped;
                matched = skipped;
            } else {
                matched = keyAt(chars, size, i, *unitKeys) == forward.keys[0] ? 1 : 0;
                ++i;
            }
        } else {
            if (i >= size)
                break;
            matched = forward.advance(matched, keyAt(chars, size, i, *unitKeys));
            ++i;
        }
        if (matched == length) {
            // A resumed partial match may begin before bound: for "aba" in "ababa", going on after
            // the hit at 0 with bound 3 completes a match at 2, which is passed over.
            const qsizetype start = i - length;
            matched = forward.fallback[size_t(length)];
            if (start >= bound && isWhole(chars, size, start)) {
                *cursor = Cursor{ i, matched };
                return start;
            }
        }
    }
    *cursor = Cursor{ size, 0 };
    return -1;
}

// Matches the reversed keys while reading downwards, so the first whole match completed is the
// last one in the text.
qsizetype FoldedNeedle::lastIndexIn(QStringView text, qsizetype from) const
{
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    const qsizetype length = this->size();
    if (length == 0 || length > size || from < 0)
        return -1;

    // Reading down from the last unit that a hit beginning at or before from can hold.
    qsizetype i = std::min(from, size - length) + length - 1;
    qsizetype matched = 0;
    for (;;) {
        if (matched == 0) {
            if (i < length - 1)
                return -1;
            if (backward.scannable && length == 1) {
                const qsizetype candidate = TextScan::findBackward(chars, 0, i + 1, backward.first, nullptr);
                if (candidate < 0)
                    return -1;
                i = candidate - 1;
                matched = 1;
            } else if (backward.scannable) {
                // The needle's last two units, read upwards: the one before the last first.
                const qsizetype candidate = TextScan::findBackward(chars, length - 2, i, backward.second,
                                                                   &backward.first);
                if (candidate < 0)
                    return -1;
                // For "abc" in "xabc" the scan finds b at 2, leaving i at 1 to read the a.
                i = candidate - 1;
                matched = 2;
            } else {
                matched = keyAt(chars, size, i, *unitKeys) == backward.keys[0] ? 1 : 0;
                --i;
            }
        } else {
            if (i < 0)
                return -1;
            matched = backward.advance(matched, keyAt(chars, size, i, *unitKeys));
            --i;
        }
        if (matched == length) {
            const qsizetype start = i + 1;
            matched = backward.fallback[size_t(length)];
            // A match that cuts a pair is passed over, but its border stays in matched, so an
            // overlapping earlier hit is still found.
            if (isWhole(chars, size, start))
                return start;
        }
    }
}
