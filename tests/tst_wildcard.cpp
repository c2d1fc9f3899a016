#include "search/wildcard.h"

#include <QRandomGenerator>
#include <QTest>

#include <set>
#include <utility>
#include <vector>

namespace {

// A deliberately plain second reading of the pattern language: the pattern
// becomes a list of tokens, and every start is tried with a set of pattern
// positions walked over the text, recording every end a match can have.
struct ReferenceToken
{
    enum Kind { Star, Any, Char, Set } kind;
    QChar ch;
    QString members; // raw members of a set, ranges still written as a-z
    bool negated = false;
};

QList<QChar> caseForms(QChar c)
{
    return { c, c.toLower(), c.toUpper(), c.toCaseFolded() };
}

bool rawSetHas(const QString &members, QChar c)
{
    for (int i = 0; i < members.size(); ++i) {
        if (i + 2 < members.size() && members[i + 1] == u'-') {
            if (members[i] <= c && c <= members[i + 2])
                return true;
            i += 2;
        } else if (members[i] == c) {
            return true;
        }
    }
    return false;
}

bool referenceCharMatches(const ReferenceToken &token, QChar c)
{
    switch (token.kind) {
    case ReferenceToken::Any:
        return true;
    case ReferenceToken::Char:
        for (QChar mine : caseForms(c)) {
            if (caseForms(token.ch).contains(mine))
                return true;
        }
        return false;
    case ReferenceToken::Set: {
        bool in = false;
        for (QChar form : caseForms(c))
            in = in || rawSetHas(token.members, form);
        return in != token.negated;
    }
    case ReferenceToken::Star:
        break;
    }
    return false;
}

// False for a pattern that is not a valid one.
bool referenceParse(const QString &pattern, QList<ReferenceToken> *tokens)
{
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'*') {
            tokens->append({ ReferenceToken::Star, c, {}, false });
        } else if (c == u'?') {
            tokens->append({ ReferenceToken::Any, c, {}, false });
        } else if (c == u'[') {
            ReferenceToken set { ReferenceToken::Set, c, {}, false };
            int j = i + 1;
            if (j < pattern.size() && pattern[j] == u'^') {
                set.negated = true;
                ++j;
            }
            if (j < pattern.size() && pattern[j] == u']')
                set.members += pattern[j++];
            while (j < pattern.size() && pattern[j] != u']')
                set.members += pattern[j++];
            if (j == pattern.size())
                return false;
            for (int k = 0; k + 2 < set.members.size(); ++k) {
                if (set.members[k + 1] == u'-') {
                    if (set.members[k + 2] < set.members[k])
                        return false;
                    k += 2;
                }
            }
            tokens->append(set);
            i = j;
        } else {
            tokens->append({ ReferenceToken::Char, c, {}, false });
        }
    }
    return true;
}

// Every end e such that the tokens match text[start, e) exactly.
std::set<int> referenceEnds(const QList<ReferenceToken> &tokens, const QString &text, int start)
{
    std::set<int> ends;
    // states: (token index, text position) reachable
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> work { { 0, start } };
    while (!work.empty()) {
        const auto [t, p] = work.back();
        work.pop_back();
        if (!seen.insert({ t, p }).second)
            continue;
        if (t == tokens.size()) {
            ends.insert(p);
            continue;
        }
        const ReferenceToken &token = tokens[t];
        if (token.kind == ReferenceToken::Star) {
            work.push_back({ t + 1, p });
            if (p < text.size())
                work.push_back({ t, p + 1 });
        } else if (p < text.size() && referenceCharMatches(token, text[p])) {
            work.push_back({ t + 1, p + 1 });
        }
    }
    return ends;
}

qsizetype referenceIndexIn(const QString &pattern, const QString &text, int from, int limit,
                           qsizetype *length)
{
    *length = 0;
    QList<ReferenceToken> tokens;
    if (!referenceParse(pattern, &tokens) || from > text.size())
        return -1;
    bool anyMatch = false;
    for (int start = from; start <= text.size(); ++start) {
        const std::set<int> ends = referenceEnds(tokens, text, start);
        if (ends.empty())
            continue;
        anyMatch = true;
        const int shortest = *ends.begin() - start;
        if (limit == 0 || shortest <= limit) {
            *length = shortest;
            return start;
        }
    }
    return anyMatch ? WildcardMatcher::OverLength : -1;
}

} // namespace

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
