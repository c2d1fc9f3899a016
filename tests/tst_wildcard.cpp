/*
 * Checks the wildcard matcher in two ways: against tables of hand-worked answers, and against the
 * plain reference search on searches made at random from fixed seeds. Each table row goes through
 * the same steps: build a WildcardMatcher from the pattern, ask for the first match at or after a
 * start, then compare position and length. Position -1 means no match, and -2 means that matches
 * exist but each is longer than the limit; the length must then be 0. The remaining tests cover
 * very long texts, copied matchers and patterns with very many sets. Positions, lengths and limits
 * count UTF-16 units, not characters.
 */
#include "core/search/wildcard.h"
#include "wildcardreference.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <utility>

using WildcardReference::referenceIndexIn;

namespace {

// One search, made at random, that the matcher and the reference must
// answer alike.
struct Search
{
    // The order of the members matters: agreesWithReference unpacks a Search by position, and
    // swapping two members of like type would still compile.
    QString pattern;
    QString text;
    // May point one past the end of the text, where nothing matches, or between the halves of a
    // surrogate pair.
    int from = 0;
    // The longest match accepted, in UTF-16 units; 0 means no limit, not a limit of nothing.
    qsizetype limit = 0;
};

// Makes the search of one round from the generator.
using SearchMaker = std::function<Search(QRandomGenerator &random, int round)>;

} // namespace

// Lets a SearchMaker be the type of a test data column. The macro specializes a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SearchMaker)

class TestWildcard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and calls the slot of the same name plus _data
    // first to fill its table. The two are joined by name alone, so rename them together.
    void patterns_data();
    void patterns();
    void invalidPatterns_data();
    void invalidPatterns();
    void longestStarRun_data();
    void longestStarRun();
    void agreesWithReference_data();
    void agreesWithReference();
    void overLengthRetryOnLongCard_data();
    void overLengthRetryOnLongCard();
    void copiesMatchAlike();
    void manySetsOfManyRanges_data();
    void manySetsOfManyRanges();
};

void TestWildcard::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    // With "a" before and "b" after, these make matches of 50 and 51 units, one on each side of
    // the limit that a single star gives. Rows with such literal numbers rely on CharsPerStar
    // being 50.
    const QString fortyEight(48, u'x');
    const QString fortyNine(49, u'x');

    QTest::newRow("jo?n finds John") << "jo?n" << "Call John now" << 0 << 5 << 4;
    QTest::newRow("jo?n finds JOAN") << "jo?n" << "JOAN" << 0 << 0 << 4;
    QTest::newRow("jo?n finds join") << "jo?n" << "to join" << 0 << 3 << 4;
    QTest::newRow("jo?n misses Jon") << "jo?n" << "Jon" << 0 << -1 << 0;
    QTest::newRow("three digits") << "[0-9][0-9][0-9]" << "No 12, tel 5551234" << 0 << 11 << 3;
    QTest::newRow("star across line feed")
            << "smith*street" << "Mr Smith\n12 High Street" << 0 << 3 << 20;
    // The match would take 5 + 1 + 40 + 1 + 6 = 53 units. One star allows 50, so the answer is -2;
    // the next row's double star allows 100, and the same text matches.
    QTest::newRow("star beyond fifty")
            << "smith*street" << "Smith\n" + QString(40, u'-') + " Street" << 0 << -2 << 0;
    QTest::newRow("double star up to hundred")
            << "smith**street" << "Smith\n" + QString(40, u'-') + " Street" << 0 << 0 << 53;
    QTest::newRow("match of exactly the limit") << "a*b" << "a" + fortyEight + "b" << 0 << 0 << 50;
    QTest::newRow("match one over the limit") << "a*b" << "a" + fortyNine + "b" << 0 << -2 << 0;
    // The start at 0 needs 51 units and is passed over, not taken as the final answer: the search
    // goes on to the "a" at 52, whose match is 3 units long.
    QTest::newRow("over-long first, short later")
            << "a*b" << "a" + fortyNine + "b a-b" << 0 << 52 << 3;
    // "bcd" lies at 2, before the start at 3. Finding it anywhere in the text must not turn the
    // answer into -2: no match begins at or after 3, so it is -1.
    QTest::newRow("longest piece only before from") << "a*bcd" << "a bcd a" << 3 << -1 << 0;
    QTest::newRow("longest piece present, match over-long")
            << "a*bcd" << "a" + fortyNine + "bcd" << 0 << -2 << 0;
    // The "d" at 1 comes before "abc" and must not count. The match runs from "abc" at 3 through
    // the "d" at 7 to the "e" at 9, which makes 7 units.
    QTest::newRow("longest piece first, shorter ones after it")
            << "abc*d*e" << "xd abc d e" << 0 << 3 << 7;
    // An empty match is a real match, of length 0. It is still found when the start equals the
    // text's size, but not one unit further on.
    QTest::newRow("star alone is empty at from") << "*" << "abc" << 1 << 1 << 0;
    QTest::newRow("star alone at the end") << "*" << "abc" << 3 << 3 << 0;
    QTest::newRow("star alone beyond the end") << "*" << "abc" << 4 << -1 << 0;
    QTest::newRow("stars only") << "***" << "" << 0 << 0 << 0;
    QTest::newRow("leading star from from") << "*c" << "abcabc" << 1 << 1 << 2;
    QTest::newRow("trailing star is empty") << "b*" << "abcb" << 0 << 1 << 1;
    // The leftmost start wins first, and only then the shortest match from that start: the 5 units
    // at 0 beat the 2 units of "ac" further on, while "abcbc" in the next row ends at its first
    // "c".
    QTest::newRow("leftmost beats shorter later") << "a*c" << "abbbc ac" << 0 << 0 << 5;
    QTest::newRow("shortest at the start") << "a*c" << "abcbc" << 0 << 0 << 3;
    QTest::newRow("from skips earlier match") << "a*c" << "abc ac" << 1 << 4 << 2;
    QTest::newRow("question mark eats line feed") << "a?b" << "a\nb" << 0 << 0 << 3;
    QTest::newRow("literal ignores case") << "sMiTh" << "SMITH" << 0 << 0 << 5;
    QTest::newRow("lower range takes upper") << "[a-z]" << "123Q" << 0 << 3 << 1;
    QTest::newRow("upper range takes lower") << "x[A-C]" << "xd xb" << 0 << 3 << 2;
    QTest::newRow("set member ignores case") << "[q]" << "Q" << 0 << 0 << 1;
    // Sigma has one capital but two small forms, so comparing lower case alone would not make all
    // three equal. The match is found at 0, on the capital.
    QTest::newRow("final sigma matches sigma")
            << QStringLiteral("\u03c3") << QStringLiteral("\u03a3\u03c2") << 0 << 0 << 1;
    QTest::newRow("sigma set takes final sigma")
            << QStringLiteral("x[\u03c3]") << QStringLiteral("x\u03c2") << 0 << 0 << 2;
    QTest::newRow("kelvin sign is k") << "k" << QStringLiteral("\u212a") << 0 << 0 << 1;
    QTest::newRow("accent ignores case")
            << QStringLiteral("\u00e9t\u00e9") << QStringLiteral("\u00c9T\u00c9") << 0 << 0 << 3;
    QTest::newRow("negated set") << "[^a-c]" << "abCd" << 0 << 3 << 1;
    QTest::newRow("negated set ignores case") << "[^a]" << "Ab" << 0 << 1 << 1;
    QTest::newRow("negated set takes line feed") << "x[^a]" << "xa x\n" << 0 << 3 << 2;
    // A "]" right after "[" or "[^" is a member and does not close the set; the next "]" does.
    QTest::newRow("bracket first is a member") << "[]a]" << "x]" << 0 << 1 << 1;
    QTest::newRow("bracket after caret is a member") << "[^]]" << "]]x" << 0 << 2 << 1;
    // The range runs from "]" (0x5D) to "a" (0x61) and so takes in "^" (0x5E). "Z" is outside it
    // in both cases.
    QTest::newRow("bracket range from first") << "[]-a]" << "Z^a" << 0 << 1 << 1;
    QTest::newRow("dash at the end is a member") << "[a-]" << "x-" << 0 << 1 << 1;
    QTest::newRow("backslash inside a set") << "[\\d]" << "ab\\" << 0 << 2 << 1;
    // The backslash stands for itself and the star after it is still a star, here an empty one, so
    // the match is the 2 units of "a" and the backslash.
    QTest::newRow("backslash outside a set") << "a\\*" << "a\\bc" << 0 << 0 << 2;
    QTest::newRow("no escape character") << "\\?" << "\\x" << 0 << 0 << 2;
    QTest::newRow("regex characters are literal")
            << "$()+.^{}|" << "x$()+.^{}|" << 0 << 1 << 9;
    QTest::newRow("dot is not any") << "a.c" << "abc a.c" << 0 << 4 << 3;
    QTest::newRow("stray closing bracket") << "a]" << "a]" << 0 << 0 << 2;
    QTest::newRow("surrogate pair literal")
            << QStringLiteral("\U00010400") << QStringLiteral("a\U00010400") << 0 << 1 << 2;
    QTest::newRow("empty text") << "a" << "" << 0 << -1 << 0;
    QTest::newRow("middle pieces placed earliest")
            << "a*b*c" << "a b b c c" << 0 << 0 << 7;

    // A run of stars and question marks is one gap of at least as many
    // characters as it has question marks.
    QTest::newRow("gap needs its question marks") << "a*??b" << "a1b" << 0 << -1 << 0;
    QTest::newRow("gap takes at least its question marks") << "a*??b" << "xa12b" << 0 << 1 << 4;
    QTest::newRow("gap's question marks in any order") << "a?*?b" << "xa12b" << 0 << 1 << 4;
    QTest::newRow("gap takes more than its question marks") << "a*?b" << "a12345b" << 0 << 0 << 7;
    // A leading gap counts as part of the match, so the match begins at the start asked for: "?"
    // takes the "b" at 1, the star takes nothing and "c" follows at 2.
    QTest::newRow("leading gap begins at from") << "?*c" << "abcabc" << 1 << 1 << 2;
    QTest::newRow("leading gap needs its characters") << "??*" << "a" << 0 << -1 << 0;
    QTest::newRow("leading gap alone") << "*?*?" << "abc" << 2 << -1 << 0;
    QTest::newRow("trailing gap takes its characters") << "b*?" << "abcb" << 0 << 1 << 2;
    QTest::newRow("trailing gap beyond the text") << "b*??" << "abc" << 0 << -1 << 0;
    QTest::newRow("pieces between gaps") << "a?*?b*?c" << "xa12b3c" << 0 << 1 << 6;
    // Fifty question marks need 50 characters, and the longest star run is 1, so the match just
    // fits. In the next row 51 are needed: the text has them but the limit does not, hence -2. In
    // the third the text itself is one character short, hence -1.
    QTest::newRow("gaps fill the limit")
            << QStringLiteral("*?").repeated(CharsPerStar) << "x" + fortyNine << 0 << 0 << 50;
    QTest::newRow("gaps too long for the limit")
            << QStringLiteral("*?").repeated(CharsPerStar + 1) << "x" + fortyNine + "xx" << 0 << -2 << 0;
    QTest::newRow("gaps longer than the text")
            << QStringLiteral("*?").repeated(CharsPerStar) << fortyNine << 0 << -1 << 0;
    // The limit holds for the whole match and comes from the longest star run anywhere in the
    // pattern. The double star allows 100 units, so the single star may take 60 dashes.
    QTest::newRow("gap limited by another run's stars")
            << "a*b**c" << "a" + QString(60, u'-') + "bc" << 0 << 0 << 63;

    // Characters outside the BMP are whole: one character, two units.
    const QString smile = QStringLiteral("\U0001F600");
    // Shares its high surrogate with smile, so a search that compared single units would take one
    // for half of the other.
    const QString grin = QStringLiteral("\U0001F601");
    QTest::newRow("question mark takes a whole emoji") << "a?b" << "a" + smile + "b" << 0 << 0 << 4;
    QTest::newRow("two question marks need two characters") << "??" << smile << 0 << -1 << 0;
    QTest::newRow("question mark after an emoji") << "?x" << smile + "x" << 0 << 0 << 3;
    QTest::newRow("set holds an emoji") << "[" + smile + "]" << "x" + grin + smile << 0 << 3 << 2;
    QTest::newRow("set range beyond the BMP")
            << QStringLiteral("[\U0001F600-\U0001F602]") << "x" + grin << 0 << 1 << 2;
    QTest::newRow("negated set takes a whole emoji") << "x[^a]y" << "x" + smile + "y" << 0 << 0 << 4;
    // A start between the halves of a pair moves on to the next whole character, here the end of
    // the text at 2.
    QTest::newRow("no start inside a pair") << "*" << smile << 1 << 2 << 0;
    QTest::newRow("no piece inside a pair") << "?" << smile + "x" << 1 << 2 << 1;
    QTest::newRow("lone surrogate literal keeps pairs whole")
            << QStringLiteral("\xd83d") << smile + QStringLiteral("\xd83d") << 0 << 2 << 1;
    QTest::newRow("question mark takes a lone surrogate")
            << "a?b" << "a" + QString(QChar(0xde00)) + "b" << 0 << 0 << 3;
    QTest::newRow("literal beyond the BMP ignores case")
            << QStringLiteral("x\U00010400") << QStringLiteral("X\U00010428") << 0 << 0 << 3;
    QTest::newRow("set beyond the BMP ignores case")
            << QStringLiteral("[\U00010400]") << QStringLiteral("\U00010428") << 0 << 0 << 2;
    // Each emoji counts as two units against the limit: 24 of them and the two letters make 50,
    // while 25 make 52 and are over-long, although that is only 27 characters.
    QTest::newRow("limit counts units: emoji within")
            << "a*b" << "a" + smile.repeated(24) + "b" << 0 << 0 << 50;
    QTest::newRow("limit counts units: one emoji too many")
            << "a*b" << "a" + smile.repeated(25) + "b" << 0 << -2 << 0;
    QTest::newRow("gap takes a whole emoji") << "a*?b" << "a" + smile + "b" << 0 << 0 << 4;
    QTest::newRow("leading gap skips whole emoji") << "??*x" << smile + smile + "x" << 0 << 0 << 5;
    QTest::newRow("leading gap of two emoji") << "*??" << smile + smile + "ab" << 0 << 0 << 4;
}

void TestWildcard::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, position);
    QFETCH(int, length);

    const WildcardMatcher matcher(pattern);
    QVERIFY(matcher.isValid());
    // Set to a value that is no valid length, so that a matcher which never writes the length is
    // caught, even where 0 is expected.
    qsizetype matched = -1;
    // The leading :: is needed because the test slot of the same name hides the function. A
    // pattern without a star gives 0 here, so its search has no limit.
    const qsizetype limit = qsizetype(CharsPerStar) * ::longestStarRun(pattern);
    QCOMPARE(matcher.indexIn(text, from, limit, &matched), qsizetype(position));
    QCOMPARE(matched, qsizetype(length));
}

void TestWildcard::invalidPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    // The texts hold what a lenient reading of the pattern could find, such as the pattern's own
    // characters or a value between the ends of a reversed range. An invalid pattern must match
    // none of it.
    QTest::newRow("lone bracket") << "[" << "[";
    QTest::newRow("unclosed set") << "a[bc" << "a[bc ab";
    // The "]" is taken as the first member, so nothing is left to close the set.
    QTest::newRow("empty set swallows bracket") << "[]" << "[]";
    QTest::newRow("negated empty set") << "[^]" << "[^]";
    QTest::newRow("caret then end") << "x[^" << "x[^";
    QTest::newRow("reversed range") << "[z-a]" << "a z [z-a]";
    QTest::newRow("reversed range after star") << "*[9-0]" << "5";
    QTest::newRow("reversed range beyond the BMP")
            << QStringLiteral("[\U0001F602-\U0001F600]") << QStringLiteral("\U0001F601");
}

void TestWildcard::invalidPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    const WildcardMatcher matcher(pattern);
    QVERIFY(!matcher.isValid());
    qsizetype matched = -1;
    QCOMPARE(matcher.indexIn(text, 0, 0, &matched), qsizetype(-1));
    // Asked with a limit as well, since an invalid pattern must give -1 and never the over-long
    // answer.
    QCOMPARE(matcher.indexIn(text, 0, CharsPerStar, &matched), qsizetype(-1));
    QCOMPARE(matched, qsizetype(0));
}

void TestWildcard::longestStarRun_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("run");

    QTest::newRow("no star") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one star") << "a*b" << 1;
    QTest::newRow("two stars") << "a**b" << 2;
    QTest::newRow("longest of two runs") << "a*b**c" << 2;
    // Runs are not added up: three single stars still count as 1.
    QTest::newRow("many single stars") << "a*b*c*d" << 1;
    QTest::newRow("stars only") << "***" << 3;
    QTest::newRow("run at the end") << "a*b***" << 3;
}

void TestWildcard::longestStarRun()
{
    QFETCH(QString, pattern);
    QFETCH(int, run);
    QCOMPARE(::longestStarRun(pattern), run);
}

namespace {

// Patterns of few pieces from small alphabets make matches, over-long ones
// included, likely; a stray '[' now and then makes an invalid pattern.
Search shortPatternSearch(QRandomGenerator &random, int)
{
    // Pieces are joined blindly, so neighbours can merge into something new: "[", "a" and "]"
    // become a valid set, and the lone halves 0xd801 and 0xdc00 become one character. The star is
    // listed twice to be drawn more often.
    static const QStringList patternPieces = {
        "a", "A", "b", "k", "s", QStringLiteral("\u212a"), "\\", "-", "^", "]",
        "?", "*", "*", "**", "[ab]", "[^a]", "[]a]", "[a-b]", "[\\]", "[^]b]", "[B-]", "[",
        QStringLiteral("\U00010400"), QStringLiteral("[\U00010428-\U0001F600]"),
        QStringLiteral("\xd801"), QStringLiteral("\xdc00"), QStringLiteral("[\xd801]"),
    };
    // Surrogate pairs, lone surrogates and halves that pair up by accident.
    static const QStringList textAlphabet = {
        "a", "A", "b", "B", "a", "b", "\n", "]", "\\", "k", QStringLiteral("\u017f"),
        QStringLiteral("\U00010400"), QStringLiteral("\U00010428"), QStringLiteral("\U0001F600"),
        QStringLiteral("\xd801"), QStringLiteral("\xdc00"),
    };
    constexpr int MaxPatternPieces = 4;
    constexpr int MaxTextLength = 16;
    constexpr int MaxLimit = 4;

    Search search;
    // The upper bound of bounded() is exclusive, hence the + 1 here and below. No pieces at all
    // gives the empty pattern, for which the reference finds an empty match.
    const int pieceCount = random.bounded(MaxPatternPieces + 1);
    for (int i = 0; i < pieceCount; ++i)
        search.pattern += patternPieces[random.bounded(int(patternPieces.size()))];
    const int textLength = random.bounded(MaxTextLength + 1);
    for (int i = 0; i < textLength; ++i)
        search.text += textAlphabet[random.bounded(int(textAlphabet.size()))];
    // Half the searches start at the beginning, as a listing does.
    search.from = random.bounded(2) == 0 ? 0 : random.bounded(int(search.text.size()) + 2);
    // Drawn without regard to the pattern's stars, from 0 (no limit) to 4 units, so that many
    // matches fall near the limit.
    search.limit = random.bounded(MaxLimit + 1);
    return search;
}

// Pieces longer than one 64-bit state word, in texts that hold them, or
// nearly: partial matches carry across words, and the literal search keeps
// falling back along its failure links. A piece of literals only (in even
// rounds) is searched for as text; one with '?' or a set by its classes.
Search longPieceSearch(QRandomGenerator &random, int round)
{
    // One step of a long piece, kept together with texts it matches, so that a pattern and a text
    // holding it can be built side by side.
    struct Element
    {
        QString pattern;
        QStringList instances; // characters it matches
    };
    static const QString smile = QStringLiteral("\U0001F600");
    // Three of the four entries are an "a" in some case, so the pieces repeat themselves over long
    // stretches, and a failed match often leaves a shorter one still open.
    static const QList<Element> literals = {
        { "a", { "a", "A" } }, { "a", { "a", "A" } }, { "A", { "a" } }, { "b", { "b", "B" } },
    };
    static const QList<Element> classes = {
        { "a", { "a", "A" } }, { "a", { "A" } }, { "b", { "B" } }, { "?", { "a", "b", smile } },
        { "[ab]", { "a", "B" } }, { "[^b]", { "a", smile } },
    };
    // Drawn from nearly the same characters as the pieces, so that the text around a piece can
    // begin or continue a match too.
    static const QStringList filler = { "a", "a", "A", "b", smile };
    constexpr int MinPieceLength = 60;
    constexpr int MaxPieceLength = 150;
    constexpr int MaxFiller = 40;
    const auto pick = [&random](const QStringList &list) { return list[random.bounded(int(list.size()))]; };
    const auto fill = [&](int most) {
        QString text;
        for (int i = random.bounded(most + 1); i > 0; --i)
            text += pick(filler);
        return text;
    };

    const QList<Element> &alphabet = round % 2 == 0 ? literals : classes;
    Search search;
    QString instance;
    // Lengths run from 60 to 150 elements and so fall on both sides of one state word (64) and of
    // two (128).
    const int pieceLength = random.bounded(MinPieceLength, MaxPieceLength + 1);
    for (int i = 0; i < pieceLength; ++i) {
        const Element &element = alphabet[random.bounded(int(alphabet.size()))];
        search.pattern += element.pattern;
        instance += pick(element.instances);
        // Now and then a star between two long stretches.
        if (random.bounded(MaxPieceLength) == 0) {
            // The pattern gets a star and the instance 0 to 3 characters for it to take, so the
            // instance still matches.
            search.pattern += u'*';
            instance += fill(3);
        }
    }
    // Every other text holds the piece with one character changed.
    if (random.bounded(2) == 0)
        instance[random.bounded(int(instance.size()))] = u'b';
    // The text holds a cut-off beginning of the instance just before the whole one: a long partial
    // match that breaks off, after which the search has to recover. The cut may fall inside a
    // pair, and the changed unit may leave the piece matching after all; the reference decides
    // what the right answer is.
    search.text = fill(MaxFiller) + instance.left(random.bounded(int(instance.size()))) + fill(3)
            + instance + fill(MaxFiller);
    search.from = random.bounded(2) == 0 ? 0 : random.bounded(int(search.text.size()) + 1);
    // The limit is never below the number of elements, but an emoji takes two units: 60 elements
    // with one emoji among them need 61, which a limit of 60 makes over-long.
    search.limit = random.bounded(2) == 0 ? 0 : pieceLength + random.bounded(CharsPerStar);
    return search;
}

// Long runs of '*' and '?' at either end and between short pieces, over
// texts just long enough for the gaps, emoji among their characters.
Search starRunSearch(QRandomGenerator &random, int)
{
    static const QString smile = QStringLiteral("\U0001F600");
    static const QStringList pieces = { "a", "b", "ab", "[ab]", "a?b", smile, "k" };
    static const QStringList textAlphabet = { "a", "b", "x", "A", "\n", smile };
    constexpr int MaxPieces = 3;
    constexpr int MaxRun = 8;
    constexpr int MaxTextLength = 30;
    // Makes 1 to 8 wildcards, stars and question marks mixed in any order.
    const auto run = [&] {
        QString wild;
        for (int i = random.bounded(1, MaxRun + 1); i > 0; --i)
            wild += random.bounded(2) == 0 ? u'*' : u'?';
        return wild;
    };

    Search search;
    // With a run in front and one after each of three pieces, a pattern can hold 32 wildcards,
    // more than the 30 characters of the longest text.
    search.pattern = random.bounded(2) == 0 ? run() : QString();
    const int pieceCount = random.bounded(MaxPieces + 1);
    for (int i = 0; i < pieceCount; ++i) {
        search.pattern += pieces[random.bounded(int(pieces.size()))];
        // Two pieces always have a run between them; after the last one it is left to chance, so
        // patterns end both ways.
        if (i + 1 < pieceCount || random.bounded(2) == 0)
            search.pattern += run();
    }
    for (int i = random.bounded(MaxTextLength + 1); i > 0; --i)
        search.text += textAlphabet[random.bounded(int(textAlphabet.size()))];
    search.from = random.bounded(2) == 0 ? 0 : random.bounded(int(search.text.size()) + 2);
    // The limit of the pattern's own stars, or a tight one that makes
    // over-long matches common.
    search.limit = random.bounded(2) == 0 ? qsizetype(CharsPerStar) * ::longestStarRun(search.pattern)
                                          : random.bounded(MaxTextLength / 2);
    return search;
}

} // namespace

void TestWildcard::agreesWithReference_data()
{
    QTest::addColumn<SearchMaker>("makeSearch");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("rounds");

    // The values must have exactly the types of their columns, which is why the function is
    // wrapped in a SearchMaker and the seed carries a u.
    QTest::newRow("short patterns") << SearchMaker(shortPatternSearch) << 20240611u << 10000;
    QTest::newRow("long pieces") << SearchMaker(longPieceSearch) << 20240612u << 300;
    QTest::newRow("runs of stars and question marks") << SearchMaker(starRunSearch) << 20240613u << 3000;
}

// The matcher finds what the reference finds, in searches made at random:
// each row makes its searches in a way of its own, from a seed of its own.
void TestWildcard::agreesWithReference()
{
    QFETCH(SearchMaker, makeSearch);
    QFETCH(quint32, seed);
    QFETCH(int, rounds);

    // Seeded anew for each row, so a failure comes back on every run, and a change to one maker
    // leaves the searches of the other rows as they were. Within a row, one more or one fewer draw
    // changes all searches after it.
    QRandomGenerator random(seed);
    for (int round = 0; round < rounds; ++round) {
        const auto [pattern, text, from, limit] = makeSearch(random, round);
        const WildcardMatcher matcher(pattern);
        qsizetype length = -1;
        qsizetype expectedLength = -1;
        const qsizetype position = matcher.indexIn(text, from, limit, &length);
        const qsizetype expected = referenceIndexIn(pattern, text, from, limit, &expectedLength);
        // Printed before the comparisons, because a failed QCOMPARE shows only the two numbers and
        // leaves the function at once, and the search would be lost.
        if (position != expected || length != expectedLength) {
            qWarning() << "pattern" << pattern << "text" << text << "from" << from
                       << "limit" << limit;
        }
        QCOMPARE(position, expected);
        QCOMPARE(length, expectedLength);
    }
}

void TestWildcard::overLengthRetryOnLongCard_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    // Long enough that scanning to the end again from each start would take on the order of a
    // million times a million steps. No time is measured here; such a search would show by how
    // long the test runs.
    constexpr int Long = 1000000;
    const QString manyA(Long, u'a');
    // The "b" is at 1000000. Each start before 999951 has a match, but an over-long one, so the
    // search has to pass them all and answer with the first start whose match is 50 units.
    QTest::newRow("leading star, b at the very end")
            << "*b" << manyA + "b" << Long + 1 - CharsPerStar << int(CharsPerStar);
    QTest::newRow("a star b, b at the very end")
            << "a*b" << manyA + "b" << Long + 1 - CharsPerStar << int(CharsPerStar);
    QTest::newRow("no b at all") << "a*b" << manyA << -1 << 0;
    // The only "x" is at 0 and its match is 1000002 units long. With no other start to turn to,
    // the answer is -2.
    QTest::newRow("only over-long") << "x*b" << "x" + manyA + "b" << -2 << 0;
}

void TestWildcard::overLengthRetryOnLongCard()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);

    const WildcardMatcher matcher(pattern);
    qsizetype matched = -1;
    QCOMPARE(matcher.indexIn(text, 0, CharsPerStar * ::longestStarRun(pattern), &matched),
             qsizetype(position));
    QCOMPARE(matched, qsizetype(length));
}

void TestWildcard::copiesMatchAlike()
{
    const WildcardMatcher original(QStringLiteral("j[aeiou]*n"));
    // Begins as an invalid pattern, so the assignment has to replace everything, the verdict on
    // validity included.
    WildcardMatcher assigned(QStringLiteral("["));
    assigned = original;
    const WildcardMatcher copied(original);
    const QString text = QStringLiteral("x JOHN");
    // as_const gives both pointers the same type, pointer to const; without it the type of the
    // braced list could not be deduced. Both matchers should find "JOHN" at 2, with the star
    // taking the "H".
    for (const WildcardMatcher *matcher : { &std::as_const(assigned), &copied }) {
        qsizetype matched = 0;
        QVERIFY(matcher->isValid());
        QCOMPARE(matcher->indexIn(text, 0, CharsPerStar, &matched), qsizetype(2));
        QCOMPARE(matched, qsizetype(4));
    }
}

void TestWildcard::manySetsOfManyRanges_data()
{
    QTest::addColumn<QChar>("first");
    QTest::addColumn<int>("position");

    // Every other CJK ideograph (which have no case) is a member.
    QTest::newRow("a member") << QChar(0x3400) << 0;
    QTest::newRow("between two members") << QChar(0x3401) << -1;
    QTest::newRow("the last member") << QChar(0x9ffe) << 0;
}

void TestWildcard::manySetsOfManyRanges()
{
    QFETCH(QChar, first);
    QFETCH(int, position);

    // So many ranges and so many sets that a table of which set covers what
    // would take too much memory: each set answers for itself instead.
    QString members;
    // Every second code unit gives 13824 members, no two of them adjacent, so they cannot be
    // merged into longer ranges. Together with 10001 sets that makes about 138 million pairs of
    // range and set.
    for (char16_t member = 0x3400; member < 0xa000; member += 2)
        members += QChar(member);
    constexpr int Sets = 10000;
    const QString pattern = "[" + members + "]" + QStringLiteral("[a]").repeated(Sets);
    // The text has exactly one character for each set. If the first is not a member, the 10000
    // that remain are too few for any later start, so the answer is -1.
    const QString text = first + QString(Sets, u'A');

    const WildcardMatcher matcher(pattern);
    qsizetype matched = -1;
    QCOMPARE(matcher.indexIn(text, 0, 0, &matched), qsizetype(position));
    QCOMPARE(matched, qsizetype(position < 0 ? 0 : Sets + 1));
}

QTEST_GUILESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
