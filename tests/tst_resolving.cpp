// A card that stands twice, resolved: the side-by-side dialog on its own
// (its buttons, its edited texts, its marks, its names for screen readers),
// and the window keeping what the user chose through the Dialogs seam, and
// listing the cards that share a title.

#include "app/dialogs/resolvedialog.h"
#include "app/parts/resolving.h"
#include "windowtest.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

using Keep = Resolution::Keep;
// Test data columns pass their values through Qt's meta-type system, which is how Keep travels
// from the "keep" column to QFETCH. The macro specializes a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Resolution::Keep)

namespace {

// The pieces of an editor's text that its marks cover.
QStringList markedPieces(const QPlainTextEdit *editor)
{
    QStringList pieces;
    // Marks are extra selections, laid over the text without changing it or the user's own
    // selection. A mark running over a line end would give U+2029 here and not "\n", as
    // selectedText() does.
    for (const QTextEdit::ExtraSelection &selection : editor->extraSelections())
        pieces.append(selection.cursor.selectedText());
    return pieces;
}

// The two texts differ in their last word only, so each side has exactly one mark, "1" or "2". The
// headings count from 1 and fit decks where these cards stand at indexes 0 and 2.
const TwoVersions AnnTwice{QStringLiteral("Ann\nphone 1"), QStringLiteral("Ann\nphone 2"),
                           QStringLiteral("Card 1"), QStringLiteral("Card 3")};

} // namespace

// QTest runs each private slot as a test, and one ending in _data fills the table for its
// namesake. The dialog tests drive a dialog directly; the window tests queue answers in dialogs
// first, then compare the deck and what was asked.
class ResolvingTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void dialogButtonsKeepWhatWasChosen_data();
    void dialogButtonsKeepWhatWasChosen();
    void dialogCancelKeepsNothing();
    void dialogMarksDifferencesAndFollowsEdits();
    void dialogWidgetsAreNamed_data();
    void dialogWidgetsAreNamed();
    void listDialogOffersTheEntries();

    void windowKeepsTheChoice_data();
    void windowKeepsTheChoice();
    void windowShowsBothVersionsMarked();
    void windowResolvesTypedText();
    void windowRefusesPairsOutsideTheDeck_data();
    void windowRefusesPairsOutsideTheDeck();
    void listsDoubledCardsAndResolvesTwoAtATime();
    void listWithoutDoubledCardsSaysSo();
};

void ResolvingTest::dialogButtonsKeepWhatWasChosen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Keep>("keep");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Both texts are expected back whichever button is pushed: keep alone says which card stays,
    // and the caller still gets the other text.
    QTest::newRow("keep first") << "keepFirstButton" << "" << Keep::First << AnnTwice.first
                                << AnnTwice.second;
    QTest::newRow("keep second") << "keepSecondButton" << "" << Keep::Second << AnnTwice.first
                                 << AnnTwice.second;
    QTest::newRow("keep both") << "keepBothButton" << "" << Keep::Both << AnnTwice.first
                               << AnnTwice.second;
    QTest::newRow("keep first, edited") << "keepFirstButton" << " or 2" << Keep::First
                                        << "Ann\nphone 1 or 2" << AnnTwice.second;
    // A no-break space stays what it is.
    QTest::newRow("keep both, edited")
            << "keepBothButton" << QString::fromUtf8("\u00a0x") << Keep::Both
            << QString::fromUtf8("Ann\nphone 1\u00a0x") << AnnTwice.second;
}

void ResolvingTest::dialogButtonsKeepWhatWasChosen()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(Keep, keep);
    QFETCH(QString, first);
    QFETCH(QString, second);

    ResolveDialog dialog(AnnTwice, differenceMarks);
    // The typed text must follow the card's last character, wherever the cursor was: "Ann\nphone
    // 1" and " or 2" give "Ann\nphone 1 or 2". Rows that type nothing insert an empty string and
    // leave the text alone.
    dialog.firstEditor()->moveCursor(QTextCursor::End);
    dialog.firstEditor()->insertPlainText(typed);
    auto *pushed = dialog.findChild<QPushButton *>(button);
    QVERIFY(pushed);
    QTest::mouseClick(pushed, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // An empty resolution ends the test here, before the lines below dereference it.
    QVERIFY(dialog.resolution());
    QCOMPARE(dialog.resolution()->keep, keep);
    QCOMPARE(dialog.resolution()->first, first);
    QCOMPARE(dialog.resolution()->second, second);
}

void ResolvingTest::dialogCancelKeepsNothing()
{
    ResolveDialog dialog(AnnTwice, differenceMarks);
    QPushButton *cancel =
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel);
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // An empty resolution is what tells a cancelled dialog from a choice; no Keep value stands for
    // it.
    QVERIFY(!dialog.resolution());
}

void ResolvingTest::dialogMarksDifferencesAndFollowsEdits()
{
    ResolveDialog dialog(AnnTwice, differenceMarks);
    // The marks must be there as soon as the dialog is built, so these comparisons don't wait.
    // They also guard the first() calls below, which need a list that isn't empty.
    QCOMPARE(markedPieces(dialog.firstEditor()), QStringList{"1"});
    QCOMPARE(markedPieces(dialog.secondEditor()), QStringList{"2"});
    // Both editable, so that a text can be put right before it is kept.
    QVERIFY(!dialog.firstEditor()->isReadOnly());
    QVERIFY(!dialog.secondEditor()->isReadOnly());
    const QTextCharFormat first = dialog.firstEditor()->extraSelections().first().format;
    const QTextCharFormat second = dialog.secondEditor()->extraSelections().first().format;
    QVERIFY(first.background() != second.background());

    // Made alike by hand: the marks go a moment later.
    dialog.secondEditor()->selectAll();
    // With everything selected, the insertion replaces the whole text, so the second editor now
    // holds exactly what the first does.
    dialog.secondEditor()->insertPlainText(AnnTwice.first);
    QTRY_VERIFY(dialog.secondEditor()->extraSelections().isEmpty());
    // Checked without waiting: once the second editor's marks are gone, the first's must be gone
    // as well, though only the second was edited.
    QVERIFY(dialog.firstEditor()->extraSelections().isEmpty());
    dialog.firstEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog.firstEditor(), QStringLiteral(" new"));
    // The keys arrive one at a time, so the marks may pass through shorter pieces before they
    // settle. The space belongs to the final piece, since the other side ends at "phone 1".
    QTRY_COMPARE(markedPieces(dialog.firstEditor()), QStringList{" new"});
}

void ResolvingTest::dialogWidgetsAreNamed_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("descriptionHolds");

    QTest::newRow("first text") << "firstVersionEditor" << "First card" << "One version";
    QTest::newRow("second text") << "secondVersionEditor" << "Second card" << "One version";
    QTest::newRow("keep first") << "keepFirstButton" << "Keep First" << "delete the second";
    QTest::newRow("keep second") << "keepSecondButton" << "Keep Second" << "delete the first";
    QTest::newRow("keep both") << "keepBothButton" << "Keep Both" << "both cards";
}

void ResolvingTest::dialogWidgetsAreNamed()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QFETCH(QString, descriptionHolds);

    ResolveDialog dialog(AnnTwice, differenceMarks);
    auto *widget = dialog.findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
    // Only a telling part of the description is compared, so its wording can change around that
    // part; a failure prints the whole of it.
    QVERIFY2(accessibleText(widget, QAccessible::Description).contains(descriptionHolds),
             qPrintable(accessibleText(widget, QAccessible::Description)));
    // Each text is introduced by its heading, the card's number.
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    const bool headed = std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
        return label->buddy() == widget;
    });
    // Buttons carry their own text and must have no label as buddy, so the expected value follows
    // the object name: true for "firstVersionEditor", false for "keepBothButton".
    QCOMPARE(headed, objectName.endsWith(QLatin1String("Editor")));
}

void ResolvingTest::listDialogOffersTheEntries()
{
    const QStringList entries{QStringLiteral("Cards 1 and 3: \"Ann\""),
                              QStringLiteral("Cards 2 and 4: \"Bob\"")};
    // Built without a parent, the dialog belongs to the unique_ptr, and it is examined without
    // being run.
    const std::unique_ptr<QInputDialog> dialog =
            QtDialogs::listDialog(nullptr, QStringLiteral("Doubled Cards"),
                                  QStringLiteral("Choose one"), entries);
    QCOMPARE(dialog->comboBoxItems(), entries);
    // The answer must be one of the entries, so free typing has to be off.
    QVERIFY(!dialog->isComboBoxEditable());
    auto *list = dialog->findChild<QListView *>();
    QVERIFY(list);
    QCOMPARE(list->accessibleName(), QStringLiteral("Doubled Cards"));
    QCOMPARE(list->accessibleDescription(), QStringLiteral("Choose one"));
}

void ResolvingTest::windowKeepsTheChoice_data()
{
    // An empty optional stands for a cancelled dialog.
    QTest::addColumn<std::optional<Resolution>>("answer");
    QTest::addColumn<QStringList>("cards");
    // An index into the deck as it is after the choice, not before.
    QTest::addColumn<int>("shown");
    // The card Restore Deleted Card brings back; empty for none.
    QTest::addColumn<QString>("restorable");

    const QString ours = QStringLiteral("Ann\nphone 1");
    const QString theirs = QStringLiteral("Ann\nphone 2");
    const QString bob = QStringLiteral("Bob");
    // The deck starts as ours, Bob, theirs. Keeping ours deletes index 2 and shows index 0.
    QTest::newRow("keep ours") << std::optional(Resolution{Keep::First, ours, theirs})
                               << QStringList{ours, bob} << 0 << theirs;
    // Deleting ours at index 0 moves theirs from index 2 to 1, which is the card then shown.
    QTest::newRow("keep theirs") << std::optional(Resolution{Keep::Second, ours, theirs})
                                 << QStringList{bob, theirs} << 1 << ours;
    QTest::newRow("keep both") << std::optional(Resolution{Keep::Both, ours, theirs})
                               << QStringList{ours, bob, theirs} << 0 << QString();
    QTest::newRow("keep ours, edited")
            << std::optional(Resolution{Keep::First, "Ann\nphone 1 or 2", theirs})
            << QStringList{"Ann\nphone 1 or 2", bob} << 0 << theirs;
    // The edit goes into the card that stays, while the restorable one is the deleted card's text.
    QTest::newRow("keep theirs, edited")
            << std::optional(Resolution{Keep::Second, ours, "Ann\nphone 2, mobile"})
            << QStringList{bob, "Ann\nphone 2, mobile"} << 1 << ours;
    QTest::newRow("keep both, one edited")
            << std::optional(Resolution{Keep::Both, ours, "Ann Lee\nphone 2"})
            << QStringList{ours, bob, "Ann Lee\nphone 2"} << 0 << QString();
    // The test has paged to Bob before it asks, and cancelling leaves the window there, at index
    // 1.
    QTest::newRow("cancelled") << std::optional<Resolution>() << QStringList{ours, bob, theirs}
                               << 1 << QString();
}

void ResolvingTest::windowKeepsTheChoice()
{
    QFETCH(std::optional<Resolution>, answer);
    QFETCH(QStringList, cards);
    QFETCH(int, shown);
    QFETCH(QString, restorable);

    const QStringList before{AnnTwice.first, QStringLiteral("Bob"), AnnTwice.second};
    startShowing(before);
    // Moves off the first card, so that the rows expecting index 0 prove that the window went to
    // the kept card.
    probe->pressInEditor(Qt::Key_PageDown);
    dialogs.resolutions.push_back(answer);
    // The return value says whether the user chose, not whether the deck changed: "keep both"
    // without edits returns true and leaves the deck unmodified.
    QCOMPARE(window->resolveDoubledCard(0, 2), answer.has_value());
    QCOMPARE(probe->cards(), cards);
    QCOMPARE(probe->currentCard(), shown);
    QCOMPARE(probe->editorText(), cards.at(shown));
    const bool changed = cards != before;
    QCOMPARE(probe->deckModified(), changed);
    QCOMPARE(window->isWindowModified(), changed);

    // A version not kept is deleted as Delete Card deletes, and comes back.
    auto *restore = probe->child<QAction>("restoreCardAction");
    QCOMPARE(restore->isEnabled(), !restorable.isEmpty());
    if (!restorable.isEmpty()) {
        restore->trigger();
        QVERIFY(probe->cards().contains(restorable));
        // Deleting one version left two cards, so the restored one makes three again.
        QCOMPARE(probe->cards().size(), 3);
    }
}

void ResolvingTest::windowShowsBothVersionsMarked()
{
    startShowing({AnnTwice.first, QStringLiteral("Bob"), AnnTwice.second});
    dialogs.resolutions.push_back(std::nullopt);
    // The pair is given backwards, yet the dialog must show the card that comes first in the deck
    // as the first: indexes 2 and 0 become "Card 1|Card 3".
    QVERIFY(!window->resolveDoubledCard(2, 0));
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().kind, QStringLiteral("resolve"));
    QCOMPARE(dialogs.asked.first().text, QStringLiteral("Card 1|Card 3"));
    QCOMPARE(dialogs.resolved.first, AnnTwice.first);
    QCOMPARE(dialogs.resolved.second, AnnTwice.second);
    // The window marks by the word diff.
    QCOMPARE(dialogs.resolvedMarks.first.size(), 1);
    // In "Ann\nphone 1" the line break counts as one character, so the mark starts at 10.
    QCOMPARE(dialogs.resolvedMarks.first.first().start, AnnTwice.first.indexOf(u'1'));
    QCOMPARE(dialogs.resolvedMarks.second.first().start, AnnTwice.second.indexOf(u'2'));
}

// Text being typed into one of the cards is what the dialog shows, and
// what is kept.
void ResolvingTest::windowResolvesTypedText()
{
    startShowing({QStringLiteral("Ann"), QStringLiteral("Ann")});
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" Lee"));
    // Keeping the second card drops the one being typed into, so the editor has to leave "Ann Lee"
    // and show "Ann". By now the two titles differ, and the pair is resolved all the same.
    dialogs.resolutions.push_back(Resolution{Keep::Second, "Ann Lee", "Ann"});
    QVERIFY(window->resolveDoubledCard(0, 1));
    QCOMPARE(dialogs.resolved.first, QStringLiteral("Ann Lee"));
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QCOMPARE(probe->editorText(), QStringLiteral("Ann"));
    QVERIFY(window->isWindowModified());
}

void ResolvingTest::windowRefusesPairsOutsideTheDeck_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("one card twice") << 1 << 1;
    QTest::newRow("before the deck") << -1 << 1;
    // The deck has two cards, so index 2 is the first one past its end.
    QTest::newRow("beyond the deck") << 0 << 2;
}

void ResolvingTest::windowRefusesPairsOutsideTheDeck()
{
    QFETCH(int, first);
    QFETCH(int, second);
    startShowing({QStringLiteral("Ann"), QStringLiteral("Ann")});
    QVERIFY(!window->resolveDoubledCard(first, second));
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Ann"}));
    QVERIFY(!probe->deckModified());
    // A bad pair is refused before any dialog opens, which is why no answer is queued here.
    QCOMPARE(dialogs.asked.size(), 0);
}

// Card > List Doubled Cards: one entry a title; each choice shows two of
// its cards, and the list comes again with what is left.
void ResolvingTest::listsDoubledCardsAndResolvesTwoAtATime()
{
    // A title is a card's first line: B stands at cards 1, 3 and 6, A at 2 and 5, and C only once,
    // so it is never listed.
    startShowing({"B\n1", "A", "B\n2", "C", "A\nx", "B\n3"});
    // Each pick is an entry's index in the list being shown; -1 closes the list and ends the
    // round.
    dialogs.listPicks = {0, 0, -1};
    // This deletes card 3, so the later cards move up by one: B is left at 1 and 5, A at 2 and 4.
    dialogs.resolutions.push_back(Resolution{Keep::First, "B\n1", "B\n2"});
    // Keeping both deletes nothing, so the third list offers the same entries as the second.
    dialogs.resolutions.push_back(Resolution{Keep::Both, "B\n1", "B\n3"});
    probe->trigger(probe->child<QAction>("listDoubledCardsAction"));

    // What each list offered, and which two cards each choice showed. The
    // numbers are listed as the locale lists (the C locale's without "and").
    QStringList asked;
    // For a list the entries, joined by "|", are in the directory field; for a pair the two
    // headings are in text.
    for (const ScriptedDialogs::Asked &question : std::as_const(dialogs.asked))
        asked.append(question.kind == "list" ? question.directory : question.text);
    // Of the three cards titled B the first two in the deck are shown. Entries follow the order in
    // which their titles first appear, so B comes before A.
    QCOMPARE(asked, (QStringList{"Cards 1, 3, 6: \"B\"|Cards 2, 5: \"A\"",
                                 "Card 1|Card 3",
                                 "Cards 1, 5: \"B\"|Cards 2, 4: \"A\"",
                                 "Card 1|Card 5",
                                 "Cards 1, 5: \"B\"|Cards 2, 4: \"A\""}));
    QCOMPARE(probe->cards(), (QStringList{"B\n1", "A", "C", "A\nx", "B\n3"}));
    QVERIFY(window->isWindowModified());
}

void ResolvingTest::listWithoutDoubledCardsSaysSo()
{
    // "Ann" on a second line is no title, and the last two cards, though alike throughout, have an
    // empty first line, which doesn't count as a shared title.
    startShowing({"Ann", "Bob\nAnn", "\nx", "\nx"});
    probe->trigger(probe->child<QAction>("listDoubledCardsAction"));
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(probe->message(), QStringLiteral("No two cards share a title."));
}

// The tests click and type into widgets, so they need the QApplication this macro creates. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(ResolvingTest)
#include "tst_resolving.moc"
