#include "core/document/textdiff.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace TextDiff {

namespace {

// The table of a longest common sequence grows with the product of the
// units that differ; past this many cells a finer unit is given up.
constexpr qsizetype MostCells = 4'000'000;

enum class Kind { Word, Space, Other };

Kind kindOf(QChar c)
{
    if (c.isLetterOrNumber() || c.isMark() || c == u'_')
        return Kind::Word;
    if (c == u' ' || c == u'\t')
        return Kind::Space;
    return Kind::Other;
}

// A surrogate pair stays together, as one character of its kind.
qsizetype characterEnd(QStringView text, qsizetype at)
{
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return at + 2;
    return at + 1;
}

Kind kindAt(QStringView text, qsizetype at)
{
    const qsizetype end = characterEnd(text, at);
    if (end - at == 2) {
        const char32_t code = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
        return QChar::isLetterOrNumber(code) || QChar::isMark(code) ? Kind::Word : Kind::Other;
    }
    return kindOf(text.at(at));
}

qsizetype wordEnd(QStringView text, qsizetype at)
{
    const Kind kind = kindAt(text, at);
    qsizetype end = characterEnd(text, at);
    if (kind == Kind::Other)
        return end;
    while (end < text.size() && kindAt(text, end) == kind)
        end = characterEnd(text, end);
    return end;
}

qsizetype lineEnd(QStringView text, qsizetype at)
{
    const qsizetype lineBreak = text.indexOf(u'\n', at);
    return lineBreak < 0 ? text.size() : lineBreak + 1;
}

QStringView pieceOf(QStringView text, const Range &range)
{
    return text.mid(range.start, range.length);
}

// The units of both texts and which of them the other text lacks.
struct Sides
{
    QStringView firstText, secondText;
    QList<Range> first, second;
    std::vector<bool> firstDiffers, secondDiffers;

    bool same(qsizetype i, qsizetype j) const
    {
        return pieceOf(firstText, first.at(i)) == pieceOf(secondText, second.at(j));
    }
};

// How many units both texts begin with, and how many more they end with.
std::pair<qsizetype, qsizetype> commonEnds(const Sides &sides)
{
    const qsizetype n = sides.first.size();
    const qsizetype m = sides.second.size();
    qsizetype head = 0;
    while (head < n && head < m && sides.same(head, head))
        ++head;
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head && sides.same(n - 1 - tail, m - 1 - tail))
        ++tail;
    return {head, tail};
}

// Marks the units between the common beginning and the common end by a
// longest common sequence of them; false, and nothing marked, when there
// are too many of them for the table.
bool markByCommonSequence(Sides &sides)
{
    const auto [head, tail] = commonEnds(sides);
    const qsizetype rows = sides.first.size() - head - tail;
    const qsizetype columns = sides.second.size() - head - tail;
    if ((rows + 1) * (columns + 1) > MostCells)
        return false;
    // common[i][j]: the longest common sequence of the units from head + i
    // and head + j on, up to the common end.
    std::vector<quint32> common(size_t((rows + 1) * (columns + 1)), 0);
    const auto cell = [columns](qsizetype i, qsizetype j) { return size_t(i * (columns + 1) + j); };
    for (qsizetype i = rows - 1; i >= 0; --i) {
        for (qsizetype j = columns - 1; j >= 0; --j) {
            common[cell(i, j)] = sides.same(head + i, head + j)
                    ? common[cell(i + 1, j + 1)] + 1
                    : std::max(common[cell(i + 1, j)], common[cell(i, j + 1)]);
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < rows || j < columns) {
        if (i < rows && j < columns && sides.same(head + i, head + j)) {
            ++i;
            ++j;
        } else if (j == columns || (i < rows && common[cell(i + 1, j)] >= common[cell(i, j + 1)])) {
            sides.firstDiffers[size_t(head + i++)] = true;
        } else {
            sides.secondDiffers[size_t(head + j++)] = true;
        }
    }
    return true;
}

// Where no table fits: everything between the common beginning and end.
void markAllBetweenCommonEnds(Sides &sides)
{
    const auto [head, tail] = commonEnds(sides);
    std::fill(sides.firstDiffers.begin() + head, sides.firstDiffers.end() - tail, true);
    std::fill(sides.secondDiffers.begin() + head, sides.secondDiffers.end() - tail, true);
}

// The marked units as ranges, each run of neighbours as one.
QList<Range> joinMarked(const QList<Range> &units, const std::vector<bool> &differs)
{
    QList<Range> ranges;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (!differs[size_t(i)])
            continue;
        const Range &unit = units.at(i);
        if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == unit.start)
            ranges.last().length += unit.length;
        else
            ranges.append(unit);
    }
    return ranges;
}

Sides sidesOf(QStringView first, QStringView second, Unit unit)
{
    Sides sides{first, second, split(first, unit), split(second, unit), {}, {}};
    sides.firstDiffers.assign(size_t(sides.first.size()), false);
    sides.secondDiffers.assign(size_t(sides.second.size()), false);
    return sides;
}

} // namespace

QList<Range> split(QStringView text, Unit unit)
{
    QList<Range> units;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = unit == Unit::Word ? wordEnd(text, at) : lineEnd(text, at);
        units.append(Range{at, end - at});
        at = end;
    }
    return units;
}

Differences compare(QStringView first, QStringView second)
{
    Differences result;
    Sides sides = sidesOf(first, second, Unit::Word);
    if (!markByCommonSequence(sides)) {
        result.unit = Unit::Line;
        sides = sidesOf(first, second, Unit::Line);
        if (!markByCommonSequence(sides))
            markAllBetweenCommonEnds(sides);
    }
    result.first = joinMarked(sides.first, sides.firstDiffers);
    result.second = joinMarked(sides.second, sides.secondDiffers);
    return result;
}

} // namespace TextDiff
