// News that comes from outside the window while the user types: with
// messages in the bar, it waits above the card and takes no key; without,
// it comes as it always did. The last automatic change can be taken back,
// and a conflict copy whose merge is certain may be merged without asking.
#include "app/view/messagebar.h"
#include "core/base/fingerprint.h"
#include "core/sync/lineage.h"
#include "followedfiles.h"
#include "windowtest.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

namespace {

const char CopyName[] = "deck.sync-conflict-20261216-123611-U7AOSZT.zlk";

} // namespace

class MessageBarTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typingLosesNoKeyWhileNewsComes_data();
    void typingLosesNoKeyWhileNewsComes();
    void cardsKeptTwiceAreAWarning_data();
    void cardsKeptTwiceAreAWarning();
    void aFloodOfChangesKeepsFewMessages();
    void aFloodOfCopiesIsOneMessage();
    void undoBringsTheDeckBack_data();
    void undoBringsTheDeckBack();
    void aLaterChangeEndsTheUndo_data();
    void aLaterChangeEndsTheUndo();
    void aCertainCopyIsMergedWithoutAsking_data();
    void aCertainCopyIsMergedWithoutAsking();
    void closingAMessageAnswersNothing();
    void mergeTakesTheCopyAsItIsNow();
    void keysReachTheBar();

private:
    TestFolders files;
    QString path(const QString &name) const { return files.path(name); }
    void openAndShow(const QStringList &cards);
    // Types the key into whatever widget has the keyboard focus, as the
    // keyboard would; false when none has it.
    static bool typeWhereTheFocusIs(Qt::Key key);
    MessageBar *bar() const { return probe->child<MessageBar>("messageBar"); }
    QStringList barTexts() const;
    // The message whose text holds the words; null when none does.
    MessageItem *messageHolding(const QString &words) const;
    // Clicks the button of the message as the mouse would.
    static void click(MessageItem *message, int button);
    // Saves the deck with an edit, so that this Zelk knows the version it
    // made, and leaves a copy of the version before with another edit, which
    // another machine's lineage names.
    void saveAndLeaveACopy(const QStringList &copyCards);
};

void MessageBarTest::initTestCase()
{
    QVERIFY(files.isValid());
    QVERIFY(files.keepTrashHere());
}

void MessageBarTest::openAndShow(const QStringList &cards)
{
    writeBytes(path("deck.zlk"), cardfileOf(cards));
    startWith({path("deck.zlk")});
    window->show();
    // Without a window manager (Xvfb), nobody else activates it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    probe->editor()->setFocus();
    QTRY_VERIFY(probe->editor()->hasFocus());
    probe->editor()->moveCursor(QTextCursor::End);
}

bool MessageBarTest::typeWhereTheFocusIs(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, key, Qt::NoModifier);
    return true;
}

QStringList MessageBarTest::barTexts() const
{
    QStringList texts;
    for (const MessageItem *message : bar()->items())
        texts.append(message->text());
    return texts;
}

MessageItem *MessageBarTest::messageHolding(const QString &words) const
{
    for (MessageItem *message : bar()->items()) {
        if (message->text().contains(words))
            return message;
    }
    return nullptr;
}

void MessageBarTest::click(MessageItem *message, int button)
{
    QPushButton *pushButton = message->button(button);
    QVERIFY(pushButton && pushButton->isEnabled());
    QTest::mouseClick(pushButton, Qt::LeftButton);
}

void MessageBarTest::saveAndLeaveACopy(const QStringList &copyCards)
{
    const quint64 before = Fingerprint::ofFile(path("deck.zlk")).contentHash;
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->trigger(probe->saveAction());
    QVERIFY(!probe->deckModified());
    // Another machine's Zelk made the copy's version from the one before
    // the save, and its lineage beside the file says so.
    writeBytes(path("copy.part"), cardfileOf(copyCards));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const VersionRecord made{{Fingerprint::ofFile(path("copy.part")).contentHash, now + 1000},
                             {{before, now}}};
    QVERIFY_OK(Lineage::append(path("deck.zlk"), QString(32, QLatin1Char('a')), made));
    QVERIFY(QFile::rename(path("copy.part"), path(QLatin1String(CopyName))));
}

// The rows of a test that runs with messages in the bar and in boxes.
void inBarAndInBoxes()
{
    QTest::addColumn<bool>("inBar");
    QTest::newRow("messages in the bar") << true;
    QTest::newRow("messages in boxes") << false;
}

void MessageBarTest::typingLosesNoKeyWhileNewsComes_data()
{
    inBarAndInBoxes();
}

// A new version of the file comes in, and then a conflict copy, while the
// user types on; Return and space follow the offer. In the bar, nothing is
// answered and every key reaches the card; in boxes, the copy is asked
// about as it always was (the test's dialogs answer No).
void MessageBarTest::typingLosesNoKeyWhileNewsComes()
{
    QFETCH(bool, inBar);
    settings.set(QStringLiteral("messagesInBar"), inBar);
    if (!inBar)
        dialogs.answers.push_back(1); // Leave Alone
    openAndShow({"Ann", "Bob"});
    if (QTest::currentTestFailed())
        return;

    struct Key
    {
        Qt::Key key;
        QChar character;
    };
    const Key keys[] = {{Qt::Key_X, u'x'}, {Qt::Key_Y, u'y'}, {Qt::Key_Space, u' '},
                        {Qt::Key_Z, u'z'}};
    QString typed;
    const auto typeOne = [&](const Key &key) {
        if (typeWhereTheFocusIs(key.key))
            typed += key.character;
    };
    replaceByAnotherProgram(path("deck.zlk"), {"Ann", "Bob Smith"});
    const auto copyAsked = [&] {
        return inBar ? messageHolding(QStringLiteral("left a conflict copy")) != nullptr
                     : !dialogs.asked.isEmpty();
    };
    bool copyWritten = false;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; !copyAsked() && clock.elapsed() < 3 * FollowMs; ++i) {
        typeOne(keys[i % int(std::size(keys))]);
        QTest::qWait(10);
        if (!copyWritten && probe->cards().contains(QStringLiteral("Bob Smith"))) {
            writeBytes(path(QLatin1String(CopyName)), cardfileOf({"Ann", "Bob", "Cy"}));
            copyWritten = true;
        }
    }
    QVERIFY(copyWritten);
    QVERIFY(copyAsked());
    // What would answer a box that took the focus: Return, then space.
    for (const Key &key : {Key{Qt::Key_Return, u'\n'}, Key{Qt::Key_Space, u' '},
                           Key{Qt::Key_W, u'w'}})
        typeOne(key);
    QTest::qWait(50);

    QVERIFY(typed.size() > 3);
    QCOMPARE(QApplication::focusWidget(), probe->editor());
    QCOMPARE(probe->editorText(), QStringLiteral("Ann") + typed);
    // The copy's card is not in: nothing answered Yes.
    QVERIFY(!probe->cards().contains(QStringLiteral("Cy")));
    QVERIFY(probe->cards().contains(QStringLiteral("Bob Smith")));
    if (inBar) {
        QCOMPARE(dialogs.asked.size(), 0);
        QVERIFY2(messageHolding(QStringLiteral("Merged changes from disk. 1 card changed.")),
                 qPrintable(barTexts().join(u'|')));
    } else {
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY(dialogs.asked.first().text.startsWith(QStringLiteral("Syncthing left a conflict")));
        QVERIFY(bar()->items().isEmpty());
    }
}

void MessageBarTest::cardsKeptTwiceAreAWarning_data()
{
    inBarAndInBoxes();
}

// Both sides changed one card: in the bar, one warning says what came in
// and names the card kept twice, and a screen reader hears of it; in boxes,
// the message line and a box say it.
void MessageBarTest::cardsKeptTwiceAreAWarning()
{
    QFETCH(bool, inBar);
    settings.set(QStringLiteral("messagesInBar"), inBar);
    openAndShow({"Ann", "Bob"});
    probe->typeIntoEditor(QStringLiteral(" here"));
    probe->pressInEditor(Qt::Key_PageDown);
    replaceByAnotherProgram(path("deck.zlk"), {"Ann there", "Bob"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"Ann here", "Ann there", "Bob"}),
                              FollowMs);
    const QString merged =
            QStringLiteral("Merged changes from disk. 1 card changed.");
    QCOMPARE(probe->message(), merged);
    const QString twice = QStringLiteral("so that no text is lost.\nCard 1 \"Ann here\"");
    if (!inBar) {
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY(dialogs.asked.first().text.endsWith(twice));
        return;
    }
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(bar()->items().size(), 1);
    const MessageItem *warning = bar()->items().first();
    QCOMPARE(warning->type(), MessageItem::Type::Warning);
    QVERIFY2(warning->text().startsWith(merged + QLatin1Char('\n')), qPrintable(warning->text()));
    QVERIFY2(warning->text().endsWith(twice), qPrintable(warning->text()));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(warning->textLabel());
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Warning: ") + warning->text());

    // The warning's second button leads to the view that resolves them:
    // the pair kept twice, kept as the other version has it.
    QCOMPARE(warning->button(1)->text(), QStringLiteral("&Resolve..."));
    dialogs.listPicks = {0, -1};
    dialogs.resolutions.push_back(Resolution{Resolution::Keep::Second, QStringLiteral("Ann here"),
                                             QStringLiteral("Ann there")});
    click(bar()->items().first(), 1);
    QCOMPARE(probe->cards(), (QStringList{"Ann there", "Bob"}));
    QVERIFY(window->isWindowModified());
}

// A sync program that changes the file again and again leaves a few
// messages, the newest last, and only the newest offers Undo.
void MessageBarTest::aFloodOfChangesKeepsFewMessages()
{
    settings.set(QStringLiteral("messagesInBar"), true);
    openAndShow({"Ann"});
    for (int version = 1; version <= 6; ++version) {
        const QString card = QStringLiteral("Ann %1").arg(version);
        replaceByAnotherProgram(path("deck.zlk"), {card});
        QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), QStringList{card}, FollowMs);
    }
    const QList<MessageItem *> shown = bar()->items();
    QVERIFY2(shown.size() >= 2 && shown.size() <= 3, qPrintable(barTexts().join(u'|')));
    for (qsizetype i = 0; i < shown.size(); ++i)
        QCOMPARE(shown.at(i)->button(0)->isEnabled(), i == shown.size() - 1);
}

// Whoever can write the folder could drop a flood of copies: one message
// offers them, and one Leave Alone declines them all.
void MessageBarTest::aFloodOfCopiesIsOneMessage()
{
    settings.set(QStringLiteral("messagesInBar"), true);
    for (int i = 0; i < 30; ++i)
        writeBytes(path(QStringLiteral("deck.sync-conflict-20261216-1236%1-U7AOSZT.zlk")
                                .arg(i, 2, 10, QLatin1Char('0'))),
                   cardfileOf({"Ann", QStringLiteral("Card %1").arg(i)}));
    openAndShow({"Ann"});
    QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("Sync programs left 20 conflict copies")),
                             FollowMs);
    QCOMPARE(bar()->items().size(), 1);
    click(bar()->items().first(), 1);
    writeBytes(path("deck.sync-conflict-20261217-080000-ABCDEFG.zlk"), cardfileOf({"Ann", "Zoe"}));
    QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("Syncthing left a conflict copy")),
                             FollowMs);
    QCOMPARE(bar()->items().size(), 1);
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QCOMPARE(dialogs.asked.size(), 0);
}

void MessageBarTest::undoBringsTheDeckBack_data()
{
    QTest::addColumn<bool>("inBar");
    QTest::addColumn<bool>("edited");    // an unsaved edit before the change came
    QTest::addColumn<bool>("fromCopy");  // the change is a conflict copy's merge
    QTest::addColumn<QString>("command"); // as Edit offers it
    QTest::addColumn<QStringList>("arriving"); // the new version, or the copy
    QTest::addColumn<QStringList>("changed");  // the deck after the change
    QTest::addColumn<QStringList>("restored");
    const QStringList reloaded{"Ada", "Ann", "Bob", "Cy"};
    const QStringList withDan{"Ann", "Bob", "Cy", "Dan"};
    const QStringList withEve{"Ann", "Bob", "Cy", "Eve"};
    QTest::newRow("a reload, by the bar") << true << false << false << "Undo Re&load" << reloaded
                                          << reloaded << QStringList{"Ann", "Bob", "Cy"};
    QTest::newRow("a reload, by the menu, messages in boxes")
            << false << false << false << "Undo Re&load" << reloaded << reloaded
            << QStringList{"Ann", "Bob", "Cy"};
    QTest::newRow("a merge, by the bar")
            << true << true << false << "Undo &Merge" << withDan
            << QStringList{"Ann", "Bob here", "Cy", "Dan"} << QStringList{"Ann", "Bob here", "Cy"};
    QTest::newRow("a merge, by the menu, messages in boxes")
            << false << true << false << "Undo &Merge" << withDan
            << QStringList{"Ann", "Bob here", "Cy", "Dan"} << QStringList{"Ann", "Bob here", "Cy"};
    QTest::newRow("a conflict copy, by the bar")
            << true << false << true << "Undo Conflict Copy &Merge" << withEve << withEve
            << QStringList{"Ann", "Bob", "Cy"};
}

// The deck gets back the cards it held before the change, unsaved, with the
// same file and card on display; Save then writes them, asking nothing,
// since the deck knows the file as it is now.
void MessageBarTest::undoBringsTheDeckBack()
{
    QFETCH(bool, inBar);
    QFETCH(bool, edited);
    QFETCH(bool, fromCopy);
    QFETCH(QString, command);
    QFETCH(QStringList, arriving);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, restored);
    const bool byBar = QByteArray(QTest::currentDataTag()).contains("by the bar");
    settings.set(QStringLiteral("messagesInBar"), inBar);
    openAndShow({"Ann", "Bob", "Cy"});
    QAction *undo = probe->child<QAction>("undoAutomaticAction");
    QVERIFY(!undo->isEnabled());
    probe->pressInEditor(Qt::Key_PageDown);
    if (edited) {
        probe->editor()->moveCursor(QTextCursor::End);
        probe->typeIntoEditor(QStringLiteral(" here"));
        probe->pressInEditor(Qt::Key_PageDown);
        probe->pressInEditor(Qt::Key_PageUp);
    }
    if (fromCopy) {
        writeBytes(path(QLatin1String(CopyName)), cardfileOf(arriving));
        QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("left a conflict copy")), FollowMs);
        click(messageHolding(QStringLiteral("left a conflict copy")), 0);
    } else {
        replaceByAnotherProgram(path("deck.zlk"), arriving);
    }
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), changed, FollowMs);
    QCOMPARE(probe->editorText(), restored.at(1));
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), command);

    if (byBar)
        click(bar()->items().last(), 0);
    else
        probe->trigger(undo);
    QCOMPARE(probe->cards(), restored);
    QVERIFY(probe->deckModified());
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->currentFileName(), path("deck.zlk"));
    QCOMPARE(probe->editorText(), restored.at(1));
    QCOMPARE(probe->currentCard(), 1);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(QApplication::focusWidget(), probe->editor());

    probe->trigger(probe->saveAction());
    QCOMPARE(readBytes(path("deck.zlk")), cardfileOf(restored));
    QCOMPARE(dialogs.asked.size(), 0);
}

void MessageBarTest::aLaterChangeEndsTheUndo_data()
{
    QTest::addColumn<QString>("later");
    QTest::newRow("typing") << "typing";
    QTest::newRow("a new card") << "new card";
    QTest::newRow("a save") << "save";
    QTest::newRow("another reload") << "reload";
}

// Whatever changed the deck after the automatic change comes on top of it:
// the change can no longer be taken back, in the menu or in the bar.
void MessageBarTest::aLaterChangeEndsTheUndo()
{
    QFETCH(QString, later);
    settings.set(QStringLiteral("messagesInBar"), true);
    openAndShow({"Ann", "Bob"});
    replaceByAnotherProgram(path("deck.zlk"), {"Ann", "Bob", "Cy"});
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"Ann", "Bob", "Cy"}), FollowMs);
    QAction *undo = probe->child<QAction>("undoAutomaticAction");
    QVERIFY(undo->isEnabled());
    MessageItem *reloaded = bar()->items().last();
    QVERIFY(reloaded->button(0)->isEnabled());

    if (later == QLatin1String("typing")) {
        probe->typeIntoEditor(QStringLiteral("x"));
    } else if (later == QLatin1String("new card")) {
        probe->trigger(probe->newCardAction());
        probe->typeIntoEditor(QStringLiteral("Dan"));
        probe->pressInEditor(Qt::Key_PageDown);
    } else if (later == QLatin1String("save")) {
        probe->typeIntoEditor(QStringLiteral("x"));
        probe->trigger(probe->saveAction());
    } else {
        replaceByAnotherProgram(path("deck.zlk"), {"Ann", "Bob", "Cy", "Dan"});
        QTRY_COMPARE_WITH_TIMEOUT(probe->cards().size(), 4, FollowMs);
        QVERIFY(undo->isEnabled());
        QCOMPARE(bar()->items().size(), 2);
        QVERIFY(bar()->items().last()->button(0)->isEnabled());
    }
    const QStringList cards = probe->cards();
    QVERIFY(!reloaded->button(0)->isEnabled());
    QCOMPARE(undo->isEnabled(), later == QLatin1String("reload"));
    probe->trigger(undo);
    // Undo of the reload after the other brings back the deck before that one.
    const QStringList expected =
            later == QLatin1String("reload") ? QStringList{"Ann", "Bob", "Cy"} : cards;
    QCOMPARE(probe->cards(), expected);
    QCOMPARE(dialogs.asked.size(), 0);
}

void MessageBarTest::aCertainCopyIsMergedWithoutAsking_data()
{
    QTest::addColumn<bool>("mergeCertain");
    QTest::addColumn<bool>("inBar");
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<bool>("certain");
    // This Zelk saved "Ann here" over {Ann, Bob, Cy}; the copy grew from
    // that same version.
    QTest::newRow("certain: another card edited")
            << true << true << QStringList{"Ann", "Bob", "Cy there"} << true;
    QTest::newRow("certain, messages in boxes")
            << true << false << QStringList{"Ann", "Bob", "Cy there"} << true;
    QTest::newRow("not certain: the same card edited")
            << true << true << QStringList{"Ann there", "Bob", "Cy"} << false;
    QTest::newRow("the setting off") << false << true << QStringList{"Ann", "Bob", "Cy there"}
                                     << false;
    QTest::newRow("the setting off, messages in boxes")
            << false << false << QStringList{"Ann", "Bob", "Cy there"} << false;
}

void MessageBarTest::aCertainCopyIsMergedWithoutAsking()
{
    QFETCH(bool, mergeCertain);
    QFETCH(bool, inBar);
    QFETCH(QStringList, copy);
    QFETCH(bool, certain);
    settings.set(QStringLiteral("messagesInBar"), inBar);
    settings.set(QStringLiteral("mergeCertainCopies"), mergeCertain);
    if (!inBar && !certain)
        dialogs.answers.push_back(1); // Leave Alone
    openAndShow({"Ann", "Bob", "Cy"});
    probe->editor()->moveCursor(QTextCursor::End);
    saveAndLeaveACopy(copy);

    if (certain) {
        QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), (QStringList{"Ann here", "Bob", "Cy there"}),
                                  FollowMs);
        QCOMPARE(dialogs.asked.size(), 0);
        QVERIFY2(probe->message().startsWith(QStringLiteral("Merged without asking")),
                 qPrintable(probe->message()));
        QVERIFY(window->isWindowModified());
        QAction *undo = probe->child<QAction>("undoAutomaticAction");
        QCOMPARE(undo->text(), QStringLiteral("Undo Conflict Copy &Merge"));
        if (inBar)
            click(messageHolding(QStringLiteral("Merged without asking")), 0);
        else
            probe->trigger(undo);
        QCOMPARE(probe->cards(), (QStringList{"Ann here", "Bob", "Cy"}));
        return;
    }
    if (inBar) {
        QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("left a conflict copy")), FollowMs);
        QCOMPARE(dialogs.asked.size(), 0);
        // Leave Alone: not offered again, the deck as it was.
        click(messageHolding(QStringLiteral("left a conflict copy")), 1);
        QVERIFY(bar()->items().isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.asked.size(), 1, FollowMs);
    }
    QCOMPARE(probe->cards(), (QStringList{"Ann here", "Bob", "Cy"}));
    QVERIFY(!window->isWindowModified());
}

// The close button takes the message away and leaves the deck as it is;
// the copy is offered again when the folder next changes.
void MessageBarTest::closingAMessageAnswersNothing()
{
    settings.set(QStringLiteral("messagesInBar"), true);
    openAndShow({"Ann"});
    writeBytes(path(QLatin1String(CopyName)), cardfileOf({"Ann", "Zoe"}));
    QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("left a conflict copy")), FollowMs);
    auto *close = messageHolding(QStringLiteral("left a conflict copy"))
                          ->findChild<QToolButton *>(QStringLiteral("messageClose"));
    QVERIFY(close);
    QCOMPARE(close->focusPolicy(), Qt::TabFocus);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(bar()->items().isEmpty());
    QVERIFY(!bar()->isVisible());
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    writeBytes(path("deck.sync-conflict-20261217-080000-ABCDEFG.zlk"), cardfileOf({"Ann", "Yan"}));
    QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("Sync programs left 2 conflict copies")),
                             FollowMs);
    QCOMPARE(dialogs.asked.size(), 0);
}

// The offer may wait long: Merge reads the copy again, and takes what it
// holds when the user answers.
void MessageBarTest::mergeTakesTheCopyAsItIsNow()
{
    settings.set(QStringLiteral("messagesInBar"), true);
    openAndShow({"Ann"});
    const QString copy = path(QLatin1String(CopyName));
    writeBytes(copy, cardfileOf({"Ann", "Zoe"}));
    QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("left a conflict copy")), FollowMs);
    replaceByAnotherProgram(copy, {"Ann", "Yan"});
    click(messageHolding(QStringLiteral("left a conflict copy")), 0);
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Yan"}));
    QVERIFY2(messageHolding(QStringLiteral("Merged the conflict copy")), qPrintable(barTexts().join(u'|')));
    QCOMPARE(dialogs.asked.size(), 0);
}

// Keyboard users reach the bar without the mouse: Tab from the search box
// comes to its buttons, and a button's underlined letter answers it from
// the card.
void MessageBarTest::keysReachTheBar()
{
    settings.set(QStringLiteral("messagesInBar"), true);
    openAndShow({"Ann"});
    writeBytes(path(QLatin1String(CopyName)), cardfileOf({"Ann", "Zoe"}));
    QTRY_VERIFY_WITH_TIMEOUT(messageHolding(QStringLiteral("left a conflict copy")), FollowMs);
    MessageItem *offer = messageHolding(QStringLiteral("left a conflict copy"));
    QCOMPARE(offer->button(1)->text(), QStringLiteral("&Leave Alone"));

    probe->searchBox()->setFocus();
    QTRY_VERIFY(probe->searchBox()->hasFocus());
    // Its buttons and close button, then the card.
    for (QWidget *stop : offer->tabStops()) {
        QVERIFY(typeWhereTheFocusIs(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), stop);
    }
    QVERIFY(typeWhereTheFocusIs(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), probe->editor());

    probe->editor()->setFocus();
    QTRY_VERIFY(probe->editor()->hasFocus());
    QTest::keyClick(probe->editor(), Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(!messageHolding(QStringLiteral("left a conflict copy")));
    QCOMPARE(probe->editorText(), QStringLiteral("Ann"));
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QCOMPARE(dialogs.asked.size(), 0);
}

QTEST_MAIN(MessageBarTest)
#include "tst_messagebar.moc"
