// The window and its recovery journal: what starts and ends a journal, the
// question that offers a journal's deck, journals that cannot be used, and
// Restore Deleted Card.

#include "app/parts/recovery.h"
#include "core/base/safewrite.h"
#include "core/base/statefolder.h"
#include "core/recovery/journal.h"
#include "windowtest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The opening of the question for a deck that has a file; %1 takes the cardfile's path as it was
// given. What follows in the question is a count of changes and a time, so the tests compare the
// start of the text instead of the whole.
const QString RecoveryQuestionStart = QStringLiteral("Zelk found changes to %1 that were not saved: ");

// Looks at the disk at the moment of the call. A journal that is still being written in the
// background may not be there yet, which is why tests that expect one from a live window wrap the
// check in a QTRY macro.
bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

} // namespace

class RecoveryTest : public WindowTestCase
{
    Q_OBJECT

private:
    // Made once with the test object and removed with it, so a file written by one test or data
    // row is still there for the next. A test that needs the cardfile therefore writes it itself
    // first.
    QTemporaryDir files;
    // The same path in every test, set in initTestCase. The journal's path follows from it.
    QString cardfile;

    // A window on a cardfile (of three cards unless given) that changed
    // card 2 and stored it, then went away without a word (as a crash would
    // leave it).
    void leaveJournalOfChangedCard(const QByteArray &deck = "One\x7fTwo\x7fThree\x7f");
    QString journalPath() const { return Journal::pathFor(cardfile); }
    // The journal is written in the background; this waits for it.
    void waitForJournal() { window->findChild<Recovery *>()->flush(); }

private slots:
    void initTestCase();

    void storedChangeIsJournaledPrivately();
    void typedTextIsJournaledAfterTheDelay();
    void journalEnds_data();
    void journalEnds();
    void recoveryAnswers_data();
    void recoveryAnswers();
    void recoveryOffersThroughEveryWayOfOpening_data();
    void recoveryOffersThroughEveryWayOfOpening();
    void journalNamedTheEarlierWayIsOffered();
    void fileChangedSinceTheJournalBegan_data();
    void fileChangedSinceTheJournalBegan();
    void fileThatNoLongerExists();
    void untitledDeckIsOfferedAtStart();
    void unusableJournalIsSetAside_data();
    void unusableJournalIsSetAside();
    void unwritableStateFolderNeverBlocks();
    void twoWindowsKeepOneJournal();
    void foreignStateFolderIsNeverUsed();
    void fullDiskStopsAndResumesTheJournal();

    void restoreDeletedCards();
    void changeInPlaceIsSeenWhenTheWindowGetsTheFocus();
    void nothingToRestoreAfterOpeningAnotherDeck_data();
    void nothingToRestoreAfterOpeningAnotherDeck();
};

void RecoveryTest::initTestCase()
{
    // Only the path is fixed here; no file exists until a test writes one.
    cardfile = files.filePath(QStringLiteral("deck.zlk"));
}

void RecoveryTest::leaveJournalOfChangedCard(const QByteArray &deck)
{
    // The state folder is new for each test: the lineage that an earlier
    // test's saves left beside the file would be another machine's.
    QVERIFY(QDir(QFileInfo(cardfile).absolutePath() + QStringLiteral("/.zelk")).removeRecursively());
    writeBytes(cardfile, deck);
    startWith({cardfile});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->typeIntoEditor(QStringLiteral("Changed "));
    probe->pressInEditor(Qt::Key_PageDown); // stores card 2
    probe.reset();
    window.reset();
    QVERIFY(exists(journalPath()));
}

void RecoveryTest::storedChangeIsJournaledPrivately()
{
    writeBytes(cardfile, "One\x7fTwo\x7f");
    startWith({cardfile});
    // Opening a cardfile starts no journal; the first change does.
    QVERIFY(!exists(journalPath()));
    probe->typeIntoEditor(QStringLiteral("New "));
    probe->pressInEditor(Qt::Key_PageDown);
    // Retries until the background write has arrived. The journal holds the whole deck, the
    // untouched second card included.
    QTRY_COMPARE(Journal::read(journalPath()).deck.cards(), (QStringList{"New One", "Two"}));
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(journalPath()).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions. A journal holds the text of
    // the cards, so it must be readable and writable by its owner alone.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    // Also shows that the test works in its own state folder and not in that of the user who runs
    // it.
    QVERIFY(journalPath().startsWith(settings.statePath() + QStringLiteral("/zelk/")));
}

void RecoveryTest::typedTextIsJournaledAfterTheDelay()
{
    writeBytes(cardfile, "One\x7fTwo\x7f");
    startWith({cardfile});
    // Set before typing, so that the timer this typing starts already uses the short delay and the
    // test need not wait for the normal one.
    window->setTypingJournalDelay(50);
    probe->typeIntoEditor(QStringLiteral("Typed "));
    // Typing itself writes nothing; the timer does, a moment later.
    QVERIFY(!exists(journalPath()));
    // No key has stored the card: the text is still in the editor, and the journal shows the deck
    // as if it had been.
    QTRY_COMPARE(Journal::read(journalPath()).deck.cards(), (QStringList{"Typed One", "Two"}));
    probe->typeIntoEditor(QStringLiteral("more "));
    // The cursor stayed behind "Typed ", so "more " lands between it and "One". This second round
    // shows that the timer starts again after a write and that writing the journal does not
    // disturb the editor.
    QTRY_COMPARE(Journal::read(journalPath()).deck.cards(), (QStringList{"Typed more One", "Two"}));
}

void RecoveryTest::journalEnds_data()
{
    QTest::addColumn<QString>("how");
    // Whether the journal must still exist afterwards. It goes when the changes are saved or given
    // up, and stays as long as the deck in the window still holds them unsaved.
    QTest::addColumn<bool>("kept");
    QTest::newRow("saved") << "save" << false;
    QTest::newRow("saved under a new name") << "save as" << false;
    QTest::newRow("No on close") << "close" << false;
    QTest::newRow("No on open") << "open" << false;
    QTest::newRow("No on new") << "new" << false;
    // A text export does not save the cardfile, so the changes still need their journal.
    QTest::newRow("exported as text") << "export" << true;
    // The No by itself gives nothing up. Without a file to open, the changed deck stays in the
    // window, and the journal must stay with it.
    QTest::newRow("No on open, then no file chosen") << "open cancelled" << true;
    QTest::newRow("Cancel on close") << "cancel close" << true;
}

void RecoveryTest::journalEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    writeBytes(cardfile, "One\x7fTwo\x7f");
    const QString other = files.filePath(QStringLiteral("other.zlk"));
    writeBytes(other, "Other\x7f");
    startWith({cardfile});
    probe->typeIntoEditor(QStringLiteral("New "));
    probe->pressInEditor(Qt::Key_PageDown);
    QTRY_VERIFY(exists(journalPath()));

    if (how == QLatin1String("save")) {
        probe->trigger(probe->saveAction());
    } else if (how == QLatin1String("save as")) {
        dialogs.saveNames.push_back({files.filePath(QStringLiteral("new.zlk")), QString()});
        probe->trigger(probe->saveAsAction());
    } else if (how == QLatin1String("export")) {
        dialogs.saveNames.push_back({files.filePath(QStringLiteral("deck.txt")),
                                     QStringLiteral("Text file (*.txt)")});
        probe->trigger(probe->saveAsAction());
    } else if (how == QLatin1String("close")) {
        dialogs.buttons.push_back(QMessageBox::No);
        QVERIFY(window->close());
    } else if (how == QLatin1String("cancel close")) {
        dialogs.buttons.push_back(QMessageBox::Cancel);
        QVERIFY(!window->close());
    } else if (how == QLatin1String("open")) {
        dialogs.buttons.push_back(QMessageBox::No);
        dialogs.openNames.push_back(other);
        probe->trigger(probe->openAction());
        QCOMPARE(probe->cards(), QStringList{QStringLiteral("Other")});
    } else if (how == QLatin1String("open cancelled")) {
        dialogs.buttons.push_back(QMessageBox::No);
        dialogs.openNames.push_back(QString());
        probe->trigger(probe->openAction());
        QVERIFY(probe->deckModified());
    } else if (how == QLatin1String("new")) {
        dialogs.buttons.push_back(QMessageBox::No);
        dialogs.buttons.push_back(QMessageBox::Ok);
        probe->trigger(probe->newCardfileAction());
        QCOMPARE(probe->cards(), QStringList());
    }
    QCOMPARE(exists(journalPath()), kept);
    // Nothing of the journal is left; a save leaves only the history of the
    // versions it wrote (a folder) and the machine's id for their lineage.
    if (!kept) {
        QStringList left = QDir(StateFolder::path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("machine-id"));
        QCOMPARE(left, QStringList());
    }
}

void RecoveryTest::recoveryAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<bool>("modified");
    // Whether a journal is left at the usual path for this cardfile. It is false for Cancel
    // although the journal survives, because it then lies under another name.
    QTest::addColumn<bool>("journalKept");

    // Recovered changes are still unsaved, so the deck counts as modified and its journal goes on.
    // No and Cancel both show the file as it is on disk.
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringList{"One", "Changed Two", "Three"}
                         << true << true;
    QTest::newRow("No") << int(QMessageBox::No) << QStringList{"One", "Two", "Three"} << false
                        << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringList{"One", "Two", "Three"}
                            << false << false;
}

void RecoveryTest::recoveryAnswers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, cards);
    QFETCH(bool, modified);
    QFETCH(bool, journalKept);

    leaveJournalOfChangedCard();
    // Taken before the window starts, so that the Cancel part can show that the journal set aside
    // is the same, byte for byte.
    const QByteArray journalBefore = readBytes(journalPath());
    dialogs.buttons.push_back(QMessageBox::StandardButton(answer));
    startWith({cardfile});

    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().icon, QMessageBox::Warning);
    const QString question = dialogs.asked.first().text;
    // One stored card counts as one change, however many keys it took to type.
    QVERIFY2(question.startsWith(RecoveryQuestionStart.arg(cardfile) + QStringLiteral("1 change, the last at ")),
             qPrintable(question));
    // The file was not touched after the journal began, so the question must not speak of a merge.
    QVERIFY(!question.contains(QStringLiteral("changed on disk")));
    QCOMPARE(probe->cards(), cards);
    QCOMPARE(probe->deckModified(), modified);
    QCOMPARE(window->isWindowModified(), modified);
    QCOMPARE(probe->currentFileName(), cardfile);
    QCOMPARE(exists(journalPath()), journalKept);

    if (answer == QMessageBox::Yes) {
        // Cards count from 0 here, so 1 is card 2: the window opens on the card that was changed,
        // not on the first.
        QCOMPARE(probe->currentCard(), 1);
        QCOMPARE(probe->editorText(), QStringLiteral("Changed Two"));
        QCOMPARE(probe->message(), QStringLiteral("Recovered 1 change of \"%1\"").arg(cardfile));
        // The recovered deck goes on being journaled, and a save ends it.
        probe->typeIntoEditor(QStringLiteral("Again "));
        probe->pressInEditor(Qt::Key_PageDown);
        QTRY_COMPARE(Journal::read(journalPath()).deck.cards().value(1),
                     QStringLiteral("Again Changed Two"));
        probe->trigger(probe->saveAction());
        // No retry is needed: the journal is gone by the time the save action returns.
        QVERIFY(!exists(journalPath()));
        // The literal is split after \x7f because a hex escape takes in every hex digit that
        // follows; "\x7fAgain" would swallow the A. The same split appears wherever a card begins
        // with a letter from A to F.
        QCOMPARE(readBytes(cardfile), QByteArray("One\x7f" "Again Changed Two\x7fThree\x7f"));
    } else if (answer == QMessageBox::Cancel) {
        // Kept for later under a name of its own; this session's changes
        // have a journal of their own, which a save ends.
        const QStringList kept = Journal::keptFor(cardfile);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readBytes(kept.first()), journalBefore);
        probe->typeIntoEditor(QStringLiteral("Other "));
        probe->pressInEditor(Qt::Key_PageDown);
        // The journal set aside must not stand in the way of a new one for the same cardfile.
        QCOMPARE(probe->journalWarning(), QString());
        QTRY_COMPARE(Journal::read(journalPath()).deck.cards(),
                     (QStringList{"Other One", "Two", "Three"}));
        probe->trigger(probe->saveAction());
        QVERIFY(!exists(journalPath()));
        // Saving ended this session's journal and left the one set aside untouched.
        QCOMPARE(readBytes(kept.first()), journalBefore);

        // Offered again at the next opening, until a Yes or a No.
        for (const auto button : {QMessageBox::Cancel, QMessageBox::Yes}) {
            dialogs.reset();
            dialogs.buttons.push_back(button);
            startWith({cardfile});
            QCOMPARE(dialogs.asked.size(), 1);
            QVERIFY(dialogs.texts().first().startsWith(RecoveryQuestionStart.arg(cardfile)));
        }
        // The kept deck, merged with this session's save, which changed the
        // file since.
        QVERIFY(dialogs.texts().first().contains(QStringLiteral("changed on disk")));
        // Starting from One, Two, Three, the save changed card 1 and the kept journal changed card
        // 2. They touch different cards, so both changes survive.
        QCOMPARE(probe->cards(), (QStringList{"Other One", "Changed Two", "Three"}));
        QVERIFY(probe->deckModified());
        // The Yes took the kept journal over: its deck now lives on in the usual journal, as the
        // next check shows.
        QCOMPARE(Journal::keptFor(cardfile), QStringList());
        QTRY_COMPARE(Journal::read(journalPath()).deck.cards(), probe->cards());
    }
}

void RecoveryTest::recoveryOffersThroughEveryWayOfOpening_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("the most recent file") << "recent at start";
    QTest::newRow("Open") << "open";
    QTest::newRow("Open Recent") << "open recent";
}

void RecoveryTest::recoveryOffersThroughEveryWayOfOpening()
{
    QFETCH(QString, way);
    leaveJournalOfChangedCard();
    dialogs.reset();
    dialogs.buttons.push_back(QMessageBox::Yes);
    if (way == QLatin1String("recent at start")) {
        // With no file named, the window opens the most recent one, which is the cardfile the
        // helper has just had open.
        startWith({});
    } else {
        const QString other = files.filePath(QStringLiteral("other.zlk"));
        writeBytes(other, "Other\x7f");
        // Opening the other file first puts it at the head of the recent files and moves the
        // cardfile to the second place, which is entry 1 counted from 0.
        startWith({other});
        if (way == QLatin1String("open")) {
            dialogs.openNames.push_back(cardfile);
            probe->trigger(probe->openAction());
        } else {
            QCOMPARE(probe->recentEntry(1)->data().toString(), cardfile);
            probe->trigger(probe->recentEntry(1));
        }
    }
    QCOMPARE(probe->cards(), (QStringList{"One", "Changed Two", "Three"}));
    QVERIFY(probe->deckModified());
    QVERIFY(dialogs.texts().last().startsWith(RecoveryQuestionStart.arg(cardfile)));
}

// An earlier Zelk named the journal of a cardfile in a linked folder after
// the path as given; after an update it is still offered, and goes once
// the recovered deck is journaled anew.
void RecoveryTest::journalNamedTheEarlierWayIsOffered()
{
    QVERIFY(QDir(files.path()).mkdir(QStringLiteral("real")));
    QVERIFY(QFile::link(files.filePath(QStringLiteral("real")), files.filePath(QStringLiteral("linked"))));
    const QString linked = files.filePath(QStringLiteral("linked/deck.zlk"));
    const QString former = Journal::formerPathFor(linked);
    QVERIFY(!former.isEmpty());
    cardfile = files.filePath(QStringLiteral("real/deck.zlk"));
    leaveJournalOfChangedCard();
    QVERIFY(QFile::rename(journalPath(), former));

    dialogs.reset();
    dialogs.buttons.push_back(QMessageBox::Yes);
    startWith({linked});
    QCOMPARE(probe->cards(), (QStringList{"One", "Changed Two", "Three"}));
    QVERIFY(dialogs.texts().last().startsWith(RecoveryQuestionStart.arg(linked)));
    QVERIFY(!exists(former));
    QVERIFY(exists(journalPath()));
}

void RecoveryTest::fileChangedSinceTheJournalBegan_data()
{
    QTest::addColumn<QByteArray>("fileNow");  // what another program made of the file
    QTest::addColumn<QStringList>("cards");   // the deck recovered
    QTest::addColumn<QString>("merged");      // what the message says the file brought
    QTest::addColumn<QString>("keptTwice");   // the cards the warning names; empty for no warning

    QTest::newRow("another card changed")
            << QByteArray("One\x7fTwo\x7fThree\x7f" "Four\x7f" "Five, edited elsewhere\x7f")
            << QStringList{"One", "Changed Two", "Three", "Four", "Five, edited elsewhere"}
            << "1 card changed." << "";
    QTest::newRow("a card added, another deleted")
            << QByteArray("One\x7fTwo\x7fThree\x7f" "Added\x7f" "Four\x7f")
            << QStringList{"One", "Changed Two", "Three", "Added", "Four"}
            << "1 card added. 1 card deleted." << "";
    QTest::newRow("the same card changed")
            << QByteArray("One\x7fTwo, edited elsewhere\x7fThree\x7f" "Four\x7f" "Five\x7f")
            << QStringList{"One", "Changed Two", "Two, edited elsewhere", "Three", "Four", "Five"}
            << "1 card changed." << "Card 2 \"Changed Two\"";
}

// Another program changed the file while the window's changes were only in
// the journal: recovering merges them, on the cards the journal kept from
// the file, with what the file holds now.
void RecoveryTest::fileChangedSinceTheJournalBegan()
{
    QFETCH(QByteArray, fileNow);
    QFETCH(QStringList, cards);
    QFETCH(QString, merged);
    QFETCH(QString, keptTwice);
    leaveJournalOfChangedCard("One\x7fTwo\x7fThree\x7f" "Four\x7f" "Five\x7f");
    writeBytes(cardfile, fileNow);
    dialogs.buttons.push_back(QMessageBox::Yes);
    startWith({cardfile});
    QVERIFY2(dialogs.texts().first().contains(QStringLiteral(
                     "\nThe file has been changed on disk since then. Yes merges the unsaved "
                     "changes into the file as it is now.\n")),
             qPrintable(dialogs.texts().first()));
    QCOMPARE(probe->cards(), cards);
    QVERIFY(probe->deckModified());
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->editorText(), QStringLiteral("Changed Two"));
    QCOMPARE(probe->message(),
             QStringLiteral("Recovered 1 change of \"%1\", merged with the changes made to the "
                            "file since. %2")
                     .arg(cardfile, merged));
    if (keptTwice.isEmpty()) {
        QCOMPARE(dialogs.asked.size(), 1);
    } else {
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(dialogs.asked.last().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.texts().last(),
                 QStringLiteral("1 card was changed on both sides and is now kept twice, one "
                                "version right after the other, so that no text is lost.\n")
                         + keptTwice);
    }
    // The journal goes on from the merged deck and the file as it is now.
    QTRY_COMPARE(Journal::read(journalPath()).deck.cards(), cards);
    QCOMPARE(Journal::read(journalPath()).deck.cardsOnDisk(),
             QString::fromLatin1(fileNow).split(QChar(CardSeparator), Qt::SkipEmptyParts));

    // The deck stems from the file as it is now: a save asks nothing.
    dialogs.reset();
    probe->trigger(probe->saveAction());
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(readBytes(cardfile), cards.join(QChar(CardSeparator)).toLatin1() + '\x7f');
    QVERIFY(!exists(journalPath()));
}

void RecoveryTest::fileThatNoLongerExists()
{
    leaveJournalOfChangedCard();
    // The journal is found by the cardfile's path, so it is still offered when nothing is left at
    // that path.
    QVERIFY(QFile::remove(cardfile));
    dialogs.buttons.push_back(QMessageBox::Yes);
    startWith({cardfile});
    QVERIFY2(dialogs.texts().first().contains(QStringLiteral("\nThe file no longer exists.\n")),
             qPrintable(dialogs.texts().first()));
    QCOMPARE(probe->cards(), (QStringList{"One", "Changed Two", "Three"}));
    probe->trigger(probe->saveAction());
    // The save writes the file anew with the whole recovered deck, not just the changed card.
    QCOMPARE(readBytes(cardfile), QByteArray("One\x7f" "Changed Two\x7fThree\x7f"));
    QVERIFY(!exists(journalPath()));
}

void RecoveryTest::untitledDeckIsOfferedAtStart()
{
    writeBytes(cardfile, "One\x7f");
    // Gives the next start a recent file it could open, so that the untitled deck has to win over
    // it.
    settings.set(QStringLiteral("recentFileList"), QStringList{cardfile});
    startShowing({});
    probe->typeIntoEditor(QStringLiteral("Untitled card"));
    probe->pressInEditor(Qt::Key_PageDown);
    probe.reset();
    window.reset();
    // An empty file name stands for the untitled deck, which has a journal path of its own.
    QVERIFY(exists(Journal::pathFor(QString())));

    // Before the most recent file.
    dialogs.buttons.push_back(QMessageBox::Yes);
    startWith({});
    QVERIFY(dialogs.texts().first().startsWith(
            QStringLiteral("Zelk found an untitled deck that was not saved: 1 change")));
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("Untitled card")});
    QCOMPARE(probe->currentFileName(), QString());
    QVERIFY(probe->deckModified());
    // windowTitle() returns the [*] placeholder as it was set; Qt replaces it with the modified
    // mark only on display.
    QCOMPARE(window->windowTitle(), QStringLiteral("Zelk - untitled.txt[*]"));
}

void RecoveryTest::unusableJournalIsSetAside_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QString>("reason");
    // The size is given because the bytes contain zeros, at the first of which a plain C string
    // would end. It counts 15 bytes for the first line, 4 after it and 7 for "garbage", 26 in all.
    QTest::newRow("corrupt") << QByteArray("ZELK-JOURNAL 1\n\x05\0\0\0garbage", 26)
                             << "its first record is damaged";
    QTest::newRow("another version") << QByteArray("ZELK-JOURNAL 9\n") << "another version of Zelk";
    QTest::newRow("not a journal") << QByteArray("\0\0\0\0", 4) << "not a Zelk journal";
}

void RecoveryTest::unusableJournalIsSetAside()
{
    QFETCH(QByteArray, journal);
    QFETCH(QString, reason);
    writeBytes(cardfile, "One\x7f");
    // No window has run yet in this test, so the folder may not exist, and the journal is put
    // there by hand.
    QVERIFY(QDir().mkpath(StateFolder::path()));
    writeBytes(journalPath(), journal);
    startWith({cardfile});

    QCOMPARE(dialogs.asked.size(), 1);
    const QString warning = dialogs.texts().first();
    QVERIFY2(warning.startsWith(QStringLiteral("The recovery journal of %1 cannot be used: ").arg(cardfile))
                     && warning.contains(reason),
             qPrintable(warning));
    // An unusable journal does not keep the cardfile from opening; the deck comes from the file
    // alone.
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("One")});
    QVERIFY(!exists(journalPath()));
    const QStringList aside = QDir(StateFolder::path()).entryList({QStringLiteral("*.unreadable-*")});
    // Exactly one is expected in each row, so every row needs a state folder without the files set
    // aside by earlier rows.
    QCOMPARE(aside.size(), 1);
    QVERIFY(warning.contains(aside.first()));
    // The journal is renamed, not changed or deleted: its bytes are all still there under the name
    // the warning gives.
    QCOMPARE(readBytes(StateFolder::path() + QLatin1Char('/') + aside.first()), journal);
}

void RecoveryTest::unwritableStateFolderNeverBlocks()
{
    // A file where the state folder should be: nothing can be created there.
    const QString blocked = files.filePath(QStringLiteral("state-is-a-file"));
    writeBytes(blocked, "x");
    // Set before the window is made, so that its first journal write already meets the blocked
    // folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(blocked));
    // A failing check returns from the test at once. The guard still puts the variable back, so
    // the tests that follow get their own state folder again.
    const auto restoreStateHome = qScopeGuard(
            [this] { qputenv("XDG_STATE_HOME", QFile::encodeName(settings.statePath())); });
    writeBytes(cardfile, "One\x7fTwo\x7f");
    startWith({cardfile});
    probe->typeIntoEditor(QStringLiteral("New "));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{"New One", "Two"}));
    QVERIFY2(probe->journalWarning().startsWith(QStringLiteral("Changes are not being kept for recovery: ")),
             qPrintable(probe->journalWarning()));
    // The warning outlasts the messages of the commands that follow.
    probe->typeIntoEditor(QStringLiteral("More "));
    probe->pressInEditor(Qt::Key_PageDown);
    // The message and the journal warning are separate: a command's message appears without
    // replacing the warning.
    QCOMPARE(probe->message(), QStringLiteral("Card 2 updated."));
    QVERIFY(!probe->journalWarning().isEmpty());
    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(cardfile), QByteArray("New One\x7fMore Two\x7f"));
    QVERIFY(!probe->deckModified());
    // After the save nothing is unsaved, so there is nothing left to warn about.
    QCOMPARE(probe->journalWarning(), QString());
}

void RecoveryTest::twoWindowsKeepOneJournal()
{
    writeBytes(cardfile, "One\x7fTwo\x7f");
    startWith({cardfile});
    probe->typeIntoEditor(QStringLiteral("First "));
    probe->pressInEditor(Qt::Key_PageDown);

    // Built directly, because the fixture holds one window at a time. The arguments are those of a
    // command line, the program name first. Both windows share the same scripted dialogs.
    MainWindow second(&dialogs, {QStringLiteral("zelk"), cardfile});
    MainWindowProbe secondProbe{second};
    // The first window's journal is its own: no question about it.
    QCOMPARE(dialogs.asked.size(), 0);
    secondProbe.typeIntoEditor(QStringLiteral("Second "));
    secondProbe.pressInEditor(Qt::Key_PageDown);
    QVERIFY(secondProbe.journalWarning().contains(QStringLiteral("another Zelk window keeps the journal")));
    // The second window's change must not reach the journal; it still holds the first window's
    // deck.
    QTRY_COMPARE(Journal::read(journalPath()).deck.cards(), (QStringList{"First One", "Two"}));

    // Saving in the second window ends only its own (absent) journal.
    secondProbe.trigger(secondProbe.saveAction());
    // The first window's change is in its journal and not in the file, so the second window saves
    // over a file that has not changed since it was opened.
    QCOMPARE(readBytes(cardfile), QByteArray("Second One\x7fTwo\x7f"));
    QCOMPARE(Journal::read(journalPath()).deck.cards(), (QStringList{"First One", "Two"}));
    // The first window must still hold its journal, or another window could take it over.
    QVERIFY(Journal::isInUse(journalPath()));

    probe->typeIntoEditor(QStringLiteral("Again "));
    probe->pressInEditor(Qt::Key_PageDown);
    // The first window goes on from its own deck, unaware of the save, so card 1 is still "First
    // One".
    QTRY_COMPARE(Journal::read(journalPath()).deck.cards(), (QStringList{"First One", "Again Two"}));

    // A No at closing the second window, with unsaved changes, likewise.
    secondProbe.typeIntoEditor(QStringLiteral("Unsaved "));
    secondProbe.pressInEditor(Qt::Key_PageDown);
    dialogs.buttons.push_back(QMessageBox::No);
    QVERIFY(second.close());
    QCOMPARE(Journal::read(journalPath()).deck.cards(), (QStringList{"First One", "Again Two"}));
}

// Another user's state folder, or one that others may write, is never
// used: a backup planted there is not offered, no journal is read or
// written there, and the window says so once.
void RecoveryTest::foreignStateFolderIsNeverUsed()
{
    writeBytes(cardfile, "One\x7fTwo\x7f");
    startWith({cardfile});
    probe->typeIntoEditor(QStringLiteral("Mine "));
    probe->pressInEditor(Qt::Key_PageDown);
    probe.reset();
    window.reset();
    QVERIFY(exists(journalPath()));
    // A backup by the name an interrupted in-place save would give it.
    const QString canonical = QFileInfo(cardfile).canonicalFilePath();
    const QString planted = StateFolder::path() + QStringLiteral("/backup-")
            + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(canonical),
                                                           QCryptographicHash::Sha256)
                                          .toHex())
            + QStringLiteral(".zlk");
    writeBytes(planted, "Planted\x7f");
    // The file itself gets private permissions, so that a refusal later can only be due to the
    // folder.
    QCOMPARE(::chmod(QFile::encodeName(planted).constData(), 0600), 0);
    // Checked before the folder is opened up: it proves that the planted name is right. Otherwise
    // the empty answer further down would prove nothing.
    QCOMPARE(SafeWrite::leftoverBackup(cardfile), planted);
    const QByteArray folder = QFile::encodeName(StateFolder::path());
    QCOMPARE(::chmod(folder.constData(), 0777), 0);
    QCOMPARE(SafeWrite::leftoverBackup(cardfile), QString());
    // Makes the folder private again even when a check fails and leaves the test early.
    const auto restoreMode = qScopeGuard([&] { ::chmod(folder.constData(), 0700); });

    dialogs.reset();
    startWith({cardfile});
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().icon, QMessageBox::Warning);
    QVERIFY2(dialogs.texts().first().startsWith(
                     QStringLiteral("Zelk does not use %1 for recovery: other users may write in the folder")
                             .arg(StateFolder::path())),
             qPrintable(dialogs.texts().first()));
    // Neither "Mine" from the journal nor "Planted" from the backup shows up; the deck is that of
    // the file.
    QCOMPARE(probe->cards(), (QStringList{"One", "Two"}));
    QVERIFY(!probe->deckModified());

    const QByteArray journalBefore = readBytes(journalPath());
    probe->typeIntoEditor(QStringLiteral("Other "));
    probe->pressInEditor(Qt::Key_PageDown);
    // The change just stored must leave the old journal as it was, byte for byte.
    QCOMPARE(readBytes(journalPath()), journalBefore);
    QVERIFY2(probe->journalWarning().contains(QStringLiteral("other users may write in the folder")),
             qPrintable(probe->journalWarning()));
    // Said once: opening again asks nothing.
    dialogs.reset();
    // Answers the question about the unsaved "Other "; the same cardfile is then opened again.
    dialogs.buttons.push_back(QMessageBox::No);
    dialogs.openNames.push_back(cardfile);
    probe->trigger(probe->openAction());
    QVERIFY(dialogs.texts().first().contains(QStringLiteral("Do you want to save")));
    for (const QString &text : dialogs.texts())
        QVERIFY2(!text.startsWith(QStringLiteral("Zelk does not use")), qPrintable(text));
    QCOMPARE(probe->cards(), (QStringList{"One", "Two"}));
}

// A full disk: the journal cannot be written, a lasting warning says so
// for as long as that lasts, and once there is room again the next change
// writes a fresh journal that holds everything.
void RecoveryTest::fullDiskStopsAndResumesTheJournal()
{
    writeBytes(cardfile, "One\x7fTwo\x7fThree\x7f");
    startWith({cardfile});
    const QString large(20000, QLatin1Char('x'));

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit full = before;
    full.rlim_cur = 4096; // no file may grow past this: a disk that filled up
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    const auto room = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &before); });

    probe->typeIntoEditor(large);
    probe->pressInEditor(Qt::Key_PageDown);
    // What the background write met shows as soon as the window hears of it.
    QTRY_VERIFY(!probe->journalWarning().isEmpty());
    const QString warning = probe->journalWarning();
    // The system's reason, not Qt's "Unknown error" of a write cut short.
    QCOMPARE(warning, QStringLiteral("Changes are not being kept for recovery: File too large."));
    for (int page = 0; page < 3; ++page) {
        probe->pressInEditor(Qt::Key_PageDown);
        QCOMPARE(probe->journalWarning(), warning);
    }
    probe->typeIntoEditor(QStringLiteral("Still full "));
    probe->pressInEditor(Qt::Key_PageDown);
    QVERIFY(!probe->journalWarning().isEmpty());
    waitForJournal();
    QCOMPARE(probe->journalWarning(), warning);

    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    probe->typeIntoEditor(QStringLiteral("Room again "));
    probe->pressInEditor(Qt::Key_PageDown);
    QTRY_COMPARE(probe->journalWarning(), QString());
    QCOMPARE(Journal::read(journalPath()).deck.cards(), probe->cards());
    QVERIFY(probe->cards().first().endsWith(large + QStringLiteral("One")));
}

// A recovered deck knows its file by size, time and content alone: a
// rewrite in place that keeps the size and time is told by the content,
// looked at when the window gets the focus.
void RecoveryTest::changeInPlaceIsSeenWhenTheWindowGetsTheFocus()
{
    leaveJournalOfChangedCard();
    dialogs.buttons.push_back(QMessageBox::Yes);
    startWith({cardfile});
    QCOMPARE(probe->cards(), (QStringList{"One", "Changed Two", "Three"}));
    const QDateTime modified = QFileInfo(cardfile).lastModified();
    {
        QFile file(cardfile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write("Uno"), qint64(3));
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QCOMPARE(QFileInfo(cardfile).lastModified(), modified);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QTRY_COMPARE(probe->cards(), (QStringList{"Uno", "Changed Two", "Three"}));
    QVERIFY(probe->deckModified());
    QVERIFY2(probe->message().startsWith(QStringLiteral("Merged changes from disk")),
             qPrintable(probe->message()));
}

void RecoveryTest::restoreDeletedCards()
{
    startShowing({"A", "B", "C", "D", "E"});
    QAction *restore = probe->child<QAction>("restoreCardAction");
    QCOMPARE(restore->text(), QStringLiteral("&Restore Deleted Card"));
    QCOMPARE(restore->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    QVERIFY(!restore->isEnabled());

    // Delete B, then D (card 3 once B is gone), then A (after E, round the deck).
    for (int i = 0; i < 3; ++i) {
        probe->pressInEditor(Qt::Key_PageDown);
        // Each deletion asks for confirmation and takes one answer.
        dialogs.buttons.push_back(QMessageBox::Yes);
        probe->trigger(probe->deleteCardAction());
        QVERIFY(restore->isEnabled());
    }
    QCOMPARE(probe->cards(), (QStringList{"C", "E"}));

    // The last card deleted comes back first, each to the place it was deleted from: A to card 1,
    // D to card 3 of the four there were then, B to card 2. Any other order would put cards in the
    // wrong places.
    const QList<std::pair<int, QStringList>> expected = {
        {1, {"A", "C", "E"}},
        {3, {"A", "C", "D", "E"}},
        {2, {"A", "B", "C", "D", "E"}},
    };
    for (const auto &[number, cards] : expected) {
        probe->trigger(restore);
        QCOMPARE(probe->cards(), cards);
        // The numbers in the table count from 1, as the user sees them, and currentCard() from 0.
        QCOMPARE(probe->currentCard(), number - 1);
        QCOMPARE(probe->editorText(), cards.at(number - 1));
        QCOMPARE(probe->cardLabel(), QStringLiteral("Card %1").arg(number));
        QCOMPARE(probe->message(), QStringLiteral("Card %1 restored.").arg(number));
        QVERIFY(window->isWindowModified());
    }
    // Three deletions and three restorations leave nothing to bring back.
    QVERIFY(!restore->isEnabled());
    // The restorations were journaled like any change.
    QTRY_COMPARE(Journal::read(Journal::pathFor(QString())).deck.cards(),
             (QStringList{"A", "B", "C", "D", "E"}));
}

void RecoveryTest::nothingToRestoreAfterOpeningAnotherDeck_data()
{
    QTest::addColumn<bool>("newCardfile");
    QTest::newRow("another cardfile") << false;
    QTest::newRow("a new cardfile") << true;
}

void RecoveryTest::nothingToRestoreAfterOpeningAnotherDeck()
{
    QFETCH(bool, newCardfile);
    writeBytes(cardfile, "One\x7fTwo\x7f");
    startWith({cardfile});
    dialogs.buttons.push_back(QMessageBox::Yes);
    // Deletes "One", the card shown after opening, so there is something to restore.
    probe->trigger(probe->deleteCardAction());
    QAction *restore = probe->child<QAction>("restoreCardAction");
    QVERIFY(restore->isEnabled());

    dialogs.buttons.push_back(QMessageBox::No); // the unsaved deletion
    if (newCardfile) {
        dialogs.buttons.push_back(QMessageBox::Ok);
        probe->trigger(probe->newCardfileAction());
    } else {
        // The same cardfile is opened again. Even so, its deck is read afresh with both cards in
        // it, and restoring the deleted one would add "One" twice.
        dialogs.openNames.push_back(cardfile);
        probe->trigger(probe->openAction());
    }
    QVERIFY(!restore->isEnabled());
    restore->trigger(); // as Ctrl+Shift+D would, were it not disabled
    // A new cardfile has no cards, and the reopened one has just its own two: the deleted card has
    // come back into neither.
    QCOMPARE(probe->cards(), newCardfile ? QStringList() : (QStringList{"One", "Two"}));
}

// Provides main() with an application object, which the windows need. The class is declared in
// this source file, so the moc output must be included after it.
QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
