// Places in a deck that must follow what happens to it: where a deleted
// card goes back once the deck has taken other cards (a reload, a merge),
// and the cards of another deck that come in together as one change.
#include "core/document/deck.h"
#include "core/document/deckcursor.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

// Chosen per data row, so one test body can drive each of the three ways a deck takes cards from
// elsewhere and hold them to the same rule.
enum class Taking { Reload, MergeWithDisk, MergedCards };

void take(Deck &deck, Taking taking, const QStringList &cards)
{
    switch (taking) {
    case Taking::Reload:
        deck.takeVersionFromDisk(Deck(cards));
        break;
    case Taking::MergeWithDisk:
        deck.takeMergeWithDisk(cards, Deck(cards));
        break;
    case Taking::MergedCards:
        deck.takeMergedCards(cards);
        break;
    }
}

// Every deleted card back, the latest first, as Restore Deleted Card does.
QStringList restoreAll(Deck &deck)
{
    // Each pass has to use up one deleted card, since the loop ends only when the deck says
    // nothing is left to restore.
    while (deck.canRestoreCard())
        deck.restoreDeletedCard();
    return deck.cards();
}

// What the rule says, written the plain way: both decks as lists that
// really take each card back, every entry marked with where it came from
// (a card of the list, k >= 0, or deleted card d, -1 - d).
QStringList restoredByReference(const QStringList &oldCards, const QList<DeletedCard> &deleted,
                                const QStringList &newCards)
{
    // Both lists hold markers in deck order: before is the old deck, after the new one. Text alone
    // could not tell equal cards apart, a marker can.
    QList<int> before;
    QList<int> after;
    for (int i = 0; i < oldCards.size(); ++i)
        before.append(i);
    for (int i = 0; i < newCards.size(); ++i)
        after.append(i);
    QStringList restored = newCards;
    // Runs from the last deletion back to the first. Each index was valid in the deck as that
    // deletion found it, so the later ones must be undone in before first.
    for (int d = int(deleted.size()) - 1; d >= 0; --d) {
        const int oldPlace = std::clamp(deleted.at(d).index, 0, int(before.size()));
        // Fallback when no neighbour can be followed: the old place, cut to the end. Old place 3
        // in a new deck of one card gives 1.
        int newPlace = std::min(oldPlace, int(after.size()));
        // The card in front is itself one already put back. Its marker is unique and went into
        // both lists, so the lookup cannot miss. With A B C D and deletions 2 then 1, B returns
        // first and C then lands right behind B's marker.
        if (oldPlace > 0 && before.at(oldPlace - 1) < 0) {
            newPlace = int(after.indexOf(before.at(oldPlace - 1))) + 1;
        } else if (oldPlace > 0) {
            const int neighbour = before.at(oldPlace - 1);
            int best = -1;
            // Looks for the neighbour's text among the new cards, nearest to its old index; on a
            // tie the later one wins. Neighbour 2 with equal cards at 1, 5 and 6 picks 1, and with
            // equal cards at 1 and 3 picks 3.
            for (int k = 0; k < newCards.size(); ++k) {
                if (newCards.at(k) == oldCards.at(neighbour)
                    && (best < 0 || std::abs(k - neighbour) < std::abs(best - neighbour)
                        || (std::abs(k - neighbour) == std::abs(best - neighbour) && k > best)))
                    best = k;
            }
            // best counts new cards only, so after translates it to a place that includes the
            // cards already put back.
            if (best >= 0)
                newPlace = int(after.indexOf(best)) + 1;
        }
        // The marker goes into both lists, and the text into restored at the same place as in
        // after, so the next round sees matching decks.
        before.insert(oldPlace, -1 - d);
        after.insert(newPlace, -1 - d);
        restored.insert(newPlace, deleted.at(d).text);
    }
    return restored;
}

QStringList randomCards(QRandomGenerator &random, int count)
{
    // Few texts, so that equal cards are common.
    QStringList cards;
    for (int i = 0; i < count; ++i)
        cards.append(QString(QChar(u'a' + random.bounded(5))));
    return cards;
}

} // namespace

class DeckPlacesTest : public QObject
{
    Q_OBJECT

private slots:
    void deletedCardFollowsItsNeighbour_data();
    void deletedCardFollowsItsNeighbour();
    void deletedCardsFollowAsTheReferenceSays_data();
    void deletedCardsFollowAsTheReferenceSays();
    void cardsInsertedTogetherAreOneChange();
    void cardsInsertedTogetherReplay();
};

void DeckPlacesTest::deletedCardFollowsItsNeighbour_data()
{
    QTest::addColumn<QStringList>("start");
    // Each index refers to the deck as the deletions before it left it: 1, 1 on A B C D removes B
    // and then C.
    QTest::addColumn<QList<int>>("deletions"); // indexes, one after the other
    QTest::addColumn<Taking>("taking");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("restored"); // the deck once every card is back

    const QStringList brief{"One", "Two", "Three"};
    const QStringList reloaded{"Zero", "Half", "One", "Three"};
    const QStringList behindOne{"Zero", "Half", "One", "Two", "Three"};
    // Two followed One, which now sits at 2, so Two goes to 3. The next two rows expect the same
    // from the other ways of taking.
    QTest::newRow("reload: behind the card it followed")
            << brief << QList<int>{1} << Taking::Reload << reloaded << behindOne;
    QTest::newRow("merge with the file") << brief << QList<int>{1} << Taking::MergeWithDisk
                                         << reloaded << behindOne;
    QTest::newRow("merged cards") << brief << QList<int>{1} << Taking::MergedCards << reloaded
                                  << behindOne;
    QTest::newRow("the first card stays first")
            << brief << QList<int>{0} << Taking::Reload << QStringList{"Zero", "Two", "Three"}
            << QStringList{"One", "Zero", "Two", "Three"};
    QTest::newRow("its neighbour gone: its old place")
            << brief << QList<int>{1} << Taking::Reload << QStringList{"W", "X", "Y"}
            << QStringList{"W", "Two", "X", "Y"};
    QTest::newRow("its old place beyond the end: the end")
            << QStringList{"A", "B", "C", "D"} << QList<int>{3} << Taking::Reload
            << QStringList{"Q"} << QStringList{"Q", "D"};
    QTest::newRow("equal neighbours: the nearest")
            << QStringList{"x", "A", "x", "Z", "x"} << QList<int>{3} << Taking::Reload
            << QStringList{"N", "x", "A", "N", "N", "x", "x"}
            << QStringList{"N", "x", "Z", "A", "N", "N", "x", "x"};
    QTest::newRow("two side by side, deleted in order")
            << QStringList{"A", "B", "C", "D"} << QList<int>{1, 1} << Taking::Reload
            << QStringList{"N", "A", "D"} << QStringList{"N", "A", "B", "C", "D"};
    QTest::newRow("two side by side, the later one first")
            << QStringList{"A", "B", "C", "D"} << QList<int>{2, 1} << Taking::Reload
            << QStringList{"N", "A", "D"} << QStringList{"N", "A", "B", "C", "D"};
    // A goes back to 0. C's neighbour B is gone, so its old place 2 is cut to 1, behind A.
    QTest::newRow("an empty deck taken: the deleted cards in order")
            << QStringList{"A", "B", "C"} << QList<int>{2, 0} << Taking::Reload << QStringList{}
            << QStringList{"A", "C"};
}

void DeckPlacesTest::deletedCardFollowsItsNeighbour()
{
    QFETCH(QStringList, start);
    QFETCH(QList<int>, deletions);
    QFETCH(Taking, taking);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, restored);
    Deck deck(start);
    for (const int index : deletions)
        QVERIFY(deck.deleteCard(index));
    take(deck, taking, taken);
    QCOMPARE(restoreAll(deck), restored);
}

void DeckPlacesTest::deletedCardsFollowAsTheReferenceSays_data()
{
    QTest::addColumn<quint32>("seed");
    // One row per seed: a failure names its seed, and the same seed builds the same decks again.
    for (quint32 seed = 1; seed <= 300; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void DeckPlacesTest::deletedCardsFollowAsTheReferenceSays()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    Deck deck(randomCards(random, 1 + random.bounded(12)));
    // At least one deletion and at most the whole deck, so bounded() below is never asked for a
    // number from an empty range.
    const int deletions = 1 + random.bounded(deck.size());
    for (int i = 0; i < deletions; ++i)
        QVERIFY(deck.deleteCard(random.bounded(deck.size())));
    // Copied before the take, because the reference needs the old cards and the deletion records
    // as they stood then.
    const QStringList oldCards = deck.cards();
    const QList<DeletedCard> deleted = deck.deletedCards();
    const QStringList newCards = randomCards(random, random.bounded(14));
    const QStringList expected = restoredByReference(oldCards, deleted, newCards);
    take(deck, Taking::Reload, newCards);
    QCOMPARE(restoreAll(deck), expected);
}

void DeckPlacesTest::cardsInsertedTogetherAreOneChange()
{
    struct Log : DeckListener
    {
        QList<DeckChange> heard;
        void deckChanged(const Deck &, const DeckChange &change) override { heard.append(change); }
    };
    Deck deck(QStringList{"A", "B", "C", "D"});
    DeckCursor onC(deck);
    onC.showCard(2);
    DeckCursor onA(deck);
    QVERIFY(deck.deleteCard(3)); // D, behind where the cards go in
    QVERIFY(deck.deleteCard(0)); // A, before it
    // Subscribed only after the deletions, so the log hears nothing but the insertion. It is
    // declared before the subscription and therefore outlives it.
    Log log;
    const DeckSubscription listening = deck.subscribe(&log);
    const QString del{QChar(CardSeparator)};
    // The separator inside a card's text comes out as a space, in the deck and in the reported
    // change alike.
    QVERIFY(deck.insertCards(1, {"X", "Y" + del + "Z"}));
    // No cards, or an index past the end (6 in a deck of four), is refused: the deck stays as it
    // was and no change is heard.
    QVERIFY(!deck.insertCards(0, {}));
    QVERIFY(!deck.insertCards(6, {"W"}));
    QCOMPARE(deck.cards(), (QStringList{"B", "X", "Y Z", "C"}));
    QCOMPARE(log.heard.size(), 1);
    QCOMPARE(log.heard.first().kind, DeckChange::Kind::InsertedCards);
    QCOMPARE(log.heard.first().index, 1);
    QCOMPARE(log.heard.first().cards, (QStringList{"X", "Y Z"}));
    // C stood at 2, moved to 1 when A was deleted, and to 3 with two cards inserted in front of
    // it.
    QCOMPARE(onC.currentCard(), 3);
    QCOMPARE(deck.cards().at(onC.currentCard()), QStringLiteral("C"));
    QCOMPARE(onA.currentCard(), 0);
    QVERIFY(deck.isModified());
    // D was deleted at 3, but belongs behind C, which the insertion has pushed along; a plain 3
    // would put it between X and Y Z.
    QCOMPARE(restoreAll(deck), (QStringList{"A", "B", "X", "Y Z", "C", "D"}));
}

// As the journal gives the change back: the same deck, and a cursor that
// stays on its card.
void DeckPlacesTest::cardsInsertedTogetherReplay()
{
    const QStringList start{"A", "B", "C"};
    Deck original(start);
    Deck replayed(start);
    DeckCursor cursor(replayed);
    cursor.showCard(2);
    QVERIFY(original.insertCards(2, {"X", "Y"}));
    // The insertion is exactly at the cursor's place, the edge case: the card shown must move from
    // 2 to 4 rather than give way to X.
    QVERIFY(cursor.replay(DeckChange{DeckChange::Kind::InsertedCards, 2, QString(), {"X", "Y"}}));
    QCOMPARE(replayed.cards(), original.cards());
    QCOMPARE(cursor.currentCard(), 4);
    // Index 9 lies beyond the five cards, so the replay must fail and leave the deck alone.
    QVERIFY(!cursor.replay(DeckChange{DeckChange::Kind::InsertedCards, 9, QString(), {"X"}}));
    QCOMPARE(replayed.cards(), original.cards());
}

QTEST_GUILESS_MAIN(DeckPlacesTest)
#include "tst_deckplaces.moc"
