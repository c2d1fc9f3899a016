// The rules that find cards sharing a title, and pairs that a merge kept
// side by side: tables of decks, and plain references on many small random
// decks.

#include "core/document/doubledcards.h"

#include <QRandomGenerator>
#include <QTest>

using Groups = QList<QList<int>>;

namespace {

// Every card with each later card, the plain way.
Groups pairwiseGroups(const QStringList &cards)
{
    // Taken from its first card, a group gathers the later cards with the same title. For B, A, B,
    // A, B card 0 takes 2 and 4, card 1 takes 3, and the rest are skipped, giving {0, 2, 4} and
    // {1, 3}.
    Groups groups;
    QList<bool> grouped(cards.size(), false);
    for (int i = 0; i < int(cards.size()); ++i) {
        // The title is the text before the first line break, or the whole card when there is none,
        // so "Ann" and "Ann\n" share a title.
        const QString title = cards.at(i).section(u'\n', 0, 0);
        // Without the first test, three cards alike would yield {0, 1, 2} and then {1, 2} as well.
        // Cards with an empty title never form a group, however many there are.
        if (grouped.at(i) || title.isEmpty())
            continue;
        QList<int> group{i};
        for (int j = i + 1; j < int(cards.size()); ++j) {
            if (cards.at(j).section(u'\n', 0, 0) == title) {
                group.append(j);
                grouped[j] = true;
            }
        }
        // A title that occurs once is no group, so a lone card is dropped here.
        if (group.size() > 1)
            groups.append(group);
    }
    return groups;
}

// Each pair looked for at every place, the plain way.
QList<int> placesOneByOne(const QStringList &cards, const QList<DoubledCards::KeptTwice> &pairs)
{
    // Holds one entry for each pair, in the order of the pairs, with -1 for a pair that stands
    // nowhere; callers match places to pairs by index.
    QList<int> places;
    for (const DoubledCards::KeptTwice &pair : pairs) {
        int place = -1;
        // The bound keeps card + 1 inside the deck, so decks of no card or one card are never
        // read. The loop ends at the first match, which makes the lowest place win.
        for (int card = 0; card + 1 < int(cards.size()) && place < 0; ++card) {
            if (cards.at(card) == pair.first && cards.at(card + 1) == pair.second)
                place = card;
        }
        places.append(place);
    }
    return places;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without that ending.
class DoubledCardsTest : public QObject
{
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void agreesWithPairwiseComparison();
    void placesOfPairsKeptTwice_data();
    void placesOfPairsKeptTwice();
    void placesAgreeWithLookingOneByOne();
};

void DoubledCardsTest::groups_data()
{
    // The columns have to be added before the first row, and their names and types must match the
    // QFETCH lines in groups().
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<Groups>("expected");

    // With a digit added, two such titles agree in 70 characters and differ only in the 71st, so
    // comparing a shortened title would wrongly group them.
    const QString longTitle(70, u'x');
    QTest::newRow("empty deck") << QStringList{} << Groups{};
    QTest::newRow("no title twice") << QStringList{"Ann", "Bob"} << Groups{};
    QTest::newRow("a card kept twice") << QStringList{"Ann\nphone 1", "Bob", "Ann\nphone 2"}
                                       << Groups{{0, 2}};
    QTest::newRow("groups in the order of their first cards")
            << QStringList{"B", "A\n1", "B\n2", "A", "B\n3"} << Groups{{0, 2, 4}, {1, 3}};
    // The pair {1, 2} is complete before card 3 closes {0, 3}, yet the group whose first card
    // comes first is expected first.
    QTest::newRow("a later group begun before an earlier one ends")
            << QStringList{"A", "B", "B", "A"} << Groups{{0, 3}, {1, 2}};
    QTest::newRow("the whole card alike") << QStringList{"Ann\nx", "Ann\nx"} << Groups{{0, 1}};
    QTest::newRow("a title alone and with more lines") << QStringList{"Ann", "Ann\n"}
                                                       << Groups{{0, 1}};
    QTest::newRow("empty first lines are no title") << QStringList{"\nx", "\ny"} << Groups{};
    QTest::newRow("letter case counts") << QStringList{"ann", "Ann"} << Groups{};
    QTest::newRow("a space counts") << QStringList{"Ann", "Ann "} << Groups{};
    QTest::newRow("long titles differing past the listed part")
            << QStringList{longTitle + "1", longTitle + "2"} << Groups{};
}

void DoubledCardsTest::groups()
{
    QFETCH(QStringList, cards);
    QFETCH(Groups, expected);
    QCOMPARE(DoubledCards::groups(cards), expected);
}

void DoubledCardsTest::agreesWithPairwiseComparison()
{
    // The fixed seed yields the same decks on every run, so a failure can be repeated.
    QRandomGenerator random(20270102);
    // The few texts make equal titles frequent. An empty title with the body "\nA" puts a title on
    // the second line, where it must not count, while "AB" and "a" are near misses of "A".
    const QStringList titles{"", "A", "B", "AB", "a"};
    const QStringList bodies{"", "\n", "\nx", "\nA"};
    for (int round = 0; round < 2000; ++round) {
        QStringList cards;
        // The bound is exclusive, so decks have 0 to 11 cards and the empty deck occurs too.
        const int size = random.bounded(12);
        for (int i = 0; i < size; ++i) {
            cards.append(titles.at(random.bounded(int(titles.size())))
                         + bodies.at(random.bounded(int(bodies.size()))));
        }
        QCOMPARE(DoubledCards::groups(cards), pairwiseGroups(cards));
    }
}

void DoubledCardsTest::placesOfPairsKeptTwice_data()
{
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("pairs"); // first and second text, by turns
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("none kept") << QStringList{"Ann"} << QStringList{} << QList<int>{};
    QTest::newRow("where the merge put them") << QStringList{"Bob", "Ann here", "Ann there"}
                                              << QStringList{"Ann here", "Ann there"}
                                              << QList<int>{1};
    QTest::newRow("moved along by a card before them")
            << QStringList{"New", "Bob", "Ann here", "Ann there"}
            << QStringList{"Ann here", "Ann there"} << QList<int>{2};
    QTest::newRow("one of them edited") << QStringList{"Ann here", "Ann there!"}
                                        << QStringList{"Ann here", "Ann there"} << QList<int>{-1};
    QTest::newRow("parted by another card") << QStringList{"Ann here", "Bob", "Ann there"}
                                            << QStringList{"Ann here", "Ann there"}
                                            << QList<int>{-1};
    QTest::newRow("the other way round") << QStringList{"Ann there", "Ann here"}
                                         << QStringList{"Ann here", "Ann there"}
                                         << QList<int>{-1};
    // Both pairs begin with "A", at 2 and at 0, so finding the first text alone is not enough; the
    // card behind it decides which place belongs to which pair.
    QTest::newRow("two pairs that begin alike")
            << QStringList{"A", "C", "A", "B"} << QStringList{"A", "B", "A", "C"}
            << QList<int>{2, 0};
    QTest::newRow("standing twice: the first place") << QStringList{"A", "B", "A", "B"}
                                                     << QStringList{"A", "B"} << QList<int>{0};
}

void DoubledCardsTest::placesOfPairsKeptTwice()
{
    QFETCH(QStringList, cards);
    QFETCH(QStringList, pairs);
    QFETCH(QList<int>, expected);

    // The flat list of texts is taken two at a time, so a row must hold an even number; a last
    // text without a partner would be left out.
    QList<DoubledCards::KeptTwice> kept;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        kept.append({pairs.at(i), pairs.at(i + 1)});
    QCOMPARE(DoubledCards::placesOf(cards, kept), expected);
}

void DoubledCardsTest::placesAgreeWithLookingOneByOne()
{
    QRandomGenerator random(20270103);
    // "A\nx" has the title of "A" but is another text, so a comparison by title alone would report
    // false places.
    const QStringList texts{"A", "B", "C", "A\nx"};
    // Captured by reference, the generator moves on with each call; a copy inside the lambda would
    // start from the same state as the original.
    const auto text = [&] { return texts.at(random.bounded(int(texts.size()))); };
    for (int round = 0; round < 2000; ++round) {
        QStringList cards;
        // The count is drawn once, at the start, and then run down; drawn in the condition, it
        // would change on each turn.
        for (int i = random.bounded(10); i > 0; --i)
            cards.append(text());
        QList<DoubledCards::KeptTwice> pairs;
        // Up to three pairs are drawn, and they may repeat or hold the same text twice, as {"A",
        // "A"} does.
        for (int i = random.bounded(4); i > 0; --i)
            pairs.append({text(), text()});
        QCOMPARE(DoubledCards::placesOf(cards, pairs), placesOneByOne(cards, pairs));
    }
}

// These rules need no windows, so the main function sets up an application without a GUI. The moc
// file has to be included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(DoubledCardsTest)
#include "tst_doubledcards.moc"
