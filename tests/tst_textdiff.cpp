// The word diff that marks where two versions of a card differ: how a text
// is cut into words and lines, a table of comparisons, a brute-force longest
// common sequence on many small random cases, and the coarser units that
// long cards fall back to.

#include "core/document/textdiff.h"

#include <QRandomGenerator>
#include <QTest>

using TextDiff::Range;
using TextDiff::Unit;

namespace {

// Copies the text under each range out as a string, so that marks can be held against readable
// words instead of offsets. The ranges must lie within the text.
QStringList pieces(QStringView text, const QList<Range> &ranges)
{
    QStringList list;
    for (const Range &range : ranges)
        list.append(text.mid(range.start, range.length).toString());
    return list;
}

// The units that the marks leave over, which both texts must share.
QStringList unmarkedUnits(QStringView text, const QList<Range> &marks, Unit unit)
{
    QStringList kept;
    for (const Range &piece : TextDiff::split(text, unit)) {
        // Looking at where a unit starts is enough only because marks begin and end at unit
        // bounds, which wellFormed checks. In "a b c" a mark of start 2 and length 2 takes "b" at
        // 2 and the space at 3, while "c" at 4 is outside, since a mark's end is exclusive.
        const bool marked = std::any_of(marks.begin(), marks.end(), [&](const Range &mark) {
            return piece.start >= mark.start && piece.start < mark.start + mark.length;
        });
        if (!marked)
            kept.append(text.mid(piece.start, piece.length).toString());
    }
    return kept;
}

// Marks lie in the text in rising order, apart from each other, and begin
// and end where units do.
bool wellFormed(QStringView text, const QList<Range> &marks, Unit unit)
{
    // Units follow each other without gaps, so the start of one is also the end of the one before
    // it. Only the end of the last unit has to be added, as the size of the text.
    QList<qsizetype> bounds{text.size()};
    for (const Range &piece : TextDiff::split(text, unit))
        bounds.append(piece.start);
    // Starting at -1 lets a mark begin at 0. The test against this value also refuses marks that
    // touch: after one that ends at 3, the next must start at 4 or later, so neighbouring marked
    // units have to come as one range.
    qsizetype after = -1;
    for (const Range &mark : marks) {
        if (mark.length <= 0 || mark.start <= after || !bounds.contains(mark.start)
            || !bounds.contains(mark.start + mark.length))
            return false;
        after = mark.start + mark.length;
    }
    return true;
}

// Walks the large list once and takes the earliest match for each unit of the small one. Taking
// the earliest never spoils a later match, as it leaves the most units to come. An empty small
// list always passes.
bool isSubsequence(const QStringList &small, const QStringList &large)
{
    qsizetype at = 0;
    for (const QString &unit : large) {
        if (at < small.size() && small.at(at) == unit)
            ++at;
    }
    return at == small.size();
}

// The longest common sequence of units by trying every choice of the
// first's units.
qsizetype bruteForceCommon(const QStringList &first, const QStringList &second)
{
    qsizetype longest = 0;
    // Each bit of choice says whether that unit of the first text is taken, so n units give 2^n
    // choices. The shift needs fewer than 32 units; the random texts have at most 8, hence at most
    // 256 choices. Choice 0 takes nothing, which leaves the result at 0 when nothing is common.
    for (quint32 choice = 0; choice < (1u << first.size()); ++choice) {
        QStringList chosen;
        for (qsizetype i = 0; i < first.size(); ++i) {
            if (choice & (1u << i))
                chosen.append(first.at(i));
        }
        if (chosen.size() > longest && isSubsequence(chosen, second))
            longest = chosen.size();
    }
    return longest;
}

QStringList unitTexts(QStringView text, Unit unit)
{
    return pieces(text, TextDiff::split(text, unit));
}

// Neighbouring parts can join when the text is split: "a" and "cd" in a row become the one word
// "acd", so a text may hold fewer units than the number asked for, but never more. The few
// different parts make repeated units, and with them ties, frequent.
QString randomText(QRandomGenerator &random, int units)
{
    static const QStringList parts{"a", "b", "cd", " ", "\n", ",", "  "};
    QString text;
    for (int i = 0; i < units; ++i)
        text += parts.at(random.bounded(int(parts.size())));
    return text;
}

// A card of many words, every wordth word (counting from one) replaced.
QString longCard(int lines, int wordsPerLine, int changeEvery)
{
    QString text;
    int word = 0;
    for (int line = 0; line < lines; ++line) {
        for (int w = 0; w < wordsPerLine; ++w, ++word) {
            // The number runs on across lines and starts at 0, so with changeEvery 100 the words
            // 0, 100, 200 become "new0", "new100", "new200". A changeEvery of 0 changes nothing,
            // and testing it first also keeps the remainder from dividing by zero.
            const bool changed = changeEvery > 0 && word % changeEvery == 0;
            text += QStringLiteral("%1%2 ").arg(changed ? "new" : "w").arg(word);
        }
        text += u'\n';
    }
    return text;
}

} // namespace

class TextDiffTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, to fill the rows for the slot of the same name
    // without the ending, so the two names must change together.
    void split_data();
    void split();
    void compare_data();
    void compare();
    void agreesWithBruteForce();
    void longCardsFallBackToCoarserUnits_data();
    void longCardsFallBackToCoarserUnits();
};

void TextDiffTest::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("expected");

    const int word = int(Unit::Word);
    const int line = int(Unit::Line);
    QTest::newRow("nothing") << "" << word << QStringList{};
    QTest::newRow("two words") << "Ann Smith" << word << QStringList{"Ann", " ", "Smith"};
    QTest::newRow("punctuation alone, spaces together")
            << "a,  b\n" << word << QStringList{"a", ",", "  ", "b", "\n"};
    QTest::newRow("letters, digits, underscores")
            << QString::fromUtf8("über_all 42x") << word
            << QStringList{QString::fromUtf8("über_all"), " ", "42x"};
    QTest::newRow("combining mark stays with its letter")
            << QString::fromUtf8("Zoe\u0301 x") << word
            << QStringList{QString::fromUtf8("Zoe\u0301"), " ", "x"};
    // Each of these characters takes two UTF-16 units, so a cut at every QChar would give four
    // halves. Not being letters, the two do not join into one word either.
    QTest::newRow("a pair of surrogates is one character")
            << QString::fromUtf8("😀😀") << word
            << QStringList{QString::fromUtf8("😀"), QString::fromUtf8("😀")};
    QTest::newRow("letters beyond the BMP form words")
            << QString::fromUtf8("𝐀𝐁 c") << word
            << QStringList{QString::fromUtf8("𝐀𝐁"), " ", "c"};
    QTest::newRow("each line break alone") << "\t \n\n" << word << QStringList{"\t ", "\n", "\n"};
    QTest::newRow("lines keep their breaks") << "a b\nc" << line << QStringList{"a b\n", "c"};
    QTest::newRow("empty lines") << "a\n\n" << line << QStringList{"a\n", "\n"};
}

void TextDiffTest::split()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(QStringList, expected);
    QCOMPARE(unitTexts(text, Unit(unit)), expected);
}

void TextDiffTest::compare_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("onlyInFirst");
    QTest::addColumn<QStringList>("onlyInSecond");

    QTest::newRow("the same") << "Ann\nphone 1" << "Ann\nphone 1" << QStringList{}
                              << QStringList{};
    QTest::newRow("one word changed") << "Ann Smith\nphone 123" << "Ann Smith\nphone 456"
                                      << QStringList{"123"} << QStringList{"456"};
    // Keeping either of the two spaces gives an equally long common sequence. The row fixes the
    // choice: the space before "b" stays and the one after it is marked, joined with "b" into one
    // range.
    QTest::newRow("a word and its space deleted") << "a b c" << "a c" << QStringList{"b "}
                                                 << QStringList{};
    QTest::newRow("all new") << "" << "new" << QStringList{} << QStringList{"new"};
    QTest::newRow("all gone") << "x y" << "" << QStringList{"x y"} << QStringList{};
    QTest::newRow("a line added in the middle")
            << "Ann\nstreet\ncity" << "Ann\nstreet\nphone 5\ncity" << QStringList{}
            << QStringList{"phone 5\n"};
    QTest::newRow("changes far apart") << "one two three four" << "1 two three 4"
                                       << QStringList{"one", "four"} << QStringList{"1", "4"};
    // Keeping "red green" saves three units, keeping "blue" only one, so "blue" counts as removed
    // at the end and added at the start.
    QTest::newRow("words moved") << "red green blue" << "blue red green"
                                 << QStringList{" blue"} << QStringList{"blue "};
}

void TextDiffTest::compare()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, onlyInFirst);
    QFETCH(QStringList, onlyInSecond);

    const TextDiff::Differences differences = TextDiff::compare(first, second);
    QCOMPARE(differences.unit, Unit::Word);
    QCOMPARE(pieces(first, differences.first), onlyInFirst);
    QCOMPARE(pieces(second, differences.second), onlyInSecond);
}

// What is left unmarked is a common sequence of both texts' words, and
// none longer exists.
void TextDiffTest::agreesWithBruteForce()
{
    // The fixed seed gives the same 3000 pairs on each run, so a failure can be repeated.
    QRandomGenerator random(20270102);
    for (int round = 0; round < 3000; ++round) {
        const QString first = randomText(random, random.bounded(9));
        const QString second = randomText(random, random.bounded(9));
        const TextDiff::Differences differences = TextDiff::compare(first, second);
        const QString context = QStringLiteral("\"%1\" and \"%2\"").arg(first, second);
        // Checked before the unmarked units are gathered, since unmarkedUnits relies on marks that
        // keep to unit bounds.
        QVERIFY2(wellFormed(first, differences.first, Unit::Word), qPrintable(context));
        QVERIFY2(wellFormed(second, differences.second, Unit::Word), qPrintable(context));
        const QStringList kept = unmarkedUnits(first, differences.first, Unit::Word);
        QCOMPARE(unmarkedUnits(second, differences.second, Unit::Word), kept);
        // Only the lengths are compared, because several different common sequences may be equally
        // long.
        QCOMPARE(kept.size(), bruteForceCommon(unitTexts(first, Unit::Word),
                                               unitTexts(second, Unit::Word)));
    }
}

void TextDiffTest::longCardsFallBackToCoarserUnits_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("wordsPerLine");
    QTest::addColumn<int>("changeEvery");
    QTest::addColumn<int>("unit");
    // Unmarked lines expected when lines are compared; -1 where words are, as it is not read then.
    // With 500 lines of 20 words and every hundredth word changed, one line in five changes, so
    // 400 lines and the end line stay: 401. With 2 words a line and every second changed, no line
    // but the end one stays.
    QTest::addColumn<int>("commonLines");

    // Few words differ: the words are compared however long the card.
    QTest::newRow("a long card with one word changed")
            << 2000 << 20 << 40000 << int(Unit::Word) << -1;
    // Too many words differ for a table of them: the lines are compared,
    // and the lines without a changed word stay unmarked.
    QTest::newRow("every hundredth word changed") << 500 << 20 << 100 << int(Unit::Line) << 401;
    // Even the lines are too many: only the common end stays.
    QTest::newRow("every line changed") << 4000 << 2 << 2 << int(Unit::Line) << 1;
}

void TextDiffTest::longCardsFallBackToCoarserUnits()
{
    QFETCH(int, lines);
    QFETCH(int, wordsPerLine);
    QFETCH(int, changeEvery);
    QFETCH(int, unit);
    QFETCH(int, commonLines);

    // Both end alike; the second begins with a line of its own.
    const QString end = QStringLiteral("end\n");
    const QString first = longCard(lines, wordsPerLine, 0) + end;
    const QString second =
            QStringLiteral("Title\n") + longCard(lines, wordsPerLine, changeEvery) + end;
    const TextDiff::Differences differences = TextDiff::compare(first, second);
    QCOMPARE(int(differences.unit), unit);
    QVERIFY(wellFormed(first, differences.first, differences.unit));
    QVERIFY(wellFormed(second, differences.second, differences.unit));
    const QStringList kept = unmarkedUnits(first, differences.first, differences.unit);
    QCOMPARE(unmarkedUnits(second, differences.second, differences.unit), kept);
    // In the row compared by words only word 0 changes, and it directly follows the added title
    // line, so the title, its line break and "new0" form a single mark.
    if (differences.unit == Unit::Line)
        QCOMPARE(kept.size(), commonLines);
    else
        QCOMPARE(pieces(second, differences.second), QStringList{"Title\nnew0"});
}

QTEST_GUILESS_MAIN(TextDiffTest)
#include "tst_textdiff.moc"
