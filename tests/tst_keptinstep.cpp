// The window and its cardfile kept in step with other programs: a file
// that another program changed or replaced is read again or merged card by
// card, a conflict copy that a sync program left beside it is offered, and
// File > Merge Cardfile takes in the cards of another file.
#include "core/statefolder.h"
#include "windowtest.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTextCursor>

namespace {

// Long enough for the watcher to tell and the file to settle.
constexpr int FollowMs = 5000;

QByteArray cardfileOf(const QStringList &cards)
{
    QByteArray bytes;
    for (const QString &card : cards)
        bytes += card.toLatin1() + '\x7f';
    return bytes;
}

} // namespace

class KeptInStepTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reloadsAFileReplacedByAnotherProgram();
    void listAndCountFollowAReload();
    void mergesUnderUnsavedChangesAndTyping();
    void bothChangedOneCardKeepsBoth();
    void fileRemovedLeavesTheDeckToSave();
    void conflictCopyIsOfferedAndMerged();
    void conflictCopyDeclinedIsLeftAlone();
    void twoFoldersKeptInStepByCopying();
    void mergeCardfileAddsWhatIsMissing();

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
    // Another program puts a new version in the file's place by a rename,
    // as sync programs do.
    void replaceByAnotherProgram(const QString &file, const QStringList &cards);
    void openAndShow(const QStringList &cards);
};

void KeptInStepTest::initTestCase()
{
    QVERIFY(files.isValid());
    // Trash of the test's own.
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("data")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(files.filePath(QStringLiteral("data"))));
}

void KeptInStepTest::replaceByAnotherProgram(const QString &file, const QStringList &cards)
{
    const QString fresh = file + QStringLiteral(".part");
    writeBytes(fresh, cardfileOf(cards));
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), {fresh, file}), 0);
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
             QStringLiteral("Merged changes from disk: 2 cards changed, 1 added, 0 deleted."));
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
    dialogs.buttons.push_back(QMessageBox::Yes);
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
    dialogs.buttons.push_back(QMessageBox::No);
    openAndShow({"Ann", "Bob"});
    // Offered at the opening; No changes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 1, FollowMs);
    QVERIFY(dialogs.asked.first().text.startsWith(QStringLiteral("Dropbox left a conflict copy")));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob"}));
    QVERIFY(!window->isWindowModified());
    // Nor is it offered again in this session when the folder changes: only
    // a new copy is.
    dialogs.buttons.push_back(QMessageBox::No);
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

void KeptInStepTest::mergeCardfileAddsWhatIsMissing()
{
    openAndShow({"Ann", "Bob", "Cy"});
    probe->pressInEditor(Qt::Key_PageDown);
    writeBytes(path("other.zlk"), cardfileOf({"Bob", "Dan", "Ann", "Eve", "Dan"}));
    dialogs.openNames.push_back(path("other.zlk"));
    probe->trigger(probe->child<QAction>("mergeCardfileAction"));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob", "Dan", "Eve", "Cy"}));
    QCOMPARE(probe->message(), QStringLiteral("2 cards added, 2 already in the deck."));
    QCOMPARE(probe->editorText(), QStringLiteral("Bob"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->child<QAction>("mergeCardfileAction")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+M")));
}

QTEST_MAIN(KeptInStepTest)
#include "tst_keptinstep.moc"
