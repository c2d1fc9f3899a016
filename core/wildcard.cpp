#include "core/wildcard.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int UnitCount = 0x10000;

char16_t bmpOnly(char32_t mapped, char16_t unit)
{
    // A BMP unit never maps outside the BMP today; stay safe if it ever does.
    return mapped < UnitCount ? char16_t(mapped) : unit;
}

// Case relations of every UTF-16 unit, built once on first use.
struct CaseTables
{
    std::array<char16_t, UnitCount> fold;
    // Units with equal folding form one cycle through this table.
    std::array<char16_t, UnitCount> nextSameFold;
    // For each unit f, the other units that have f as their lower-case,
    // upper-case or folded form: formsOf[formsStart[f] .. formsStart[f + 1]).
    std::vector<quint32> formsStart;
    std::vector<char16_t> formsOf;

    CaseTables()
    {
        std::vector<std::array<char16_t, 3>> forms(UnitCount);
        for (int u = 0; u < UnitCount; ++u) {
            const char16_t unit = char16_t(u);
            fold[u] = bmpOnly(QChar::toCaseFolded(char32_t(u)), unit);
            forms[u] = { bmpOnly(QChar::toLower(char32_t(u)), unit),
                         bmpOnly(QChar::toUpper(char32_t(u)), unit), fold[u] };
        }

        std::vector<int> classHead(UnitCount, -1);
        std::vector<int> classTail(UnitCount, -1);
        for (int u = 0; u < UnitCount; ++u) {
            const int f = fold[u];
            if (classHead[f] < 0)
                classHead[f] = u;
            else
                nextSameFold[classTail[f]] = char16_t(u);
            classTail[f] = u;
        }
        for (int f = 0; f < UnitCount; ++f) {
            if (classHead[f] >= 0)
                nextSameFold[classTail[f]] = char16_t(classHead[f]);
        }

        auto forEachOtherForm = [&forms](int u, auto &&visit) {
            const auto &own = forms[u];
            for (int k = 0; k < 3; ++k) {
                const char16_t f = own[k];
                if (f == u || std::find(own.begin(), own.begin() + k, f) != own.begin() + k)
                    continue;
                visit(f);
            }
        };
        formsStart.assign(UnitCount + 1, 0);
        for (int u = 0; u < UnitCount; ++u)
            forEachOtherForm(u, [this](char16_t f) { ++formsStart[f + 1]; });
        for (int f = 0; f < UnitCount; ++f)
            formsStart[f + 1] += formsStart[f];
        formsOf.resize(formsStart[UnitCount]);
        std::vector<quint32> fill(formsStart.begin(), formsStart.end() - 1);
        for (int u = 0; u < UnitCount; ++u)
            forEachOtherForm(u, [&](char16_t f) { formsOf[fill[f]++] = char16_t(u); });
    }

    // Calls visit for every unit that has f among its case forms, f itself included.
    template <typename Visit>
    void forEachUnitWithForm(char16_t f, Visit &&visit) const
    {
        visit(f);
        for (quint32 i = formsStart[f]; i < formsStart[f + 1]; ++i)
            visit(formsOf[i]);
    }

    std::array<char16_t, 4> formsOfUnit(char16_t u) const
    {
        return { u, bmpOnly(QChar::toLower(char32_t(u)), u),
                 bmpOnly(QChar::toUpper(char32_t(u)), u), fold[u] };
    }
};

const CaseTables &caseTables()
{
    static const CaseTables tables;
    return tables;
}

bool isStar(QChar c) { return c == u'*'; }

} // namespace

// ---------------------------------------------------------------------------
// TextScan

namespace TextScan {

const char16_t *caseFoldTable()
{
    return caseTables().fold.data();
}

UnitClass sameFolding(char16_t unit)
{
    const CaseTables &tables = caseTables();
    UnitClass result;
    char16_t u = unit;
    do {
        if (result.count < UnitClass::MaxUnits)
            result.units[result.count] = u;
        ++result.count;
        u = tables.nextSameFold[u];
    } while (u != unit);
    return result;
}

} // namespace TextScan

// ---------------------------------------------------------------------------
// Pattern

int longestStarRun(QStringView pattern)
{
    int longest = 0;
    int run = 0;
    for (QChar c : pattern) {
        run = isStar(c) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

namespace {

using TextScan::UnitClass;

// One position of a star-free piece: any character, a character in any of
// its case forms, or a bracketed set.
struct Element
{
    enum Kind { AnyUnit, Literal, Set };
    Kind kind = AnyUnit;
    UnitClass literal;          // the units that match a literal
    std::vector<char16_t> many; // the same when there are too many for literal
    int set = -1;               // index into Compiled::sets

    bool isScannableLiteral() const { return kind == Literal && literal.scannable(); }
};

constexpr int SetWords = UnitCount / 64;
using SetBits = std::array<quint64, SetWords>;

bool inSet(const SetBits &bits, char16_t unit)
{
    return (bits[unit >> 6] >> (unit & 63)) & 1;
}

void addToSet(SetBits &bits, char16_t unit)
{
    bits[unit >> 6] |= quint64(1) << (unit & 63);
}

} // namespace

struct WildcardMatcher::Compiled
{
    struct Piece
    {
        std::vector<Element> elements;
        // The element searched for first, and whether the one after it is
        // searched for in the same pass; -1 when every element is '?'.
        int anchor = -1;
        bool pairedAnchor = false;

        qsizetype length() const { return qsizetype(elements.size()); }
    };

    bool valid = true;
    bool leadingStar = false;
    std::vector<Piece> pieces;
    std::vector<SetBits> sets;

    bool matchesElement(const Element &element, char16_t unit) const
    {
        switch (element.kind) {
        case Element::AnyUnit:
            return true;
        case Element::Literal:
            if (element.literal.scannable())
                return element.literal.contains(unit);
            return std::find(element.many.begin(), element.many.end(), unit) != element.many.end();
        case Element::Set:
            return inSet(sets[size_t(element.set)], unit);
        }
        return false;
    }

    bool matchesAt(const Piece &piece, const char16_t *text, qsizetype at) const
    {
        for (qsizetype i = 0; i < piece.length(); ++i) {
            if (!matchesElement(piece.elements[size_t(i)], text[at + i]))
                return false;
        }
        return true;
    }

    // Earliest position >= from where piece occurs wholly inside the text.
    qsizetype findPiece(const Piece &piece, const char16_t *text, qsizetype size, qsizetype from) const
    {
        const qsizetype lastStart = size - piece.length();
        if (from > lastStart)
            return -1;
        if (piece.anchor < 0)
            return from;

        const Element &anchor = piece.elements[size_t(piece.anchor)];
        const qsizetype offset = piece.anchor;
        for (qsizetype start = from; start <= lastStart; ++start) {
            if (anchor.isScannableLiteral()) {
                const UnitClass *next = piece.pairedAnchor
                        ? &piece.elements[size_t(offset + 1)].literal : nullptr;
                const qsizetype hit = TextScan::findForward(text, start + offset,
                                                            lastStart + offset + 1,
                                                            anchor.literal, next);
                if (hit < 0)
                    return -1;
                start = hit - offset;
            } else {
                while (start <= lastStart && !matchesElement(anchor, text[start + offset]))
                    ++start;
                if (start > lastStart)
                    return -1;
            }
            if (matchesAt(piece, text, start))
                return start;
        }
        return -1;
    }
};

namespace {

// The units that match a literal: those sharing a case form with it.
void literalUnits(char16_t unit, Element &element)
{
    const CaseTables &tables = caseTables();
    QVarLengthArray<char16_t, 16> units;
    for (char16_t form : tables.formsOfUnit(unit)) {
        tables.forEachUnitWithForm(form, [&units](char16_t u) {
            if (!units.contains(u))
                units.append(u);
        });
    }
    element.kind = Element::Literal;
    if (units.size() <= UnitClass::MaxUnits) {
        element.literal.count = int(units.size());
        std::copy(units.begin(), units.end(), element.literal.units);
    } else {
        element.literal.count = int(units.size()); // too many to scan for
        element.many.assign(units.begin(), units.end());
    }
}

// Parses the members after '[' (and '^'); false for a reversed range.
bool buildSet(QStringView members, bool negated, SetBits &bits)
{
    const CaseTables &tables = caseTables();
    bits.fill(0);
    auto addMember = [&](char16_t member) {
        // A unit belongs when any of its case forms is a member.
        tables.forEachUnitWithForm(member, [&bits](char16_t u) { addToSet(bits, u); });
    };
    for (qsizetype i = 0; i < members.size(); ++i) {
        const char16_t low = members[i].unicode();
        if (i + 2 < members.size() && members[i + 1] == u'-') {
            const char16_t high = members[i + 2].unicode();
            if (high < low)
                return false;
            for (int u = low; u <= high; ++u)
                addMember(char16_t(u));
            i += 2;
        } else {
            addMember(low);
        }
    }
    if (negated) {
        for (quint64 &word : bits)
            word = ~word;
    }
    return true;
}

} // namespace

WildcardMatcher::WildcardMatcher(QStringView pattern)
    : compiled(std::make_unique<Compiled>())
{
    Compiled &c = *compiled;
    c.leadingStar = !pattern.isEmpty() && isStar(pattern.front());

    Compiled::Piece piece;
    auto endPiece = [&c, &piece]() {
        if (!piece.elements.empty())
            c.pieces.push_back(std::move(piece));
        piece = Compiled::Piece();
    };

    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = pattern[i];
        Element element;
        if (isStar(ch)) {
            endPiece();
            continue;
        } else if (ch == u'?') {
            element.kind = Element::AnyUnit;
        } else if (ch == u'[') {
            // As in the classic wildcard conversion, a ']' right after '['
            // or '[^' is a member, and a backslash inside is just itself.
            qsizetype j = i + 1;
            const bool negated = j < size && pattern[j] == u'^';
            if (negated)
                ++j;
            const qsizetype membersBegin = j;
            if (j < size && pattern[j] == u']')
                ++j;
            while (j < size && pattern[j] != u']')
                ++j;
            if (j >= size) {
                c.valid = false;
                break;
            }
            SetBits bits;
            if (!buildSet(pattern.mid(membersBegin, j - membersBegin), negated, bits)) {
                c.valid = false;
                break;
            }
            element.kind = Element::Set;
            element.set = int(c.sets.size());
            c.sets.push_back(bits);
            i = j;
        } else {
            literalUnits(ch.unicode(), element);
        }
        piece.elements.push_back(std::move(element));
    }
    endPiece();
    if (!c.valid)
        c.pieces.clear();

    for (Compiled::Piece &p : c.pieces) {
        const auto &elements = p.elements;
        auto scannable = [&elements](size_t i) {
            return i < elements.size() && elements[i].isScannableLiteral();
        };
        for (size_t i = 0; i < elements.size(); ++i) {
            if (scannable(i)) {
                p.anchor = int(i);
                p.pairedAnchor = scannable(i + 1);
                break;
            }
        }
        if (p.anchor < 0) {
            for (size_t i = 0; i < elements.size(); ++i) {
                if (elements[i].kind != Element::AnyUnit) {
                    p.anchor = int(i);
                    break;
                }
            }
        }
    }
}

WildcardMatcher::~WildcardMatcher() = default;

WildcardMatcher::WildcardMatcher(const WildcardMatcher &other)
    : compiled(std::make_unique<Compiled>(*other.compiled))
{
}

WildcardMatcher &WildcardMatcher::operator=(const WildcardMatcher &other)
{
    if (this != &other)
        compiled = std::make_unique<Compiled>(*other.compiled);
    return *this;
}

bool WildcardMatcher::isValid() const
{
    return compiled->valid;
}

qsizetype WildcardMatcher::indexIn(QStringView text, qsizetype from, qsizetype limit,
                                   qsizetype *length) const
{
    if (length)
        *length = 0;
    const Compiled &c = *compiled;
    const qsizetype size = text.size();
    if (!c.valid || from > size)
        return -1;
    from = std::max<qsizetype>(from, 0);
    if (c.pieces.empty())
        return from; // only stars: the empty match

    const char16_t *chars = text.utf16();
    const size_t pieceCount = c.pieces.size();
    // Earliest place of each piece found so far. The start only moves forward,
    // so no piece can later be placed before where it was found last.
    QVarLengthArray<qsizetype, 16> placed(qsizetype(pieceCount), -1);
    auto place = [&](size_t i, qsizetype bound) {
        if (placed[qsizetype(i)] < bound)
            placed[qsizetype(i)] = c.findPiece(c.pieces[i], chars, size, bound);
        return placed[qsizetype(i)];
    };

    bool tooLong = false;
    qsizetype lowest = from; // no start before this one remains possible
    for (;;) {
        const qsizetype first = place(0, lowest);
        if (first < 0)
            break;
        const qsizetype start = c.leadingStar ? lowest : first;
        qsizetype end = first + c.pieces[0].length();
        bool complete = true;
        for (size_t i = 1; i < pieceCount; ++i) {
            const qsizetype at = place(i, end);
            if (at < 0) {
                complete = false;
                break;
            }
            end = at + c.pieces[i].length();
        }
        if (!complete)
            break; // a piece that is missing now is missing for every later start too

        const qsizetype matched = end - start;
        if (limit <= 0 || matched <= limit) {
            if (length)
                *length = matched;
            return start;
        }
        // The shortest match from any later start ends at end or beyond, so
        // starts before end - limit are over-long as well.
        tooLong = true;
        lowest = std::max(start + 1, end - limit);
        if (lowest > size)
            break;
    }
    return tooLong ? OverLength : -1;
}
