#include "core/wildcard.h"

#include "core/casefold.h"
#include "core/characters.h"
#include "core/classsequence.h"
#include "core/foldedsearch.h"

#include <QVarLengthArray>

#include <algorithm>
#include <variant>
#include <vector>

namespace {

// What the masks that the pieces of one pattern keep may take together.
constexpr qsizetype MaskCacheBytes = 16 * 1024 * 1024;

bool isStar(char32_t c) { return c == U'*'; }

// The pattern as characters, each with the unit where it begins.
struct PatternCharacter
{
    char32_t character;
    qsizetype unit;
};

std::vector<PatternCharacter> charactersOf(QStringView pattern)
{
    std::vector<PatternCharacter> characters;
    const char16_t *units = pattern.utf16();
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size;) {
        int width = 1;
        characters.push_back({ Characters::characterAt(units, size, i, &width), i });
        i += width;
    }
    return characters;
}

// A star-free stretch of the pattern, its classes and where it stands.
struct ParsedPiece
{
    std::vector<CharacterClass> classes;
    qsizetype firstUnit = 0;
    qsizetype endUnit = 0;

    bool onlyLiterals() const
    {
        return std::all_of(classes.begin(), classes.end(), [](const CharacterClass &element) {
            return element.kind == CharacterClass::Literal;
        });
    }
};

// The members between '[' (and '^') and ']': ranges where two members stand
// either side of '-', single members otherwise. False for a reversed range.
bool readMembers(const std::vector<PatternCharacter> &members, CharacterClass *set)
{
    const size_t size = members.size();
    for (size_t i = 0; i < size; ++i) {
        const char32_t low = members[i].character;
        if (i + 2 < size && members[i + 1].character == U'-') {
            const char32_t high = members[i + 2].character;
            if (high < low)
                return false;
            set->ranges.emplace_back(low, high);
            i += 2;
        } else {
            set->ranges.emplace_back(low, low);
        }
    }
    return true;
}

// Reads the set that opens at characters[*at]; on success *at is its ']'.
// As in the classic wildcard conversion, a ']' right after '[' or '[^' is a
// member, and a backslash inside is just itself.
bool readSet(const std::vector<PatternCharacter> &characters, size_t *at, CharacterClass *set)
{
    const size_t size = characters.size();
    size_t j = *at + 1;
    set->kind = CharacterClass::Set;
    set->negated = j < size && characters[j].character == U'^';
    if (set->negated)
        ++j;
    const size_t membersBegin = j;
    if (j < size && characters[j].character == U']')
        ++j;
    while (j < size && characters[j].character != U']')
        ++j;
    if (j >= size)
        return false;
    const std::vector<PatternCharacter> members(characters.begin() + qsizetype(membersBegin),
                                                characters.begin() + qsizetype(j));
    *at = j;
    return readMembers(members, set);
}

// Splits the pattern at its stars; false for an invalid pattern.
bool readPieces(QStringView pattern, std::vector<ParsedPiece> *pieces)
{
    const std::vector<PatternCharacter> characters = charactersOf(pattern);
    ParsedPiece piece;
    const auto endPiece = [&](qsizetype endUnit) {
        piece.endUnit = endUnit;
        if (!piece.classes.empty())
            pieces->push_back(std::move(piece));
        piece = ParsedPiece();
    };
    for (size_t i = 0; i < characters.size(); ++i) {
        const PatternCharacter &current = characters[i];
        if (piece.classes.empty())
            piece.firstUnit = current.unit;
        CharacterClass element;
        if (isStar(current.character)) {
            endPiece(current.unit);
            continue;
        } else if (current.character == U'?') {
            element.kind = CharacterClass::Any;
        } else if (current.character == U'[') {
            if (!readSet(characters, &i, &element))
                return false;
        } else {
            element.kind = CharacterClass::Literal;
            element.literal = current.character;
        }
        piece.classes.push_back(std::move(element));
    }
    endPiece(pattern.size());
    return true;
}

} // namespace

int longestStarRun(QStringView pattern)
{
    int longest = 0;
    int run = 0;
    for (QChar c : pattern) {
        run = isStar(c.unicode()) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

namespace {

// A piece of literals only is searched for as text; any other by its classes.
using Piece = std::variant<FoldedNeedle, ClassSequence>;

} // namespace

struct WildcardMatcher::Compiled
{
    bool valid = true;
    bool leadingStar = false;
    std::vector<Piece> pieces;
    // The longest literal piece of a pattern of several pieces, when it is
    // not the first (whose search comes first anyway), else -1.
    int anchor = -1;
};

namespace {

struct Occurrence
{
    qsizetype start = -1; // -1: none
    qsizetype end = -1;
};

// One piece's search during one match: the occurrence found last and where
// the search got to, so that a later, higher bound goes on from there.
class PieceSearch
{
public:
    PieceSearch() = default;
    explicit PieceSearch(const Piece *searched) : piece(searched) { }

    // The earliest occurrence that begins at or after bound. Bounds never decrease.
    Occurrence at(QStringView text, qsizetype bound)
    {
        if (found.start >= bound)
            return found;
        if (const auto *needle = std::get_if<FoldedNeedle>(piece)) {
            const qsizetype start = needle->next(text, bound, &needleCursor);
            found = start < 0 ? Occurrence() : Occurrence{ start, start + needle->size() };
        } else {
            const ClassSequence::Occurrence next =
                    std::get<ClassSequence>(*piece).next(text, bound, &classCursor);
            found = { next.start, next.end };
        }
        return found;
    }

private:
    const Piece *piece = nullptr;
    Occurrence found;
    FoldedNeedle::Cursor needleCursor;
    ClassSequence::Cursor classCursor;
};

} // namespace

WildcardMatcher::WildcardMatcher(QStringView pattern)
    : compiled(std::make_unique<Compiled>())
{
    Compiled &c = *compiled;
    c.leadingStar = !pattern.isEmpty() && isStar(pattern.front().unicode());
    std::vector<ParsedPiece> parsed;
    c.valid = readPieces(pattern, &parsed);
    if (!c.valid)
        return;

    const qsizetype classPieces = std::count_if(parsed.begin(), parsed.end(),
                                                [](const ParsedPiece &p) { return !p.onlyLiterals(); });
    const qsizetype cacheBytes = MaskCacheBytes / std::max<qsizetype>(classPieces, 1);
    c.pieces.reserve(parsed.size());
    for (const ParsedPiece &piece : parsed) {
        if (piece.onlyLiterals()) {
            c.pieces.emplace_back(std::in_place_type<FoldedNeedle>,
                                  pattern.mid(piece.firstUnit, piece.endUnit - piece.firstUnit),
                                  CaseFold::sharedForms());
        } else {
            c.pieces.emplace_back(std::in_place_type<ClassSequence>, piece.classes, cacheBytes);
        }
    }
    if (c.pieces.size() < 2)
        return;
    qsizetype longest = 0;
    int longestAt = -1;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        const auto *needle = std::get_if<FoldedNeedle>(&c.pieces[i]);
        if (needle && needle->size() > longest) {
            longest = needle->size();
            longestAt = int(i);
        }
    }
    if (longestAt > 0)
        c.anchor = longestAt;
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
    const char16_t *chars = text.utf16();
    // No start before this one remains possible.
    qsizetype lowest = Characters::boundaryAtOrAfter(chars, size, std::max<qsizetype>(from, 0));
    if (c.pieces.empty())
        return lowest; // only stars: the empty match
    // Every match holds every piece, so a text that lacks one of them after
    // lowest holds none. One scan for the longest literal piece tells most
    // texts that miss so, where the pieces in turn would be searched up to it.
    if (c.anchor >= 0 && std::get<FoldedNeedle>(c.pieces[size_t(c.anchor)]).indexIn(text, lowest) < 0)
        return -1;

    // Most texts already lack the first piece, so the later ones get a search only when reached.
    QVarLengthArray<PieceSearch, 8> searches;
    const auto place = [&](size_t i, qsizetype bound) {
        while (size_t(searches.size()) <= i)
            searches.emplace_back(&c.pieces[size_t(searches.size())]);
        return searches[qsizetype(i)].at(text, bound);
    };

    bool tooLong = false;
    for (;;) {
        const Occurrence first = place(0, lowest);
        if (first.start < 0)
            break;
        const qsizetype start = c.leadingStar ? lowest : first.start;
        qsizetype end = first.end;
        bool complete = true;
        for (size_t i = 1; i < c.pieces.size(); ++i) {
            const Occurrence next = place(i, end);
            if (next.start < 0) {
                complete = false;
                break;
            }
            end = next.end;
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
        lowest = Characters::boundaryAtOrAfter(chars, size, std::max(start + 1, end - limit));
    }
    return tooLong ? OverLength : -1;
}
