// The window and its cardfile kept in step with other programs: a file
// that another program changed or replaced is read again or merged card by
// card, a conflict copy that a sync program left beside it is offered, and
// File > Merge Cardfile takes in the cards of another file.
#include "core/base/safewrite.h"
#include "core/base/statefolder.h"
#include "core/recovery/journal.h"
#include "followedfiles.h"
#include "windowtest.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextCursor>

#include <sys/stat.h>

namespace {

// Runs a shell command in a folder, as another program or another user
// of the folder would change it.
bool runIn(const QString &folder, const QString &command)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    return shell.waitForFinished() && shell.exitStatus() == QProcess::NormalExit
            && shell.exitCode() == 0;
}

// What a save meets at one of its stages, for the tests that put another
// version in the file's place while it runs, or look at what is on disk.
struct DuringSave
{
    SafeWrite::Stage stage = SafeWrite::Stage::Opened;
    QString command; // run in the folder
    QString folder;
    QString journal; // whether this exists is noted
    bool ran = false;
    bool journalThere = false;
};
DuringSave duringSave;

void atSaveStage(SafeWrite::Stage stage)
{
    if (stage != duringSave.stage || duringSave.ran)
        return;
    duringSave.ran = true;
    if (!duringSave.command.isEmpty())
        runIn(duringSave.folder, duringSave.command);
    if (!duringSave.journal.isEmpty())
        duringSave.journalThere = QFileInfo::exists(duringSave.journal);
}

} // namespace

class KeptInStepTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reloadsAFileReplacedByAnotherProgram();
    void helpStaysOverAReload();
    void listAndCountFollowAReload();
    void listKeepsItsRowsThroughAReload_data();
    void listKeepsItsRowsThroughAReload();
    void mergesUnderUnsavedChangesAndTyping();
    void bothChangedOneCardKeepsBoth();
    void aCardKeptTwiceIsListedForResolving();
    void anEditOutlivesADeletion();
    void fileRemovedLeavesTheDeckToSave();
    void conflictCopyIsOfferedAndMerged();
    void conflictCopyDeclinedIsLeftAlone();
    void twoFoldersKeptInStepByCopying();
    void twoMachinesCrossTheirVersions();
    void aCopyMergedWhileTypingKeepsTheCaret();
    void aVersionWaitsForItsLineage();
    void mergeCardfileAddsWhatIsMissing();
    void mergeCardfileKeepsTheCardList_data();
    void mergeCardfileKeepsTheCardList();
    void aCopyThatIsALinkIsNeverRead();
    void aCopyThatIsNoCardfileIsNotOffered();
    void aPlainFileReplacedByAnotherThingIsNotFollowed_data();
    void aPlainFileReplacedByAnotherThingIsNotFollowed();
    void manyCopiesAreOneQuestion();
    void aVersionThatComesInDuringTheSaveIsMerged();
    void aChangedFileThatCannotBeReadIsNotOverwritten();
    void aCopyGoesToTheTrashOnlyWithItsCardfile();
    void theFolderIsSyncedBeforeTheJournalGoes();
    void anEmptyVersionIsNotTakenIn();
    void theTrashIsMadeWhereTheDataFolderIsMissing();
    void copiesLieBesideTheFileALinkLeadsTo();
    void aCopyThatCannotBeTrashedIsOfferedOnce();

private:
    QTemporaryDir files;
    // Each test in a folder of its own: a copy that one test leaves behind
    // is no conflict copy of another's cardfile.
    QString path(const QString &name) const
    {
        const QString folder = files.filePath(QLatin1String(QTest::currentTestFunction()));
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }
    void openAndShow(const QStringList &cards);
};

void KeptInStepTest::initTestCase()
{
    QVERIFY(files.isValid());
    // Trash of the test's own.
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("data")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(files.filePath(QStringLiteral("data"))));
}

void KeptInStepTest::openAndShow(const QStringList &cards)
{
    writeBytes(path("deck.zlk"), cardfileOf(cards));
    startWith({path("deck.zlk")});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void KeptInStepTest::reloadsAFileReplacedByAnotherProgram()
{
    openAndShow({"Ann", "Bob", "Cy"});
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->editorText(), QStringLiteral("Bob"));

    replaceByAnotherProgram(path("deck.zlk"), {"Ada", "Ann", "Bob", "Cyril"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"Ada", "Ann", "Bob", "Cyril"}), FollowMs);
    // The same card on display, found by its text; nothing to save, nothing asked.
    QCOMPARE(probe->currentCard(), 2);
    QCOMPARE(probe->editorText(), QStringLiteral("Bob"));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 3"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(probe->message(), QStringLiteral("Reloaded: the cardfile was changed by another program."));
    QCOMPARE(dialogs.asked.size(), 0);
}

// The help asked for stays on display; the card behind it is the new one.
void KeptInStepTest::helpStaysOverAReload()
{
    openAndShow({"Ann", "Bob", "Cy"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->helpAction()->trigger();
    QVERIFY(probe->helpShown());
    replaceByAnotherProgram(path("deck.zlk"), {"Ada", "Ann", "Bob", "Cyril"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"Ada", "Ann", "Bob", "Cyril"}), FollowMs);
    QCOMPARE(probe->message(), QStringLiteral("Reloaded: the cardfile was changed by another program."));
    QVERIFY(probe->helpShown());
    probe->pressInEditor(Qt::Key_Escape);
    QCOMPARE(probe->editorText(), QStringLiteral("Bob"));
}

// A list on display, and the count of matching cards, are of the deck as it
// is now.
void KeptInStepTest::listAndCountFollowAReload()
{
    openAndShow({"Ann", "Bob", "Anna"});
    probe->searchBox()->setText(QStringLiteral("ann"));
    QTest::keyClick(probe->searchBox(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(probe->listedTitles(), (QStringList{"Ann", "Anna"}));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("2 cards"));

    replaceByAnotherProgram(path("deck.zlk"), {"Hannah", "Ann", "Bob", "Joanne"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->listedTitles(), (QStringList{"Hannah", "Ann", "Joanne"}),
                              FollowMs);
    QVERIFY(probe->cardListShown());
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("3 cards"));
}

void KeptInStepTest::listKeepsItsRowsThroughAReload_data()
{
    QTest::addColumn<QString>("pattern"); // empty: List Cards
    QTest::newRow("every card listed") << QString();
    QTest::newRow("the cards of a search") << QStringLiteral("card 1");
}

// A reload that changes a few cards of a long deck changes only their rows
// of the list on display, which stays the list of its search: the other
// rows stay the rows they were, and the card behind the list is still the
// one on display when the list goes.
void KeptInStepTest::listKeepsItsRowsThroughAReload()
{
    QFETCH(QString, pattern);
    QStringList cards;
    for (int i = 0; i < 40; ++i)
        cards.append(QStringLiteral("Card %1").arg(i));
    openAndShow(cards);
    for (int i = 0; i < 5; ++i)
        probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->editorText(), QStringLiteral("Card 5"));
    if (pattern.isEmpty()) {
        probe->trigger(probe->listCardsAction());
    } else {
        probe->searchBox()->setText(pattern);
        QTest::keyClick(probe->searchBox(), Qt::Key_Return, Qt::ControlModifier);
    }
    QVERIFY(probe->cardListShown());
    const auto listedOf = [&](const QStringList &deck) {
        QStringList listed;
        for (const QString &card : deck) {
            if (card.contains(pattern, Qt::CaseInsensitive))
                listed.append(card);
        }
        return listed;
    };
    QCOMPARE(probe->listedTitles(), listedOf(cards));
    QAbstractItemModel *model = probe->cardList()->model();
    const QPersistentModelIndex unchanged = model->index(int(listedOf(cards).indexOf("Card 12")), 0);
    const QPersistentModelIndex edited = model->index(int(listedOf(cards).indexOf("Card 11")), 0);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    QStringList onDisk = cards;
    onDisk[10] = QStringLiteral("Changed elsewhere");
    onDisk[11] = QStringLiteral("Card 11, changed elsewhere");
    onDisk[25] = QStringLiteral("Card 1, once Card 25");
    onDisk.removeAt(30);
    onDisk.insert(2, QStringLiteral("New card 1"));
    replaceByAnotherProgram(path("deck.zlk"), onDisk);
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), onDisk, FollowMs);
    QCOMPARE(probe->message(), QStringLiteral("Reloaded: the cardfile was changed by another program."));
    QCoreApplication::processEvents();
    QCOMPARE(resets.count(), 0);
    QVERIFY(probe->cardListShown());
    QCOMPARE(probe->listedTitles(), listedOf(onDisk));
    QVERIFY(unchanged.isValid());
    QCOMPARE(unchanged.data().toString(), QStringLiteral("Card 12"));
    QCOMPARE(unchanged.row(), int(listedOf(onDisk).indexOf(QStringLiteral("Card 12"))));
    QCOMPARE(edited.data().toString(), QStringLiteral("Card 11, changed elsewhere"));
    QCOMPARE(probe->currentCard(), int(onDisk.indexOf(QStringLiteral("Card 5"))));
    probe->pressInEditor(Qt::Key_Escape);
    QCOMPARE(probe->editorText(), QStringLiteral("Card 5"));
}

void KeptInStepTest::mergesUnderUnsavedChangesAndTyping()
{
    openAndShow({"Ann", "Bob", "Cy", "Dan"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" Lee"));
    probe->pressInEditor(Qt::Key_PageDown); // stores "Ann Lee"
    probe->pressInEditor(Qt::Key_PageDown);
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" typing"));
    QTextCursor cursor = probe->editor()->textCursor();
    cursor.setPosition(2);
    probe->editor()->setTextCursor(cursor);

    // Meanwhile another program changed Bob, deleted Dan and added Eve.
    replaceByAnotherProgram(path("deck.zlk"), {"Ann", "Bob Smith", "Cy", "Eve", "Fay"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(),
                              (QStringList{"Ann Lee", "Bob Smith", "Cy typing", "Eve", "Fay"}),
                              FollowMs);
    // Dan's place taken by Eve counts as a change of that card.
    QCOMPARE(probe->message(),
             QStringLiteral("Merged changes from disk. 2 cards changed. 1 card added."));
    QVERIFY(window->isWindowModified());
    // The card being typed keeps its text and the place of the text cursor.
    QCOMPARE(probe->editorText(), QStringLiteral("Cy typing"));
    QCOMPARE(probe->editor()->textCursor().position(), 2);
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 3"));
    QCOMPARE(dialogs.asked.size(), 0);

    // Saving writes the merged deck, and asks nothing: the file's changes are in.
    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(path("deck.zlk")),
             cardfileOf({"Ann Lee", "Bob Smith", "Cy typing", "Eve", "Fay"}));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(dialogs.asked.size(), 0);
}

void KeptInStepTest::bothChangedOneCardKeepsBoth()
{
    openAndShow({"Ann", "Bob"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->pressInEditor(Qt::Key_PageDown);
    dialogs.buttons.push_back(QMessageBox::Ok);
    replaceByAnotherProgram(path("deck.zlk"), {"Ann there", "Bob"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"Ann here", "Ann there", "Bob"}), FollowMs);
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked.first().text.contains(QStringLiteral("1 \"Ann here\"")),
             qPrintable(dialogs.asked.first().text));
    QVERIFY(window->isWindowModified());
}

// The two versions that the merge kept are offered by Card > List Doubled
// Cards though their titles differ, until one of them is kept.
void KeptInStepTest::aCardKeptTwiceIsListedForResolving()
{
    openAndShow({"Ann", "Bob", "Bob"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->pressInEditor(Qt::Key_PageDown);
    replaceByAnotherProgram(path("deck.zlk"), {"Ann there", "Bob", "Bob"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"Ann here", "Ann there", "Bob", "Bob"}),
                              FollowMs);
    dialogs.reset();

    dialogs.listPicks = {0, -1};
    dialogs.resolutions.push_back(Resolution{Resolution::Keep::Second, "Ann here", "Ann there"});
    probe->trigger(probe->child<QAction>("listDoubledCardsAction"));
    QStringList asked;
    for (const ScriptedDialogs::Asked &question : std::as_const(dialogs.asked))
        asked.append(question.kind == "list" ? question.directory : question.text);
    // The numbers as the C locale lists them.
    QCOMPARE(asked, (QStringList{"Cards 1, 2, changed on both sides: \"Ann here\"|"
                                 "Cards 3, 4: \"Bob\"",
                                 "Card 1|Card 2", "Cards 2, 3: \"Bob\""}));
    QCOMPARE(probe->cards(), (QStringList{"Ann there", "Bob", "Bob"}));
    QVERIFY(window->isWindowModified());
}

// The other side deleted a card that was edited here: the edit stays, and
// the message says so.
void KeptInStepTest::anEditOutlivesADeletion()
{
    openAndShow({"Ann", "Bob", "Cy"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->pressInEditor(Qt::Key_PageDown);
    replaceByAnotherProgram(path("deck.zlk"), {"Ann", "Cy"});
    QTRY_COMPARE_WITH_TIMEOUT(
            probe->message(),
            QStringLiteral("Merged changes from disk. 1 card edited on one side was deleted on the "
                           "other; the edit was kept."),
            FollowMs);
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob here", "Cy"}));
    QCOMPARE(dialogs.asked.size(), 0);
}

void KeptInStepTest::fileRemovedLeavesTheDeckToSave()
{
    openAndShow({"Ann", "Bob"});
    QVERIFY(!window->isWindowModified());
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), {path("deck.zlk"), path("moved.zlk")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->isWindowModified(), FollowMs);
    QVERIFY2(probe->message().contains(QStringLiteral("was removed or moved away")),
             qPrintable(probe->message()));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob"}));
    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann", "Bob"}));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(dialogs.asked.size(), 0);
}

// This Zelk saved the file with card A edited; another machine edited card
// C of the version before, and the sync program left that as a conflict
// copy. Both edits come through, once each.
void KeptInStepTest::conflictCopyIsOfferedAndMerged()
{
    openAndShow({"A", "B", "C"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"A here", "B", "C"}));

    const QString copy = path("deck.sync-conflict-20261216-123611-U7AOSZT.zlk");
    dialogs.answers.push_back(0); // Merge
    writeBytes(copy, cardfileOf({"A", "B", "C there"}));
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"A here", "B", "C there"}), FollowMs);
    QCOMPARE(dialogs.asked.size(), 1);
    const QString offer = dialogs.asked.first().text;
    QVERIFY2(offer.startsWith(QStringLiteral("Syncthing left a conflict copy of deck.zlk")),
             qPrintable(offer));
    QVERIFY2(offer.contains(QLocale().toString(QDateTime(QDate(2026, 12, 16), QTime(12, 36, 11)),
                                               QLocale::ShortFormat)),
             qPrintable(offer));
    QVERIFY(window->isWindowModified());
    QVERIFY(QFile::exists(copy));

    // Once the merged deck is saved, the copy is in the trash, not gone.
    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"A here", "B", "C there"}));
    QVERIFY(!QFile::exists(copy));
    const QString trash = files.filePath(QStringLiteral("data/Trash/files"));
    QCOMPARE(QDir(trash).entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()});
    QCOMPARE(dialogs.asked.size(), 1);
}

void KeptInStepTest::conflictCopyDeclinedIsLeftAlone()
{
    const QString copy = path("deck (Anna's laptop's conflicted copy 2026-12-16).zlk");
    writeBytes(copy, cardfileOf({"Ann", "Zoe"}));
    dialogs.answers.push_back(1); // Leave Alone
    openAndShow({"Ann", "Bob"});
    // Offered at the opening; No changes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 1, FollowMs);
    const QString question = dialogs.asked.first().text;
    QVERIFY(question.startsWith(QStringLiteral("Dropbox left a conflict copy")));
    // The buttons say what they do, and so does the text of Cancel; the
    // copy's name holds a date alone, and only that is shown.
    QCOMPARE(dialogs.asked.first().directory, QStringLiteral("&Merge|&Leave Alone"));
    QVERIFY2(question.endsWith(QStringLiteral("Leave Alone and Cancel leave the copy where it is.")),
             qPrintable(question));
    const QString date = QLocale().toString(QDate(2026, 12, 16), QLocale::ShortFormat);
    QVERIFY2(question.contains(QStringLiteral(", made %1:\n").arg(date)), qPrintable(question));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob"}));
    QVERIFY(!window->isWindowModified());
    // Nor is it offered again in this session when the folder changes: only
    // a new copy is.
    dialogs.answers.push_back(1); // Leave Alone
    writeBytes(path("deck.sync-conflict-20261217-080000-ABCDEFG.zlk"), cardfileOf({"Ann", "Yan"}));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 2, FollowMs);
    QVERIFY2(dialogs.asked.last().text.startsWith(QStringLiteral("Syncthing left a conflict copy")),
             qPrintable(dialogs.asked.last().text));
    QVERIFY(QFile::exists(copy));
}

// Two machines, each with its own state folder, on two folders that a sync
// step keeps in step by copying each one's file over the other's. Each
// edits a different card and saves; after each has taken the other's file,
// both decks hold both edits, and nothing was asked.
void KeptInStepTest::twoFoldersKeptInStepByCopying()
{
    QVERIFY(QDir().mkpath(path("one")));
    QVERIFY(QDir().mkpath(path("two")));
    const QString fileOne = path("one/deck.zlk");
    const QString fileTwo = path("two/deck.zlk");
    const QByteArray first = cardfileOf({"Ann", "Bob", "Cy"});
    writeBytes(fileOne, first);
    writeBytes(fileTwo, first);
    const QByteArray stateOne = QFile::encodeName(path("state-one"));
    const QByteArray stateTwo = QFile::encodeName(path("state-two"));

    ScriptedDialogs otherDialogs;
    const auto restoreState = qScopeGuard(
            [this] { qputenv("XDG_STATE_HOME", QFile::encodeName(settings.statePath())); });
    qputenv("XDG_STATE_HOME", stateOne);
    startWith({fileOne});
    qputenv("XDG_STATE_HOME", stateTwo);
    MainWindow two(&otherDialogs, {QStringLiteral("zelk"), fileTwo});
    MainWindowProbe otherProbe{two};

    qputenv("XDG_STATE_HOME", stateOne);
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" (one)"));
    probe->trigger(probe->saveAction());
    qputenv("XDG_STATE_HOME", stateTwo);
    otherProbe.pressInEditor(Qt::Key_PageDown);
    otherProbe.pressInEditor(Qt::Key_PageDown);
    otherProbe.editor()->moveCursor(QTextCursor::End);
    otherProbe.typeIntoEditor(QStringLiteral(" (two)"));
    otherProbe.trigger(otherProbe.saveAction());

    const QByteArray savedOne = readBytes(fileOne);
    const QByteArray savedTwo = readBytes(fileTwo);
    const QStringList both{"Ann (one)", "Bob", "Cy (two)"};
    qputenv("XDG_STATE_HOME", stateOne);
    writeBytes(path("one/incoming"), savedTwo);
    QVERIFY(QFile::remove(fileOne) && QFile::rename(path("one/incoming"), fileOne));
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), both, FollowMs);
    qputenv("XDG_STATE_HOME", stateTwo);
    writeBytes(path("two/incoming"), savedOne);
    QVERIFY(QFile::remove(fileTwo) && QFile::rename(path("two/incoming"), fileTwo));
    QTRY_COMPARE_WITH_TIMEOUT(otherProbe.cards(), both, FollowMs);

    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(otherDialogs.asked.size(), 0);
    QCOMPARE(otherDialogs.unexpected, 0);
}

// Two machines, each with its state folder, on folders kept in step by
// copying. Both start from one save; one saves twice more; the other
// changes a card of the first save and saves. The versions cross: each
// file is put in the other's place, and the sync program keeps the loser's
// version as a conflict copy beside it. The lineage beside the files tells
// both what grew from what: every change once, no card doubled, no box.
void KeptInStepTest::twoMachinesCrossTheirVersions()
{
    QVERIFY(QDir().mkpath(path("machines")));
    const TwoMachines machines(path("machines"), {"Ann", "Bob", "Cy"}, settings.statePath());
    const QString fileOne = machines.file("one");
    const QString fileTwo = machines.file("two");
    machines.enter("one");
    startWith({fileOne});
    ScriptedDialogs otherDialogs;
    machines.enter("two");
    MainWindow two(&otherDialogs, {QStringLiteral("zelk"), fileTwo});
    MainWindowProbe otherProbe{two};

    machines.enter("one");
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" (start)"));
    probe->trigger(probe->saveAction());
    machines.enter("two");
    machines.carryLineage("one", "two");
    TwoMachines::carry(fileOne, fileTwo);
    QTRY_COMPARE_WITH_TIMEOUT(otherProbe.cards(), (QStringList{"Ann (start)", "Bob", "Cy"}), FollowMs);

    machines.enter("one");
    for (const char *typed : {" 1", " 2"}) {
        probe->pressInEditor(Qt::Key_PageDown);
        probe->editor()->moveCursor(QTextCursor::End);
        probe->typeIntoEditor(QString::fromLatin1(typed));
        probe->trigger(probe->saveAction());
    }
    machines.enter("two");
    otherProbe.editor()->moveCursor(QTextCursor::End);
    otherProbe.typeIntoEditor(QStringLiteral(" and two"));
    otherProbe.trigger(otherProbe.saveAction());

    // Two saved last: its version wins, one's becomes the conflict copy.
    const QString copyName = QStringLiteral("deck.sync-conflict-20270102-101010-MACHINE.zlk");
    machines.enter("one");
    machines.carryLineage("two", "one");
    QVERIFY(QFile::rename(fileOne, machines.path("one/" + copyName)));
    TwoMachines::carry(fileTwo, fileOne);
    const QStringList merged{"Ann (start) and two", "Bob 1", "Cy 2"};
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), merged, FollowMs);
    machines.enter("two");
    machines.carryLineage("one", "two");
    otherDialogs.answers.push_back(0); // Merge
    TwoMachines::carry(machines.path("one/" + copyName), machines.path("two/" + copyName));
    QTRY_COMPARE_WITH_TIMEOUT(otherProbe.cards(), merged, FollowMs);

    // One found its own version as the copy, which it holds: no question.
    QCOMPARE(dialogs.asked.size(), 0);
    // Two was offered the copy, and nothing else.
    QCOMPARE(otherDialogs.asked.size(), 1);
    QVERIFY(otherDialogs.asked.first().text.contains(copyName));
    QCOMPARE(otherDialogs.unexpected, 0);
}

// A conflict copy of the file as it was, with a card added, comes while a
// card is being typed: only the new card comes in, and the caret stays
// where it was in the card being typed.
void KeptInStepTest::aCopyMergedWhileTypingKeepsTheCaret()
{
    openAndShow({"One", "Two", "Three"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral("xyz"));
    probe->editor()->moveCursor(QTextCursor::Left);
    dialogs.answers.push_back(0); // Merge
    writeBytes(path("deck.sync-conflict-20270102-131313-QQQQQQQ.zlk"),
               cardfileOf({"One", "Two", "Three", "Four"}));
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"One", "Twoxyz", "Three", "Four"}),
                              FollowMs);
    probe->typeIntoEditor(QStringLiteral("Z"));
    QCOMPARE(probe->editorText(), QStringLiteral("TwoxyZz"));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 2"));
    QVERIFY2(probe->message().endsWith(QStringLiteral("1 card added.")), qPrintable(probe->message()));
}

// The other machine's version comes before the lineage that names it: the
// window looks again a moment later, and merges from the version the
// lineage names, so that the card changed further there is no conflict.
void KeptInStepTest::aVersionWaitsForItsLineage()
{
    QVERIFY(QDir().mkpath(path("machines")));
    const TwoMachines machines(path("machines"), {"One", "Two", "Three"}, settings.statePath());
    const QString fileOne = machines.file("one");
    machines.enter("one");
    startWith({fileOne});
    ScriptedDialogs otherDialogs;
    machines.enter("two");
    MainWindow two(&otherDialogs, {QStringLiteral("zelk"), machines.file("two")});
    MainWindowProbe otherProbe{two};

    // Two changes card 2 and saves; one takes the version in, lineage first.
    otherProbe.pressInEditor(Qt::Key_PageDown);
    otherProbe.editor()->moveCursor(QTextCursor::End);
    otherProbe.typeIntoEditor(QStringLiteral(" x"));
    otherProbe.trigger(otherProbe.saveAction());
    machines.enter("one");
    machines.carryLineage("two", "one");
    replaceByAnotherProgram(fileOne, {"One", "Two x", "Three"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"One", "Two x", "Three"}), FollowMs);

    // Two changes the card further; one types into card 1 meanwhile, and
    // the new version comes before its lineage.
    machines.enter("two");
    otherProbe.typeIntoEditor(QStringLiteral(" ext"));
    otherProbe.trigger(otherProbe.saveAction());
    machines.enter("one");
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" y"));
    replaceByAnotherProgram(fileOne, {"One", "Two x ext", "Three"});
    // Long enough for the window to have looked at the new version.
    QTest::qWait(1500);
    // Not taken in yet: the typing is still only in the editor.
    QCOMPARE(probe->cards(), (QStringList{"One", "Two x", "Three"}));
    machines.carryLineage("two", "one");
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"One y", "Two x ext", "Three"}),
                              FollowMs);
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(otherDialogs.unexpected, 0);
}

void KeptInStepTest::mergeCardfileAddsWhatIsMissing()
{
    openAndShow({"Ann", "Bob", "Cy"});
    probe->pressInEditor(Qt::Key_PageDown);
    writeBytes(path("other.zlk"), cardfileOf({"Bob", "Dan", "Ann", "Eve", "Dan"}));
    dialogs.openNames.push_back(path("other.zlk"));
    probe->trigger(probe->child<QAction>("mergeCardfileAction"));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob", "Dan", "Eve", "Cy"}));
    QCOMPARE(probe->message(), QStringLiteral("2 cards added. 2 cards were already in the deck."));
    QCOMPARE(probe->editorText(), QStringLiteral("Bob"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->child<QAction>("mergeCardfileAction")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+M")));
}

void KeptInStepTest::mergeCardfileKeepsTheCardList_data()
{
    QTest::addColumn<QString>("search"); // empty: Ctrl+L, every card
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("every card") << QString() << QStringList{"Ann", "Bob", "Dan", "Eve", "Cy"};
    QTest::newRow("the matching cards") << QStringLiteral("n")
                                        << QStringList{"Ann", "Dan"};
}

// The cards merged in join the list on display as one insertion of rows:
// the list is neither emptied nor reset, and its current row stays.
void KeptInStepTest::mergeCardfileKeepsTheCardList()
{
    QFETCH(QString, search);
    QFETCH(QStringList, listed);
    openAndShow({"Ann", "Bob", "Cy"});
    probe->pressInEditor(Qt::Key_PageDown);
    if (search.isEmpty())
        probe->pressInEditor(Qt::Key_L, Qt::ControlModifier);
    else
        probe->search(search, Qt::ControlModifier);
    QVERIFY(probe->cardListShown());
    const QAbstractItemModel *model = probe->cardList()->model();
    probe->cardList()->setCurrentIndex(model->index(0, 0));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    writeBytes(path("other.zlk"), cardfileOf({"Bob", "Dan", "Ann", "Eve", "Dan"}));
    dialogs.openNames.push_back(path("other.zlk"));
    probe->trigger(probe->child<QAction>("mergeCardfileAction"));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob", "Dan", "Eve", "Cy"}));
    QVERIFY(probe->cardListShown());
    QCOMPARE(probe->listedTitles(), listed);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(probe->cardList()->currentIndex().row(), 0);
    // Picked from the list, a merged card shows.
    probe->cardList()->setCurrentIndex(model->index(listed.indexOf("Dan"), 0));
    QTest::keyClick(probe->cardList(), Qt::Key_Return);
    QCOMPARE(probe->editorText(), QStringLiteral("Dan"));
}

// A link with a copy's name leads wherever whoever made it chose (a key,
// the environment): it is never read, never trashed, and said once.
void KeptInStepTest::aCopyThatIsALinkIsNeverRead()
{
    writeBytes(path("id_ed25519"), "PRIVATE KEY\n");
    const QString copy = path("deck.sync-conflict-20261216-123611-U7AOSZT.zlk");
    QVERIFY(QFile::link(path("id_ed25519"), copy));
    openAndShow({"Ann"});
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(probe->message(),
             QStringLiteral("%1 is not offered as a conflict copy: it is a symbolic link.")
                     .arg(QFileInfo(copy).fileName()));
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QVERIFY(!window->isWindowModified());
    // Said once: a new copy beside it is offered alone.
    dialogs.answers.push_back(1); // Leave Alone
    writeBytes(path("deck.sync-conflict-20261217-080000-ABCDEFG.zlk"), cardfileOf({"Ann", "Bob"}));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 1, FollowMs);
    QVERIFY2(dialogs.asked.first().text.contains(QStringLiteral("deck.sync-conflict-20261217")),
             qPrintable(dialogs.asked.first().text));
    QVERIFY(!dialogs.asked.first().text.contains(QStringLiteral("U7AOSZT")));
    QVERIFY(QFileInfo(copy).isSymbolicLink());
}

void KeptInStepTest::aCopyThatIsNoCardfileIsNotOffered()
{
    const QString copy = path("deck.sync-conflict-20261216-123611-U7AOSZT.zlk");
    writeBytes(copy, QByteArray("\x8b\x01\xff\x00\x13\x02 random", 14));
    openAndShow({"Ann"});
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(probe->message(),
             QStringLiteral("%1 is not offered as a conflict copy: it holds control characters, "
                            "as no cardfile does.")
                     .arg(QFileInfo(copy).fileName()));
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QVERIFY(QFile::exists(copy));
}

void KeptInStepTest::aPlainFileReplacedByAnotherThingIsNotFollowed_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("wasLink");
    QTest::newRow("a symbolic link")
            << "mkdir -p private && printf 'export A=1\\n' > private/bashrc && ln -sf private/bashrc t && mv -T t deck.zlk"
            << "is now a symbolic link; Zelk does not read or write through it." << true;
    QTest::newRow("a FIFO") << "mkfifo t && mv -T t deck.zlk"
                            << "is now a named pipe (FIFO); Zelk does not read or write it." << false;
}

// The cardfile was a plain file when it was opened; what takes its place
// now is not read, said at once, and written over only when the user says
// so, naming the path: the link then gives way, and what it led to stays.
void KeptInStepTest::aPlainFileReplacedByAnotherThingIsNotFollowed()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(bool, wasLink);
    openAndShow({"Ann", "Bob"});
    const QString folder = QFileInfo(path("deck.zlk")).absolutePath();
    QVERIFY(runIn(folder, command));
    QTRY_VERIFY2_WITH_TIMEOUT(probe->message().contains(message), qPrintable(probe->message()),
                              FollowMs);
    QVERIFY(probe->message().endsWith(QStringLiteral("Its cards stay here; Save asks before writing there.")));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob"}));
    QVERIFY(window->isWindowModified());

    // Cancel writes nothing.
    dialogs.answers.push_back(-1);
    probe->trigger(probe->saveAction());
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked.first().text.contains(path("deck.zlk")), qPrintable(dialogs.asked.first().text));
    QCOMPARE(dialogs.asked.first().directory, QStringLiteral("Save &As...|&Replace"));
    QVERIFY(window->isWindowModified());
    if (wasLink)
        QCOMPARE(readBytes(path("private/bashrc")), QByteArray("export A=1\n"));

    dialogs.answers.push_back(1); // Replace
    probe->trigger(probe->saveAction());
    QVERIFY(!window->isWindowModified());
    QVERIFY(!QFileInfo(path("deck.zlk")).isSymbolicLink());
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann", "Bob"}));
    if (wasLink)
        QCOMPARE(readBytes(path("private/bashrc")), QByteArray("export A=1\n"));
}

// Whoever can write the folder could drop a flood of copies: they come as
// one question, and one No declines them all for this window's life.
void KeptInStepTest::manyCopiesAreOneQuestion()
{
    for (int i = 0; i < 30; ++i)
        writeBytes(path(QStringLiteral("deck.sync-conflict-20261216-1236%1-U7AOSZT.zlk").arg(i, 2, 10, QLatin1Char('0'))),
                   cardfileOf({"Ann", QStringLiteral("Card %1").arg(i)}));
    dialogs.answers.push_back(1); // Leave Alone
    openAndShow({"Ann"});
    QCOMPARE(dialogs.asked.size(), 1);
    const QString offer = dialogs.asked.first().text;
    QVERIFY2(offer.startsWith(QStringLiteral("Sync programs left 20 conflict copies of deck.zlk beside it:")),
             qPrintable(offer));
    QVERIFY2(offer.contains(QStringLiteral("and 10 more")), qPrintable(offer));
    QVERIFY2(offer.contains(QStringLiteral("10 further copies are offered once these are merged.")),
             qPrintable(offer));
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    // None of the thirty comes back; a new one comes alone.
    dialogs.answers.push_back(0); // Merge
    writeBytes(path("deck.sync-conflict-20261217-080000-ABCDEFG.zlk"), cardfileOf({"Ann", "Zoe"}));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 2, FollowMs);
    QVERIFY2(dialogs.asked.last().text.startsWith(QStringLiteral("Syncthing left a conflict copy")),
             qPrintable(dialogs.asked.last().text));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Zoe"}));

    // Several at once, Yes: all merged, one question.
    dialogs.answers.push_back(0); // Merge
    writeBytes(path("deck (conflicted copy 2026-12-18 090000).zlk"), cardfileOf({"Ann", "Zoe", "Yan"}));
    writeBytes(path("deck (conflicted copy 2026-12-18 100000).zlk"), cardfileOf({"Ann", "Zoe", "Xi"}));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 3, FollowMs);
    QVERIFY2(dialogs.asked.last().text.startsWith(QStringLiteral("Sync programs left 2 conflict copies")),
             qPrintable(dialogs.asked.last().text));
    // Both copies added a card after Zoe: they stand in the order of their
    // text, as on every machine that merges the two.
    QTRY_COMPARE(probe->cards(), (QStringList{"Ann", "Zoe", "Xi", "Yan"}));
}

// Another machine's version is renamed over the file just before the save's
// new file takes its place: the save notices, asks, and merges.
void KeptInStepTest::aVersionThatComesInDuringTheSaveIsMerged()
{
    openAndShow({"Ann", "Bob"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" here"));
    const QString folder = QFileInfo(path("deck.zlk")).absolutePath();
    duringSave = DuringSave{SafeWrite::Stage::Replacing,
                            QStringLiteral("printf 'Ann\\177Bob there\\177' > t && mv t deck.zlk"),
                            folder, {}, false, false};
    SafeWrite::setStageHook(atSaveStage);
    const auto noHook = qScopeGuard([] { SafeWrite::setStageHook(nullptr); });
    dialogs.answers.push_back(0); // Merge
    probe->trigger(probe->saveAction());
    QVERIFY(duringSave.ran);
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked.first().text.contains(QStringLiteral("has been changed by another program")),
             qPrintable(dialogs.asked.first().text));
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann here", "Bob there"}));
    QVERIFY(!window->isWindowModified());
}

// A new version too large to read (or unreadable, or being written) cannot
// be merged: it is written over only when the user says so by its name.
void KeptInStepTest::aChangedFileThatCannotBeReadIsNotOverwritten()
{
    openAndShow({"Ann"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->pressInEditor(Qt::Key_PageDown);
    const QString folder = QFileInfo(path("deck.zlk")).absolutePath();
    QVERIFY(runIn(folder, QStringLiteral("truncate -s 600M .big && mv .big deck.zlk")));
    QTRY_VERIFY_WITH_TIMEOUT(probe->message().contains(QStringLiteral("cannot be read")), FollowMs);
    dialogs.answers.push_back(-1);
    probe->trigger(probe->saveAction());
    QCOMPARE(dialogs.asked.size(), 1);
    const QString question = dialogs.asked.first().text;
    QVERIFY2(question.contains(QStringLiteral("its changes cannot be merged: The file is larger than 512 MB")),
             qPrintable(question));
    QCOMPARE(dialogs.asked.first().directory, QStringLiteral("Save &As...|&Overwrite deck.zlk"));
    QCOMPARE(QFileInfo(path("deck.zlk")).size(), qint64(600) << 20);
    QCOMPARE(probe->message(), QStringLiteral("Save operation cancelled"));
    QVERIFY(window->isWindowModified());

    dialogs.answers.push_back(1); // Overwrite
    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann here"}));
    QVERIFY(!window->isWindowModified());
}

// Saved elsewhere, the merged deck never reaches the cardfile the copy was
// of: the copy stays beside it.
void KeptInStepTest::aCopyGoesToTheTrashOnlyWithItsCardfile()
{
    const QString copy = path("deck.sync-conflict-20261216-123611-U7AOSZT.zlk");
    writeBytes(copy, cardfileOf({"Ann", "Zoe"}));
    dialogs.answers.push_back(0); // Merge
    openAndShow({"Ann"});
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Zoe"}));
    // The opening and what the copy brought are both said.
    QCOMPARE(probe->message(),
             QStringLiteral("Opened \"%1\" (ASCII Format) \u2014 Merged the conflict copy \"%2\". "
                            "1 card added.")
                     .arg(path("deck.zlk"), QFileInfo(copy).fileName()));
    dialogs.saveNames.push_back({path("elsewhere.zlk"), {}});
    probe->trigger(probe->saveAsAction());
    QCOMPARE(readBytes(path("elsewhere.zlk")), cardfileOf({"Ann", "Zoe"}));
    QVERIFY(QFile::exists(copy));
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann"}));
}

// The new name is on disk before the journal, the only other copy of the
// changes, goes.
void KeptInStepTest::theFolderIsSyncedBeforeTheJournalGoes()
{
    openAndShow({"Ann", "Bob"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->pressInEditor(Qt::Key_PageDown);
    const QString journal = Journal::pathFor(path("deck.zlk"));
    QTRY_VERIFY(QFile::exists(journal));
    duringSave = DuringSave{SafeWrite::Stage::FolderSynced, {}, {}, journal, false, false};
    SafeWrite::setStageHook(atSaveStage);
    const auto noHook = qScopeGuard([] { SafeWrite::setStageHook(nullptr); });
    probe->trigger(probe->saveAction());
    QVERIFY(duringSave.ran);
    QVERIFY(duringSave.journalThere);
    QVERIFY(!QFile::exists(journal));
}

// A sync program's empty placeholder is no version to take in: the deck
// keeps its cards, and Save writes them again.
void KeptInStepTest::anEmptyVersionIsNotTakenIn()
{
    openAndShow({"Ann", "Bob"});
    const QString folder = QFileInfo(path("deck.zlk")).absolutePath();
    QVERIFY(runIn(folder, QStringLiteral(": > deck.zlk")));
    QTRY_COMPARE_WITH_TIMEOUT(probe->message(),
                              QStringLiteral("The cardfile %1 on disk is now empty. Its cards stay "
                                             "here; Save writes them again.")
                                      .arg(path("deck.zlk")),
                              FollowMs);
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob"}));
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->editorText(), QStringLiteral("Ann"));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 1"));
    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann", "Bob"}));
    QCOMPARE(dialogs.asked.size(), 0);
}

// Where the user's data folder does not exist yet, the trash is made in it;
// nothing lands in the folder the program was started from.
void KeptInStepTest::theTrashIsMadeWhereTheDataFolderIsMissing()
{
    const QString dataHome = path("nothing/yet/share");
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString working = QDir::currentPath();
    QVERIFY(QDir().mkpath(path("working")));
    QVERIFY(QDir::setCurrent(path("working")));
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", before);
        QDir::setCurrent(working);
    });
    const QString copy = path("deck.sync-conflict-20261216-123611-U7AOSZT.zlk");
    writeBytes(copy, cardfileOf({"Ann", "Zoe"}));
    dialogs.answers.push_back(0); // Merge
    openAndShow({"Ann"});
    probe->trigger(probe->saveAction());
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(readBytes(dataHome + QStringLiteral("/Trash/files/") + QFileInfo(copy).fileName()),
             cardfileOf({"Ann", "Zoe"}));
    QCOMPARE(QDir(path("working")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void KeptInStepTest::copiesLieBesideTheFileALinkLeadsTo()
{
    QVERIFY(QDir().mkpath(path("sync")));
    writeBytes(path("sync/cards.zlk"), cardfileOf({"Ann"}));
    QVERIFY(QFile::link(path("sync/cards.zlk"), path("deck.zlk")));
    writeBytes(path("sync/cards.sync-conflict-20261216-123611-U7AOSZT.zlk"), cardfileOf({"Ann", "Zoe"}));
    dialogs.answers.push_back(0); // Merge
    startWith({path("deck.zlk")});
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked.first().text.startsWith(QStringLiteral("Syncthing left a conflict copy of cards.zlk")),
             qPrintable(dialogs.asked.first().text));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Zoe"}));
}

// A copy that the trash would not take is not offered again at every
// change of the folder, each time marking the deck modified.
void KeptInStepTest::aCopyThatCannotBeTrashedIsOfferedOnce()
{
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    writeBytes(path("no-data-folder"), "a file");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("no-data-folder")));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", before); });
    const QString copy = path("deck.sync-conflict-20261216-123611-U7AOSZT.zlk");
    writeBytes(copy, cardfileOf({"Ann", "Zoe"}));
    dialogs.answers.push_back(0); // Merge
    openAndShow({"Ann"});
    probe->trigger(probe->saveAction());
    QVERIFY2(probe->message().contains(QStringLiteral("could not be moved to the trash")),
             qPrintable(probe->message()));
    QVERIFY(QFile::exists(copy));
    QVERIFY(!window->isWindowModified());
    // Only a new copy is offered when the folder changes.
    dialogs.answers.push_back(1); // Leave Alone
    writeBytes(path("deck.sync-conflict-20261217-080000-ABCDEFG.zlk"), cardfileOf({"Ann", "Yan"}));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 2, FollowMs);
    QVERIFY2(dialogs.asked.last().text.contains(QStringLiteral("ABCDEFG")), qPrintable(dialogs.asked.last().text));
    QVERIFY(!window->isWindowModified());
}

QTEST_MAIN(KeptInStepTest)
#include "tst_keptinstep.moc"
