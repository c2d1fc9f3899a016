// The card list's rows stand for cards of the deck, not for numbers: when
// the deck changes under a listing, each row follows its card.
#include "app/view/cardlistview.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

// Each test builds a Deck of its own and a CardListModel over it, names the listed cards by their
// deck index through setCards, changes the deck and reads the model back. Qt Test runs each slot
// afresh and pairs a slot with the one of its name ending in _data.
class CardListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheirCards_data();
    void rowsFollowTheirCards();
    void aCardEditedShowsItsNewTitle();
    void aDeckReplacedEmptiesTheList();
};

namespace {

QStringList titles(const QAbstractItemModel &model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row, 0).data().toString());
    return shown;
}

} // namespace

void CardListModelTest::rowsFollowTheirCards_data()
{
    // Only "insert" and "delete and restore" are compared by the test; any other text deletes a
    // card.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QStringList>("titles");

    // The deck is A B C D E F, the list shows B D F, its second row current.
    QTest::newRow("a card inserted before every listed one")
            << "insert" << 0 << QList<int>{2, 4, 6} << QStringList{"B", "D", "F"};
    // B at 1 stands in front of the new card and keeps its index; D goes from 3 to 4 and F from 5
    // to 6.
    QTest::newRow("a card inserted between listed ones")
            << "insert" << 3 << QList<int>{1, 4, 6} << QStringList{"B", "D", "F"};
    QTest::newRow("a card deleted before every listed one")
            << "delete" << 0 << QList<int>{0, 2, 4} << QStringList{"B", "D", "F"};
    QTest::newRow("an unlisted card deleted between listed ones")
            << "delete" << 2 << QList<int>{1, 2, 4} << QStringList{"B", "D", "F"};
    QTest::newRow("a listed card deleted: its row goes")
            << "delete" << 1 << QList<int>{2, 4} << QStringList{"D", "F"};
    QTest::newRow("a card deleted and restored before the listed ones")
            << "delete and restore" << 0 << QList<int>{1, 3, 5} << QStringList{"B", "D", "F"};
}

void CardListModelTest::rowsFollowTheirCards()
{
    QFETCH(QString, change);
    QFETCH(int, index);
    QFETCH(QList<int>, listed);
    QFETCH(QStringList, titles);

    Deck deck(QStringList{"A", "B", "C", "D", "E", "F"});
    CardListModel model(deck);
    // Made before setCards, so that it checks the model's signals and indexes from the first
    // listing on and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCards({1, 3, 5});
    // Row 1 is D, card 3. A model reset would invalidate this index, so the check below holds only
    // if the model reports row by row what went.
    const QPersistentModelIndex rowOfD(model.index(1));

    DeckCursor other(deck);
    if (change == QLatin1String("insert")) {
        // The new card goes in behind the one shown. For index 0 this passes -1, and the table
        // then expects all three listed cards to shift.
        other.showCard(index - 1);
        other.beginNewCard();
        QCOMPARE(other.storeText(QStringLiteral("New")), DeckCursor::Stored::Inserted);
    } else {
        other.showCard(index);
        QVERIFY(other.deleteCurrentCard());
        if (change == QLatin1String("delete and restore"))
            QCOMPARE(other.restoreDeletedCard(), index);
    }

    QCOMPARE(model.cards(), listed);
    // The global scope is named because the fetched variable titles hides the function here.
    QCOMPARE(::titles(model), titles);
    // The row that showed D shows it still, wherever it now stands.
    QVERIFY(rowOfD.isValid());
    QCOMPARE(rowOfD.data().toString(), QStringLiteral("D"));
}

void CardListModelTest::aCardEditedShowsItsNewTitle()
{
    Deck deck(QStringList{"Ann", "Bob", "Cy"});
    CardListModel model(deck);
    model.setCards({0, 2});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(deck.updateCard(2, QStringLiteral("Cyril\nphone")));
    QCOMPARE(changed.size(), 1);
    // The signal names the row, not the card: card 2 stands in row 1, and only the first line of
    // its text shows as title.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    // Card 1 is not listed, so its edit must add no signal to the count.
    QVERIFY(deck.updateCard(1, QStringLiteral("Bobby")));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(::titles(model), (QStringList{"Ann", "Cyril"}));
}

void CardListModelTest::aDeckReplacedEmptiesTheList()
{
    Deck deck(QStringList{"Ann", "Bob"});
    CardListModel model(deck);
    model.setCards({0, 1});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The listed indexes mean nothing in another deck: one reset, and no row left, though the new
    // deck still has a card 0.
    deck.replaceDocument(Deck(QStringList{"Other"}));
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 0);
}

QTEST_MAIN(CardListModelTest)
#include "tst_cardlistmodel.moc"
