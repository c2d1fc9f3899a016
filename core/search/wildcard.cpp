#include "core/search/wildcard.h"

#include "core/base/characters.h"
#include "core/search/casefold.h"
#include "core/search/classsequence.h"
#include "core/search/foldedsearch.h"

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

// A stretch of the pattern between two gaps, its classes and where it stands.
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

// The pattern read: pieces, and around them the gaps that the runs of '*'
// and '?' holding a star leave, each as the number of characters it takes
// at least ('?' counts one, '*' none).
struct ParsedPattern
{
    std::vector<ParsedPiece> pieces;
    bool leadingGap = false;     // a gap stands before the first piece (or is the whole pattern)
    qsizetype leadingSkip = 0;   // the characters it takes
    std::vector<qsizetype> skips; // before each piece after the first
    qsizetype trailingSkip = 0;  // after the last piece
};

// Splits the pattern into pieces and gaps; false for an invalid pattern. A
// run of '?' without a star stays in its piece: it is a class like any other.
bool readPattern(QStringView pattern, ParsedPattern *parsed)
{
    const std::vector<PatternCharacter> characters = charactersOf(pattern);
    const auto wild = [](char32_t c) { return isStar(c) || c == U'?'; };
    ParsedPiece piece;
    for (size_t i = 0; i < characters.size(); ++i) {
        const PatternCharacter &current = characters[i];
        if (wild(current.character)) {
            size_t runEnd = i;
            qsizetype skip = 0;
            bool star = false;
            for (; runEnd < characters.size() && wild(characters[runEnd].character); ++runEnd) {
                star = star || isStar(characters[runEnd].character);
                skip += isStar(characters[runEnd].character) ? 0 : 1;
            }
            if (star) {
                if (parsed->pieces.empty() && piece.classes.empty()) {
                    parsed->leadingGap = true;
                    parsed->leadingSkip = skip;
                } else {
                    piece.endUnit = current.unit;
                    parsed->pieces.push_back(std::move(piece));
                    piece = ParsedPiece();
                    if (runEnd < characters.size())
                        parsed->skips.push_back(skip);
                    else
                        parsed->trailingSkip = skip;
                }
                i = runEnd - 1;
                continue;
            }
        }
        if (piece.classes.empty())
            piece.firstUnit = current.unit;
        CharacterClass element;
        if (current.character == U'?') {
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
    if (!piece.classes.empty()) {
        piece.endUnit = pattern.size();
        parsed->pieces.push_back(std::move(piece));
    }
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

class PieceSearches;

} // namespace

struct WildcardMatcher::Compiled
{
    bool valid = true;
    std::vector<Piece> pieces;
    // The gaps, as ParsedPattern has them. With a leading gap a match
    // begins where the search does; without one, where its first piece does.
    bool leadingGap = false;
    qsizetype leadingSkip = 0;
    std::vector<qsizetype> skips;
    qsizetype trailingSkip = 0;
    // The longest literal piece of a pattern of several pieces, when it is
    // not the first (whose search comes first anyway), else -1.
    int anchor = -1;

    qsizetype shortestMatchFrom(PieceSearches &searches, QStringView text, qsizetype lowest,
                                qsizetype *end) const;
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

// The pieces' searches through one text during one call of indexIn. Most
// texts already lack the first piece, so the later ones get a search only
// when reached; each goes on from where it got to.
class PieceSearches
{
public:
    explicit PieceSearches(const std::vector<Piece> &pieces) : m_pieces(pieces) { }

    // Piece i's earliest occurrence in text that begins at or after bound.
    // Every call is about the same text, and bounds never decrease.
    Occurrence place(QStringView text, size_t i, qsizetype bound)
    {
        while (size_t(m_searches.size()) <= i)
            m_searches.emplace_back(&m_pieces[size_t(m_searches.size())]);
        return m_searches[qsizetype(i)].at(text, bound);
    }

private:
    const std::vector<Piece> &m_pieces;
    QVarLengthArray<PieceSearch, 8> m_searches;
};

// A gap's place: where its fewest characters after at end, or -1 when the
// text ends first.
qsizetype skip(QStringView text, qsizetype at, qsizetype characters)
{
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    for (; characters > 0; --characters) {
        if (at >= size)
            return qsizetype(-1);
        at += Characters::pairAt(chars, size, at) ? 2 : 1;
    }
    return at;
}

} // namespace

// Where the shortest match from lowest begins, and in *end where it ends;
// -1 when there is none. Each piece goes to its earliest place after the
// one before it and its gap.
qsizetype WildcardMatcher::Compiled::shortestMatchFrom(PieceSearches &searches, QStringView text,
                                                       qsizetype lowest, qsizetype *end) const
{
    qsizetype start = lowest;
    qsizetype at = lowest;
    if (leadingGap) {
        at = skip(text, lowest, leadingSkip);
        if (at < 0)
            return -1;
    }
    if (!pieces.empty()) {
        const Occurrence first = searches.place(text, 0, at);
        if (first.start < 0)
            return -1;
        if (!leadingGap)
            start = first.start;
        at = first.end;
    }
    for (size_t i = 1; i < pieces.size(); ++i) {
        const qsizetype bound = skip(text, at, skips[i - 1]);
        const Occurrence next = bound < 0 ? Occurrence() : searches.place(text, i, bound);
        if (next.start < 0)
            return -1;
        at = next.end;
    }
    if (!pieces.empty())
        at = skip(text, at, trailingSkip);
    if (at < 0)
        return -1;
    *end = at;
    return start;
}

WildcardMatcher::WildcardMatcher(QStringView pattern)
    : compiled(std::make_unique<Compiled>())
{
    Compiled &c = *compiled;
    ParsedPattern read;
    c.valid = readPattern(pattern, &read);
    if (!c.valid)
        return;
    c.leadingGap = read.leadingGap;
    c.leadingSkip = read.leadingSkip;
    c.skips = std::move(read.skips);
    c.trailingSkip = read.trailingSkip;
    const std::vector<ParsedPiece> &parsed = read.pieces;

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
    // Every match holds every piece, so a text that lacks one of them after
    // lowest holds none. One scan for the longest literal piece tells most
    // texts that miss so, where the pieces in turn would be searched up to it.
    if (c.anchor >= 0 && std::get<FoldedNeedle>(c.pieces[size_t(c.anchor)]).indexIn(text, lowest) < 0)
        return -1;

    PieceSearches searches(c.pieces);
    // The places of the pieces only move forward as the start does, so a
    // piece, or a gap's characters, missing now is missing for every later
    // start too.
    bool tooLong = false;
    for (;;) {
        qsizetype end = 0;
        const qsizetype start = c.shortestMatchFrom(searches, text, lowest, &end);
        if (start < 0)
            break;
        const qsizetype matched = end - start;
        if (limit <= 0 || matched <= limit) {
            if (length)
                *length = matched;
            return start;
        }
        // The shortest match from any later start ends at its end or beyond,
        // so starts before end - limit are over-long as well.
        tooLong = true;
        lowest = Characters::boundaryAtOrAfter(chars, size,
                                               std::max(start + 1, end - limit));
    }
    return tooLong ? OverLength : -1;
}
