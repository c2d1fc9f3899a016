// Saves that fail or are cut short, run in a child window process: after
// each, the cardfile on disk is exactly as before and no stray file is left,
// and a surviving window still holds the deck with its modified mark.

#include "core/recovery/journal.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A deck large enough that half of it is a real part of a write.
QByteArray sampleDeck(int cards = 400)
{
    // Each card is three lines closed by the byte 0x7f, card 0 being "Card 0", "Some street 0" and
    // "phone 555 1000". The bytes depend on the count alone, so a test can build the deck once,
    // write it, and later compare the file with it byte for byte.
    QByteArray bytes;
    for (int i = 0; i < cards; ++i)
        bytes += "Card " + QByteArray::number(i) + "\nSome street " + QByteArray::number(i * 7)
                + "\nphone 555 " + QByteArray::number(1000 + i) + "\x7f";
    return bytes;
}

// What a child leaves behind when it has ended: whether a signal ended it, and the "key: value"
// lines it printed.
struct ChildRun
{
    bool killed = false;
    // A key such as "dialog" or "card" may be printed several times. values() gives the latest
    // line first, and value() gives the latest alone.
    QMultiMap<QString, QString> report;
};

// The child keeps its settings in a temporary folder of its own, which it
// cannot remove when it is killed: it makes that folder inside temp, which
// the test removes. A child that runs as nobody must be able to write there.
void startChild(QProcess &child, const QTemporaryDir &temp, const QStringList &arguments)
{
    QVERIFY(temp.isValid());
    QVERIFY(QFile::setPermissions(temp.path(), QFileDevice::Permissions(0x7777)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(ZELK_FAULT_CHILD), arguments);
}

ChildRun runChild(const QStringList &arguments)
{
    QProcess child;
    const QTemporaryDir temp;
    startChild(child, temp, arguments);
    ChildRun run;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    run.killed = child.exitStatus() == QProcess::CrashExit;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const int colon = line.indexOf(": ");
        if (colon > 0)
            run.report.insert(QString::fromUtf8(line.left(colon)),
                              QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(colon + 2))));
    }
    if (!run.killed && child.exitCode() != 0)
        qWarning("child failed: %s", child.readAllStandardError().constData());
    return run;
}

} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void killedSaveLeavesTheOriginal_data();
    void killedSaveLeavesTheOriginal();
    void unreadableCardfileIsReported();
    void killedWindowLosesNothingTyped_data();
    void killedWindowLosesNothingTyped();

private:
    // Lives as long as the test object, so the folder is there for every child the tests start.
    QTemporaryDir stateHome;
};

void FaultsTest::initTestCase()
{
    QVERIFY(stateHome.isValid());
    // A child that rewrites a cardfile in place keeps its backup here.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
}

void FaultsTest::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("folderMode"); // octal, for the cardfile's folder
    QTest::addColumn<QString>("fileMode");

    // Half the deck's size in bytes, so that the limit is reached in the middle of the write and
    // not at its start.
    const QString fits = QString::number(sampleDeck().size() / 2);
    QTest::newRow("disk full, nothing fits") << QStringList{"--fsize-limit", "0"} << "777" << "666";
    QTest::newRow("disk full, part fits") << QStringList{"--fsize-limit", fits} << "777" << "666";
    // Permission bits do not hold root back, so the read-only rows run the child as an
    // unprivileged user. Here the folder would still take new files, and the file's own mode alone
    // must make the save fail.
    QTest::newRow("read-only file") << QStringList{"--as-nobody"} << "777" << "444";
    QTest::newRow("read-only folder and file") << QStringList{"--as-nobody"} << "555" << "444";
}

void FaultsTest::failedSaveKeepsEverything()
{
    QFETCH(QStringList, options);
    QFETCH(QString, folderMode);
    QFETCH(QString, fileMode);

    QTemporaryDir dir;
    // The deck gets a folder of its own, whose mode can be changed and whose listing should show
    // nothing but the deck.
    const QString folder = dir.filePath(QStringLiteral("cards"));
    QVERIFY(QDir().mkdir(folder));
    const QString deck = folder + QStringLiteral("/deck.zlk");
    const QByteArray original = sampleDeck();
    {
        // The inner block closes the file, and so flushes it, before the child opens it.
        QFile file(deck);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    // The child may run as an unprivileged user: it must reach the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    QVERIFY(::chmod(qPrintable(deck), fileMode.toUInt(nullptr, 8)) == 0);
    // The folder's mode is set last: with 555 the deck could no longer be created in it. The modes
    // are octal text, so "555" becomes 0555.
    QVERIFY(::chmod(qPrintable(folder), folderMode.toUInt(nullptr, 8)) == 0);

    const ChildRun run = runChild(QStringList{deck} + options);
    // Write permission comes back before the first check on the run, because a failing check
    // leaves the function at once and the temporary folder could then not be emptied.
    QVERIFY(::chmod(qPrintable(folder), 0755) == 0);

    QVERIFY(!run.killed);
    const QStringList dialogs = run.report.values(QStringLiteral("dialog"));
    QCOMPARE(dialogs.size(), 1);
    QVERIFY2(dialogs.first().startsWith(QStringLiteral("Cannot write file %1:\n").arg(deck)),
             qPrintable(dialogs.first()));
    // The window kept the deck with the new card, its format, title and mark.
    QCOMPARE(run.report.value(QStringLiteral("cards")), QStringLiteral("401"));
    QCOMPARE(run.report.value(QStringLiteral("format")),
             QString::number(static_cast<int>(CardFormat::Ascii)));
    // "[*]" is Qt's placeholder for the modified mark and stays in the title text whether or not
    // the mark is shown, hence the separate check of "modified".
    QCOMPARE(run.report.value(QStringLiteral("title")), QStringLiteral("Zelk - deck.zlk[*]"));
    QCOMPARE(run.report.value(QStringLiteral("modified")), QStringLiteral("yes"));
    QCOMPARE(readBytes(deck), original);
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("deck.zlk")});
}

void FaultsTest::killedSaveLeavesTheOriginal_data()
{
    QTest::addColumn<QString>("stage");
    QTest::newRow("after opening") << "opened";
    QTest::newRow("in the middle of the write") << "half";
    QTest::newRow("just before the commit") << "written";
}

void FaultsTest::killedSaveLeavesTheOriginal()
{
    QFETCH(QString, stage);
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    const QByteArray original = sampleDeck();
    {
        QFile file(deck);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    const ChildRun run = runChild({deck, QStringLiteral("--kill-at"), stage});
    // Without this check a child that never reached the stage, and ended normally, would pass for
    // one cut short.
    QVERIFY(run.killed);
    QCOMPARE(readBytes(deck), original);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("deck.zlk")});
}

void FaultsTest::unreadableCardfileIsReported()
{
    QTemporaryDir dir;
    // The four hex digits are owner, user, group and others: 7755 lets others enter and list the
    // folder, which QTemporaryDir creates for its owner alone.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    {
        QFile file(deck);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Secret\x7f");
    }
    QVERIFY(::chmod(qPrintable(deck), 0) == 0);
    const ChildRun run = runChild({deck, QStringLiteral("--as-nobody")});
    QVERIFY(!run.killed);
    const QStringList dialogs = run.report.values(QStringLiteral("dialog"));
    // Further dialogs may follow the first, so the count is left open and only the earliest one is
    // checked.
    QVERIFY(!dialogs.isEmpty());
    // QMultiMap keeps the latest first.
    QVERIFY2(dialogs.last().startsWith(QStringLiteral("Cannot read file %1:\n").arg(deck)),
             qPrintable(dialogs.last()));
    // The test itself needs read permission again to compare the content.
    QVERIFY(::chmod(qPrintable(deck), 0644) == 0);
    QCOMPARE(readBytes(deck), QByteArray("Secret\x7f"));
}

void FaultsTest::killedWindowLosesNothingTyped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a card stored") << "stored";
    QTest::newRow("text only typed") << "typed";
}

// A window edits a card and is killed with SIGKILL once the journal holds
// the text; a second window recovers the deck with that text in it. The
// deck is larger than 64 KiB, so that the file's fingerprint taken by the
// first process must match the one the second process takes.
void FaultsTest::killedWindowLosesNothingTyped()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("deck.zlk"));
    const QString journalStateHome = dir.filePath(QStringLiteral("state"));
    constexpr int Cards = 2000;
    const QByteArray original = sampleDeck(Cards);
    QVERIFY(original.size() > 64 * 1024);
    {
        QFile file(deck);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    qputenv("XDG_STATE_HOME", QFile::encodeName(journalStateHome));
    const QString journal = Journal::pathFor(deck);
    const QString typed = QStringLiteral("Typed just before the crash");

    QProcess editing;
    const QTemporaryDir editingTemp;
    startChild(editing, editingTemp,
               {deck, QStringLiteral("--state-home"), journalStateHome,
                QStringLiteral("--edit-and-wait"), how, typed});
    QVERIFY(editing.waitForStarted());
    const auto journalHoldsTyped = [&] {
        return Journal::read(journal).deck.cards().contains(typed);
    };
    QTRY_VERIFY_WITH_TIMEOUT(journalHoldsTyped(), 30000);
    editing.kill();
    QVERIFY(editing.waitForFinished());
    QCOMPARE(editing.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readBytes(deck), original);

    const ChildRun run = runChild({deck, QStringLiteral("--state-home"), journalStateHome,
                                   QStringLiteral("--recover")});
    QVERIFY(!run.killed);
    const QStringList dialogs = run.report.values(QStringLiteral("dialog"));
    QCOMPARE(dialogs.size(), 1);
    QVERIFY2(dialogs.first().startsWith(
                     QStringLiteral("Zelk found changes to %1 that were not saved: 1 change").arg(deck)),
             qPrintable(dialogs.first()));
    QVERIFY2(!dialogs.first().contains(QStringLiteral("changed on disk")), qPrintable(dialogs.first()));
    QStringList cards = run.report.values(QStringLiteral("card"));
    std::reverse(cards.begin(), cards.end());
    QCOMPARE(cards.size(), Cards + 1);
    // The new card was begun behind card 1.
    QCOMPARE(cards.at(1), typed);
    QCOMPARE(cards.at(0), QStringLiteral("Card 0\nSome street 0\nphone 555 1000"));
    QCOMPARE(run.report.value(QStringLiteral("modified")), QStringLiteral("yes"));
}

QTEST_GUILESS_MAIN(FaultsTest)
#include "tst_faults.moc"
