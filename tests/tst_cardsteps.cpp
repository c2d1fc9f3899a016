// A deck that follows another version of its cards by steps: the steps
// held against a plain reference (made one by one on the old list, they
// must give the new one) on many random decks, what a listener hears, and
// when a reset is heard instead.

#include "core/document/cardindex.h"
#include "core/document/deck.h"
#include "core/sync/cardsteps.h"

#include <QRandomGenerator>
#include <QTest>

#include <numeric>

namespace {

// Decks are written as letters, one card each; a card is its letter.
QStringList cards(const QString &letters)
{
    QStringList list;
    for (const QChar c : letters)
        list.append(QString(c));
    return list;
}

// The plain reference: one step on a list, as its kind says.
bool applied(QStringList &list, const DeckChange &step)
{
    switch (step.kind) {
    case DeckChange::Kind::Updated:
        if (step.index < 0 || step.index >= list.size())
            return false;
        list[step.index] = step.text;
        return true;
    case DeckChange::Kind::InsertedCards:
        if (step.index < 0 || step.index > list.size())
            return false;
        for (int k = 0; k < step.cards.size(); ++k)
            list.insert(step.index + k, step.cards.at(k));
        return true;
    case DeckChange::Kind::RemovedCards:
        // What leaves is what stood there.
        if (step.index < 0 || list.mid(step.index, step.count()) != step.cards)
            return false;
        for (int k = 0; k < step.count(); ++k)
            list.removeAt(step.index);
        return true;
    default:
        return false;
    }
}

// A random edit: cards changed, deleted, inserted, in runs now and then.
QStringList edited(QStringList deck, QRandomGenerator &random, int edits, int *fresh)
{
    for (int e = 0; e < edits; ++e) {
        const int kind = random.bounded(3);
        const int at = deck.isEmpty() ? 0 : random.bounded(int(deck.size()));
        const int run = 1 + (random.bounded(4) == 0 ? random.bounded(3) : 0);
        for (int r = 0; r < run; ++r) {
            if (kind == 0 && at < deck.size())
                deck[at] = deck.at(at) + QStringLiteral("'");
            else if (kind == 1 && at < deck.size())
                deck.removeAt(at);
            else
                deck.insert(std::min<qsizetype>(at, deck.size()), QString::number((*fresh)++));
        }
    }
    return deck;
}

// Hears a deck and keeps its own copy of the cards by what it hears.
class Mirror : public DeckListener
{
public:
    explicit Mirror(Deck &deck)
        : list(deck.cards())
        , subscription(deck.subscribe(this))
    {
    }
    void deckChanged(const Deck &deck, const DeckChange &change) override
    {
        heard.append(change.kind);
        if (change.kind == DeckChange::Kind::Reset)
            list = deck.cards();
        else if (change.kind != DeckChange::Kind::VersionTaken && !applied(list, change))
            misfit = true;
    }
    QStringList list;
    QList<DeckChange::Kind> heard;
    bool misfit = false;
    DeckSubscription subscription;
};

int runsOf(const QList<DeckChange> &steps)
{
    return int(std::count_if(steps.cbegin(), steps.cend(), [](const DeckChange &step) {
        return step.kind != DeckChange::Kind::Updated;
    }));
}

} // namespace

class CardStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void stepsTurnOneVersionIntoTheOther_data();
    void stepsTurnOneVersionIntoTheOther();
    void whatTheStepsAre_data();
    void whatTheStepsAre();
    void deckHearsTheSteps_data();
    void deckHearsTheSteps();
};

void CardStepsTest::stepsTurnOneVersionIntoTheOther_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("edits");
    QTest::addColumn<int>("letters"); // cards drawn from so many letters; 0: all different
    QTest::newRow("small decks, many alike") << 1u << 8 << 2 << 3;
    QTest::newRow("small decks, all different") << 2u << 10 << 3 << 0;
    QTest::newRow("longer decks, few edits") << 3u << 60 << 4 << 0;
    QTest::newRow("longer decks, many alike") << 4u << 60 << 6 << 5;
    QTest::newRow("edits as many as cards") << 5u << 12 << 12 << 0;
    QTest::newRow("empty decks that grow") << 6u << 0 << 3 << 0;
}

void CardStepsTest::stepsTurnOneVersionIntoTheOther()
{
    QFETCH(quint32, seed);
    QFETCH(int, size);
    QFETCH(int, edits);
    QFETCH(int, letters);
    QRandomGenerator random(seed);
    int withSteps = 0;
    constexpr int Cases = 300;
    for (int c = 0; c < Cases; ++c) {
        QStringList before;
        for (int i = 0; i < size; ++i)
            before.append(letters ? QString(QChar(u'a' + random.bounded(letters)))
                                  : QStringLiteral("card %1").arg(i));
        int fresh = 0;
        const QStringList after = edited(before, random, 1 + random.bounded(edits), &fresh);
        const int mostRuns = 1 + random.bounded(4);
        const Deck::Steps steps = CardMerge::stepsBetween(before, after, mostRuns);
        if (!steps)
            continue;
        ++withSteps;
        QStringList list = before;
        for (const DeckChange &step : *steps)
            QVERIFY(applied(list, step));
        QCOMPARE(list, after);
        // Each old card's place follows the steps as CardIndex says: where
        // the card stands in the list the steps made, or gone.
        QList<int> origins(before.size());
        std::iota(origins.begin(), origins.end(), 0);
        for (const DeckChange &step : *steps) {
            if (step.kind == DeckChange::Kind::InsertedCards)
                origins.insert(step.index, step.count(), -1);
            else if (step.kind == DeckChange::Kind::RemovedCards)
                origins.remove(step.index, step.count());
        }
        for (int i = 0; i < before.size(); ++i) {
            int followed = i;
            for (const DeckChange &step : *steps)
                followed = CardIndex::afterChange(followed, step);
            QCOMPARE(followed, int(origins.indexOf(i)));
        }
        QVERIFY(runsOf(*steps) <= mostRuns);
        // Never more cards touched than half the longer deck.
        int touched = 0;
        for (const DeckChange &step : *steps)
            touched += step.count();
        QVERIFY2(2 * touched <= std::max(before.size(), after.size()),
                 qPrintable(QString::number(touched)));
    }
    QVERIFY2(withSteps > Cases / 10, qPrintable(QString::number(withSteps)));
}

void CardStepsTest::whatTheStepsAre_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("mostRuns");
    // Each step as kind letter (u, i, r), index and count; empty: a reset.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("same cards") << "abcdef" << "abcdef" << 4 << QStringList();
    QTest::newRow("edits in place") << "abcdefgh" << "aBcdefGh" << 4
                                    << QStringList{"u1:1", "u6:1"};
    QTest::newRow("insertion") << "abcdef" << "abXYcdef" << 4 << QStringList{"i2:2"};
    QTest::newRow("removal at the end") << "abcdef" << "abcd" << 4 << QStringList{"r4:2"};
    QTest::newRow("edit beside a removal") << "abcdefgh" << "abXefgh" << 4
                                           << QStringList{"r3:1", "u2:1"};
    QTest::newRow("runs from the back") << "abcdefghij" << "aXbcdefgj" << 4
                                        << QStringList{"r7:2", "i1:1"};
    QTest::newRow("more runs than allowed") << "abcdefghij" << "aXbcdefgj" << 1 << QStringList{"reset"};
    QTest::newRow("every card changed") << "abcd" << "wxyz" << 4 << QStringList{"reset"};
    QTest::newRow("from nothing") << "" << "ab" << 4 << QStringList{"reset"};
}

void CardStepsTest::whatTheStepsAre()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, mostRuns);
    QFETCH(QStringList, steps);
    const Deck::Steps found = CardMerge::stepsBetween(cards(before), cards(after), mostRuns);
    QStringList written;
    if (!found)
        written.append(QStringLiteral("reset"));
    for (const DeckChange &step : found.value_or(QList<DeckChange>())) {
        const char kind = step.kind == DeckChange::Kind::Updated         ? 'u'
                : step.kind == DeckChange::Kind::InsertedCards ? 'i'
                                                               : 'r';
        written.append(QStringLiteral("%1%2:%3").arg(QChar(kind)).arg(step.index).arg(step.count()));
    }
    QCOMPARE(written, steps);
}

void CardStepsTest::deckHearsTheSteps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("stepsOfOtherCards");
    QTest::newRow("reload of a few changes") << "abcdefghij" << "abXdefgYhij" << false;
    QTest::newRow("steps that do not fit") << "abcdefghij" << "abXdefgYhij" << true;
}

// The deck hears each step as it is made, then VersionTaken; steps that do
// not fit are a reset. Either way the deck and its listener end with the
// new cards, and a reload leaves it unmodified.
void CardStepsTest::deckHearsTheSteps()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, stepsOfOtherCards);
    Deck deck(cards(before));
    Mirror mirror(deck);
    const Deck::Steps steps = stepsOfOtherCards
            ? CardMerge::stepsBetween(cards(after), cards(before))
            : CardMerge::stepsBetween(cards(before), cards(after));
    QVERIFY(steps);
    deck.takeVersionFromDisk(Deck(cards(after)), steps);
    QCOMPARE(deck.cards(), cards(after));
    QCOMPARE(mirror.list, cards(after));
    QVERIFY(!mirror.misfit);
    QVERIFY(!deck.isModified());
    QVERIFY(!deck.takingVersion());
    const QList<DeckChange::Kind> reset{DeckChange::Kind::Reset};
    if (stepsOfOtherCards) {
        QCOMPARE(mirror.heard, reset);
    } else {
        QCOMPARE(mirror.heard.size(), steps->size() + 1);
        QCOMPARE(mirror.heard.constLast(), DeckChange::Kind::VersionTaken);
        QVERIFY(!mirror.heard.contains(DeckChange::Kind::Reset));
    }
}

QTEST_GUILESS_MAIN(CardStepsTest)
#include "tst_cardsteps.moc"
