// Searching, paging, the key routing and the card list, driven through the
// search box, the card editor and the mouse.

#include "windowtest.h"

#include "app/view/cardlistview.h"
#include "core/document/cardfilestore.h"
#include "core/format/cardfile.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

// Drives a shown window through its search box, card editor and card list, and checks the card,
// selection, status texts and listing that result. A test usually loads a deck with start(), sends
// keys, clicks or actions through the inherited probe, then reads the outcome back through it.
// Cards are numbered from 0 in the checks, though the label on screen counts from 1. The filter
// tests have a further step: the list arrives from a search in the background, so they wait until
// filtering() is false before they read it. Dialog answers are queued in the inherited dialogs
// object before the action that asks for them.
class SearchTest : public WindowTestCase
{
    Q_OBJECT

private slots:

    // Qt Test runs the private slots as tests in the order declared here. A slot ending in _data
    // is not a test itself: it fills the table for the slot of the same name, which then runs once
    // per row.
    void enterWalksEveryOccurrence();
    void shiftEnterWalksBackward();
    void missChangesNothing_data();
    void missChangesNothing();
    void wildcardHitSelectsTheMatch();
    void hitInTheCardOnDisplayKeepsItsUndo();
    void keyRouting_data();
    void keyRouting();
    void returnInTheEditorIsALineBreak();
    void escapeInTheSearchBoxKeepsItsText();
    void rightClickPicksNothing();

    void listAllAndPick();
    void listMatchingAndPickSelectsTheFirstMatch();
    void listingLines();
    void everyTitleTakesOneRow();
    void titlesFitTheListWithoutScrolling_data();
    void titlesFitTheListWithoutScrolling();
    void shownTitleMarksWhatWouldBreakTheRow_data();
    void shownTitleMarksWhatWouldBreakTheRow();
    void arrowsAndEnterInTheList();
    void listingWithNoMatch_data();
    void listingWithNoMatch();
    void listingEnds_data();
    void listingEnds();
    void listingIsNeverStored();

    void filterIsOffUntilTurnedOnAndRemembered();
    void filterFollowsTheSearchText_data();
    void filterFollowsTheSearchText();
    void filterEnterDownAndEscape();
    void filterShowsOnlyTheListOfTheTextTypedLast();
    void filterKeysActOnTheTextTypedLast();
    void filterGivesWayToOtherKeys_data();
    void filterGivesWayToOtherKeys();
    void filterSwitchSaysSoAndFiltersAtOnce();
    void highlightsCoverEveryOccurrence_data();
    void highlightsCoverEveryOccurrence();
    void highlightsInAHugeCardStayNearTheView();
    void matchCountFollowsTheDeck();

private:
    // A shown window holding the deck, the search box focused.
    void start(const QStringList &deck);
    // The point is in viewport coordinates, which is why the mouse events below are sent to the
    // viewport and not to the list widget. It can be asked for only while the list has that row,
    // since an index outside the model has an empty rectangle.
    QPoint rowCentre(int row) const
    {
        return probe->cardList()->visualRect(probe->cardList()->model()->index(row, 0)).center();
    }
    // Left click on row k of the card list.
    void clickRow(int row);
    // Qt returns a line break inside a selection as U+2029, not as a line feed, so expected texts
    // that span lines have to be written that way.
    QString selection() const { return probe->editor()->textCursor().selectedText(); }
};

void SearchTest::start(const QStringList &deck)
{
    startShowing(deck);
    // Several tests compare the focus widget with the search box after a search or a listing, and
    // they depend on the focus starting here.
    probe->searchBox()->setFocus();
}

void SearchTest::clickRow(int row)
{
    // A failed QVERIFY leaves only this helper. The calling test is marked as failed but runs on,
    // so the checks after a failed click may report failures that merely follow from it.
    QVERIFY(probe->cardListShown());
    QVERIFY(row < probe->cardList()->model()->rowCount());
    QTest::mouseClick(probe->cardList()->viewport(), Qt::LeftButton, {}, rowCentre(row));
}

// The pattern is in capitals and the cards are not, so the walk also shows that letter case is
// ignored. Each hit is noted as card and position within the card.
void SearchTest::enterWalksEveryOccurrence()
{
    start({"aaaa", "xaa", "none"});
    probe->searchBox()->setText(QStringLiteral("AA"));
    QList<QPair<int, int>> hits;
    // Four hits exist, at 0, 1 and 2 in "aaaa" and at 1 in "xaa". Six presses therefore go once
    // round the deck and two steps into the second round, passing over "none".
    for (int i = 0; i < 6; ++i) {
        probe->pressInSearchBox(Qt::Key_Return);
        hits.append({probe->currentCard(), probe->matchPos()});
    }
    // Overlapping hits, then the next card, then round to the first again.
    QCOMPARE(hits, (QList<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 1}, {0, 0}, {0, 1}}));
    // The selection holds the card's own letters, not the "AA" that was typed.
    QCOMPARE(selection(), QStringLiteral("aa"));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 1"));
    QCOMPARE(QApplication::focusWidget(), probe->searchBox());
}

// Going back from the first hit of the first card wraps to the last hit of the last card. In "a
// smith and a SMITH" the hits stand at 2 and 14, so the steps back give 14 and then 2.
void SearchTest::shiftEnterWalksBackward()
{
    start({"smith one", "two", "a smith and a SMITH"});
    probe->searchBox()->setText(QStringLiteral("smith"));
    probe->pressInSearchBox(Qt::Key_Return); // card 1 at 0
    probe->pressInSearchBox(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(probe->currentCard(), 2);
    QCOMPARE(probe->matchPos(), 14);
    probe->pressInSearchBox(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(probe->matchPos(), 2);
    QCOMPARE(selection(), QStringLiteral("smith"));
}

// Each row misses for a different reason, and the message tells them apart. Only a plain forward
// miss names the wildcard setting in brackets; the over-long and the backward message do not.
void SearchTest::missChangesNothing_data()
{
    QTest::addColumn<bool>("wildcards");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("message");

    QTest::newRow("forward, wildcards off")
        << false << "zebra" << int(Qt::NoModifier)
        << "String \"zebra\" not found. (Wildcards disabled)";
    QTest::newRow("forward, wildcards on")
        << true << "ze?ra" << int(Qt::NoModifier)
        << "String \"ze?ra\" not found. (Wildcards enabled)";
    // The one stretch that fits "a*b" in the deck is the second card, an a, 60 dashes and a b, 62
    // characters in all. It is refused for its length, and the message says so instead of "not
    // found".
    QTest::newRow("forward, only over-long matches")
        << true << "a*b" << int(Qt::NoModifier)
        << "String \"a*b\" wildcard match exceeds max length.";
    // With wildcards on, a forward search for "jo?n" would hit "John". Searching backward takes
    // the question mark as a plain character, so there is no hit.
    QTest::newRow("backward ignores wildcards")
        << true << "jo?n" << int(Qt::ShiftModifier) << "String \"jo?n\" not found.";
}

void SearchTest::missChangesNothing()
{
    QFETCH(bool, wildcards);
    QFETCH(QString, pattern);
    QFETCH(int, modifiers);
    QFETCH(QString, message);

    start({"John", "a" + QString(60, u'-') + "b"});
    probe->wildcardAction()->setChecked(wildcards);
    // textCursor() hands out a copy, so the selection made on it takes effect only once
    // setTextCursor() gives it back. Positions 1 to 3 of "John" are "oh", the selection that has
    // to survive the miss.
    QTextCursor cursor = probe->editor()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    probe->editor()->setTextCursor(cursor);

    probe->search(pattern, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(probe->message(), message);
    QCOMPARE(probe->currentCard(), 0);
    QCOMPARE(selection(), QStringLiteral("oh"));
    QCOMPARE(probe->searchBox()->text(), pattern);
}

// The star runs across the line break, and the match stops at the end of "Street", leaving out ",
// Leeds". The line break shows as U+2029 in the selected text.
void SearchTest::wildcardHitSelectsTheMatch()
{
    start({"Ann", "Smith\n12 High Street, Leeds"});
    probe->wildcardAction()->setChecked(true);
    probe->search(QStringLiteral("smith*street"));
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(selection(), QStringLiteral("Smith\u202912 High Street"));
}

// "one" stands at 0 and 8 in "one two one!". Both hits are in the card already in the editor, so
// moving between them must only move the selection. Setting the text again would empty the undo
// history.
void SearchTest::hitInTheCardOnDisplayKeepsItsUndo()
{
    start({"one two one", "other"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral("!"));
    probe->search(QStringLiteral("one"));
    // The typed "!" is in the deck once the search has run, although the card was not left.
    QCOMPARE(probe->cards().at(0), QStringLiteral("one two one!"));
    QCOMPARE(probe->matchPos(), 0);
    probe->pressInSearchBox(Qt::Key_Return);
    QCOMPARE(probe->matchPos(), 8);
    QCOMPARE(selection(), QStringLiteral("one"));
    // The card was not put into the editor anew, so the edit can still be undone.
    QVERIFY(probe->editor()->document()->isUndoAvailable());
    probe->editor()->undo();
    QCOMPARE(probe->editorText(), QStringLiteral("one two one"));
    // Leaving the card stores the text as it is after the undo, so the "!" has to be gone from the
    // deck as well.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards().at(0), QStringLiteral("one two one"));
}

// Each row sends one key from the same starting state, with card 1 ("b1") on display. Forward or
// Page Down ends on 2, backward or Page Up on 0, and a listing keeps card 1 as the current card
// and lists all three.
void SearchTest::keyRouting_data()
{
    QTest::addColumn<QString>("where"); // "editor" or "search"
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expectedCard");
    QTest::addColumn<int>("expectedListed"); // -1: no listing

    // The deck is "b0", "b1", "b2"; card 2 is on display with "b" found at its start.
    QTest::newRow("Shift+Page Down in the editor pages")
        << "editor" << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << 2 << -1;
    QTest::newRow("Ctrl+Page Up in the editor pages")
        << "editor" << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 0 << -1;
    QTest::newRow("Page Down in the search box pages")
        << "search" << int(Qt::Key_PageDown) << int(Qt::NoModifier) << 2 << -1;
    QTest::newRow("Ctrl+Page Down in the search box pages")
        << "search" << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 2 << -1;
    // Alt is held here, and paging still wins; with Enter the same modifier would ask for a
    // listing.
    QTest::newRow("Page Up in the search box pages")
        << "search" << int(Qt::Key_PageUp) << int(Qt::AltModifier) << 0 << -1;
    QTest::newRow("Enter searches forward")
        << "search" << int(Qt::Key_Return) << int(Qt::NoModifier) << 2 << -1;
    // Keypad keys arrive as Key_Enter with KeypadModifier set. That modifier has to be left out
    // when the modifiers are compared, or the keypad would behave unlike the main Enter key.
    QTest::newRow("keypad Enter searches forward")
        << "search" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 2 << -1;
    QTest::newRow("Shift+keypad Enter searches backward")
        << "search" << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier) << 0
        << -1;
    QTest::newRow("Ctrl+keypad Enter lists")
        << "search" << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << 1
        << 3;
    QTest::newRow("Alt+keypad Enter lists")
        << "search" << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier) << 1 << 3;
    // Shift together with Ctrl is neither the backward search nor the listing. It falls back to a
    // plain forward search, and the rows below expect the same on the main Enter key and with Alt.
    QTest::newRow("Shift+Ctrl+keypad Enter searches forward")
        << "search" << int(Qt::Key_Enter)
        << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier) << 2 << -1;
    // The group switch modifier comes from the keyboard layout, not from a choice of the user, so
    // it must not turn Shift+Enter into a forward search.
    QTest::newRow("Shift+Enter with the group switch searches backward")
        << "search" << int(Qt::Key_Return) << int(Qt::ShiftModifier | Qt::GroupSwitchModifier)
        << 0 << -1;
    QTest::newRow("Shift+Ctrl+Enter searches forward")
        << "search" << int(Qt::Key_Return) << int(Qt::ShiftModifier | Qt::ControlModifier) << 2
        << -1;
    QTest::newRow("Alt+Shift+Enter searches forward")
        << "search" << int(Qt::Key_Return) << int(Qt::ShiftModifier | Qt::AltModifier) << 2 << -1;
    QTest::newRow("Shift+Enter searches backward")
        << "search" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << -1;
    QTest::newRow("Ctrl+Enter lists") << "search" << int(Qt::Key_Return)
                                      << int(Qt::ControlModifier) << 1 << 3;
    QTest::newRow("Alt+Enter lists") << "search" << int(Qt::Key_Return) << int(Qt::AltModifier)
                                     << 1 << 3;
}

void SearchTest::keyRouting()
{
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedCard);
    QFETCH(int, expectedListed);

    // Every card holds a single "b" at its start, so a further search in either direction has to
    // change the card, and the card number alone shows which way it went.
    start({"b0", "b1", "b2"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->searchBox()->setText(QStringLiteral("b"));
    probe->pressInSearchBox(Qt::Key_Return); // "b" at the start of card 2
    // Moving the caret drops the selection the search made. After paging the selection is
    // therefore empty, and after another hit it is "b"; the check below admits both.
    probe->editor()->moveCursor(QTextCursor::Start);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    if (where == "editor")
        probe->pressInEditor(Qt::Key(key), mods);
    else
        probe->pressInSearchBox(Qt::Key(key), mods);

    QCOMPARE(probe->currentCard(), expectedCard);
    // A listing is told from a card by listedCards(), which tests false while none is shown. The
    // editor is compared only in that case, as "b" followed by the card number.
    if (expectedListed < 0) {
        QVERIFY(!probe->listedCards());
        QCOMPARE(probe->editorText(), QStringLiteral("b%1").arg(expectedCard));
        // Paging moved no caret in the card and selected nothing.
        QVERIFY(selection().isEmpty() || selection() == QStringLiteral("b"));
    } else {
        QVERIFY(probe->listedCards());
        QCOMPARE(probe->listedCards()->size(), expectedListed);
    }
}

// The search box holds "Bob", so a Return wrongly routed to the search would move to card 1.
// Staying on card 0 with a line feed added shows that the editor kept the key.
void SearchTest::returnInTheEditorIsALineBreak()
{
    start({"Ann", "Bob"});
    probe->searchBox()->setText(QStringLiteral("Bob"));
    probe->editor()->moveCursor(QTextCursor::End);
    probe->pressInEditor(Qt::Key_Return);
    QCOMPARE(probe->editorText(), QStringLiteral("Ann\n"));
    QCOMPARE(probe->currentCard(), 0);
}

// Escape drops the selection in the card and leaves both texts alone. "Lee" begins at 4 in "Ann
// Lee", and that position is still reported afterwards.
void SearchTest::escapeInTheSearchBoxKeepsItsText()
{
    start({"Ann Lee"});
    probe->searchBox()->setText(QStringLiteral("Lee"));
    probe->pressInSearchBox(Qt::Key_Return);
    QCOMPARE(selection(), QStringLiteral("Lee"));
    probe->pressInSearchBox(Qt::Key_Escape);
    QCOMPARE(probe->searchBox()->text(), QStringLiteral("Lee"));
    QCOMPARE(probe->editorText(), QStringLiteral("Ann Lee"));
    QVERIFY(selection().isEmpty());
    QCOMPARE(probe->matchPos(), 4); // a miss or Escape leaves the last hit
}

void SearchTest::rightClickPicksNothing()
{
    start({"one", "two"});
    // The list has to be shown before rowCentre() is called, because it holds no rows until then.
    probe->listCardsAction()->trigger();
    const QPoint point = rowCentre(1);
    // Press and release only: a full click would open a context menu.
    QTest::mousePress(probe->cardList()->viewport(), Qt::RightButton, {}, point);
    QTest::mouseRelease(probe->cardList()->viewport(), Qt::RightButton, {}, point);
    QVERIFY(probe->listedCards());
    QVERIFY(probe->cardListShown());
}

// A title is the first line of its card, so "Ann\nphone" is listed as "Ann". The label, the
// message and the mouse cursor change with the listing, and the cursor goes back to the I-beam
// when a card is picked.
void SearchTest::listAllAndPick()
{
    start({"Ann\nphone", "Bob", "Cy"});
    probe->searchBox()->setText(QStringLiteral("ignored"));
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    // Listing all cards empties the search box. Picking a card afterwards has no text to look for,
    // which is why nothing is selected below.
    QCOMPARE(probe->searchBox()->text(), QString());
    QVERIFY(probe->cardListShown());
    QCOMPARE(probe->listedTitles(), (QStringList{"Ann", "Bob", "Cy"}));
    QCOMPARE(*probe->listedCards(), (QList<int>{0, 1, 2}));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card List"));
    QCOMPARE(probe->message(), QStringLiteral("Select a card."));
    QCOMPARE(probe->cardList()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(probe->cardList()->font(), probe->editor()->font());

    clickRow(1);
    QVERIFY(!probe->listedCards());
    QVERIFY(!probe->cardListShown());
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(probe->editorText(), QStringLiteral("Bob"));
    QVERIFY(selection().isEmpty());
    QCOMPARE(probe->editor()->viewport()->cursor().shape(), Qt::IBeamCursor);
    // Listing and picking count as looking, not editing, so the window must not ask to be saved.
    QVERIFY(!window->isWindowModified());
}

// Rows and cards are numbered apart once the list holds only matches: rows 0 to 3 stand for cards
// 0, 2, 4 and 5. Row 2 thus opens card 4, where the first of its two hits begins at 2.
void SearchTest::listMatchingAndPickSelectsTheFirstMatch()
{
    start({"Smith A", "Jones", "b SMITH", "x", "c sMiTh and smith", "Smithers"});
    probe->search(QStringLiteral("smith"), Qt::ControlModifier);
    QCOMPARE(*probe->listedCards(), (QList<int>{0, 2, 4, 5}));
    QCOMPARE(probe->listedTitles(),
             (QStringList{"Smith A", "b SMITH", "c sMiTh and smith", "Smithers"}));
    clickRow(2);
    QCOMPARE(probe->currentCard(), 4);
    QCOMPARE(probe->matchPos(), 2);
    QCOMPARE(selection(), QStringLiteral("sMiTh"));
}

// A title ends at the first line feed or after 60 characters, whichever comes first, so the 61 x's
// lose one. A card with an empty first line has an empty title but still a row that can be
// clicked.
void SearchTest::listingLines()
{
    const QString longTitle = QString(61, u'x');
    start({"\nafter an empty first line", "no line feed", longTitle + "\nsecond"});
    probe->listCardsAction()->trigger();
    QCOMPARE(probe->listedTitles(), (QStringList{"", "no line feed", longTitle.left(60)}));
    clickRow(0);
    QCOMPARE(probe->currentCard(), 0);
    QCOMPARE(probe->editorText(), QStringLiteral("\nafter an empty first line"));

    // Below the last title belongs to no card: the card shown before returns.
    probe->pressInEditor(Qt::Key_PageDown);
    probe->listCardsAction()->trigger();
    const QRect last = probe->cardList()->visualRect(probe->cardList()->model()->index(2, 0));
    // The click below needs free space under the last row. This check makes a viewport that is too
    // short fail here, not as a puzzling miss later.
    QVERIFY(last.bottom() + 10 < probe->cardList()->viewport()->height());
    QTest::mouseClick(probe->cardList()->viewport(), Qt::LeftButton, {},
                      QPoint(last.center().x(), last.bottom() + 10));
    QVERIFY(!probe->listedCards());
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(probe->editorText(), QStringLiteral("no line feed"));
}

// The deck holds titles that could upset a row: a paragraph separator, an empty line, and an emoji
// at the cut. Each card is listed and picked in turn, so a row that took two lines would shift the
// tops below it or open the wrong card.
void SearchTest::everyTitleTakesOneRow()
{
    const QStringList deck = {
        QStringLiteral("Para\u2029Sep title\nbody one"),
        QStringLiteral("Target card\nbody two"),
        QStringLiteral("\nstarts with LF"),
        QString(59, u'x') + QStringLiteral("\U0001F600tail no lf"),
        QStringLiteral("Last card"),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("separators.zlk"));
    // UTF-8 can hold both the separator and the emoji, so the deck has to come back from the file
    // unchanged, as the comparison with cards() below requires.
    QVERIFY_OK(CardfileStore::write(path, deck, SaveFormat::Utf8));
    startWith({path});
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(probe->cards(), deck);

    for (int card = 0; card < deck.size(); ++card) {
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(probe->listedTitles().size(), deck.size());
        // Rows of one height, one below the other: no title spills over two.
        const QRect row = probe->cardList()->visualRect(probe->cardList()->model()->index(card, 0));
        const QRect first = probe->cardList()->visualRect(probe->cardList()->model()->index(0, 0));
        // With equal heights the top of row n lies n heights below the top of row 0. A single
        // taller row would break this for the rows after it.
        QCOMPARE(row.top(), first.top() + card * first.height());
        clickRow(card);
        QCOMPARE(probe->currentCard(), card);
        // The editor gives a paragraph separator back as a line feed.
        QCOMPARE(probe->editorText(), QString(deck.at(card)).replace(u'\u2029', u'\n'));
    }

    const QStringList titles = [&] {
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        return probe->listedTitles();
    }();
    QCOMPARE(titles.at(0), QStringLiteral("Para\u00b6Sep title"));
    QCOMPARE(titles.at(1), QStringLiteral("Target card"));
    QCOMPARE(titles.at(2), QString());
    // Only the 59 x's are compared here. What stands in for the cut emoji is covered by the loop
    // below, which admits no half of a surrogate pair.
    QVERIFY(titles.at(3).startsWith(QString(59, u'x')));
    for (const QString &title : titles) {
        for (QChar c : title) {
            QVERIFY2(c.category() != QChar::Separator_Line && c.category() != QChar::Separator_Paragraph
                         && c.category() != QChar::Other_Control && !c.isSurrogate(),
                     qPrintable(title));
        }
    }
}

void SearchTest::titlesFitTheListWithoutScrolling_data()
{
    QTest::addColumn<QStringList>("deck");

    QTest::newRow("every title fits") << QStringList{"Ann Lee", "Bob", "Carla Anders"};
    // W is among the widest letters, so a title of the full listed length in W outgrows the window
    // at the font size used below.
    QTest::newRow("a title that does not fit is cut short")
        << QStringList{"Ann Lee", QString(ListTitleLength, u'W')};
}

// A window of 800 pixels and a large bold font: the list never scrolls
// sideways, and each row is as wide as the list.
void SearchTest::titlesFitTheListWithoutScrolling()
{
    QFETCH(QStringList, deck);
    start(deck);
    window->resize(800, 600);
    QFont large(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
    // The font is queued as the answer of the font dialog, so it has to be there before the font
    // action runs.
    dialogs.fonts.push_back(large);
    probe->trigger(probe->fontAction());
    probe->trigger(probe->listCardsAction());

    QListView *list = probe->cardList();
    QVERIFY(probe->cardListShown());
    QCOMPARE(list->font().pointSize(), 20);
    const int viewWidth = list->viewport()->width();
    for (int row = 0; row < deck.size(); ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // QRect::right() is the last pixel inside the rectangle, not the one after it, so it must
        // stay below the width: in a view 780 wide it may be 779 at most.
        QVERIFY2(rect.left() >= 0 && rect.right() < viewWidth,
                 qPrintable(QStringLiteral("row %1 spans %2..%3 of %4")
                                    .arg(row).arg(rect.left()).arg(rect.right()).arg(viewWidth)));
    }
    // A maximum of 0 means there is no range to scroll, which is more than the bar merely being
    // hidden.
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    // A title too wide for the row is drawn cut short, with an ellipsis.
    QCOMPARE(list->textElideMode(), Qt::ElideRight);
}

// Characters that would break or garble a row are swapped one for one. A line separator becomes a
// return sign and a paragraph separator a pilcrow. Tab and carriage return become their control
// pictures, at 0x2400 plus the code, so 0x09 gives U+2409. What has no picture becomes U+FFFD.
void SearchTest::shownTitleMarksWhatWouldBreakTheRow_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Ann Lee" << "Ann Lee";
    QTest::newRow("line separator") << "a\u2028b" << "a\u23ceb";
    QTest::newRow("paragraph separator") << "a\u2029b" << "a\u00b6b";
    QTest::newRow("tab and carriage return") << "a\tb\rc" << "a\u2409b\u240dc";
    QTest::newRow("C1 control") << "a\u0085b" << "a\ufffdb";
    QTest::newRow("whole surrogate pair") << "\U0001F600!" << "\U0001F600!";
    QTest::newRow("high surrogate cut off") << QStringLiteral("ab") + QChar(0xd83d) << "ab\ufffd";
    QTest::newRow("lone low surrogate") << QChar(0xde00) + QStringLiteral("z") << "\ufffdz";
}

void SearchTest::shownTitleMarksWhatWouldBreakTheRow()
{
    QFETCH(QString, title);
    // QTEST compares the result with the column named "shown" of the current row.
    QTEST(CardListModel::shownTitle(title), "shown");
}

void SearchTest::arrowsAndEnterInTheList()
{
    start({"a", "b", "c", "d"});
    probe->editor()->setFocus();
    probe->listCardsAction()->trigger();
    // The list took the focus from the editor it covers.
    QCOMPARE(QApplication::focusWidget(), probe->cardList());
    QCOMPARE(probe->cardList()->currentIndex().row(), 0);
    // The list starts on row 0. Three steps down and one up end on row 2, and since all cards are
    // listed that is card 2.
    QTest::keyClick(probe->cardList(), Qt::Key_Down);
    QTest::keyClick(probe->cardList(), Qt::Key_Down);
    QTest::keyClick(probe->cardList(), Qt::Key_Down);
    QTest::keyClick(probe->cardList(), Qt::Key_Up);
    QCOMPARE(probe->cardList()->currentIndex().row(), 2);
    QTest::keyClick(probe->cardList(), Qt::Key_Return);
    QVERIFY(!probe->listedCards());
    QCOMPARE(probe->currentCard(), 2);
    QCOMPARE(probe->editorText(), QStringLiteral("c"));
    QCOMPARE(QApplication::focusWidget(), probe->editor());

    // Ctrl+Enter from the search box, Down into the list, Enter.
    probe->searchBox()->setFocus();
    probe->search(QStringLiteral("[bd]"), Qt::ControlModifier); // no wildcards: no card
    QVERIFY(!probe->listedCards());
    probe->wildcardAction()->setChecked(true);
    probe->search(QStringLiteral("[bd]"), Qt::ControlModifier);
    QCOMPARE(*probe->listedCards(), (QList<int>{1, 3}));
    QCOMPARE(QApplication::focusWidget(), probe->searchBox());
    // The first Down only moves the focus and leaves row 0 current. The next one, sent to the
    // list, goes to row 1, which stands for card 3.
    probe->pressInSearchBox(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), probe->cardList());
    QTest::keyClick(probe->cardList(), Qt::Key_Down);
    QTest::keyClick(probe->cardList(), Qt::Key_Enter);
    QCOMPARE(probe->currentCard(), 3);
    QCOMPARE(selection(), QStringLiteral("d"));
}

// A listing that finds nothing gives the reason without the wildcard setting, unlike the message
// of a forward search with Enter.
void SearchTest::listingWithNoMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wildcards");
    QTest::addColumn<QString>("message");
    QTest::newRow("not found") << "zebra" << false << "String \"zebra\" not found.";
    QTest::newRow("only over-long matches")
        << "a*b" << true << "String \"a*b\" wildcard match exceeds max length.";
}

void SearchTest::listingWithNoMatch()
{
    QFETCH(QString, pattern);
    QFETCH(bool, wildcards);
    QFETCH(QString, message);
    start({"one", "a" + QString(60, u'-') + "b"});
    probe->pressInEditor(Qt::Key_PageDown);
    // The failed listing has to close this earlier one and bring back card 1, not leave an old
    // list beside a new message.
    probe->listCardsAction()->trigger(); // a listing shown before
    probe->wildcardAction()->setChecked(wildcards);
    probe->search(pattern, Qt::AltModifier);
    QVERIFY(!probe->listedCards());
    QVERIFY(!probe->cardListShown());
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(probe->editorText(), probe->cards().at(1));
    QCOMPARE(probe->message(), message);
    QVERIFY(!probe->editor()->isReadOnly());
}

// Each row names a way out of the listing, the current card afterwards and how the editor text
// begins. The card -1 means that what is shown is not in the deck yet. Paging counts from the card
// shown before the listing, so Page Down goes from 1 to 2 and Page Up to 0.
void SearchTest::listingEnds_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("expectedCard");
    QTest::addColumn<QString>("expectedEditor");

    // Card 2 ("b") was on display when the listing began.
    QTest::newRow("Escape") << "escape" << 1 << "b";
    QTest::newRow("Escape in the list") << "listescape" << 1 << "b";
    QTest::newRow("Escape in the search box") << "searchescape" << 1 << "b";
    QTest::newRow("Page Down shows the card after the one shown before") << "pagedown" << 2 << "c";
    QTest::newRow("Page Up in the list") << "listpageup" << 0 << "a";
    QTest::newRow("New Card") << "newcard" << -1 << "";
    // The help covers the card without changing which one is current.
    QTest::newRow("Help") << "help" << 1 << "Zelk version 2.5.2";
    QTest::newRow("New Cardfile") << "newfile" << -1 << "";
    QTest::newRow("a search hit") << "search" << 2 << "c";
    // Deleting acts on the card shown before the listing, "b". Card "c" then moves up into its
    // place, so the number stays 1 and the text changes.
    QTest::newRow("Delete Card") << "delete" << 1 << "c";
}

void SearchTest::listingEnds()
{
    QFETCH(QString, route);
    QFETCH(int, expectedCard);
    QFETCH(QString, expectedEditor);

    start({"a", "b", "c"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->listCardsAction()->trigger();
    QVERIFY(probe->listedCards());
    QVERIFY(probe->cardListShown());

    if (route == "escape") {
        probe->pressInEditor(Qt::Key_Escape);
    } else if (route == "listescape") {
        QTest::keyClick(probe->cardList(), Qt::Key_Escape);
    } else if (route == "searchescape") {
        probe->pressInSearchBox(Qt::Key_Escape);
    } else if (route == "pagedown") {
        probe->pressInEditor(Qt::Key_PageDown);
    } else if (route == "listpageup") {
        QTest::keyClick(probe->cardList(), Qt::Key_PageUp);
    } else if (route == "newcard") {
        probe->newCardAction()->trigger();
    } else if (route == "help") {
        probe->helpAction()->trigger();
    } else if (route == "newfile") {
        // The answer to the question box is queued before the action that opens it. The delete
        // route below does the same with Yes.
        dialogs.buttons.push_back(QMessageBox::Ok);
        probe->newCardfileAction()->trigger();
    } else if (route == "search") {
        probe->search(QStringLiteral("c"));
    } else if (route == "delete") {
        dialogs.buttons.push_back(QMessageBox::Yes);
        probe->deleteCardAction()->trigger();
    }
    QVERIFY(!probe->listedCards());
    QVERIFY(!probe->cardListShown());
    // The list is emptied as well as hidden, so no old rows are left behind it.
    QCOMPARE(probe->cardList()->model()->rowCount(), 0);
    QCOMPARE(probe->currentCard(), expectedCard);
    // Only the beginning is compared, because the help row gives just the first words of a longer
    // text.
    QVERIFY2(probe->editorText().startsWith(expectedEditor), qPrintable(probe->editorText()));
    QCOMPARE(probe->editor()->viewport()->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(!probe->editor()->isReadOnly());
}

// While a listing is shown the editor lies behind it and must not take in text that would end up
// in a card. Typed keys and a direct insertion are both tried, and the deck, the editor and the
// modified flag have to come out unchanged.
void SearchTest::listingIsNeverStored()
{
    start({"Ann", "Bob"});
    probe->listCardsAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("typed"));
    // insertPlainText() goes to the editor directly and passes by the key handling that the typed
    // text went through.
    probe->editor()->insertPlainText(QStringLiteral("pasted"));
    // Keys typed into the list itself edit nothing either.
    QTest::keyClicks(probe->cardList(), QStringLiteral("typed"));
    QTest::keyClick(probe->cardList(), Qt::Key_Delete);
    QTest::keyClick(probe->cardList(), Qt::Key_Backspace);
    QCOMPARE(probe->listedTitles(), (QStringList{"Ann", "Bob"}));
    probe->aboutAction()->trigger();
    probe->pressInEditor(Qt::Key_Escape);
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob"}));
    QCOMPARE(probe->editorText(), QStringLiteral("Ann"));
    QVERIFY(!window->isWindowModified());

    // With no card to return to, the listing still leaves the editor.
    probe->newCardAction()->trigger();
    probe->listCardsAction()->trigger();
    probe->pressInEditor(Qt::Key_Escape);
    QVERIFY(!probe->cardListShown());
    QCOMPARE(probe->editorText(), QString());
    probe->typeIntoEditor(QStringLiteral("Cy"));
    probe->pressInEditor(Qt::Key_PageDown);
    // The new card was begun while "Ann" was on display, so it is stored right after it and before
    // "Bob".
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Cy", "Bob"}));
}

// With the filter off, typing into the search box neither lists nor searches. Once switched on,
// the setting has to outlive the window: it is read from the settings after closing, then a second
// window has to start with it.
void SearchTest::filterIsOffUntilTurnedOnAndRemembered()
{
    start({"Ann", "Bob"});
    QVERIFY(!probe->filterAction()->isChecked());
    QCOMPARE(probe->filterAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    QTest::keyClicks(probe->searchBox(), QStringLiteral("bo"));
    QVERIFY(!probe->listedCards());
    QCOMPARE(probe->editorText(), QStringLiteral("Ann"));

    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(probe->filterAction()->isChecked());
    QVERIFY(window->close());
    QCOMPARE(settings.get(QStringLiteral("filterAsYouType")).toString(), QStringLiteral("true"));
    // This starts a new window on the same settings, so the checked action can only come from what
    // the first one stored.
    startWith({});
    QVERIFY(probe->filterAction()->isChecked());
}

// Each row gives the cards listed after the first character and after the whole text. For "smi"
// the letter s is in cards 0 to 3, and "smi" itself is only in 0 and 2.
void SearchTest::filterFollowsTheSearchText_data()
{
    QTest::addColumn<bool>("wildcards");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("afterFirstKey");
    QTest::addColumn<QList<int>>("listed");

    // The deck: "Smith\nhigh street", "Jones", "smithers", "Ann Smyth", "a-b".
    QTest::newRow("plain, narrowing") << false << "smi" << QList<int>{0, 1, 2, 3}
                                      << QList<int>{0, 2};
    QTest::newRow("plain, letter case ignored") << false << "SMITHERS" << QList<int>{0, 1, 2, 3}
                                                << QList<int>{2};
    QTest::newRow("wildcards") << true << "sm?th" << QList<int>{0, 1, 2, 3}
                               << QList<int>{0, 2, 3};
    QTest::newRow("wildcard star across lines")
        << true << "h*street" << QList<int>{0, 2, 3} << QList<int>{0};
    // The letter a is in "Ann Smyth" and "a-b". With wildcards off "a?b" is plain text, which no
    // card holds, so the list ends up empty.
    QTest::newRow("wildcard characters without wildcards") << false << "a?b"
                                                           << QList<int>{3, 4} << QList<int>{};
}

void SearchTest::filterFollowsTheSearchText()
{
    QFETCH(bool, wildcards);
    QFETCH(QString, typed);
    QFETCH(QList<int>, afterFirstKey);
    QFETCH(QList<int>, listed);

    start({"Smith\nhigh street", "Jones", "smithers", "Ann Smyth", "a-b"});
    probe->wildcardAction()->setChecked(wildcards);
    probe->filterAction()->setChecked(true);
    QTest::keyClick(probe->searchBox(), typed.at(0).toLatin1());
    // filtering() is true while a search is under way. QTRY_VERIFY keeps the event loop turning
    // until the result has been delivered; reading the list earlier could give the one before.
    QTRY_VERIFY(!probe->filtering());
    QCOMPARE(*probe->listedCards(), afterFirstKey);
    QTest::keyClicks(probe->searchBox(), typed.mid(1));
    QTRY_VERIFY(!probe->filtering());
    QVERIFY(probe->cardListShown());
    QCOMPARE(*probe->listedCards(), listed);
    QCOMPARE(probe->listedTitles().size(), listed.size());
    QCOMPARE(probe->matchCount(), listed.size() == 1 ? QStringLiteral("1 card")
                                                     : QStringLiteral("%1 cards").arg(listed.size()));
    // An empty result names the text typed and, as with the other listings, leaves out the
    // wildcard setting.
    QCOMPARE(probe->message(), listed.isEmpty()
                 ? QStringLiteral("String \"%1\" not found.").arg(typed)
                 : QStringLiteral("Select a card."));
    QCOMPARE(QApplication::focusWidget(), probe->searchBox());

    // A key taken back lists what the shorter text finds in the whole deck.
    QTest::keyClick(probe->searchBox(), Qt::Key_Backspace);
    QTRY_VERIFY(!probe->filtering());
    // This fails if a shorter text is looked up only among the cards already listed. From "smi"
    // back to "sm", card 3 ("Ann Smyth") has to return, though it was not in the list of cards 0
    // and 2.
    QCOMPARE(*probe->listedCards(),
             DeckSearch::matching(probe->cards(), typed.chopped(1), wildcards));

    // Emptied, the search box lists every card.
    probe->searchBox()->clear();
    QTRY_VERIFY(!probe->filtering());
    QCOMPARE(*probe->listedCards(), (QList<int>{0, 1, 2, 3, 4}));
    // An empty search text has no matches to count, so the count is blank and not "5 cards".
    QCOMPARE(probe->matchCount(), QString());
}

void SearchTest::filterEnterDownAndEscape()
{
    start({"Ann", "x Bob", "Cy", "Bobby"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->filterAction()->setChecked(true);
    QTest::keyClicks(probe->searchBox(), QStringLiteral("bob"));
    QTRY_VERIFY(!probe->filtering());
    QCOMPARE(*probe->listedCards(), (QList<int>{1, 3}));
    // With the filter list shown, Enter picks its first row, here card 1, instead of searching on.
    // The focus stays in the search box so that typing can go on.
    probe->pressInSearchBox(Qt::Key_Return);
    QVERIFY(!probe->listedCards());
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(selection(), QStringLiteral("Bob"));
    QCOMPARE(QApplication::focusWidget(), probe->searchBox());

    // A further Enter searches on from the hit, as without the filter.
    probe->pressInSearchBox(Qt::Key_Return);
    QCOMPARE(probe->currentCard(), 3);

    QTest::keyClick(probe->searchBox(), Qt::Key_Backspace);
    QTRY_VERIFY(!probe->filtering());
    QCOMPARE(*probe->listedCards(), (QList<int>{1, 3}));
    probe->pressInSearchBox(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), probe->cardList());
    QTest::keyClick(probe->cardList(), Qt::Key_Down);
    QTest::keyClick(probe->cardList(), Qt::Key_Return);
    QCOMPARE(probe->currentCard(), 3);
    // The search text is "bo" by now, so the pick selects two letters of "Bobby", not three.
    QCOMPARE(selection(), QStringLiteral("Bo"));

    // This makes the text "bob" again and brings the list back, so that Escape has something to
    // close. It returns to card 3, the last one shown, and keeps the text.
    QTest::keyClicks(probe->searchBox(), QStringLiteral("b"));
    QTRY_VERIFY(!probe->filtering());
    QVERIFY(probe->cardListShown());
    probe->pressInSearchBox(Qt::Key_Escape);
    QVERIFY(!probe->cardListShown());
    QCOMPARE(probe->currentCard(), 3);
    QCOMPARE(probe->searchBox()->text(), QStringLiteral("bob"));
}

// Keys typed faster than the deck is searched: each cancels the search
// for the text before it, and only the text typed last gets its list.
void SearchTest::filterShowsOnlyTheListOfTheTextTypedLast()
{
    start({"Ann", "Bob", "Bobby", "Rob", "bo"});
    probe->filterAction()->setChecked(true);
    // Showing a list resets the model once, so the number of resets is the number of lists shown.
    // The spy is set up after the filter is on and counts from there.
    QSignalSpy listsShown(probe->cardList()->model(), &QAbstractItemModel::modelReset);
    // insert() leaves no turn of the event loop between the keys.
    for (const char *key : {"b", "o", "b", "b"}) {
        probe->searchBox()->insert(QLatin1String(key));
        QVERIFY(probe->filtering());
    }
    QTRY_VERIFY(!probe->filtering());
    // The text is now "bobb", which only "Bobby" contains. A single reset shows that "b", "bo" and
    // "bob" got no list of their own.
    QCOMPARE(*probe->listedCards(), (QList<int>{2}));
    QCOMPARE(listsShown.count(), 1);
    QCOMPARE(probe->matchCount(), QStringLiteral("1 card"));
    QCOMPARE(probe->message(), QStringLiteral("Select a card."));

    // A text that no card holds leaves the list in place, empty.
    probe->searchBox()->insert(QStringLiteral("y"));
    probe->searchBox()->insert(QStringLiteral("z"));
    QTRY_VERIFY(!probe->filtering());
    // An empty list is still a listing: listedCards() has a value with nothing in it. The count of
    // 2 also shows that "bobby", typed on the way, was passed over.
    QCOMPARE(*probe->listedCards(), QList<int>());
    QCOMPARE(listsShown.count(), 2);
    QCOMPARE(probe->message(), QStringLiteral("String \"bobbyz\" not found."));
}

// Enter and Down, pressed before the list of the text just typed is shown,
// act on that list, not on an older one or on none.
void SearchTest::filterKeysActOnTheTextTypedLast()
{
    start({"Bob one", "x", "y", "Bobby"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->pressInEditor(Qt::Key_PageDown);
    probe->searchBox()->setFocus();
    probe->filterAction()->setChecked(true);
    // A search from card 3 on would show "Bobby"; the list begins with card 1.
    probe->searchBox()->insert(QStringLiteral("bob"));
    probe->pressInSearchBox(Qt::Key_Return);
    // No event loop wait comes between typing and this check, so the key itself has to see the
    // pending search through before it acts.
    QVERIFY(!probe->filtering());
    QCOMPARE(probe->currentCard(), 0);
    QCOMPARE(selection(), QStringLiteral("Bob"));

    // The text is added behind "bob", making "bobb". Only card 3 has that, so an older list would
    // still show card 0 as well.
    probe->searchBox()->insert(QStringLiteral("b"));
    probe->pressInSearchBox(Qt::Key_Down);
    QVERIFY(!probe->filtering());
    QCOMPARE(*probe->listedCards(), (QList<int>{3}));
    QCOMPARE(QApplication::focusWidget(), probe->cardList());
}

void SearchTest::filterGivesWayToOtherKeys_data()
{
    // The key is sent while the search for "bo" is pending. The second column is the card then on
    // display, or -1 for the key that makes a list of its own.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shownCard");

    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 1;
    QTest::newRow("Ctrl+Enter lists at once") << int(Qt::Key_Return) << -1;
}

// A key that shows a card, or a list of its own, while a list is being
// searched for: that list never appears.
void SearchTest::filterGivesWayToOtherKeys()
{
    QFETCH(int, key);
    QFETCH(int, shownCard);

    start({"Ann", "Bob", "Bobby"});
    probe->filterAction()->setChecked(true);
    QSignalSpy listsShown(probe->cardList()->model(), &QAbstractItemModel::modelReset);
    probe->searchBox()->insert(QStringLiteral("bo"));
    QVERIFY(probe->filtering());
    // The Return row stands for Ctrl+Enter, so it alone needs the modifier.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Return ? Qt::ControlModifier : Qt::NoModifier;
    probe->pressInSearchBox(Qt::Key(key), modifiers);
    QVERIFY(!probe->filtering());
    if (shownCard >= 0) {
        QVERIFY(!probe->cardListShown());
        QCOMPARE(probe->currentCard(), shownCard);
        // No reset means that the pending list did not appear even for a moment before the key
        // took effect.
        QCOMPARE(listsShown.count(), 0);
    } else {
        QCOMPARE(*probe->listedCards(), (QList<int>{1, 2}));
        QCOMPARE(listsShown.count(), 1);
    }

    // The next key's search runs after the abandoned one on the same
    // thread: had that one shown its list, it would have by the time this
    // one does.
    probe->searchBox()->insert(QStringLiteral("bb"));
    QTRY_VERIFY(!probe->filtering());
    QCOMPARE(*probe->listedCards(), (QList<int>{2}));
    // For Escape and Page Down this is the first list; for Ctrl+Enter it comes after the one
    // counted above. The abandoned search would add one more if it had still shown its result.
    QCOMPARE(listsShown.count(), shownCard >= 0 ? 1 : 2);
}

// Ctrl+Shift+F reports the switch on the message line, as Ctrl+W does, and
// lists at once what the search box already holds.
void SearchTest::filterSwitchSaysSoAndFiltersAtOnce()
{
    start({"Ann", "Bob", "Bobby"});
    probe->searchBox()->setText(QStringLiteral("bob"));
    QVERIFY(!probe->listedCards());

    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(probe->filterAction()->isChecked());
    // This is checked right after the key, without waiting: switching the filter on searches
    // before it returns, unlike typing.
    QVERIFY(!probe->filtering());
    QVERIFY(probe->cardListShown());
    QCOMPARE(*probe->listedCards(), (QList<int>{1, 2}));
    QCOMPARE(probe->matchCount(), QStringLiteral("2 cards"));
    QCOMPARE(probe->message(), QStringLiteral("Filter as you type on."));

    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!probe->filterAction()->isChecked());
    QCOMPARE(probe->message(), QStringLiteral("Filter as you type off."));
    // Switching off stops the filtering but leaves the list as it is. The "b" typed next makes the
    // text "bobb", which only card 2 holds, and the list still has cards 1 and 2.
    QCOMPARE(*probe->listedCards(), (QList<int>{1, 2}));
    QTest::keyClicks(probe->searchBox(), QStringLiteral("b"));
    QCOMPARE(*probe->listedCards(), (QList<int>{1, 2}));

    // With nothing to filter, switching on lists nothing.
    probe->pressInSearchBox(Qt::Key_Escape);
    probe->searchBox()->clear();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(probe->message(), QStringLiteral("Filter as you type on."));
    QVERIFY(!probe->cardListShown());
    QVERIFY(!probe->filtering());
}

// Starts and lengths are given pairwise, in characters from the start of the card, after hits that
// overlap or touch have been joined.
void SearchTest::highlightsCoverEveryOccurrence_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wildcards");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("lengths");

    QTest::newRow("plain, any letter case") << "Smith met SMITH and smith" << "smith" << false
                                            << QList<int>{0, 10, 20} << QList<int>{5, 5, 5};
    // Hits that overlap or touch show as one stretch.
    QTest::newRow("overlapping") << "aaaa baab" << "aa" << false << QList<int>{0, 6}
                                 << QList<int>{4, 2};
    QTest::newRow("touching") << "abab ab" << "ab" << false << QList<int>{0, 5}
                              << QList<int>{4, 2};
    QTest::newRow("across lines") << "ab\nab\nab" << "b" << false << QList<int>{1, 4, 7}
                                  << QList<int>{1, 1, 1};
    // "333" holds two hits, at 8 and 9, which join into one of length 3. The single digit in "b1"
    // is too short for the pattern.
    QTest::newRow("wildcard set") << "b1 c22 d333" << "[0-9][0-9]" << true << QList<int>{4, 8}
                                  << QList<int>{2, 3};
    // The star takes as little as it can, even nothing, as in "sh". A greedy star would join the
    // whole text into one stretch.
    QTest::newRow("wildcard star, shortest") << "s-h sh s--h" << "s*h" << true
                                             << QList<int>{0, 4, 7} << QList<int>{3, 2, 4};
    QTest::newRow("wildcard characters as text") << "a?c abc a?c" << "a?c" << false
                                                 << QList<int>{0, 8} << QList<int>{3, 3};
    QTest::newRow("none") << "nothing here" << "zebra" << false << QList<int>{} << QList<int>{};
    QTest::newRow("empty search text") << "anything" << "" << false << QList<int>{}
                                       << QList<int>{};
}

void SearchTest::highlightsCoverEveryOccurrence()
{
    QFETCH(QString, card);
    QFETCH(QString, pattern);
    QFETCH(bool, wildcards);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, lengths);

    // The card under test is the second one, so its highlights have to appear for a card reached
    // by paging.
    start({"first", card});
    probe->wildcardAction()->setChecked(wildcards);
    probe->pressInEditor(Qt::Key_PageDown);
    // Typing alone highlights: no Enter needed.
    probe->searchBox()->setText(pattern);
    // Each highlight as its start and length.
    const auto highlighted = [&] {
        QList<QPair<int, int>> found;
        for (const QTextEdit::ExtraSelection &highlight : probe->editor()->extraSelections()) {
            found.append({highlight.cursor.selectionStart(),
                          highlight.cursor.selectionEnd() - highlight.cursor.selectionStart()});
        }
        return found;
    };
    // The shift moves the starts and leaves the lengths alone. It is 0 for the untouched card and
    // 2 once two characters have been typed in front.
    const auto expected = [&](int shift) {
        QList<QPair<int, int>> hits;
        for (int i = 0; i < starts.size(); ++i)
            hits.append({starts.at(i) + shift, lengths.at(i)});
        return hits;
    };
    QCOMPARE(highlighted(), expected(0));
    // The checks below read the first highlight, so rows that expect none have to stop here.
    if (starts.isEmpty())
        return;
    const QColor background =
            probe->editor()->extraSelections().constFirst().format.background().color();
    QVERIFY(background.isValid());
    // A highlight in the colour of the editor's own background would be there but not be seen.
    QVERIFY(background != probe->editor()->palette().base().color());

    // A search keeps them, its hit selected as ever.
    probe->pressInSearchBox(Qt::Key_Return);
    QCOMPARE(probe->matchPos(), starts.first());
    QCOMPARE(highlighted(), expected(0));
    // An edit moves them along with the text.
    probe->editor()->moveCursor(QTextCursor::Start);
    probe->typeIntoEditor(QStringLiteral("++"));
    QCOMPARE(highlighted(), expected(2));
    // Gone with the search text, and while the help covers the card.
    probe->searchBox()->clear();
    QVERIFY(probe->editor()->extraSelections().isEmpty());
    probe->searchBox()->setText(pattern);
    QVERIFY(!probe->editor()->extraSelections().isEmpty());
    probe->helpAction()->trigger();
    QVERIFY(probe->editor()->extraSelections().isEmpty());
}

void SearchTest::highlightsInAHugeCardStayNearTheView()
{
    // Eighty thousand hits: only those near the screen are marked.
    const QString card = QStringLiteral("ab ").repeated(80000);
    start({card});
    probe->searchBox()->setText(QStringLiteral("ab"));
    QList<QTextEdit::ExtraSelection> highlights = probe->editor()->extraSelections();
    QVERIFY(!highlights.isEmpty());
    QVERIFY(highlights.size() < 5000);
    QCOMPARE(highlights.constFirst().cursor.selectionStart(), 0);
    QCOMPARE(highlights.constFirst().cursor.selectedText(), QStringLiteral("ab"));
    // Scrolled to the end, the hits there are marked.
    probe->editor()->moveCursor(QTextCursor::End);
    // The card ends with a space, so the last hit ends one character before the end, at 239999.
    // The wait leaves time for the marks to follow the scrolling.
    QTRY_COMPARE(probe->editor()->extraSelections().constLast().cursor.selectionEnd(),
                 int(card.size() - 1));
    QVERIFY(probe->editor()->extraSelections().size() < 5000);
}

// The count has to follow changes to the deck as well as to the search text: a card added, edited,
// and deleted. It is awaited each time, because it may arrive after the change, and it is blank
// while the search box is empty.
void SearchTest::matchCountFollowsTheDeck()
{
    start({"Smith", "Jones", "smith again"});
    QCOMPARE(probe->matchCount(), QString());
    probe->searchBox()->setText(QStringLiteral("smith"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("2 cards"));
    // The status texts of the search stay where they were.
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 1"));

    probe->newCardAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("Ms Smith"));
    // Leaving the new card puts it into the deck, as card 1 after "Smith", and only then can it be
    // counted.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards().at(1), QStringLiteral("Ms Smith"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("3 cards"));

    // "Ms Smith" edited into no match.
    probe->pressInEditor(Qt::Key_PageUp);
    // With the whole text selected, the typing replaces "Ms Smith" instead of adding to it.
    probe->editor()->selectAll();
    probe->typeIntoEditor(QStringLiteral("Jo"));
    // This stores "Jo" and goes on to card 0, which is the card that the deletion below removes.
    probe->pressInEditor(Qt::Key_PageUp);
    QCOMPARE(probe->cards().at(1), QStringLiteral("Jo"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("2 cards"));

    dialogs.buttons.push_back(QMessageBox::Yes);
    probe->deleteCardAction()->trigger(); // "Smith", card 1
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("1 card"));

    probe->wildcardAction()->setChecked(true);
    probe->searchBox()->setText(QStringLiteral("s*h"));
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("1 card"));
    probe->searchBox()->setText(QStringLiteral("zebra"));
    // A text without a match counts as "0 cards", which differs from the blank shown for an empty
    // search box.
    QTRY_COMPARE(probe->matchCount(), QStringLiteral("0 cards"));
    probe->searchBox()->clear();
    QCOMPARE(probe->matchCount(), QString());
}

// The macro supplies a main() that creates the QApplication and runs the tests. Because the class
// with Q_OBJECT is defined in a .cpp file, the moc output has to be included after it.
QTEST_MAIN(SearchTest)
#include "tst_search.moc"
