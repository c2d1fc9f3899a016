// The local history of a cardfile's versions: what it keeps and drops,
// that its files read back as written, and that a file that is damaged,
// cut short, linked or not the user's own is never used and never stops
// the next version from being recorded.

#include "core/base/fingerprint.h"
#include "core/base/statefolder.h"
#include "core/sync/localhistory.h"
#include "core/sync/localhistorydisk.h"
#include "core/sync/localhistoryfile.h"
#include "sealedbytes.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>
#include <map>

#include <sys/stat.h>
#include <utime.h>

using LocalHistory::Entry;
using LocalHistory::History;
using LocalHistory::Kind;
using LocalHistory::Limits;

namespace {

// Versions are named by a word; their hash follows from it.
quint64 hashOf(const QString &version)
{
    // The hash is taken from the word and not from the cards, so a test may give one version any
    // deck it likes. Two entries of the same word share a hash, and with it one card set file,
    // whatever their times are.
    FingerprintBuilder builder;
    builder.addData(version.toUtf8());
    return builder.result().contentHash;
}

QStringList cardsOf(const QString &version, int count = 2)
{
    // Each card holds a line break, a two-byte letter and a character outside the Basic
    // Multilingual Plane, so a length counted in UTF-16 units instead of UTF-8 bytes would show.
    // "V0 card 0" and the rest come to 41 bytes in UTF-8. The word stands in each card, so decks
    // of different versions differ unless they are empty.
    QStringList cards;
    for (int i = 0; i < count; ++i)
        cards.append(QStringLiteral("%1 card %2\nwith a second line, ü and 😀").arg(version).arg(i));
    return cards;
}

Entry entryOf(const QString &version, qint64 time, const QStringList &parents = {}, Kind kind = Kind::Saved)
{
    // The card count and the card flag are left as Entry sets them; a test that cares about the
    // count sets it itself. The parents get a time one less than the entry's own, whatever time
    // they were recorded at, so they match an earlier entry by hash and not necessarily by time.
    Entry entry;
    entry.record.version = {hashOf(version), time};
    for (const QString &parent : parents)
        entry.record.parents.append({hashOf(parent), time - 1});
    entry.kind = kind;
    return entry;
}

QString cardSetName(const QString &version)
{
    // Sixteen lowercase hexadecimal digits, filled up with zeros on the left: a hash of 0xabc
    // gives "0000000000000abc". The tests look for card set files under this name, so it must stay
    // the same as the one the history gives them.
    return QStringLiteral("%1").arg(hashOf(version), 16, 16, QLatin1Char('0'));
}

// These headers are spelled out here instead of being taken from the code under test, so that a
// change of the format on disk makes the tests fail. The index header is 15 bytes long and the
// card set header 13; the lengths at which the damage tests cut files follow from that.
const QByteArray IndexHeader = QByteArrayLiteral("ZELK-HISTORY 1\n");
const QByteArray CardSetHeader = QByteArrayLiteral("ZELK-CARDS 1\n");

// Appends one index entry in the layout of the file: hash, time, parent count, the parents, kind,
// card count, card flag. An override of -1 means the entry's own value. The parent count can be
// overridden without changing the parents that follow, which is how a count that does not fit its
// data is made. Without parents an entry takes 27 bytes, and each parent adds 16.
Bytes &indexEntry(Bytes &bytes, const Entry &entry, int parentCount = -1, int kind = -1, int hasCards = -1)
{
    bytes.u64(entry.record.version.hash).u64(quint64(entry.record.version.time));
    bytes.u8(quint8(parentCount >= 0 ? parentCount : entry.record.parents.size()));
    for (const VersionRef &parent : entry.record.parents)
        bytes.u64(parent.hash).u64(quint64(parent.time));
    return bytes.u8(quint8(kind >= 0 ? kind : int(entry.kind)))
            .u64(quint64(entry.cardCount))
            .u8(quint8(hasCards >= 0 ? hasCards : int(entry.hasCards)));
}

QByteArray cardSetFile(const QStringList &cards)
{
    // Built from the byte helpers and not from LocalHistoryFile's encoder, so the encoder can be
    // held against it.
    return sealedFile(CardSetHeader, cardBytes(cards));
}

// A text of random code points, each of a random UTF-8 length, and no
// unpaired surrogate.
QString randomText(QRandomGenerator &random, int most)
{
    // The samples cover each UTF-8 length from one to four bytes and its edges: U+07FF is the last
    // code point of two bytes, U+0800 the first of three, U+10FFFF the last there is. U+FFFD is
    // among them because a real replacement character in a card must survive as it is.
    static const char32_t Samples[] = {U'a', U'\n', U'\t', U'~', U'é', U'ß', U'Ω', U'€', U'中', U'\uFFFD',
                                       U'😀', U'\U0010FFFF', U'\u0800', U'\u07FF'};
    QString text;
    // The upper end of bounded() is exclusive, so the added one lets the text reach its full
    // length. Zero is possible too and gives an empty card.
    const int length = random.bounded(most + 1);
    for (int i = 0; i < length; ++i) {
        const char32_t c = Samples[random.bounded(int(std::size(Samples)))];
        text.append(QString::fromUcs4(&c, 1));
    }
    return text;
}

QStringList randomDeck(QRandomGenerator &random, int mostCards, int mostLength)
{
    // A count of zero is allowed and gives a deck without cards, which is a card set of its own
    // and not the same as having no cards.
    QStringList cards;
    const int count = random.bounded(mostCards + 1);
    for (int i = 0; i < count; ++i)
        cards.append(randomText(random, mostLength));
    return cards;
}

void setAge(const QString &path, qint64 seconds)
{
    // Both the access and the modification time are moved back. The tests use it to make a file
    // look long abandoned, or to see later whether a file was written again, since a fresh write
    // would bring its time back to now.
    const time_t then = time_t(QDateTime::currentSecsSinceEpoch() - seconds);
    const struct utimbuf times = {then, then};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// The names and bytes of every file under the folder.
std::map<QString, QByteArray> filesUnder(const QString &folder)
{
    // Tests compare two of these maps to show that a refused record changed nothing. A folder
    // without files leaves no trace in the map, so a newly made empty folder would not be noticed.
    std::map<QString, QByteArray> files;
    const QDir::Filters filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo &info : QDir(folder).entryInfoList(filter)) {
        // A link to a folder is not followed but listed with its target, as "-> " and the path. So
        // a link that was replaced by a real folder shows up as a difference, and a link that
        // leads back up cannot make the walk endless.
        if (info.isDir() && !info.isSymLink()) {
            for (const auto &[name, bytes] : filesUnder(info.filePath()))
                files[info.fileName() + QLatin1Char('/') + name] = bytes;
        } else {
            files[info.fileName()] =
                    info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8() : readBytes(info.filePath());
        }
    }
    return files;
}

} // namespace

// Each test, and each row of a test with data, starts from an empty state folder and an empty
// folder for files. Most write through LocalHistory::record, change the files on disk by hand
// where needed, and look at the outcome through a freshly loaded History, so nothing held in
// memory can hide what is on disk.
class LocalHistoryTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir stateHome;
    QTemporaryDir files;
    // The path whose history is kept. No test here writes the cardfile itself; the history is
    // found by its path alone.
    QString cardfile;
    QString folder;

    // A null list of cards records the version without cards, which is not the same as a pointer
    // to an empty list. A failure inside this helper returns from the helper and not from the
    // test, so a caller that goes on in a loop has to ask QTest::currentTestFailed().
    void record(const Entry &entry, const QStringList *cards, const Limits &limits = Limits());
    void recordVersions(const QStringList &versions, const Limits &limits);
    QStringList versionsWithCards(const History &history, const QStringList &versions);
    QStringList cardSetFiles();

private slots:
    void initTestCase();
    void init();
    void entriesAndCardsReadBackAsRecorded();
    void sameRecordReplacesTheOldEntry();
    void cardSetsReadBackOnRandomDecks();
    void cardSetSizeAgreesWithTheEncoding();
    void unpairedSurrogatesBecomeReplacementCharacters();
    void boundsKeepTheNewest_data();
    void boundsKeepTheNewest();
    void boundsFollowAPlainModel();
    void versionPastTheLimitIsIndexedWithoutCards();
    void damagedIndexIsIgnored_data();
    void damagedIndexIsIgnored();
    void damagedCardSetIsIgnored_data();
    void damagedCardSetIsIgnored();
    void foreignFilesAreNeverUsed_data();
    void foreignFilesAreNeverUsed();
    void foreignFolderIsNeverUsed_data();
    void foreignFolderIsNeverUsed();
    void unnamedFilesAreRemoved();
    void firstFormatFileIsRemoved();
    void untrustedStateFolderIsNeitherReadNorWritten();
    void killedWriteLeavesOldOrNewIndex_data();
    void killedWriteLeavesOldOrNewIndex();
};

void LocalHistoryTest::record(const Entry &entry, const QStringList *cards, const Limits &limits)
{
    QVERIFY_OK(LocalHistory::record(cardfile, entry, cards, limits));
}

// One saved version a word, each made from the one before, with its cards.
void LocalHistoryTest::recordVersions(const QStringList &versions, const Limits &limits)
{
    // The times go up by one from 1000 and each version names the one before as its parent, so the
    // order of recording, the order of time and the line of descent agree.
    for (qsizetype i = 0; i < versions.size(); ++i) {
        const QStringList cards = cardsOf(versions[i]);
        record(entryOf(versions[i], 1000 + i, i > 0 ? QStringList{versions[i - 1]} : QStringList()), &cards, limits);
        if (QTest::currentTestFailed())
            return;
    }
}

// Of the versions, those whose cards the history keeps and reads back.
QStringList LocalHistoryTest::versionsWithCards(const History &history, const QStringList &versions)
{
    // The result lists the versions in the order asked for. Where hasCards() and cards() disagree,
    // a text that is no version's name goes into the list, so the caller's comparison fails and
    // prints which version it was.
    QStringList kept;
    for (const QString &version : versions) {
        const std::optional<QStringList> cards = history.cards(hashOf(version));
        if (cards != std::nullopt && cards == cardsOf(version))
            kept.append(version);
        if (history.hasCards(hashOf(version)) != (cards != std::nullopt))
            kept.append(QStringLiteral("<%1: hasCards but no cards, or cards but not hasCards>").arg(version));
    }
    return kept;
}

QStringList LocalHistoryTest::cardSetFiles()
{
    // Hidden files are listed too, so a temporary file left behind after a record would count as
    // one too many and fail the comparison.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("index"));
    return names;
}

void LocalHistoryTest::initTestCase()
{
    QVERIFY(stateHome.isValid() && files.isValid());
    // This has to come before folderOf(), whose answer lies under the state folder. It keeps the
    // tests away from the real history of whoever runs them, and child processes inherit it, so
    // the child that is killed works on the same folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    cardfile = files.filePath(QStringLiteral("deck.zlk"));
    folder = LocalHistoryDisk::folderOf(cardfile);
}

void LocalHistoryTest::init()
{
    // QTest calls this before each test and each data row. The state folder is only removed,
    // because recording makes it when it is needed; a test that writes into it by hand has to make
    // it first. The files folder is made again at once.
    QDir(StateFolder::path()).removeRecursively();
    QDir(files.path()).removeRecursively();
    QVERIFY(QDir().mkpath(files.path()));
}

// Every field of every entry, the cards of each version that has them, and
// nothing of another cardfile; private files in a private folder, even
// under a umask that lets everybody in.
void LocalHistoryTest::entriesAndCardsReadBackAsRecorded()
{
    // With a umask of 0 the system takes no permission bits away, so the modes checked at the end
    // are those the history asked for itself. It is put back before anything is checked, because a
    // failed check leaves the function early.
    const mode_t umaskBefore = ::umask(0);
    QList<Entry> recorded;
    QStringList parents;
    const Kind kinds[] = {Kind::Read, Kind::Saved, Kind::Merged, Kind::Recovered};
    // Eighteen entries are just enough to pass the limit on parents: the last one, V17, is
    // recorded with seventeen and must come back with V0 to V15. Twelve of the eighteen are given
    // cards, and among those V0, V5 and V15 have an empty deck.
    for (int i = 0; i < 18; ++i) {
        const QString version = QStringLiteral("V%1").arg(i);
        // The first time is -5, before the epoch, and the last is near 17 million million, so a
        // time that lost its sign or its upper half on the way to the file would be noticed.
        Entry entry = entryOf(version, -5 + qint64(i) * 1000000000000, parents, kinds[i % 4]);
        const QStringList cards = cardsOf(version, i % 5);
        // Versions 1, 4, 7 and so on come without cards. They lie between the others so that an
        // entry without cards must not use up one of the places for card sets.
        const bool withCards = i % 3 != 1;
        if (withCards)
            entry.cardCount = cards.size();
        record(entry, withCards ? &cards : nullptr);
        // A record names at most 16 parents.
        entry.record.parents = entry.record.parents.first(std::min<qsizetype>(parents.size(), 16));
        entry.hasCards = withCards;
        recorded.append(entry);
        parents.append(version);
    }
    // Only the newest card sets are kept.
    int newerSets = 0;
    // Walks from the newest entry back. The counter stands behind the && and moves only for
    // entries that were given cards, so the flag stays set for the newest KeptCardSets of those.
    // The card count is left alone: an entry whose cards were dropped still tells how many it had.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it)
        it->hasCards = it->hasCards && newerSets++ < LocalHistory::KeptCardSets;
    ::umask(umaskBefore);

    const History history = History::load(cardfile);
    QCOMPARE(history.entries().size(), recorded.size());
    QCOMPARE(history.records().size(), recorded.size());
    int withCards = 0;
    for (qsizetype i = 0; i < recorded.size(); ++i) {
        const Entry &got = history.entries()[i];
        QCOMPARE(got.record.version, recorded[i].record.version);
        QCOMPARE(got.record.parents, recorded[i].record.parents);
        QCOMPARE(history.records()[i].parents, recorded[i].record.parents);
        QCOMPARE(got.kind, recorded[i].kind);
        QCOMPARE(got.cardCount, recorded[i].cardCount);
        QCOMPARE(got.hasCards, recorded[i].hasCards);
        if (got.hasCards) {
            ++withCards;
            QCOMPARE(history.cards(got.record.version.hash), cardsOf(QStringLiteral("V%1").arg(i), i % 5));
        }
    }
    QCOMPARE(withCards, LocalHistory::KeptCardSets);
    QCOMPARE(history.entries().last().record.parents.size(), 16);
    QCOMPARE(cardSetFiles().size(), LocalHistory::KeptCardSets);

    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // The mask takes in the set-user, set-group and sticky bits as well, so the folder must have
    // exactly mode 0700.
    QCOMPARE(status.st_mode & 07777, mode_t(0700));
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QCOMPARE(::stat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
    }
    QVERIFY(History::load(files.filePath(QStringLiteral("other.zlk"))).entries().isEmpty());
    // The same cardfile reached through a linked folder has the same history. The folder's key
    // must therefore come from the resolved path, even though the cardfile itself does not exist
    // here.
    const QString linked = files.filePath(QStringLiteral("linked"));
    QVERIFY(QFile::link(files.path(), linked));
    QCOMPARE(History::load(linked + QStringLiteral("/deck.zlk")).entries().size(), recorded.size());
}

// The same record again is one entry, at its newest place; the same bytes
// at another time are another version, sharing the one card set.
void LocalHistoryTest::sameRecordReplacesTheOldEntry()
{
    const QStringList cards = cardsOf(QStringLiteral("A"));
    record(entryOf(QStringLiteral("A"), 10), &cards);
    const QString setPath = folder + QLatin1Char('/') + cardSetName(QStringLiteral("A"));
    // An hour back, so that a second write of the same card set would be seen by its time. The
    // check below allows ten minutes of slack, as the file must still be over 3000 seconds old.
    setAge(setPath, 3600);
    // The steps leave B at 20, then A at 10, then A at 30. The third record matches the first by
    // hash and time, so the old entry goes and the new one stands after B, although its time is
    // earlier: place follows the order of recording.
    record(entryOf(QStringLiteral("B"), 20, {QStringLiteral("A")}), nullptr);
    record(entryOf(QStringLiteral("A"), 10, {}, Kind::Read), nullptr);
    record(entryOf(QStringLiteral("A"), 30, {QStringLiteral("B")}), &cards);
    // Kept cards are never written again.
    QVERIFY(QFileInfo(setPath).lastModified().secsTo(QDateTime::currentDateTime()) > 3000);
    const History history = History::load(cardfile);
    QCOMPARE(history.entries().size(), 3);
    QCOMPARE(history.entries()[0].record.version.hash, hashOf(QStringLiteral("B")));
    QCOMPARE(history.entries()[1].kind, Kind::Read);
    // This entry was recorded with a null list and no count of its own. It still has its cards and
    // their count, since a kept card set belongs to the hash and serves each entry of that hash.
    QVERIFY(history.entries()[1].hasCards);
    QCOMPARE(history.entries()[1].cardCount, cards.size());
    QVERIFY(history.entries()[2].hasCards);
    QCOMPARE(history.cards(hashOf(QStringLiteral("A"))), cards);
    QCOMPARE(cardSetFiles(), QStringList{cardSetName(QStringLiteral("A"))});
}

// Random decks of random text, empty cards and empty decks among them,
// read back card for card, and laid out as the format says.
void LocalHistoryTest::cardSetsReadBackOnRandomDecks()
{
    // A fixed seed gives the same decks on each run, so a failing round can be reproduced.
    QRandomGenerator random(20270102);
    for (int round = 0; round < 300; ++round) {
        // Every third round allows cards of up to 200 characters, the others up to 8, so that
        // empty and very short cards stay frequent.
        const QStringList cards = randomDeck(random, 5, round % 3 == 0 ? 200 : 8);
        const std::optional<qint64> size = LocalHistoryFile::cardSetSize(cards, LocalHistory::LargestKeptCards);
        QVERIFY(size);
        const QByteArray file = LocalHistoryFile::encodeCardSet(cards, *size);
        QCOMPARE(file, cardSetFile(cards));
        QCOMPARE(LocalHistoryFile::decodeCardSet(file, LocalHistory::LargestKeptCards), cards);
        // The frame of a card set file is 29 bytes, the header of 13 and 16 more; what is left of
        // the file is the payload.
        QCOMPARE(LocalHistoryFile::cardSetPayloadLength(file), qint64(file.size() - 29));
    }
}

// Whether a deck fits a limit, held against the size of its encoding, on
// random decks and limits around that size; a fitting size is never less
// than the file takes.
void LocalHistoryTest::cardSetSizeAgreesWithTheEncoding()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        const QStringList cards = randomDeck(random, 4, 12);
        const qint64 payload = cardBytes(cards).size();
        // The limit lies up to 6 bytes from the payload's size in odd rounds and up to 18 in even
        // ones, in steps of three, so it often falls exactly on the size or one byte to either
        // side. An empty deck has a payload of 4 bytes, so its limit can come out negative and is
        // raised to 0.
        const qint64 limit = std::max<qint64>(0, payload + random.bounded(-6, 7) * (round % 2 ? 1 : 3));
        const std::optional<qint64> size = LocalHistoryFile::cardSetSize(cards, limit);
        QCOMPARE(size.has_value(), payload <= limit);
        // The size may be more than the file needs, because it can come from a quick upper bound,
        // but it must cover the file and stay within the limit. An encoder may thus reserve it
        // without growing.
        if (size)
            QVERIFY(*size >= 29 + payload && *size <= 29 + limit);
    }
}

// Each as the replacement character's three bytes, which the exact size
// counts when the rough bound does not settle it.
void LocalHistoryTest::unpairedSurrogatesBecomeReplacementCharacters()
{
    // None of the three surrogates has a partner: the "x" parts the first two, and the last two
    // stand in the wrong order, low before high.
    const QString broken = QString(QChar(0xD83D)) + QLatin1Char('x') + QChar(0xDE00) + QChar(0xD83D);
    // The card count, the card's length, then the text: three bytes for each replacement character
    // and one for the "x", 18 in all. With a limit of 18 the deck fits and with 17 it does not, so
    // an estimate in place of the exact count would fail one of the two checks.
    const qint64 payload = 4 + 4 + 3 + 1 + 3 + 3;
    QCOMPARE(LocalHistoryFile::cardSetSize({broken}, payload), std::optional<qint64>(29 + payload));
    QCOMPARE(LocalHistoryFile::cardSetSize({broken}, payload - 1), std::nullopt);
    const QByteArray file = LocalHistoryFile::encodeCardSet({broken}, 29 + payload);
    QCOMPARE(qint64(file.size()), 29 + payload);
    QCOMPARE(LocalHistoryFile::decodeCardSet(file, payload), QStringList{QStringLiteral("\uFFFDx\uFFFD\uFFFD")});
}

void LocalHistoryTest::boundsKeepTheNewest_data()
{
    QTest::addColumn<int>("keptEntries");
    QTest::addColumn<int>("keptCardSets");
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<int>("versions");
    QTest::addColumn<int>("expectedEntries");
    QTest::addColumn<int>("expectedCardSets");

    // A card set of the two cards of a version "V<n>" takes 94 bytes.
    QTest::newRow("within every bound") << 256 << 8 << LocalHistory::LargestKeptCards << 5 << 5 << 5;
    QTest::newRow("the default bounds") << LocalHistory::KeptEntries << LocalHistory::KeptCardSets
                                        << LocalHistory::LargestKeptCards << 300 << LocalHistory::KeptEntries
                                        << LocalHistory::KeptCardSets;
    QTest::newRow("entries beyond the bound") << 4 << 8 << qint64(1000) << 7 << 4 << 4;
    QTest::newRow("card sets beyond the bound") << 256 << 3 << qint64(1000) << 7 << 7 << 3;
    // The bound is on the payloads of all kept card sets together: three take 282 bytes, and a
    // fourth would make 376, past 350.
    QTest::newRow("bytes beyond the bound") << 256 << 8 << qint64(350) << 7 << 7 << 3;
    QTest::newRow("room for one card set") << 256 << 8 << qint64(110) << 7 << 7 << 1;
    // One set of 94 bytes is already past 60, so none is kept, but all three entries stay in the
    // index.
    QTest::newRow("no room for any") << 256 << 8 << qint64(60) << 3 << 3 << 0;
    QTest::newRow("a single entry") << 1 << 8 << qint64(1000) << 3 << 1 << 1;
}

// The newest entries, and the cards of the newest versions, within each
// bound; the card set files are exactly those the index names.
void LocalHistoryTest::boundsKeepTheNewest()
{
    QFETCH(int, keptEntries);
    QFETCH(int, keptCardSets);
    QFETCH(qint64, largest);
    QFETCH(int, versions);
    QFETCH(int, expectedEntries);
    QFETCH(int, expectedCardSets);
    // The same limits must be used for recording and for loading, as a reader holds the index and
    // the card sets against them too.
    const Limits limits{keptEntries, keptCardSets, largest};
    QStringList names;
    for (int i = 0; i < versions; ++i)
        names.append(QStringLiteral("V%1").arg(i));
    recordVersions(names, limits);
    if (QTest::currentTestFailed())
        return;
    const History history = History::load(cardfile, limits);
    QCOMPARE(history.entries().size(), expectedEntries);
    // Entries run from oldest to newest, so the first one tells where the cut fell: with 7
    // versions and 4 kept it is V3.
    QCOMPARE(history.entries().first().record.version.hash, hashOf(names.at(versions - expectedEntries)));
    const QStringList newest = names.mid(versions - expectedCardSets);
    QCOMPARE(versionsWithCards(history, names), newest);
    QStringList named;
    for (const QString &version : newest)
        named.append(cardSetName(version));
    named.sort();
    QStringList onDisk = cardSetFiles();
    onDisk.sort();
    QCOMPARE(onDisk, named);
}

// Random sequences of versions, some seen again, some recorded without
// cards, some too large, against a plain model of the bounds: the newest
// entries, and of the versions whose cards were given, the newest run that
// fits both bounds.
void LocalHistoryTest::boundsFollowAPlainModel()
{
    QRandomGenerator random(1234);
    for (int round = 0; round < 12; ++round) {
        // Called by hand because QTest runs it only once for the whole test, and each round needs
        // an empty history.
        init();
        const Limits limits{random.bounded(1, 12), random.bounded(1, 5), random.bounded(80, 700)};
        struct ModelEntry
        {
            QString version;
            qint64 time;
        };
        QList<ModelEntry> model;
        // The model of the card set files on disk. A version is in it once, however many entries
        // it has.
        std::map<QString, qint64> kept; // version -> payload size
        for (int step = 0; step < 30; ++step) {
            // The same version always has the same cards.
            const int number = random.bounded(8);
            const QString version = QStringLiteral("W%1").arg(number);
            // Eight versions and four times make 32 possible records, so over 30 steps the same
            // record comes again often enough to try the replacing of entries.
            const qint64 time = random.bounded(4);
            const bool withCards = random.bounded(3) != 0;
            // One to three cards, which make payloads of 49, 94 or 139 bytes. As the limit on
            // bytes starts at 80, some versions are too large for it on their own.
            const QStringList cards = cardsOf(version, 1 + number % 3);
            Entry entry = entryOf(version, time);
            record(entry, withCards ? &cards : nullptr, limits);
            if (QTest::currentTestFailed())
                return;

            model.removeIf([&](const ModelEntry &old) { return old.version == version && old.time == time; });
            model.append({version, time});
            const qint64 payload = cardBytes(cards).size();
            // Cards given once stay available to later records of the same version that come
            // without them. A deck past the limit on its own does not enter the model, so further
            // down it is passed over and does not end the run.
            if (withCards && !kept.count(version) && payload <= limits.largestKeptCards)
                kept[version] = payload;
            if (model.size() > limits.keptEntries)
                model.remove(0, model.size() - limits.keptEntries);
            // Built anew from the entries that are left, so a version whose last entry fell out of
            // the index loses its card set as well.
            std::map<QString, qint64> keptNow;
            qint64 total = 0;
            for (auto it = model.crbegin(); it != model.crend(); ++it) {
                if (!kept.count(it->version) || keptNow.count(it->version))
                    continue;
                // The run ends at the first set that does not fit, even if an older, smaller one
                // would. With a limit of 200 and sets of 139, 94 and 49 bytes from the newest
                // back, only the first is kept: 139 + 94 is too much, and the 49 is no longer
                // looked at. Going on here instead of stopping would keep it and no longer match.
                if (int(keptNow.size()) == limits.keptCardSets || total + kept[it->version] > limits.largestKeptCards)
                    break;
                keptNow[it->version] = kept[it->version];
                total += kept[it->version];
            }
            kept = keptNow;

            const History history = History::load(cardfile, limits);
            QCOMPARE(history.entries().size(), model.size());
            for (qsizetype i = 0; i < model.size(); ++i) {
                const Entry &got = history.entries()[i];
                QCOMPARE(got.record.version, (VersionRef{hashOf(model[i].version), model[i].time}));
                QCOMPARE(got.hasCards, kept.count(model[i].version) > 0);
            }
            QCOMPARE(qsizetype(cardSetFiles().size()), qsizetype(kept.size()));
            for (const auto &[keptVersion, size] : kept)
                QCOMPARE(qint64(QFileInfo(folder + QLatin1Char('/') + cardSetName(keptVersion)).size()), 29 + size);
        }
    }
}

// A version too large for the bound is indexed without its cards, and the
// cards kept of the versions before it stay.
void LocalHistoryTest::versionPastTheLimitIsIndexedWithoutCards()
{
    const Limits limits{256, 8, 300};
    recordVersions({QStringLiteral("A"), QStringLiteral("B")}, limits);
    // Three cards of 44 bytes with their lengths, and one of 200 euro signs at three bytes each,
    // make a payload of 740 bytes against a limit of 300. A and B take 92 bytes each and fit
    // together.
    const QStringList large = cardsOf(QStringLiteral("L"), 3) + QStringList{QString(200, QChar(0x20AC))};
    Entry entry = entryOf(QStringLiteral("L"), 5000);
    record(entry, &large, limits);
    const History history = History::load(cardfile, limits);
    QCOMPARE(history.entries().size(), 3);
    QVERIFY(!history.entries().last().hasCards);
    // The count is that of the cards given, so a reader can still tell how large the version was.
    QCOMPARE(history.entries().last().cardCount, large.size());
    QVERIFY(!history.cards(hashOf(QStringLiteral("L"))));
    QCOMPARE(versionsWithCards(history, {QStringLiteral("A"), QStringLiteral("B")}),
             (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + cardSetName(QStringLiteral("L"))));
}

void LocalHistoryTest::damagedIndexIsIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");

    // One parent and a card count, so that each part of an entry's layout is present. The payload
    // is 47 bytes, 4 for the number of entries and 43 for the entry, and the file with its frame
    // 78.
    Entry sound = entryOf(QStringLiteral("A"), 7, {QStringLiteral("P")});
    sound.cardCount = 3;
    Bytes one;
    one.u32(1);
    indexEntry(one, sound);
    const QByteArray file = sealedFile(IndexHeader, one.bytes);
    QTest::newRow("sound, as laid out here") << file << 1;
    // The cuts fall before the header, inside it, right after it at 15, after the whole frame at
    // 31, and after the number of entries at 35; then in the middle of the entry and one byte
    // before the end.
    for (const qsizetype size : {qsizetype(0), qsizetype(10), qsizetype(15), qsizetype(31), qsizetype(35),
                                 file.size() / 2, file.size() - 1})
        QTest::addRow("cut short at %lld bytes", qint64(size)) << file.first(size) << 0;
    QByteArray changed = file;
    changed[changed.size() - 5] = char(changed.at(changed.size() - 5) ^ 0x01);
    QTest::newRow("a byte changed") << changed << 0;
    QTest::newRow("a byte after the end") << file + "x" << 0;
    QTest::newRow("another format") << sealedFile("ZELK-HISTORY 2\n", one.bytes) << 0;
    QTest::newRow("a card set") << sealedFile(CardSetHeader, one.bytes) << 0;
    QTest::newRow("the old history") << sealedFile("ZELK-VERSIONS 1\n", one.bytes) << 0;

    // Sealed with a right checksum, but what they say does not fit.
    const auto withEntry = [&](int parents, int kind, int hasCards) {
        Bytes bytes;
        bytes.u32(1);
        return sealedFile(IndexHeader, indexEntry(bytes, sound, parents, kind, hasCards).bytes);
    };
    // The number of entries says two, and mid(4) leaves out the old number, so one entry follows.
    QTest::newRow("a count past the end") << sealedFile(IndexHeader, Bytes().u32(2).raw(one.bytes.mid(4)).bytes) << 0;
    QTest::newRow("more parents than a record holds") << withEntry(17, -1, -1) << 0;
    QTest::newRow("a parent count past the end") << withEntry(2, -1, -1) << 0;
    QTest::newRow("an unknown kind") << withEntry(-1, 4, -1) << 0;
    QTest::newRow("a flag neither 0 nor 1") << withEntry(-1, -1, 2) << 0;
    Entry negative = sound;
    negative.cardCount = -1;
    Bytes negativeBytes;
    negativeBytes.u32(1);
    QTest::newRow("a negative card count") << sealedFile(IndexHeader, indexEntry(negativeBytes, negative).bytes) << 0;
    Bytes tooMany;
    tooMany.u32(LocalHistory::KeptEntries + 1);
    // The loop includes its upper end, so the number of entries really matches the number stated,
    // one above the limit. The count itself is what must be refused, not a lack of data.
    for (int i = 0; i <= LocalHistory::KeptEntries; ++i)
        indexEntry(tooMany, sound);
    QTest::newRow("more entries than are kept") << sealedFile(IndexHeader, tooMany.bytes) << 0;
    QTest::newRow("larger than an index can be")
            << sealedFile(IndexHeader,
                      one.bytes + QByteArray(LocalHistoryFile::largestIndex(LocalHistory::KeptEntries), 'x'))
            << 0;
}

// Nothing is taken from a damaged index, and the next version recorded
// starts a sound one in its place.
void LocalHistoryTest::damagedIndexIsIgnored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    // The state folder was removed before the test and has to exist before the history folder can
    // be made in it.
    QVERIFY_OK(StateFolder::make());
    QVERIFY_OK(LocalHistoryDisk::make(folder));
    writeBytes(folder + QStringLiteral("/index"), bytes);
    const History before = History::load(cardfile);
    QCOMPARE(before.entries().size(), entries);
    if (entries == 1) {
        QCOMPARE(before.entries().first().record.parents.size(), 1);
        QCOMPARE(before.entries().first().cardCount, 3);
    }
    const QStringList cards = cardsOf(QStringLiteral("C"));
    record(entryOf(QStringLiteral("C"), 9, {QStringLiteral("A")}), &cards);
    const History after = History::load(cardfile);
    // A sound index keeps its entry beside the new one. From a damaged one nothing is carried
    // over, so the new version stands alone.
    QCOMPARE(after.entries().size(), entries + 1);
    QCOMPARE(after.cards(hashOf(QStringLiteral("C"))), cards);
}

void LocalHistoryTest::damagedCardSetIsIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");

    const QStringList cards = cardsOf(QStringLiteral("A"));
    const QByteArray file = cardSetFile(cards);
    QTest::newRow("sound, as laid out here") << file << true;
    // Inside the header at 12, one byte short of the frame at 28, and right after the number of
    // cards at 33.
    for (const qsizetype size : {qsizetype(0), qsizetype(12), qsizetype(28), qsizetype(33), file.size() / 2,
                                 file.size() - 1})
        QTest::addRow("cut short at %lld bytes", qint64(size)) << file.first(size) << false;
    QByteArray changed = file;
    changed[changed.size() - 2] = char(changed.at(changed.size() - 2) ^ 0x40);
    QTest::newRow("a byte changed") << changed << false;
    QTest::newRow("a byte after the end") << file + "x" << false;
    QTest::newRow("an index's header") << sealedFile(IndexHeader, cardBytes(cards)) << false;
    // The file is sound in itself and is refused only because the index says two cards.
    QTest::newRow("fewer cards than the index says") << cardSetFile(cards.first(1)) << false;
    QTest::newRow("a count past the end")
            << sealedFile(CardSetHeader, Bytes().u32(3).raw(cardBytes(cards).mid(4)).bytes) << false;
    // The first card is whole, with its 3 bytes. The second claims 100 while 5 are left, so a
    // reader has to hold each length against what remains before it takes the text.
    QTest::newRow("a card's length past the end")
            << sealedFile(CardSetHeader, Bytes().u32(2).u32(3).raw("abc").u32(100).raw("short").bytes) << false;
    // The extra byte is sealed with the rest, so length and checksum are right. Only a check that
    // the last card ends where the payload ends finds it.
    QTest::newRow("bytes after the last card") << sealedFile(CardSetHeader, cardBytes(cards) + "x") << false;
    // The two usual cards take 92 bytes and the third 304, so the payload of 396 is past the
    // test's limit of 300.
    QTest::newRow("larger than the bound")
            << cardSetFile(cardsOf(QStringLiteral("A"), 2) + QStringList{QString(300, 'x')}) << false;
}

// A card set that is damaged gives no cards; one cut short or too large is
// no card set at all, and the next record of its version writes it anew.
void LocalHistoryTest::damagedCardSetIsIgnored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    const Limits limits{256, 8, 300};
    const QStringList cards = cardsOf(QStringLiteral("A"));
    record(entryOf(QStringLiteral("A"), 1), &cards, limits);
    const QString path = folder + QLatin1Char('/') + cardSetName(QStringLiteral("A"));
    writeBytes(path, bytes);
    const History history = History::load(cardfile, limits);
    QCOMPARE(history.cards(hashOf(QStringLiteral("A"))).has_value(), read);
    if (read)
        QCOMPARE(history.cards(hashOf(QStringLiteral("A"))), cards);

    const QByteArray head = bytes.left(29);
    // This is what loading looks at to say whether a card set is there: the stated length must
    // match the file's size and be within the limit. The contents are checked when the cards are
    // read. A changed byte therefore leaves hasCards() true while cards() gives nothing, and for
    // such a file the test does not ask that the next record replaces it.
    const bool frameFits = bytes.size() >= 29 && LocalHistoryFile::cardSetPayloadLength(head) == bytes.size() - 29
            && bytes.size() - 29 <= limits.largestKeptCards;
    QCOMPARE(history.hasCards(hashOf(QStringLiteral("A"))), frameFits);
    record(entryOf(QStringLiteral("A"), 2), &cards, limits);
    if (!frameFits)
        QCOMPARE(History::load(cardfile, limits).cards(hashOf(QStringLiteral("A"))), cards);
}

void LocalHistoryTest::foreignFilesAreNeverUsed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what");
    for (const char *file : {"index", "card set"}) {
        QTest::addRow("the %s is a link to a sound one", file) << file << "link";
        QTest::addRow("the %s may be written by others", file) << file << "file mode";
        QTest::addRow("the %s belongs to another user", file) << file << "file owner";
        QTest::addRow("a FIFO stands in the %s's place", file) << file << "fifo";
        QTest::addRow("a folder stands in the %s's place", file) << file << "folder";
    }
}

// A file of the history that is not the user's own regular file is never
// read; the next record puts a sound one in its place. A FIFO is refused
// without waiting for a writer.
void LocalHistoryTest::foreignFilesAreNeverUsed()
{
    QFETCH(QString, file);
    QFETCH(QString, what);
    const QStringList cards = cardsOf(QStringLiteral("A"));
    record(entryOf(QStringLiteral("A"), 1), &cards);
    // One path for both kinds of file, so the same five ways of spoiling are tried on the index
    // and on a card set.
    const QString path = folder + QLatin1Char('/')
            + (file == QLatin1String("index") ? QStringLiteral("index") : cardSetName(QStringLiteral("A")));
    if (what == QLatin1String("link")) {
        const QString moved = files.filePath(QStringLiteral("moved"));
        QVERIFY(QFile::rename(path, moved));
        // The link leads to the very file the history wrote, so its contents would pass each
        // check. It has to be refused for being a link.
        QVERIFY(QFile::link(moved, path));
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QFile::remove(path) && QDir().mkdir(path));
    } else {
        MAKE_FOREIGN(what, path);
    }
    const History history = History::load(cardfile);
    // Without its index the history is empty. With only the card set spoilt the entry stays, and
    // it is merely shown as having no cards.
    QCOMPARE(history.entries().size(), file == QLatin1String("index") ? 0 : 1);
    QVERIFY(!history.hasCards(hashOf(QStringLiteral("A"))));
    QVERIFY(!history.cards(hashOf(QStringLiteral("A"))));

    // The same hash at another time. The spoilt card set does not count as kept, so its cards are
    // written again; a spoilt index is replaced in any case.
    const Status recorded = LocalHistory::record(cardfile, entryOf(QStringLiteral("A"), 2), &cards);
    // A folder in the place of a file cannot be replaced by one, and the
    // file written to take its place goes.
    QCOMPARE(recorded.ok(), what != QLatin1String("folder"));
    for (const QString &name : LocalHistoryDisk::names(folder))
        QVERIFY2(!name.startsWith(QLatin1String(".new-")), qPrintable(name));
    if (recorded.ok())
        QCOMPARE(History::load(cardfile).cards(hashOf(QStringLiteral("A"))), cards);
    // The file the link led to must still begin as it did: the new file takes the place of the
    // link and is not written through it. Both texts are 12 bytes long, so the same cut serves for
    // either.
    if (what == QLatin1String("link"))
        QCOMPARE(readBytes(files.filePath(QStringLiteral("moved"))).left(12),
                 QByteArray(file == QLatin1String("index") ? "ZELK-HISTORY" : "ZELK-CARDS 1"));
}

void LocalHistoryTest::foreignFolderIsNeverUsed_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the history folder is a link to a sound one") << "link";
    QTest::newRow("others may enter the history folder") << "mode 0711";
    QTest::newRow("others may write in the history folder") << "mode 0777";
    QTest::newRow("the history folder belongs to another user") << "owner";
    QTest::newRow("a file stands in the history folder's place") << "file";
}

// A history folder that is not the user's own private folder is neither
// read nor written.
void LocalHistoryTest::foreignFolderIsNeverUsed()
{
    QFETCH(QString, what);
    const QStringList cards = cardsOf(QStringLiteral("A"));
    record(entryOf(QStringLiteral("A"), 1), &cards);
    const QByteArray name = QFile::encodeName(folder);
    if (what == QLatin1String("link")) {
        const QString moved = files.filePath(QStringLiteral("moved"));
        QVERIFY(QFile::rename(folder, moved));
        QVERIFY(QFile::link(moved, folder));
    } else if (what == QLatin1String("file")) {
        QVERIFY(QDir(folder).removeRecursively());
        writeBytes(folder, "a file");
    } else if (what == QLatin1String("owner")) {
        // Only root can give a folder away. Root can also read it afterwards, so here the refusal
        // has to come from the check of the owner, as the system would let the access through.
        if (::geteuid() != 0)
            QSKIP("Giving a folder to another user needs root");
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    } else {
        QCOMPARE(::chmod(name.constData(), what.endsWith(QLatin1String("0711")) ? 0711 : 0777), 0);
    }
    QVERIFY(History::load(cardfile).entries().isEmpty());
    // The files folder is compared as well because in the link case the real history folder lies
    // there, and a write through the link would show up in it.
    const std::map<QString, QByteArray> before = filesUnder(files.path());
    const std::map<QString, QByteArray> stateBefore = filesUnder(StateFolder::path());
    const Status recorded = LocalHistory::record(cardfile, entryOf(QStringLiteral("B"), 2), &cards);
    QVERIFY(recorded.failed());
    QVERIFY(!recorded.reason().isEmpty());
    QVERIFY(filesUnder(files.path()) == before);
    QVERIFY(filesUnder(StateFolder::path()) == stateBefore);
    // The folder is given back to the user who runs the test, so what follows finds it as it was.
    if (what == QLatin1String("owner"))
        QCOMPARE(::chown(name.constData(), ::geteuid(), ::getegid()), 0);
}

// Card sets no entry names are removed, and temporary files long cut off;
// nothing else in the folder is touched.
void LocalHistoryTest::unnamedFilesAreRemoved()
{
    const QStringList cards = cardsOf(QStringLiteral("A"));
    record(entryOf(QStringLiteral("A"), 1), &cards);
    const QString orphan = cardSetName(QStringLiteral("orphan"));
    writeBytes(folder + QLatin1Char('/') + orphan, cardSetFile(cards));
    // Its name is that of a card set no entry names, but it is a link. Cleaning up takes regular
    // files only, so both the link and what it leads to stay. The same goes for the folder made
    // below.
    const QString linkedOrphan = cardSetName(QStringLiteral("linked"));
    const QString outside = files.filePath(QStringLiteral("outside"));
    writeBytes(outside, "kept");
    QVERIFY(QFile::link(outside, folder + QLatin1Char('/') + linkedOrphan));
    QVERIFY(QDir(folder).mkdir(cardSetName(QStringLiteral("folder"))));
    // Near misses of a card set's name: capital letters, 17 digits, 15 digits, and a plain word.
    // Only the exact form of 16 lowercase digits may be taken for a card set.
    const QStringList others = {orphan.toUpper(), orphan + QLatin1Char('0'), orphan.left(15), QStringLiteral("notes")};
    for (const QString &other : others)
        writeBytes(folder + QLatin1Char('/') + other, "not ours");
    writeBytes(folder + QStringLiteral("/.new-index-1234"), "cut off long ago");
    setAge(folder + QStringLiteral("/.new-index-1234"), 3600);
    // A temporary file this young may belong to another process that is still writing it, so it
    // has to stay. The one above, an hour old, can go.
    writeBytes(folder + QStringLiteral("/.new-index-5678"), "being written");

    // The record carries no cards, so the removal is shown to happen with each index written and
    // not only when a card set is.
    record(entryOf(QStringLiteral("B"), 2), nullptr);
    QStringList expected = others + QStringList{cardSetName(QStringLiteral("A")), linkedOrphan,
                                                cardSetName(QStringLiteral("folder")), QStringLiteral("index"),
                                                QStringLiteral(".new-index-5678")};
    expected.sort();
    QStringList names = LocalHistoryDisk::names(folder);
    names.sort();
    QCOMPARE(names, expected);
    QCOMPARE(readBytes(outside), QByteArray("kept"));
}

// The single history file of the format before is left alone by a reader
// and removed by the next record, but only when it is the user's own
// regular file.
void LocalHistoryTest::firstFormatFileIsRemoved()
{
    QVERIFY_OK(StateFolder::make());
    const QString old = StateFolder::path() + QStringLiteral("/versions-") + StateFolder::cardfileKey(cardfile);
    writeBytes(old, "ZELK-VERSIONS 1\n");
    QVERIFY(History::load(cardfile).entries().isEmpty());
    // Loading changes nothing on disk, even where it finds a file it has no use for.
    QVERIFY(QFileInfo::exists(old));
    record(entryOf(QStringLiteral("A"), 1), nullptr);
    QVERIFY(!QFileInfo::exists(old));

    const QString outside = files.filePath(QStringLiteral("outside"));
    writeBytes(outside, "kept");
    QVERIFY(QFile::link(outside, old));
    record(entryOf(QStringLiteral("B"), 2), nullptr);
    // isSymLink() asks about the link itself. exists() would follow it and could not tell the link
    // from the file outside.
    QVERIFY(QFileInfo(old).isSymLink());
    QCOMPARE(readBytes(outside), QByteArray("kept"));
    QVERIFY(QFile::remove(old));
}

// A state folder that others may write in is neither read nor written.
void LocalHistoryTest::untrustedStateFolderIsNeitherReadNorWritten()
{
    const QStringList cards = cardsOf(QStringLiteral("A"));
    record(entryOf(QStringLiteral("A"), 1), &cards);
    // The old file gives the refused record something it would otherwise delete, so the comparison
    // also shows that cleaning up does not start before the folder has been checked.
    const QString old = StateFolder::path() + QStringLiteral("/versions-") + StateFolder::cardfileKey(cardfile);
    writeBytes(old, "ZELK-VERSIONS 1\n");
    QCOMPARE(::chmod(QFile::encodeName(StateFolder::path()).constData(), 0777), 0);
    const std::map<QString, QByteArray> before = filesUnder(StateFolder::path());
    QVERIFY(History::load(cardfile).entries().isEmpty());
    const Status recorded = LocalHistory::record(cardfile, entryOf(QStringLiteral("B"), 2), &cards);
    QVERIFY(recorded.failed());
    QVERIFY(!recorded.reason().isEmpty());
    QVERIFY(filesUnder(StateFolder::path()) == before);
    ownFolderAgain(StateFolder::path());
    // With its mode put right, the folder gives the one entry recorded before: the refusal left
    // the history whole and took nothing away for good.
    QCOMPARE(History::load(cardfile).entries().size(), 1);
}

void LocalHistoryTest::killedWriteLeavesOldOrNewIndex_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("file");
    for (const char *file : {"index", "card set"}) {
        QTest::addRow("the %s half written", file) << "half" << file;
        QTest::addRow("the %s written, not yet renamed", file) << "written" << file;
        QTest::addRow("the %s renamed", file) << "renamed" << file;
    }
}

// A record killed at any step of a write leaves the history as it was or
// as it was to be, and the next record goes on from there.
void LocalHistoryTest::killedWriteLeavesOldOrNewIndex()
{
    QFETCH(QString, stage);
    QFETCH(QString, file);
    const QStringList cards = cardsOf(QStringLiteral("A"));
    record(entryOf(QStringLiteral("A"), 1), &cards);
    QProcess child;
    // The child records version B for the same cardfile and is killed at the given stage of
    // writing the given file. The path of its program is set by the build. For a card set the file
    // is named by B's hash, so the child and this test must derive it in the same way.
    child.start(QStringLiteral(ZELK_HISTORY_CHILD),
                {cardfile, QStringLiteral("B"), stage,
                 file == QLatin1String("index") ? QStringLiteral("index") : cardSetName(QStringLiteral("B"))});
    QVERIFY(child.waitForFinished(30000));
    // A child that ends in the ordinary way fails the test here. Without this check a stage that
    // was never reached would pass for a write that survived being killed.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Only an index renamed into its place names the new version.
    const bool newIndex = stage == QLatin1String("renamed") && file == QLatin1String("index");
    const History history = History::load(cardfile);
    QCOMPARE(history.entries().size(), newIndex ? 2 : 1);
    QCOMPARE(history.cards(hashOf(QStringLiteral("A"))), cards);
    // With the index in place, B must have its cards too. That holds only if the card set is
    // written and renamed before the index that names it; the other way round, a kill between the
    // two would leave an entry pointing at nothing.
    QCOMPARE(history.hasCards(hashOf(QStringLiteral("B"))), newIndex);

    const QStringList cardsOfC = cardsOf(QStringLiteral("C"));
    // C is recorded over whatever the killed child left, such as a half-written temporary file or
    // a card set without an entry, and none of it may stand in its way.
    record(entryOf(QStringLiteral("C"), 3), &cardsOfC);
    const History after = History::load(cardfile);
    QCOMPARE(after.entries().size(), newIndex ? 3 : 2);
    QCOMPARE(after.cards(hashOf(QStringLiteral("C"))), cardsOfC);
    QCOMPARE(after.cards(hashOf(QStringLiteral("A"))), cards);
    // A card set that no index names is gone.
    QCOMPARE(QFileInfo::exists(folder + QLatin1Char('/') + cardSetName(QStringLiteral("B"))), newIndex);
}

// The tests need no window system. This main sets up a QCoreApplication, which is enough for
// QProcess.
QTEST_GUILESS_MAIN(LocalHistoryTest)
#include "tst_localhistory.moc"
