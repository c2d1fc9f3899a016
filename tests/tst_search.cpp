// Searching, paging, the key routing and the card list, driven through the
// search box, the card editor and the mouse.

#include "windowtest.h"

#include <QApplication>
#include <QTextBlock>

class SearchTest : public WindowTestCase
{
    Q_OBJECT

private slots:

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
    void listingWithNoMatch_data();
    void listingWithNoMatch();
    void listingEnds_data();
    void listingEnds();
    void listingIsNeverStored();

private:
    // A shown window holding the deck, the search box focused.
    void start(const QStringList &deck);
    // Left click on line k of the editor.
    void clickLine(int line);
    QString selection() const { return probe->editor()->textCursor().selectedText(); }
};

void SearchTest::start(const QStringList &deck)
{
    startShowing(deck);
    probe->searchBox()->setFocus();
}

void SearchTest::clickLine(int line)
{
    const QTextBlock block = probe->editor()->document()->findBlockByNumber(line);
    QVERIFY(block.isValid());
    QTextCursor cursor(block);
    const QPoint point = probe->editor()->cursorRect(cursor).center() + QPoint(2, 0);
    QTest::mouseClick(probe->editor()->viewport(), Qt::LeftButton, {}, point);
}

void SearchTest::enterWalksEveryOccurrence()
{
    start({"aaaa", "xaa", "none"});
    probe->searchBox()->setText(QStringLiteral("AA"));
    QList<QPair<int, int>> hits;
    for (int i = 0; i < 6; ++i) {
        probe->pressInSearchBox(Qt::Key_Return);
        hits.append({probe->currentCard(), probe->matchPos()});
    }
    // Overlapping hits, then the next card, then round to the first again.
    QCOMPARE(hits, (QList<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 1}, {0, 0}, {0, 1}}));
    QCOMPARE(selection(), QStringLiteral("aa"));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card 1"));
    QCOMPARE(QApplication::focusWidget(), probe->searchBox());
}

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
    QTest::newRow("forward, only over-long matches")
        << true << "a*b" << int(Qt::NoModifier)
        << "String \"a*b\" wildcard match exceeds max length.";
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

void SearchTest::wildcardHitSelectsTheMatch()
{
    start({"Ann", "Smith\n12 High Street, Leeds"});
    probe->wildcardAction()->setChecked(true);
    probe->search(QStringLiteral("smith*street"));
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(selection(), QStringLiteral("Smith\u202912 High Street"));
}

void SearchTest::hitInTheCardOnDisplayKeepsItsUndo()
{
    start({"one two one", "other"});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral("!"));
    probe->search(QStringLiteral("one"));
    QCOMPARE(probe->cards().at(0), QStringLiteral("one two one!"));
    QCOMPARE(probe->matchPos(), 0);
    probe->pressInSearchBox(Qt::Key_Return);
    QCOMPARE(probe->matchPos(), 8);
    QCOMPARE(selection(), QStringLiteral("one"));
    // The card was not put into the editor anew, so the edit can still be undone.
    QVERIFY(probe->editor()->document()->isUndoAvailable());
    probe->editor()->undo();
    QCOMPARE(probe->editorText(), QStringLiteral("one two one"));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards().at(0), QStringLiteral("one two one"));
}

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
    QTest::newRow("Page Up in the search box pages")
        << "search" << int(Qt::Key_PageUp) << int(Qt::AltModifier) << 0 << -1;
    QTest::newRow("Enter searches forward")
        << "search" << int(Qt::Key_Return) << int(Qt::NoModifier) << 2 << -1;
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
    QTest::newRow("Shift+Ctrl+keypad Enter searches forward")
        << "search" << int(Qt::Key_Enter)
        << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier) << 2 << -1;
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

    start({"b0", "b1", "b2"});
    probe->pressInEditor(Qt::Key_PageDown);
    probe->searchBox()->setText(QStringLiteral("b"));
    probe->pressInSearchBox(Qt::Key_Return); // "b" at the start of card 2
    probe->editor()->moveCursor(QTextCursor::Start);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    if (where == "editor")
        probe->pressInEditor(Qt::Key(key), mods);
    else
        probe->pressInSearchBox(Qt::Key(key), mods);

    QCOMPARE(probe->currentCard(), expectedCard);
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

void SearchTest::returnInTheEditorIsALineBreak()
{
    start({"Ann", "Bob"});
    probe->searchBox()->setText(QStringLiteral("Bob"));
    probe->editor()->moveCursor(QTextCursor::End);
    probe->pressInEditor(Qt::Key_Return);
    QCOMPARE(probe->editorText(), QStringLiteral("Ann\n"));
    QCOMPARE(probe->currentCard(), 0);
}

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
    probe->listCardsAction()->trigger();
    const QPoint point = probe->editor()->cursorRect().center();
    // Press and release only: a full click would open the context menu.
    QTest::mousePress(probe->editor()->viewport(), Qt::RightButton, {}, point);
    QTest::mouseRelease(probe->editor()->viewport(), Qt::RightButton, {}, point);
    QVERIFY(probe->listedCards());
}

void SearchTest::listAllAndPick()
{
    start({"Ann\nphone", "Bob", "Cy"});
    probe->searchBox()->setText(QStringLiteral("ignored"));
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(probe->searchBox()->text(), QString());
    QCOMPARE(probe->editorText(), QStringLiteral("Ann\nBob\nCy\n"));
    QCOMPARE(probe->cardLabel(), QStringLiteral("Card List"));
    QCOMPARE(probe->message(), QStringLiteral("Select a card."));
    QCOMPARE(probe->editor()->viewport()->cursor().shape(), Qt::ArrowCursor);

    clickLine(1);
    QVERIFY(!probe->listedCards());
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(probe->editorText(), QStringLiteral("Bob"));
    QVERIFY(selection().isEmpty());
    QCOMPARE(probe->editor()->viewport()->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(!window->isWindowModified());
}

void SearchTest::listMatchingAndPickSelectsTheFirstMatch()
{
    start({"Smith A", "Jones", "b SMITH", "x", "c sMiTh and smith", "Smithers"});
    probe->search(QStringLiteral("smith"), Qt::ControlModifier);
    QCOMPARE(*probe->listedCards(), (QList<int>{0, 2, 4, 5}));
    QCOMPARE(probe->editorText(), QStringLiteral("Smith A\nb SMITH\nc sMiTh and smith\nSmithers\n"));
    clickLine(2);
    QCOMPARE(probe->currentCard(), 4);
    QCOMPARE(probe->matchPos(), 2);
    QCOMPARE(selection(), QStringLiteral("sMiTh"));
}

void SearchTest::listingLines()
{
    const QString longTitle = QString(61, u'x');
    start({"\nafter an empty first line", "no line feed", longTitle + "\nsecond"});
    probe->listCardsAction()->trigger();
    QCOMPARE(probe->editorText(),
             QStringLiteral("\nno line feed\n") + longTitle.left(60) + QStringLiteral("\n"));
    clickLine(0);
    QCOMPARE(probe->currentCard(), 0);
    QCOMPARE(probe->editorText(), QStringLiteral("\nafter an empty first line"));

    // The empty last line belongs to no card: the card shown before returns.
    probe->pressInEditor(Qt::Key_PageDown);
    probe->listCardsAction()->trigger();
    clickLine(3);
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(probe->editorText(), QStringLiteral("no line feed"));
}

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
    probe->listCardsAction()->trigger(); // a listing shown before
    probe->wildcardAction()->setChecked(wildcards);
    probe->search(pattern, Qt::AltModifier);
    QVERIFY(!probe->listedCards());
    QCOMPARE(probe->currentCard(), 1);
    QCOMPARE(probe->editorText(), probe->cards().at(1));
    QCOMPARE(probe->message(), message);
    QCOMPARE(probe->editor()->viewport()->cursor().shape(), Qt::IBeamCursor);
}

void SearchTest::listingEnds_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("expectedCard");
    QTest::addColumn<QString>("expectedEditor");

    // Card 2 ("b") was on display when the listing began.
    QTest::newRow("Escape") << "escape" << 1 << "b";
    QTest::newRow("Page Down shows the card after the one shown before") << "pagedown" << 2 << "c";
    QTest::newRow("New Card") << "newcard" << -1 << "";
    QTest::newRow("Help") << "help" << 1 << "Zelk version 2.5.2";
    QTest::newRow("New Cardfile") << "newfile" << -1 << "";
    QTest::newRow("a search hit") << "search" << 2 << "c";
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

    if (route == "escape") {
        probe->pressInEditor(Qt::Key_Escape);
    } else if (route == "pagedown") {
        probe->pressInEditor(Qt::Key_PageDown);
    } else if (route == "newcard") {
        probe->newCardAction()->trigger();
    } else if (route == "help") {
        probe->helpAction()->trigger();
    } else if (route == "newfile") {
        dialogs.buttons.push_back(QMessageBox::Ok);
        probe->newCardfileAction()->trigger();
    } else if (route == "search") {
        probe->search(QStringLiteral("c"));
    } else if (route == "delete") {
        dialogs.buttons.push_back(QMessageBox::Yes);
        probe->deleteCardAction()->trigger();
    }
    QVERIFY(!probe->listedCards());
    QCOMPARE(probe->currentCard(), expectedCard);
    QVERIFY2(probe->editorText().startsWith(expectedEditor), qPrintable(probe->editorText()));
    QCOMPARE(probe->editor()->viewport()->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(!probe->editor()->isReadOnly());
}

void SearchTest::listingIsNeverStored()
{
    start({"Ann", "Bob"});
    probe->listCardsAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("typed"));
    probe->editor()->insertPlainText(QStringLiteral("pasted"));
    probe->aboutAction()->trigger();
    probe->pressInEditor(Qt::Key_Escape);
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob"}));
    QVERIFY(!window->isWindowModified());

    // With no card to return to, the listing still leaves the editor.
    probe->newCardAction()->trigger();
    probe->listCardsAction()->trigger();
    probe->pressInEditor(Qt::Key_Escape);
    QCOMPARE(probe->editorText(), QString());
    probe->typeIntoEditor(QStringLiteral("Cy"));
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Cy", "Bob"}));
}

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
