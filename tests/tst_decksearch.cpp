/*
 * Tests the search through a deck of cards on three levels: the plain text search on one string,
 * the walk from hit to hit through the deck, and the listing of matching cards. The plain search
 * is held against QString and against a slow reference on random texts; the deck functions are
 * mostheld against tables of small decks with worked-out results. Qt Test calls a slot ending in
 * _data first and then runs its namesake once for each row, which fetches the columns by name. The
 * tests share no state, so a row can be added or removed without touching another test. Listing is
 * also tried with its work cut into parts, cancelled halfway, and narrowed from an earlier
 * listing.
 */
#include "core/search/decksearch.h"
#include "core/search/wildcard.h"
#include "wildcardreference.h"

#include <QRandomGenerator>
#include <QTest>

#include <atomic>

using DeckSearch::Outcome;

// The outcome is a column type in the tables below, and Qt Test passes column values through the
// meta type system.
Q_DECLARE_METATYPE(DeckSearch::Outcome)

class TestDeckSearch : public QObject
{
    Q_OBJECT

private slots:
    // Private slots are what Qt Test finds and runs, in the order declared here. A table slot must
    // be named exactly like its test plus _data, or the test runs without rows and its QFETCH
    // fails.
    void plainSearchAgreesWithQString_data();
    void plainSearchAgreesWithQString();
    void plainSearchStaysInsideAView();
    void plainSearchKeepsCharactersWhole_data();
    void plainSearchKeepsCharactersWhole();
    void plainSearchAgreesWithReference();
    void forward_data();
    void forward();
    void forwardVisitsOverlappingHits();
    void backward_data();
    void backward();
    void step_data();
    void step();
    void cardTitle_data();
    void cardTitle();
    void matching_data();
    void matching();
    void matchingALargeDeck();
    void matchingInParts_data();
    void matchingInParts();
    void cancelledSearchStops_data();
    void cancelledSearchStops();
    void matchingAmongNarrowsAListing();
    void narrows_data();
    void narrows();
    void hitsIn_data();
    void hitsIn();
    void hitsInAreTheHitsOfEnter_data();
    void hitsInAreTheHitsOfEnter();
    void missMessages_data();
    void missMessages();
};

void TestDeckSearch::plainSearchAgreesWithQString_data()
{
    QTest::addColumn<QString>("text");

    const QString longMixed = QString(600, u'x') + QStringLiteral("Stra\u00dfe STRASSE stra\u1e9ee ")
            + QString(300, u'y') + QStringLiteral("\u039f\u0394\u039f\u03a3 \u03bf\u03b4\u03bf\u03c2");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("Smith, John\nsmith street 12\nSMITHS");
    QTest::newRow("accents") << QStringLiteral("\u00c9cole \u00e9cole ECOLE \u00e9COLE");
    // QString compares folded characters one to one, so the sharp s does not match the two letters
    // ss, although both spellings stand side by side here.
    QTest::newRow("sharp s") << QStringLiteral("Stra\u00dfe STRASSE stra\u1e9ee strasse");
    QTest::newRow("greek sigma")
            << QStringLiteral("\u039f\u0394\u039f\u03a3 \u03bf\u03b4\u03bf\u03c2 \u03bf\u03b4\u03bf\u03c3");
    QTest::newRow("turkish i") << QStringLiteral("\u0130stanbul istanbul ISTANBUL \u0131stanbul");
    // The Kelvin sign and the long s lie outside ASCII but fold to the plain letters k and s. A
    // shortcut that looks at ASCII letters alone would miss them.
    QTest::newRow("kelvin and long s") << QStringLiteral("\u212aelvin kelvin \u017fun Sun");
    // U+10400 and U+10428 are the two letter cases of one character beyond the BMP, each stored as
    // two units. Folding unit by unit would not bring them together.
    QTest::newRow("surrogate pairs")
            << QStringLiteral("a\U00010400b \U00010428B \U0001F600 x\U00010400");
    QTest::newRow("long text") << longMixed;
}

void TestDeckSearch::plainSearchAgreesWithQString()
{
    QFETCH(QString, text);

    const QStringList needles = {
        QString(), QStringLiteral("s"), QStringLiteral("smith"), QStringLiteral("SMITH"),
        QStringLiteral("\u00e9cole"), QStringLiteral("\u00c9"), QStringLiteral("stra\u00dfe"),
        QStringLiteral("strasse"), QStringLiteral("\u03c3"), QStringLiteral("\u03bf\u03b4\u03bf\u03c3"),
        QStringLiteral("\u03a3"), QStringLiteral("istanbul"), QStringLiteral("\u0130"),
        QStringLiteral("\u0131"), QStringLiteral("i"), QStringLiteral("k"), QStringLiteral("KELVIN"),
        QStringLiteral("sun"), QStringLiteral("\U00010428"), QStringLiteral("\U00010400b"),
        QStringLiteral("\u0400"), QStringLiteral("xxxxxxxstra"), QStringLiteral("yyyy\u039f"),
        QStringLiteral("x\n"),
    };
    const qsizetype size = text.size();
    for (const QString &needle : needles) {
        // Runs two steps past both ends, since a negative start counts from the end of the text.
        // For a text of 3 units that is -5 to 5, which covers starts before the first unit, at the
        // end and beyond it.
        for (qsizetype from = -size - 2; from <= size + 2; ++from) {
            QCOMPARE(indexOfIgnoringCase(text, needle, from),
                     text.indexOf(needle, from, Qt::CaseInsensitive));
            QCOMPARE(lastIndexOfIgnoringCase(text, needle, from),
                     text.lastIndexOf(needle, from, Qt::CaseInsensitive));
        }
        // Called without a start, the backward search has to behave like QString's search from -1,
        // the last character.
        QCOMPARE(lastIndexOfIgnoringCase(text, needle),
                 text.lastIndexOf(needle, -1, Qt::CaseInsensitive));
    }
}

void TestDeckSearch::plainSearchStaysInsideAView()
{
    // What follows the view holds the needle: it must never be found there.
    const QString text = QStringLiteral("abcXdefX");
    for (const QStringView needle : {QStringView(u"x"), QStringView(u"\u00e9x")}) {
        // The view is "abc" and the unit right after it, at index 3, is an X that would match
        // ignoring case.
        const QStringView view = QStringView(text).left(3);
        // The starts 3 and 6 both lie past the last unit of the view, though still within the
        // string behind it, so reading too far would give a wrong hit here instead of a crash.
        QCOMPARE(lastIndexOfIgnoringCase(view, needle, view.size()), -1);
        QCOMPARE(lastIndexOfIgnoringCase(view, needle, view.size() + 3), -1);
        QCOMPARE(indexOfIgnoringCase(view, needle, 0), -1);
    }
    // Widened by one unit, the view does contain the X, and it is found at 3. This shows that the
    // misses above come from the end of the view and not from the needle.
    QCOMPARE(lastIndexOfIgnoringCase(QStringView(text).left(4), u"x", 4), 3);
    QCOMPARE(lastIndexOfIgnoringCase(QStringView(), u"x", 0), -1);
}

void TestDeckSearch::plainSearchKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    // Applies to the forward search alone; the backward search in the test starts at the last
    // unit. The columns first and last hold the hit each direction must report, with -1 for none.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    const QString smile = QStringLiteral("\U0001F600");
    // These two units together make up the emoji above, so each is exactly one half of it.
    const QString high(QChar(0xd83d));
    const QString low(QChar(0xde00));
    // A lone surrogate is a character of its own: it finds its like standing
    // alone, but never half of a pair.
    QTest::newRow("high half of a pair") << "a" + smile + "b" << high << 0 << -1 << -1;
    QTest::newRow("low half of a pair") << "a" + smile + "b" << low << 0 << -1 << -1;
    // The high unit occurs at 1 as part of the emoji and at 3 by itself. Only 3 counts, in both
    // directions.
    QTest::newRow("lone high surrogate") << "a" + smile + high + "b" << high << 0 << 3 << 3;
    // Seen from the end, the low unit at 2 comes first, but it closes the pair that begins at 1.
    // The backward search has to pass over it and go on to 0.
    QTest::newRow("lone low surrogate") << low + smile << low << 0 << 0 << 0;
    // The needle starts on a whole character, so a check of the start alone would accept it; its
    // last unit would split the emoji.
    QTest::newRow("ending inside a pair") << "a" + smile << "a" + high << 0 << -1 << -1;
    QTest::newRow("beginning inside a pair") << smile + "b" << low + "b" << 0 << -1 << -1;
    QTest::newRow("whole pair") << "x" + smile + smile << smile << 0 << 1 << 3;
    // The start at 1 is the second half of the first emoji. The search may not match there and
    // moves on to the next whole one at 2.
    QTest::newRow("from inside a pair") << smile + smile << smile << 1 << 2 << 2;
    QTest::newRow("pair beyond the BMP ignores case")
            << QStringLiteral("x\U00010400y") << QStringLiteral("\U00010428Y") << 0 << 1 << 1;
}

void TestDeckSearch::plainSearchKeepsCharactersWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(int, from);

    QTEST(int(indexOfIgnoringCase(text, needle, from)), "first");
    QTEST(int(lastIndexOfIgnoringCase(text, needle, text.size() - 1)), "last");
    const QStringList deck = { text };
    // The deck search goes on one past the last hit, so passing from - 1 makes it begin at from. A
    // from of 0 becomes -1, which leaves the whole card to be searched.
    const DeckSearch::Result forward = DeckSearch::forward(deck, 0, from - 1, needle, false);
    // Nothing lies before position -1, so in a deck of one card the search comes round to this
    // same card and takes its last hit.
    const DeckSearch::Result backward = DeckSearch::backward(deck, 0, -1, needle);
    // A miss is turned into -1, so that the deck search can be held against the same columns as
    // the plain search.
    QTEST(forward.outcome == Outcome::Hit ? forward.position : -1, "first");
    QTEST(backward.outcome == Outcome::Hit ? backward.position : -1, "last");
}

void TestDeckSearch::plainSearchAgreesWithReference()
{
    // Needles cut from the text itself hit often, also where their own
    // beginning recurs inside them, which sends the search back along its
    // failure links; pieces of pairs and lone surrogates try every edge.
    const QStringList alphabet = {
        "a", "a", "A", "b", QStringLiteral("\u00df"), QStringLiteral("\u03c3"), QStringLiteral("\u03c2"),
        QStringLiteral("\U00010400"), QStringLiteral("\U00010428"), QStringLiteral("\U0001F600"),
        QString(QChar(0xd83d)), QString(QChar(0xde00)),
    };
    // The fixed seed gives the same texts and needles on each run, so a failing round can be
    // repeated.
    QRandomGenerator random(20240613);
    constexpr int Rounds = 3000;
    constexpr int MaxTextLength = 40;
    constexpr int MaxNeedleLength = 12;

    for (int round = 0; round < Rounds; ++round) {
        QString text;
        // The upper bound of bounded() is exclusive, hence the + 1: 0 to 40 pieces, the empty text
        // included. As some pieces are pairs, the text can reach 80 units.
        const int textLength = random.bounded(MaxTextLength + 1);
        for (int i = 0; i < textLength; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        QString needle;
        if (random.bounded(2) == 0 && !text.isEmpty()) {
            // The cut is made by units and not by characters, so it may begin or end in the middle
            // of a pair. mid() shortens it at the end of the text, and as the start lies inside
            // the text the needle has at least one unit.
            const int at = random.bounded(int(text.size()));
            needle = text.mid(at, 1 + random.bounded(MaxNeedleLength));
        } else {
            // Here the needle is put together on its own from 1 to 4 pieces, which gives misses
            // and chance hits.
            const int needleLength = 1 + random.bounded(MaxNeedleLength / 3);
            for (int i = 0; i < needleLength; ++i)
                needle += alphabet[random.bounded(int(alphabet.size()))];
        }
        for (qsizetype from = 0; from <= text.size(); ++from) {
            QCOMPARE(indexOfIgnoringCase(text, needle, from),
                     WildcardReference::referencePlainIndexOf(text, needle, from));
            // The forward search is also compared at the end of the text, the backward search just
            // at starts that are real units. An empty text is therefore compared forward only.
            if (from < text.size()) {
                QCOMPARE(lastIndexOfIgnoringCase(text, needle, from),
                         WildcardReference::referencePlainLastIndexOf(text, needle, from));
            }
        }
    }
}

void TestDeckSearch::forward_data()
{
    QTest::addColumn<QStringList>("deck");
    // The columns current and matchPos stand for the last hit, from which the search continues; -1
    // in matchPos means that the card has not been searched yet.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("matchPos");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wildcard");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    // A star would have to span 60 characters here, which is more than it may. The 40 characters
    // spanned in the table for hitsIn are still accepted.
    const QString overLong = "a" + QString(60, u'-') + "b";
    const QStringList people = { "Anna\nsmith street", "Bob", "John SMITH\nsmith" };

    QTest::newRow("case ignored") << people << 0 << -1 << "SMITH" << false
                                  << Outcome::Hit << 0 << 5 << 5;
    QTest::newRow("continues after the last hit") << people << 2 << 5 << "smith" << false
                                                  << Outcome::Hit << 2 << 11 << 5;
    // The hit at 11 is the last one in the last card, so the search goes on with card 0 and finds
    // smith at 5, after "Anna" and the line feed.
    QTest::newRow("wraps to the first card") << people << 2 << 11 << "smith" << false
                                             << Outcome::Hit << 0 << 5 << 5;
    // After 5 there is no further hit in this card and none in "zz". The current card is then
    // searched a second time from its start, which gives 2, a position before the last hit.
    QTest::newRow("current card again from its start")
            << QStringList { "x ab ab", "zz" } << 0 << 5 << "ab" << false
            << Outcome::Hit << 0 << 2 << 2;
    QTest::newRow("one card finds its hit again")
            << QStringList { "hello" } << 0 << 1 << "ell" << false << Outcome::Hit << 0 << 1 << 3;
    // The search goes on at 2, which is the length of the card. That is a valid, empty remainder,
    // and the next card follows.
    QTest::newRow("last hit at the card's end")
            << QStringList { "ab", "b" } << 0 << 1 << "b" << false << Outcome::Hit << 1 << 0 << 1;
    // Without a current card the old position 3 means nothing. Were it still used, the one-letter
    // cards would be skipped.
    QTest::newRow("no current card starts at the first")
            << QStringList { "x", "y", "y" } << -1 << 3 << "y" << false << Outcome::Hit << 1 << 0 << 1;
    // An index past the end is treated like no current card: the position 0 is dropped as well, or
    // the hit at 0 in the first card would be passed over.
    QTest::newRow("current card out of range")
            << QStringList { "y", "x" } << 7 << 0 << "y" << false << Outcome::Hit << 0 << 0 << 1;
    QTest::newRow("plain miss") << people << 1 << -1 << "zed" << false
                                << Outcome::NotFound << -1 << -1 << 0;
    QTest::newRow("wildcard hit length") << people << 1 << -1 << "jo?n" << true
                                         << Outcome::Hit << 2 << 0 << 4;
    QTest::newRow("wildcard off takes the pattern literally") << people << 1 << -1 << "jo?n" << false
                                                             << Outcome::NotFound << -1 << -1 << 0;
    // The second card has both letters in the wrong order, so no real match exists. The
    // over-length one then decides the outcome, which is told apart from a plain miss.
    QTest::newRow("over-length only") << QStringList { overLong, "b a" } << 0 << -1 << "a*b" << true
                                      << Outcome::OverLength << -1 << -1 << 0;
    // A usable match in a later card wins over the over-length one met before it. In "xa-b" it
    // starts at 1 and is 3 long.
    QTest::newRow("short match after an over-length card")
            << QStringList { overLong, "xa-b" } << 0 << -1 << "a*b" << true
            << Outcome::Hit << 1 << 1 << 3;
    QTest::newRow("over-length card plain is not found")
            << QStringList { overLong } << 0 << -1 << "a*b" << false
            << Outcome::NotFound << -1 << -1 << 0;
    // The set is never closed. Such a pattern counts as a miss and is not searched for as literal
    // text, though "smith" itself is in the deck.
    QTest::newRow("invalid pattern not found") << people << 0 << -1 << "[smith" << true
                                               << Outcome::NotFound << -1 << -1 << 0;
    // A star alone matches the empty text, so the length is 0. The search still has to move from 1
    // to 2, or pressing on would stay at one place for ever.
    QTest::newRow("star alone advances by one") << people << 1 << 1 << "*" << true
                                                << Outcome::Hit << 1 << 2 << 0;
    QTest::newRow("empty deck") << QStringList() << 0 << -1 << "a" << false
                                << Outcome::EmptyDeck << -1 << -1 << 0;
}

void TestDeckSearch::forward()
{
    QFETCH(QStringList, deck);
    QFETCH(int, current);
    QFETCH(int, matchPos);
    QFETCH(QString, pattern);
    QFETCH(bool, wildcard);
    QFETCH(Outcome, outcome);

    const DeckSearch::Result result = DeckSearch::forward(deck, current, matchPos, pattern, wildcard);
    QCOMPARE(result.outcome, outcome);
    // Card, position and length mean something for a hit alone; in the other rows the columns are
    // mere fillers and are not compared.
    if (outcome == Outcome::Hit) {
        QTEST(result.card, "card");
        QTEST(result.position, "position");
        QTEST(result.length, "length");
    }
}

void TestDeckSearch::forwardVisitsOverlappingHits()
{
    const QStringList deck = { "aaaa", "xaa" };
    // The next search begins one unit after the last hit's start, not after its end. In "aaaa"
    // this gives 0, 1 and 2, then 1 in the second card, and the fifth search wraps to where it
    // began.
    const QList<QPair<int, int>> expected = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 1 }, { 0, 0 } };
    int card = 0;
    int matchPos = -1;
    for (const auto &[expectedCard, expectedPos] : expected) {
        const DeckSearch::Result result = DeckSearch::forward(deck, card, matchPos, "aa", false);
        QCOMPARE(result.outcome, Outcome::Hit);
        QCOMPARE(result.card, expectedCard);
        QCOMPARE(result.position, expectedPos);
        // Each result is the starting point of the next search, as it is for a user who keeps
        // searching.
        card = result.card;
        matchPos = result.position;
    }
}

void TestDeckSearch::backward_data()
{
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("matchPos");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("position");

    QTest::newRow("overlapping before the last hit")
            << QStringList { "aaaa" } << 0 << 2 << "aa" << Outcome::Hit << 0 << 1;
    // No hit can start before 0, so the previous card is searched from its end. Its last hit is at
    // 3, not the one at 0.
    QTest::newRow("hit at zero goes to the previous card")
            << QStringList { "ab ab", "ab" } << 1 << 0 << "AB" << Outcome::Hit << 0 << 3;
    QTest::newRow("wraps to the last card")
            << QStringList { "x", "y", "x" } << 0 << 0 << "x" << Outcome::Hit << 2 << 0;
    // Nothing comes before 0 here and "zz" has no hit, so the whole current card is searched
    // again. The hit at 2 lies after the old position, and that is allowed on the way round.
    QTest::newRow("current card again anywhere")
            << QStringList { "x ab", "zz" } << 0 << 0 << "ab" << Outcome::Hit << 0 << 2;
    // Backward search takes no wildcard switch. "john" is reached first and passed over, since the
    // question mark stands for itself, and the hit is in the card holding that very text.
    QTest::newRow("wildcards are literal here")
            << QStringList { "jo?n", "john" } << 0 << -1 << "jo?n" << Outcome::Hit << 0 << 0;
    // Position 40 may be left from a time when the card was longer. With 5 units left the search
    // starts at the end and finds the hit at 3.
    QTest::newRow("last hit beyond a shortened card")
            << QStringList { "ab ab" } << 0 << 40 << "ab" << Outcome::Hit << 0 << 3;
    QTest::newRow("no current card starts at the last")
            << QStringList { "y", "y", "x" } << -1 << 0 << "y" << Outcome::Hit << 1 << 0;
    QTest::newRow("miss") << QStringList { "abc" } << 0 << 1 << "zz" << Outcome::NotFound << -1 << -1;
    QTest::newRow("empty deck") << QStringList() << -1 << -1 << "a" << Outcome::EmptyDeck << -1 << -1;
}

void TestDeckSearch::backward()
{
    QFETCH(QStringList, deck);
    QFETCH(int, current);
    QFETCH(int, matchPos);
    QFETCH(QString, pattern);
    QFETCH(Outcome, outcome);

    const DeckSearch::Result result = DeckSearch::backward(deck, current, matchPos, pattern);
    QCOMPARE(result.outcome, outcome);
    if (outcome == Outcome::Hit) {
        QTEST(result.card, "card");
        QTEST(result.position, "position");
        // Without wildcards, and with these patterns, a hit is exactly as long as the pattern.
        QCOMPARE(result.length, int(pattern.size()));
    }
}

void TestDeckSearch::step_data()
{
    QTest::addColumn<int>("deckSize");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("next");

    QTest::newRow("forward") << 3 << 0 << false << 1;
    QTest::newRow("forward wraps") << 3 << 2 << false << 0;
    // Without a current card, -1, forward goes to the first card and backward, below, to the last
    // one. Plain adding and wrapping would give 0 for the first case but 1 for the second.
    QTest::newRow("forward without current") << 3 << -1 << false << 0;
    QTest::newRow("backward") << 3 << 2 << true << 1;
    QTest::newRow("backward wraps") << 3 << 0 << true << 2;
    QTest::newRow("backward without current") << 3 << -1 << true << 2;
    QTest::newRow("one card") << 1 << 0 << false << 0;
    // There is no card to go to, so the answer is -1. Wrapping by the deck size has to be avoided
    // here, as it would divide by zero.
    QTest::newRow("empty deck") << 0 << -1 << false << -1;
}

void TestDeckSearch::step()
{
    QFETCH(int, deckSize);
    QFETCH(int, current);
    QFETCH(bool, backward);
    QTEST(DeckSearch::step(deckSize, current, backward), "next");
}

void TestDeckSearch::cardTitle_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("title");

    // Taken from the constant, so that the rows around the cut follow if the title length changes.
    const QString sixty(ListTitleLength, u'x');
    QTest::newRow("first line") << "Anna\nstreet" << "Anna";
    // The title stays empty; it is not taken from the next line.
    QTest::newRow("empty first line") << "\nAnna" << "";
    QTest::newRow("no line feed") << "Anna" << "Anna";
    QTest::newRow("sixty kept whole") << sixty + "\nrest" << sixty;
    QTest::newRow("sixty-one cut") << sixty + "y\nrest" << sixty;
    QTest::newRow("long card without line feed") << sixty + "yyy" << sixty;
    QTest::newRow("empty card") << "" << "";
    // The cut would fall between the two units of the emoji: it is left out whole.
    const QString fiftyNine(ListTitleLength - 1, u'x');
    QTest::newRow("emoji across the cut") << fiftyNine + QStringLiteral("\U0001F600tail") << fiftyNine;
    // Two units less than the limit plus the two of the emoji fill the title exactly, so this one
    // is kept.
    QTest::newRow("emoji just before the cut")
            << fiftyNine.left(ListTitleLength - 2) + QStringLiteral("\U0001F600tail")
            << fiftyNine.left(ListTitleLength - 2) + QStringLiteral("\U0001F600");
}

void TestDeckSearch::cardTitle()
{
    QFETCH(QString, card);
    // The leading :: is needed because this slot has the name of the function under test and would
    // hide it. toString() gives the type of the title column, which QTEST has to compare with.
    QTEST(::cardTitle(card).toString(), "title");
}

void TestDeckSearch::matching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wildcard");
    QTest::addColumn<QList<int>>("cards");
    QTest::addColumn<bool>("overLength");

    QTest::newRow("empty pattern lists all") << "" << true << QList<int> { 0, 1, 2, 3 } << false;
    QTest::newRow("plain ignores case") << "smith" << false << QList<int> { 0, 2 } << false;
    QTest::newRow("wildcard") << "s?ith" << true << QList<int> { 0, 2 } << false;
    QTest::newRow("wildcard off is literal") << "s?ith" << false << QList<int> {} << false;
    // Cards 0 and 1 hold "ab" and "a-b", while the last card has 60 characters between the
    // letters. Unlike the search for the next hit, the listing reports the skipped match even
    // though it found others.
    QTest::newRow("over-length skipped") << "a*b" << true << QList<int> { 0, 1 } << true;
    QTest::newRow("nothing matches") << "zed" << true << QList<int> {} << false;
}

void TestDeckSearch::matching()
{
    QFETCH(QString, pattern);
    QFETCH(bool, wildcard);
    QFETCH(QList<int>, cards);
    QFETCH(bool, overLength);

    const QStringList deck = { "Smith\nab", "xa-b", "x\nSMITH", "a" + QString(60, u'-') + "b" };
    // Starts out as the opposite of what is expected, so the test passes only if the search sets
    // the flag in both cases.
    bool skipped = !overLength;
    QCOMPARE(DeckSearch::matching(deck, pattern, wildcard, &skipped), cards);
    QCOMPARE(skipped, overLength);
}

// A deck large enough that its search is shared among threads: the cards
// come back once each, in deck order, wherever the work was cut.
void TestDeckSearch::matchingALargeDeck()
{
    constexpr int Size = 100'003;
    QStringList deck;
    deck.reserve(Size);
    QList<int> everySeventh;
    for (int card = 0; card < Size; ++card) {
        // Hits are the cards 0, 7, 14 and so on up to the last, 100002, so a card lost at the very
        // end of the deck shows up.
        const bool hit = card % 7 == 0 || card == Size - 1;
        deck.append(QStringLiteral("card %1\n%2").arg(card).arg(hit ? "Needle" : "hay"));
        if (hit)
            everySeventh.append(card);
    }
    // Only the last card holds a match that is too long for a wildcard.
    deck.last() += u'q' + QString(100, u'-') + u'z';

    // Set to true beforehand to prove that a search without over-length matches clears it.
    bool skipped = true;
    QCOMPARE(DeckSearch::matching(deck, QStringLiteral("NEEDLE"), false, &skipped), everySeventh);
    QVERIFY(!skipped);
    QCOMPARE(DeckSearch::matching(deck, QStringLiteral("n??dle"), true, &skipped), everySeventh);
    QVERIFY(!skipped);
    // The last card is the one holding q and z, 100 characters apart. The list stays empty, and
    // the flag, false until now, must come back from whichever part searched that card.
    QCOMPARE(DeckSearch::matching(deck, QStringLiteral("q*z"), true, &skipped), QList<int>());
    QVERIFY(skipped);

    // Narrowing a listing keeps the candidates' order, even when it is not the deck's.
    QList<int> candidates;
    for (int card = Size - 1; card >= 0; --card)
        candidates.append(card);
    QList<int> backwards(everySeventh.rbegin(), everySeventh.rend());
    QCOMPARE(DeckSearch::matchingAmong(deck, candidates, QStringLiteral("needle")), backwards);
}

void TestDeckSearch::matchingInParts_data()
{
    // The test has 100 cards. A count of 100 therefore leaves one card for each part, while 101
    // and 250 ask for more parts than there are cards.
    QTest::addColumn<int>("parts");

    // Every number of parts puts its cuts elsewhere; with every card a hit,
    // each cut falls on one.
    for (int parts : {1, 2, 3, 4, 7, 16, 99, 100, 101, 250})
        QTest::addRow("%d parts", parts) << parts;
}

// Whatever the cut, each card comes back once, in order, and an over-long
// match in the last card alone is reported.
void TestDeckSearch::matchingInParts()
{
    QFETCH(int, parts);
    constexpr int Size = 100;
    QStringList everyCard;
    QStringList someCards;
    QList<int> all;
    QList<int> some;
    for (int card = 0; card < Size; ++card) {
        everyCard.append(QStringLiteral("card %1 needle").arg(card));
        // Cards 1, 4, 7 and so on are misses, which gives parts with gaps at differing places.
        const bool hit = card % 3 != 1;
        someCards.append(QStringLiteral("card %1 %2").arg(card).arg(hit ? "needle" : "hay"));
        all.append(card);
        if (hit)
            some.append(card);
    }
    // Replaces a card that was a hit, 99 being divisible by 3, so its number has to leave the
    // expected list as well. CharsPerStar characters between the letters are already too many for
    // a star.
    someCards.last() = u'q' + QString(CharsPerStar, u'-') + u'z';
    some.removeLast();

    DeckSearch::SearchRun run;
    run.parts = parts;
    bool skipped = true;
    QCOMPARE(DeckSearch::matching(everyCard, QStringLiteral("NEEDLE"), false, &skipped, run), all);
    QVERIFY(!skipped);
    QCOMPARE(DeckSearch::matching(everyCard, QStringLiteral("n??dle"), true, &skipped, run), all);
    QVERIFY(!skipped);
    QCOMPARE(DeckSearch::matching(someCards, QStringLiteral("needle"), false, &skipped, run), some);
    QCOMPARE(DeckSearch::matching(someCards, QStringLiteral("q*z"), true, &skipped, run), QList<int>());
    QVERIFY(skipped);

    QList<int> backwards(all.rbegin(), all.rend());
    // With the candidates in reverse, results must be joined in the order of the candidates.
    // Joining or sorting by card number would turn the list round.
    QCOMPARE(DeckSearch::matchingAmong(everyCard, backwards, QStringLiteral("needle"), run), backwards);
    QCOMPARE(DeckSearch::matchingAmong(someCards, all, QStringLiteral("needle"), run), some);
}

void TestDeckSearch::cancelledSearchStops_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("among");

    QTest::newRow("one part") << 1 << false;
    QTest::newRow("four parts") << 4 << false;
    QTest::newRow("narrowing, one part") << 1 << true;
    QTest::newRow("narrowing, four parts") << 4 << true;
}

// A search asks before each card whether it is still wanted, and once it
// is not, it stops and finds nothing, in every part.
void TestDeckSearch::cancelledSearchStops()
{
    QFETCH(int, parts);
    QFETCH(bool, among);
    constexpr int Size = 10000;
    // Small against the 10000 cards, so a search that goes on after the cancel is plain to see.
    // With four parts at most 100 + 4 + 1 = 105 questions are accepted at the end.
    constexpr int AnswersBeforeCancel = 100;
    // Each card is a hit, so an empty result can come from the cancelling alone.
    const QStringList deck(Size, QStringLiteral("needle"));
    QList<int> candidates;
    for (int card = 0; card < Size; ++card)
        candidates.append(card);

    // Atomic because parts of the search may ask from different threads at the same time.
    std::atomic<int> asked{0};
    DeckSearch::SearchRun run;
    run.parts = parts;
    // The first 100 questions are answered with no, the 101st and later ones with yes. The count
    // only grows, so the answer never goes back to no.
    run.cancelled = [&asked] { return ++asked > AnswersBeforeCancel; };
    bool skipped = true;
    const QList<int> found = among
            ? DeckSearch::matchingAmong(deck, candidates, QStringLiteral("needle"), run)
            : DeckSearch::matching(deck, QStringLiteral("needle"), false, &skipped, run);
    // Hits found before the cancel are dropped too: a part of a listing could be mistaken for the
    // whole.
    QCOMPARE(found, QList<int>());
    // matchingAmong has no such flag to set, so it is checked for matching alone, which must clear
    // it even when cancelled.
    QVERIFY(among || !skipped);
    // Each part asks once more and stops; a last question tells the whole.
    QVERIFY2(asked <= AnswersBeforeCancel + parts + 1, qPrintable(QString::number(asked)));
}

void TestDeckSearch::matchingAmongNarrowsAListing()
{
    const QStringList deck = { "Lindqvist", "Lind", "x LINDQ", "Lin", "qvist", "lindq\nlind" };
    // Leaves out card 4, "qvist", which contains no "lin". The longer patterns below are then
    // searched among the five others.
    const QList<int> forLin = DeckSearch::matching(deck, QStringLiteral("Lin"), false);
    QCOMPARE(forLin, (QList<int>{0, 1, 2, 3, 5}));
    // Typing on from "Lin" lists what a search of the whole deck lists.
    for (const char *longer : {"Lind", "LINDQ", "lindqv", "lin", "Linz"}) {
        const QString pattern = QLatin1String(longer);
        QCOMPARE(DeckSearch::matchingAmong(deck, forLin, pattern),
                 DeckSearch::matching(deck, pattern, false));
    }
    // Only the candidates, in their order; numbers outside the deck are no cards.
    QCOMPARE(DeckSearch::matchingAmong(deck, {5, 0, 7, -1}, QStringLiteral("lind")),
             (QList<int>{5, 0}));
    // An empty pattern keeps the candidates as they are, just as it lists the whole deck in
    // matching.
    QCOMPARE(DeckSearch::matchingAmong(deck, {4, 1}, QString()), (QList<int>{4, 1}));
}

void TestDeckSearch::narrows_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<bool>("listedWildcard");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wildcard");
    QTest::addColumn<bool>("narrows");

    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("a key typed on") << "lin" << false << "lind" << false << true;
    QTest::newRow("several keys typed on") << "lin" << false << "lindqvist" << false << true;
    // Equal texts count as narrowing, since the same search gives the same cards.
    QTest::newRow("the same text") << "lin" << false << "lin" << false << true;
    QTest::newRow("every card listed") << "" << false << "l" << false << true;
    // The shorter text can match cards that the longer one left out, such as "Lin" for "lind", so
    // the deck has to be searched anew.
    QTest::newRow("a key taken back") << "lind" << false << "lin" << false << false;
    QTest::newRow("another text") << "lin" << false << "lon" << false << false;
    // A card with "xlin" does contain "lin", but just text added at the end is recognised.
    // Answering no costs a full search and never a card.
    QTest::newRow("typed before the text") << "lin" << false << "xlin" << false << false;
    // The beginning is compared letter for letter, although the search itself ignores case. This
    // too is merely the cautious answer.
    QTest::newRow("other letter case") << "lin" << false << "LINd" << false << false;
    // With wildcards on either side the answer is no, even where the pattern was merely continued,
    // as here and in the three rows after it.
    QTest::newRow("wildcard list") << "l?n" << true << "l?nd" << true << false;
    QTest::newRow("wildcards switched on") << "lin" << false << "lind" << true << false;
    QTest::newRow("wildcards switched off") << "lin" << true << "lind" << false << false;
    QTest::newRow("a star typed on") << "a*" << true << "a**" << true << false;
    // The earlier text ended in half a pair, which does not match inside a whole emoji. Cards with
    // the complete emoji are missing from that listing, so it cannot stand in for the deck
    // although the text was continued.
    QTest::newRow("emoji completed") << "x" + smile.left(1) << false << "x" + smile << false << false;
    QTest::newRow("emoji typed on") << "x" + smile << false << "x" + smile + "y" << false << true;
}

// The cards listed for the search before stand in for the deck only where
// the listing for the pattern cannot hold any other card.
void TestDeckSearch::narrows()
{
    QFETCH(QString, listed);
    QFETCH(bool, listedWildcard);
    QFETCH(QString, pattern);
    QFETCH(bool, wildcard);
    QFETCH(bool, narrows);

    QCOMPARE(DeckSearch::narrows({listed, listedWildcard}, pattern, wildcard), narrows);
    // Where it says so, the listing among the cards listed before is the
    // listing of the deck.
    if (narrows) {
        // The rows that narrow all have wildcards off, so both listings are made by plain search.
        // The deck has cards for the listed texts in differing case and for the emoji with and
        // without a letter after it.
        const QStringList deck = {"Lindqvist", "LIN", "xlind", "Lon", "x" + QStringLiteral("\U0001F600y"),
                                  QStringLiteral("x\U0001F600"), "lindqvist lin"};
        QCOMPARE(DeckSearch::matchingAmong(deck, DeckSearch::matching(deck, listed, false), pattern),
                 DeckSearch::matching(deck, pattern, false));
    }
}

void TestDeckSearch::hitsIn_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wildcard");
    // The range runs from this unit up to, but not including, to. A hit belongs to it if the two
    // overlap, wherever the hit starts.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("maxHits");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<int>>("lengths");

    // The three hits cover the units 0 to 4, 7 to 11 and 13 to 17 of 18.
    const QString smiths = QStringLiteral("Smith, smith\nSMITH");
    QTest::newRow("every one, any case") << smiths << "smith" << false << 0 << 18 << 100
                                         << QList<int>{0, 7, 13} << QList<int>{5, 5, 5};
    QTest::newRow("overlapping") << "aaaa" << "aa" << false << 0 << 4 << 100
                                 << QList<int>{0, 1, 2} << QList<int>{2, 2, 2};
    QTest::newRow("at most maxHits") << smiths << "smith" << false << 0 << 18 << 2
                                     << QList<int>{0, 7} << QList<int>{5, 5};
    // The hit at 7 covers 10 and 11, so it is listed with its full position and length, not cut to
    // the range. The next one starts at 13, past the end.
    QTest::newRow("a hit reaching into the range counts")
        << smiths << "smith" << false << 10 << 12 << 100 << QList<int>{7} << QList<int>{5};
    QTest::newRow("a hit starting at the range's end does not")
        << smiths << "smith" << false << 0 << 7 << 100 << QList<int>{0} << QList<int>{5};
    QTest::newRow("range beyond the card") << smiths << "smith" << false << -5 << 500 << 100
                                           << QList<int>{0, 7, 13} << QList<int>{5, 5, 5};
    QTest::newRow("empty range") << smiths << "smith" << false << 5 << 5 << 100 << QList<int>{}
                                 << QList<int>{};
    QTest::newRow("wildcards as text") << "a?c abc" << "a?c" << false << 0 << 7 << 100
                                       << QList<int>{0} << QList<int>{3};
    // From 0 the star could reach the h at 5, but it stops at the first one, giving length 3 and
    // not 6.
    QTest::newRow("wildcard, shortest at each start")
        << "s-h sh" << "s*h" << true << 0 << 6 << 100 << QList<int>{0, 4} << QList<int>{3, 2};
    // The range lies wholly inside what the star spans, with neither the s at 1 nor the h at 42 in
    // it. The search therefore has to begin well before the range.
    QTest::newRow("wildcard reaching into the range")
        << "xs" + QString(40, u'-') + "h" << "s*h" << true << 30 << 35 << 100 << QList<int>{1}
        << QList<int>{42};
    // The a at 0 cannot reach the b at 61, but that does not end the search: the short match at 63
    // is still listed.
    QTest::newRow("wildcard, over-length skipped")
        << "a" + QString(60, u'-') + "b ab" << "a*b" << true << 0 << 65 << 100
        << QList<int>{63} << QList<int>{2};
    // The star alone matches at each position with length 0. The search for the next hit stops at
    // such matches, but here they are left out.
    QTest::newRow("wildcard, empty matches left out") << "abc" << "*" << true << 0 << 3 << 100
                                                      << QList<int>{} << QList<int>{};
    // The card contains "[b" as text, so an empty list shows that an invalid pattern is not
    // searched for literally.
    QTest::newRow("invalid wildcard") << "a[b" << "[b" << true << 0 << 3 << 100 << QList<int>{}
                                      << QList<int>{};
    QTest::newRow("empty pattern") << "abc" << "" << false << 0 << 3 << 100 << QList<int>{}
                                   << QList<int>{};
}

void TestDeckSearch::hitsIn()
{
    QFETCH(QString, card);
    QFETCH(QString, pattern);
    QFETCH(bool, wildcard);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, maxHits);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, lengths);

    QList<int> foundPositions;
    QList<int> foundLengths;
    for (const DeckSearch::Hit &hit : DeckSearch::hitsIn(card, pattern, wildcard, from, to, maxHits)) {
        foundPositions.append(int(hit.position));
        foundLengths.append(int(hit.length));
    }
    QCOMPARE(foundPositions, positions);
    QCOMPARE(foundLengths, lengths);
}

void TestDeckSearch::hitsInAreTheHitsOfEnter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wildcard");
    QTest::newRow("plain") << "an" << false;
    QTest::newRow("plain, overlapping") << "ana" << false;
    QTest::newRow("plain, sharp s") << "stra\u00dfe" << false;
    QTest::newRow("wildcard ?") << "a?a" << true;
    QTest::newRow("wildcard *") << "b*a" << true;
    QTest::newRow("wildcard set") << "[nr]a" << true;
}

void TestDeckSearch::hitsInAreTheHitsOfEnter()
{
    QFETCH(QString, pattern);
    QFETCH(bool, wildcard);

    // The card has 126 units. Its run of 80 letters a alone gives 78 overlapping hits for a?a, and
    // it puts a long stretch between the letters b for the star.
    const QString card = QStringLiteral("Banana bandana, BANANA\nStra\u00dfe strasse bread ") + QString(80, u'a')
            + QStringLiteral("ba");
    // Enter pressed again and again in a deck of this one card, until it
    // comes round to the first hit.
    QList<int> entered;
    int matchPos = -1;
    for (;;) {
        const DeckSearch::Result hit = DeckSearch::forward({card}, 0, matchPos, pattern, wildcard);
        // On a miss this leaves the test, so the endless loop cannot run on without hits.
        QCOMPARE(hit.outcome, Outcome::Hit);
        // Positions rise until the search wraps. A card with a single hit gives the same position
        // again, which is why equality ends the loop too.
        if (hit.position <= matchPos)
            break;
        // Position and length go into one list in turn, so that a single comparison covers both.
        entered.append(hit.position);
        entered.append(hit.length);
        matchPos = hit.position;
    }
    QList<int> shown;
    // At most one hit can start at each unit, so 1000 is far above what 126 units can give and the
    // limit cuts nothing off.
    for (const DeckSearch::Hit &hit : DeckSearch::hitsIn(card, pattern, wildcard, 0, card.size(), 1000)) {
        shown.append(int(hit.position));
        shown.append(int(hit.length));
    }
    // Two empty lists would be equal and prove nothing.
    QVERIFY(!entered.isEmpty());
    QCOMPARE(shown, entered);
}

void TestDeckSearch::missMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    // The messages are already built here, while the table is filled; the test itself just
    // compares two texts.
    QTest::newRow("forward, wildcards off")
            << DeckSearch::forwardMissMessage("jo?n", false, false)
            << "String \"jo?n\" not found. (Wildcards disabled)";
    QTest::newRow("forward, wildcards on")
            << DeckSearch::forwardMissMessage("jo?n", true, false)
            << "String \"jo?n\" not found. (Wildcards enabled)";
    // When a match was too long, the message says so and leaves out the note on wildcards, which
    // must have been on.
    QTest::newRow("forward, over-length")
            << DeckSearch::forwardMissMessage("a*b", true, true)
            << "String \"a*b\" wildcard match exceeds max length.";
    QTest::newRow("backward") << DeckSearch::backwardMissMessage("jo?n")
                              << "String \"jo?n\" not found.";
    QTest::newRow("listing") << DeckSearch::listMissMessage("zed", false)
                             << "String \"zed\" not found.";
    QTest::newRow("listing, over-length") << DeckSearch::listMissMessage("a*b", true)
                                          << "String \"a*b\" wildcard match exceeds max length.";
    // Search texts that look like place markers are quoted as typed.
    QTest::newRow("forward, pattern %1")
            << DeckSearch::forwardMissMessage("%1", false, false)
            << "String \"%1\" not found. (Wildcards disabled)";
    // QString::arg() replaces the lowest marker it finds. In a chain of calls, a %2 brought in by
    // the pattern could be taken for the next argument.
    QTest::newRow("forward, pattern %2 with wildcards")
            << DeckSearch::forwardMissMessage("%2", true, false)
            << "String \"%2\" not found. (Wildcards enabled)";
    QTest::newRow("forward, over-length, pattern %1*%2")
            << DeckSearch::forwardMissMessage("%1*%2", true, true)
            << "String \"%1*%2\" wildcard match exceeds max length.";
    // Covers the localised marker form, a doubled percent sign and one at the end of the pattern,
    // all of which have to come through unchanged.
    QTest::newRow("backward, pattern %L1 %%1 100%")
            << DeckSearch::backwardMissMessage("%L1 %%1 100%")
            << "String \"%L1 %%1 100%\" not found.";
    QTest::newRow("listing, pattern %2%1") << DeckSearch::listMissMessage("%2%1", false)
                                           << "String \"%2%1\" not found.";
    QTest::newRow("listing, over-length, pattern %99")
            << DeckSearch::listMissMessage("%99", true)
            << "String \"%99\" wildcard match exceeds max length.";
}

void TestDeckSearch::missMessages()
{
    QFETCH(QString, message);
    QTEST(message, "expected");
}

// Supplies main() with a core application and no GUI. As the class with Q_OBJECT is defined in a
// source file and not a header, its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestDeckSearch)
#include "tst_decksearch.moc"
