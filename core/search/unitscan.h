#ifndef ZELK_UNITSCAN_H
#define ZELK_UNITSCAN_H

#include <QtGlobal>

// Vectorised scanning of UTF-16 text for units of small classes: the first
// step of every search, which finds the few places worth a closer look.
namespace TextScan {

// UTF-16 units that a search treats alike, e.g. 'k', 'K' and the Kelvin
// sign. Only small classes can be scanned for quickly; larger ones have
// count > MaxUnits and units unset.
struct UnitClass
{
    static constexpr int MaxUnits = 8;
    char16_t units[MaxUnits] = {};
    int count = 0;

    bool scannable() const { return count > 0 && count <= MaxUnits; }
    bool contains(char16_t unit) const
    {
        for (int i = 0; i < count; ++i) {
            if (units[i] == unit)
                return true;
        }
        return false;
    }
};

// The first position p in [begin, end) with text[p] in first and, when
// second is given, text[p + 1] in second (the caller guarantees that
// text[end] may be read then). -1 when there is none.
qsizetype findForward(const char16_t *text, qsizetype begin, qsizetype end,
                      const UnitClass &first, const UnitClass *second);
// The same, the last such position.
qsizetype findBackward(const char16_t *text, qsizetype begin, qsizetype end,
                       const UnitClass &first, const UnitClass *second);

} // namespace TextScan

#endif
