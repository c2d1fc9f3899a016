#include "core/search/unitscan.h"

#include <QtAlgorithms>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextScan {

namespace {

constexpr qsizetype BlockUnits = 8; // UTF-16 units in one 128-bit register

bool inClasses(const char16_t *text, qsizetype p, const UnitClass &first, const UnitClass *second)
{
    return first.contains(text[p]) && (!second || second->contains(text[p + 1]));
}

#if defined(__SSE2__)
struct Broadcast
{
    // How a block is compared: a single unit needs one comparison, and a
    // letter with its other case (units 0x20 apart) one after setting that bit.
    enum class Kind { One, CasePair, Several };

    Kind kind;
    __m128i values[UnitClass::MaxUnits];
    __m128i caseBit;
    int count;

    explicit Broadcast(const UnitClass &unitClass)
    {
        const char16_t *units = unitClass.units;
        if (unitClass.count == 1) {
            kind = Kind::One;
            count = 1;
            values[0] = _mm_set1_epi16(short(units[0]));
            return;
        }
        if (unitClass.count == 2 && (units[0] ^ units[1]) == 0x20) {
            kind = Kind::CasePair;
            count = 1;
            caseBit = _mm_set1_epi16(0x20);
            values[0] = _mm_set1_epi16(short(units[0] | 0x20));
            return;
        }
        // Comparing against four registers costs hardly more than two, so
        // other small classes are padded to four and larger ones to eight.
        kind = Kind::Several;
        count = unitClass.count <= 4 ? 4 : UnitClass::MaxUnits;
        for (int i = 0; i < count; ++i) {
            const char16_t unit = units[std::min(i, unitClass.count - 1)];
            values[i] = _mm_set1_epi16(short(unit));
        }
    }

    __m128i matches(__m128i block) const
    {
        switch (kind) {
        case Kind::One:
            return _mm_cmpeq_epi16(block, values[0]);
        case Kind::CasePair:
            return _mm_cmpeq_epi16(_mm_or_si128(block, caseBit), values[0]);
        case Kind::Several:
            break;
        }
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(block, values[0]),
                                   _mm_cmpeq_epi16(block, values[1]));
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi16(block, values[2]),
                                             _mm_cmpeq_epi16(block, values[3])));
        for (int i = 4; i < count; ++i)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(block, values[i]));
        return hit;
    }
};

inline int blockMask(const char16_t *at, const Broadcast &first, const Broadcast *second)
{
    __m128i hit = first.matches(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)));
    if (second)
        hit = _mm_and_si128(hit, second->matches(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1))));
    return _mm_movemask_epi8(hit); // two bits per unit
}
#endif

} // namespace

qsizetype findForward(const char16_t *text, qsizetype begin, qsizetype end,
                      const UnitClass &first, const UnitClass *second)
{
    qsizetype p = begin;
#if defined(__SSE2__)
    if (end - begin >= BlockUnits) {
        const Broadcast firstValues(first);
        const Broadcast secondValues(second ? *second : first);
        const Broadcast *secondOrNull = second ? &secondValues : nullptr;
        for (; p + BlockUnits <= end; p += BlockUnits) {
            const int mask = blockMask(text + p, firstValues, secondOrNull);
            if (mask)
                return p + qCountTrailingZeroBits(uint(mask)) / 2;
        }
        // The rest in one last block that ends at end: the units it shares
        // with the block before matched nothing there and match nothing now.
        if (p < end) {
            p = end - BlockUnits;
            const int mask = blockMask(text + p, firstValues, secondOrNull);
            return mask ? p + qCountTrailingZeroBits(uint(mask)) / 2 : -1;
        }
        return -1;
    }
#endif
    for (; p < end; ++p) {
        if (inClasses(text, p, first, second))
            return p;
    }
    return -1;
}

qsizetype findBackward(const char16_t *text, qsizetype begin, qsizetype end,
                       const UnitClass &first, const UnitClass *second)
{
    qsizetype p = end;
#if defined(__SSE2__)
    if (end - begin >= BlockUnits) {
        const Broadcast firstValues(first);
        const Broadcast secondValues(second ? *second : first);
        const Broadcast *secondOrNull = second ? &secondValues : nullptr;
        for (; p - BlockUnits >= begin; p -= BlockUnits) {
            const int mask = blockMask(text + p - BlockUnits, firstValues, secondOrNull);
            if (mask)
                return p - BlockUnits + (31 - qCountLeadingZeroBits(quint32(mask))) / 2;
        }
        // The rest in one last block that begins at begin, as above.
        if (p > begin) {
            const int mask = blockMask(text + begin, firstValues, secondOrNull);
            return mask ? begin + (31 - qCountLeadingZeroBits(quint32(mask))) / 2 : -1;
        }
        return -1;
    }
#endif
    while (p > begin) {
        --p;
        if (inClasses(text, p, first, second))
            return p;
    }
    return -1;
}

} // namespace TextScan
