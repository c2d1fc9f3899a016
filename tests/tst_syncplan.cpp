// How two versions of a cardfile meet, without a window: a deck that this
// Zelk opened and saved, with its version history, and another version of
// its file or a conflict copy of it.

#include "core/document/deck.h"
#include "core/sync/syncplan.h"
#include "core/sync/versionhistory.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray cardfileOf(const QStringList &cards)
{
    QByteArray bytes;
    for (const QString &card : cards)
        bytes += card.toLatin1() + '\x7f';
    return bytes;
}

// The version a list of cards would be on disk.
Deck versionOnDisk(const QString &path, const QStringList &cards)
{
    const QString other = path + QStringLiteral(".other");
    writeBytes(other, cardfileOf(cards));
    Deck deck;
    deck.open(other, Deck::Source::Cardfile);
    return deck;
}

} // namespace

class SyncPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void whatAVersionBrings_data();
    void whatAVersionBrings();
    void aNewVersionMeetsTheDeck_data();
    void aNewVersionMeetsTheDeck();
    void aConflictCopyMeetsTheDeck_data();
    void aConflictCopyMeetsTheDeck();

private:
    // Opens the cards as a cardfile, then saves each list of cards in turn
    // as the window does, remembering what each save was made from.
    Deck openAndSave(const QStringList &opened, const QList<QStringList> &saves);

    QTemporaryDir dir;
    QString cardfile;
};

void SyncPlanTest::initTestCase()
{
    QVERIFY(dir.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
}

Deck SyncPlanTest::openAndSave(const QStringList &opened, const QList<QStringList> &saves)
{
    // Each row a cardfile of its own, and so a version history of its own.
    cardfile = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).toLower().replace(u' ', u'-')
                            + QStringLiteral(".zlk"));
    writeBytes(cardfile, cardfileOf(opened));
    Deck deck;
    deck.open(cardfile, Deck::Source::Cardfile);
    for (const QStringList &cards : saves) {
        const quint64 madeFrom = deck.fileOnDisk().contentHash;
        const QStringList madeFromCards = deck.cardsOnDisk();
        deck.replaceDocument(Deck::fromSnapshot({cards, deck.fileName(), deck.format(),
                                                  deck.fileOnDisk(), false, {}, deck.cardsOnDisk(), {}}));
        if (deck.save(cardfile, CardFormat::Ascii).failed())
            qFatal("cannot save %s", qPrintable(cardfile));
        (void)VersionHistory::remember(cardfile, deck.fileOnDisk().contentHash, madeFrom,
                                       madeFromCards);
    }
    return deck;
}

void SyncPlanTest::whatAVersionBrings_data()
{
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<QByteArray>("version"); // the file's bytes
    QTest::addColumn<SyncPlan::Arrival>("arrival");
    QTest::newRow("the same cards written again")
            << QStringList{"A", "B"} << QByteArray("A\x7f" "B\x7f") << SyncPlan::Arrival::SameCards;
    QTest::newRow("an empty file") << QStringList{"A", "B"} << QByteArray()
                                   << SyncPlan::Arrival::EmptyPlaceholder;
    QTest::newRow("only separators") << QStringList{"A"} << QByteArray("\x7f\x7f")
                                     << SyncPlan::Arrival::EmptyPlaceholder;
    QTest::newRow("an empty deck's file, emptied") << QStringList() << QByteArray("\x7f")
                                                   << SyncPlan::Arrival::NewVersion;
    QTest::newRow("other cards") << QStringList{"A", "B"} << QByteArray("A\x7f")
                                 << SyncPlan::Arrival::NewVersion;
}

void SyncPlanTest::whatAVersionBrings()
{
    QFETCH(QStringList, deck);
    QFETCH(QByteArray, version);
    QFETCH(SyncPlan::Arrival, arrival);
    const Deck opened = openAndSave(deck, {});
    writeBytes(cardfile, version);
    Deck fromDisk;
    QVERIFY(opened.readFileOnDisk(&fromDisk).ok);
    QCOMPARE(SyncPlan::arrivalOf(opened, fromDisk), arrival);
}

void SyncPlanTest::aNewVersionMeetsTheDeck_data()
{
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QList<QStringList>>("saves"); // by this Zelk, in turn
    QTest::addColumn<QStringList>("unsaved");      // the deck's cards at the end; none: as saved
    QTest::addColumn<QStringList>("newVersion");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<QStringList>("cards"); // what the deck holds after

    const QStringList abc{"A", "B", "C"};
    QTest::newRow("Nothing unsaved: read again")
            << abc << QList<QStringList>{} << QStringList() << QStringList{"A", "B2", "C"} << true
            << QStringList{"A", "B2", "C"};
    QTest::newRow("Unsaved changes: merged from the cards on disk")
            << abc << QList<QStringList>{} << QStringList{"A1", "B", "C"}
            << QStringList{"A", "B", "C", "D"} << false << QStringList{"A1", "B", "C", "D"};
    QTest::newRow("A version that grew from this Zelk's save: read again")
            << abc << QList<QStringList>{{"A", "B", "C", "D"}} << QStringList()
            << QStringList{"A", "B", "C", "D", "E"} << true << QStringList{"A", "B", "C", "D", "E"};
    QTest::newRow("A version that lacks this Zelk's save: merged from what the save was made from")
            << abc << QList<QStringList>{{"A", "B", "C", "D"}} << QStringList()
            << QStringList{"A", "B", "C3"} << false << QStringList{"A", "B", "C3", "D"};
}

void SyncPlanTest::aNewVersionMeetsTheDeck()
{
    QFETCH(QStringList, opened);
    QFETCH(QList<QStringList>, saves);
    QFETCH(QStringList, unsaved);
    QFETCH(QStringList, newVersion);
    QFETCH(bool, reload);
    QFETCH(QStringList, cards);
    Deck deck = openAndSave(opened, saves);
    if (!unsaved.isEmpty())
        deck.takeMergedCards(unsaved);
    const Deck fromDisk = versionOnDisk(cardfile, newVersion);
    const SyncPlan::NewVersion meeting =
            SyncPlan::meetNewVersion(deck, fromDisk, !unsaved.isEmpty());
    QCOMPARE(meeting.reload, reload);
    QCOMPARE(reload ? fromDisk.cards() : meeting.merged.cards, cards);
}

void SyncPlanTest::aConflictCopyMeetsTheDeck_data()
{
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QList<QStringList>>("saves");
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<int>("conflicts");

    const QStringList abc{"A", "B", "C"};
    QTest::newRow("A copy of a version the deck grew from changes nothing")
            << abc << QList<QStringList>{{"A1", "B", "C"}} << abc << QStringList{"A1", "B", "C"} << 0;
    QTest::newRow("A copy grown apart from this Zelk's save: three ways")
            << abc << QList<QStringList>{{"A1", "B", "C"}} << QStringList{"A", "B", "C3"}
            << QStringList{"A1", "B", "C3"} << 0;
    QTest::newRow("A copy of unknown descent: every card of either, once")
            << abc << QList<QStringList>{} << QStringList{"A", "B2", "C"}
            << QStringList{"A", "B", "B2", "C"} << 0;
}

void SyncPlanTest::aConflictCopyMeetsTheDeck()
{
    QFETCH(QStringList, opened);
    QFETCH(QList<QStringList>, saves);
    QFETCH(QStringList, copy);
    QFETCH(QStringList, cards);
    QFETCH(int, conflicts);
    const Deck deck = openAndSave(opened, saves);
    const Deck fromCopy = versionOnDisk(cardfile, copy);
    const CardMerge::Result merged =
            SyncPlan::meetConflictCopy(deck, fromCopy.cards(), fromCopy.fileOnDisk().contentHash);
    QCOMPARE(merged.cards, cards);
    QCOMPARE(int(merged.report.conflicts.size()), conflicts);
}

QTEST_GUILESS_MAIN(SyncPlanTest)
#include "tst_syncplan.moc"
