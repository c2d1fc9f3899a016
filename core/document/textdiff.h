#ifndef ZELK_TEXTDIFF_H
#define ZELK_TEXTDIFF_H

#include <QList>
#include <QStringView>

// Where two versions of a card differ, for marking what each holds that
// the other lacks: the words that a longest common sequence of words leaves
// over on either side.
// Our own: no Debian library diffs QStrings by words (libdiff-style tools work on lines of bytes).
namespace TextDiff {

// A piece of a text, in UTF-16 units.
struct Range
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const Range &a, const Range &b)
    {
        return a.start == b.start && a.length == b.length;
    }
};

// How finely texts are compared: by words, or, for texts too long to be
// compared word by word in a moment, by whole lines.
enum class Unit { Word, Line };

// A text cut into the units that the diff compares, which together make
// up the whole text: for words, each run of letters, digits and marks, each
// run of spaces and tabs, and each other character (a line break among
// them) alone; for lines, each line with its line break.
QList<Range> split(QStringView text, Unit unit);

struct Differences
{
    // What the first text holds that the second lacks, and the other way
    // round; ranges in rising order, none touching the next.
    QList<Range> first;
    QList<Range> second;
    // The unit the texts were compared in.
    Unit unit = Unit::Word;
};

// Compares the two texts word by word; where the words that differ are
// too many for that, line by line; where even the lines are too many,
// everything between their common beginning and end is marked.
Differences compare(QStringView first, QStringView second);

} // namespace TextDiff

#endif
