#include "core/wildcard.h"
#include "wildcardreference.h"

#include <QRandomGenerator>
#include <QTest>

#include <utility>

using WildcardReference::referenceIndexIn;

class TestWildcard : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void invalidPatterns_data();
    void invalidPatterns();
    void longestStarRun_data();
    void longestStarRun();
    void agreesWithReference();
    void overLengthRetryOnLongCard_data();
    void overLengthRetryOnLongCard();
    void copiesMatchAlike();
};

void TestWildcard::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    const QString fortyEight(48, u'x');
    const QString fortyNine(49, u'x');

    QTest::newRow("jo?n finds John") << "jo?n" << "Call John now" << 0 << 5 << 4;
    QTest::newRow("jo?n finds JOAN") << "jo?n" << "JOAN" << 0 << 0 << 4;
    QTest::newRow("jo?n finds join") << "jo?n" << "to join" << 0 << 3 << 4;
    QTest::newRow("jo?n misses Jon") << "jo?n" << "Jon" << 0 << -1 << 0;
    QTest::newRow("three digits") << "[0-9][0-9][0-9]" << "No 12, tel 5551234" << 0 << 11 << 3;
    QTest::newRow("star across line feed")
            << "smith*street" << "Mr Smith\n12 High Street" << 0 << 3 << 20;
    QTest::newRow("star beyond fifty")
            << "smith*street" << "Smith\n" + QString(40, u'-') + " Street" << 0 << -2 << 0;
    QTest::newRow("double star up to hundred")
            << "smith**street" << "Smith\n" + QString(40, u'-') + " Street" << 0 << 0 << 53;
    QTest::newRow("match of exactly the limit") << "a*b" << "a" + fortyEight + "b" << 0 << 0 << 50;
    QTest::newRow("match one over the limit") << "a*b" << "a" + fortyNine + "b" << 0 << -2 << 0;
    QTest::newRow("over-long first, short later")
            << "a*b" << "a" + fortyNine + "b a-b" << 0 << 52 << 3;
    QTest::newRow("star alone is empty at from") << "*" << "abc" << 1 << 1 << 0;
    QTest::newRow("star alone at the end") << "*" << "abc" << 3 << 3 << 0;
    QTest::newRow("star alone beyond the end") << "*" << "abc" << 4 << -1 << 0;
    QTest::newRow("stars only") << "***" << "" << 0 << 0 << 0;
    QTest::newRow("leading star from from") << "*c" << "abcabc" << 1 << 1 << 2;
    QTest::newRow("trailing star is empty") << "b*" << "abcb" << 0 << 1 << 1;
    QTest::newRow("leftmost beats shorter later") << "a*c" << "abbbc ac" << 0 << 0 << 5;
    QTest::newRow("shortest at the start") << "a*c" << "abcbc" << 0 << 0 << 3;
    QTest::newRow("from skips earlier match") << "a*c" << "abc ac" << 1 << 4 << 2;
    QTest::newRow("question mark eats line feed") << "a?b" << "a\nb" << 0 << 0 << 3;
    QTest::newRow("literal ignores case") << "sMiTh" << "SMITH" << 0 << 0 << 5;
    QTest::newRow("lower range takes upper") << "[a-z]" << "123Q" << 0 << 3 << 1;
    QTest::newRow("upper range takes lower") << "x[A-C]" << "xd xb" << 0 << 3 << 2;
    QTest::newRow("set member ignores case") << "[q]" << "Q" << 0 << 0 << 1;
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
    QTest::newRow("bracket first is a member") << "[]a]" << "x]" << 0 << 1 << 1;
    QTest::newRow("bracket after caret is a member") << "[^]]" << "]]x" << 0 << 2 << 1;
    QTest::newRow("bracket range from first") << "[]-a]" << "Z^a" << 0 << 1 << 1;
    QTest::newRow("dash at the end is a member") << "[a-]" << "x-" << 0 << 1 << 1;
    QTest::newRow("backslash inside a set") << "[\\d]" << "ab\\" << 0 << 2 << 1;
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
    qsizetype matched = -1;
    const qsizetype limit = qsizetype(CharsPerStar) * ::longestStarRun(pattern);
    QCOMPARE(matcher.indexIn(text, from, limit, &matched), qsizetype(position));
    QCOMPARE(matched, qsizetype(length));
}

void TestWildcard::invalidPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    QTest::newRow("lone bracket") << "[" << "[";
    QTest::newRow("unclosed set") << "a[bc" << "a[bc ab";
    QTest::newRow("empty set swallows bracket") << "[]" << "[]";
    QTest::newRow("negated empty set") << "[^]" << "[^]";
    QTest::newRow("caret then end") << "x[^" << "x[^";
    QTest::newRow("reversed range") << "[z-a]" << "a z [z-a]";
    QTest::newRow("reversed range after star") << "*[9-0]" << "5";
}

void TestWildcard::invalidPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    const WildcardMatcher matcher(pattern);
    QVERIFY(!matcher.isValid());
    qsizetype matched = -1;
    QCOMPARE(matcher.indexIn(text, 0, 0, &matched), qsizetype(-1));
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

void TestWildcard::agreesWithReference()
{
    // Few pieces and small alphabets make matches, over-long ones included,
    // likely; a stray '[' now and then makes an invalid pattern.
    const QStringList patternPieces = {
        "a", "A", "b", "k", "s", QStringLiteral("\u212a"), "\\", "-", "^", "]",
        "?", "*", "*", "**", "[ab]", "[^a]", "[]a]", "[a-b]", "[\\]", "[^]b]", "[B-]", "[",
    };
    const QString textAlphabet = QStringLiteral("aAbBab\n]\\k\u017f");
    QRandomGenerator random(20240611);
    constexpr int Rounds = 10000;
    constexpr int MaxPatternPieces = 4;
    constexpr int MaxTextLength = 16;
    constexpr int MaxLimit = 4;

    for (int round = 0; round < Rounds; ++round) {
        QString pattern;
        const int pieceCount = random.bounded(MaxPatternPieces + 1);
        for (int i = 0; i < pieceCount; ++i)
            pattern += patternPieces[random.bounded(int(patternPieces.size()))];
        QString text;
        const int textLength = random.bounded(MaxTextLength + 1);
        for (int i = 0; i < textLength; ++i)
            text += textAlphabet[random.bounded(int(textAlphabet.size()))];
        // Half the searches start at the beginning, as a listing does.
        const int from = random.bounded(2) == 0 ? 0 : random.bounded(textLength + 2);
        const int limit = random.bounded(MaxLimit + 1);

        const WildcardMatcher matcher(pattern);
        qsizetype length = -1;
        qsizetype expectedLength = -1;
        const qsizetype position = matcher.indexIn(text, from, limit, &length);
        const qsizetype expected = referenceIndexIn(pattern, text, from, limit, &expectedLength);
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

    constexpr int Long = 1000000;
    const QString manyA(Long, u'a');
    QTest::newRow("leading star, b at the very end")
            << "*b" << manyA + "b" << Long + 1 - CharsPerStar << int(CharsPerStar);
    QTest::newRow("a star b, b at the very end")
            << "a*b" << manyA + "b" << Long + 1 - CharsPerStar << int(CharsPerStar);
    QTest::newRow("no b at all") << "a*b" << manyA << -1 << 0;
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
    WildcardMatcher assigned(QStringLiteral("["));
    assigned = original;
    const WildcardMatcher copied(original);
    const QString text = QStringLiteral("x JOHN");
    for (const WildcardMatcher *matcher : { &std::as_const(assigned), &copied }) {
        qsizetype matched = 0;
        QVERIFY(matcher->isValid());
        QCOMPARE(matcher->indexIn(text, 0, CharsPerStar, &matched), qsizetype(2));
        QCOMPARE(matched, qsizetype(4));
    }
}

QTEST_GUILESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
