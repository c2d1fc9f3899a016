// File > Earlier Versions: the versions that the local history keeps, as
// the window lists them after a session, and cards and whole versions
// brought back from them as unsaved changes; the dialog itself, offscreen.
#include "app/dialogs/versionsdialog.h"
#include "core/sync/localhistory.h"
#include "followedfiles.h"
#include "windowtest.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The pointer to member picks the field, so one comparison covers a whole column of the versions
// or of the differences and a failure shows which row is off.
template<typename Item>
QStringList fieldOf(const QList<Item> &items, QString Item::*field)
{
    QStringList values;
    for (const Item &item : items)
        values.append(item.*field);
    return values;
}

QStringList cardsOnDisk(const QString &file)
{
    // A fresh deck reads the file itself, independent of what the window holds. A file that cannot
    // be opened gives one card, "unreadable", so that it cannot pass for an empty deck.
    Deck deck;
    return deck.open(file, Deck::Source::Cardfile).ok ? deck.cards() : QStringList{"unreadable"};
}

} // namespace

// The tests share one folder, and those that work on deck.zlk write it anew before they use it.
// What the window is to choose is queued in dialogs before the action is triggered, and what it
// listed is read from there afterwards.
class EarlierVersionsTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    // Runs once before the tests; if the folder could not be made, the tests do not run at all.
    void initTestCase() { QVERIFY(folders.isValid()); }
    void aSessionListsItsVersionsAndBringsBackACard();
    void aWholeVersionIsBroughtBack();
    void anAddedCardEntersBehindTheCardOnDisplay();
    void aVersionWhoseCardsAreGoneCannotBeBroughtBack();
    void aLongListOfDifferencesIsCut();
    void onlyADeckWithACardfileHasEarlierVersions();
    void theDialogOffersWhatTheChosenRowAllows();

private:
    // Opens a deck, changes Bob's card and saves, adds Dan and saves, and
    // then another program changes Bob's card again; the window reloads.
    void saveTwiceAndReload();
    // Looked up by object name on each call, so it belongs to the window of the moment and no
    // pointer outlives a test. A changed object name would give null here.
    QAction *earlierVersionsAction() const
    {
        return window->findChild<QAction *>(QStringLiteral("earlierVersionsAction"));
    }

    TestFolders folders;
    const QStringList afterFirstSave{"Ann", "Bob\nphone 2", "Cy"};
    // A new card enters behind the card on display.
    const QStringList afterSecondSave{"Ann", "Bob\nphone 2", "Dan", "Cy"};
    // Differs from the second save in two ways, Bob's number and the added Eve, which gives the
    // comparisons one changed and one missing card.
    const QStringList fromAnotherProgram{"Ann", "Bob\nphone 9", "Dan", "Cy", "Eve"};
};

void EarlierVersionsTest::saveTwiceAndReload()
{
    // The file has to stand on disk before the window starts with it. Its three cards are the
    // state before the first save.
    writeBytes(folders.path("deck.zlk"), cardfileOf({"Ann", "Bob\nphone", "Cy"}));
    startWith({folders.path("deck.zlk")});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Moves from Ann to Bob. The cursor then goes to the end of the text, so that typing " 2"
    // turns "phone" into "phone 2".
    probe->pressInEditor(Qt::Key_PageDown);
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" 2"));
    probe->trigger(probe->saveAction());
    QCOMPARE(cardsOnDisk(folders.path("deck.zlk")), afterFirstSave);
    // Bob is still on display, so Dan lands between Bob and Cy, as afterSecondSave expects.
    probe->trigger(probe->newCardAction());
    probe->typeIntoEditor(QStringLiteral("Dan"));
    probe->trigger(probe->saveAction());
    QCOMPARE(cardsOnDisk(folders.path("deck.zlk")), afterSecondSave);
    replaceByAnotherProgram(folders.path("deck.zlk"), fromAnotherProgram);
    // The window notices the change on disk only after a while, so the cards are polled until they
    // match or FollowMs has passed.
    QTRY_COMPARE_WITH_TIMEOUT(probe->cards(), fromAnotherProgram, FollowMs);
    // Cards taken over from disk are no unsaved change; the tests that follow rely on this to see
    // that bringing back is what modifies the window.
    QVERIFY(!window->isWindowModified());
}

void EarlierVersionsTest::aSessionListsItsVersionsAndBringsBackACard()
{
    saveTwiceAndReload();
    // A failed check in the helper returns only from the helper, so the test has to stop here by
    // itself.
    QVERIFY(!QTest::currentTestFailed());
    // Taken before anything is brought back, to show below that the window's knowledge of the file
    // stays as it was.
    const Fingerprint onDisk = window->deck().fileOnDisk();
    // The second save, and in it Bob's card as it was then.
    dialogs.versionChoices.push_back(VersionChoice{1, 0});
    probe->trigger(earlierVersionsAction());

    const QList<ListedVersion> &listed = dialogs.listedVersions;
    // The checks below read rows 0 to 2. More rows are allowed, as the history may hold older
    // versions, and mid(0, 3) compares just the newest three.
    QVERIFY(listed.size() >= 3);
    QCOMPARE(fieldOf(listed, &ListedVersion::kind).mid(0, 3),
             (QStringList{"Read from disk", "Saved here", "Saved here"}));
    // The newest comes first: five cards from the other program, four after Dan was added, three
    // after the first save.
    QCOMPARE(fieldOf(listed, &ListedVersion::cards).mid(0, 3),
             (QStringList{"5 cards", "4 cards", "3 cards"}));
    QVERIFY(listed.at(0).hasCards && listed.at(1).hasCards && listed.at(2).hasCards);
    const QList<VersionDifference> &differences = dialogs.versionDifferences.value(1);
    // Row 1 is compared with the deck now: Bob has "phone 2" against "phone 9", and Eve is not in
    // that version. Ann, Dan and Cy are the same in both and are not listed.
    QCOMPARE(fieldOf(differences, &VersionDifference::change),
             (QStringList{"Changed", "Missing"}));
    QCOMPARE(fieldOf(differences, &VersionDifference::title), (QStringList{"Bob", "Eve"}));
    QCOMPARE(fieldOf(differences, &VersionDifference::text),
             (QStringList{"Bob\nphone 2", "Eve"}));
    // A missing card is in the deck but not in the version, so the version has nothing to bring
    // back for it.
    QVERIFY(differences.at(0).canBringBack && !differences.at(1).canBringBack);
    // The newest is the deck itself.
    QVERIFY(dialogs.versionDifferences.value(0).isEmpty());

    // Only Bob's card goes back, in its own place; Eve stays, although the chosen version did not
    // have her.
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob\nphone 2", "Dan", "Cy", "Eve"}));
    QCOMPARE(probe->editorText(), QStringLiteral("Bob\nphone 2"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->deck().fileName(), folders.path("deck.zlk"));
    // Bringing back changes the deck in memory only. The file it belongs to and the state last
    // seen on disk stay the same, and the save below can write to that file.
    QCOMPARE(window->deck().fileOnDisk(), onDisk);
    QCOMPARE(probe->message(), QStringLiteral("Brought back the card \"Bob\"."));
    probe->trigger(probe->saveAction());
    QCOMPARE(cardsOnDisk(folders.path("deck.zlk")), probe->cards());
}

void EarlierVersionsTest::aWholeVersionIsBroughtBack()
{
    saveTwiceAndReload();
    QVERIFY(!QTest::currentTestFailed());
    // Kept to show that replacing all the cards leaves the deck's format alone.
    const CardFormat format = window->deck().format();
    // Row 2 is the first save, and -1 as the difference asks for the whole version instead of one
    // card.
    dialogs.versionChoices.push_back(VersionChoice{2, -1});
    probe->trigger(earlierVersionsAction());
    QCOMPARE(dialogs.listedVersions.value(2).cards, QStringLiteral("3 cards"));
    // Against the first save, Bob is changed while Dan and Eve came later and so count as missing.
    QCOMPARE(fieldOf(dialogs.versionDifferences.value(2), &VersionDifference::change),
             (QStringList{"Changed", "Missing", "Missing"}));
    // Unlike a single card, the whole version also removes cards it does not have: Dan and Eve are
    // gone.
    QCOMPARE(probe->cards(), afterFirstSave);
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->deck().format(), format);
    // The file is as another program left it until Save writes the version.
    QCOMPARE(cardsOnDisk(folders.path("deck.zlk")), fromAnotherProgram);
    probe->trigger(probe->saveAction());
    QVERIFY(!window->isWindowModified());
    QCOMPARE(cardsOnDisk(folders.path("deck.zlk")), afterFirstSave);
    QCOMPARE(dialogs.unexpected, 0);
}

void EarlierVersionsTest::anAddedCardEntersBehindTheCardOnDisplay()
{
    const QString file = folders.path("deck.zlk");
    writeBytes(file, cardfileOf({"Ann", "Bob", "Cy"}));
    // Zed stands first in the recorded version, so a card put back at its old place would come
    // before Ann; the test can tell that from entering behind the card on display.
    const QStringList cards{"Zed", "Ann", "Bob", "Cy"};
    LocalHistory::Entry entry;
    entry.record.version = {quint64(42), qint64(60000)};
    // Recorded straight into the history, before the window starts, so no session has to be played
    // through to get an earlier version.
    QVERIFY(LocalHistory::record(file, entry, &cards).ok());
    startWith({file});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Puts Bob on display, which decides where Zed enters.
    probe->pressInEditor(Qt::Key_PageDown);
    // The recorded version is expected in the top row; opening the file must not put another one
    // above it.
    const int recorded = 0;
    dialogs.versionChoices.push_back(VersionChoice{recorded, 0});
    probe->trigger(earlierVersionsAction());
    QCOMPARE(fieldOf(dialogs.versionDifferences.value(recorded), &VersionDifference::change),
             QStringList{"Added"});
    QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob", "Zed", "Cy"}));
    QCOMPARE(probe->editorText(), QStringLiteral("Zed"));
    QVERIFY(window->isWindowModified());
}

// The history keeps the cards of its newest versions only: one more and the
// oldest is listed without them.
void EarlierVersionsTest::aVersionWhoseCardsAreGoneCannotBeBroughtBack()
{
    const QString file = folders.path("deck.zlk");
    writeBytes(file, cardfileOf({"Ann"}));
    // The bound is inclusive, so one version more is recorded than the history keeps cards for.
    for (int version = 0; version <= LocalHistory::KeptCardSets; ++version) {
        const QStringList cards{QStringLiteral("Version %1").arg(version)};
        LocalHistory::Entry entry;
        // Both numbers grow with each version, so no two are alike; the second runs 60000, 120000
        // and so on.
        entry.record.version = {quint64(1000 + version), qint64(version + 1) * 60000};
        QVERIFY(LocalHistory::record(file, entry, &cards).ok());
    }
    startWith({file});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // With the newest on top, the version recorded first is at index KeptCardSets, the last of
    // KeptCardSets + 1 rows.
    dialogs.versionChoices.push_back(VersionChoice{LocalHistory::KeptCardSets, -1});
    probe->trigger(earlierVersionsAction());
    const QList<ListedVersion> &listed = dialogs.listedVersions;
    QCOMPARE(listed.size(), LocalHistory::KeptCardSets + 1);
    QVERIFY(!listed.last().hasCards);
    // The number of cards is still known after the cards themselves are gone.
    QCOMPARE(listed.last().cards, QStringLiteral("1 card"));
    QVERIFY(listed.first().hasCards);
    // Without cards there is nothing to compare, so no differences may have been worked out for
    // this row.
    QVERIFY(!dialogs.versionDifferences.contains(LocalHistory::KeptCardSets));
    // Chosen all the same, it is refused with a reason and nothing changes.
    QCOMPARE(dialogs.texts().last(), QStringLiteral("The cards of this version are no longer kept."));
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QVERIFY(!window->isWindowModified());
}

// The list of differences stops at a thousand cards; the whole version can
// still be brought back.
void EarlierVersionsTest::aLongListOfDifferencesIsCut()
{
    const QString file = folders.path("deck.zlk");
    writeBytes(file, cardfileOf({"Ann"}));
    QStringList cards;
    // None of the 1500 cards is in the deck, which holds only Ann, so the differences go well past
    // the limit.
    for (int card = 0; card < 1500; ++card)
        cards.append(QStringLiteral("Card %1").arg(card));
    LocalHistory::Entry entry;
    entry.record.version = {quint64(77), qint64(60000)};
    QVERIFY(LocalHistory::record(file, entry, &cards).ok());
    startWith({file});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    dialogs.versionChoices.push_back(VersionChoice{0, -1});
    probe->trigger(earlierVersionsAction());
    const QList<VersionDifference> listed = dialogs.versionDifferences.value(0);
    // A thousand differences and one closing row that tells of the cut: index 999 is the last
    // card, "Card 999", and index 1000 is the notice, which cannot be brought back.
    QCOMPARE(listed.size(), 1001);
    QCOMPARE(listed.at(999).title, QStringLiteral("Card 999"));
    QCOMPARE(listed.last().title, QStringLiteral("The first 1000 are listed."));
    QVERIFY(!listed.last().canBringBack);
    // All 1500 cards arrive, so the cut limits the list and not what is brought back.
    QCOMPARE(probe->cards(), cards);
}

void EarlierVersionsTest::onlyADeckWithACardfileHasEarlierVersions()
{
    // This deck starts from cards alone, with no cardfile behind it.
    startShowing({"Ann", "Bob"});
    QVERIFY(!earlierVersionsAction()->isEnabled());
    // Triggered despite being disabled, the action must do nothing, so no dialog may have been
    // asked for.
    earlierVersionsAction()->activate(QAction::Trigger);
    QVERIFY(dialogs.asked.isEmpty());
    writeBytes(folders.path("deck.zlk"), cardfileOf({"Ann"}));
    dialogs.openNames.push_back(folders.path("deck.zlk"));
    probe->trigger(probe->openAction());
    QVERIFY(earlierVersionsAction()->isEnabled());
    dialogs.buttons.push_back(QMessageBox::Ok); // a new empty deck, as its box asks
    probe->trigger(probe->newCardfileAction());
    // The new deck has no cardfile either, so the action has to go back to disabled and not stay
    // as the opened file left it.
    QVERIFY(!earlierVersionsAction()->isEnabled());
}

void EarlierVersionsTest::theDialogOffersWhatTheChosenRowAllows()
{
    // The middle version has no cards, and compare finds no differences for the last, so each row
    // allows something else.
    const QList<ListedVersion> versions{{"today", "Saved here", "2 cards", true},
                                        {"yesterday", "Read from disk", "1 card", false},
                                        {"earlier", "Merged", "2 cards", true}};
    // Notes each version the dialog asks to compare, in order, for the check at the end.
    QList<int> compared;
    const auto compare = [&compared](int version) {
        compared.append(version);
        if (version == 2)
            return QList<VersionDifference>{};
        return QList<VersionDifference>{{"Added", "Ann", "Ann\nnew", true},
                                        {"Missing", "Bob", "Bob", false}};
    };
    // Each row ends in a click that closes the dialog, so the two buttons need a dialog each.
    const struct
    {
        int difference; // -1 for Bring Back Version
        std::optional<VersionChoice> choice;
    } rows[] = {{0, VersionChoice{0, 0}}, {-1, VersionChoice{0, -1}}};
    for (const auto &row : rows) {
        VersionsDialog dialog(versions, compare);
        QTreeWidget *list = dialog.versionList();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Read from disk"));
        // A version without cards is listed but cannot be chosen.
        QVERIFY(!list->topLevelItem(1)->flags().testFlag(Qt::ItemIsEnabled));
        // Nothing is chosen at first, so there is nothing to bring back.
        QVERIFY(!dialog.bringBackVersionButton()->isEnabled());

        // This version has cards but equals the deck, so bringing it back would change nothing and
        // the button stays off.
        list->setCurrentItem(list->topLevelItem(2));
        QCOMPARE(dialog.differenceList()->topLevelItemCount(), 0);
        QVERIFY(!dialog.bringBackVersionButton()->isEnabled());

        list->setCurrentItem(list->topLevelItem(0));
        QTreeWidget *cards = dialog.differenceList();
        QCOMPARE(cards->topLevelItemCount(), 2);
        QCOMPARE(cards->topLevelItem(0)->text(1), QStringLiteral("Ann"));
        QVERIFY(dialog.bringBackVersionButton()->isEnabled());
        // Choosing a version is enough for its own button; the button for a card waits until a
        // difference is chosen.
        QVERIFY(!dialog.bringBackCardButton()->isEnabled());
        // A missing card can be read, though not brought back.
        cards->setCurrentItem(cards->topLevelItem(1));
        QCOMPARE(dialog.cardText()->toPlainText(), QStringLiteral("Bob"));
        QVERIFY(!dialog.bringBackCardButton()->isEnabled());
        cards->setCurrentItem(cards->topLevelItem(0));
        QCOMPARE(dialog.cardText()->toPlainText(), QStringLiteral("Ann\nnew"));
        QVERIFY(dialog.bringBackCardButton()->isEnabled());

        QTest::mouseClick(row.difference < 0 ? dialog.bringBackVersionButton()
                                             : dialog.bringBackCardButton(),
                          Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Checked first, because reading through an empty optional below would be undefined.
        QVERIFY(dialog.choice().has_value());
        QCOMPARE(dialog.choice()->version, row.choice->version);
        QCOMPARE(dialog.choice()->difference, row.choice->difference);
    }
    // Each of the two dialogs asks for version 2 and then 0, once per choice. Opening the dialog,
    // choosing a card or clicking a button must not compare again, and version 1 is never asked
    // for.
    QCOMPARE(compared, (QList<int>{2, 0, 2, 0}));
}

// Widgets are shown and clicked here, so the main function has to create a full QApplication.
QTEST_MAIN(EarlierVersionsTest)
#include "tst_earlierversions.moc"
