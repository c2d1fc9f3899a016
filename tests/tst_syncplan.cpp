// How two versions of a cardfile meet, without a window: machines that
// share a cardfile through a sync program (syncworld.h), each following its
// file and its conflict copies by the sync policy as the window does, in
// the stories users live through, and the versions of one file meeting a
// deck directly.

#include "syncworld.h"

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

} // namespace

class SyncPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void whatAVersionBrings_data();
    void whatAVersionBrings();
    void savedHereChangedFurtherElsewhere_data();
    void savedHereChangedFurtherElsewhere();
    void addedHereDeletedElsewhere();
    void crossedSaves_data();
    void crossedSaves();
    void theLoserHoldsItsOwnCopy();
    void bothChangedOneCard();
    void crissCrossMerges();
    void aDeletionBackToEarlierBytes();
    void aCopyThatGrewFromTheDeck();
    void aCopyOfUnknownDescent_data();
    void aCopyOfUnknownDescent();
    void aCopyOfAnOlderVersion();
    void aMergeTakesTheFilesFormat();
    void anotherProgramGoesBackAndForth();
    void aStateFolderThatTakesNothingFailsNoSave();
    void gitGivesTheBase_data();
    void gitGivesTheBase();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_root;
};

void SyncPlanTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("state"))));
}

void SyncPlanTest::init()
{
    m_root = std::make_unique<QTemporaryDir>(m_dir.filePath(QStringLiteral("worldXXXXXX")));
    QVERIFY(m_root->isValid());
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
    const QString cardfile = m_root->filePath(QStringLiteral("deck.zlk"));
    writeBytes(cardfile, cardfileOf(deck));
    Deck opened;
    QVERIFY(opened.open(cardfile, Deck::Source::Cardfile).ok);
    writeBytes(cardfile, version);
    Deck fromDisk;
    QVERIFY(opened.readFileOnDisk(&fromDisk).ok);
    QCOMPARE(SyncPlan::arrivalOf(opened, fromDisk), arrival);
}


// Saved here, the card is changed further on the other machine: its
// version grew from this one's save, and is read again, whether its
// lineage came before it or after.
void SyncPlanTest::savedHereChangedFurtherElsewhere_data()
{
    QTest::addColumn<bool>("lineageFirst");
    QTest::addColumn<bool>("typing"); // unsaved typing in another card
    QTest::newRow("lineage first") << true << false;
    QTest::newRow("lineage after the file") << false << false;
    QTest::newRow("lineage first, typing elsewhere") << true << true;
    QTest::newRow("lineage after the file, typing elsewhere") << false << true;
}

void SyncPlanTest::savedHereChangedFurtherElsewhere()
{
    QFETCH(bool, lineageFirst);
    QFETCH(bool, typing);
    SyncWorld world(2, m_root->path(), {"One", "Two", "Three"});
    world.lineageFirst = lineageFirst;
    SyncMachine &here = world.machine(1);
    SyncMachine &there = world.machine(2);
    here.setCard(1, "Two x");
    here.save();
    world.sync();
    there.followFile();
    there.setCard(1, "Two x ext");
    there.save();
    if (typing)
        here.setCard(0, "One y");
    world.sync();
    here.followFile();
    QCOMPARE(here.deck().cards(), (QStringList{typing ? "One y" : "One", "Two x ext", "Three"}));
    QCOMPARE(here.deck().isModified(), typing);
    QCOMPARE(here.conflictsSeen(), 0);
}

void SyncPlanTest::addedHereDeletedElsewhere()
{
    SyncWorld world(2, m_root->path(), {"One", "Two", "Three"});
    SyncMachine &here = world.machine(1);
    SyncMachine &there = world.machine(2);
    here.insertCard(3, "Four");
    here.save();
    world.sync();
    there.followFile();
    there.deleteCard(3);
    there.save();
    world.sync();
    here.followFile();
    QCOMPARE(here.deck().cards(), (QStringList{"One", "Two", "Three"}));
    QVERIFY(!here.deck().isModified());
    QVERIFY(here.lastMeeting().startsWith("reloads"));
}

// Both have the first version; while the link is down one machine saves
// twice more and the other changes a card and saves. When it returns, the
// sync program keeps one version and makes a conflict copy of the other.
void SyncPlanTest::crossedSaves_data()
{
    QTest::addColumn<bool>("changerLast"); // whose save the sync program keeps
    QTest::newRow("the card's change saved last") << true;
    QTest::newRow("the new cards saved last") << false;
}

void SyncPlanTest::crossedSaves()
{
    QFETCH(bool, changerLast);
    SyncWorld world(2, m_root->path(), {"One", "Two"});
    SyncMachine &adder = world.machine(1);
    SyncMachine &changer = world.machine(2);
    world.linkUp = false;
    const auto add = [&] {
        adder.insertCard(2, "Three");
        adder.save();
        adder.insertCard(3, "Four");
        adder.save();
    };
    const auto change = [&] {
        changer.setCard(0, "One changed");
        changer.save();
    };
    if (changerLast) {
        add();
        change();
    } else {
        change();
        add();
    }
    world.linkUp = true;
    world.sync();
    QCOMPARE(world.conflictCopies().size(), 1);
    for (SyncMachine *m : {&adder, &changer}) {
        m->followFile();
        m->takeConflictCopies();
        QCOMPARE(m->deck().cards(), (QStringList{"One changed", "Two", "Three", "Four"}));
        QCOMPARE(m->conflictsSeen(), 0);
    }
    world.settle();
    QCOMPARE(readBytes(adder.cardfile()), readBytes(changer.cardfile()));
    QVERIFY(world.conflictCopies().isEmpty());
}

// The machine whose save lost takes the winner's version in, and then finds
// its own save as a conflict copy: the deck grew from it already.
void SyncPlanTest::theLoserHoldsItsOwnCopy()
{
    SyncWorld world(2, m_root->path(), {"One", "Two"});
    SyncMachine &winner = world.machine(1);
    SyncMachine &loser = world.machine(2);
    world.linkUp = false;
    loser.insertCard(2, "From the loser");
    loser.save();
    winner.insertCard(0, "From the winner");
    winner.save();
    world.linkUp = true;
    world.sync();
    loser.followFile();
    QCOMPARE(loser.deck().cards(), (QStringList{"From the winner", "One", "Two", "From the loser"}));
    loser.takeConflictCopies();
    QCOMPARE(loser.lastMeeting(), QStringLiteral("holds the copy"));
    QCOMPARE(loser.deck().cards().count("From the loser"), 1);
    world.settle();
    QCOMPARE(Cardfile::read(winner.cardfile()).cards,
             (QStringList{"From the winner", "One", "Two", "From the loser"}));
    QCOMPARE(readBytes(winner.cardfile()), readBytes(loser.cardfile()));
}

// A true conflict: both machines change one card while the link is down.
// Each keeps both versions, in the same order, so that the next merge of
// the two results finds them equal and grows no third.
void SyncPlanTest::bothChangedOneCard()
{
    SyncWorld world(2, m_root->path(), {"One", "Two", "Three"});
    SyncMachine &a = world.machine(1);
    SyncMachine &b = world.machine(2);
    world.linkUp = false;
    a.setCard(1, "Two from a");
    a.save();
    b.setCard(1, "Two from b");
    b.save();
    world.linkUp = true;
    world.sync();
    a.followFile();
    a.takeConflictCopies();
    b.followFile();
    b.takeConflictCopies();
    QCOMPARE(a.deck().cards(), b.deck().cards());
    QCOMPARE(a.deck().size(), 4);
    QCOMPARE(a.deck().cards().count("Two from a"), 1);
    QCOMPARE(a.deck().cards().count("Two from b"), 1);
    QCOMPARE(a.conflictsSeen(), 1);
    QCOMPARE(b.conflictsSeen(), 1);
    world.settle();
    QCOMPARE(readBytes(a.cardfile()), readBytes(b.cardfile()));
    QCOMPARE(Cardfile::read(a.cardfile()).cards, a.deck().cards());
    QCOMPARE(a.conflictsSeen() + b.conflictsSeen(), 2);
}

// Each machine merged the other's save and changed on, each a card that
// the other's save had changed: the two versions have two nearest common
// versions, and only their merge as the base sees that neither card was
// changed on both sides.
void SyncPlanTest::crissCrossMerges()
{
    SyncWorld world(2, m_root->path(), {"One", "Two", "Three", "Four"});
    SyncMachine &a = world.machine(1);
    SyncMachine &b = world.machine(2);
    world.linkUp = false;
    a.setCard(0, "One a");
    a.save();
    b.setCard(3, "Four b");
    b.save();
    world.linkUp = true;
    world.sync();
    world.linkUp = false;
    // a takes b's file in; b takes a's copy in; each changes on and saves.
    a.followFile();
    a.takeConflictCopies();
    a.setCard(3, "Four b, then a");
    a.save();
    b.followFile();
    b.takeConflictCopies();
    b.setCard(0, "One a, then b");
    b.save();
    world.linkUp = true;
    world.sync();
    for (SyncMachine *m : {&a, &b}) {
        m->followFile();
        m->takeConflictCopies();
        QCOMPARE(m->deck().cards(),
                 (QStringList{"One a, then b", "Two", "Three", "Four b, then a"}));
    }
    QCOMPARE(a.conflictsSeen() + b.conflictsSeen(), 0);
    world.settle();
    QCOMPARE(readBytes(a.cardfile()), readBytes(b.cardfile()));
}

// A deletion that gives the file exactly the bytes of an earlier version:
// its hash stands at two places of the lineage, and the newest is meant.
void SyncPlanTest::aDeletionBackToEarlierBytes()
{
    SyncWorld world(2, m_root->path(), {"A", "B"});
    SyncMachine &a = world.machine(1);
    SyncMachine &b = world.machine(2);
    a.insertCard(2, "C");
    a.save();
    world.sync();
    b.followFile();
    world.linkUp = false;
    b.deleteCard(2);
    b.save();
    a.setCard(1, "B2");
    a.save();
    world.linkUp = true;
    world.sync();
    a.takeConflictCopies();
    QCOMPARE(a.deck().cards(), (QStringList{"A", "B2"}));
    b.followFile();
    QCOMPARE(b.deck().cards(), (QStringList{"A", "B2"}));
}

// A copy that grew from the deck's version brings its changes in; it is
// not one the deck holds.
void SyncPlanTest::aCopyThatGrewFromTheDeck()
{
    SyncWorld world(2, m_root->path(), {"One", "Two", "Three"});
    SyncMachine &a = world.machine(1);
    SyncMachine &b = world.machine(2);
    world.linkUp = false;
    a.insertCard(3, "Four");
    a.save();
    world.syncLineage();
    world.placeCopy(b, readBytes(a.cardfile()));
    b.takeConflictCopies();
    QCOMPARE(b.deck().cards(), (QStringList{"One", "Two", "Three", "Four"}));
    QVERIFY(b.lastMeeting().endsWith("base lineage"));
}

// A copy no lineage names (another program wrote it) merges from the file
// as the deck last agreed with it, and takes nothing away: what it lacks
// may be what it never saw.
void SyncPlanTest::aCopyOfUnknownDescent_data()
{
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("a card added")
            << QStringList{"One", "Two", "Three", "Four"}
            << QStringList{"One", "Twoxyz", "Three", "Four"};
    QTest::newRow("a card missing, another added")
            << QStringList{"One", "Three", "Four"}
            << QStringList{"One", "Twoxyz", "Three", "Four"};
    QTest::newRow("a card changed")
            << QStringList{"One x", "Two", "Three"}
            << QStringList{"One x", "Twoxyz", "Three"};
}

void SyncPlanTest::aCopyOfUnknownDescent()
{
    QFETCH(QStringList, copy);
    QFETCH(QStringList, merged);
    SyncWorld world(1, m_root->path(), {"One", "Two", "Three"});
    SyncMachine &m = world.machine(1);
    m.setCard(1, "Twoxyz");
    world.placeCopy(m, cardfileOf(copy));
    m.takeConflictCopies();
    QCOMPARE(m.deck().cards(), merged);
    QVERIFY(m.lastMeeting().endsWith("base oldest possible"));
}

// A copy no lineage names that holds a card which only the version before
// this machine's save held grew from that version: its merge keeps the
// save's change.
void SyncPlanTest::aCopyOfAnOlderVersion()
{
    SyncWorld world(1, m_root->path(), {"A", "B", "C"});
    SyncMachine &m = world.machine(1);
    m.setCard(0, "A here");
    m.save();
    m.setCard(1, "B here");
    m.save();
    world.placeCopy(m, cardfileOf({"A", "B", "C there"}));
    m.takeConflictCopies();
    QCOMPARE(m.deck().cards(), (QStringList{"A here", "B here", "C there"}));
    QCOMPARE(m.conflictsSeen(), 0);
}

// A merge keeps the format the file has now: the other machine wrote it in
// the ASCII format, and a save writes it so again.
void SyncPlanTest::aMergeTakesTheFilesFormat()
{
    SyncWorld world(2, m_root->path(), {"One", "Two"});
    SyncMachine &a = world.machine(1);
    SyncMachine &b = world.machine(2);
    QCOMPARE(a.deck().format(), CardFormat::Utf8);
    b.insertCard(2, "Three");
    b.save(CardFormat::Ascii);
    a.setCard(0, "One a");
    world.sync();
    a.followFile();
    QVERIFY(a.deck().isModified());
    QCOMPARE(a.deck().format(), CardFormat::Ascii);
    QCOMPARE(a.deck().cards(), (QStringList{"One a", "Two", "Three"}));
}

// Another program writes a version, then the one before again, then the
// first again: versions only read share no past the lineage knows, and
// each is read again, never merged with the other.
void SyncPlanTest::anotherProgramGoesBackAndForth()
{
    SyncWorld world(1, m_root->path(), {"A", "B"});
    SyncMachine &m = world.machine(1);
    for (const QStringList &version : {QStringList{"A", "B2"}, QStringList{"A", "B"},
                                       QStringList{"A", "B2"}, QStringList{"A", "B"}}) {
        writeBytes(m.cardfile(), cardfileOf(version));
        m.followFile();
        QCOMPARE(m.deck().cards(), version);
        QVERIFY(!m.deck().isModified());
    }
}

// A state folder that takes no new file (full, or locked) keeps no history:
// the saves are made all the same, and the lineage beside the file still
// tells the other machine what grew from what.
void SyncPlanTest::aStateFolderThatTakesNothingFailsNoSave()
{
    SyncWorld world(2, m_root->path(), {"One", "Two", "Three"});
    SyncMachine &a = world.machine(1);
    SyncMachine &b = world.machine(2);
    a.setCard(1, "Two a");
    a.save();
    QDir().mkpath(a.stateFolder());
    const LockedFolder locked(a.stateFolder());
    QVERIFY(locked.locked);
    a.setCard(1, "Two a again");
    a.save();
    QVERIFY(!a.deck().isModified());
    QCOMPARE(Cardfile::read(a.cardfile()).cards, (QStringList{"One", "Two a again", "Three"}));
    world.sync();
    b.followFile();
    QCOMPARE(b.deck().cards(), (QStringList{"One", "Two a again", "Three"}));
    QVERIFY(b.lastMeeting().startsWith("reloads"));
}

// In a git work tree git gives the base (zelk-tool merge): theirs deleted
// C and both changed D, so D stands twice, ours first, and C is gone.
void SyncPlanTest::gitGivesTheBase_data()
{
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("merged");
    QTest::addColumn<int>("deleted");
    QTest::newRow("a neighbour deleted")
            << QStringList{"A", "B", "C", "D"} << QStringList{"A", "B", "C", "D ours"}
            << QStringList{"A", "B", "D theirs"} << QStringList{"A", "B", "D ours", "D theirs"}
            << 1;
    QTest::newRow("the card before deleted, same title")
            << QStringList{"Bob", "Ann\nTel 1"} << QStringList{"Bob", "Ann\nTel 2"}
            << QStringList{"Ann\nTel 3"} << QStringList{"Ann\nTel 2", "Ann\nTel 3"} << 1;
}

void SyncPlanTest::gitGivesTheBase()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, merged);
    QFETCH(int, deleted);
    const CardMerge::Result result = SyncPlan::meetWithBase(base, ours, theirs);
    QCOMPARE(result.cards, merged);
    QCOMPARE(result.report.conflicts.size(), 1);
    QCOMPARE(result.report.conflicts.first().ours, merged.indexOf(ours.last()));
    QCOMPARE(result.report.deleted, deleted);
}

QTEST_GUILESS_MAIN(SyncPlanTest)
#include "tst_syncplan.moc"
