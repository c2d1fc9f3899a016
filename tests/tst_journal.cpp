// The recovery journal without a window: what a writer records, a reader
// gives back, also from a journal cut short or damaged; and Deck's deleted
// cards, which the journal keeps along with the cards.

#include "core/base/fingerprint.h"
#include "core/base/statefolder.h"
#include "core/document/cardfilestore.h"
#include "core/document/deck.h"
#include "core/format/cardfile.h"
#include "core/recovery/journal.h"
#include "core/recovery/journalsnapshot.h"
#include "core/sync/syncplan.h"
#include "journalrecorder.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Recorder = JournalRecorder;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A CRC-32 of its own, bit by bit, to seal a record that a test has changed.
quint32 crc32Of(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void putLittleEndian(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Record payloads as the journal format lays them out, written here
// independently of the program's own writer, for journals the program
// would never write.
class Payload
{
public:
    enum Type : quint8 {
        Snapshot = 1, Updated = 2, Inserted = 3, Deleted = 4, Restored = 5, Typed = 6,
        InsertedCards = 8,
    };
    explicit Payload(Type type) { add(quint8(type)).add(qint64(0)); }
    template<typename T>
    Payload &add(T value)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.append(char((quint64(value) >> (8 * i)) & 0xFF));
        return *this;
    }
    Payload &add(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        add(quint32(utf8.size()));
        bytes.append(utf8);
        return *this;
    }
    QByteArray bytes;
};

// The snapshot of an untitled UTF-8 deck.
Payload snapshotOf(const QStringList &cards, int currentCard, int newCardPos,
                   const QList<DeletedCard> &deleted)
{
    Payload p(Payload::Snapshot);
    p.add(qint32(1)).add(QString()).add(QString());
    p.add(quint8(0)).add(qint64(0)).add(qint64(0)).add(quint64(0));
    p.add(qint32(2)).add(quint8(0)).add(qint32(currentCard)).add(qint32(newCardPos));
    p.add(qint32(cards.size()));
    for (const QString &card : cards)
        p.add(card);
    p.add(qint32(deleted.size()));
    for (const DeletedCard &card : deleted)
        p.add(qint32(card.index)).add(card.text);
    return p;
}

// A snapshot of format 3 adds the cards on disk: whether they are known,
// their count, and each as the index of a card of the snapshot or as -1 and
// its text.
Payload withCardsOnDisk(Payload snapshot, quint8 known, qint32 count,
                        const QList<std::pair<qint32, QString>> &onDisk)
{
    snapshot.add(known);
    if (known == 0)
        return snapshot;
    snapshot.add(count);
    for (const auto &[index, text] : onDisk) {
        snapshot.add(index);
        if (index == -1)
            snapshot.add(text);
    }
    return snapshot;
}

QByteArray sealedJournal(const QList<Payload> &records, int version = 2)
{
    QByteArray bytes("ZELK-JOURNAL " + QByteArray::number(version) + "\n");
    for (const Payload &record : records) {
        QByteArray frame(8, '\0');
        putLittleEndian(frame, 0, quint32(record.bytes.size()));
        putLittleEndian(frame, 4, crc32Of(record.bytes));
        bytes += frame + record.bytes;
    }
    return bytes;
}

// A deck opened from a file, so that it has a name and a fingerprint.
Deck openedDeck(const QString &path, const QByteArray &bytes)
{
    writeBytes(path, bytes);
    Deck deck;
    deck.open(path, Deck::Source::Cardfile);
    return deck;
}

// The largest size of the journals that tests keep small, so that a few
// cards reach it.
constexpr qint64 SmallJournal = 16 * 1024;
const QString SmallJournalTooLarge =
        QStringLiteral("the deck is too large for the recovery journal, which holds at most 16 KiB");

QStringList newFiles()
{
    return QDir(StateFolder::path()).entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden);
}

} // namespace

class JournalTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir stateHome;
    QTemporaryDir files;
    QString cardfile;

    // A journal of three changes of a three-card deck: card 2 updated,
    // card 1 deleted, a card inserted at the end. Returns the deck after
    // each change and the journal's size after each record.
    void writeThreeChanges(QList<QStringList> *decks, QList<qint64> *sizes);

private slots:
    void initTestCase();
    void init();
    void changesComeBack();
    void mergeByStepsComesBack_data();
    void mergeByStepsComesBack();
    void typedTextComesBack_data();
    void typedTextComesBack();
    void separatorInARecordBecomesASpace();
    void cardsInsertedTogetherAreOneRecord();
    void tornLastRecordIsDropped_data();
    void tornLastRecordIsDropped();
    void damagedJournal_data();
    void damagedJournal();
    void recordsThatDoNotFit_data();
    void recordsThatDoNotFit();
    void cardsOnDiskComeBack_data();
    void cardsOnDiskComeBack();
    void cardsOnDiskInASnapshot_data();
    void cardsOnDiskInASnapshot();
    void mergeWithTheFileAsItIsNow_data();
    void mergeWithTheFileAsItIsNow();
    void firstChangeDoesNotWaitForTheDisk();
    void firstChangeLeavesTheDeckItsOwnList_data();
    void firstChangeLeavesTheDeckItsOwnList();
    void textLengthsFollowEveryChange();
    void journalOfAnEarlierFormat();
    void formatNumberInASnapshot_data();
    void formatNumberInASnapshot();
    void unusableJournalIsSetAside();
    void journalIsPrivateAndNamedFromThePath();
    void discardRemovesTheJournal();
    void secondWriterNeverTakesTheJournal();
    void everyStateFileOfACardfileHasOneName();
    void deadWindowsLockHidesNothing();
    void keptJournalIsNotOverwritten();
    void journalKeptForLater();
    void foreignStateFolderIsNeverUsed_data();
    void foreignStateFolderIsNeverUsed();
    void largeJournalIsCompacted();
    void lackOfSpaceIsReported_data();
    void lackOfSpaceIsReported();
    void journalStaysWithinItsLargestSize_data();
    void journalStaysWithinItsLargestSize();
    void recordsBehindASnapshotBeingWritten_data();
    void recordsBehindASnapshotBeingWritten();
    void roomForDroppingTypedText();
    void deckTooLargeForTheJournal_data();
    void deckTooLargeForTheJournal();
    void restoreBringsBackTheLatestDeletionFirst();
    void nothingToRestoreAfterOpening();
};

void JournalTest::initTestCase()
{
    QVERIFY(stateHome.isValid());
    qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
    cardfile = files.filePath(QStringLiteral("deck.zlk"));
}

void JournalTest::init()
{
    QDir(StateFolder::path()).removeRecursively();
}

void JournalTest::writeThreeChanges(QList<QStringList> *decks, QList<qint64> *sizes)
{
    Deck deck = openedDeck(cardfile, "One\x7fTwo\x7fThree\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    cursor.showCard(1);
    cursor.storeText(QStringLiteral("Two, changed"));
    decks->append(deck.cards());
    sizes->append(QFileInfo(recorder.writer.path()).size());
    cursor.showCard(0);
    cursor.deleteCurrentCard();
    decks->append(deck.cards());
    sizes->append(QFileInfo(recorder.writer.path()).size());
    cursor.showCard(deck.size() - 1);
    cursor.beginNewCard();
    cursor.storeText(QStringLiteral("Four"));
    decks->append(deck.cards());
    sizes->append(QFileInfo(recorder.writer.path()).size());
    QCOMPARE(recorder.errors, QStringList());
    recorder.writer.close();
}

void JournalTest::changesComeBack()
{
    QList<QStringList> decks;
    QList<qint64> sizes;
    writeThreeChanges(&decks, &sizes);
    const Fingerprint onDisk = Fingerprint::ofFile(cardfile);
    // Saving a file changes it: the journal must keep the original's fingerprint.
    writeBytes(cardfile, "Something else\x7f");

    const Journal::Contents contents = Journal::read(Journal::pathFor(cardfile));
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(), (QStringList{"Two, changed", "Three", "Four"}));
    QCOMPARE(contents.place.card, 2);
    QVERIFY(contents.deck.isModified());
    QCOMPARE(contents.deck.fileName(), cardfile);
    QCOMPARE(contents.deck.format(), CardFormat::Ascii);
    QVERIFY(contents.deck.fileOnDisk() == onDisk);
    QVERIFY(contents.deck.changedOnDisk());
    QCOMPARE(contents.cardfile, QFileInfo(cardfile).absoluteFilePath());
    QCOMPARE(contents.changes, 3);
    QCOMPARE(contents.droppedBytes, 0);
    QVERIFY(qAbs(contents.lastChange.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(contents.deck.deletedCards(), (QList<DeletedCard>{{0, "One"}}));
    // The cards as they were read, for a merge with the file as it is now.
    QVERIFY(contents.knowsCardsOnDisk);
    QCOMPARE(contents.deck.cardsOnDisk(), (QStringList{"One", "Two", "Three"}));
}

// A journal written by an earlier version may hold a DEL in a card's text;
// replayed, it would split the card in two at the next save.
void JournalTest::separatorInARecordBecomesASpace()
{
    const QString del{QChar(CardSeparator)};
    JournalWriter writer;
    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f");
    DeckCursor cursor(deck);
    // The first change begins the journal with a snapshot of the deck; the
    // later records carry their text as given.
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 0, "A"}));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Inserted, 2,
                                                      "Alice" + del + "Bob"}));
    QVERIFY_OK(writer.recordTyping(cursor, "typed into card 1" + del));
    writer.close();

    const Journal::Contents contents = Journal::read(Journal::pathFor(cardfile));
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(),
             (QStringList{"typed into card 1 ", "B", "Alice Bob"}));
}

// Cards merged in from another file are one record of their texts behind
// the snapshot, not the whole deck written again, and come back in place.
void JournalTest::cardsInsertedTogetherAreOneRecord()
{
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "A card of the deck that is already there, number " + QByteArray::number(i) + '\x7f';
    Deck deck = openedDeck(cardfile, bytes);
    DeckCursor cursor(deck);
    cursor.showCard(1);
    JournalRecorder recorder(cursor);
    QVERIFY(deck.updateCard(0, QStringLiteral("First, changed")));
    const qint64 afterSnapshot = QFileInfo(Journal::pathFor(cardfile)).size();
    const QStringList merged{"Merged one", "Merged two", "Merged three"};
    QVERIFY(deck.insertCards(2, merged));
    QCOMPARE(recorder.errors, QStringList());
    const qint64 record = QFileInfo(Journal::pathFor(cardfile)).size() - afterSnapshot;
    QVERIFY2(record < 200, qPrintable(QString::number(record)));
    recorder.writer.close();

    const Journal::Contents contents = Journal::read(Journal::pathFor(cardfile));
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(), deck.cards());
    QCOMPARE(contents.deck.cards().mid(2, 3), merged);
    QCOMPARE(contents.changes, 2);
}

void JournalTest::mergeByStepsComesBack_data()
{
    QTest::addColumn<QList<int>>("editedOnDisk");
    QTest::addColumn<QList<int>>("removedOnDisk");
    QTest::addColumn<int>("insertedOnDiskAt"); // -1: none
    QTest::newRow("edits in place") << QList<int>{10, 20} << QList<int>() << -1;
    QTest::newRow("edit, removals and an insertion") << QList<int>{10} << QList<int>{25, 26} << 15;
}

// Another program changed a few cards of the file under unsaved changes:
// the deck takes the merge by steps, and its journal, kept on after it,
// gives back the merged deck on the version it now stands on.
void JournalTest::mergeByStepsComesBack()
{
    QFETCH(QList<int>, editedOnDisk);
    QFETCH(QList<int>, removedOnDisk);
    QFETCH(int, insertedOnDiskAt);
    QStringList original;
    for (int i = 0; i < 40; ++i)
        original.append(QStringLiteral("Card %1").arg(i));
    const auto bytesOf = [](const QStringList &cards) {
        return (cards.join(QChar(CardSeparator)) + QChar(CardSeparator)).toUtf8();
    };
    Deck deck = openedDeck(cardfile, bytesOf(original));
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    struct Heard : DeckListener
    {
        QList<DeckChange::Kind> kinds;
        void deckChanged(const Deck &, const DeckChange &change) override { kinds.append(change.kind); }
    } heard;
    const DeckSubscription hearing = deck.subscribe(&heard);
    cursor.showCard(3);
    cursor.storeText(QStringLiteral("Card 3, ours"));

    QStringList onDisk = original;
    for (const int i : std::as_const(editedOnDisk))
        onDisk[i] += QStringLiteral(", theirs");
    for (auto i = removedOnDisk.crbegin(); i != removedOnDisk.crend(); ++i)
        onDisk.removeAt(*i);
    if (insertedOnDiskAt >= 0)
        onDisk.insert(insertedOnDiskAt, QStringLiteral("New card, theirs"));
    writeBytes(cardfile, bytesOf(onDisk));
    Deck fromDisk;
    QVERIFY(deck.readFileOnDisk(&fromDisk).ok);
    SyncPlan::takeNewVersion(&deck, fromDisk, true);
    QStringList merged = onDisk;
    merged[3] = QStringLiteral("Card 3, ours");
    QCOMPARE(deck.cards(), merged);
    QVERIFY(!heard.kinds.contains(DeckChange::Kind::Reset));
    QCOMPARE(heard.kinds.constLast(), DeckChange::Kind::VersionTaken);
    // A change after the merge comes back on top of it.
    cursor.showCard(0);
    cursor.storeText(QStringLiteral("Card 0, after the merge"));
    merged[0] = QStringLiteral("Card 0, after the merge");
    QCOMPARE(recorder.errors, QStringList());
    recorder.writer.close();

    const Journal::Contents contents = Journal::read(Journal::pathFor(cardfile));
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(), merged);
    QVERIFY(contents.deck.isModified());
    QVERIFY(contents.knowsCardsOnDisk);
    QCOMPARE(contents.deck.cardsOnDisk(), onDisk);
    QVERIFY(contents.deck.fileOnDisk() == fromDisk.fileOnDisk());
    QCOMPARE(contents.place.card, 0);
}

void JournalTest::typedTextComesBack_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::addColumn<QString>("then"); // what became of the typed text
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("changes");

    QTest::newRow("typed into card 2") << false << "" << QStringList{"A", "B typed", "C"} << 1;
    QTest::newRow("typed into a new card") << true << "" << QStringList{"A", "B", "typed", "C"} << 1;
    QTest::newRow("typed, then stored") << false << "stored" << QStringList{"A", "B typed", "C"} << 1;
    QTest::newRow("new card typed, then stored")
            << true << "stored" << QStringList{"A", "B", "typed", "C"} << 1;
    QTest::newRow("new card typed, then dropped")
            << true << "dropped" << QStringList{"A", "B", "C"} << 0;
}

void JournalTest::typedTextComesBack()
{
    QFETCH(bool, newCard);
    QFETCH(QString, then);
    QFETCH(QStringList, expected);
    QFETCH(int, changes);

    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f" "C\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    cursor.showCard(1);
    if (newCard)
        cursor.beginNewCard();
    const QString text = newCard ? QStringLiteral("typ") : QStringLiteral("B typ");
    QVERIFY_OK(recorder.writer.recordTyping(cursor, text));
    QVERIFY_OK(recorder.writer.recordTyping(cursor, text + QStringLiteral("ed")));
    if (then == QLatin1String("stored"))
        cursor.storeText(text + QStringLiteral("ed"));
    else if (then == QLatin1String("dropped"))
        QVERIFY_OK(recorder.writer.recordTypingDropped());
    QCOMPARE(recorder.errors, QStringList());
    recorder.writer.close();

    const Journal::Contents contents = Journal::read(Journal::pathFor(cardfile));
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(), expected);
    QCOMPARE(contents.changes, changes);
}

void JournalTest::tornLastRecordIsDropped_data()
{
    QTest::addColumn<int>("keptOfLastRecord"); // bytes of the last record that reached the disk
    QTest::newRow("only part of its length") << 2;
    QTest::newRow("length and checksum, no payload") << 8;
    QTest::newRow("all but its last byte") << -1;
}

void JournalTest::tornLastRecordIsDropped()
{
    QFETCH(int, keptOfLastRecord);
    QList<QStringList> decks;
    QList<qint64> sizes;
    writeThreeChanges(&decks, &sizes);
    const QString path = Journal::pathFor(cardfile);
    const QByteArray whole = readAll(path);
    QCOMPARE(whole.size(), sizes.last());
    const qint64 lastRecord = sizes.at(2) - sizes.at(1);
    const qint64 kept = keptOfLastRecord > 0 ? keptOfLastRecord : lastRecord + keptOfLastRecord;
    writeBytes(path, whole.left(sizes.at(1) + kept));

    const Journal::Contents contents = Journal::read(path);
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(), decks.at(1));
    QCOMPARE(contents.changes, 2);
    QCOMPARE(contents.droppedBytes, kept);
}

void JournalTest::damagedJournal_data()
{
    QTest::addColumn<QByteArray>("bytes");    // the journal, or its damage (see below)
    QTest::addColumn<int>("flipAt");          // a byte of a good journal to flip; -1 none
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("cards");           // cards recovered

    using S = Journal::Contents::Status;
    QTest::newRow("empty file") << QByteArray() << -1 << int(S::Unreadable) << 0;
    QTest::newRow("not a journal") << QByteArray("One\x7fTwo\x7f") << -1 << int(S::Unreadable) << 0;
    QTest::newRow("header only") << QByteArray("ZELK-JOURNAL 1\n") << -1 << int(S::Unreadable) << 0;
    QTest::newRow("header without a number") << QByteArray("ZELK-JOURNAL x\n") << -1 << int(S::Unreadable) << 0;
    QTest::newRow("another version") << QByteArray("ZELK-JOURNAL 7\nwhatever") << -1 << int(S::OtherVersion) << 0;
    QTest::newRow("huge record length")
            << QByteArray("ZELK-JOURNAL 1\n\xff\xff\xff\x7f\0\0\0\0", 23) << -1 << int(S::Unreadable) << 0;
    // Byte 20 lies in the snapshot; the last byte in the last change.
    QTest::newRow("snapshot damaged") << QByteArray() << 20 << int(S::Unreadable) << 0;
    QTest::newRow("last change damaged") << QByteArray() << -2 << int(S::Recoverable) << 2;
}

void JournalTest::damagedJournal()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, flipAt);
    QFETCH(int, status);
    QFETCH(int, cards);

    if (flipAt != -1) {
        QList<QStringList> decks;
        QList<qint64> sizes;
        writeThreeChanges(&decks, &sizes);
        bytes = readAll(Journal::pathFor(cardfile));
        const qsizetype at = flipAt >= 0 ? flipAt : bytes.size() + flipAt + 1;
        bytes[at] = char(bytes.at(at) ^ 0x20);
    }
    const Journal::Contents contents = Journal::decode(bytes);
    QCOMPARE(int(contents.status), status);
    QCOMPARE(contents.deck.size(), cards);
    if (contents.status != Journal::Contents::Status::Recoverable)
        QVERIFY(!contents.errorString.isEmpty());
}

void JournalTest::recordsThatDoNotFit_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QStringList>("cards"); // recovered; none when it is not to be used

    const QStringList ab{"A", "B"};
    QTest::newRow("a deleted card restored to its place (the fixture is sound)")
            << sealedJournal({snapshotOf(ab, 0, -1, {{1, "X"}}), Payload(Payload::Restored).add(qint32(1))})
            << QStringList{"A", "X", "B"};
    QTest::newRow("a deleted card far before the deck, then restored")
            << sealedJournal({snapshotOf(ab, 0, -1, {{-100000000, "X"}}),
                              Payload(Payload::Restored).add(qint32(-100000000))})
            << QStringList();
    QTest::newRow("a deleted card far behind the deck")
            << sealedJournal({snapshotOf(ab, 0, -1, {{100000000, "X"}})}) << QStringList();
    QTest::newRow("the card on display past the end")
            << sealedJournal({snapshotOf(ab, 7, -1, {})}) << QStringList();
    QTest::newRow("a new card's place past the end")
            << sealedJournal({snapshotOf(ab, -1, 3, {})}) << QStringList();
    QTest::newRow("a restore at another place than the card's")
            << sealedJournal({snapshotOf(ab, 0, -1, {{1, "X"}}), Payload(Payload::Restored).add(qint32(0))})
            << QStringList();
    const auto together = [](qint32 at, qint32 count, const QStringList &cards) {
        Payload record(Payload::InsertedCards);
        record.add(at).add(count);
        for (const QString &card : cards)
            record.add(card);
        return record;
    };
    QTest::newRow("cards inserted together (the fixture is sound)")
            << sealedJournal({snapshotOf(ab, 0, -1, {}), together(1, 2, {"X", "Y"})})
            << QStringList{"A", "X", "Y", "B"};
    QTest::newRow("cards inserted together past the end")
            << sealedJournal({snapshotOf(ab, 0, -1, {}), together(3, 1, {"X"})}) << QStringList();
    QTest::newRow("cards inserted together, more counted than the record holds")
            << sealedJournal({snapshotOf(ab, 0, -1, {}), together(1, 1000, {"X"})}) << QStringList();
    QTest::newRow("cards inserted together, none of them")
            << sealedJournal({snapshotOf(ab, 0, -1, {}), together(1, 0, {})}) << QStringList();
    QTest::newRow("an update past the end")
            << sealedJournal({snapshotOf(ab, 0, -1, {}),
                              Payload(Payload::Updated).add(qint32(2)).add(QStringLiteral("C"))})
            << QStringList();
    QTest::newRow("an insertion before the first card")
            << sealedJournal({snapshotOf(ab, 0, -1, {}),
                              Payload(Payload::Inserted).add(qint32(-1)).add(QStringLiteral("C"))})
            << QStringList();
    QTest::newRow("a deletion of a card that is not there")
            << sealedJournal({snapshotOf(ab, 0, -1, {}), Payload(Payload::Deleted).add(qint32(5))})
            << QStringList();
    QTest::newRow("typing into a card past the end")
            << sealedJournal({snapshotOf(ab, 0, -1, {}),
                              Payload(Payload::Typed).add(qint32(4)).add(qint32(-1)).add(QStringLiteral("t"))})
            << QStringList();
    QTest::newRow("a later good change does not make up for a bad one")
            << sealedJournal({snapshotOf(ab, 0, -1, {}),
                              Payload(Payload::Updated).add(qint32(0)).add(QStringLiteral("A1")),
                              Payload(Payload::Deleted).add(qint32(9)),
                              Payload(Payload::Updated).add(qint32(0)).add(QStringLiteral("A2"))})
            << QStringList();
}

// A whole record with the right checksum that does not fit the deck means
// the journal is not what Zelk wrote: it is refused as a whole, never
// replayed half-way, and never crashes the reader.
void JournalTest::recordsThatDoNotFit()
{
    QFETCH(QByteArray, journal);
    QFETCH(QStringList, cards);
    const Journal::Contents contents = Journal::decode(journal);
    if (cards.isEmpty()) {
        QCOMPARE(contents.status, Journal::Contents::Status::Unreadable);
        QVERIFY(!contents.errorString.isEmpty());
        QCOMPARE(contents.deck.size(), 0);
    } else {
        QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
        QCOMPARE(contents.deck.cards(), cards);
    }
}

void JournalTest::cardsOnDiskComeBack_data()
{
    QTest::addColumn<QStringList>("cards");       // the deck's
    QTest::addColumn<QStringList>("cardsOnDisk"); // the cards as last read or written

    // Cards long enough that a copy of the deck would show in the journal's size.
    QStringList onDisk;
    for (int i = 0; i < 100; ++i)
        onDisk.append(QStringLiteral("Card %1\n").arg(i) + QString(200, QLatin1Char('a' + i % 26)));
    QStringList updated = onDisk;
    updated[40] = QStringLiteral("Card 40, changed");
    QStringList inserted = onDisk;
    inserted.insert(40, QStringLiteral("New card"));
    QStringList deleted = onDisk;
    deleted.removeAt(40);
    QStringList reversed = onDisk;
    std::reverse(reversed.begin(), reversed.end());
    QStringList repeated = onDisk;
    repeated[1] = repeated[0] = QStringLiteral("Same");

    QTest::newRow("no change") << onDisk << onDisk;
    QTest::newRow("a card updated") << updated << onDisk;
    QTest::newRow("a card inserted") << inserted << onDisk;
    QTest::newRow("a card deleted") << deleted << onDisk;
    QTest::newRow("every card elsewhere") << reversed << onDisk;
    QTest::newRow("cards the deck no longer holds") << QStringList{"Other"} << onDisk;
    QTest::newRow("a card twice on disk") << onDisk << repeated;
    // The deck shares its large card with the cards on disk, and holds its
    // small one only as an equal text: the large one still costs no text.
    const QString large(3000, QChar(0x20AC));
    QTest::newRow("a card shared, behind one merely equal")
            << QStringList{large, QString(1, u'b')} << QStringList{QString(1, u'b'), large};
    QTest::newRow("none on disk, an untitled deck") << onDisk << QStringList();
}

// The cards on disk come back as they were, and cost the journal only the
// text of those that the deck does not hold as well.
void JournalTest::cardsOnDiskComeBack()
{
    QFETCH(QStringList, cards);
    QFETCH(QStringList, cardsOnDisk);
    Deck::Snapshot snapshot;
    snapshot.cards = cards;
    snapshot.cardsOnDisk = cardsOnDisk;
    snapshot.format = CardFormat::Utf8;
    // Versions merged in come back too: a conflict copy already merged is
    // not offered again after a recovery.
    snapshot.mergedFrom = {0x0123456789abcdefULL, ~quint64(0)};
    Deck deck = Deck::fromSnapshot(snapshot);
    JournalWriter writer;
    QVERIFY_OK(writer.resume(DeckCursor(deck), 1));
    QVERIFY_OK(writer.flush());

    const Journal::Contents contents = Journal::read(writer.path());
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QVERIFY(contents.knowsCardsOnDisk);
    QCOMPARE(contents.deck.cards(), cards);
    QCOMPARE(contents.deck.cardsOnDisk(), cardsOnDisk);
    QCOMPARE(contents.deck.mergedFrom(), snapshot.mergedFrom);

    qint64 textBytes = 0;
    for (const QString &card : std::as_const(cards))
        textBytes += card.toUtf8().size();
    for (const QString &card : std::as_const(cardsOnDisk)) {
        if (!cards.contains(card))
            textBytes += card.toUtf8().size();
    }
    constexpr qint64 BytesPerCard = 12;
    const qint64 size = QFileInfo(writer.path()).size();
    QVERIFY2(size < textBytes + BytesPerCard * (cards.size() + cardsOnDisk.size()) + 256,
             qPrintable(QStringLiteral("%1 bytes for %2 of text").arg(size).arg(textBytes)));
}

void JournalTest::cardsOnDiskInASnapshot_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<bool>("recoverable");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QStringList>("cardsOnDisk");

    const QStringList ab{"A", "B"};
    const Payload snapshot = snapshotOf(ab, 0, -1, {});
    QTest::newRow("an index and a text (the fixture is sound)")
            << sealedJournal({withCardsOnDisk(snapshot, 1, 2, {{1, {}}, {-1, "C"}})}, 3) << true
            << true << QStringList{"B", "C"};
    QTest::newRow("none known") << sealedJournal({withCardsOnDisk(snapshot, 0, 0, {})}, 3) << true
                                << false << QStringList();
    QTest::newRow("format 2, which keeps none") << sealedJournal({snapshot}, 2) << true << false
                                                << QStringList();
    QTest::newRow("an index past the last card")
            << sealedJournal({withCardsOnDisk(snapshot, 1, 1, {{2, {}}})}, 3) << false << false
            << QStringList();
    QTest::newRow("an index below -1")
            << sealedJournal({withCardsOnDisk(snapshot, 1, 1, {{-2, {}}})}, 3) << false << false
            << QStringList();
    QTest::newRow("neither known nor unknown")
            << sealedJournal({withCardsOnDisk(snapshot, 2, 0, {})}, 3) << false << false
            << QStringList();
    QTest::newRow("more cards than the record holds")
            << sealedJournal({withCardsOnDisk(snapshot, 1, 1000000, {{0, {}}})}, 3) << false
            << false << QStringList();
    QTest::newRow("format 3 without them")
            << sealedJournal({snapshot}, 3) << false << false << QStringList();
}

// A snapshot whose cards on disk do not fit its deck is not what Zelk
// wrote: the journal is refused as a whole.
void JournalTest::cardsOnDiskInASnapshot()
{
    QFETCH(QByteArray, journal);
    QFETCH(bool, recoverable);
    QFETCH(bool, known);
    QFETCH(QStringList, cardsOnDisk);
    const Journal::Contents contents = Journal::decode(journal);
    QCOMPARE(contents.status == Journal::Contents::Status::Recoverable, recoverable);
    QCOMPARE(contents.knowsCardsOnDisk, known);
    QCOMPARE(contents.deck.cardsOnDisk(), cardsOnDisk);
    if (recoverable) {
        QCOMPARE(contents.deck.cards(), (QStringList{"A", "B"}));
    } else {
        QCOMPARE(contents.errorString, QStringLiteral("its first record is damaged"));
        QCOMPARE(contents.deck.size(), 0);
    }
}

void JournalTest::mergeWithTheFileAsItIsNow_data()
{
    QTest::addColumn<QString>("journal");  // "kept", or "format 2" for one without them
    QTest::addColumn<QByteArray>("fileNow"); // empty: the file is gone
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("cardsOnDisk");
    QTest::addColumn<QList<int>>("report"); // cards changed, added, deleted, kept twice
    QTest::addColumn<int>("cardOnDisplay");

    // The journal: card 2 of One, Two, Three, Four changed, card 3 on display.
    const QByteArray unchanged("One\x7fTwo\x7fThree\x7f" "Four\x7f");
    const QStringList ours{"One", "Two, changed", "Three", "Four"};
    QTest::newRow("file unchanged") << "kept" << unchanged << false << ours
                                    << QStringList{"One", "Two", "Three", "Four"}
                                    << QList<int>{0, 0, 0, 0} << 2;
    QTest::newRow("another card changed")
            << "kept" << QByteArray("One\x7fTwo\x7fThree\x7f" "Four, theirs\x7f") << true
            << QStringList{"One", "Two, changed", "Three", "Four, theirs"}
            << QStringList{"One", "Two", "Three", "Four, theirs"} << QList<int>{1, 0, 0, 0} << 2;
    QTest::newRow("a card inserted before the one on display, one deleted")
            << "kept" << QByteArray("One\x7fTwo\x7fNew\x7fThree\x7f") << true
            << QStringList{"One", "Two, changed", "New", "Three"}
            << QStringList{"One", "Two", "New", "Three"} << QList<int>{0, 1, 1, 0} << 3;
    QTest::newRow("the card on display deleted")
            << "kept" << QByteArray("One\x7fTwo\x7f" "Four\x7f") << true
            << QStringList{"One", "Two, changed", "Four"} << QStringList{"One", "Two", "Four"}
            << QList<int>{0, 0, 1, 0} << 2;
    QTest::newRow("the same card changed")
            << "kept" << QByteArray("One\x7fTwo, theirs\x7fThree\x7f" "Four\x7f") << true
            << QStringList{"One", "Two, changed", "Two, theirs", "Three", "Four"}
            << QStringList{"One", "Two, theirs", "Three", "Four"} << QList<int>{1, 0, 0, 1} << 3;
    QTest::newRow("file gone") << "kept" << QByteArray() << false << ours
                               << QStringList{"One", "Two", "Three", "Four"}
                               << QList<int>{0, 0, 0, 0} << 2;
    QTest::newRow("format 2, file changed")
            << "format 2" << QByteArray("One\x7fTwo\x7fThree\x7f" "Four, theirs\x7f") << false << ours
            << QStringList() << QList<int>{0, 0, 0, 0} << 2;
    QTest::newRow("format 2, file unchanged: its cards become the base")
            << "format 2" << unchanged << false << ours
            << QStringList{"One", "Two", "Three", "Four"} << QList<int>{0, 0, 0, 0} << 2;
}

// What another program did to the file since the journal began is merged
// in on the cards the journal kept, the card on display staying on display;
// without those cards, or without the file, the deck stays as recovered.
void JournalTest::mergeWithTheFileAsItIsNow()
{
    QFETCH(QString, journal);
    QFETCH(QByteArray, fileNow);
    QFETCH(bool, merged);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, cardsOnDisk);
    QFETCH(QList<int>, report);
    QFETCH(int, cardOnDisplay);

    const QByteArray original("One\x7fTwo\x7fThree\x7f" "Four\x7f");
    const QStringList ours{"One", "Two, changed", "Three", "Four"};
    const bool changedByOthers = !fileNow.isEmpty() && fileNow != original;
    Deck deck = openedDeck(cardfile, original);
    const QString path = Journal::pathFor(cardfile);
    {
        DeckCursor cursor(deck);
        Recorder recorder(cursor);
        cursor.showCard(1);
        cursor.storeText(QStringLiteral("Two, changed"));
        cursor.showCard(2);
        QVERIFY_OK(recorder.writer.recordTyping(cursor, QStringLiteral("Three")));
        recorder.writer.close();
    }
    if (journal == QLatin1String("format 2")) {
        const Fingerprint onDisk = deck.fileOnDisk();
        const QString absolute = QFileInfo(cardfile).absoluteFilePath();
        Payload snapshot(Payload::Snapshot);
        snapshot.add(qint32(1)).add(absolute).add(absolute);
        snapshot.add(quint8(1)).add(onDisk.size).add(onDisk.modifiedMs).add(onDisk.contentHash);
        snapshot.add(qint32(1)).add(quint8(0)).add(qint32(2)).add(qint32(-1));
        snapshot.add(qint32(ours.size()));
        for (const QString &card : ours)
            snapshot.add(card);
        snapshot.add(qint32(0));
        writeBytes(path, sealedJournal({snapshot}));
    }
    if (fileNow.isEmpty())
        QVERIFY(QFile::remove(cardfile));
    else if (changedByOthers)
        writeBytes(cardfile, fileNow);

    Journal::Contents contents = Journal::read(path);
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    const SyncPlan::RecoveryMerge merge = SyncPlan::meetFileAfterRecovery(
            contents.cardfile, &contents.deck, &contents.knowsCardsOnDisk, &contents.place);
    QCOMPARE(merge.merged, merged);
    QCOMPARE(contents.deck.cards(), cards);
    QCOMPARE(contents.deck.cardsOnDisk(), cardsOnDisk);
    QCOMPARE(contents.knowsCardsOnDisk, !cardsOnDisk.isEmpty());
    QVERIFY(contents.deck.isModified());
    QCOMPARE(contents.place.card, cardOnDisplay);
    QCOMPARE((QList<int>{merge.report.changed, merge.report.added, merge.report.deleted,
                         int(merge.report.conflicts.size())}),
             report);
    // Merged, the deck stems from the file as it is now; otherwise from the
    // file the journal began with.
    QCOMPARE(contents.deck.changedOnDisk(), !merged && changedByOthers);
    if (merged)
        QVERIFY(contents.deck.fileOnDisk() == Fingerprint::ofFile(cardfile));
    else
        QVERIFY(contents.deck.fileOnDisk() == deck.fileOnDisk());
}

namespace {

QSemaphore snapshotBegun;
QSemaphore snapshotMayGoOn;

void holdSnapshot()
{
    snapshotBegun.release();
    snapshotMayGoOn.acquire();
}

} // namespace

// The first change of a large deck hands its snapshot to the writer's
// thread and returns while the snapshot is still being written; the changes
// behind it wait their turn, and a flush finds all of them on disk.
void JournalTest::firstChangeDoesNotWaitForTheDisk()
{
    QStringList cards;
    for (int i = 0; i < 20000; ++i)
        cards.append(QStringLiteral("Card %1\nSome text of the card").arg(i));
    QVERIFY_OK(CardfileStore::write(cardfile, cards, SaveFormat::Utf8));
    Deck deck;
    QVERIFY(deck.open(cardfile, Deck::Source::Cardfile).ok);
    DeckCursor cursor(deck);
    JournalWriter writer;
    Journal::setSnapshotHook(holdSnapshot);
    const auto unhook = qScopeGuard([] {
        snapshotMayGoOn.release(100);
        Journal::setSnapshotHook(nullptr);
    });

    QVERIFY(deck.updateCard(0, QStringLiteral("Card 0, changed")));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 0, deck.cards().at(0)}));
    QVERIFY(snapshotBegun.tryAcquire(1, 10000));
    // The thread is held inside the snapshot: nothing is on disk yet.
    QVERIFY(writer.isOpen());
    QVERIFY(!QFile::exists(writer.path()));
    cursor.showCard(5);
    QVERIFY(deck.deleteCard(5));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Deleted, 5, {}}));
    QVERIFY_OK(writer.recordTyping(cursor, QStringLiteral("Typed")));
    QVERIFY(!QFile::exists(writer.path()));

    snapshotMayGoOn.release();
    QVERIFY_OK(writer.flush());
    const Journal::Contents contents = Journal::read(writer.path());
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QStringList expected = deck.cards();
    expected[cursor.currentCard()] = QStringLiteral("Typed");
    QVERIFY(contents.deck.cards() == expected);
    QCOMPARE(contents.changes, 3);
    QVERIFY(contents.deck.cardsOnDisk() == cards);

    // A discard drops what still waits, and nothing is written after it.
    QVERIFY(deck.updateCard(1, QStringLiteral("Card 1, changed")));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Reset, -1, {}}));
    QVERIFY(snapshotBegun.tryAcquire(1, 10000));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 1, deck.cards().at(1)}));
    const QString path = writer.path();
    snapshotMayGoOn.release();
    writer.discard();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(StateFolder::path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void JournalTest::firstChangeLeavesTheDeckItsOwnList_data()
{
    QTest::addColumn<bool>("afterSave");
    QTest::addColumn<QString>("firstChange");
    // Whether the journal's snapshot, while it is being written, shares no
    // list with the deck: the next store then copies no list.
    QTest::addColumn<bool>("ownList");
    for (const bool afterSave : {false, true}) {
        const char *after = afterSave ? "after a save" : "after an open";
        QTest::addRow("update %s", after) << afterSave << "update" << true;
        QTest::addRow("typing %s", after) << afterSave << "typing" << true;
        QTest::addRow("insertion %s", after) << afterSave << "insert" << false;
        QTest::addRow("deletion %s", after) << afterSave << "delete" << false;
        QTest::addRow("two updates %s", after) << afterSave << "two updates" << false;
    }
}

// The journal begins with the cards on disk where the deck holds them, or
// one update behind them: whatever it began with, what it gives back is the
// deck as it was.
void JournalTest::firstChangeLeavesTheDeckItsOwnList()
{
    QFETCH(bool, afterSave);
    QFETCH(QString, firstChange);
    QFETCH(bool, ownList);
    Deck deck = openedDeck(cardfile, "One\x7fTwo\x7fThree\x7f");
    DeckCursor cursor(deck);
    JournalWriter writer;
    const auto record = [&](DeckChange::Kind kind, int index) {
        return writer.recordChange(cursor, DeckChange{kind, index, deck.cards().value(index)});
    };
    if (afterSave) {
        QVERIFY(deck.updateCard(2, QStringLiteral("Three, saved")));
        QVERIFY(deck.deleteCard(0));
        QVERIFY_OK(deck.save(cardfile, CardFormat::Ascii));
    }
    const QStringList onDisk = deck.cardsOnDisk();
    QCOMPARE(onDisk, deck.cards());
    QCOMPARE(deck.changesSinceDisk(), 0);
    QVERIFY(!deck.cards().isSharedWith(deck.cardsOnDisk()));
    Journal::setSnapshotHook(holdSnapshot);
    const auto unhook = qScopeGuard([] {
        snapshotMayGoOn.release(100);
        Journal::setSnapshotHook(nullptr);
    });

    cursor.showCard(1);
    if (firstChange == QLatin1String("typing")) {
        QVERIFY_OK(writer.recordTyping(cursor, QStringLiteral("Typed")));
    } else if (firstChange == QLatin1String("insert")) {
        QVERIFY(deck.insertCard(1, QStringLiteral("Inserted")));
        QVERIFY_OK(record(DeckChange::Kind::Inserted, 1));
    } else if (firstChange == QLatin1String("delete")) {
        QVERIFY(deck.deleteCard(1));
        QVERIFY_OK(record(DeckChange::Kind::Deleted, 1));
    } else {
        QVERIFY(deck.updateCard(1, QStringLiteral("Changed")));
        if (firstChange == QLatin1String("two updates"))
            QVERIFY(deck.updateCard(0, QStringLiteral("Changed too")));
        QVERIFY_OK(record(DeckChange::Kind::Updated, 1));
    }
    QVERIFY(snapshotBegun.tryAcquire(1, 10000));
    QCOMPARE(deck.cards().isDetached(), ownList);
    QVERIFY(deck.updateCard(0, QStringLiteral("Stored while the snapshot is written")));
    QVERIFY_OK(record(DeckChange::Kind::Updated, 0));
    QCOMPARE(deck.cardsOnDisk(), onDisk);

    snapshotMayGoOn.release();
    QVERIFY_OK(writer.flush());
    const Journal::Contents contents = Journal::read(writer.path());
    writer.discard();
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    // The store after the typing takes the place of the text typed.
    QCOMPARE(contents.deck.cards(), deck.cards());
    QCOMPARE(contents.deck.cardsOnDisk(), onDisk);
    QCOMPARE(contents.deck.deletedCards(), deck.deletedCards());
    QCOMPARE(contents.changes, firstChange == QLatin1String("typing") ? 1 : 2);
}

namespace {

qint64 lengthOf(const QStringList &cards)
{
    qint64 length = 0;
    for (const QString &card : cards)
        length += card.size();
    return length;
}

QString randomCard(QRandomGenerator &random)
{
    const QString letters = QStringLiteral("ab \n\u00e9\U0001F600\x7f");
    QString card;
    for (int k = int(random.bounded(9)); k > 0; --k)
        card += letters.at(int(random.bounded(int(letters.size()))));
    return card;
}

} // namespace

// Held against a count of every list after each change of many random
// sequences; the bound a snapshot is first reckoned with, taken from those
// lengths, never falls short of the exact range found later.
void JournalTest::textLengthsFollowEveryChange()
{
    QRandomGenerator random(17);
    for (int round = 0; round < 60; ++round) {
        Deck deck = openedDeck(cardfile, "One\x7fTw\xc3\xa9\x7f\x7fThree\x7f");
        for (int step = 0; step < 40; ++step) {
            const int at = int(random.bounded(deck.size() + 1));
            switch (random.bounded(9)) {
            case 0: (void)deck.updateCard(at, randomCard(random)); break;
            case 1: (void)deck.insertCard(at, randomCard(random)); break;
            case 2: (void)deck.deleteCard(at); break;
            case 3: (void)deck.restoreDeletedCard(); break;
            case 4: QVERIFY_OK(deck.save(cardfile, CardFormat::Utf8)); break;
            case 5: deck.takeMergedCards(QStringList{randomCard(random), deck.cards().value(at)}); break;
            case 6: deck.replaceDocument(Deck::fromSnapshot(deck.snapshot())); break;
            case 7: {
                Deck fromDisk;
                QVERIFY(deck.readFileOnDisk(&fromDisk).ok);
                if (random.bounded(2))
                    deck.takeVersionFromDisk(fromDisk);
                else
                    deck.takeMergeWithDisk(deck.cards() + QStringList{randomCard(random)}, fromDisk);
                break;
            }
            default: QVERIFY(deck.open(cardfile, Deck::Source::Cardfile).ok); break;
            }
            qint64 deleted = 0;
            for (const DeletedCard &card : deck.deletedCards())
                deleted += card.text.size();
            const Deck::TextLengths lengths = deck.textLengths();
            QCOMPARE(lengths.cards, lengthOf(deck.cards()));
            QCOMPARE(lengths.cardsOnDisk, lengthOf(deck.cardsOnDisk()));
            QCOMPARE(lengths.deleted, deleted);
            QCOMPARE(qint64(deck.characterCount()), lengths.cards);

            // The deck as it is, and its cards on disk in place of its cards.
            for (const bool onDisk : {false, true}) {
                JournalFormat::SnapshotRecord record;
                record.deck = onDisk ? deck.snapshotOfCardsOnDisk() : deck.snapshot();
                record.absolutePath = QFileInfo(cardfile).absoluteFilePath();
                Deck::TextLengths recorded = lengths;
                if (onDisk)
                    recorded.cards = lengths.cardsOnDisk;
                const qint64 bound = JournalFormat::snapshotBytesBound(record, recorded, onDisk);
                if (JournalFormat::knowsCardsOnDisk(record.deck))
                    record.sharedOnDisk = JournalFormat::sharedCards(record.deck.cards,
                                                                     record.deck.cardsOnDisk);
                QVERIFY(JournalFormat::snapshotSizeRange(record).most <= bound);
            }
        }
    }
}

// A journal of format 1 kept a content hash that held only within its run:
// it is still read, and the file counts as unchanged when its size and time
// are as recorded.
void JournalTest::journalOfAnEarlierFormat()
{
    writeBytes(cardfile, "One\x7f");
    const Fingerprint onDisk = Fingerprint::ofFile(cardfile);
    Payload snapshot(Payload::Snapshot);
    const QString absolute = QFileInfo(cardfile).absoluteFilePath();
    snapshot.add(qint32(1)).add(absolute).add(absolute);
    snapshot.add(quint8(1)).add(onDisk.size).add(onDisk.modifiedMs).add(quint64(12345));
    snapshot.add(qint32(2)).add(quint8(0)).add(qint32(0)).add(qint32(-1));
    snapshot.add(qint32(1)).add(QStringLiteral("One, changed")).add(qint32(0));
    QByteArray journal = sealedJournal({snapshot});
    journal.replace("ZELK-JOURNAL 2", "ZELK-JOURNAL 1");
    QVERIFY(QDir().mkpath(StateFolder::path()));
    const QString path = Journal::pathFor(cardfile);
    writeBytes(path, journal);

    Journal::Contents contents = Journal::read(path);
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(), QStringList{QStringLiteral("One, changed")});
    QVERIFY(!contents.deck.changedOnDisk());

    // Changed since, at the same size: the recorded time no longer matches.
    writeBytes(cardfile, "Two\x7f");
    QFile file(cardfile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(onDisk.modifiedMs + 5000),
                             QFileDevice::FileModificationTime));
    file.close();
    contents = Journal::read(path);
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QVERIFY(contents.deck.changedOnDisk());
}

void JournalTest::formatNumberInASnapshot_data()
{
    QTest::addColumn<qint32>("number");     // stored for the deck's format
    QTest::addColumn<bool>("recoverable");
    QTest::addColumn<CardFormat>("format"); // the recovered deck's

    QTest::newRow("0: no format yet") << 0 << true << CardFormat::None;
    QTest::newRow("1: ASCII") << 1 << true << CardFormat::Ascii;
    QTest::newRow("2: UTF-8") << 2 << true << CardFormat::Utf8;
    QTest::newRow("3: the text export, which no deck is in") << 3 << false << CardFormat::None;
    QTest::newRow("past the last format") << 4 << false << CardFormat::None;
    QTest::newRow("negative") << -1 << false << CardFormat::None;
}

// Journals written by earlier builds hold formats by these numbers, and a
// number that no deck can have means the snapshot is not to be trusted.
void JournalTest::formatNumberInASnapshot()
{
    QFETCH(qint32, number);
    QFETCH(bool, recoverable);
    QFETCH(CardFormat, format);

    Deck::Snapshot snapshot;
    snapshot.cards = QStringList{QStringLiteral("A")};
    snapshot.format = CardFormat::Utf8;
    Deck deck = Deck::fromSnapshot(snapshot);
    const DeckCursor cursor(deck);
    JournalWriter writer;
    QVERIFY_OK(writer.resume(cursor, 1));
    writer.close();
    QByteArray bytes = readAll(Journal::pathFor(QString()));

    // The only record is the snapshot of an untitled deck: its type, time,
    // change count, two empty names, the fingerprint and then the format.
    const qsizetype payload = bytes.indexOf('\n') + 1 + 8;
    constexpr qsizetype FormatAt = 1 + 8 + 4 + 4 + 4 + 1 + 8 + 8 + 8;
    QCOMPARE(bytes.mid(payload + FormatAt, 4), QByteArray("\x02\0\0\0", 4));
    putLittleEndian(bytes, payload + FormatAt, quint32(number));
    putLittleEndian(bytes, payload - 4, crc32Of(QByteArrayView(bytes).sliced(payload)));

    const Journal::Contents contents = Journal::decode(bytes);
    QCOMPARE(contents.status == Journal::Contents::Status::Recoverable, recoverable);
    if (recoverable) {
        QCOMPARE(contents.deck.format(), format);
        QCOMPARE(contents.deck.cards(), snapshot.cards);
    } else {
        QVERIFY(!contents.errorString.isEmpty());
    }
}

void JournalTest::unusableJournalIsSetAside()
{
    QVERIFY(QDir().mkpath(StateFolder::path()));
    const QString path = Journal::pathFor(cardfile);
    writeBytes(path, "ZELK-JOURNAL 1\ngarbage");
    const QString aside = Journal::setAside(path);
    QVERIFY(!aside.isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readAll(aside), QByteArray("ZELK-JOURNAL 1\ngarbage"));
    // A second one the same second does not replace the first.
    writeBytes(path, "second");
    const QString secondAside = Journal::setAside(path);
    QVERIFY(!secondAside.isEmpty());
    QVERIFY(secondAside != aside);
    QCOMPARE(readAll(aside), QByteArray("ZELK-JOURNAL 1\ngarbage"));
}

void JournalTest::journalIsPrivateAndNamedFromThePath()
{
    QList<QStringList> decks;
    QList<qint64> sizes;
    writeThreeChanges(&decks, &sizes);
    const QString path = Journal::pathFor(cardfile);
    QCOMPARE(QFileInfo(path).absolutePath(), stateHome.path() + QStringLiteral("/zelk"));
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QCOMPARE(::stat(QFile::encodeName(StateFolder::path()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));

    // Another file of the same name elsewhere has a journal of its own, and
    // a relative name finds the journal of its absolute path.
    QVERIFY(Journal::pathFor(files.filePath(QStringLiteral("sub/deck.zlk"))) != path);
    QVERIFY(Journal::pathFor(QString()) != path);
    QVERIFY(QDir::setCurrent(files.path()));
    QCOMPARE(Journal::pathFor(QStringLiteral("deck.zlk")), path);
}

void JournalTest::discardRemovesTheJournal()
{
    Deck deck = openedDeck(cardfile, "A\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    cursor.storeText(QStringLiteral("B"));
    const QString path = Journal::pathFor(cardfile);
    QVERIFY(QFile::exists(path));
    recorder.writer.discard();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(Journal::read(path).status, Journal::Contents::Status::Missing);
    QCOMPARE(QDir(StateFolder::path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void JournalTest::secondWriterNeverTakesTheJournal()
{
    Deck one = openedDeck(cardfile, "A\x7f");
    Deck two = one;
    DeckCursor oneCursor(one);
    DeckCursor twoCursor(two);
    Recorder first(oneCursor);
    Recorder second(twoCursor);
    oneCursor.storeText(QStringLiteral("first"));
    const QString path = Journal::pathFor(cardfile);
    QVERIFY(Journal::isInUse(path));
    twoCursor.storeText(QStringLiteral("second"));
    QCOMPARE(first.errors, QStringList());
    QCOMPARE(second.errors.size(), 1);
    QVERIFY(!second.writer.isOpen());
    QCOMPARE(second.writer.path(), QString());
    // The second writer's discard (its deck saved, or its changes thrown
    // away) leaves the first one's journal and lock alone.
    second.writer.discard();
    QVERIFY(QFile::exists(path));
    QVERIFY(Journal::isInUse(path));
    oneCursor.storeText(QStringLiteral("first again"));
    QCOMPARE(first.errors, QStringList());
    first.writer.close();
    QCOMPARE(Journal::read(path).deck.cards(), QStringList{QStringLiteral("first again")});
}

// Reached through a linked folder or directly, a cardfile has one journal
// and one version history, so that a crash journal is offered either way
// and two windows never both journal it. A journal that an earlier version
// named after the linked path is still found.
void JournalTest::everyStateFileOfACardfileHasOneName()
{
    QVERIFY(QDir(files.path()).mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(files.filePath(QStringLiteral("real")), files.filePath(QStringLiteral("linked"))));
    const QString real = files.filePath(QStringLiteral("real/deck.zlk"));
    const QString linked = files.filePath(QStringLiteral("linked/deck.zlk"));
    QCOMPARE(Journal::pathFor(linked), Journal::pathFor(real));
    QCOMPARE(StateFolder::cardfileKey(linked), StateFolder::cardfileKey(real));
    QCOMPARE(Journal::formerPathFor(real), QString());
    QVERIFY(!Journal::formerPathFor(linked).isEmpty());
    QVERIFY(Journal::formerPathFor(linked) != Journal::pathFor(linked));

    Deck one = openedDeck(real, "A\x7f");
    Deck two = openedDeck(linked, "A\x7f");
    DeckCursor oneCursor(one);
    DeckCursor twoCursor(two);
    Recorder first(oneCursor);
    Recorder second(twoCursor);
    oneCursor.storeText(QStringLiteral("first"));
    twoCursor.storeText(QStringLiteral("second"));
    QCOMPARE(first.errors, QStringList());
    QCOMPARE(second.errors, QStringList{"another Zelk window keeps the journal of this deck"});
    first.writer.close();
    QCOMPARE(Journal::read(Journal::pathFor(linked)).deck.cards(), QStringList{"first"});
}

// A window killed on a full disk leaves its lock behind, and the lock of a
// dead process may then not be removable: the journal is offered all the
// same, and a new writer does not blame another window.
void JournalTest::deadWindowsLockHidesNothing()
{
    QList<QStringList> decks;
    QList<qint64> sizes;
    writeThreeChanges(&decks, &sizes);
    const QString path = Journal::pathFor(cardfile);

    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    writeBytes(path + QStringLiteral(".lock"),
             QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8()
                     + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
    // Where Qt would take the right to remove a stale lock, something stands.
    QVERIFY(QDir().mkpath(path + QStringLiteral(".lock.rmlock")));

    QVERIFY(!Journal::isInUse(path));
    QCOMPARE(Journal::read(path).deck.cards(), decks.last());
    JournalWriter writer;
    Deck recovered = Journal::read(path).deck;
    const Status refused = writer.resume(DeckCursor(recovered), 3);
    QVERIFY2(refused.reason().startsWith(QStringLiteral("cannot write in the folder")),
             qPrintable(refused.reason()));

    // The lock of a live process does hide it.
    writeBytes(path + QStringLiteral(".lock"),
             QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                     + QCoreApplication::applicationName().toUtf8() + '\n'
                     + QSysInfo::machineHostName().toUtf8() + '\n');
    QVERIFY(Journal::isInUse(path));
}

void JournalTest::keptJournalIsNotOverwritten()
{
    QList<QStringList> decks;
    QList<qint64> sizes;
    writeThreeChanges(&decks, &sizes);
    const QString path = Journal::pathFor(cardfile);
    const QByteArray kept = readAll(path);

    Deck deck = openedDeck(cardfile, "Fresh\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    cursor.storeText(QStringLiteral("Fresh, changed"));
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(readAll(path), kept);
}

// A journal kept for later moves out of the way under a name of its own:
// a new journal of the same cardfile begins beside it, and a discard of
// that one leaves it alone.
void JournalTest::journalKeptForLater()
{
    QList<QStringList> decks;
    QList<qint64> sizes;
    writeThreeChanges(&decks, &sizes);
    const QString path = Journal::pathFor(cardfile);
    const QByteArray earlier = readAll(path);
    QCOMPARE(Journal::keptFor(cardfile), QStringList());

    const QString kept = Journal::keep(path);
    QVERIFY(!kept.isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(Journal::keptFor(cardfile), QStringList{kept});
    QCOMPARE(Journal::keptFor(QString()), QStringList());

    Deck deck = openedDeck(cardfile, "One\x7fTwo\x7fThree\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    cursor.storeText(QStringLiteral("New session"));
    QCOMPARE(recorder.errors, QStringList());
    QVERIFY(QFile::exists(path));
    recorder.writer.discard();
    QCOMPARE(readAll(kept), earlier);

    // Several kept journals come latest first.
    writeThreeChanges(&decks, &sizes);
    const QString second = Journal::keep(path);
    QVERIFY(!second.isEmpty() && second != kept);
    QCOMPARE(Journal::keptFor(cardfile), (QStringList{second, kept}));
}

void JournalTest::foreignStateFolderIsNeverUsed_data()
{
    addForeignStateRows("journal", StateLock::Beside);
}

// What another user could have put into the state folder is never read:
// neither a planted journal nor one in a folder others may write. A FIFO is
// refused without waiting for a writer.
void JournalTest::foreignStateFolderIsNeverUsed()
{
    QFETCH(QString, what);
    QList<QStringList> decks;
    QList<qint64> sizes;
    writeThreeChanges(&decks, &sizes);
    const QString path = Journal::pathFor(cardfile);
    MAKE_FOREIGN(what, path);

    if (what == QLatin1String("lock fifo")) {
        // The journal itself is sound and offered; no writer waits on the lock.
        QVERIFY(!Journal::isInUse(path));
        QCOMPARE(Journal::read(path).deck.cards(), decks.last());
        JournalWriter writer;
        Deck recovered = Journal::read(path).deck;
        QVERIFY(writer.resume(DeckCursor(recovered), 3).failed());
        QVERIFY(QFile::remove(path + QStringLiteral(".lock")));
        return;
    }

    const Journal::Contents contents = Journal::read(path);
    QCOMPARE(contents.status, Journal::Contents::Status::Unreadable);
    QVERIFY(!contents.errorString.isEmpty());
    QCOMPARE(contents.deck.size(), 0);
    QCOMPARE(StateFolder::distrustReason().isEmpty(), !folderIsForeign(what));

    // Nor is a journal begun in a foreign folder.
    if (folderIsForeign(what)) {
        JournalWriter writer;
        Deck deck(QStringList{QStringLiteral("A")});
        QVERIFY(writer.resume(DeckCursor(deck), 1).failed());
        QVERIFY(!writer.isOpen());
    }
    ownFolderAgain(StateFolder::path());
}

void JournalTest::largeJournalIsCompacted()
{
    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    const QString filler(1000, QLatin1Char('x'));
    qint64 largest = 0;
    for (int i = 0; i < 300; ++i) {
        cursor.showCard(i % 2);
        cursor.storeText(filler + QString::number(i));
        largest = std::max(largest, QFileInfo(recorder.writer.path()).size());
    }
    QCOMPARE(recorder.errors, QStringList());
    // 300 records of 2 kB would be 600 kB; compacted it stays near the limit.
    QVERIFY2(largest < 200 * 1024, qPrintable(QString::number(largest)));
    QVERIFY_OK(recorder.writer.recordTyping(cursor, QStringLiteral("typed")));
    recorder.writer.close();
    const Journal::Contents contents = Journal::read(Journal::pathFor(cardfile));
    QCOMPARE(contents.deck.cards(), (QStringList{filler + "298", "typed"}));
    QCOMPARE(contents.changes, 301);
    QCOMPARE(QDir(StateFolder::path()).entryList({QStringLiteral("*.new")}, QDir::Files), QStringList());
}

void JournalTest::lackOfSpaceIsReported_data()
{
    QTest::addColumn<bool>("snapshot"); // the write that meets the end of the space; else a record
    QTest::addColumn<int>("room");      // bytes the file it goes to may still take

    QTest::newRow("no room for a snapshot") << true << 0;
    QTest::newRow("a snapshot cut short") << true << 40;
    QTest::newRow("no room for a record") << false << 0;
    QTest::newRow("a record cut short") << false << 5;
}

// A write that the disk cuts short, here a file that may grow no further,
// says why as the system did, both to the window and to a flush; the
// journal on disk stays whole, and once there is room again the next
// change makes it whole with everything.
void JournalTest::lackOfSpaceIsReported()
{
    QFETCH(bool, snapshot);
    QFETCH(int, room);

    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f");
    DeckCursor cursor(deck);
    JournalWriter writer;
    QStringList told;
    writer.setOutcomeHandler([&told](const Status &status) { told.append(status.reason()); });
    QVERIFY(deck.updateCard(0, QStringLiteral("A1")));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 0, "A1"}));
    QVERIFY_OK(writer.flush());
    const QString path = writer.path();
    const QByteArray earlier = readAll(path);

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto restoreLimit = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &before); });
    rlimit full = before;
    // A snapshot goes into a new file beside the journal; a record behind it.
    full.rlim_cur = rlim_t((snapshot ? 0 : earlier.size()) + room);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    told.clear();
    if (snapshot) {
        QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Reset, -1, {}}));
    } else {
        QVERIFY(deck.updateCard(1, QStringLiteral("B1")));
        QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 1, "B1"}));
    }
    const Status flushed = writer.flush();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    QCOMPARE(flushed.reason(), QStringLiteral("File too large"));
    QCOMPARE(told, QStringList{QStringLiteral("File too large")});
    QVERIFY(!writer.isOpen());

    if (snapshot)
        QCOMPARE(readAll(path), earlier);
    const Journal::Contents kept = Journal::read(path);
    QCOMPARE(kept.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(kept.deck.cards(), (QStringList{"A1", "B"}));
    QCOMPARE(kept.droppedBytes, snapshot ? 0 : room);
    QCOMPARE(QDir(StateFolder::path()).entryList({QStringLiteral("*.new")}, QDir::Files), QStringList());

    QVERIFY(deck.updateCard(0, QStringLiteral("A2")));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 0, "A2"}));
    QVERIFY_OK(writer.flush());
    QCOMPARE(told.last(), QString());
    QCOMPARE(Journal::read(path).deck.cards(), deck.cards());
    writer.close();
}

void JournalTest::journalStaysWithinItsLargestSize_data()
{
    QTest::addColumn<QString>("changes"); // "stored", "typed", or "added and deleted" (and stored)
    QTest::addColumn<QString>("text");    // what a change writes, with its number behind it

    // Three bytes each in UTF-8.
    const QChar euro(0x20AC);
    QTest::newRow("cards stored") << "stored" << QString(1000, u'x');
    QTest::newRow("cards stored, beyond ASCII") << "stored" << QString(400, euro);
    QTest::newRow("large cards stored, each record a good part of the journal")
            << "stored" << QString(1500, euro);
    QTest::newRow("text typed") << "typed" << QString(400, euro);
    QTest::newRow("large text typed") << "typed" << QString(1500, euro);
    QTest::newRow("cards added, deleted, restored and stored")
            << "added and deleted" << QString(300, euro);
}

// However many changes it records, the journal never grows past its largest
// size: before a record would take it there, it is written anew as one
// snapshot. Read back with that size, it holds every change, at every step.
void JournalTest::journalStaysWithinItsLargestSize()
{
    QFETCH(QString, changes);
    QFETCH(QString, text);

    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f" "C\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    recorder.writer.setLargestSize(SmallJournal);
    QStringList told;
    recorder.writer.setOutcomeHandler([&told](const Status &status) {
        if (status.failed())
            told.append(status.reason());
    });
    const QString path = Journal::pathFor(cardfile);
    constexpr int Changes = 40;
    qint64 size = 0;
    bool rewritten = false;
    for (int i = 0; i < Changes; ++i) {
        const QString written = text + QString::number(i);
        QStringList expected;
        if (changes == QLatin1String("stored")) {
            cursor.showCard(i % deck.size());
            cursor.storeText(written);
        } else if (changes == QLatin1String("typed")) {
            QVERIFY_OK(recorder.writer.recordTyping(cursor, written));
            QVERIFY_OK(recorder.writer.flush());
            expected = deck.cards();
            expected[cursor.currentCard()] = written;
        } else if (i % 4 == 0) {
            cursor.beginNewCard();
            cursor.storeText(written);
        } else if (i % 4 == 1) {
            QVERIFY(cursor.deleteCurrentCard());
        } else if (i % 4 == 2) {
            QVERIFY(cursor.restoreDeletedCard() >= 0);
        } else {
            cursor.storeText(written);
        }
        if (expected.isEmpty())
            expected = deck.cards();
        QCOMPARE(recorder.errors, QStringList());
        const qint64 before = size;
        size = QFileInfo(path).size();
        QVERIFY2(size <= SmallJournal, qPrintable(QStringLiteral("%1 bytes after change %2").arg(size).arg(i)));
        rewritten = rewritten || size < before;
        const Journal::Contents contents = Journal::read(path, SmallJournal);
        QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
        QVERIFY(contents.deck.cards() == expected);
        if (changes != QLatin1String("typed"))
            QCOMPARE(contents.changes, i + 1);
    }
    QCOMPARE(told, QStringList());
    QVERIFY(rewritten);
    QCOMPARE(newFiles(), QStringList());
    // A journal larger than the reader takes is refused.
    const Journal::Contents tooLarge = Journal::read(path, size - 1);
    QCOMPARE(tooLarge.status, Journal::Contents::Status::Unreadable);
    QCOMPARE(tooLarge.errorString, QStringLiteral("it is too large"));
}

void JournalTest::recordsBehindASnapshotBeingWritten_data()
{
    // The snapshot that the records go behind is being written; or it waits
    // for an earlier one, as after a reset.
    QTest::addColumn<bool>("waiting");
    QTest::newRow("a snapshot being written") << false;
    QTest::newRow("a snapshot waiting for another") << true;
}

// The records handed over while a snapshot is still to be written count it
// as large as it may turn out: none of them takes the journal past its
// largest size, and the window never waits for the snapshot.
void JournalTest::recordsBehindASnapshotBeingWritten()
{
    QFETCH(bool, waiting);
    snapshotBegun.tryAcquire(snapshotBegun.available());
    snapshotMayGoOn.tryAcquire(snapshotMayGoOn.available());
    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f");
    DeckCursor cursor(deck);
    JournalWriter writer;
    writer.setLargestSize(SmallJournal);
    QStringList told;
    writer.setOutcomeHandler([&told](const Status &status) {
        if (status.failed())
            told.append(status.reason());
    });
    Journal::setSnapshotHook(holdSnapshot);
    const auto unhook = qScopeGuard([] {
        Journal::setSnapshotHook(nullptr);
        snapshotMayGoOn.release(100);
    });

    // A snapshot of more than half the journal, and records behind it that
    // would fill the journal on their own no more than the snapshot leaves.
    const QString large(3000, QChar(0x20AC));
    const QString medium(250, QChar(0x20AC));
    QVERIFY(deck.updateCard(0, large));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 0, large}));
    QVERIFY(snapshotBegun.tryAcquire(1, 10000));
    if (waiting)
        QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Reset, -1, {}}));
    QString typed;
    for (int i = 0; i < 13; ++i) {
        const QString text = medium + QString::number(i);
        QVERIFY(deck.updateCard(1, text));
        QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 1, text}));
        typed = QStringLiteral("typed %1").arg(i);
        QVERIFY_OK(writer.recordTyping(cursor, typed));
    }
    QVERIFY(!QFile::exists(writer.path()));

    snapshotMayGoOn.release(100);
    QVERIFY_OK(writer.flush());
    QCOMPARE(told, QStringList());
    QVERIFY(QFileInfo(writer.path()).size() <= SmallJournal);
    const Journal::Contents contents = Journal::read(writer.path(), SmallJournal);
    QCOMPARE(contents.status, Journal::Contents::Status::Recoverable);
    QCOMPARE(contents.deck.cards(), (QStringList{typed, medium + QStringLiteral("12")}));
    QCOMPARE(newFiles(), QStringList());
    writer.close();
    Journal::setSnapshotHook(nullptr);
    snapshotBegun.tryAcquire(snapshotBegun.available());
}

// The text being typed can go away without a deck to write a snapshot of
// (a new card left empty): the journal keeps room for the record that says
// so, even when the typing fills it to the last byte.
void JournalTest::roomForDroppingTypedText()
{
    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f");
    DeckCursor cursor(deck);
    Recorder recorder(cursor);
    recorder.writer.setLargestSize(SmallJournal);
    const QString path = Journal::pathFor(cardfile);
    // An update's record: the frame, its type and time, the card and the
    // text's length; a typing record has a new card's place as well.
    constexpr qint64 UpdateRecord = 8 + 1 + 8 + 4 + 4;
    constexpr qint64 TypingRecord = UpdateRecord + 4;
    constexpr qint64 RoomForTyping = 500;
    for (int i = 0; QFileInfo(path).size() < SmallJournal - 2000; ++i)
        cursor.storeText(QString(1000, u'x') + QString::number(i));
    cursor.storeText(QString(SmallJournal - RoomForTyping - QFileInfo(path).size() - UpdateRecord, u'y'));
    QCOMPARE(recorder.errors, QStringList());
    QCOMPARE(QFileInfo(path).size(), SmallJournal - RoomForTyping);

    QVERIFY_OK(recorder.writer.recordTyping(cursor, QString(RoomForTyping - TypingRecord, u'z')));
    QVERIFY_OK(recorder.writer.flush());
    QVERIFY_OK(recorder.writer.recordTypingDropped());
    QVERIFY_OK(recorder.writer.flush());
    QVERIFY(QFileInfo(path).size() <= SmallJournal);
    QCOMPARE(Journal::read(path, SmallJournal).deck.cards(), deck.cards());
}

void JournalTest::deckTooLargeForTheJournal_data()
{
    QTest::addColumn<bool>("earlier"); // a journal was written before the change
    QTest::addColumn<bool>("typed");   // the text is only typed; else stored
    QTest::addColumn<QString>("text");

    // Longer than the journal may be; and shorter, but half as large again in UTF-8.
    const QString ascii(SmallJournal, u'x');
    const QString euro(SmallJournal / 2, QChar(0x20AC));
    QTest::newRow("the first change") << false << false << ascii;
    QTest::newRow("the first change, beyond ASCII") << false << false << euro;
    QTest::newRow("a later change") << true << false << ascii;
    QTest::newRow("a later change, beyond ASCII") << true << false << euro;
    QTest::newRow("text typed") << true << true << euro;
}

// A deck whose snapshot alone would take the journal past its largest size
// is not journaled: the window hears why, and a journal written before stays
// whole on disk as it was, with no new file beside it. Once the deck is
// small enough again, the next change journals it anew.
void JournalTest::deckTooLargeForTheJournal()
{
    QFETCH(bool, earlier);
    QFETCH(bool, typed);
    QFETCH(QString, text);

    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f");
    DeckCursor cursor(deck);
    JournalWriter writer;
    writer.setLargestSize(SmallJournal);
    QStringList told;
    writer.setOutcomeHandler([&told](const Status &status) { told.append(status.reason()); });
    const QString path = Journal::pathFor(cardfile);
    QByteArray before;
    if (earlier) {
        QVERIFY(deck.updateCard(0, QStringLiteral("A1")));
        QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 0, "A1"}));
        QVERIFY_OK(writer.flush());
        before = readAll(path);
        told.clear();
    }

    if (typed) {
        cursor.showCard(1);
        QVERIFY_OK(writer.recordTyping(cursor, text));
    } else {
        QVERIFY(deck.updateCard(1, text));
        QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 1, text}));
    }
    QCOMPARE(writer.flush().reason(), SmallJournalTooLarge);
    QCOMPARE(told, QStringList{SmallJournalTooLarge});
    QVERIFY(!writer.isOpen());
    QCOMPARE(newFiles(), QStringList());
    if (earlier) {
        QCOMPARE(readAll(path), before);
        QCOMPARE(Journal::read(path, SmallJournal).deck.cards(), (QStringList{"A1", "B"}));
    } else {
        QVERIFY(!QFile::exists(path));
    }

    if (typed)
        QVERIFY_OK(writer.recordTypingDropped());
    QVERIFY(deck.updateCard(1, QStringLiteral("B2")));
    QVERIFY_OK(writer.recordChange(cursor, DeckChange{DeckChange::Kind::Updated, 1, "B2"}));
    QVERIFY_OK(writer.flush());
    QCOMPARE(told.last(), QString());
    QCOMPARE(Journal::read(path, SmallJournal).deck.cards(), deck.cards());
    writer.close();
}

void JournalTest::restoreBringsBackTheLatestDeletionFirst()
{
    Deck deck(QStringList{"A", "B", "C", "D", "E"});
    DeckCursor cursor(deck);
    cursor.showCard(1);
    QVERIFY(!deck.canRestoreCard());
    QVERIFY(cursor.deleteCurrentCard()); // B
    cursor.showCard(2);
    QVERIFY(cursor.deleteCurrentCard()); // D
    cursor.showCard(0);
    QVERIFY(cursor.deleteCurrentCard()); // A
    QCOMPARE(deck.cards(), (QStringList{"C", "E"}));

    const QList<std::pair<int, QStringList>> expected = {
        {0, {"A", "C", "E"}},
        {2, {"A", "C", "D", "E"}},
        {1, {"A", "B", "C", "D", "E"}},
    };
    for (const auto &[index, cards] : expected) {
        QVERIFY(deck.canRestoreCard());
        QCOMPARE(cursor.restoreDeletedCard(), index);
        QCOMPARE(cursor.currentCard(), index);
        QCOMPARE(deck.cards(), cards);
        QVERIFY(deck.isModified());
    }
    QVERIFY(!deck.canRestoreCard());
    QCOMPARE(deck.restoreDeletedCard(), -1);
    QCOMPARE(deck.size(), 5);
}

void JournalTest::nothingToRestoreAfterOpening()
{
    Deck deck = openedDeck(cardfile, "A\x7f" "B\x7f");
    DeckCursor cursor(deck);
    QVERIFY(cursor.deleteCurrentCard());
    QVERIFY(deck.canRestoreCard());
    QVERIFY(deck.open(cardfile, Deck::Source::Cardfile).ok);
    QVERIFY(!deck.canRestoreCard());
}

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
