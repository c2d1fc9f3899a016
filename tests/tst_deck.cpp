// The deck and the card on display: storing edits, new cards, deleting
// cards and the modified mark, driven through the editor and the actions.

#include "windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextOption>

// Drives a window by key presses and actions, then reads back the deck, the card label, the status
// message and the modified mark. The tests start with startShowing(), which leaves the first of
// the given cards on display. Typed text stays in the editor until a command such as Page Down,
// Esc or About stores it, so tests type, give such a command and then compare cards(). The answer
// to a message box has to be queued in dialogs.buttons before the command that asks. currentCard()
// counts from 0 and is -1 for an empty deck, while labels and messages count from 1.
class DeckTest : public WindowTestCase
{
    Q_OBJECT

private slots:

    void pagingStoresNothing();
    void editIsStoredOnPaging();
    void emptiedCardStaysInTheDeck();
    void newCardEntersBehindTheCardOnDisplay_data();
    void newCardEntersBehindTheCardOnDisplay();
    void untouchedNewCardIsDropped();
    void storedCardMessageStaysOverTheCardShownNext_data();
    void storedCardMessageStaysOverTheCardShownNext();
    void untouchedNewCardGivesWayToItsNeighbours_data();
    void untouchedNewCardGivesWayToItsNeighbours();
    void cardListOverANewCardReturnsToIt();
    void textTypedIntoAnEmptyDeckBecomesCardOne();
    void deleteCard_data();
    void deleteCard();
    void deleteAnsweredOtherThanYesChangesNothing_data();
    void deleteAnsweredOtherThanYesChangesNothing();
    void deleteWhileComposingRemovesNothing();
    void deleteWhileHelpIsShownDeletesTheCardBehindIt();
    void searchHitIsSelectedWhileTheSearchBoxKeepsFocus();
    void editKeepsEveryCharacterItDidNotTouch_data();
    void editKeepsEveryCharacterItDidNotTouch();
    void shiftEnterBreaksTheLine();
    void delArrivesAsASpace_data();
    void delArrivesAsASpace();
    void leavingALongUnbrokenCardDoesNotLayItOutAgain();
};

void DeckTest::pagingStoresNothing()
{
    startShowing({"a", "b", "c"});
    // Four steps through three cards run past the end and reach index 1. The Page Up below, sent
    // to the search box instead of the editor, then leads back to index 0.
    for (int i = 0; i < 4; ++i)
        probe->pressInEditor(Qt::Key_PageDown);
    probe->pressInSearchBox(Qt::Key_PageUp);
    QCOMPARE(probe->currentCard(), 0);
    QCOMPARE(probe->cards(), (QStringList{"a", "b", "c"}));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(probe->message(), QString());
}

void DeckTest::editIsStoredOnPaging()
{
    startShowing({"a", "b", "c"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->pressInEditor(Qt::Key_PageDown);
    // Makes the stored text "cx" wherever the cursor stood before.
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral("x"));
    // The mark shows from the first keystroke, before anything is stored.
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->cards().at(2), QStringLiteral("c"));

    // About stores the edit without leaving the card, which separates storing from paging. The
    // Page Down that follows finds nothing more to store and goes round from card 3 to card 1.
    probe->aboutAction()->trigger();
    QCOMPARE(probe->cards(), (QStringList{"a", "b", "cx"}));
    QCOMPARE(probe->message(), QStringLiteral("Card 3 updated."));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 1"));
    QCOMPARE(probe->cards(), (QStringList{"a", "b", "cx"}));
    // Storing puts the text into the deck, not into the cardfile, so the mark stays.
    QVERIFY(window->isWindowModified());
}

// A card that was in the deck is stored as an empty string when its text is removed. Only a new
// card that was never typed into is dropped, as untouchedNewCardIsDropped() checks.
void DeckTest::emptiedCardStaysInTheDeck()
{
    startShowing({"a", "b"});
    probe->editor()->selectAll();
    probe->pressInEditor(Qt::Key_Delete);
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{"", "b"}));
}

void DeckTest::newCardEntersBehindTheCardOnDisplay_data()
{
    QTest::addColumn<int>("pagesDown");     // from card 1 before New Card
    QTest::addColumn<bool>("newCardTwice"); // a second New Card before typing
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedNumber");

    QTest::newRow("behind the first") << 0 << false << QStringList{"a", "new", "b", "c"} << 2;
    QTest::newRow("behind the last") << 2 << false << QStringList{"a", "b", "c", "new"} << 4;
    // One page down shows card 2, so the first New Card would go in as card 3. Pressing it again
    // with nothing typed moves the place to the front, and the text becomes card 1.
    QTest::newRow("second New Card without typing goes to the front")
        << 1 << true << QStringList{"new", "a", "b", "c"} << 1;
}

void DeckTest::newCardEntersBehindTheCardOnDisplay()
{
    QFETCH(int, pagesDown);
    QFETCH(bool, newCardTwice);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedNumber);

    startShowing({"a", "b", "c"});
    for (int i = 0; i < pagesDown; ++i)
        probe->pressInEditor(Qt::Key_PageDown);
    // Sent to the window and not to the editor, so the command has to be found as a shortcut.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    if (newCardTwice)
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(probe->cardLabel(), QStringLiteral("New Card"));
    QCOMPARE(probe->editorText(), QString());
    // New Card has to move the focus to the editor, so that the user can type at once.
    QCOMPARE(QApplication::focusWidget(), probe->editor());

    QTest::keyClicks(probe->editor(), QStringLiteral("new"));
    // Esc stores the new card and keeps it on display. The message says "appended" even when the
    // card went into the middle of the deck.
    probe->pressInEditor(Qt::Key_Escape);
    QCOMPARE(probe->cards(), expected);
    QCOMPARE(probe->currentCard(), expectedNumber - 1);
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card %1").arg(expectedNumber));
    QCOMPARE(probe->message(), QStringLiteral("Card %1 appended.").arg(expectedNumber));
    QCOMPARE(probe->editorText(), QStringLiteral("new"));

    // The commit itself reports the number, also with no card shown after it.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(probe->editor(), QStringLiteral("more"));
    probe->aboutAction()->trigger();
    // The second new card goes in behind the one just stored, so its number is one higher: 3 in
    // the first row, 5 in the second and 2 in the third.
    QCOMPARE(probe->message(), QStringLiteral("Card %1 appended.").arg(expectedNumber + 1));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card %1").arg(expectedNumber + 1));
}

// Page Down leaves the new card with nothing typed, so neither the deck nor the modified mark may
// change.
void DeckTest::untouchedNewCardIsDropped()
{
    startShowing({"a", "b"});
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{"a", "b"}));
    QVERIFY(!window->isWindowModified());
}

void DeckTest::storedCardMessageStaysOverTheCardShownNext_data()
{
    QTest::addColumn<QString>("second");   // the middle card of three
    QTest::addColumn<bool>("newCard");     // typed into a new card behind card 3, else into card 3
    QTest::addColumn<QString>("search");   // the search box's text
    QTest::addColumn<int>("key");          // pressed in the search box
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expectedCardLabel");
    QTest::addColumn<QString>("expectedMessage");

    const QString updated = QStringLiteral("Card 3 updated.");
    // Keys and modifiers travel as int because Qt Test requires each value's type to match its
    // column. The test casts them back.
    const int none = Qt::NoModifier;
    // The edit is made in card 3, the last one, so Page Down goes round to card 1 while the
    // message still speaks of card 3.
    QTest::newRow("Page Down") << "Bob" << false << "" << int(Qt::Key_PageDown) << none
                               << "Card 1" << updated;
    QTest::newRow("Page Up") << "Bob" << false << "" << int(Qt::Key_PageUp) << none << "Card 2"
                             << updated;
    // Esc stores the edit and stays on the card.
    QTest::newRow("Esc") << "Bob" << false << "" << int(Qt::Key_Escape) << none << "Card 3"
                         << updated;
    // With nothing to search for, Enter pages on like Page Down.
    QTest::newRow("Enter with an empty search box")
        << "Bob" << false << "" << int(Qt::Key_Return) << none << "Card 1" << updated;
    // The search runs backward from card 3 and ignores letter case, so "bob" finds "Bob" in card
    // 2. The edit has to be stored first, and its message has to outlast the search.
    QTest::newRow("Shift+Enter finding a card")
        << "Bob" << false << "bob" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "Card 2"
        << updated;
    // Two messages share the line: first what was stored, then the note on the card now shown.
    // Neither may replace the other.
    QTest::newRow("a card that holds a carriage return adds its note")
        << "Bob\rLee" << false << "" << int(Qt::Key_PageUp) << none << "Card 2"
        << "Card 3 updated. Card 2 holds carriage returns (U+000D); editing it turns them into "
           "line breaks.";
    // The new card goes in behind card 3 and is stored as card 4, now the last, so Page Down leads
    // to card 1.
    QTest::newRow("Page Down after a new card")
        << "Bob" << true << "" << int(Qt::Key_PageDown) << none << "Card 1" << "Card 4 appended.";
    QTest::newRow("Esc after a new card")
        << "Bob" << true << "" << int(Qt::Key_Escape) << none << "Card 4" << "Card 4 appended.";
}

// Paging on after an edit shows what the edit did; the next command that
// stores nothing clears the line again.
void DeckTest::storedCardMessageStaysOverTheCardShownNext()
{
    QFETCH(QString, second);
    QFETCH(bool, newCard);
    QFETCH(QString, search);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expectedCardLabel);
    QFETCH(QString, expectedMessage);

    startShowing({QStringLiteral("Ann"), second, QStringLiteral("Carl")});
    // Goes round from card 1 to card 3, the card to edit or the one to put the new card behind.
    probe->pressInEditor(Qt::Key_PageUp);
    if (newCard)
        probe->trigger(probe->newCardAction());
    probe->typeIntoEditor(QStringLiteral("x"));
    probe->searchBox()->setText(search);
    QTest::keyClick(probe->searchBox(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(probe->cardLabel(), expectedCardLabel);
    QCOMPARE(probe->message(), expectedMessage);

    // Nothing was typed since the last command, so nothing is stored. In no row does this step
    // land on the card with the carriage return, so no note is due either.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->message(), QString());
}

void DeckTest::untouchedNewCardGivesWayToItsNeighbours_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("key"); // pressed in the new card's editor, or Enter in the search box
    QTest::addColumn<int>("modifiers");
    // An index from 0; the label expected in the test is one higher.
    QTest::addColumn<int>("expectedCard");

    // The new card's place is between card 2 ("Bob Lang") and card 3.
    const int none = Qt::NoModifier;
    QTest::newRow("Esc returns to the card on display before")
        << "" << int(Qt::Key_Escape) << none << 1;
    QTest::newRow("Page Up shows the card before the new card's place")
        << "" << int(Qt::Key_PageUp) << none << 1;
    QTest::newRow("Page Down shows the card after it") << "" << int(Qt::Key_PageDown) << none << 2;
    // "an" occurs in every card of the deck, so the hit shows where the search began and which way
    // it went: backward it is index 1, forward, in the last row, index 2.
    QTest::newRow("Shift+Enter searches backward from its place")
        << "an" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 1;
    // Backward from between cards 2 and 3, neither "Bob Lang" nor "Ann" contains "dan". The search
    // goes on from the end of the deck and finds index 3.
    QTest::newRow("Shift+Enter goes on round the deck")
        << "dan" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 3;
    QTest::newRow("Enter searches forward from its place")
        << "an" << int(Qt::Key_Return) << none << 2;
}

void DeckTest::untouchedNewCardGivesWayToItsNeighbours()
{
    QFETCH(QString, search);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedCard);

    const QStringList deck{"Ann", "Bob Lang", "Carla Anders", "Dan"};
    startShowing(deck);
    probe->pressInEditor(Qt::Key_PageDown);
    probe->trigger(probe->newCardAction());
    // A row without a search text sends its key to the editor, the others to the search box.
    if (search.isEmpty()) {
        probe->pressInEditor(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
        probe->searchBox()->setText(search);
        QTest::keyClick(probe->searchBox(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }

    QCOMPARE(probe->currentCard(), expectedCard);
    QCOMPARE(probe->editorText(), deck.at(expectedCard));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card %1").arg(expectedCard + 1));
    // Besides moving to the right card, the command must leave no empty card behind and set no
    // modified mark.
    QCOMPARE(probe->cards(), deck);
    QVERIFY(!window->isWindowModified());
}

// A card list over a new card gives way to that card again, and the status
// bar says so.
void DeckTest::cardListOverANewCardReturnsToIt()
{
    startShowing({"a", "b"});
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    probe->typeIntoEditor(QStringLiteral("draft"));
    // Queued ahead of Ctrl+D, which asks before it throws the draft away. What remains is an empty
    // new card, still without a place in the deck.
    dialogs.buttons.push_back(QMessageBox::Yes);
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(probe->cardListShown());
    QTest::keyClick(probe->cardList(), Qt::Key_Escape);

    QVERIFY(!probe->cardListShown());
    QCOMPARE(probe->editorText(), QString());
    QCOMPARE(probe->cardLabel(), QStringLiteral("New Card"));
    // Deleting the draft reports "Card deleted.", so an empty line shows that this message does
    // not come back after the card list.
    QCOMPARE(probe->message(), QString());
    // A read-only editor would refuse the text typed next.
    QVERIFY(!probe->editor()->isReadOnly());
    // Still the new card, at its old place behind card 1.
    probe->typeIntoEditor(QStringLiteral("kept"));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{"a", "kept", "b"}));
    QCOMPARE(probe->message(), QStringLiteral("Card 2 appended."));
}

void DeckTest::textTypedIntoAnEmptyDeckBecomesCardOne()
{
    startShowing({"only"});
    // Deleting the only card is how the test gets to an empty deck.
    dialogs.buttons.push_back(QMessageBox::Yes);
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(probe->cards().isEmpty());
    QCOMPARE(probe->currentCard(), -1);
    QCOMPARE(probe->editorText(), QString());
    // No card is on display, so there is no card number either.
    QCOMPARE(probe->cardLabel(), QString());
    QCOMPARE(probe->message(), QStringLiteral("Card deleted."));
    QVERIFY(window->isWindowModified());

    // No New Card command is given: text typed with no card on display starts a card by itself.
    probe->typeIntoEditor(QStringLiteral("fresh"));
    // Stores the text as card 1. With a single card in the deck, paging comes back to that card.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("fresh")});
    QCOMPARE(probe->message(), QStringLiteral("Card 1 appended.")); // shown after storing it
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 1"));
}

void DeckTest::deleteCard_data()
{
    QTest::addColumn<int>("pagesDown");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("expectedEditor");
    QTest::addColumn<QString>("expectedLabel");

    // Removing index 1 moves "c" from index 2 to index 1, so the label still says "Card 2".
    QTest::newRow("middle card shows its successor under its number")
        << 1 << QStringList{"a", "c"} << "c" << "Card 2";
    // Removing index 2 leaves nothing at that index, so the display falls back to index 1, which
    // is "b".
    QTest::newRow("last card shows the new last card") << 2 << QStringList{"a", "b"} << "b"
                                                       << "Card 2";
}

void DeckTest::deleteCard()
{
    QFETCH(int, pagesDown);
    QFETCH(QStringList, expected);
    QFETCH(QString, expectedEditor);
    QFETCH(QString, expectedLabel);

    startShowing({"a", "b", "c"});
    for (int i = 0; i < pagesDown; ++i)
        probe->pressInEditor(Qt::Key_PageDown);
    dialogs.buttons.push_back(QMessageBox::Yes);
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);

    // Exactly one question: a second would mean that the command ran twice or asked again.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().text,
             QStringLiteral("Are you certain you want to delete this card?"));
    QCOMPARE(dialogs.asked.first().icon, QMessageBox::Warning);
    QCOMPARE(probe->cards(), expected);
    QCOMPARE(probe->editorText(), expectedEditor);
    QCOMPARE(probe->cardLabel(), expectedLabel);
    QCOMPARE(probe->message(), QStringLiteral("Card deleted."));
    QVERIFY(window->isWindowModified());
    // The window's mark also appears for typing that is not stored yet, so the deck's own flag is
    // checked separately.
    QVERIFY(probe->deckModified());
}

void DeckTest::deleteAnsweredOtherThanYesChangesNothing_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    // A message box reports Cancel when it is closed with Escape, so one row covers both.
    QTest::newRow("Cancel or Escape") << int(QMessageBox::Cancel);
}

void DeckTest::deleteAnsweredOtherThanYesChangesNothing()
{
    QFETCH(int, answer);
    startShowing({"a", "b"});
    dialogs.buttons.push_back(QMessageBox::StandardButton(answer));
    // Triggers the action directly; deleteCard() covers the shortcut.
    probe->deleteCardAction()->trigger();
    QCOMPARE(probe->cards(), (QStringList{"a", "b"}));
    QCOMPARE(probe->editorText(), QStringLiteral("a"));
    QCOMPARE(probe->message(), QString());
    QVERIFY(!window->isWindowModified());
}

void DeckTest::deleteWhileComposingRemovesNothing()
{
    startShowing({"a", "b"});
    probe->newCardAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("draft"));
    dialogs.buttons.push_back(QMessageBox::Yes);
    // The draft is not in the deck yet, so deleting it may only clear the editor. Removing the
    // current index here would take away card "a", which the user does not see.
    probe->deleteCardAction()->trigger();
    QCOMPARE(probe->cards(), (QStringList{"a", "b"}));
    QCOMPARE(probe->editorText(), QString());
    QCOMPARE(probe->cardLabel(), QStringLiteral("New Card"));
    QCOMPARE(probe->message(), QStringLiteral("Card deleted."));
    // Nothing typed later is lost either.
    probe->typeIntoEditor(QStringLiteral("second"));
    probe->pressInEditor(Qt::Key_PageDown);
    // The place behind card 1 outlives the deleted draft.
    QCOMPARE(probe->cards(), (QStringList{"a", "second", "b"}));
}

void DeckTest::deleteWhileHelpIsShownDeletesTheCardBehindIt()
{
    startShowing({"a", "b", "c"});
    probe->pressInEditor(Qt::Key_PageDown);
    // Opened over card 2, so the deletion has to reach "b" although the help is in view.
    // Afterwards the help is gone and the successor "c" is shown.
    probe->helpAction()->trigger();
    QVERIFY(probe->helpShown());
    dialogs.buttons.push_back(QMessageBox::Yes);
    probe->deleteCardAction()->trigger();
    QCOMPARE(probe->cards(), (QStringList{"a", "c"}));
    QCOMPARE(probe->editorText(), QStringLiteral("c"));
    QVERIFY(!probe->helpShown());
}

void DeckTest::searchHitIsSelectedWhileTheSearchBoxKeepsFocus()
{
    startShowing({"0123456789abcdefghij"});
    probe->searchBox()->setFocus();
    // The letters are searched in upper case and found in lower case. Ten digits stand before
    // them, so the match starts at 10 and ends at 14.
    probe->search(QStringLiteral("ABCD"));
    QCOMPARE(probe->matchPos(), 10);
    QCOMPARE(probe->editor()->textCursor().selectionStart(), 10);
    QCOMPARE(probe->editor()->textCursor().selectionEnd(), 14);
    QCOMPARE(probe->editor()->textCursor().position(), 14);
    // Selecting the hit must not take the focus, or further typing would replace the selected text
    // in the card.
    QCOMPARE(QApplication::focusWidget(), probe->searchBox());
}

// QTEST_MAIN sets up a QApplication, which the widgets need. The slots defined below it are still
// found, since the class has declared them above.
QTEST_MAIN(DeckTest)
#include "tst_deck.moc"

void DeckTest::editKeepsEveryCharacterItDidNotTouch_data()
{
    // The first card's text. The rows use characters that QTextDocument::toPlainText() changes,
    // such as U+00A0 into a space and U+2028 into a line break, so storing its plain result would
    // alter parts nobody edited.
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("expectedStored"); // after " x" is typed at its end
    QTest::addColumn<QString>("expectedMessage"); // while it is on display

    const QString noNote;
    QTest::newRow("no-break spaces") << "Ann\u00a0Lee\n12\u00a0Main\u00a0St"
                                     << "Ann\u00a0Lee\n12\u00a0Main\u00a0St x" << noNote;
    QTest::newRow("line separators") << "Ann\u2028Lee\u2028" << "Ann\u2028Lee\u2028 x" << noNote;
    QTest::newRow("tabs") << "\tName:\tAnn\n\t\t" << "\tName:\tAnn\n\t\t x" << noNote;
    // The literal is cut into pieces because a \x escape takes in as many hex digits as follow:
    // "\x01b" in one piece would be a single character.
    const QString controls = QStringLiteral("a\x01" "b\x08" "c\x0b\x0c" "d\x1b" "e\x1f\x07" "f\u0085");
    QTest::newRow("control characters") << controls << controls + QStringLiteral(" x") << noNote;
    QTest::newRow("all together, with line breaks")
        << "\u00a0\n\u2028\n\t\n\x01\n" << "\u00a0\n\u2028\n\t\n\x01\n x" << noNote;
    // The editor keeps a paragraph separator only as a line break; the card
    // says so before it is edited.
    QTest::newRow("paragraph separators")
        << "Ann\u2029Lee\u00a0Jr" << "Ann\nLee\u00a0Jr x"
        << "Card 1 holds paragraph separators (U+2029); editing it turns them into line breaks.";
    // Both characters turn into line breaks, so the frame mark at the end puts " x" on a line of
    // its own. The note joins the two kinds in one sentence.
    QTest::newRow("carriage returns and frame marks")
        << "Ann\rLee\ufdd0" << "Ann\nLee\n x"
        << "Card 1 holds carriage returns (U+000D) and frame marks (U+FDD0, U+FDD1); editing it "
           "turns them into line breaks.";
}

void DeckTest::editKeepsEveryCharacterItDidNotTouch()
{
    QFETCH(QString, card);
    QFETCH(QString, expectedStored);
    QFETCH(QString, expectedMessage);

    startShowing({card, QStringLiteral("Other")});
    // Read before typing: the note has to warn while the card is still unchanged.
    QCOMPARE(probe->message(), expectedMessage);
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" x"));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{expectedStored, QStringLiteral("Other")}));

    // Shown again and left unedited, the card stays as stored.
    probe->pressInEditor(Qt::Key_PageUp);
    // Leaves the card a second time, now without an edit. Showing a card and reading it back must
    // not count as a change, nor alter the text again.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{expectedStored, QStringLiteral("Other")}));
}

void DeckTest::shiftEnterBreaksTheLine()
{
    startShowing({QStringLiteral("Ann"), QStringLiteral("Other")});
    probe->editor()->moveCursor(QTextCursor::End);
    // QTextEdit by itself inserts a line separator, U+2028, for Shift+Enter. As the editor keeps
    // that character in a card, the break has to go in as an ordinary line break to be stored as
    // "\n".
    probe->pressInEditor(Qt::Key_Return, Qt::ShiftModifier);
    probe->typeIntoEditor(QStringLiteral("Lee"));
    // The Enter key of the keypad has its own key code and adds KeypadModifier, so a check for
    // Shift as the sole modifier would miss it.
    probe->pressInEditor(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    probe->typeIntoEditor(QStringLiteral("Jr"));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards().first(), QStringLiteral("Ann\nLee\nJr"));
}

// One row for each way text can reach the editor, since each arrives by a different route and has
// to be filtered there. The message counts the characters and changes between singular and plural.
void DeckTest::delArrivesAsASpace_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text"); // what arrives at the end of card 1, "Ann"
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");

    const QString del{QChar(CardSeparator)};
    const QString one = QStringLiteral(
        "Replaced 1 DEL character (U+007F) with a space: a card cannot hold it.");
    const QString two = QStringLiteral(
        "Replaced 2 DEL characters (U+007F) with spaces: a card cannot hold them.");
    QTest::newRow("pasted with Ctrl+V") << "Ctrl+V" << " Alice" + del + "Bob" << "Ann Alice Bob" << one;
    // A DEL at each end becomes a space too: "Ann" followed by " Bob ". The space at the end is
    // kept.
    QTest::newRow("pasted with the Paste command")
        << "Paste" << del + "Bob" + del << "Ann Bob " << two;
    // Two DELs side by side become two spaces and are not merged into one.
    QTest::newRow("typed through an input method")
        << "input method" << "x" + del + del + "y" << "Annx  y" << two;
    QTest::newRow("typed as the text of a key") << "key" << "x" + del << "Annx " << one;
    // Text without a DEL goes in as it is and leaves the status line empty.
    QTest::newRow("pasted without a DEL") << "Paste" << " Lee" << "Ann Lee" << QString();
    // The Delete key reports a lone DEL as its text: it deletes, as ever.
    QTest::newRow("the Delete key") << "Delete" << del << "An" << QString();
}

void DeckTest::delArrivesAsASpace()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QString, card);
    QFETCH(QString, message);

    startShowing({QStringLiteral("Ann"), QStringLiteral("Other")});
    CardEditor *editor = probe->editor();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    if (way == "Ctrl+V" || way == "Paste") {
        QApplication::clipboard()->setText(text);
        // The shortcut and the paste() slot are tried separately, as both have to end in the same
        // filtering.
        if (way == "Ctrl+V")
            probe->pressInEditor(Qt::Key_V, Qt::ControlModifier);
        else
            editor->paste();
    } else if (way == "input method") {
        QInputMethodEvent typed;
        // An input method delivers finished text as a commit string, with no key press for its
        // characters.
        typed.setCommitString(text);
        QApplication::sendEvent(editor, &typed);
    } else {
        // A key press with its text, as the keyboard reports it.
        const bool deleteKey = way == "Delete";
        // At the end of the text Delete would have nothing to remove. One step to the left it
        // takes the second "n" and leaves "An".
        if (deleteKey)
            editor->moveCursor(QTextCursor::Left);
        // Built by hand so that the event's text can contain a DEL, or be nothing else, whatever
        // the key.
        QKeyEvent press(QEvent::KeyPress, deleteKey ? Qt::Key_Delete : Qt::Key_X, Qt::NoModifier,
                        text);
        QApplication::sendEvent(editor, &press);
    }
    QCOMPARE(probe->editorText(), card);
    // Checked before paging, because storing the card puts its own message there.
    QCOMPARE(probe->message(), message);
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{card, QStringLiteral("Other")}));
}

void DeckTest::leavingALongUnbrokenCardDoesNotLayItOutAgain()
{
    // Laying out a long run without a break by word takes minutes; the
    // editor wraps such a card anywhere. When the wrap mode changes, Qt lays
    // out the text it holds at that moment anew: the old card must be gone
    // by then, and the new one must arrive under its own mode.
    const QString longCard(5000, QLatin1Char('a'));
    // The short card between two long ones makes the wrap mode change in both directions.
    startShowing({longCard, QStringLiteral("A short card"), longCard});
    CardEditor *editor = probe->editor();
    QCOMPARE(editor->wordWrapMode(), QTextOption::WrapAnywhere);

    QStringList faults;
    auto wrapOf = [&] { return editor->wordWrapMode(); };
    // The wrap mode that was in force when the present text arrived. It starts with the mode of
    // the first card, which is already on display.
    QTextOption::WrapMode filledUnder = wrapOf();
    // The signal is handled directly, in the middle of the change, so wrapOf() gives the mode at
    // that very moment. Reading it after paging would show only the final mode and not the order
    // of the steps.
    connect(editor->document(), &QTextDocument::contentsChange, this,
            [&](int, int charsRemoved, int charsAdded) {
                // If the mode were switched before the 5000 characters are removed, it would
                // differ from filledUnder here and be noted. Even an empty QTextDocument counts
                // one character, its closing paragraph separator, so a count of 1 is not taken for
                // a card.
                if (charsRemoved > 1 && wrapOf() != filledUnder)
                    faults.append(QStringLiteral("%1 characters left under another wrap mode")
                                          .arg(charsRemoved));
                if (charsAdded > 1) {
                    // The limit of 1000 tells the long cards, with 5000 characters, from the short
                    // one with 12, which may well be wrapped by word.
                    if (charsAdded > 1000 && wrapOf() != QTextOption::WrapAnywhere)
                        faults.append(QStringLiteral("%1 unbroken characters arrived wrapped by word")
                                              .arg(charsAdded));
                    filledUnder = wrapOf();
                }
            });

    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->editorText(), QStringLiteral("A short card"));
    QCOMPARE(editor->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The change in the other direction: WrapAnywhere has to be set before the long text goes in.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->editorText(), longCard);
    QCOMPARE(editor->wordWrapMode(), QTextOption::WrapAnywhere);
    probe->pressInEditor(Qt::Key_PageUp);
    QCOMPARE(probe->editorText(), QStringLiteral("A short card"));
    // Faults are gathered in a list and compared at the end, so a failure shows what went wrong
    // and with how many characters.
    QCOMPARE(faults, QStringList());
    QCOMPARE(probe->cards(), (QStringList{longCard, QStringLiteral("A short card"), longCard}));
}
