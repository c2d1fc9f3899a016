// Save Automatically: the deck is saved into its cardfile a little after
// each change, as the window closes, and never with a question; a save that
// would need one is not made, and the window says why.
#include "app/view/messagebar.h"
#include "followedfiles.h"
#include "windowtest.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTextCursor>

namespace {

// Short, so that the tests need not wait the program's few seconds.
constexpr int SaveDelayMs = 150;

} // namespace

class AutoSaveTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savesAfterAPauseInTyping_data();
    void savesAfterAPauseInTyping();
    void aSaveThatWouldAskIsNotMade_data();
    void aSaveThatWouldAskIsNotMade();
    void offSavesNothing();
    void anUntitledDeckWaitsForSaveAs();
    void leavingTheWindowSavesWithoutAQuestion_data();
    void leavingTheWindowSavesWithoutAQuestion();
    void twoFoldersKeptInStepByCopying();

private:
    TestFolders files;
    QString path(const QString &name) const { return files.path(name); }
    void openAndShow(const QByteArray &bytes);
    QStringList barTexts() const
    {
        QStringList texts;
        for (const MessageItem *message : probe->child<MessageBar>("messageBar")->items())
            texts.append(message->text());
        return texts;
    }
};

void AutoSaveTest::initTestCase()
{
    QVERIFY(files.isValid());
}

void AutoSaveTest::openAndShow(const QByteArray &bytes)
{
    writeBytes(path("deck.zlk"), bytes);
    startWith({path("deck.zlk")});
    window->setAutoSaveDelay(SaveDelayMs);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    probe->editor()->moveCursor(QTextCursor::End);
}

void AutoSaveTest::savesAfterAPauseInTyping_data()
{
    QTest::addColumn<bool>("moveOn"); // the text is stored before the pause
    QTest::newRow("typing into the card") << false;
    QTest::newRow("a card stored") << true;
}

// The text being typed is saved too: nobody has to move on to another card.
// The title shows no modified mark meanwhile, as after a save.
void AutoSaveTest::savesAfterAPauseInTyping()
{
    QFETCH(bool, moveOn);
    settings.set(QStringLiteral("saveAutomatically"), true);
    openAndShow(cardfileOf({"Ann", "Bob"}));
    QVERIFY(probe->child<QAction>("saveAutomaticallyAction")->isChecked());
    probe->typeIntoEditor(QStringLiteral(" Lee"));
    if (moveOn)
        probe->pressInEditor(Qt::Key_PageDown);
    QVERIFY(!window->isWindowModified());
    QTRY_COMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann Lee", "Bob"}));
    QVERIFY(!probe->deckModified());
    QCOMPARE(probe->editorText(), moveOn ? QStringLiteral("Bob") : QStringLiteral("Ann Lee"));
    // Typing on is saved again.
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral("!"));
    const QStringList again = moveOn ? QStringList{"Ann Lee", "Bob!"} : QStringList{"Ann Lee!", "Bob"};
    QTRY_COMPARE(readBytes(path("deck.zlk")), cardfileOf(again));
    QCOMPARE(dialogs.asked.size(), 0);
}

void AutoSaveTest::aSaveThatWouldAskIsNotMade_data()
{
    QTest::addColumn<bool>("inBar");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a character the ASCII format lacks, in the bar")
            << true << QStringLiteral(" \u4e2d") << "the ASCII format lacks 1 of its characters";
    QTest::newRow("a character the ASCII format lacks, on the message line")
            << false << QStringLiteral(" \u4e2d") << "the ASCII format lacks 1 of its characters";
    QTest::newRow("cards changed on both sides")
            << true << QStringLiteral(" here") << "cards changed on both sides need Save's question";
}

// Nothing is written and nothing asked; the window says why, and the title
// shows the deck unsaved, so that closing asks as it always did.
void AutoSaveTest::aSaveThatWouldAskIsNotMade()
{
    QFETCH(bool, inBar);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    settings.set(QStringLiteral("saveAutomatically"), true);
    settings.set(QStringLiteral("messagesInBar"), inBar);
    const QByteArray before = cardfileOf({"Ann", "Bob"});
    openAndShow(before);
    const bool bothSides = typed == QLatin1String(" here");
    QByteArray onDisk = before;
    if (bothSides) {
        // Another version comes just before the save, too late for the
        // file's follower, which would merge it first.
        window->setAutoSaveDelay(60 * 1000);
        probe->typeIntoEditor(typed);
        onDisk = cardfileOf({"Ann there", "Bob"});
        replaceByAnotherProgram(path("deck.zlk"), {"Ann there", "Bob"});
        window->setAutoSaveDelay(0);
        probe->typeIntoEditor(QStringLiteral("!"));
    } else {
        probe->typeIntoEditor(typed);
    }
    const QString said = QStringLiteral("The cardfile was not saved automatically: ");
    QTRY_VERIFY2(probe->message().startsWith(said), qPrintable(probe->message()));
    QVERIFY2(probe->message().contains(reason), qPrintable(probe->message()));
    QCOMPARE(barTexts(), inBar ? QStringList{probe->message()} : QStringList());
    QCOMPARE(readBytes(path("deck.zlk")), onDisk);
    QCOMPARE(dialogs.asked.size(), 0);
    QVERIFY(window->isWindowModified());

    // Closing asks, as for any unsaved deck; Cancel keeps the window.
    dialogs.buttons.push_back(QMessageBox::Cancel);
    QVERIFY(!window->close());
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(readBytes(path("deck.zlk")), onDisk);
}

void AutoSaveTest::offSavesNothing()
{
    openAndShow(cardfileOf({"Ann"}));
    QVERIFY(!probe->child<QAction>("saveAutomaticallyAction")->isChecked());
    probe->typeIntoEditor(QStringLiteral(" Lee"));
    probe->pressInEditor(Qt::Key_PageDown);
    QTest::qWait(3 * SaveDelayMs);
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann"}));
    QVERIFY(window->isWindowModified());
    // Switched on, it saves what waits, and is remembered.
    probe->trigger(probe->child<QAction>("saveAutomaticallyAction"));
    QTRY_COMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann Lee"}));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(settings.get(QStringLiteral("saveAutomatically")).toBool(), true);
}

// Without a cardfile there is nothing to save into: the deck shows as
// unsaved, as it always did, and nothing is said at every change.
void AutoSaveTest::anUntitledDeckWaitsForSaveAs()
{
    settings.set(QStringLiteral("saveAutomatically"), true);
    startShowing({});
    window->setAutoSaveDelay(0);
    probe->trigger(probe->newCardAction());
    probe->typeIntoEditor(QStringLiteral("Ann"));
    probe->pressInEditor(Qt::Key_PageDown);
    QTest::qWait(3 * SaveDelayMs);
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QVERIFY(window->isWindowModified());
    QVERIFY2(!probe->message().contains(QStringLiteral("not saved automatically")),
             qPrintable(probe->message()));
    QVERIFY(barTexts().isEmpty());
    QCOMPARE(dialogs.asked.size(), 0);
}

void AutoSaveTest::leavingTheWindowSavesWithoutAQuestion_data()
{
    QTest::addColumn<bool>("closing"); // else the focus leaves the window
    QTest::newRow("closing the window") << true;
    QTest::newRow("the focus leaving the window") << false;
}

// Long before the pause is over: what was typed is saved at once.
void AutoSaveTest::leavingTheWindowSavesWithoutAQuestion()
{
    QFETCH(bool, closing);
    settings.set(QStringLiteral("saveAutomatically"), true);
    openAndShow(cardfileOf({"Ann"}));
    window->setAutoSaveDelay(60 * 1000);
    probe->typeIntoEditor(QStringLiteral(" Lee"));
    if (closing) {
        QVERIFY(window->close());
    } else {
        window->hide();
        QVERIFY(!window->isActiveWindow());
        QEvent left(QEvent::ActivationChange);
        QApplication::sendEvent(window.get(), &left);
    }
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf({"Ann Lee"}));
    QCOMPARE(dialogs.asked.size(), 0);
}

// Two machines, each with its own state folder, on two folders that a sync
// step keeps in step by copying each one's file over the other's. Each
// types into a different card and never saves; both files end with both
// changes, and nothing was asked.
void AutoSaveTest::twoFoldersKeptInStepByCopying()
{
    settings.set(QStringLiteral("saveAutomatically"), true);
    QVERIFY(QDir().mkpath(path("one")));
    QVERIFY(QDir().mkpath(path("two")));
    const QString fileOne = path("one/deck.zlk");
    const QString fileTwo = path("two/deck.zlk");
    writeBytes(fileOne, cardfileOf({"Ann", "Bob", "Cy"}));
    writeBytes(fileTwo, cardfileOf({"Ann", "Bob", "Cy"}));
    // Each window finds its state folder by XDG_STATE_HOME when it reads or
    // writes there: the variable names the folder of the window at work.
    const QByteArray stateOne = QFile::encodeName(path("state-one"));
    const QByteArray stateTwo = QFile::encodeName(path("state-two"));
    const auto restoreState = qScopeGuard(
            [this] { qputenv("XDG_STATE_HOME", QFile::encodeName(settings.statePath())); });

    ScriptedDialogs otherDialogs;
    qputenv("XDG_STATE_HOME", stateOne);
    startWith({fileOne});
    window->setAutoSaveDelay(SaveDelayMs);
    qputenv("XDG_STATE_HOME", stateTwo);
    MainWindow two(&otherDialogs, {QStringLiteral("zelk"), fileTwo});
    two.setAutoSaveDelay(SaveDelayMs);
    MainWindowProbe otherProbe{two};

    qputenv("XDG_STATE_HOME", stateOne);
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" (one)"));
    QTRY_COMPARE(readBytes(fileOne), cardfileOf({"Ann (one)", "Bob", "Cy"}));
    qputenv("XDG_STATE_HOME", stateTwo);
    otherProbe.pressInEditor(Qt::Key_PageDown);
    otherProbe.pressInEditor(Qt::Key_PageDown);
    otherProbe.editor()->moveCursor(QTextCursor::End);
    otherProbe.typeIntoEditor(QStringLiteral(" (two)"));
    QTRY_COMPARE(readBytes(fileTwo), cardfileOf({"Ann", "Bob", "Cy (two)"}));

    // The sync step: each folder takes the other's file, one after the other.
    const QByteArray both = cardfileOf({"Ann (one)", "Bob", "Cy (two)"});
    qputenv("XDG_STATE_HOME", stateOne);
    writeBytes(path("one/incoming"), readBytes(fileTwo));
    QVERIFY(QFile::remove(fileOne) && QFile::rename(path("one/incoming"), fileOne));
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(fileOne), both, FollowMs);
    qputenv("XDG_STATE_HOME", stateTwo);
    writeBytes(path("two/incoming"), readBytes(fileOne));
    QVERIFY(QFile::remove(fileTwo) && QFile::rename(path("two/incoming"), fileTwo));
    QTRY_COMPARE_WITH_TIMEOUT(otherProbe.cards(), (QStringList{"Ann (one)", "Bob", "Cy (two)"}),
                              FollowMs);

    QCOMPARE(readBytes(fileOne), both);
    QCOMPARE(readBytes(fileTwo), both);
    QVERIFY(!probe->deckModified());
    QVERIFY(!otherProbe.deckModified());
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(otherDialogs.asked.size(), 0);
    QCOMPARE(otherDialogs.unexpected, 0);
}

QTEST_MAIN(AutoSaveTest)
#include "tst_autosave.moc"
