// The deck's rules without a window: a deck and a sequence of operations,
// then the cards, the card on display and the modified mark. This program
// links QtCore alone, which proves that the rules need no widget.
#include "core/document/cardindex.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/document/laterfree.h"
#include "core/recovery/journal.h"

#include "journalrecorder.h"
#include "testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Runs one operation, written as the user would do it:
//   "type TEXT"  the editor's text is stored (the user changed the card)
//   "new"        New Card
//   "escape"     Esc over a new card with nothing typed
//   "delete"     Delete Card, answered Yes
//   "restore"    Restore Deleted Card
//   "next"/"previous"  Page Down / Page Up
//   "find TEXT" / "back TEXT" / "wild TEXT"  Enter, Shift+Enter, Enter with wildcards
QString run(DeckCursor &cursor, const QString &operation)
{
    // What follows the first space, further spaces included: "type Ann Lee" gives "Ann Lee". "type
    // " and "find " give an empty text, which the rows use to empty a card and to step.
    const QString argument = operation.section(u' ', 1);
    if (operation.startsWith(QLatin1String("type "))) {
        // Set by hand, as a change in the editor comes before the storing. Other tests here call
        // storeText() without it and still get Updated or Inserted.
        cursor.deck().markModified();
        switch (cursor.storeText(argument)) {
        case DeckCursor::Stored::Nothing:
            return QStringLiteral("nothing");
        case DeckCursor::Stored::Updated:
            return QStringLiteral("updated");
        case DeckCursor::Stored::Inserted:
            return QStringLiteral("inserted");
        }
    }
    // Answers an empty string, so a row's results hold "" at this place and keep one entry for
    // each operation.
    if (operation == QLatin1String("new")) {
        cursor.beginNewCard();
        return QString();
    }
    if (operation == QLatin1String("escape"))
        return cursor.returnFromNewCard() ? QStringLiteral("returned") : QStringLiteral("stays");
    if (operation == QLatin1String("delete"))
        return cursor.deleteCurrentCard() ? QStringLiteral("deleted") : QStringLiteral("nothing");
    // The answer is the number of the card that came back, or -1 when no deleted card is left.
    if (operation == QLatin1String("restore"))
        return QString::number(cursor.restoreDeletedCard());
    // The argument of step() is true for going back. The answer is the card then on display,
    // counted from 0.
    if (operation == QLatin1String("next") || operation == QLatin1String("previous"))
        return QString::number(cursor.step(operation == QLatin1String("previous")));
    // The space belongs to the prefix, so "find " with nothing behind it is still a search, with
    // an empty text.
    const bool find = operation.startsWith(QLatin1String("find "));
    const bool back = operation.startsWith(QLatin1String("back "));
    const bool wild = operation.startsWith(QLatin1String("wild "));
    if (find || back || wild) {
        // The order is text, wildcards, backward. A row can't ask for both flags at once, since an
        // operation has one prefix.
        const DeckSearch::Result result = cursor.findNext(argument, wild, back);
        if (result.outcome == DeckSearch::Outcome::Stepped)
            return QStringLiteral("step %1").arg(result.card);
        if (result.outcome != DeckSearch::Outcome::Hit)
            return QStringLiteral("miss");
        // Written as card:position+length. "2:0+1" is one character at the start of the third
        // card.
        return QStringLiteral("%1:%2+%3").arg(result.card).arg(result.position).arg(result.length);
    }
    // Ends the whole program, so that a misspelt operation in a row can't pass as one that did
    // nothing.
    qFatal("unknown operation %s", qPrintable(operation));
    return QString();
}

} // namespace

// Most decks here are built in memory. Tests that need files either use the member folder through
// path(), under names of their own, or make a folder for one row, where the commands they run
// can't disturb another test.
class DeckModelTest : public QObject
{
    Q_OBJECT

private slots:
    void aListFreedLaterLeavesSharedCardsWhole();
    // Qt Test calls this before the first test, wherever it is declared; the other slots run in
    // the order of their declaration.
    void initTestCase();
    void operations_data();
    void operations();
    void openAndSave();
    void failedOpenChangesNothing();
    void needsAName_data();
    void needsAName();
    void changedOnDisk();
    void whatBecameOfTheFile_data();
    void whatBecameOfTheFile();
    void aVersionThatCameDuringTheReadIsNotMissed();
    void lossCountsWhatAFormatCannotHold();
    void tooLargeFilesAreRefused_data();
    void tooLargeFilesAreRefused();
    void noCardHoldsTheSeparator_data();
    void noCardHoldsTheSeparator();
    void tooLargeSaveChangesNothing();
    void anIndexFollowsAChange_data();
    void anIndexFollowsAChange();
    void cursorFollowsOthersChanges_data();
    void cursorFollowsOthersChanges();
    void everyListenerHearsEachChange();

private:
    // Lives as long as the test object, so files written by one test are still there for the next;
    // the names have to differ.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

void DeckModelTest::initTestCase()
{
    QVERIFY(dir.isValid());
    // Sends state kept by the XDG rules into the temporary folder, so that the journals of these
    // tests stay apart from those of the user who runs them.
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
}

// Operations and results run in parallel, one answer for each operation. The column current is -1
// when no card is on display: the deck is empty, or a new card is being composed.
void DeckModelTest::operations_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("results"); // what each operation answered
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("modified");

    const QStringList abc{"a", "b", "c"};
    // From card 0 the three steps forward reach 1, 2 and, past the end, 0 again; the step back
    // from 0 goes round to 2.
    QTest::newRow("paging stores nothing and changes nothing")
            << abc << QStringList{"next", "next", "next", "previous"}
            << QStringList{"1", "2", "0", "2"} << abc << 2 << false;
    QTest::newRow("an edit replaces the card on display")
            << abc << QStringList{"next", "type bx"} << QStringList{"1", "updated"}
            << QStringList{"a", "bx", "c"} << 1 << true;
    // The text behind "type " is empty. Storing it keeps the card and its number, and the deck
    // still has three cards.
    QTest::newRow("an emptied card stays in the deck")
            << abc << QStringList{"type "} << QStringList{"updated"}
            << QStringList{"", "b", "c"} << 0 << true;
    // Card 1 is on display, so the new card's place is 2, between "b" and "c", and the stored card
    // becomes number 2.
    QTest::newRow("a new card enters behind the card on display")
            << abc << QStringList{"next", "new", "type n"} << QStringList{"1", "", "inserted"}
            << QStringList{"a", "b", "n", "c"} << 2 << true;
    // The first New Card takes the place behind card 0. The second, with no card on display, takes
    // place 0, so "n" becomes the first card.
    QTest::newRow("New Card twice puts the card at the front")
            << abc << QStringList{"new", "new", "type n"} << QStringList{"", "", "inserted"}
            << QStringList{"n", "a", "b", "c"} << 0 << true;
    // The place is 1, behind card 0. Paging on shows the card that stands there, "b", and the
    // composed card is dropped without marking the deck.
    QTest::newRow("an untouched new card never enters")
            << abc << QStringList{"new", "next"} << QStringList{"", "1"} << abc << 1 << false;
    // A new card stands between the card that was on display and the next.
    QTest::newRow("Page Up from a new card shows the card before its place")
            << abc << QStringList{"next", "new", "previous"} << QStringList{"1", "", "1"} << abc
            << 1 << false;
    QTest::newRow("Page Down from a new card shows the card after its place")
            << abc << QStringList{"next", "new", "next"} << QStringList{"1", "", "2"} << abc << 2
            << false;
    // The place behind card 2 is 3, one past the last card, so the next card is number 0.
    QTest::newRow("a new card behind the last card pages round to the first")
            << abc << QStringList{"previous", "new", "next"} << QStringList{"2", "", "0"} << abc
            << 0 << false;
    QTest::newRow("a new card at the front pages back to the last")
            << abc << QStringList{"new", "new", "previous"} << QStringList{"", "", "2"} << abc
            << 2 << false;
    QTest::newRow("an empty search text steps from a new card's place")
            << abc << QStringList{"next", "new", "find "} << QStringList{"1", "", "step 2"} << abc
            << 2 << false;
    QTest::newRow("an empty backward search text steps back from a new card's place")
            << abc << QStringList{"next", "new", "back "} << QStringList{"1", "", "step 1"} << abc
            << 1 << false;
    QTest::newRow("Esc over an untouched new card returns to the card before it")
            << abc << QStringList{"next", "new", "escape"} << QStringList{"1", "", "returned"}
            << abc << 1 << false;
    // At place 0 no card stands in front, so Esc does nothing and the new card stays open, with -1
    // as the current card.
    QTest::newRow("Esc over a new card at the front has no card to return to")
            << abc << QStringList{"new", "new", "escape"} << QStringList{"", "", "stays"} << abc
            << -1 << false;
    // Storing the text ended the composing: "n" is an ordinary card now, and Esc finds no new card
    // to leave.
    QTest::newRow("Esc after the new card was stored is no return")
            << abc << QStringList{"new", "type n", "escape"}
            << QStringList{"", "inserted", "stays"} << QStringList{"a", "n", "b", "c"} << 1
            << true;
    // The place is 2. The search goes to card 1, which has no "a", and on to card 0, where "a" is
    // at 1. Starting at the place itself would have hit "a a".
    QTest::newRow("a backward search from a new card starts before its place")
            << QStringList{"xa", "b", "a a"} << QStringList{"next", "new", "back a"}
            << QStringList{"1", "", "0:1+1"} << QStringList{"xa", "b", "a a"} << 0 << false;
    // The place is 1. Going back, the search visits card 0, wraps round to card 2 and comes last
    // to card 1, so the card at the place is not left out.
    QTest::newRow("a backward search from a new card ends with the card at its place")
            << QStringList{"b", "xa", "c"} << QStringList{"new", "back a"}
            << QStringList{"", "1:1+1"} << QStringList{"b", "xa", "c"} << 1 << false;
    QTest::newRow("a forward search from a new card starts at its place")
            << QStringList{"a1", "b", "a2"} << QStringList{"new", "find a"}
            << QStringList{"", "2:0+1"} << QStringList{"a1", "b", "a2"} << 2 << false;
    // From place 1 the search passes "b" and "c", wraps round and hits "a1", the card that was on
    // display before.
    QTest::newRow("a forward search from a new card wraps round to the card before it")
            << QStringList{"a1", "b", "c"} << QStringList{"new", "find a"}
            << QStringList{"", "0:0+1"} << QStringList{"a1", "b", "c"} << 0 << false;
    QTest::newRow("typing into an empty deck makes card 1")
            << QStringList{} << QStringList{"type first"} << QStringList{"inserted"}
            << QStringList{"first"} << 0 << true;
    QTest::newRow("deleting shows the successor under the same number")
            << abc << QStringList{"next", "delete"} << QStringList{"1", "deleted"}
            << QStringList{"a", "c"} << 1 << true;
    QTest::newRow("deleting the last card shows the new last")
            << abc << QStringList{"previous", "delete"} << QStringList{"2", "deleted"}
            << QStringList{"a", "b"} << 1 << true;
    QTest::newRow("deleting the only card leaves no card on display")
            << QStringList{"a"} << QStringList{"delete"} << QStringList{"deleted"}
            << QStringList{} << -1 << true;
    QTest::newRow("deleting a card being composed removes nothing")
            << abc << QStringList{"new", "delete"} << QStringList{"", "nothing"} << abc << -1
            << false;
    // Deleted are b at 1, a at 0 and d at 1, which leaves c alone. The restores bring d back to 1,
    // a to 0 and b to 1, the last deleted first. The fourth finds nothing, answers -1 and leaves b
    // on display.
    QTest::newRow("restores come back in reverse order at their places")
            << QStringList{"a", "b", "c", "d"}
            << QStringList{"next", "delete", "next", "next", "delete", "previous", "delete",
                           "restore", "restore", "restore", "restore"}
            << QStringList{"1", "deleted", "2", "0", "deleted", "1", "deleted", "1", "0", "1",
                           "-1"}
            << QStringList{"a", "b", "c", "d"} << 1 << true;
    // After the hit at 0 in "a a" the next one is at 2 in the same card: a search goes on behind
    // its last hit before it moves to another card.
    QTest::newRow("a search continues behind the last hit and wraps round")
            << QStringList{"xa", "b", "a a"} << QStringList{"find a", "find a", "find a", "find a"}
            << QStringList{"0:1+1", "2:0+1", "2:2+1", "0:1+1"} << QStringList{"xa", "b", "a a"}
            << 0 << false;
    // Card 0 is on display with nothing in front of its first character, so the backward search
    // goes round to "ANNA" first and comes to "Ann" second.
    QTest::newRow("a backward search ignores letter case")
            << QStringList{"Ann", "bob", "ANNA"} << QStringList{"back ann", "back ann"}
            << QStringList{"2:0+3", "0:0+3"} << QStringList{"Ann", "bob", "ANNA"} << 0 << false;
    QTest::newRow("an empty search text steps")
            << abc << QStringList{"find ", "back "} << QStringList{"step 1", "step 0"} << abc << 0
            << false;
    // The * stands for "ain Stree" and the ? for "2", so the match runs from M to the end: 14
    // characters, the whole card. The small m matches the capital.
    QTest::newRow("a wildcard hit selects the whole match")
            << QStringList{"no", "Main Street 12"} << QStringList{"wild m*t 1?"}
            << QStringList{"1:0+14"} << QStringList{"no", "Main Street 12"} << 1 << false;
    QTest::newRow("a miss leaves the card on display")
            << abc << QStringList{"next", "find zz"} << QStringList{"1", "miss"} << abc << 1
            << false;
}

void DeckModelTest::operations()
{
    QFETCH(QStringList, start);
    QFETCH(QStringList, operations);
    QFETCH(QStringList, results);
    QFETCH(QStringList, cards);
    QFETCH(int, current);
    QFETCH(bool, modified);

    Deck deck(start);
    DeckCursor cursor(deck);
    // Created before the first operation, since changes made earlier would be missing from the
    // journal it is compared by.
    JournalRecorder journaling(cursor);
    QStringList answered;
    for (const QString &operation : std::as_const(operations))
        answered.append(run(cursor, operation));
    QCOMPARE(answered, results);
    QCOMPARE(deck.cards(), cards);
    QCOMPARE(cursor.currentCard(), current);
    QCOMPARE(deck.isModified(), modified);

    // Every change reached the journal, and replaying it gives the same deck.
    QCOMPARE(journaling.errors, QStringList());
    // The deck has no file name, so its journal is found under the empty name. It is read before
    // the discard below, while it holds what the operations left.
    const Journal::Contents replayed = Journal::read(Journal::pathFor(QString()));
    // Done ahead of the comparisons: a failing one returns from the function, and the next row
    // uses the same path.
    journaling.writer.discard();
    // Paging, searching and an abandoned new card leave nothing to recover; a journal counts as
    // recoverable exactly when the deck is modified.
    QCOMPARE(replayed.status == Journal::Contents::Status::Recoverable, modified);
    // Without a change there is no deck to compare. With one, the deleted cards have to match too,
    // or Restore Deleted Card would answer differently after a recovery.
    if (modified) {
        QCOMPARE(replayed.deck.cards(), deck.cards());
        QCOMPARE(replayed.deck.deletedCards(), deck.deletedCards());
        QCOMPARE(replayed.place.card, cursor.currentCard());
    }
}

// Follows one deck from opening through an edit and an export to a save under another name, and
// looks at each step at what the deck believes to be on disk.
void DeckModelTest::openAndSave()
{
    const QString file = path(QStringLiteral("deck.zlk"));
    writeBytes(file, "Ann\x7f" "Bob\x7f");
    Deck deck;
    const Deck::OpenResult opened = deck.open(file, Deck::Source::Cardfile);
    QVERIFY(opened.ok);
    QCOMPARE(deck.cards(), (QStringList{"Ann", "Bob"}));
    QCOMPARE(deck.cardsOnDisk(), deck.cards());
    QCOMPARE(deck.format(), CardFormat::Ascii);
    QVERIFY(!deck.isModified());

    DeckCursor cursor(deck);
    QCOMPARE(cursor.currentCard(), 0);
    run(cursor, QStringLiteral("type Ann Lee"));
    // The edit is in the deck alone. cardsOnDisk() keeps what was read until a save succeeds, so
    // the two lists differ here.
    QCOMPARE(deck.cardsOnDisk(), (QStringList{"Ann", "Bob"}));
    // A text export is no save of the deck.
    QVERIFY_OK(deck.exportText(path(QStringLiteral("export.txt"))));
    QVERIFY(deck.isModified());
    QCOMPARE(deck.fileName(), file);
    QCOMPARE(deck.cardsOnDisk(), (QStringList{"Ann", "Bob"}));

    // A save under a new name and in another format moves the deck there: name, format and
    // cardsOnDisk() all follow, and deck.zlk is no longer its file.
    QVERIFY_OK(deck.save(path(QStringLiteral("other.zlk")), CardFormat::Utf8));
    QVERIFY(!deck.isModified());
    QCOMPARE(deck.fileName(), path(QStringLiteral("other.zlk")));
    QCOMPARE(deck.format(), CardFormat::Utf8);
    QCOMPARE(deck.cardsOnDisk(), (QStringList{"Ann Lee", "Bob"}));
    // The deck must recognise what it has just written itself, or each save would look like a
    // change by someone else.
    QVERIFY(!deck.changedOnDisk());
}

// An unsaved edit is in the deck when the open fails. If open() cleared the deck before it had
// read the file, that edit would be lost.
void DeckModelTest::failedOpenChangesNothing()
{
    Deck deck(QStringList{"kept"});
    DeckCursor cursor(deck);
    run(cursor, QStringLiteral("type kept and changed"));
    const Deck::OpenResult opened =
            deck.open(path(QStringLiteral("missing.zlk")), Deck::Source::Cardfile);
    QVERIFY(!opened.ok);
    QVERIFY(!opened.errorString.isEmpty());
    QCOMPARE(deck.cards(), QStringList{"kept and changed"});
    QVERIFY(deck.isModified());

    // Nor does a failed save.
    QVERIFY(deck.save(path(QStringLiteral("no/such/folder/deck.zlk")), CardFormat::Utf8).failed());
    QVERIFY(deck.isModified());
    // The name of the failed save must not be taken over, or the deck would seem to belong to a
    // file that was never written.
    QCOMPARE(deck.fileName(), QString());
}

void DeckModelTest::needsAName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("needsName");
    QTest::newRow("an opened cardfile saves into itself")
            << QByteArray("Ann\x7f") << "named.zlk" << int(Deck::Source::Cardfile) << false;
    QTest::newRow("an imported contacts file is never overwritten")
            << QByteArray("BEGIN:VCARD\nFN:Ann\nEND:VCARD\n") << "contacts.vcf"
            << int(Deck::Source::Vcard) << true;
}

void DeckModelTest::needsAName()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(int, source);
    QFETCH(bool, needsName);

    // A deck that was neither opened nor saved has no file yet, so its first save has to ask for a
    // name.
    QVERIFY(Deck().needsFileName());
    writeBytes(path(name), bytes);
    Deck deck;
    QVERIFY(deck.open(path(name), Deck::Source(source)).ok);
    QCOMPARE(deck.needsFileName(), needsName);
}

void DeckModelTest::changedOnDisk()
{
    const QString file = path(QStringLiteral("watched.zlk"));
    writeBytes(file, "Ann\x7f");
    Deck deck;
    QVERIFY(deck.open(file, Deck::Source::Cardfile).ok);
    // Read by its path, the file is exactly what was read.
    QVERIFY(!deck.changedOnDisk());
    // The new content is longer, so the change shows in the size even where two writes fall within
    // one tick of the file's time.
    writeBytes(file, "Ann\x7f" "Eve\x7f");
    QVERIFY(deck.changedOnDisk());
    // The save succeeds although another version stands there, and replaces it: the deck holds Ann
    // alone, so Eve is gone from the file.
    QVERIFY_OK(deck.save(file, CardFormat::Ascii));
    QVERIFY(!deck.changedOnDisk());
}

// Each command changes the folder after the deck has read its file. The paths are relative, and t
// is a scratch name that is moved into place.
void DeckModelTest::whatBecameOfTheFile_data()
{
    using State = Deck::FileCheck::State;
    using Replacement = Deck::FileCheck::Replacement;
    QTest::addColumn<bool>("openedThroughLink");
    QTest::addColumn<QString>("change"); // a shell command run in the deck's folder
    QTest::addColumn<State>("state");
    QTest::addColumn<Replacement>("replacement");
    QTest::addColumn<bool>("readable"); // readFileOnDisk() takes what stands there now

    const Replacement none = Replacement::None;
    QTest::newRow("untouched") << false << "true" << State::Unchanged << none << true;
    // The shell's printf turns \177, octal for 0x7F, into the separator byte. The mv puts another
    // file under the old name rather than writing into the file that was read.
    QTest::newRow("a new version renamed over it")
            << false << "printf 'Ann\\177Eve\\177' > t && mv t deck.zlk" << State::Changed << none << true;
    // The bytes are equal and the file is another one. The check goes by the file's identity and
    // times and doesn't read it, so this counts as changed.
    QTest::newRow("the same bytes written again")
            << false << "cp deck.zlk t && mv t deck.zlk" << State::Changed << none << true;
    // "Bob" overwrites "Ann" and conv=notrunc keeps the separator, so the size stays, and touch -r
    // puts the modification time back. What touch can't set back is the time of the last status
    // change.
    QTest::newRow("changed in place, keeping its size and time")
            << false << "touch -r deck.zlk t && printf 'Bob' | dd of=deck.zlk conv=notrunc status=none && touch -r t deck.zlk"
            << State::Changed << none << true;
    QTest::newRow("removed") << false << "rm deck.zlk" << State::Gone << none << false;
    // The deck was opened at a plain path, so a link found there now is not followed, and the
    // content of private never reaches the deck. With -T, mv replaces the name itself.
    QTest::newRow("replaced by a link")
            << false << "printf 'secret' > private && ln -s private t && mv -T t deck.zlk"
            << State::Replaced << Replacement::SymbolicLink << false;
    // Reading would wait for a writer that never comes, so readFileOnDisk() has to refuse by the
    // type of the file.
    QTest::newRow("replaced by a FIFO") << false << "mkfifo t && mv -T t deck.zlk" << State::Replaced
                                        << Replacement::Fifo << false;
    // A rename can't put a folder over a file, so the file is removed first.
    QTest::newRow("replaced by a folder") << false << "rm deck.zlk && mkdir deck.zlk" << State::Replaced
                                          << Replacement::Directory << false;
    // Here a link was followed from the start, so its new target counts as a new version of the
    // file and may be read. With -n, ln replaces the link itself.
    QTest::newRow("opened through a link that now leads elsewhere")
            << true << "printf 'Eve\\177' > other && ln -sfn other link.zlk" << State::Changed << none
            << true;
    // The link is still there, but what it leads to is missing: the state is Gone, not Replaced.
    QTest::newRow("opened through a link whose file went")
            << true << "rm real.zlk" << State::Gone << none << false;
}

// What the deck sees of its cardfile without reading it, and what it may
// read: a plain file that something else took the place of is not read.
void DeckModelTest::whatBecameOfTheFile()
{
    QFETCH(bool, openedThroughLink);
    QFETCH(QString, change);
    QFETCH(Deck::FileCheck::State, state);
    QFETCH(Deck::FileCheck::Replacement, replacement);
    QFETCH(bool, readable);

    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("deck.zlk"));
    writeBytes(file, "Ann\x7f");
    QString opened = file;
    // The file moves to real.zlk and the link takes its place as the path that is opened. The
    // target is relative, so it is looked up in the link's own folder.
    if (openedThroughLink) {
        QVERIFY(QFile::rename(file, folder.filePath(QStringLiteral("real.zlk"))));
        QVERIFY(QFile::link(QStringLiteral("real.zlk"), folder.filePath(QStringLiteral("link.zlk"))));
        opened = folder.filePath(QStringLiteral("link.zlk"));
    }
    Deck deck;
    QVERIFY(deck.open(opened, Deck::Source::Cardfile).ok);
    // A check straight after opening, also through the link, shows that any other state below
    // comes from the command.
    QCOMPARE(deck.checkFileOnDisk().state, Deck::FileCheck::State::Unchanged);

    QProcess shell;
    shell.setWorkingDirectory(folder.path());
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), change});
    QVERIFY(shell.waitForFinished());
    // A command that failed would leave the file as it was, and the row would then test something
    // else than it says.
    QCOMPARE(shell.exitCode(), 0);

    const Deck::FileCheck check = deck.checkFileOnDisk();
    QCOMPARE(check.state, state);
    QCOMPARE(check.replacement, replacement);
    // Starts empty and has to stay so when the file is refused, so that no cards come out of a
    // read that failed.
    Deck fromDisk;
    const Deck::OpenResult read = deck.readFileOnDisk(&fromDisk);
    QCOMPARE(read.ok, readable);
    if (!readable)
        QCOMPARE(fromDisk.cards(), QStringList());
    // A save of what was seen replaces that, and nothing that comes after.
    QCOMPARE(check.replacingWhatWasSeen.followLinks, openedThroughLink);
}

// Another version comes in while the file is read: the deck knows the file
// as it was when reading began, so that the next look reads the new one.
void DeckModelTest::aVersionThatCameDuringTheReadIsNotMissed()
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("deck.zlk"));
    writeBytes(file, "Version 1\x7f" "Bob\x7f");
    writeBytes(folder.filePath(QStringLiteral("v2")), "Version 2\x7f" "Bob\x7f");
    bool replaced = false;
    // The callback receives the cards while the file is still being read. The first call renames
    // v2 over the file, and the exchange keeps the second from trying again, when v2 is gone. A
    // reader that has the file open goes on reading the old one.
    const Cardfile::ReadResult read = Cardfile::read(file, [&](QString &&) {
        if (!std::exchange(replaced, true))
            QCOMPARE(::rename(qPrintable(folder.filePath(QStringLiteral("v2"))), qPrintable(file)), 0);
    });
    // The read succeeds all the same; changedWhileRead carries the news that the path now holds
    // something else.
    QVERIFY(read.ok);
    QVERIFY(replaced);
    QVERIFY(read.changedWhileRead);
    // Same size: only the stamp taken before the read tells the two apart.
    QCOMPARE(read.fingerprint.size, QFileInfo(file).size());
    QVERIFY(!read.fingerprint.describes(FileStamp::ofPath(file)));
}

void DeckModelTest::lossCountsWhatAFormatCannotHold()
{
    // Not in ASCII are two letters and the emoji in card 1 and one letter in card 3: 4 characters
    // in 2 cards. The emoji takes two UTF-16 units in a QString and counts once.
    const Deck deck(QStringList{"Ann", "\u0416\u0416 \U0001F600", "Bob", "\u0416"});
    const Cardfile::Loss ascii = deck.lossIn(SaveFormat::Ascii);
    QCOMPARE(ascii.characters, qsizetype(4));
    QCOMPARE(ascii.cards, qsizetype(2));
    // Counted from 0, so this is the second card.
    QCOMPARE(ascii.firstCard, 1);
    QVERIFY(deck.lossIn(SaveFormat::Utf8).isEmpty());
}

void DeckModelTest::tooLargeFilesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("source");
    QTest::newRow("cardfile") << "huge.zlk" << int(Deck::Source::Cardfile);
    QTest::newRow("vCard file") << "huge.vcf" << int(Deck::Source::Vcard);
}

void DeckModelTest::tooLargeFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(int, source);
    // Sparse: the test takes no disk space for it.
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that has to be refused. The zero bytes would be
    // no cardfile either, but the error expected is the one about the size.
    QVERIFY(file.resize(LargestCardfileSize + 1));
    file.close();

    Deck deck(QStringList{"kept"});
    const Deck::OpenResult opened = deck.open(path(name), Deck::Source(source));
    QVERIFY(!opened.ok);
    QCOMPARE(opened.errorString,
             QStringLiteral("The file is larger than 512 MB, more than a cardfile holds"));
    QCOMPARE(deck.cards(), QStringList{"kept"});
    QFile::remove(path(name));
}

namespace {

// Keeps the texts a deck reports, as the journal would record them.
class TextRecorder : public DeckListener
{
public:
    // In the order reported. A change that carries no text adds an empty string, which passes the
    // check for separators.
    QStringList texts;
    void deckChanged(const Deck &, const DeckChange &change) override
    {
        texts.append(change.text);
    }
};

} // namespace

// The rows are each way combined with each text, so a new way in the loop below also needs a
// branch in the test.
void DeckModelTest::noCardHoldsTheSeparator_data()
{
    QTest::addColumn<QString>("way");  // how the text enters the deck
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("card"); // the card it becomes

    const QString del{QChar(CardSeparator)};
    struct Text
    {
        const char *name;
        QString text;
        QString card;
    };
    // A separator becomes one space, and neighbours are not merged or trimmed: two in front give
    // two spaces. The last text holds 0x7E, the value just below the separator, and other
    // controls, which have to pass unchanged.
    const QList<Text> texts{
        {"one DEL", "Alice" + del + "Bob", "Alice Bob"},
        {"DELs doubled and at both ends", del + del + "Ann\n" + del, "  Ann\n "},
        {"other controls stay", "Ann\tLee\u2028\x7e\x1f", "Ann\tLee\u2028\x7e\x1f"},
    };
    for (const char *way : {"stored into the card on display", "stored as a new card",
                            "replayed as an update", "replayed as an insertion",
                            "made into a deck", "recovered from a snapshot",
                            "restored after a recovery"}) {
        for (const Text &text : texts)
            QTest::addRow("%s, %s", way, text.name) << way << text.text << text.card;
    }
}

void DeckModelTest::noCardHoldsTheSeparator()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QString, card);

    Deck deck(QStringList{"first", "second"});
    DeckCursor cursor(deck);
    TextRecorder recorder;
    // The subscription has to be kept in a variable: the recorder hears changes as long as that
    // object lives.
    const DeckSubscription recording = deck.subscribe(&recorder);
    // Set by the branch that matches. A way without a branch would leave -1, which is no valid
    // index for the comparison at the end.
    int index = -1;
    if (way == "stored into the card on display") {
        cursor.showCard(1);
        QCOMPARE(cursor.storeText(text), DeckCursor::Stored::Updated);
        index = 1;
    } else if (way == "stored as a new card") {
        // The cursor begins on card 0, so the new card goes in behind it, as number 1.
        cursor.beginNewCard();
        QCOMPARE(cursor.storeText(text), DeckCursor::Stored::Inserted);
        index = 1;
    } else if (way == "replayed as an update") {
        // The path a journal takes when it is replayed: the change goes straight to the deck,
        // without a cursor in front that could clean the text.
        QVERIFY(deck.apply(DeckChange{DeckChange::Kind::Updated, 0, text}));
        index = 0;
    } else if (way == "replayed as an insertion") {
        // 2 is the size of the deck, so the card is added at the end.
        QVERIFY(deck.apply(DeckChange{DeckChange::Kind::Inserted, 2, text}));
        index = 2;
    } else if (way == "made into a deck") {
        // The text comes in through the constructor here, not as a change to a deck that exists.
        deck = Deck(QStringList{"first", text});
        index = 1;
    } else if (way == "recovered from a snapshot") {
        Deck::Snapshot snapshot;
        snapshot.cards = QStringList{text, "second"};
        deck = Deck::fromSnapshot(snapshot);
        index = 0;
    } else if (way == "restored after a recovery") {
        Deck::Snapshot snapshot;
        snapshot.cards = QStringList{"first"};
        // The separator is in a deleted card, out of sight of cards() until the restore puts it
        // back at 1, the place stored with it.
        snapshot.deleted = {DeletedCard{1, text}};
        deck = Deck::fromSnapshot(snapshot);
        QCOMPARE(deck.restoreDeletedCard(), 1);
        index = 1;
    }
    QCOMPARE(deck.cards().at(index), card);
    // A change is told as the deck holds it, so the journal records no separator either.
    for (const QString &told : std::as_const(recorder.texts))
        QVERIFY(!told.contains(CardSeparator));
}

void DeckModelTest::tooLargeSaveChangesNothing()
{
    const QString file = path(QStringLiteral("legacy.zlk"));
    const QByteArray oldContent("Old card\x7f");
    writeBytes(file, oldContent);
    // Read from a legacy cardfile of 200 MB, three bytes a character in UTF-8.
    Deck::Snapshot snapshot;
    // Each card is 2^20 euro signs of 3 bytes, 3 MB in UTF-8, so 200 of them take 600 MB. In
    // memory the entries share one string of 2 MB, as QString is implicitly shared.
    snapshot.cards = QStringList(200, QString(qsizetype(1) << 20, u'\u20ac'));
    snapshot.fileName = file;
    snapshot.format = CardFormat::Ascii;
    Deck deck = Deck::fromSnapshot(snapshot);
    // A deck made from a snapshot counts as unsaved, even though it has a file name.
    QVERIFY(deck.isModified());

    const Status saved = deck.save(file, CardFormat::Utf8);
    QVERIFY(saved.failed());
    // The 600 MB of text and the separators come to a little over 600, which is reported as 601.
    QCOMPARE(saved.reason(), QStringLiteral("Saved in the UTF-8 format, the cardfile would take 601 MB, "
                                    "more than the 512 MB that Zelk can open; nothing was "
                                    "written"));
    // The size has to be known before the old file is touched; otherwise a refused save would
    // already have damaged it.
    QCOMPARE(readBytes(file), oldContent);
    // A plain comparison: a failing QCOMPARE would try to print cards of a million characters.
    QVERIFY(deck.cards() == snapshot.cards);
    QVERIFY(deck.isModified());
    QCOMPARE(deck.fileName(), file);
    QCOMPARE(deck.format(), CardFormat::Ascii);
}

// Another hand changes the deck (a second cursor, a merge, a reload): the
// cursor stays on its card, or on the place of the card it composes.
void DeckModelTest::cursorFollowsOthersChanges_data()
{
    // Either card or newCardPos is -1: the cursor stands on a card or composes a new one. For
    // composing rows matchKept is false and just skips the last check.
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("newCardPos");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedCard");
    QTest::addColumn<int>("expectedNewCardPos");
    QTest::addColumn<bool>("matchKept");

    using K = DeckChange::Kind;
    // The deck is A B C D E; the cursor's hit begins at 0 in its card.
    QTest::newRow("inserted before") << 2 << -1 << int(K::Inserted) << 0 << 3 << -1 << true;
    // The inserted card takes number 2 and pushes the cursor's card C to 3. A new card's place
    // behaves differently: see the row with both at 3, where the place stays.
    QTest::newRow("inserted at its place") << 2 << -1 << int(K::Inserted) << 2 << 3 << -1 << true;
    QTest::newRow("inserted after") << 2 << -1 << int(K::Inserted) << 3 << 2 << -1 << true;
    QTest::newRow("deleted before") << 2 << -1 << int(K::Deleted) << 1 << 1 << -1 << true;
    QTest::newRow("deleted after") << 2 << -1 << int(K::Deleted) << 4 << 2 << -1 << true;
    // D moves up to number 2, so the number stays while the card is another one. The hit was in C
    // and goes with it.
    QTest::newRow("its own card deleted: the next") << 2 << -1 << int(K::Deleted) << 2 << 2 << -1 << false;
    QTest::newRow("the last card deleted: the new last") << 4 << -1 << int(K::Deleted) << 4 << 3 << -1 << false;
    QTest::newRow("its card updated: the hit goes") << 2 << -1 << int(K::Updated) << 2 << 2 << -1 << false;
    QTest::newRow("another card updated") << 2 << -1 << int(K::Updated) << 3 << 2 << -1 << true;
    // Two changes reach the cursor: the deletion moves it from 2 to 1 and the restore back to 2.
    // The hit has to survive both.
    QTest::newRow("deleted and restored before") << 2 << -1 << int(K::Restored) << 0 << 2 << -1 << true;
    QTest::newRow("new card, inserted before its place") << -1 << 3 << int(K::Inserted) << 1 << -1 << 4 << false;
    QTest::newRow("new card, inserted at its place") << -1 << 3 << int(K::Inserted) << 3 << -1 << 3 << false;
    QTest::newRow("new card, deleted before its place") << -1 << 3 << int(K::Deleted) << 0 << -1 << 2 << false;
    // Place 3 is the gap behind card 2. With that card gone the gap closes up to 2, behind card 1.
    QTest::newRow("new card, the card it follows deleted") << -1 << 3 << int(K::Deleted) << 2 << -1 << 2 << false;
}

void DeckModelTest::cursorFollowsOthersChanges()
{
    QFETCH(int, card);
    QFETCH(int, newCardPos);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, expectedCard);
    QFETCH(int, expectedNewCardPos);
    QFETCH(bool, matchKept);

    Deck deck(QStringList{"A", "B", "C", "D", "E"});
    DeckCursor cursor(deck);
    // The change is made through this second cursor, so the first can learn of it from the deck
    // alone.
    DeckCursor other(deck);
    if (card >= 0) {
        cursor.showCard(card);
        // The text searched for is the whole card, so the hit begins at 0 of the card on display
        // and the cursor doesn't leave it.
        QCOMPARE(cursor.findNext(deck.cards().at(card), false, false).position, 0);
        QCOMPARE(cursor.currentCard(), card);
    } else {
        // A new card goes behind the card on display, so showing card 2 first gives place 3.
        cursor.showCard(newCardPos - 1);
        cursor.beginNewCard();
    }
    const QString text = QStringLiteral("X");
    switch (DeckChange::Kind(kind)) {
    case DeckChange::Kind::Inserted:
        other.showCard(index - 1);
        other.beginNewCard();
        QCOMPARE(other.storeText(text), DeckCursor::Stored::Inserted);
        break;
    case DeckChange::Kind::Deleted:
        other.showCard(index);
        QVERIFY(other.deleteCurrentCard());
        break;
    case DeckChange::Kind::Updated:
        other.showCard(index);
        QCOMPARE(other.storeText(text), DeckCursor::Stored::Updated);
        break;
    case DeckChange::Kind::Restored:
        // Deletes the card and brings it back, since a restore needs a deleted card. The answer
        // has to be the place it was taken from.
        other.showCard(index);
        QVERIFY(other.deleteCurrentCard());
        QCOMPARE(other.restoreDeletedCard(), index);
        break;
    default:
        QFAIL("no such row");
    }
    QCOMPARE(cursor.currentCard(), expectedCard);
    QCOMPARE(cursor.newCardPosition(), expectedNewCardPos);
    if (card >= 0)
        QCOMPARE(cursor.matchPos() == 0, matchKept);
    // What the cursor stands on is still the card it stood on, when that card is there.
    if (matchKept)
        QCOMPARE(deck.cards().at(cursor.currentCard()), QString(QChar(u'A' + card)));
}

void DeckModelTest::everyListenerHearsEachChange()
{
    struct Log : DeckListener
    {
        QStringList heard;
        // The size is asked during the call, so the log also shows that listeners are told after
        // the deck has changed: an insertion into two cards is heard with a size of 3.
        void deckChanged(const Deck &deck, const DeckChange &change) override
        {
            heard.append(QStringLiteral("%1 %2 of %3").arg(int(change.kind)).arg(change.index).arg(deck.size()));
        }
    };
    // Held in an optional so that the deck can be destroyed near the end while a subscription to
    // it still exists.
    std::optional<Deck> deck(std::in_place, QStringList{"A", "B"});
    // The logs are declared before the subscriptions and so destroyed after them; no subscription
    // is left with a listener that is gone.
    Log first;
    Log second;
    Log third;
    DeckSubscription firstHears = deck->subscribe(&first);
    std::optional<DeckSubscription> secondHears(deck->subscribe(&second));
    // One that ends at once hears nothing.
    { const DeckSubscription ended = deck->subscribe(&third); }
    QVERIFY(deck->insertCard(2, QStringLiteral("C")));
    QVERIFY(deck->deleteCard(0));
    // A number outside the deck is refused and reported to nobody: the expected log has no line
    // for it.
    QVERIFY(!deck->deleteCard(5));
    QCOMPARE(deck->restoreDeletedCard(), 0);
    QVERIFY(deck->updateCard(1, QStringLiteral("b")));
    // Ended before the document is replaced, so the second log lacks the last line that the first
    // one has.
    secondHears.reset();
    deck->replaceDocument(Deck(QStringList{"Z"}));
    // Kind, index and size after the change: C inserted at 2, A deleted at 0 and restored there,
    // card 1 updated. The kinds are the enumerators as numbers, so reordering DeckChange::Kind
    // changes this text.
    const QStringList expected{"1 2 of 3", "2 0 of 2", "3 0 of 3", "0 1 of 3"};
    QCOMPARE(second.heard, expected);
    // Replacing the document is one change without an index, hence -1, and the size is that of the
    // new deck.
    QCOMPARE(first.heard, expected + QStringList{"4 -1 of 1"});
    QCOMPARE(third.heard, QStringList());
    // A deck assigned keeps its listeners; a copy has none of its own.
    Deck copy = *deck;
    QVERIFY(copy.insertCard(0, QStringLiteral("Y")));
    // The count is still five, so the card inserted into the copy was not heard by a listener of
    // the original.
    QCOMPARE(first.heard.size(), expected.size() + 1);
    // A subscription that outlives its deck ends without it.
    deck.reset();
    // The deck is already destroyed here, so end() has to know that without touching it.
    firstHears.end();
}

// Five cards have six gaps: gap 0 is in front of card 0 and gap 5 behind card 4. Each list gives
// the new place at the old number, with -1 for a card that is gone.
void DeckModelTest::anIndexFollowsAChange_data()
{
    using Kind = DeckChange::Kind;
    QTest::addColumn<DeckChange::Kind>("kind");
    QTest::addColumn<int>("at");
    QTest::addColumn<QList<int>>("cards"); // where cards 0 to 4 stand after the change
    QTest::addColumn<QList<int>>("gaps");  // where gaps 0 to 5 stand after it
    // The deck has five cards before the change.
    QTest::newRow("a card updated") << Kind::Updated << 2 << QList<int>{0, 1, 2, 3, 4}
                                    << QList<int>{0, 1, 2, 3, 4, 5};
    // Card 2 moves to 3, but gap 2 stays: it belongs to card 1 in front of it, and the inserted
    // card comes behind it.
    QTest::newRow("a card inserted at 2")
            << Kind::Inserted << 2 << QList<int>{0, 1, 3, 4, 5} << QList<int>{0, 1, 2, 4, 5, 6};
    QTest::newRow("a card restored at the end")
            << Kind::Restored << 5 << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 2, 3, 4, 5};
    // Gaps 2 and 3 stood on either side of the deleted card and fall together at 2.
    QTest::newRow("card 2 deleted")
            << Kind::Deleted << 2 << QList<int>{0, 1, -1, 2, 3} << QList<int>{0, 1, 2, 2, 3, 4};
    QTest::newRow("three cards inserted together at 2")
            << Kind::InsertedCards << 2 << QList<int>{0, 1, 5, 6, 7} << QList<int>{0, 1, 2, 6, 7, 8};
    // No old card can be found again among other cards. A gap keeps its number as far as the new
    // deck reaches, so 4 and 5 are cut down to 3.
    QTest::newRow("other cards altogether, three of them")
            << Kind::Reset << -1 << QList<int>{-1, -1, -1, -1, -1} << QList<int>{0, 1, 2, 3, 3, 3};
}

// One rule for every place that stands in a deck: a card keeps its own
// place, and a gap stays behind the card it followed.
void DeckModelTest::anIndexFollowsAChange()
{
    QFETCH(DeckChange::Kind, kind);
    QFETCH(int, at);
    QFETCH(QList<int>, cards);
    QFETCH(QList<int>, gaps);
    const QStringList together{"X", "Y", "Z"};
    // The list is filled for InsertedCards alone. Its length, 3, is how far the places behind the
    // insertion move.
    const DeckChange change{kind, at, QString(),
                            kind == DeckChange::Kind::InsertedCards ? together : QStringList()};
    // Worked out from the five cards before the change: three more, replaced by three, one fewer,
    // the same, or one more for an insertion or a restore.
    const int sizeAfter = kind == DeckChange::Kind::InsertedCards ? 8
            : kind == DeckChange::Kind::Reset                      ? 3
            : kind == DeckChange::Kind::Deleted             ? 4
            : kind == DeckChange::Kind::Updated             ? 5
                                                            : 6;
    QList<int> cardsAfter;
    for (int card = 0; card < 5; ++card)
        cardsAfter.append(CardIndex::afterChange(card, change));
    QList<int> gapsAfter;
    for (int gap = 0; gap <= 5; ++gap)
        gapsAfter.append(CardIndex::gapAfterChange(gap, change, sizeAfter));
    QCOMPARE(cardsAfter, cards);
    QCOMPARE(gapsAfter, gaps);
    // -1 stands for no place and has to stay so under each kind of change, rather than be counted
    // up to card 0.
    QCOMPARE(CardIndex::afterChange(-1, change), -1);
    QCOMPARE(CardIndex::gapAfterChange(-1, change, sizeAfter), -1);
}

// A large list freed on a thread of its own while another list, and the
// deck that took its place, still hold some of its cards: those stay whole
// (the sanitizer run would see any card freed twice or read after).
void DeckModelTest::aListFreedLaterLeavesSharedCardsWhole()
{
    QStringList large;
    for (int i = 0; i < 200000; ++i)
        large.append(QStringLiteral("Card %1").arg(i));
    // Copies of the entries, not of the text: these 1000 strings share their data with the large
    // list until one side lets go.
    const QStringList kept = large.mid(1000, 1000);
    QStringList handed = large;
    // Drops the second reference to the list, so that freeing the one handed over really releases
    // the cards instead of just lowering a count.
    large = QStringList();
    LaterFree::cards(std::move(handed));
    // The list has to be taken over whole; cards left here would be freed on this thread after
    // all.
    QVERIFY(handed.isEmpty());
    // Reads the kept cards again and again, because the other thread may still be freeing the rest
    // while the first rounds run.
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(kept.at(i), QStringLiteral("Card %1").arg(1000 + i));
    }
}

QTEST_GUILESS_MAIN(DeckModelTest)
#include "tst_deckmodel.moc"
