// The card-level three-way merge: the table of what each side did to a card,
// insertions on both sides, and properties that hold for random decks with
// random edits on both sides.

#include "core/sync/cardmerge.h"
#include "core/sync/conflictreport.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// Decks are written as letters, one card each; a card is its letter.
QStringList cards(const QString &letters)
{
    QStringList list;
    for (const QChar c : letters)
        list.append(QString(c));
    return list;
}

QString letters(const QStringList &deck)
{
    return deck.join(QString());
}

// A random edit of a deck: cards changed, deleted, inserted and moved.
QStringList edited(QStringList deck, QRandomGenerator &random, int edits, const QString &side)
{
    for (int e = 0; e < edits; ++e) {
        const int kind = random.bounded(4);
        const int at = deck.isEmpty() ? 0 : random.bounded(int(deck.size()));
        const QString fresh = QStringLiteral("%1 card %2 %3").arg(side).arg(e).arg(random.generate());
        if (kind == 0 && !deck.isEmpty())
            deck[at] = deck.at(at) + QStringLiteral(" edited by ") + side;
        else if (kind == 1 && !deck.isEmpty())
            deck.removeAt(at);
        else if (kind == 2)
            deck.insert(random.bounded(int(deck.size()) + 1), fresh);
        else if (!deck.isEmpty())
            deck.move(at, random.bounded(int(deck.size())));
    }
    return deck;
}

// The same cards in strings of their own, as a deck read from a file holds
// them, where an edited copy of a deck shares its unchanged cards.
QStringList readApart(const QStringList &deck)
{
    QStringList copy;
    for (const QString &card : deck)
        copy.append(QString(card.constData(), card.size()));
    return copy;
}

} // namespace

class CardMergeTest : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void conflictsAndEditsOverDeletionsAreReported_data();
    void conflictsAndEditsOverDeletionsAreReported();
    void randomEditsOnBothSides_data();
    void randomEditsOnBothSides();
    void twoWay_data();
    void twoWay();
    void matchingSkipsRepeatedCards();
    void cardsMissingFromADeck_data();
    void cardsMissingFromADeck();
    void conflictReportNamesOurCards_data();
    void conflictReportNamesOurCards();
    void cardsMissingAsTheReferenceSays_data();
    void cardsMissingAsTheReferenceSays();
};

void CardMergeTest::rules_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");

    // A stands between two cards nobody touched; a, b are its other versions.
    QTest::newRow("theirs edited") << "xAy" << "xAy" << "xay" << "xay";
    QTest::newRow("ours edited") << "xAy" << "xay" << "xAy" << "xay";
    QTest::newRow("both made the same edit: once") << "xAy" << "xay" << "xay" << "xay";
    QTest::newRow("both edited differently: both kept, ours first") << "xAy" << "xay" << "xby" << "xaby";
    QTest::newRow("ours edited, theirs deleted: the edit outlives") << "xAy" << "xay" << "xy" << "xay";
    QTest::newRow("ours deleted, theirs edited: the edit outlives") << "xAy" << "xy" << "xay" << "xay";
    QTest::newRow("ours deleted, theirs kept") << "xAy" << "xy" << "xAy" << "xy";
    QTest::newRow("both deleted") << "xAy" << "xy" << "xy" << "xy";
    QTest::newRow("both inserted at the same place: ours, then theirs") << "xy" << "xXy" << "xYy" << "xXYy";
    QTest::newRow("both inserted the same card: once") << "xy" << "xXy" << "xXy" << "xXy";
    QTest::newRow("an insertion shifts nothing") << "ABCD" << "ABCDe" << "NABcD" << "NABcDe";
    QTest::newRow("theirs insertions follow the card they follow in theirs")
            << "ABCD" << "ADBC" << "ABXCD" << "ADBXC";
    QTest::newRow("edits of different cards both come in") << "ABCDE" << "aBCDE" << "ABCDe" << "aBCDe";
    QTest::newRow("edits of neighbouring cards both come in, once each") << "ABC" << "AbC" << "aBC" << "abC";
    QTest::newRow("a card moved on one side, edited on the other: both kept")
            << "ABCD" << "ADBC" << "ABCd" << "ADBCd";
    QTest::newRow("empty base, two new decks") << "" << "AB" << "CD" << "ABCD";
    QTest::newRow("everything deleted on one side, nothing changed on the other") << "ABC" << "" << "ABC" << "";
}

void CardMergeTest::rules()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    const CardMerge::Result result = CardMerge::merge(cards(base), cards(ours), cards(theirs));
    QCOMPARE(letters(result.cards), merged);
}

void CardMergeTest::conflictsAndEditsOverDeletionsAreReported_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QList<int>>("conflict");      // first card and count of each, flattened
    QTest::addColumn<QList<int>>("editsOverDeletions");
    QTest::addColumn<QList<int>>("counts");        // changed, added, deleted from theirs

    QTest::newRow("clean: theirs edited one, added one, deleted one")
            << "ABCD" << "ABCD" << "aBDe" << QList<int>{} << QList<int>{} << QList<int>{1, 1, 1};
    QTest::newRow("one card edited on both sides")
            << "xAy" << "xay" << "xby" << QList<int>{1, 2} << QList<int>{} << QList<int>{1, 0, 0};
    QTest::newRow("ours edited what theirs deleted")
            << "xAy" << "xay" << "xy" << QList<int>{} << QList<int>{1} << QList<int>{0, 0, 0};
    QTest::newRow("theirs edited what ours deleted")
            << "xAy" << "xy" << "xay" << QList<int>{} << QList<int>{1} << QList<int>{1, 0, 0};
    QTest::newRow("insertions at the same place are no conflict")
            << "xy" << "xXy" << "xYy" << QList<int>{} << QList<int>{} << QList<int>{0, 1, 0};
}

void CardMergeTest::conflictsAndEditsOverDeletionsAreReported()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QList<int>, conflict);
    QFETCH(QList<int>, editsOverDeletions);
    QFETCH(QList<int>, counts);
    const CardMerge::Report report = CardMerge::merge(cards(base), cards(ours), cards(theirs)).report;
    QList<int> conflicts;
    for (const CardMerge::Report::Conflict &c : report.conflicts)
        conflicts << c.first << c.count;
    QCOMPARE(conflicts, conflict);
    QCOMPARE(report.isClean(), conflict.isEmpty());
    QCOMPARE(report.editsOverDeletions, editsOverDeletions);
    QCOMPARE((QList<int>{report.changed, report.added, report.deleted}), counts);
}

void CardMergeTest::randomEditsOnBothSides_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("cardCount");
    QTest::addColumn<int>("edits");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed << int(seed % 5 == 0 ? 400 : 3 + seed % 20)
                                       << int(1 + seed % 7);
}

// Every card of ours and of theirs that the base does not hold comes out;
// a side that changed nothing gives way to the other; a second run gives the
// same deck, and so do sides that share no string with the base.
void CardMergeTest::randomEditsOnBothSides()
{
    QFETCH(quint32, seed);
    QFETCH(int, cardCount);
    QFETCH(int, edits);
    QRandomGenerator random(seed);
    QStringList base;
    for (int i = 0; i < cardCount; ++i)
        base.append(QStringLiteral("card %1").arg(i % 17 == 16 ? 0 : i)); // a few repeated
    const QStringList ours = edited(base, random, edits, QStringLiteral("ours"));
    const QStringList theirs = edited(base, random, edits, QStringLiteral("theirs"));

    const CardMerge::Result result = CardMerge::merge(base, ours, theirs);
    const QSet<QString> inBase(base.cbegin(), base.cend());
    const QSet<QString> merged(result.cards.cbegin(), result.cards.cend());
    for (const QStringList *side : {&ours, &theirs}) {
        for (const QString &card : *side) {
            if (!inBase.contains(card))
                QVERIFY2(merged.contains(card), qPrintable(card));
        }
    }
    QCOMPARE(CardMerge::merge(base, ours, theirs).cards, result.cards);
    const CardMerge::Result apart = CardMerge::merge(readApart(base), readApart(ours), theirs);
    QCOMPARE(apart.cards, result.cards);
    QCOMPARE(apart.report.conflicts.size(), result.report.conflicts.size());
    QCOMPARE(apart.report.editsOverDeletions, result.report.editsOverDeletions);
    QCOMPARE(CardMerge::merge(base, ours, ours).cards, ours);
    QCOMPARE(CardMerge::merge(base, base, theirs).cards, theirs);
    QCOMPARE(CardMerge::merge(base, ours, base).cards, ours);
}

void CardMergeTest::twoWay_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::newRow("the same deck") << "ABC" << "ABC" << "ABC";
    QTest::newRow("a card only theirs follows its neighbour") << "ABC" << "ABXC" << "ABXC";
    QTest::newRow("a card only ours stays") << "ABXC" << "ABC" << "ABXC";
    QTest::newRow("edited on one side: both versions") << "AbC" << "ABC" << "AbBC";
    QTest::newRow("moved on the other side: once") << "ABC" << "CAB" << "ABC";
    QTest::newRow("theirs' first card goes in front") << "BC" << "ABC" << "ABC";
}

void CardMergeTest::twoWay()
{
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QCOMPARE(letters(CardMerge::mergeTwoWay(cards(ours), cards(theirs)).cards), merged);
}

// Two unique cards in swapped order between repeated ones: the match is a
// longest common run (three cards), in order on both sides.
void CardMergeTest::matchingSkipsRepeatedCards()
{
    const QList<int> match = CardMerge::matchCards(cards(QStringLiteral("xAxBx")), cards(QStringLiteral("xBxAx")));
    int matched = 0;
    int last = -1;
    for (int j : match) {
        if (j < 0)
            continue;
        ++matched;
        QVERIFY(j > last);
        last = j;
    }
    QCOMPARE(matched, 3);
}

void CardMergeTest::cardsMissingFromADeck_data()
{
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<int>("alreadyHeld");

    QTest::newRow("a card only the other holds") << cards("AB") << cards("ABC") << cards("C") << 2;
    QTest::newRow("the same cards in another order: nothing") << cards("ABC") << cards("CBA") << cards("") << 3;
    QTest::newRow("an empty deck: all, in the other's order") << cards("") << cards("CAB") << cards("CAB") << 0;
    QTest::newRow("an empty other: nothing") << cards("AB") << cards("") << cards("") << 0;
    QTest::newRow("repeated in the other, absent from the deck: once, at its first place")
            << cards("A") << cards("BABCB") << cards("BC") << 1;
    QTest::newRow("repeated in the other and held: each held") << cards("A") << cards("AA") << cards("") << 2;
    QTest::newRow("repeated in the deck") << cards("AAB") << cards("CA") << cards("C") << 1;
    QTest::newRow("letter case, spacing and line ends count")
            << QStringList{"Anna\n555-123", "Bob"}
            << QStringList{"anna\n555-123", "Bob ", "Anna\n555-123\n", "Bob", "Anna\r\n555-123"}
            << QStringList{"anna\n555-123", "Bob ", "Anna\n555-123\n", "Anna\r\n555-123"} << 1;
    QTest::newRow("an empty card is a card like any other")
            << cards("A") << QStringList{"", "A", ""} << QStringList{""} << 1;
}

void CardMergeTest::cardsMissingFromADeck()
{
    QFETCH(QStringList, deck);
    QFETCH(QStringList, other);
    QFETCH(QStringList, missing);
    QFETCH(int, alreadyHeld);
    const CardMerge::MissingCards result = CardMerge::cardsMissingFrom(deck, other);
    QCOMPARE(result.cards, missing);
    QCOMPARE(result.alreadyHeld, alreadyHeld);
}

void CardMergeTest::conflictReportNamesOurCards_data()
{
    QTest::addColumn<int>("conflicts");  // each of ours at 3k, theirs right after it
    QTest::addColumn<int>("mostListed");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("more");
    QTest::newRow("one") << 1 << 10 << 1 << QString();
    QTest::newRow("as many as are listed") << 3 << 3 << 3 << QString();
    QTest::newRow("one beyond") << 4 << 3 << 3 << QStringLiteral("and 1 more");
    QTest::newRow("many beyond") << 12 << 10 << 10 << QStringLiteral("and 2 more");
    QTest::newRow("every one, as zelk-tool lists them") << 12 << -1 << 12 << QString();
}

// The window's boxes and zelk-tool name the same cards in the same words:
// ours of each pair, by its number and title.
void CardMergeTest::conflictReportNamesOurCards()
{
    QFETCH(int, conflicts);
    QFETCH(int, mostListed);
    QFETCH(int, listed);
    QFETCH(QString, more);
    CardMerge::Result merged;
    for (int k = 0; k < conflicts; ++k) {
        merged.cards << QStringLiteral("Before %1").arg(k) << QStringLiteral("Ours %1\nmore").arg(k)
                     << QStringLiteral("Theirs %1").arg(k);
        merged.report.conflicts.append({3 * k + 1, 2});
    }
    const ConflictReport::Listing listing = ConflictReport::of(merged, mostListed);
    QCOMPARE(listing.summary,
             conflicts == 1
                     ? QStringLiteral("1 card was changed on both sides and is now kept twice, one "
                                      "version right after the other, so that no text is lost.")
                     : QStringLiteral("%1 cards were changed on both sides and are now kept twice, "
                                      "one version right after the other, so that no text is lost.")
                               .arg(conflicts));
    QCOMPARE(listing.cards.size(), listed);
    for (int k = 0; k < listed; ++k)
        QCOMPARE(listing.cards.at(k), QStringLiteral("Card %1 \"Ours %2\"").arg(3 * k + 2).arg(k));
    QCOMPARE(listing.more, more);
    QCOMPARE(listing.text(), (QStringList{listing.summary} + listing.cards
                              + (more.isEmpty() ? QStringList() : QStringList{more}))
                                     .join(QLatin1Char('\n')));
}

void CardMergeTest::cardsMissingAsTheReferenceSays_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 200; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Against the plain way: a table of every card of the deck.
void CardMergeTest::cardsMissingAsTheReferenceSays()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Short texts of few letters, so that equal cards and equal lengths
    // with other texts are common; now and then a card past any length
    // that is marked.
    const auto someCards = [&random] {
        QStringList cards;
        const int count = random.bounded(12);
        for (int i = 0; i < count; ++i) {
            QString card;
            const int length = random.bounded(10) == 0 ? (1 << 20) + random.bounded(2) : random.bounded(4);
            for (int k = 0; k < length; ++k)
                card += QChar(u'a' + (length > 4 ? 0 : random.bounded(2)));
            cards.append(card);
        }
        return cards;
    };
    const QStringList deck = someCards();
    const QStringList other = someCards();
    const QSet<QString> held(deck.cbegin(), deck.cend());
    QStringList missing;
    int alreadyHeld = 0;
    for (const QString &card : other) {
        if (held.contains(card))
            ++alreadyHeld;
        else if (!missing.contains(card))
            missing.append(card);
    }
    const CardMerge::MissingCards result = CardMerge::cardsMissingFrom(deck, other);
    QCOMPARE(result.cards, missing);
    QCOMPARE(result.alreadyHeld, alreadyHeld);
}

QTEST_GUILESS_MAIN(CardMergeTest)
#include "tst_cardmerge.moc"
