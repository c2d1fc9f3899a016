// The file write against what a hostile or merely unusual file system puts
// in its way: a save killed half way through a rewrite in place, a file
// owned by someone else or carrying setgid, a file with two names, a
// symbolic link into a folder that takes no new file, and a FIFO or device
// where a cardfile should be.

#include "core/base/safewrite.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <cstdio>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Saves decks over files that are awkward to save over, then checks the bytes, owner, mode bits,
// links and folder contents left behind. A save runs either in this process through
// SafeWrite::writeFile or, where it must die midway or run as another user, in a child started by
// runSaveChild, whose SaveRun tells how it ended. The small helpers ask the file system itself
// rather than the code under test. Backups land below stateHome, which initTestCase puts into the
// environment before the first save; cleanup removes them after each test row.
constexpr uid_t NobodyId = 65534;
constexpr gid_t NogroupId = 65534;

// Cards enough that half a write is a real part of it.
QByteArray deckBytes(const QByteArray &word, int cards)
{
    // Each card ends in the byte 0x7f. With the word "Old", 300 cards come to 8730 bytes; with
    // "New", 100 cards come to 2773 and 500 to 14730, so a new deck of 100 leaves an old tail to
    // cut and one of 500 leaves none.
    QByteArray bytes;
    for (int i = 0; i < cards; ++i)
        bytes += word + " card " + QByteArray::number(i) + "\nsome street " + QByteArray::number(i * 7) + "\x7f";
    return bytes;
}

// Uses lstat, not stat, so a symbolic link is reported as itself and not as the file it leads to.
// A failed call gives mode 0, which matches no file type and no expected permission.
struct stat linkStatus(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_mode = 0;
    return status;
}

int modeBits(const QString &path)
{
    // The mask 07777 keeps setuid, setgid and the sticky bit beside the nine permission bits, and
    // drops the file type.
    return int(linkStatus(path).st_mode & 07777);
}

// Hidden and System make dot files, FIFOs and device nodes show up, so a temporary file left by a
// save cannot go unnoticed. The order is by name, and the expected lists must be written in that
// order. A folder that does not exist gives an empty list, the same as an empty one.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

QString linkText(const QString &path)
{
    char text[4096];
    // readlink adds no terminating null, so the text is cut to the length it returns. A path that
    // is no link gives a null string.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, int(length)));
}

// The defaults describe a child that was not run: not killed and exit code -1, which satisfies
// neither the tests that expect a kill nor the one that expects exit code 0.
struct SaveRun
{
    bool killed = false;
    int exitCode = -1;
    QString output;
};

// Saves content over cardfile in a savechild process.
SaveRun runSaveChild(const QString &cardfile, const QByteArray &content, const QStringList &options,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QTemporaryDir contentDir;
    const QString contentPath = contentDir.filePath(QStringLiteral("content"));
    QFile contentFile(contentPath);
    if (!contentFile.open(QIODevice::WriteOnly) || contentFile.write(content) != content.size())
        return SaveRun();
    // Closing flushes the buffered bytes; the child opens the file by name and would otherwise
    // find it short.
    contentFile.close();

    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(ZELK_SAVE_CHILD), QStringList{cardfile, contentPath} + options);
    if (!child.waitForFinished(60000)) {
        child.kill();
        // The second wait collects the ended child, so its status can be read and contentDir is
        // not removed while it still runs.
        child.waitForFinished();
    }
    SaveRun run;
    // On Unix, CrashExit means that a signal ended the process. A child that reports a failed save
    // and exits by itself is therefore not counted as killed.
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    return run;
}

// What the stage hook of a test does: another program puts its version in
// the file's place at one stage of a save, and every stage is noted.
struct Meddling
{
    SafeWrite::Stage stage = SafeWrite::Stage::Opened;
    QString file;
    QByteArray otherVersion; // empty: the file is removed
    bool done = false;
    QList<SafeWrite::Stage> stages;
    // Whether the file held its new bytes when its folder was synced.
    QByteArray atFolderSync;
};
Meddling meddling;

void meddle(SafeWrite::Stage stage)
{
    meddling.stages.append(stage);
    if (stage == SafeWrite::Stage::FolderSynced)
        meddling.atFolderSync = readBytes(meddling.file);
    if (stage != meddling.stage || meddling.done || meddling.file.isEmpty())
        return;
    meddling.done = true;
    // As sync programs do: a new file renamed over the old one.
    const QString fresh = meddling.file + QStringLiteral(".part");
    if (meddling.otherVersion.isEmpty()) {
        QFile::remove(meddling.file);
        return;
    }
    QFile part(fresh);
    if (part.open(QIODevice::WriteOnly) && part.write(meddling.otherVersion) == meddling.otherVersion.size()) {
        part.close();
        ::rename(qPrintable(fresh), qPrintable(meddling.file));
    }
}

} // namespace

class SafeWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void killedRewriteInPlaceCanBeUndone_data();
    void killedRewriteInPlaceCanBeUndone();
    void leftoverBackupStaysUntilRestoredOrDiscarded();
    void contentMadeInPiecesIsWrittenWhole_data();
    void contentMadeInPiecesIsWrittenWhole();
    void replacementKeepsTheModeBits_data();
    void replacementKeepsTheModeBits();
    void replacementKeepsAnotherUsersOwnership();
    void fileTheSaverCannotGiveAwayIsRewrittenInPlace();
    void hardLinksShareTheSavedDeck();
    void symbolicLinkIsSavedThrough_data();
    void symbolicLinkIsSavedThrough();
    void nonRegularFileIsNotReplaced_data();
    void nonRegularFileIsNotReplaced();
    void anotherVersionComingInIsNotOverwritten_data();
    void anotherVersionComingInIsNotOverwritten();
    void theFolderIsSyncedOnceTheNewFileHasItsName();
    void aLinkNotFollowedGivesWayToTheFile();

private:
    // The tests compare this folder's contents with exact lists, so the name "zelk" has to match
    // the one SafeWrite makes below the state folder.
    QString backupFolder() const { return stateHome.filePath(QStringLiteral("zelk")); }
    QTemporaryDir stateHome;
};

// Runs once, before the first test. The default environment of runSaveChild is evaluated at each
// call, so children started later see the variable set here.
void SafeWriteTest::initTestCase()
{
    QVERIFY(stateHome.isValid());
    // Backups go here, in this process and in every child.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
}

// QtTest calls this after each data row too. A backup left by a failed row would otherwise turn up
// in the next row's listing of the backup folder.
void SafeWriteTest::cleanup()
{
    QDir(backupFolder()).removeRecursively();
}

void SafeWriteTest::killedRewriteInPlaceCanBeUndone_data()
{
    QTest::addColumn<bool>("lockedFolder"); // else a second hard link
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("newCards"); // the old deck has 300
    // What the cardfile must hold after the kill: "old", "new", or "" for no
    // claim (part old, part new).
    QTest::addColumn<QString>("fileHolds");

    // Three ways into a rewrite in place, crossed with five stages, make fifteen rows. The stage
    // strings are handed to the child after --kill-at and must be names it knows.
    const struct
    {
        const char *label;
        bool lockedFolder;
        int cards;
    } cases[] = {{"second link, growing deck", false, 500},
                 {"second link, shrinking deck", false, 100},
                 {"folder takes no new file, shrinking deck", true, 100}};
    for (const auto &c : cases) {
        QTest::addRow("%s, backup just kept", c.label) << c.lockedFolder << "backup-kept" << c.cards << "old";
        // Between the first byte written and the last the file may hold a mixture, so these rows
        // check only that the backup can undo it.
        QTest::addRow("%s, half written", c.label) << c.lockedFolder << "in-place-half" << c.cards << "";
        QTest::addRow("%s, written, old tail not yet cut", c.label)
                << c.lockedFolder << "in-place-written" << c.cards << "";
        QTest::addRow("%s, cut to length, not yet synced", c.label)
                << c.lockedFolder << "in-place-cut" << c.cards << "";
        QTest::addRow("%s, synced, backup not yet removed", c.label)
                << c.lockedFolder << "in-place-synced" << c.cards << "new";
    }
}

void SafeWriteTest::killedRewriteInPlaceCanBeUndone()
{
    QFETCH(bool, lockedFolder);
    QFETCH(QString, stage);
    QFETCH(int, newCards);
    QFETCH(QString, fileHolds);

    const QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    const QString symbolicLink = dir.filePath(QStringLiteral("shortcut.zlk"));
    const QByteArray oldBytes = deckBytes("Old", 300);
    const QByteArray newBytes = deckBytes("New", newCards);
    writeBytes(deck, oldBytes);
    QVERIFY(QFile::link(deck, symbolicLink));
    // Kept in name order, as entries() returns it; the second hard link is therefore inserted at
    // index 1, between deck and shortcut.
    QStringList names{QStringLiteral("deck.zlk"), QStringLiteral("shortcut.zlk")};
    // Either makes the save rewrite the file in place.
    std::optional<LockedFolder> lock;
    if (lockedFolder) {
        lock.emplace(dir.path());
        if (!lock->locked)
            QSKIP("cannot make a folder that takes no new file here");
    } else {
        // With two names on one inode, renaming a new file over deck.zlk would leave
        // other-name.zlk with the old cards, so the save has to write into the existing file.
        QVERIFY(::link(qPrintable(deck), qPrintable(dir.filePath(QStringLiteral("other-name.zlk")))) == 0);
        names.insert(1, QStringLiteral("other-name.zlk"));
    }

    const SaveRun run = runSaveChild(deck, newBytes, {QStringLiteral("--kill-at"), stage});
    QVERIFY2(run.killed, qPrintable(run.output));

    // The save died in another process, so this one can find the backup only by what lies on disk.
    // Asking through the symbolic link must lead to the same backup as asking by the file's own
    // name.
    const QString backup = SafeWrite::leftoverBackup(deck);
    QVERIFY(!backup.isEmpty());
    QCOMPARE(SafeWrite::leftoverBackup(symbolicLink), backup);
    QCOMPARE(readBytes(backup), oldBytes);
    // The backup holds the whole deck, so its file and its folder are open to the owner alone,
    // whatever the mode of the deck.
    QCOMPARE(modeBits(backup), 0600);
    QCOMPARE(modeBits(backupFolder()), 0700);
    QCOMPARE(entries(backupFolder()), QStringList{QFileInfo(backup).fileName()});
    if (fileHolds == QLatin1String("old"))
        QCOMPARE(readBytes(deck), oldBytes);
    else if (fileHolds == QLatin1String("new"))
        QCOMPARE(readBytes(deck), newBytes);

    // The folder is still locked here, so restoring cannot rely on making a new file beside the
    // deck either. Reading the old bytes through each name then shows that hard link and symbolic
    // link still reach the restored file.
    QVERIFY_OK(SafeWrite::restoreBackup(deck));
    lock.reset();
    for (const QString &name : std::as_const(names))
        QCOMPARE(readBytes(dir.filePath(name)), oldBytes);
    QVERIFY(SafeWrite::leftoverBackup(deck).isEmpty());
    QCOMPARE(entries(backupFolder()), QStringList());
    // An exact list, so a temporary file left by the killed save or by the restore fails the test.
    QCOMPARE(entries(dir.path()), names);
}

void SafeWriteTest::contentMadeInPiecesIsWrittenWhole_data()
{
    QTest::addColumn<QString>("pieceBytes");
    QTest::addColumn<bool>("hardLink"); // then the file is rewritten in place
    QTest::addColumn<QString>("stage"); // where the save is killed, if anywhere
    for (const char *pieces : {"1", "7", "4096", "100000000"}) {
        for (const char *stage : {"opened", "half", "written", ""})
            QTest::addRow("pieces of %s, killed at '%s'", pieces, stage) << pieces << false << stage;
        QTest::addRow("pieces of %s, in place", pieces) << pieces << true << "";
        QTest::addRow("pieces of %s, in place, killed half way", pieces) << pieces << true
                                                                          << "in-place-half";
    }
}

// Whatever the pieces, the file holds the old bytes until the new ones are
// whole, and then exactly those; nothing else is left in its folder.
void SafeWriteTest::contentMadeInPiecesIsWrittenWhole()
{
    QFETCH(QString, pieceBytes);
    QFETCH(bool, hardLink);
    QFETCH(QString, stage);
    const QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    const QByteArray oldBytes = deckBytes("Old", 300);
    const QByteArray newBytes = deckBytes("New", 200);
    writeBytes(deck, oldBytes);
    QStringList names{QStringLiteral("deck.zlk")};
    if (hardLink) {
        QVERIFY(::link(qPrintable(deck), qPrintable(dir.filePath(QStringLiteral("other-name.zlk")))) == 0);
        names.append(QStringLiteral("other-name.zlk"));
    }
    QStringList options{QStringLiteral("--in-pieces"), pieceBytes};
    if (!stage.isEmpty())
        options += QStringList{QStringLiteral("--kill-at"), stage};
    const SaveRun run = runSaveChild(deck, newBytes, options);
    QCOMPARE(run.killed, !stage.isEmpty());
    if (stage.isEmpty())
        QCOMPARE(run.exitCode, 0);
    if (stage.startsWith(QLatin1String("in-place")))
        QVERIFY_OK(SafeWrite::restoreBackup(deck));
    QCOMPARE(entries(dir.path()), names);
    for (const QString &name : std::as_const(names))
        QCOMPARE(readBytes(dir.filePath(name)), stage.isEmpty() ? newBytes : oldBytes);
    QCOMPARE(entries(backupFolder()), QStringList());
}

void SafeWriteTest::leftoverBackupStaysUntilRestoredOrDiscarded()
{
    const QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    const QString otherName = dir.filePath(QStringLiteral("other-name.zlk"));
    const QByteArray oldBytes = deckBytes("Old", 300);
    writeBytes(deck, oldBytes);
    QVERIFY(::link(qPrintable(deck), qPrintable(otherName)) == 0);
    // The second link forces a rewrite in place. Killed at this stage, the deck has the 100 new
    // cards written but its old tail not yet cut, and the backup holds the 300 old ones.
    QVERIFY(runSaveChild(deck, deckBytes("New", 100), {"--kill-at", "in-place-written"}).killed);
    const QString backup = SafeWrite::leftoverBackup(deck);
    QVERIFY(!backup.isEmpty());
    const QByteArray interrupted = readBytes(deck);

    // Another rewrite would need the backup's place for its own.
    const QByteArray thirdBytes = deckBytes("Third", 10);
    // The refusal has to come before the first byte is written: deck and backup are both compared
    // afterwards. The reason must name the backup's path, so that a user can find it.
    const Status written = SafeWrite::writeFile(deck, thirdBytes);
    QVERIFY(written.failed());
    QVERIFY2(written.reason().contains(QDir::toNativeSeparators(backup)),
             qPrintable(written.reason()));
    QCOMPARE(readBytes(deck), interrupted);
    QCOMPARE(readBytes(backup), oldBytes);

    // Discarding removes the backup and leaves the deck as the kill left it. With the place free
    // again, the same write succeeds and shows under the other name too.
    QVERIFY_OK(SafeWrite::discardBackup(deck));
    QVERIFY(SafeWrite::leftoverBackup(deck).isEmpty());
    QCOMPARE(readBytes(deck), interrupted);
    QVERIFY_OK(SafeWrite::writeFile(deck, thirdBytes));
    QCOMPARE(readBytes(otherName), thirdBytes);
}

void SafeWriteTest::replacementKeepsTheModeBits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group and others read") << 0644;
    // In 02660 the leading 2 is setgid; in 06750 the 6 is setuid and setgid together. A plain new
    // file would carry neither, so the save has to set them.
    QTest::newRow("setgid, group writable") << 02660;
    QTest::newRow("setuid and setgid") << 06750;
}

void SafeWriteTest::replacementKeepsTheModeBits()
{
    QFETCH(int, mode);
    const QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    writeBytes(deck, deckBytes("Old", 10));
    QVERIFY(::chmod(qPrintable(deck), mode_t(mode)) == 0);
    const struct stat before = linkStatus(deck);

    const QByteArray newBytes = deckBytes("New", 20);
    QVERIFY_OK(SafeWrite::writeFile(deck, newBytes));
    QCOMPARE(readBytes(deck), newBytes);
    const struct stat after = linkStatus(deck);
    QCOMPARE(int(after.st_mode & 07777), mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(entries(dir.path()), QStringList{"deck.zlk"});
}

void SafeWriteTest::replacementKeepsAnotherUsersOwnership()
{
    if (geteuid() != 0)
        QSKIP("only root can save a file that belongs to another user");
    const QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    writeBytes(deck, deckBytes("Old", 10));
    // Owner first, mode second: chown may clear setuid and setgid, so the other order could lose
    // the bits under test.
    QVERIFY(::chown(qPrintable(deck), NobodyId, NogroupId) == 0);
    QVERIFY(::chmod(qPrintable(deck), 02660) == 0);

    const QByteArray newBytes = deckBytes("New", 20);
    QVERIFY_OK(SafeWrite::writeFile(deck, newBytes));
    QCOMPARE(readBytes(deck), newBytes);
    const struct stat after = linkStatus(deck);
    QCOMPARE(after.st_uid, NobodyId);
    QCOMPARE(after.st_gid, NogroupId);
    QCOMPARE(int(after.st_mode & 07777), 02660);
}

void SafeWriteTest::fileTheSaverCannotGiveAwayIsRewrittenInPlace()
{
    if (geteuid() != 0)
        QSKIP("needs root to save as another user");
    // A shared folder anyone may write in, and root's deck that the group
    // nogroup may edit: a replacement would belong to whoever saved it.
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner alone. Opened up, it would let the saver create
    // a file, so what rules out a replacement is the ownership and not the folder.
    QVERIFY(::chmod(qPrintable(dir.path()), 0777) == 0);
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    writeBytes(deck, deckBytes("Old", 10));
    QVERIFY(::chown(qPrintable(deck), 0, NogroupId) == 0);
    QVERIFY(::chmod(qPrintable(deck), 0664) == 0);
    // The saver keeps its backup in a state folder of its own.
    const QTemporaryDir saversState;
    // The saver runs as nobody and could not write into stateHome, which belongs to root.
    QVERIFY(::chown(qPrintable(saversState.path()), NobodyId, NogroupId) == 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), saversState.path());

    const QByteArray newBytes = deckBytes("New", 20);
    const SaveRun run = runSaveChild(deck, newBytes, {QStringLiteral("--as-nobody")}, environment);
    QVERIFY(!run.killed);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(readBytes(deck), newBytes);
    const struct stat after = linkStatus(deck);
    // Still root's: a file made by nobody would belong to nobody, since giving a file to another
    // user takes root's rights.
    QCOMPARE(after.st_uid, uid_t(0));
    QCOMPARE(after.st_gid, NogroupId);
    QCOMPARE(int(after.st_mode & 07777), 0664);
    QCOMPARE(entries(dir.path()), QStringList{"deck.zlk"});
    QCOMPARE(entries(saversState.filePath(QStringLiteral("zelk"))), QStringList());
}

void SafeWriteTest::hardLinksShareTheSavedDeck()
{
    const QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    const QString otherName = dir.filePath(QStringLiteral("other-name.zlk"));
    writeBytes(deck, deckBytes("Old", 300));
    QVERIFY(::link(qPrintable(deck), qPrintable(otherName)) == 0);
    // Writing into a file clears these bits unless root writes.
    QVERIFY(::chmod(qPrintable(deck), 06750) == 0);

    const QByteArray newBytes = deckBytes("New", 100);
    QVERIFY_OK(SafeWrite::writeFile(deck, newBytes));
    QCOMPARE(readBytes(deck), newBytes);
    QCOMPARE(readBytes(otherName), newBytes);
    // The same inode number proves that the two names still share one file, which equal contents
    // alone would not.
    QCOMPARE(linkStatus(deck).st_ino, linkStatus(otherName).st_ino);
    QCOMPARE(modeBits(deck), 06750);
    QCOMPARE(entries(dir.path()), (QStringList{"deck.zlk", "other-name.zlk"}));
    QCOMPARE(entries(backupFolder()), QStringList());
}

void SafeWriteTest::symbolicLinkIsSavedThrough_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("chained");     // a link to a link to the file
    QTest::addColumn<bool>("lockedFolder"); // the file's folder takes no new file

    QTest::newRow("absolute link") << false << false << false;
    // A relative target is resolved against the folder of the link, so "../cards/deck.zlk" has to
    // be read from links, not from the working directory of the process.
    QTest::newRow("relative link into a folder that takes no new file") << true << false << true;
    QTest::newRow("chain of links into a folder that takes no new file") << true << true << true;
}

void SafeWriteTest::symbolicLinkIsSavedThrough()
{
    QFETCH(bool, relative);
    QFETCH(bool, chained);
    QFETCH(bool, lockedFolder);

    const QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("links")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cards")));
    const QString links = dir.filePath(QStringLiteral("links"));
    const QString cards = dir.filePath(QStringLiteral("cards"));
    const QString target = cards + QStringLiteral("/deck.zlk");
    writeBytes(target, deckBytes("Old", 300));

    const QString targetText = relative ? QStringLiteral("../cards/deck.zlk") : target;
    const QString link = links + QStringLiteral("/deck.zlk");
    QStringList linkNames{QStringLiteral("deck.zlk")};
    if (chained) {
        QVERIFY(::symlink(qPrintable(targetText), qPrintable(links + QStringLiteral("/middle.zlk"))) == 0);
        QVERIFY(::symlink("middle.zlk", qPrintable(link)) == 0);
        linkNames.append(QStringLiteral("middle.zlk"));
    } else {
        QVERIFY(::symlink(qPrintable(targetText), qPrintable(link)) == 0);
    }

    const QByteArray newBytes = deckBytes("New", 100);
    std::optional<LockedFolder> lock;
    // Only the folder of the real file is locked; links stays writable. A save that put its new
    // file beside the link would succeed there, and the checks on the link and on both folders
    // would catch it.
    if (lockedFolder) {
        lock.emplace(cards);
        if (!lock->locked)
            QSKIP("cannot make a folder that takes no new file here");
    }
    const Status written = SafeWrite::writeFile(link, newBytes);
    lock.reset();
    QVERIFY_OK(written);
    QVERIFY(QFileInfo(link).isSymbolicLink());
    QCOMPARE(linkText(link), chained ? QStringLiteral("middle.zlk") : targetText);
    QCOMPARE(readBytes(target), newBytes);
    QCOMPARE(entries(cards), QStringList{"deck.zlk"});
    QCOMPARE(entries(links), linkNames);
    QCOMPARE(entries(backupFolder()), QStringList());
}

void SafeWriteTest::nonRegularFileIsNotReplaced_data()
{
    QTest::addColumn<bool>("device");
    QTest::newRow("FIFO") << false;
    QTest::newRow("device node") << true;
}

void SafeWriteTest::nonRegularFileIsNotReplaced()
{
    QFETCH(bool, device);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("special.zlk"));
    if (device) {
        if (geteuid() != 0)
            QSKIP("only root can make a device node");
        // The null device, under a name of the test's own.
        QVERIFY(::mknod(qPrintable(path), S_IFCHR | 0666, makedev(1, 3)) == 0);
    } else {
        // Opening a FIFO for writing normally waits for a reader, and none comes here, so the save
        // has to look at the file type before it opens the path.
        QVERIFY(::mkfifo(qPrintable(path), 0666) == 0);
    }

    const Status written = SafeWrite::writeFile(path, deckBytes("New", 10));
    QVERIFY(written.failed());
    QCOMPARE(written.reason(), QStringLiteral("not a regular file"));
    // Still a FIFO or a character device: a save by renaming would have left a regular file under
    // this name.
    const mode_t type = linkStatus(path).st_mode & S_IFMT;
    QCOMPARE(type, device ? mode_t(S_IFCHR) : mode_t(S_IFIFO));
    QCOMPARE(entries(dir.path()), QStringList{"special.zlk"});
}

void SafeWriteTest::anotherVersionComingInIsNotOverwritten_data()
{
    QTest::addColumn<SafeWrite::Stage>("stage");
    QTest::addColumn<bool>("removed"); // the other program removes the file instead
    QTest::addColumn<bool>("fileWasThere");
    // Seen by the look just before the new file takes the old one's place.
    QTest::newRow("while the new file is written") << SafeWrite::Stage::HalfWritten << false << true;
    // Seen only in what the swap of the two names took out.
    QTest::newRow("between the last look and the swap") << SafeWrite::Stage::Replacing << false << true;
    QTest::newRow("removed between the last look and the swap") << SafeWrite::Stage::Replacing << true << true;
    QTest::newRow("made where there was none") << SafeWrite::Stage::Replacing << false << false;
}

// The write is to replace one version of the file; another program puts
// its own in the file's place meanwhile. Nothing is written over it, the
// failure says so, and no stray file is left.
void SafeWriteTest::anotherVersionComingInIsNotOverwritten()
{
    QFETCH(SafeWrite::Stage, stage);
    QFETCH(bool, removed);
    QFETCH(bool, fileWasThere);
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deck.zlk"));
    if (fileWasThere)
        writeBytes(file, deckBytes("Old", 300));
    const FileStamp seen = FileStamp::ofPath(file);
    const QByteArray other = deckBytes("Theirs", 200);
    meddling = Meddling{stage, file, removed ? QByteArray() : other, false, {}, {}};
    SafeWrite::setStageHook(meddle);
    SafeWrite::Options options;
    options.replacing = seen;
    const Status written = SafeWrite::writeFile(file, deckBytes("New", 100), options);
    SafeWrite::setStageHook(nullptr);

    QVERIFY(meddling.done);
    QVERIFY(written.failed());
    QVERIFY2(written.fileChangedMeanwhile(), qPrintable(written.reason()));
    if (removed) {
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(entries(dir.path()), QStringList());
    } else {
        QCOMPARE(readBytes(file), other);
        QCOMPARE(entries(dir.path()), QStringList{"deck.zlk"});
    }
}

// After the rename the folder is synced, so that a power cut cannot bring
// back the old name once the caller goes on (and removes its journal).
void SafeWriteTest::theFolderIsSyncedOnceTheNewFileHasItsName()
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deck.zlk"));
    writeBytes(file, deckBytes("Old", 30));
    meddling = Meddling{SafeWrite::Stage::Opened, file, {}, true, {}, {}};
    SafeWrite::setStageHook(meddle);
    FileStamp written;
    SafeWrite::Options options;
    options.replacing = FileStamp::ofPath(file);
    const QByteArray newBytes = deckBytes("New", 10);
    QVERIFY_OK(SafeWrite::writeFile(file, newBytes, options, &written));
    SafeWrite::setStageHook(nullptr);
    using Stage = SafeWrite::Stage;
    QCOMPARE(meddling.stages, (QList<Stage>{Stage::Opened, Stage::HalfWritten, Stage::Written,
                                            Stage::Replacing, Stage::Replaced, Stage::FolderSynced}));
    QCOMPARE(meddling.atFolderSync, newBytes);
    // The stamp given back is the file's as it stands.
    QVERIFY(written.sameVersion(FileStamp::ofPath(file)));
}

// A link that took a plain file's place is not saved through when the
// caller says so: the link gives way, and what it pointed to stays as it was.
void SafeWriteTest::aLinkNotFollowedGivesWayToTheFile()
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deck.zlk"));
    const QString secret = dir.filePath(QStringLiteral("private.txt"));
    writeBytes(secret, "export SECRET=1\n");
    QVERIFY(QFile::link(secret, file));
    SafeWrite::Options options;
    options.followLinks = false;
    options.replacing = FileStamp::ofPath(file);
    const QByteArray newBytes = deckBytes("New", 10);
    QVERIFY_OK(SafeWrite::writeFile(file, newBytes, options));
    QVERIFY(!QFileInfo(file).isSymbolicLink());
    QCOMPARE(readBytes(file), newBytes);
    QCOMPARE(readBytes(secret), QByteArray("export SECRET=1\n"));
}

// No widgets are used, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(SafeWriteTest)
#include "tst_safewrite.moc"
