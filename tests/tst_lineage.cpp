// The lineage beside a cardfile and the machine id that names this
// machine's part of it: the file format and what it refuses, what is read
// from a folder that others write (never through a link, never another
// user's file, never more than the bounds), what a write keeps, and that
// no lineage is kept in a git work tree.

#include "core/base/openfolder.h"
#include "core/base/regularfile.h"
#include "core/base/statefolder.h"
#include "core/sync/lineage.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hash and time together make up the version. A record without parents stands for a version that
// no known one came before.
VersionRecord record(quint64 hash, qint64 time, const QList<VersionRef> &parents = {})
{
    return {{hash, time}, parents};
}

// Pads the number with leading zeros to the full width, in lower-case hex, so that each number
// gives a well-formed id of its own: machine(0xabc) is all zeros but for "abc" at the end.
QString machine(int number)
{
    return QStringLiteral("%1").arg(number, StateFolder::MachineIdDigits, 16, QLatin1Char('0'));
}

// A record for each of count versions, from first on, each the child of the
// one before: what one machine saving again and again writes.
QList<VersionRecord> chain(int first, int count)
{
    QList<VersionRecord> records;
    // The factor is odd, so different n give different 64-bit hashes. The time is 1000 + n:
    // chain(1, 3) has the times 1001 to 1003 and chain(100, 2) has 1100 and 1101, so tests can
    // tell by the times alone which chain a record came from.
    for (int n = first; n < first + count; ++n)
        records.append(
                record(quint64(n) * 0x9E3779B97F4A7C15ULL, 1000 + n, {{quint64(n - 1), 999 + n}}));
    return records;
}

QList<VersionRecord> randomRecords(QRandomGenerator &random)
{
    QList<VersionRecord> records;
    // From 0 to 5 records, so the empty list is encoded as well.
    const int count = random.bounded(6);
    for (int i = 0; i < count; ++i) {
        // Small and huge numbers both, and times before the epoch.
        const auto time = [&] {
            // One half are any 64 bits read as a signed number, the other half lie from -5 to 4,
            // since the upper bound is left out.
            return random.bounded(2) ? qint64(random.generate64()) : random.bounded(-5, 5);
        };
        const auto hash = [&] {
            // The small hashes are 0, 1 and 2, which need nearly all their digits filled with
            // leading zeros.
            return random.bounded(2) ? random.generate64() : quint64(random.bounded(3));
        };
        VersionRecord next = record(hash(), time());
        // bounded() leaves out its upper bound; the + 1 lets a record have the full MostParents.
        const int parents = random.bounded(Lineage::MostParents + 1);
        for (int p = 0; p < parents; ++p)
            next.parents.append({hash(), time()});
        records.append(next);
    }
    return records;
}

// Order counts, both of records and of parents. std::equal with both ends given is false for lists
// of different length and does not read past the shorter one.
bool sameRecords(const QList<VersionRecord> &a, const QList<VersionRecord> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const VersionRecord &x, const VersionRecord &y) {
                          return x.version == y.version && x.parents == y.parents;
                      });
}

// Reduces records to their sorted times, for tests that do not care in which order the files were
// read. Nothing is dropped, so a record that was read twice shows up as a time too many.
QList<qint64> timesOf(const QList<VersionRecord> &records)
{
    QList<qint64> times;
    for (const VersionRecord &each : records)
        times.append(each.version.time);
    std::sort(times.begin(), times.end());
    return times;
}

// Sets access and modification time to a whole second. A failure here is recorded as a failed
// test, but the QCOMPARE returns from this helper only and the caller goes on.
void setModified(const QString &path, qint64 seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // Without AT_SYMLINK_NOFOLLOW a link would pass the new time on to its target, and the flood
    // test links to a file that has to stay the oldest. A FIFO can be given a time this way too,
    // as nothing is opened.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
             0);
}

// Hidden is needed to see names such as .zelk, and System to see FIFOs and links that lead
// nowhere. Tests compare the whole list, so a temporary file left behind makes them fail.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// QTest calls initTestCase() once, and init() and cleanup() around every test and every data row.
// Each row therefore begins without a state folder and with an empty files folder; only stateHome
// lives through the whole run.
class LineageTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir stateHome;
    // Optional so that init() can make a new folder for each row and cleanup() can delete it by
    // resetting.
    std::optional<QTemporaryDir> files;
    // Only a path: init() does not create the file, and the tests that append beside it work
    // without one.
    QString cardfile;
    QString lineageFolder() const { return files->filePath(QStringLiteral(".zelk")); }
    // Spells out the naming scheme on its own instead of asking Lineage for it: cardfile name, a
    // dot, the machine id, then ".lineage". A change to the scheme in Lineage has to be made here
    // as well.
    QString lineageFile(const QString &id, const QString &name = QStringLiteral("deck.zlk")) const
    {
        return lineageFolder() + QLatin1Char('/') + name + QLatin1Char('.') + id
                + QLatin1String(".lineage");
    }
    // Goes around Lineage::append(), so that a test can plant a file under a name or in a folder
    // that append() would not use. A failed mkpath() ends only this helper, not the calling test.
    void writeLineage(const QString &path, const QList<VersionRecord> &records)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        writeBytes(path, Lineage::encode(records));
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void machineIdIsMadeOnceAndKept();
    void unusableMachineIdIsReplaced_data();
    void unusableMachineIdIsReplaced();
    void foreignStateFolderGivesNoMachineId_data();
    void foreignStateFolderGivesNoMachineId();
    void processesMakingTheIdAtOnceAgree();

    void anOpenFolderStaysTheOneOpened();
    void recordsSurviveEncoding();
    void damagedBytesAreRefused_data();
    void damagedBytesAreRefused();

    void keptOutsideAGitWorkTreeOnly_data();
    void keptOutsideAGitWorkTreeOnly();

    void aLinkedCardfileHasItsLineageBesideItsTarget();
    void everyMachinesRecordsAreRead();
    void onlyOwnWholeLineageFilesAreRead_data();
    void onlyOwnWholeLineageFilesAreRead();
    void aFolderThatIsNotOwnIsNeitherReadNorWritten_data();
    void aFolderThatIsNotOwnIsNeitherReadNorWritten();
    void onlyTheNewestFilesOfAFloodAreRead();
    void appendKeepsTheNewestRecords();
    void appendKeepsTheFileWithinItsSize();
    void appendReplacesWhatIsNotItsOwnFile_data();
    void appendReplacesWhatIsNotItsOwnFile();
    void aLongCardfileNameIsHashed();
    void appendNeedsAMachineId_data();
    void appendNeedsAMachineId();
};

void LineageTest::initTestCase()
{
    QVERIFY(stateHome.isValid());
    // Has to come before the first use of StateFolder, because init() deletes whatever
    // StateFolder::path() names, with all that is in it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
}

void LineageTest::init()
{
    // The result is not looked at, as there may be no such folder yet.
    QDir(StateFolder::path()).removeRecursively();
    files.emplace();
    QVERIFY(files->isValid());
    cardfile = files->filePath(QStringLiteral("deck.zlk"));
}

void LineageTest::cleanup()
{
    // Some tests give folders away to another user. They are taken back before the reset, since
    // deleting the temporary folder needs access to them, and here rather than in the tests,
    // because a test that fails or skips returns early.
    ownFolderAgain(files->path());
    // A .zelk that is a link is left alone; otherwise the change would go to the folder it leads
    // to.
    if (QFileInfo::exists(lineageFolder()) && !QFileInfo(lineageFolder()).isSymLink())
        ownFolderAgain(lineageFolder());
    files.reset();
}

// Made on first use, private, and the same ever after; a new state folder
// gets another one.
void LineageTest::machineIdIsMadeOnceAndKept()
{
    const QString id = StateFolder::machineId();
    QVERIFY2(StateFolder::isMachineId(id), qPrintable(id));
    QCOMPARE(StateFolder::machineId(), id);
    const QString path = StateFolder::path() + QLatin1String("/machine-id");
    QCOMPARE(readBytes(path), id.toLatin1() + '\n');
    // The User bits tell what the running process may do, which depends on who runs the test, so
    // they are masked out. What remains must be exactly reading and writing for the owner.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // The id file alone: no temporary file is left beside it.
    QCOMPARE(entries(StateFolder::path()), QStringList{QStringLiteral("machine-id")});

    QVERIFY(QDir(StateFolder::path()).removeRecursively());
    // This also shows that the id is read from the folder on each call and not remembered by the
    // process.
    const QString another = StateFolder::machineId();
    QVERIFY(StateFolder::isMachineId(another));
    QVERIFY(another != id);
}

void LineageTest::unusableMachineIdIsReplaced_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The id needs letters in it: one of digits alone would be the same in upper case, and that
    // row would then hold a usable id.
    const QByteArray id = machine(0xabc).toLatin1();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << id.left(20);
    QTest::newRow("no line end") << id;
    QTest::newRow("upper case") << id.toUpper() + "\n";
    QTest::newRow("more after the id") << id + "\nmore\n";
    // The file must be the id and exactly one line end. This row has two, the one before last has
    // none.
    QTest::newRow("a line end too many") << id + "\n\n";
    QTest::newRow("one digit too many") << id + "0\n";
    QTest::newRow("not hex") << QByteArray(StateFolder::MachineIdDigits, 'g') + "\n";
}

// An id that cannot be read is replaced by a new one that then stays.
void LineageTest::unusableMachineIdIsReplaced()
{
    QFETCH(QByteArray, bytes);
    // init() has removed the state folder, so it must be made before a file can be planted in it.
    QVERIFY_OK(StateFolder::make());
    const QString path = StateFolder::path() + QLatin1String("/machine-id");
    writeBytes(path, bytes);
    // With the permissions an id file should have, only the bytes can be the reason for refusing
    // it.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QString id = StateFolder::machineId();
    QVERIFY2(StateFolder::isMachineId(id), qPrintable(id));
    QCOMPARE(readBytes(path), id.toLatin1() + '\n');
    QCOMPARE(StateFolder::machineId(), id);
    QCOMPARE(entries(StateFolder::path()), QStringList{QStringLiteral("machine-id")});
}

void LineageTest::foreignStateFolderGivesNoMachineId_data()
{
    addForeignStateRows("machine id");
    // This row is played by the test itself; the other rows go through MAKE_FOREIGN.
    QTest::newRow("the state folder is a file") << QStringLiteral("folder is a file");
}

// In a folder that is not the user's own there is no id, and nothing is
// written; an id file planted in the user's own folder is replaced, a FIFO
// without waiting for a writer.
void LineageTest::foreignStateFolderGivesNoMachineId()
{
    QFETCH(QString, what);
    // Makes a good id first, so that there is something a wrong implementation could read or
    // overwrite.
    const QString first = StateFolder::machineId();
    const QString path = StateFolder::path() + QLatin1String("/machine-id");
    if (what == QLatin1String("folder is a file")) {
        QVERIFY(QDir(StateFolder::path()).removeRecursively());
        // The file that takes the folder's place even holds a good id, which must not be taken as
        // one.
        writeBytes(StateFolder::path(), first.toLatin1() + '\n');
        QCOMPARE(StateFolder::machineId(), QString());
        // Must go here: removeRecursively() in init() does not remove a plain file, and the next
        // test would find it in the folder's place.
        QVERIFY(QFile::remove(StateFolder::path()));
        return;
    }
    MAKE_FOREIGN(what, path);
    const QString id = StateFolder::machineId();
    // Two outcomes: in a folder that is foreign there is no id and the file keeps its bytes, while
    // in the user's own folder a foreign file gives way to a new id that then stays.
    if (folderIsForeign(what)) {
        QCOMPARE(id, QString());
        QCOMPARE(readBytes(path), first.toLatin1() + '\n');
    } else {
        QVERIFY(StateFolder::isMachineId(id));
        QVERIFY(id != first);
        QVERIFY(StateFolder::isUsableFile(path));
        QCOMPARE(StateFolder::machineId(), id);
    }
    // cleanup() sees only to the folders below files, so the state folder has to be taken back
    // here for the next init() to empty it.
    ownFolderAgain(StateFolder::path());
}

// Processes that start at once on a machine without an id all take the one
// that came first.
void LineageTest::processesMakingTheIdAtOnceAgree()
{
    // Threads play the part of the processes. Whether they collide is up to the scheduler, so the
    // race is run 20 times with 8 threads each.
    constexpr int Rounds = 20;
    constexpr int Racers = 8;
    for (int round = 0; round < Rounds; ++round) {
        QVERIFY(QDir(StateFolder::path()).removeRecursively()
                || !QFileInfo::exists(StateFolder::path()));
        std::atomic<bool> go{false};
        // Given its full size before any thread starts. Each thread writes only its own element
        // and the vector never grows, so no lock is needed.
        std::vector<QString> ids(Racers);
        std::vector<std::thread> racers;
        for (int n = 0; n < Racers; ++n) {
            // n is captured by value, because the loop changes it while the threads are already
            // running.
            racers.emplace_back([&, n] {
                // Starting a thread takes a while. Waiting for the flag lets them all ask for the
                // id at nearly the same moment instead of one after the other.
                while (!go)
                    std::this_thread::yield();
                ids[size_t(n)] = StateFolder::machineId();
            });
        }
        go = true;
        // Only after the joins may ids be read. The checks stand here and not in the threads,
        // where a failing one would only leave the lambda.
        for (std::thread &racer : racers)
            racer.join();
        QVERIFY(StateFolder::isMachineId(ids.front()));
        for (const QString &id : ids)
            QCOMPARE(id, ids.front());
        // Those that lost the race must have cleared away what they had begun to write.
        QCOMPARE(entries(StateFolder::path()), QStringList{QStringLiteral("machine-id")});
    }
}

// A folder once opened stays the one read and written, even when a link to
// another takes its place meanwhile.
void LineageTest::anOpenFolderStaysTheOneOpened()
{
    const QString opened = files->filePath(QStringLiteral("opened"));
    const QString other = files->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(opened) && QDir().mkpath(other));
    writeBytes(opened + QLatin1String("/file"), "opened");
    writeBytes(other + QLatin1String("/file"), "other");
    const OpenFolder folder(opened);
    QVERIFY(folder.isOpen() && folder.ownedByUser());
    // The folder now goes by the name "moved", and its old path is a link to "other". Code that
    // went by the path again would end up in "other"; code that holds on to the open folder ends
    // up in "moved".
    QVERIFY(QDir(files->path()).rename(QStringLiteral("opened"), QStringLiteral("moved")));
    QVERIFY(QFile::link(other, opened));

    QCOMPARE(readBytes(folder.pathOf("file")), QByteArray("opened"));
    QByteArray name;
    // Writing takes two steps: writeNew() puts the bytes under a name of its own, which it hands
    // back, and rename() then moves that over the real one. Both must work in the folder that was
    // opened.
    QVERIFY_OK(folder.writeNew("new", &name));
    QVERIFY_OK(folder.rename(name, "file"));
    QCOMPARE(readBytes(files->filePath(QStringLiteral("moved/file"))), QByteArray("new"));
    QCOMPARE(readBytes(other + QLatin1String("/file")), QByteArray("other"));
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QCOMPARE(QFileInfo(files->filePath(QStringLiteral("moved/file"))).permissions() & ~user,
             QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(entries(files->filePath(QStringLiteral("moved"))), QStringList{QStringLiteral("file")});

    // Opening the old path afresh meets the link. It is refused although the link leads to a real
    // folder, and it counts as no folder.
    const OpenFolder throughLink(opened);
    QVERIFY(!throughLink.isOpen() && throughLink.isNoFolder());
}

// Whatever records are encoded read back the same, and bytes that read as
// records are the very bytes their records encode to.
void LineageTest::recordsSurviveEncoding()
{
    // The seed is fixed, so that a round that fails will fail again on the next run.
    QRandomGenerator random(29);
    for (int round = 0; round < 2000; ++round) {
        const QList<VersionRecord> records = randomRecords(random);
        const QByteArray bytes = Lineage::encode(records);
        const std::optional<QList<VersionRecord>> read = Lineage::decode(bytes);
        QVERIFY2(read, bytes.constData());
        QVERIFY2(sameRecords(*read, records), bytes.constData());
        // Records have one spelling only. Together with the refusals tested below, this keeps two
        // different files from meaning the same records.
        QCOMPARE(Lineage::encode(*read), bytes);
    }
    // Bytes written by hand pin the format down. The round trip above would still pass if encode()
    // and decode() changed together, and files already on other machines would become unreadable.
    // 0xff is spelled with 16 digits, times are plain decimals, and a parent is hash@time.
    const QByteArray spelled
            = "ZELK-LINEAGE 1\n"
              "00000000000000ff 1700000000000\n"
              "0123456789abcdef -12 00000000000000ff@1700000000000 0000000000000001@0\n";
    const std::optional<QList<VersionRecord>> read = Lineage::decode(spelled);
    QVERIFY(read);
    QVERIFY(sameRecords(*read,
                        {record(0xff, 1700000000000),
                         record(0x0123456789abcdefULL, -12, {{0xff, 1700000000000}, {1, 0}})}));
}

void LineageTest::damagedBytesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Most rows differ from a good file in one place. Many hold a value that a lenient parser
    // would accept, such as "01" or "+1" for a time.
    const QByteArray head = "ZELK-LINEAGE 1\n";
    const QByteArray hash = "00000000000000ff";
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("another format") << QByteArray("ZELK-VERSIONS 1\n");
    QTest::newRow("a later version") << QByteArray("ZELK-LINEAGE 2\n");
    QTest::newRow("header without its line end") << QByteArray("ZELK-LINEAGE 1");
    QTest::newRow("cut in a record") << head + hash + " 17";
    QTest::newRow("an empty line") << head + "\n";
    QTest::newRow("a hash alone") << head + hash + "\n";
    QTest::newRow("a short hash") << head + "ff 1\n";
    QTest::newRow("a long hash") << head + "000000000000000ff 1\n";
    QTest::newRow("an upper-case hash") << head + "00000000000000FF 1\n";
    QTest::newRow("a hash with a sign") << head + "+0000000000000ff 1\n";
    QTest::newRow("a time with a leading zero") << head + hash + " 01\n";
    QTest::newRow("a time of minus zero") << head + hash + " -0\n";
    QTest::newRow("a time with a plus") << head + hash + " +1\n";
    // One more than 9223372036854775807, the largest time a signed 64-bit number can hold.
    QTest::newRow("a time beyond 64 bits") << head + hash + " 9223372036854775808\n";
    QTest::newRow("a time in hex") << head + hash + " 1f\n";
    QTest::newRow("two spaces") << head + hash + "  1\n";
    QTest::newRow("a space at the end") << head + hash + " 1 \n";
    QTest::newRow("a tab") << head + hash + "\t1\n";
    QTest::newRow("carriage return") << head + hash + " 1\r\n";
    QTest::newRow("a parent without time") << head + hash + " 1 " + hash + "\n";
    QTest::newRow("a parent with two times") << head + hash + " 1 " + hash + "@1@2\n";
    QTest::newRow("a parent without hash") << head + hash + " 1 @1\n";
    // The NUL is added as a byte array of length 1, as in a string literal it would end the text.
    QTest::newRow("a NUL") << head + hash + " 1" + QByteArray(1, '\0') + "\n";
    QByteArray parents = head + hash + " 1";
    // The <= makes it MostParents + 1 parents, one more than allowed.
    for (int i = 0; i <= Lineage::MostParents; ++i)
        parents += " " + hash + "@" + QByteArray::number(i);
    QTest::newRow("a parent too many") << parents + "\n";
    QByteArray records = head;
    // Again one more than allowed: KeptRecords + 1 records, each well formed by itself.
    for (int i = 0; i <= Lineage::KeptRecords; ++i)
        records += hash + " " + QByteArray::number(i) + "\n";
    QTest::newRow("a record too many") << records;
    QTest::newRow("larger than a file may be")
            << head + hash + " 1" + QByteArray(Lineage::LargestFile, ' ') + "\n";
}

void LineageTest::damagedBytesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!Lineage::decode(bytes));
}

void LineageTest::keptOutsideAGitWorkTreeOnly_data()
{
    QTest::addColumn<QString>("gitAt");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("kept");
    // This row, like every test that expects a lineage to be written, needs the system's temporary
    // folder to lie outside any git work tree.
    QTest::newRow("no repository") << QString() << true << true;
    QTest::newRow("a repository beside the cardfile")
            << QStringLiteral("a/b/c/.git") << true << false;
    QTest::newRow("a linked work tree beside it") << QStringLiteral("a/b/c/.git") << false << false;
    QTest::newRow("a repository three folders up") << QStringLiteral(".git") << true << false;
    // The cardfile is a/b/c/deck.zlk, so the folders that count are a/b/c, a/b, a and the one that
    // holds a. Neither a/other nor a/b/c/d is among them.
    QTest::newRow("a repository in a folder beside")
            << QStringLiteral("a/other/.git") << true << true;
    QTest::newRow("a repository below") << QStringLiteral("a/b/c/d/.git") << true << true;
}

// A .git folder or file in the cardfile's folder or any above it makes a
// work tree, where git gives a merge its base and no lineage is written.
void LineageTest::keptOutsideAGitWorkTreeOnly()
{
    QFETCH(QString, gitAt);
    QFETCH(bool, folder);
    QFETCH(bool, kept);
    QVERIFY(QDir(files->path()).mkpath(QStringLiteral("a/b/c/d")));
    QVERIFY(QDir(files->path()).mkpath(QStringLiteral("a/other")));
    if (!gitAt.isEmpty()) {
        const QString git = files->filePath(gitAt);
        if (folder)
            QVERIFY(QDir().mkpath(git));
        else
            writeBytes(git, "gitdir: /elsewhere\n");
    }
    const QString deck = files->filePath(QStringLiteral("a/b/c/deck.zlk"));
    QCOMPARE(Lineage::isKeptFor(deck), kept);
    // append() reports success in a work tree too: keeping no lineage there is no failure. Only
    // the missing .zelk folder tells that nothing was written.
    QVERIFY_OK(Lineage::append(deck, machine(1), record(1, 1)));
    QCOMPARE(QFileInfo::exists(files->filePath(QStringLiteral("a/b/c/.zelk"))), kept);
}

// A cardfile opened through a link has its lineage beside the file the
// link leads to, where the sync program works, and whether one is kept
// depends on that folder too.
void LineageTest::aLinkedCardfileHasItsLineageBesideItsTarget()
{
    QVERIFY(QDir(files->path()).mkpath(QStringLiteral("repository/.git")));
    QVERIFY(QDir(files->path()).mkpath(QStringLiteral("synced")));
    const QString inSync = files->filePath(QStringLiteral("synced/deck.zlk"));
    const QString inRepository = files->filePath(QStringLiteral("repository/deck.zlk"));
    writeBytes(inSync, "deck\n");
    writeBytes(inRepository, "deck\n");
    // The two links cross over: this one stands in the repository and leads out of it, the other
    // stands outside and leads in. Judging by the link's own folder would get both wrong.
    const QString toSync = files->filePath(QStringLiteral("repository/linked.zlk"));
    const QString toRepository = files->filePath(QStringLiteral("linked.zlk"));
    QVERIFY(QFile::link(inSync, toSync));
    QVERIFY(QFile::link(inRepository, toRepository));

    QVERIFY(Lineage::isKeptFor(toSync));
    QVERIFY(!Lineage::isKeptFor(toRepository));
    QVERIFY_OK(Lineage::append(toSync, machine(1), record(1, 1)));
    QVERIFY_OK(Lineage::append(toRepository, machine(1), record(2, 2)));
    // The name comes from the target as well: deck.zlk, not linked.zlk.
    QCOMPARE(entries(files->filePath(QStringLiteral("synced/.zelk"))),
             QStringList{QStringLiteral("deck.zlk.%1.lineage").arg(machine(1))});
    QCOMPARE(timesOf(Lineage::readAll(inSync)), QList<qint64>{1});
    QVERIFY(!QFileInfo::exists(files->filePath(QStringLiteral("repository/.zelk"))));
    QVERIFY(!QFileInfo::exists(lineageFolder()));
}

// Each machine writes a file of its own; all of them are read together,
// and a record appended again comes once, at the end.
void LineageTest::everyMachinesRecordsAreRead()
{
    // No .zelk folder yet: that reads as no records.
    QVERIFY(Lineage::readAll(cardfile).isEmpty());
    const QList<VersionRecord> ours = chain(1, 3);
    const QList<VersionRecord> theirs = chain(10, 2);
    for (const VersionRecord &each : ours)
        QVERIFY_OK(Lineage::append(cardfile, machine(1), each));
    for (const VersionRecord &each : theirs)
        QVERIFY_OK(Lineage::append(cardfile, machine(2), each));
    QVERIFY_OK(Lineage::append(cardfile, machine(1), ours.first()));

    QCOMPARE(entries(lineageFolder()),
             QStringList({QFileInfo(lineageFile(machine(1))).fileName(),
                          QFileInfo(lineageFile(machine(2))).fileName()}));
    const std::optional<QList<VersionRecord>> ownFile
            = Lineage::decode(readBytes(lineageFile(machine(1))));
    QVERIFY(ownFile);
    // The times of machine 1 were 1001, 1002, 1003. Appending the first again takes it from its
    // old place and leaves 1002, 1003, 1001.
    QVERIFY(sameRecords(*ownFile, ours.sliced(1) + ours.first(1)));
    QCOMPARE(timesOf(Lineage::readAll(cardfile)), timesOf(ours + theirs));
    // The folder too is private: all rights for its owner and none for anyone else.
    QCOMPARE(QFileInfo(lineageFolder()).permissions()
                     & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void LineageTest::onlyOwnWholeLineageFilesAreRead_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a symbolic link to a lineage file") << QStringLiteral("link");
    QTest::newRow("a FIFO") << QStringLiteral("fifo");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a file larger than a lineage may be") << QStringLiteral("large");
    QTest::newRow("a file cut short") << QStringLiteral("cut");
    QTest::newRow("another user's file") << QStringLiteral("owner");
    // From here to the wildcard row, the value is itself the cardfile name that the planted file
    // is made for; the test's last branch uses it so.
    QTest::newRow("another cardfile's lineage") << QStringLiteral("other.zlk");
    // "deck.zlk.bak." with an id and ".lineage" begins and ends like a file of deck.zlk. What
    // stands between must be a machine id and nothing more.
    QTest::newRow("a cardfile whose name goes on") << QStringLiteral("deck.zlk.bak");
    QTest::newRow("a cardfile whose name is the start of ours") << QStringLiteral("deck");
    QTest::newRow("a cardfile named by wildcards") << QStringLiteral("*");
    QTest::newRow("an upper-case machine id") << QStringLiteral("upper");
    QTest::newRow("a short machine id") << QStringLiteral("short");
}

// Beside a good lineage file stands one that must not be read: its records
// never come in, and the good file's still do.
void LineageTest::onlyOwnWholeLineageFilesAreRead()
{
    QFETCH(QString, what);
    const QList<VersionRecord> good = chain(1, 2);
    const QList<VersionRecord> bad = chain(100, 2);
    writeLineage(lineageFile(machine(1)), good);
    const QString path = lineageFile(machine(2));
    const QByteArray name = QFile::encodeName(path);
    if (what == QLatin1String("link")) {
        writeLineage(files->filePath(QStringLiteral("elsewhere")), bad);
        QVERIFY(QFile::link(files->filePath(QStringLiteral("elsewhere")), path));
    } else if (what == QLatin1String("fifo")) {
        // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang the
        // test here.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (what == QLatin1String("large")) {
        // Good records come first, so a reader that took only the first part of the file would
        // bring them in and be noticed.
        writeBytes(path, Lineage::encode(bad) + QByteArray(Lineage::LargestFile, '\n'));
    } else if (what == QLatin1String("cut")) {
        // Only the last line end is missing, which is enough to refuse the whole file, its
        // complete first record included.
        writeBytes(path, Lineage::encode(bad).chopped(1));
    } else if (what == QLatin1String("owner")) {
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user needs root");
        writeLineage(path, bad);
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    } else if (what == QLatin1String("upper")) {
        // The id is made from letters, as upper case would not change one of digits alone.
        writeLineage(lineageFile(machine(0xabcdef).toUpper()), bad);
    } else if (what == QLatin1String("short")) {
        writeLineage(lineageFile(machine(2).mid(1)), bad);
    } else {
        writeLineage(lineageFile(machine(2), what), bad);
    }
    QCOMPARE(timesOf(Lineage::readAll(cardfile)), timesOf(good));
}

void LineageTest::aFolderThatIsNotOwnIsNeitherReadNorWritten_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a symbolic link to a folder") << QStringLiteral("link");
    QTest::newRow("a file") << QStringLiteral("file");
    QTest::newRow("another user's folder") << QStringLiteral("owner");
}

void LineageTest::aFolderThatIsNotOwnIsNeitherReadNorWritten()
{
    QFETCH(QString, what);
    const QString elsewhere = files->filePath(QStringLiteral("elsewhere"));
    // The planted file has the right name and good records, so only the folder around it can keep
    // it from being read.
    const QString planted
            = elsewhere + QLatin1Char('/') + QFileInfo(lineageFile(machine(1))).fileName();
    writeLineage(planted, chain(1, 2));
    const QByteArray before = readBytes(planted);
    if (what == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, lineageFolder()));
    } else if (what == QLatin1String("file")) {
        writeBytes(lineageFolder(), before);
    } else {
        if (::geteuid() != 0)
            QSKIP("Giving a folder to another user needs root");
        QVERIFY(QDir(files->path()).rename(QStringLiteral("elsewhere"), QStringLiteral(".zelk")));
        // Only the folder changes hands; the file in it still belongs to the user and would be
        // readable by itself.
        QCOMPARE(::chown(QFile::encodeName(lineageFolder()).constData(), 65534, 65534), 0);
        QVERIFY(QDir().mkdir(elsewhere));
    }
    QVERIFY(Lineage::readAll(cardfile).isEmpty());
    const Status appended = Lineage::append(cardfile, machine(1), record(5, 5));
    QVERIFY(appended.failed());
    // The reason must name the folder, so that the user learns which one is in the way.
    QVERIFY2(appended.reason().contains(QDir::toNativeSeparators(lineageFolder())),
             qPrintable(appended.reason()));
    const bool moved = what == QLatin1String("owner");
    // In the owner case the planted file moved along into .zelk. In the others it is still under
    // elsewhere, where it must be the only entry: nothing was written through the link.
    QCOMPARE(readBytes(moved ? lineageFile(machine(1)) : planted), before);
    QCOMPARE(entries(elsewhere).size(), moved ? 0 : 1);
}

// A folder flooded with files costs a bounded time: of the lineage files
// that can be read, only the newest MostFiles are, and the other names are
// never opened.
void LineageTest::onlyTheNewestFilesOfAFloodAreRead()
{
    constexpr int Lineages = 200;
    constexpr int Junk = 800;
    QVERIFY(QDir().mkpath(lineageFolder()));
    QList<int> order(Lineages);
    std::iota(order.begin(), order.end(), 0);
    // The files are created in a shuffled but repeatable order, so that neither the order of
    // creation nor that of the listing can stand in for the modification time.
    std::shuffle(order.begin(), order.end(), std::mt19937(29));
    constexpr qint64 Start = 1700000000;
    for (const int n : order) {
        const QString path = lineageFile(machine(n + 1));
        writeLineage(path, {record(quint64(n), n)});
        setModified(path, Start + n);
    }
    for (int n = 0; n < Junk; ++n) {
        // Every second name begins as a good lineage name does and fails only by its ".tmp"
        // ending.
        const QString name = n % 2 ? QStringLiteral("deck.zlk.%1.lineage.tmp").arg(machine(n))
                                   : QStringLiteral("junk-%1").arg(n);
        writeBytes(lineageFolder() + QLatin1Char('/') + name, Lineage::encode({record(0, -n)}));
        // All junk is newer than any lineage file. Choosing the newest first and looking at the
        // names afterwards would leave no room for the real ones.
        setModified(lineageFolder() + QLatin1Char('/') + name, Start + Lineages + n);
    }
    // The newest of all are lineage names that cannot be read; they take
    // no place among the files read.
    constexpr int Unreadable = 12;
    for (int n = 0; n < Unreadable; ++n) {
        const QString path = lineageFile(machine(Lineages + 1 + n));
        // The link leads to a good file, but the oldest one. If it were followed, the record with
        // time 0 would turn up in the result.
        if (n % 3 == 0)
            QVERIFY(QFile::link(lineageFile(machine(1)), path));
        else if (n % 3 == 1)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            writeBytes(path,
                       Lineage::encode({record(0, -1)}) + QByteArray(Lineage::LargestFile, '\n'));
        // Newer than everything else, at Start + 1000 and on. An unreadable file that used up a
        // place would push one of the expected times out.
        setModified(path, Start + Lineages + Junk + n);
    }
    QList<qint64> newest;
    // The record times equal the file ages, so the expected times are the last MostFiles below
    // 200; with a bound of 50 they would be 150 to 199.
    for (int n = Lineages - Lineage::MostFiles; n < Lineages; ++n)
        newest.append(n);
    QCOMPARE(timesOf(Lineage::readAll(cardfile)), newest);
}

void LineageTest::appendKeepsTheNewestRecords()
{
    // 44 more than are kept, so the first 44 must be gone and the oldest record left is the one
    // with time 1045.
    const QList<VersionRecord> saves = chain(1, Lineage::KeptRecords + 44);
    for (const VersionRecord &each : saves)
        QVERIFY_OK(Lineage::append(cardfile, machine(7), each));
    const std::optional<QList<VersionRecord>> kept
            = Lineage::decode(readBytes(lineageFile(machine(7))));
    QVERIFY(kept);
    QVERIFY(sameRecords(*kept, saves.last(Lineage::KeptRecords)));
}

// Merges of many versions make long records: the oldest go sooner, so that
// the file stays readable on every machine.
void LineageTest::appendKeepsTheFileWithinItsSize()
{
    QList<VersionRecord> merges;
    for (int n = 0; n < Lineage::KeptRecords; ++n) {
        // The shift binds tighter than the |, so the time is 2 to the 40th plus n. All times then
        // have 13 digits, which makes the records long and all of the same length.
        VersionRecord merge = record(quint64(n) << 40, qint64(1) << 40 | n);
        // Three parents more than a record may have: append() keeps the first MostParents and
        // drops the rest instead of failing.
        for (int p = 0; p < Lineage::MostParents + 3; ++p)
            merge.parents.append({~quint64(p), qint64(1) << 40 | p});
        merges.append(merge);
        QVERIFY_OK(Lineage::append(cardfile, machine(7), merge));
    }
    const QByteArray bytes = readBytes(lineageFile(machine(7)));
    QVERIFY(bytes.size() <= Lineage::LargestFile);
    const std::optional<QList<VersionRecord>> kept = Lineage::decode(bytes);
    // Fewer than KeptRecords are left, which shows that the size and not the count made the older
    // ones go.
    QVERIFY(kept && kept->size() > 1 && kept->size() < Lineage::KeptRecords);
    // Not one more fits.
    QVERIFY(bytes.size() + bytes.size() / kept->size() > Lineage::LargestFile);
    for (qsizetype i = 0; i < kept->size(); ++i) {
        // Lines up the ends of both lists: with 100 merges and 30 kept, the first one kept is
        // merges[70].
        const VersionRecord &expected = merges[merges.size() - kept->size() + i];
        QCOMPARE(kept->at(i).version, expected.version);
        QCOMPARE(kept->at(i).parents, expected.parents.first(Lineage::MostParents));
    }
}

void LineageTest::appendReplacesWhatIsNotItsOwnFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a symbolic link to a lineage file") << QStringLiteral("link");
    QTest::newRow("a FIFO") << QStringLiteral("fifo");
    QTest::newRow("another user's lineage file") << QStringLiteral("owner");
    QTest::newRow("a lineage file cut short") << QStringLiteral("cut");
}

// This machine's file in the shared folder is its own to replace: whatever
// stands in its place that may not be read is neither read nor written
// through, and the new file holds the new record alone.
void LineageTest::appendReplacesWhatIsNotItsOwnFile()
{
    QFETCH(QString, what);
    const QString elsewhere = files->filePath(QStringLiteral("elsewhere.lineage"));
    // Holds two good records, at 1001 and 1002, which would turn up in the result if the link were
    // followed.
    writeLineage(elsewhere, chain(1, 2));
    const QByteArray before = readBytes(elsewhere);
    const QString path = lineageFile(machine(3));
    QVERIFY(QDir().mkpath(lineageFolder()));
    if (what == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, path));
    } else if (what == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (what == QLatin1String("owner")) {
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user needs root");
        writeBytes(path, before);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    } else {
        // Even this machine's own file is not saved in part: cut short it cannot be decoded, so
        // its old records go.
        writeBytes(path, before.chopped(1));
    }
    QVERIFY_OK(Lineage::append(cardfile, machine(3), record(9, 9)));
    QCOMPARE(readBytes(elsewhere), before);
    // An empty reason means that path is now a regular file of the user's own, no longer the link,
    // the FIFO or the other user's file.
    QVERIFY(RegularFile::notOwnRegularFileReason(path).isEmpty());
    QCOMPARE(timesOf(Lineage::readAll(cardfile)), QList<qint64>{9});
    QCOMPARE(entries(lineageFolder()), QStringList{QFileInfo(path).fileName()});
}

// A name that with the machine id would be too long for a file name is
// replaced by its hash; two such cardfiles keep apart.
void LineageTest::aLongCardfileNameIsHashed()
{
    // The names have 204 and 244 characters, so each fits a file name by itself. The lineage name
    // adds two dots, the id and "lineage": for the longer one that leaves room for only 2
    // characters of id.
    const QString longName = QString(200, u'd') + QStringLiteral(".zlk");
    const QString longer = QString(240, u'e') + QStringLiteral(".zlk");
    QVERIFY_OK(Lineage::append(files->filePath(longName), machine(1), record(1, 1)));
    QVERIFY_OK(Lineage::append(files->filePath(longer), machine(1), record(2, 2)));
    QVERIFY_OK(Lineage::append(cardfile, machine(1), record(3, 3)));
    const QStringList names = entries(lineageFolder());
    QCOMPARE(names.size(), 3);
    // The usual limit of 255 counts encoded bytes, not characters, hence encodeName().
    for (const QString &name : names)
        QVERIFY2(QFile::encodeName(name).size() <= 255, qPrintable(name));
    QCOMPARE(timesOf(Lineage::readAll(files->filePath(longName))), QList<qint64>{1});
    QCOMPARE(timesOf(Lineage::readAll(files->filePath(longer))), QList<qint64>{2});
    QCOMPARE(timesOf(Lineage::readAll(cardfile)), QList<qint64>{3});
}

void LineageTest::appendNeedsAMachineId_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("none") << QString();
    // The id becomes part of a file name, so one with slashes could lead out of the folder. An id
    // must pass as a whole before any path is made from it.
    QTest::newRow("a path") << QStringLiteral("../../../../../../etc/x");
    QTest::newRow("upper case") << machine(0xabc).toUpper();
    QTest::newRow("one digit short") << machine(1).mid(1);
}

void LineageTest::appendNeedsAMachineId()
{
    QFETCH(QString, id);
    QVERIFY(Lineage::append(cardfile, id, record(1, 1)).failed());
    // Not even the .zelk folder may be there: the id is refused before anything is created.
    QCOMPARE(entries(files->path()), QStringList());
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(LineageTest)
#include "tst_lineage.moc"
