// The cardfile as a whole, through the window: open, save, save as with its
// formats and conversion questions, new cardfile, close, and failures that
// must leave everything as it was.

#include "windowtest.h"

#include <QCloseEvent>
#include <QMimeData>
#include <QUrl>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "core/base/safewrite.h"
#include "core/document/cardfilestore.h"
#include "core/format/cardfile.h"

#include <unistd.h>

namespace {

// Drives the main window through its open, save, close, merge and drop commands and checks what
// ends up on disk, in the deck and on the message line. A test first writes its cardfiles into one
// temporary folder and starts a window on them. It then queues the answers that the scripted
// dialogs will give, triggers a command, and compares bytes, cards, title, format and modified
// flag. Answers must be queued before the trigger, because the command runs its dialogs before it
// returns. The folder outlives the single test, so tests that look for a file's absence or reuse a
// name clear it first.
const QByteArray Marker("\b\a\a Zelk UTF-8 Format \a\a\b");
const QString AsciiFilter = QStringLiteral("Zelk ASCII format (*.zlk)");
const QString Utf8Filter = QStringLiteral("Zelk UTF-8 format (*.zlk)");
const QString TextFilter = QStringLiteral("Text file (*.txt)");
// The two filter lists differ only in which cardfile format stands first. The rows below expect
// the ASCII one first for a deck read from an ASCII file, and the UTF-8 one first for a UTF-8 deck
// or a new one.
const QString AsciiFirst = QStringLiteral(
    "Zelk ASCII format (*.zlk);;Zelk UTF-8 format (*.zlk);;Text file (*.txt)");
const QString Utf8First = QStringLiteral(
    "Zelk UTF-8 format (*.zlk);;Zelk ASCII format (*.zlk);;Text file (*.txt)");

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a partner ending
// in _data runs once for each row of that partner. The runs share this one object, so whatever a
// row leaves in the folder is still there for the next row and the next test.
class DocumentsTest : public WindowTestCase
{
    Q_OBJECT

private slots:

    void fileDialogsSayWhatTheyOpen_data();
    void fileDialogsSayWhatTheyOpen();
    void saveAsFormats_data();
    void saveAsFormats();
    void saveOfANewDeckAsksForAName();
    void saveKeepsTheFormatAndAsksBeforeLosingCharacters();
    void textExportLeavesTheCardfileAlone();
    void openAsksAboutUnsavedChanges_data();
    void openAsksAboutUnsavedChanges();
    void newCardfile_data();
    void newCardfile();
    void closeAsksAboutUnsavedChanges_data();
    void closeAsksAboutUnsavedChanges();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void saveTooLargeToOpenIsRefused();
    void fileChangedOnDisk_data();
    void fileChangedOnDisk();
    void failedReadChangesNothing();
    void invalidUtf8IsReported();
    void hugeFileIsRefused();
    void binaryFileReadsAsCards();
    void emptyCardfileClearsTheEditor();
    void interruptedSaveIsOfferedBack_data();
    void interruptedSaveIsOfferedBack();
    void longPathsAreShortenedInBoxes_data();
    void longPathsAreShortenedInBoxes();
    void waitCursorIsRestored_data();
    void waitCursorIsRestored();
    void droppedFilesOpenOrMerge_data();
    void droppedFilesOpenOrMerge();

private:
    // Removed with its contents when the test object is destroyed, not between tests or rows.
    QTemporaryDir files;

    // Only joins the name to the folder. Nothing is created, so a name such as "sub/deck.zlk"
    // needs its folder made beforehand.
    QString path(const QString &name) const { return files.filePath(name); }
    // A window that opened the given cardfile bytes (or none).
    void start(const QByteArray &cardfile = QByteArray(), const QString &name = "deck.zlk");
};

void DocumentsTest::fileDialogsSayWhatTheyOpen_data()
{
    QTest::addColumn<QString>("action");
    // A null title is expected for Open, where the program sets none. It still takes up the first
    // place in the compared list.
    QTest::addColumn<QString>("title"); // empty: the dialog's own
    QTest::newRow("Open") << "openAction" << QString();
    QTest::newRow("Merge Cardfile") << "mergeCardfileAction" << QStringLiteral("Merge Cardfile");
}

// Both read cardfiles and vCard files, and offer those first.
void DocumentsTest::fileDialogsSayWhatTheyOpen()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    start(QByteArray("Ann\x7f"));
    dialogs.openNames.push_back(QString()); // the user cancels
    probe->trigger(probe->child<QAction>(action.toLatin1().constData()));
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().kind, QStringLiteral("open"));
    // The recorded text holds the title and then the filters, joined by ";;". Splitting it must
    // therefore give exactly five parts in this order, the first of them empty for Open.
    QCOMPARE(dialogs.asked.first().text.split(QStringLiteral(";;")),
             (QStringList{title, "Cardfiles and vCard files (*.zlk *.vcf)", "Cardfiles (*.zlk)",
                          "vCard files (*.vcf)", "All files (*)"}));
    // A cancelled dialog must leave the deck as it was.
    QCOMPARE(probe->cards(), QStringList{"Ann"});
    QCOMPARE(dialogs.unexpected, 0);
}

void DocumentsTest::start(const QByteArray &cardfile, const QString &name)
{
    QStringList arguments;
    // Tests for null, not for empty: the default argument starts the window with no file, while a
    // non-null array of no bytes would still be written and opened as an empty cardfile.
    if (!cardfile.isNull()) {
        writeBytes(path(name), cardfile);
        arguments.append(path(name));
    }
    startWith(arguments);
}

void DocumentsTest::saveAsFormats_data()
{
    QTest::addColumn<QByteArray>("cardfile");   // null: a new deck
    QTest::addColumn<QString>("extraCard");     // typed as a new card first
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expectedFilters");
    // Holds only message boxes; the save dialog itself is checked through expectedFilters. Each
    // entry is compared as a prefix, so a row may give a few words or the complete text.
    QTest::addColumn<QStringList>("expectedBoxes"); // first words of each box
    // 0 means that no button is queued, for the rows that expect no box.
    QTest::addColumn<int>("answer");                // for the conversion box
    // A null array also selects the cancelled branch of the checks, where the title, the modified
    // flag and the message are compared instead of the file.
    QTest::addColumn<QByteArray>("expectedBytes");  // null: nothing written
    QTest::addColumn<CardFormat>("expectedFormat");

    // The literals are split because a hex escape takes in every hex digit that follows: in
    // "\x7fBob" the B would become part of the escape. The byte 0x7f ends each card.
    const QByteArray ascii("Caf\xe9\x7f" "Bob\x7f");
    // The same two cards as above: the marker stands as a first record with its own 0x7f, and the
    // one byte e9 becomes the two bytes c3 a9.
    const QByteArray utf8 = Marker + "\x7f" "Caf\xc3\xa9\x7f" "Bob\x7f";

    QTest::newRow("new deck as UTF-8: explanation only")
        << QByteArray() << "Bob" << Utf8Filter << Utf8First << QStringList{"Two Zelk"}
        << int(QMessageBox::Ok) << QByteArray(Marker + "\x7f" "Bob\x7f") << CardFormat::Utf8;
    QTest::newRow("new deck as ASCII: explanation only")
        << QByteArray() << "Bob" << AsciiFilter << Utf8First << QStringList{"Two Zelk"}
        << int(QMessageBox::Ok) << QByteArray("Bob\x7f") << CardFormat::Ascii;
    QTest::newRow("ASCII to UTF-8 always warns")
        << ascii << QString() << Utf8Filter << AsciiFirst
        << QStringList{"This operation will convert the cardfile from the local default"}
        << int(QMessageBox::Ok) << utf8 << CardFormat::Utf8;
    // Accepting the save dialog is not enough to change the deck: when the conversion box is
    // cancelled, the format stays ASCII and no file appears.
    QTest::newRow("ASCII to UTF-8 cancelled")
        << ascii << QString() << Utf8Filter << AsciiFirst
        << QStringList{"This operation will convert the cardfile from the local default"}
        << int(QMessageBox::Cancel) << QByteArray() << CardFormat::Ascii;
    // The é exists in the ASCII format's character set as one byte, so nothing is lost and no box
    // may come up. The marker record disappears from the written file.
    QTest::newRow("UTF-8 to ASCII of encodable cards asks nothing")
        << utf8 << QString() << AsciiFilter << Utf8First << QStringList{} << 0 << ascii
        << CardFormat::Ascii;
    const QString cyrillicLoss = QStringLiteral(
            "1 character cannot be stored in the ASCII format. It is in card 3, "
            "\"\u0416\".\nDo you want to save in the ASCII format anyway?\n\nYes writes each of "
            "them as \"?\", No saves the cardfile in the UTF-8 format instead.");
    QTest::newRow("UTF-8 to ASCII of a Cyrillic card warns")
        << QByteArray(utf8 + "\xd0\x96\x7f") << QString() << AsciiFilter << Utf8First
        << QStringList{cyrillicLoss} << int(QMessageBox::Yes) << QByteArray(ascii + "?\x7f")
        << CardFormat::Ascii;
    // No is not a refusal here: the file is written to the chosen name, but in UTF-8 and with the
    // character intact, although the ASCII filter was picked.
    QTest::newRow("UTF-8 to ASCII, or UTF-8 instead")
        << QByteArray(utf8 + "\xd0\x96\x7f") << QString() << AsciiFilter << Utf8First
        << QStringList{cyrillicLoss} << int(QMessageBox::No)
        << QByteArray(utf8 + "\xd0\x96\x7f") << CardFormat::Utf8;
    QTest::newRow("UTF-8 to ASCII cancelled")
        << QByteArray(utf8 + "\xd0\x96\x7f") << QString() << AsciiFilter << Utf8First
        << QStringList{cyrillicLoss} << int(QMessageBox::Cancel) << QByteArray()
        << CardFormat::Utf8;
    // Two boxes in a row, first the explanation of the formats and then the loss. After the Cancel
    // the deck has still never been saved, so its format must stay None and not become the one
    // that was picked.
    QTest::newRow("new deck as ASCII with a Cyrillic card warns")
        << QByteArray() << "\u0416" << AsciiFilter << Utf8First
        << QStringList{"Two Zelk", "1 character cannot be stored in the ASCII format. "
                                   "It is in card 1, \"\u0416\"."}
        << int(QMessageBox::Cancel) << QByteArray() << CardFormat::None;
    QTest::newRow("keeping UTF-8 asks nothing")
        << utf8 << QString() << Utf8Filter << Utf8First << QStringList{} << 0 << utf8
        << CardFormat::Utf8;
}

void DocumentsTest::saveAsFormats()
{
    QFETCH(QByteArray, cardfile);
    QFETCH(QString, extraCard);
    QFETCH(QString, filter);
    QFETCH(QString, expectedFilters);
    QFETCH(QStringList, expectedBoxes);
    QFETCH(int, answer);
    QFETCH(QByteArray, expectedBytes);
    QFETCH(CardFormat, expectedFormat);

    start(cardfile);
    if (!extraCard.isEmpty()) {
        probe->newCardAction()->trigger();
        probe->typeIntoEditor(extraCard);
    }
    const QString target = path("saved.zlk");
    // An earlier row may have written the same name, which would make the check for a file that
    // must not exist fail.
    QFile::remove(target);
    // Clears what was recorded while the window started, so that the loop below sees only the
    // dialogs of Save As.
    dialogs.reset();
    dialogs.saveNames.emplace_back(target, filter);
    if (answer != 0)
        dialogs.buttons.push_back(QMessageBox::StandardButton(answer));
    // Taken before the command, since a cancelled row must find both the flag and the title
    // unchanged, whatever they were for that row's deck.
    const bool wasModified = window->isWindowModified();
    const QString titleBefore = window->windowTitle();

    probe->saveAsAction()->trigger();

    QStringList boxes;
    // A save dialog records its filter list as its text, and a message box records its words. The
    // two are told apart by kind.
    for (const auto &asked : std::as_const(dialogs.asked)) {
        if (asked.kind == "save")
            QCOMPARE(asked.text, expectedFilters);
        else
            boxes.append(asked.text);
    }
    // The counts must agree before the loop indexes both lists; a box too many or too few fails
    // here.
    QCOMPARE(boxes.size(), expectedBoxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(boxes.at(i).startsWith(expectedBoxes.at(i)), qPrintable(boxes.at(i)));
    QCOMPARE(probe->fileFormat(), expectedFormat);

    if (expectedBytes.isNull()) {
        QVERIFY(!QFile::exists(target));
        QCOMPARE(probe->message(), QStringLiteral("Save As operation cancelled"));
        QCOMPARE(window->windowTitle(), titleBefore);
        QCOMPARE(window->isWindowModified(), wasModified);
    } else {
        QCOMPARE(readBytes(target), expectedBytes);
        QCOMPARE(probe->currentFileName(), target);
        // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as it was
        // set, so it is there for a saved deck as well.
        QCOMPARE(window->windowTitle(), QStringLiteral("Zelk - saved.zlk[*]"));
        QVERIFY(!window->isWindowModified());
        QCOMPARE(probe->message(),
                 QStringLiteral("Saved \"%1\" (%2 format)")
                     .arg(target, expectedFormat == CardFormat::Utf8 ? "UTF-8" : "ASCII"));
    }
}

void DocumentsTest::saveOfANewDeckAsksForAName()
{
    start();
    probe->newCardAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("Ann"));
    // Cancelled twice: the explanation comes again each time.
    for (int i = 0; i < 2; ++i) {
        // An empty name stands for a save dialog that was cancelled.
        dialogs.saveNames.emplace_back(QString(), QString());
        probe->saveAction()->trigger();
    }
    // Each of the two tries brings the explanation and then the save dialog. Entries 0 and 1
    // belong to the first try, 2 and 3 to the second.
    QCOMPARE(dialogs.asked.size(), 4);
    QVERIFY(dialogs.asked.at(2).text.startsWith(QStringLiteral("Two Zelk file formats")));
    // A new deck has no file and so no folder to propose, and a cancelled try must not leave one
    // behind.
    QCOMPARE(dialogs.asked.at(3).directory, QString());
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("Ann")});
}

void DocumentsTest::saveKeepsTheFormatAndAsksBeforeLosingCharacters()
{
    start(QByteArray("Ann\x7f"));
    // Without this the text would go in front: typing into a freshly opened deck starts at the
    // beginning of its first card.
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" \u0416"));

    // The first save is refused at the loss question. The file must keep its old bytes and the
    // deck its edit, so that the second save below meets the same question again.
    dialogs.buttons.push_back(QMessageBox::Cancel);
    probe->saveAction()->trigger();
    QCOMPARE(probe->message(), QStringLiteral("Save operation cancelled"));
    QCOMPARE(readBytes(path("deck.zlk")), QByteArray("Ann\x7f"));
    QVERIFY(window->isWindowModified());

    dialogs.buttons.push_back(QMessageBox::Yes);
    probe->saveAction()->trigger();
    QCOMPARE(readBytes(path("deck.zlk")), QByteArray("Ann ?\x7f"));
    QCOMPARE(probe->message(), QStringLiteral("Saved \"%1\" (ASCII format)").arg(path("deck.zlk")));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(probe->fileFormat(), CardFormat::Ascii);
}

void DocumentsTest::textExportLeavesTheCardfileAlone()
{
    start(Marker + "\x7f" "Caf\xc3\xa9\nParis\x7f" "Bob\x7f");
    // The first card is on display, so the new one goes in behind it and not at the end. Both the
    // export and the later save show the order "Café", "Eve", "Bob".
    probe->newCardAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("Eve"));
    const QString title = window->windowTitle();
    dialogs.saveNames.emplace_back(path("export.txt"), TextFilter);
    probe->saveAsAction()->trigger();

    // The export has no marker and no 0x7f. Each card ends with a newline, and a line of 46
    // underscores and an empty line stand between two cards, with none after the last. The é is
    // still written as UTF-8.
    QCOMPARE(readBytes(path("export.txt")),
             QByteArray("Caf\xc3\xa9\nParis\n") + QByteArray(46, '_') + "\n\nEve\n"
                 + QByteArray(46, '_') + "\n\nBob\n");
    QCOMPARE(probe->message(), QStringLiteral("Saved \"%1\" (txt format)").arg(path("export.txt")));
    QCOMPARE(window->windowTitle(), title);
    // The export does not count as a save: the new card is still missing from the cardfile, so the
    // modified flag, the title, the format and the file name must all stay with the deck.
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->fileFormat(), CardFormat::Utf8);
    QCOMPARE(probe->currentFileName(), path("deck.zlk"));
    // The exported text file must not enter the recent files either.
    QCOMPARE(settings.get("recentFileList").toStringList(), QStringList{path("deck.zlk")});

    // A later save writes the cardfile again, without a question.
    probe->saveAction()->trigger();
    QCOMPARE(readBytes(path("deck.zlk")),
             Marker + "\x7f" "Caf\xc3\xa9\nParis\x7f" "Eve\x7f" "Bob\x7f");
}

void DocumentsTest::openAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    // The file of the deck that was being edited, not of the one that gets opened.
    QTest::addColumn<QByteArray>("deckOnDisk"); // after the command

    QTest::newRow("Yes saves, then opens") << int(QMessageBox::Yes) << true
                                           << QByteArray("Ann edited\x7f");
    QTest::newRow("No discards, then opens") << int(QMessageBox::No) << true
                                             << QByteArray("Ann\x7f");
    QTest::newRow("Cancel stays") << int(QMessageBox::Cancel) << false << QByteArray("Ann\x7f");
}

void DocumentsTest::openAsksAboutUnsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QFETCH(QByteArray, deckOnDisk);

    writeBytes(path("other.zlk"), "Zed\x7f");
    start(QByteArray("Ann\x7f"));
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" edited"));

    dialogs.buttons.push_back(QMessageBox::StandardButton(answer));
    // The open dialog is reached only when the first question lets the command go on, so the
    // Cancel row queues no name.
    if (opened)
        dialogs.openNames.push_back(path("other.zlk"));
    probe->openAction()->trigger();

    QVERIFY(dialogs.asked.first().text.startsWith(QStringLiteral("The document has been modified.")));
    // With Yes the edit must be on disk before the other deck takes its place; with No and Cancel
    // the file keeps "Ann".
    QCOMPARE(readBytes(path("deck.zlk")), deckOnDisk);
    if (opened) {
        QCOMPARE(probe->cards(), QStringList{QStringLiteral("Zed")});
        QCOMPARE(probe->message(), QStringLiteral("Opened \"%1\" (ASCII Format)").arg(path("other.zlk")));
        QVERIFY(!window->isWindowModified());
    } else {
        // Cancel must keep the edit itself, not just the old deck.
        QCOMPARE(probe->cards(), QStringList{QStringLiteral("Ann edited")});
        QVERIFY(window->isWindowModified());
    }
}

void DocumentsTest::newCardfile_data()
{
    QTest::addColumn<QString>("deck");   // "file", "lost" (its folder vanishes) or "new"
    QTest::addColumn<int>("saveAnswer"); // to the unsaved-changes question
    QTest::addColumn<int>("newAnswer");  // to the new-cardfile box; 0: not asked
    QTest::newRow("Cancel to saving stops")
        << "file" << int(QMessageBox::Cancel) << 0;
    // The folder is removed after the edit, so the Yes cannot be carried out. Going on to the new
    // cardfile would then lose the edit.
    QTest::newRow("Yes, and the save fails, stops")
        << "lost" << int(QMessageBox::Yes) << 0;
    // A deck without a file brings up the save dialog, and this row picks the text filter there.
    // The export is written, yet the command stops, because the deck itself is still unsaved.
    QTest::newRow("Yes with a text export stops")
        << "new" << int(QMessageBox::Yes) << 0;
    QTest::newRow("Yes saves, then Ok")
        << "file" << int(QMessageBox::Yes) << int(QMessageBox::Ok);
    QTest::newRow("No, then Ok")
        << "file" << int(QMessageBox::No) << int(QMessageBox::Ok);
    QTest::newRow("No, then Cancel keeps the deck")
        << "file" << int(QMessageBox::No) << int(QMessageBox::Cancel);
}

void DocumentsTest::newCardfile()
{
    QFETCH(QString, deck);
    QFETCH(int, saveAnswer);
    QFETCH(int, newAnswer);

    // The row that loses its folder deletes it, so each row makes it again. mkpath also succeeds
    // when the folder is already there.
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("sub")));
    const QString cardfile = path("sub/deck.zlk");
    // The "x" is typed at the start of the first card, which gives "xAnn". A new deck has only the
    // card that was typed, so its list is replaced below.
    QStringList edited{"xAnn", "Bob"};
    if (deck == "new") {
        start();
        probe->newCardAction()->trigger();
        edited = QStringList{"x"};
        QFile::remove(path("export.txt"));
        dialogs.saveNames.emplace_back(path("export.txt"), TextFilter);
    } else {
        start(QByteArray("Ann\x7f" "Bob\x7f"), QStringLiteral("sub/deck.zlk"));
    }
    probe->typeIntoEditor(QStringLiteral("x"));
    // Must come after the window has read the file and the edit is made; before that there would
    // be no deck to open.
    if (deck == "lost")
        QVERIFY(QDir(path("sub")).removeRecursively());
    dialogs.buttons.push_back(QMessageBox::StandardButton(saveAnswer));
    if (newAnswer != 0)
        dialogs.buttons.push_back(QMessageBox::StandardButton(newAnswer));
    probe->newCardfileAction()->trigger();

    QCOMPARE(dialogs.asked.first().text,
             QStringLiteral("The document has been modified.\nDo you want to save your changes?"));
    // The last dialog recorded tells whether the command got past the question about saving. When
    // it stopped, the last one is a different dialog or a warning.
    const bool newBoxShown = dialogs.asked.last().text.startsWith(
        QStringLiteral("This will create a new empty database."));
    QCOMPARE(newBoxShown, newAnswer != 0);
    // The Yes must have saved the deck before the second box was answered.
    if (saveAnswer == QMessageBox::Yes && deck == "file")
        QCOMPARE(readBytes(cardfile), QByteArray("xAnn\x7f" "Bob\x7f"));
    if (deck == "new")
        QCOMPARE(readBytes(path("export.txt")), QByteArray("x\n"));

    if (newAnswer == QMessageBox::Ok) {
        QVERIFY(probe->cards().isEmpty());
        QCOMPARE(probe->editorText(), QString());
        QCOMPARE(probe->fileFormat(), CardFormat::None);
        // With no cards there is no current one, and its index is -1.
        QCOMPARE(probe->currentCard(), -1);
        QCOMPARE(window->windowTitle(), QStringLiteral("Zelk - untitled.txt[*]"));
        QVERIFY(!window->isWindowModified());
        QCOMPARE(probe->message(), QStringLiteral("New Database"));
        QCOMPARE(probe->cardLabel(), QString());
        // The recent files keep the old cardfile.
        QCOMPARE(settings.get("recentFileList").toStringList(), QStringList{cardfile});
    } else {
        // Also covers the row that answers No and then Cancel: the No alone must not throw the
        // edit away, since the deck is replaced only after the Ok.
        QCOMPARE(probe->cards(), edited);
        QCOMPARE(probe->message(), QStringLiteral("New Database operation cancelled"));
        QVERIFY(window->isWindowModified());
    }
}

void DocumentsTest::closeAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveName"); // Yes on a new deck: the save dialog's answer
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("keptMessage"); // on the message line of a window kept open

    // The message left by storing the typed card in the deck. When the close is cancelled, nothing
    // may replace it.
    const QString stored = QStringLiteral("Card 1 appended.");
    QTest::newRow("Cancel keeps the window")
        << int(QMessageBox::Cancel) << QString() << QString() << false << stored;
    QTest::newRow("No closes") << int(QMessageBox::No) << QString() << QString() << true
                               << QString();
    QTest::newRow("Yes with a cardfile save closes")
        << int(QMessageBox::Yes) << "saved.zlk" << Utf8Filter << true << QString();
    // Closing here would lose the deck, as only a text copy exists. The message has to say so,
    // because the user did answer Yes and did see a file being saved.
    QTest::newRow("Yes with a text export keeps the window, and says why")
        << int(QMessageBox::Yes) << "export.txt" << TextFilter << false
        << "The deck was exported as text, not saved.";
    // An empty name makes the test queue a cancelled save dialog, and it then looks for no file.
    QTest::newRow("Yes with a cancelled save dialog keeps the window")
        << int(QMessageBox::Yes) << "" << TextFilter << false << stored;
}

void DocumentsTest::closeAsksAboutUnsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(QString, saveName);
    QFETCH(QString, filter);
    QFETCH(bool, closes);
    QFETCH(QString, keptMessage);

    start();
    probe->newCardAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("Ann"));
    // A size unlikely to be there by chance, so that finding it in the settings later shows that
    // this close stored it.
    window->resize(333, 222);
    dialogs.buttons.push_back(QMessageBox::StandardButton(answer));
    if (!saveName.isEmpty())
        QFile::remove(path(saveName));
    if (answer == QMessageBox::Yes)
        dialogs.saveNames.emplace_back(saveName.isEmpty() ? QString() : path(saveName), filter);
    // close() returns false when the window turned the close down, which is how the rows that keep
    // it open are told apart.
    QCOMPARE(window->close(), closes);
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("Ann")});
    // What the save dialog named was written, a text export included.
    if (!saveName.isEmpty())
        QVERIFY(QFile::exists(path(saveName)));
    // Settings are stored only when the window really closes.
    QCOMPARE(settings.get("size").toSize() == QSize(333, 222), closes);
    if (!closes) {
        QVERIFY(window->isWindowModified());
        QCOMPARE(probe->message(), keptMessage);
    }
}

void DocumentsTest::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("target");
    // The parent folder does not exist, so no file can be created there.
    QTest::newRow("vanished folder") << "gone/deck.zlk";
    // The name belongs to an existing folder, which cannot be replaced by a file.
    QTest::newRow("path is a folder") << "folder";
}

void DocumentsTest::failedWriteChangesNothing()
{
    QFETCH(QString, target);
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("folder")));
    // The end of this test removes the folder, so the second row needs it made again.
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("sub")));
    start(QByteArray("Ann\x7f"), QStringLiteral("sub/deck.zlk"));
    probe->typeIntoEditor(QStringLiteral("x"));
    const QString title = window->windowTitle();

    dialogs.saveNames.emplace_back(path(target), Utf8Filter);
    // The conversion is accepted before the write fails. The format checked below must still be
    // ASCII, which shows that it changes only after a successful write.
    dialogs.buttons.push_back(QMessageBox::Ok); // ASCII to UTF-8
    probe->saveAsAction()->trigger();
    QCOMPARE(dialogs.asked.last().icon, QMessageBox::Warning);
    // The box must name the file that was asked for, not the deck's own.
    QVERIFY2(dialogs.asked.last().text.startsWith(
                 QStringLiteral("Cannot write file %1:\n").arg(path(target))),
             qPrintable(dialogs.asked.last().text));
    QCOMPARE(probe->fileFormat(), CardFormat::Ascii);
    QCOMPARE(probe->currentFileName(), path("sub/deck.zlk"));
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(window->isWindowModified());
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("xAnn")});
    QCOMPARE(readBytes(path("sub/deck.zlk")), QByteArray("Ann\x7f"));

    // A close whose save fails does not go ahead.
    QVERIFY(QDir(path("sub")).removeRecursively());
    dialogs.buttons.push_back(QMessageBox::Yes);
    QVERIFY(!window->close());
    QVERIFY(dialogs.asked.last().text.startsWith(QStringLiteral("Cannot write file ")));
    QVERIFY(window->isWindowModified());
}

void DocumentsTest::saveTooLargeToOpenIsRefused()
{
    start(QByteArray("Old card\x7f"));
    // Read from a legacy cardfile of 200 MB and edited; each card shares one
    // string, so that the test holds little memory. In UTF-8 each character
    // takes three bytes.
    Deck::Snapshot edited;
    // 3200 cards of 65536 characters are 209,715,200 characters, or 200 MB at one byte each. At
    // three bytes each they take exactly 600 MB, and the marker and the 3200 card ends push the
    // size just past that, hence the 601 MB in the message.
    edited.cards = QStringList(3200, QString(qsizetype(1) << 16, u'\u20ac'));
    edited.fileName = path("deck.zlk");
    edited.format = CardFormat::Ascii;
    // Puts the deck into the window directly, while the file of the same name keeps its small old
    // content. That makes it easy to see below whether anything was written.
    window->showDeck(Deck::fromSnapshot(edited));
    const QString title = window->windowTitle();

    dialogs.saveNames.emplace_back(path("deck.zlk"), Utf8Filter);
    dialogs.buttons.push_back(QMessageBox::Ok); // ASCII to UTF-8
    probe->saveAsAction()->trigger();
    QCOMPARE(dialogs.asked.last().icon, QMessageBox::Warning);
    QCOMPARE(dialogs.asked.last().text,
             QStringLiteral("Cannot write file %1:\nSaved in the UTF-8 format, the cardfile "
                            "would take 601 MB, more than the 512 MB that Zelk can open; nothing "
                            "was written.")
                     .arg(path("deck.zlk")));
    // The size has to be found out before the file is touched, since the target is the deck's own
    // file and a late refusal would already have damaged it.
    QCOMPARE(readBytes(path("deck.zlk")), QByteArray("Old card\x7f"));
    QVERIFY(probe->cards() == edited.cards);
    QCOMPARE(probe->fileFormat(), CardFormat::Ascii);
    QCOMPARE(probe->currentFileName(), path("deck.zlk"));
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(window->isWindowModified());
}

void DocumentsTest::fileChangedOnDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<QByteArray>("expectedOnDisk");

    const QByteArray ours("Ann edited\x7f");
    const QByteArray theirs("Bob\x7f");
    QTest::newRow("unchanged saves without a question") << "none" << "" << ours;
    // A file that is gone holds no changes of others that could be lost, so it is written again
    // without a question.
    QTest::newRow("deleted is written again") << "delete" << "" << ours;
    // Size and modification time both match the file that was read, so a check that looked only at
    // these would overwrite the change unasked.
    QTest::newRow("same size and second, Overwrite") << "inplace" << "overwrite" << ours;
    // The byte at offset 3, the end of the card, goes from 0x7f to 0x7e. The file stays four bytes
    // long but no longer equals what was read.
    QTest::newRow("same size and second, Cancel keeps theirs")
        << "inplace" << "cancel" << QByteArray("Ann\x7e");
    // The deck's old file keeps the other program's version; ours goes to the new name.
    QTest::newRow("replaced by a rename, Save As saves elsewhere")
        << "rename" << "elsewhere" << theirs;
    // Both changed the one card: both versions are kept, ours first.
    QTest::newRow("replaced by a rename, Merge keeps both")
        << "rename" << "merge" << QByteArray("Ann edited\x7f" "Bob\x7f");
}

void DocumentsTest::fileChangedOnDisk()
{
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(QByteArray, expectedOnDisk);

    start(QByteArray("Ann\x7f"));
    probe->editor()->moveCursor(QTextCursor::End);
    probe->typeIntoEditor(QStringLiteral(" edited"));
    const QString deck = path("deck.zlk");
    if (change == "delete") {
        QVERIFY(QFile::remove(deck));
    } else if (change == "inplace") {
        // Same size, and the old modification time put back.
        QFile file(deck);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Read before the write below, which would move the time on.
        const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
        QVERIFY(file.seek(3));
        QCOMPARE(file.write("\x7e"), 1);
        file.close();
        // Opened again because setFileTime needs an open file, and set only after the write has
        // been flushed by close(), so that the write cannot change the time again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    } else if (change == "rename") {
        writeBytes(path("new.zlk"), "Bob\x7f");
        // QFile::rename does not replace an existing file, so the old one is removed first. The
        // deck's name then belongs to a different file.
        QVERIFY(QFile::remove(deck));
        QVERIFY(QFile::rename(path("new.zlk"), deck));
    }
    // The order is that of the buttons in the question. "cancel" is not in the list, so indexOf
    // gives -1, which is the value the scripted dialog takes for Cancel.
    const QStringList answers{"merge", "overwrite", "elsewhere"};
    if (!answer.isEmpty())
        dialogs.answers.push_back(int(answers.indexOf(answer)));
    if (answer == "elsewhere")
        dialogs.saveNames.emplace_back(path("elsewhere.zlk"), AsciiFilter);
    if (answer == "merge")
        dialogs.buttons.push_back(QMessageBox::Ok); // the box that names the cards kept twice

    probe->saveAction()->trigger();

    QCOMPARE(readBytes(deck), expectedOnDisk);
    if (answer.isEmpty()) {
        // Neither the unchanged nor the deleted file may bring up a dialog.
        QCOMPARE(dialogs.asked.size(), 0);
    } else {
        QVERIFY2(dialogs.asked.first().text.startsWith(
                     QStringLiteral("The file %1 has been changed by another program").arg(deck)),
                 qPrintable(dialogs.asked.first().text));
        // Merge is the answer offered first, the default.
        QCOMPARE(dialogs.asked.first().directory, QStringLiteral("&Merge|&Overwrite|Save &As..."));
    }
    if (answer == "cancel") {
        QCOMPARE(probe->message(), QStringLiteral("Save operation cancelled"));
        QVERIFY(window->isWindowModified());
    } else if (answer == "elsewhere") {
        QCOMPARE(readBytes(path("elsewhere.zlk")), QByteArray("Ann edited\x7f"));
        QCOMPARE(probe->currentFileName(), path("elsewhere.zlk"));
        QVERIFY(!window->isWindowModified());
    } else {
        QVERIFY(!window->isWindowModified());
        // A merge and the save that followed are both said.
        const QString saved = QStringLiteral("Saved \"%1\" (ASCII format)").arg(deck);
        if (answer == "merge")
            QVERIFY2(probe->message().startsWith(QStringLiteral("Merged changes from disk. "))
                             && probe->message().endsWith(QStringLiteral(" \u2014 ") + saved),
                     qPrintable(probe->message()));
        else
            QCOMPARE(probe->message(), saved);
        // Once written, the file is ours again: the next save asks nothing.
        dialogs.reset();
        // Fails if the program still remembers the state of the file from before its own write and
        // takes that write for someone else's change.
        probe->saveAction()->trigger();
        QCOMPARE(dialogs.asked.size(), 0);
    }
}

void DocumentsTest::failedReadChangesNothing()
{
    start(QByteArray("Ann\x7f"));
    QVERIFY(QDir(files.path()).mkdir(QStringLiteral("adir")));
    // A path that does not exist, and one that exists but cannot be read as a file.
    for (const QString &name : {QStringLiteral("missing.zlk"), QStringLiteral("adir")}) {
        dialogs.reset();
        dialogs.openNames.push_back(path(name));
        probe->openAction()->trigger();
        // The open dialog and the warning. The reset at the top of the loop keeps the count
        // separate for each name.
        QCOMPARE(dialogs.asked.size(), 2);
        QVERIFY2(dialogs.asked.last().text.startsWith(QStringLiteral("Cannot read file %1:\n").arg(path(name))),
                 qPrintable(dialogs.asked.last().text));
        QCOMPARE(probe->cards(), QStringList{QStringLiteral("Ann")});
        QCOMPARE(probe->currentFileName(), path("deck.zlk"));
        QCOMPARE(probe->editorText(), QStringLiteral("Ann"));
        QCOMPARE(probe->fileFormat(), CardFormat::Ascii);
    }
}

void DocumentsTest::invalidUtf8IsReported()
{
    // Four bytes are invalid: ff and fe in the second card, and e2 82, the beginning of a
    // three-byte character that the end of the file cuts off. The last card has no 0x7f behind it
    // and still counts, which makes three cards.
    start(Marker + "\x7f" "ok\x7f" "bad \xff\xfe here\x7f" "cut \xe2\x82");
    QCOMPARE(dialogs.asked.size(), 1);
    const QString warning = dialogs.asked.first().text;
    QVERIFY2(warning.contains(path("deck.zlk")), qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("4 bytes")), qPrintable(warning));
    QCOMPARE(probe->cards().size(), 3);
    // Bad bytes do not turn the file into an ASCII one; the marker decides.
    QCOMPARE(probe->fileFormat(), CardFormat::Utf8);
}

void DocumentsTest::hugeFileIsRefused()
{
    start(QByteArray("Ann\x7f"));
    {
        // Sparse: hundreds of MB without writing them.
        QFile huge(path("huge.zlk"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 600 MB is above the limit of 512 MB named in the message. The file is closed at the end
        // of this block, before the window tries to open it.
        QVERIFY(huge.resize(qint64(600) << 20));
    }
    dialogs.openNames.push_back(path("huge.zlk"));
    probe->openAction()->trigger();
    QVERIFY2(dialogs.asked.last().text.startsWith(
                 QStringLiteral("Cannot read file %1:\nThe file is larger than 512 MB").arg(path("huge.zlk"))),
             qPrintable(dialogs.asked.last().text));
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("Ann")});
    QCOMPARE(probe->currentFileName(), path("deck.zlk"));
    QVERIFY(!window->isWindowModified());
}

void DocumentsTest::binaryFileReadsAsCards()
{
    // Every byte value, then a long stretch with no white space (and NULs).
    QByteArray binary;
    // The value 127 in this run is the card end, so the bytes are cut into cards there, and those
    // from 128 on join the long stretch that follows.
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    // The remainder is at most 93, so the characters run from 0x21 to 0x7e and contain neither a
    // space nor a card end. Every hundredth is a NUL. The largest product, 69999 times 7919, is
    // about 554 million and fits an int.
    for (int i = 0; i < 70000; ++i)
        binary += i % 100 == 0 ? '\0' : char(0x21 + (i * 7919) % 94);
    start(binary, QStringLiteral("blob.bin"));
    QVERIFY(!probe->cards().isEmpty());
    // Without the marker at the start, any content is read as the ASCII format.
    QCOMPARE(probe->fileFormat(), CardFormat::Ascii);
    QVERIFY(!window->isWindowModified());
    // Opening must not write to the file, however odd its content is.
    QCOMPARE(readBytes(path("blob.bin")), binary);
    // Long runs with nothing to wrap at are wrapped anywhere, which Qt lays
    // out in linear time.
    const QString longest = *std::max_element(probe->cards().cbegin(), probe->cards().cend(),
                                              [](const QString &a, const QString &b) { return a.size() < b.size(); });
    // The search brings the longest card into the editor, since the wrap mode is set for the card
    // on display.
    probe->search(longest.left(8));
    QCOMPARE(probe->editor()->wordWrapMode(), QTextOption::WrapAnywhere);
    // An ordinary card must bring word wrapping back; the mode for long runs may not stick to the
    // editor.
    probe->setDeck({QStringLiteral("A short card with words")});
    QCOMPARE(probe->editor()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void DocumentsTest::emptyCardfileClearsTheEditor()
{
    start(QByteArray("Ann\x7f"));
    // A file of no bytes at all, so there is neither a marker nor a card, and it opens as ASCII.
    writeBytes(path("empty.zlk"), QByteArray());
    dialogs.openNames.push_back(path("empty.zlk"));
    probe->openAction()->trigger();
    QVERIFY(probe->cards().isEmpty());
    QCOMPARE(probe->editorText(), QString());
    QCOMPARE(probe->message(), QStringLiteral("Opened \"%1\" (ASCII Format)").arg(path("empty.zlk")));
    // What is typed next is the first card.
    probe->typeIntoEditor(QStringLiteral("first"));
    // Leaving the card is what stores the typed text; with no card in the deck yet, it has to make
    // one.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("first")});
}


namespace {

// The backup of a save in place, copied aside while it exists, so that a
// test can put it back as if the save had been cut short.
QString keptBackupCopy;

void keepBackup(SafeWrite::Stage stage)
{
    // The save reports several stages; only at this one is the backup looked for and copied.
    if (stage != SafeWrite::Stage::InPlaceSynced)
        return;
    const QString backup = SafeWrite::leftoverBackup(keptBackupCopy);
    QVERIFY(!backup.isEmpty());
    // From here on the variable names the backup and no longer the cardfile, so the hook relies on
    // being run for this stage once per save.
    keptBackupCopy = backup;
    // QFile::copy refuses to overwrite, and a copy left by an earlier run would make it fail.
    QFile::remove(backup + QStringLiteral(".kept"));
    QVERIFY(QFile::copy(backup, backup + QStringLiteral(".kept")));
}

} // namespace

void DocumentsTest::interruptedSaveIsOfferedBack_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("expectedBytes");
    QTest::addColumn<bool>("backupKept");
    QTest::newRow("Yes restores the earlier version") << int(QMessageBox::Yes) << QByteArray("old\x7f")
                                                      << false;
    QTest::newRow("No keeps the file as it is") << int(QMessageBox::No) << QByteArray("new card\x7f")
                                                << false;
    // Cancel leaves both the file and the backup alone, so that the next opening can ask once
    // more.
    QTest::newRow("Cancel asks again next time") << int(QMessageBox::Cancel)
                                                 << QByteArray("new card\x7f") << true;
}

void DocumentsTest::interruptedSaveIsOfferedBack()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, expectedBytes);
    QFETCH(bool, backupKept);

    // A second hard link makes the save rewrite the file in place.
    const QString deck = path("interrupted.zlk");
    const QString otherName = path("interrupted-link.zlk");
    QFile::remove(deck);
    QFile::remove(otherName);
    writeBytes(deck, "old\x7f");
    // Replacing the file by a rename would leave the second name with the old content, so the save
    // has to write into the existing file, and that is the case in which a backup is made.
    QCOMPARE(::link(QFile::encodeName(deck).constData(), QFile::encodeName(otherName).constData()), 0);
    // Must be set before the write, because the hook reads the path from it.
    keptBackupCopy = deck;
    SafeWrite::setStageHook(keepBackup);
    const Status written = CardfileStore::write(deck, {QStringLiteral("new card")}, SaveFormat::Ascii);
    // Taken out again at once, before any check can leave the function, so that later saves run
    // without it.
    SafeWrite::setStageHook(nullptr);
    QVERIFY_OK(written);
    // A save that succeeds removes its backup, which is why the hook had to copy it while the save
    // was still running.
    QVERIFY(SafeWrite::leftoverBackup(deck).isEmpty());
    // Giving the copy the backup's own name makes the folder look as if the save had stopped
    // halfway: new content in the file, and the old version beside it.
    QVERIFY(QFile::rename(keptBackupCopy + QStringLiteral(".kept"), keptBackupCopy));

    dialogs.buttons.push_back(QMessageBox::StandardButton(answer));
    startWith({deck});
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked.first().text.startsWith(
                     QStringLiteral("A save of %1 was interrupted").arg(deck)),
             qPrintable(dialogs.asked.first().text));
    QCOMPARE(readBytes(deck), expectedBytes);
    // The window must show what is on disk after the answer: chopped(1) drops the card end, which
    // leaves "old" after Yes and "new card" otherwise.
    QCOMPARE(probe->cards(), QStringList{QString::fromLatin1(expectedBytes.chopped(1))});
    QCOMPARE(!SafeWrite::leftoverBackup(deck).isEmpty(), backupKept);
    // Clears the backup that the Cancel row leaves. In the other rows there is none any more, and
    // the call must still report success.
    QVERIFY_OK(SafeWrite::discardBackup(deck));
}


void DocumentsTest::longPathsAreShortenedInBoxes_data()
{
    QTest::addColumn<QString>("box"); // how the box is brought up
    QTest::addColumn<QString>("expectedStart");
    QTest::newRow("cannot read") << "read" << "Cannot read file ";
    QTest::newRow("invalid UTF-8") << "invalid" << "The file ";
    QTest::newRow("cannot write") << "write" << "Cannot write file ";
    QTest::newRow("changed on disk") << "changed" << "The file ";
}

void DocumentsTest::longPathsAreShortenedInBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, expectedStart);

    // Five folders of 200 characters: far too long for a box, short enough
    // for the file system.
    QString folder = files.path();
    // Each round adds a slash and 200 characters, so the path grows by 1005 in all. One name of
    // that length would break the usual limit of 255 for a single name, so it is spread over five.
    for (int i = 0; i < 5; ++i)
        folder += QLatin1Char('/') + QString(200, QLatin1Char('a' + i));
    QVERIFY(QDir().mkpath(folder));
    const QString deck = folder + QStringLiteral("/deck.zlk");
    QString shown; // the path the box must name

    if (box == "read") {
        shown = folder + QStringLiteral("/missing.zlk");
        startWith({shown});
    } else if (box == "invalid") {
        writeBytes(deck, Marker + "\x7f" + "Ann \xff\x7f");
        shown = deck;
        startWith({deck});
    } else if (box == "write") {
        writeBytes(deck, "Ann\x7f");
        startWith({deck});
        // The missing folder makes the write fail, while the deck itself was opened normally.
        shown = folder + QStringLiteral("/no such folder/copy.zlk");
        dialogs.saveNames.emplace_back(shown, AsciiFilter);
        probe->saveAsAction()->trigger();
    } else {
        writeBytes(deck, "Ann\x7f");
        startWith({deck});
        probe->editor()->moveCursor(QTextCursor::End);
        probe->typeIntoEditor(QStringLiteral(" edited"));
        writeBytes(folder + QStringLiteral("/new.zlk"), "Bob\x7f");
        QVERIFY(QFile::remove(deck));
        QVERIFY(QFile::rename(folder + QStringLiteral("/new.zlk"), deck));
        // The question is only brought up to read its text, so it is cancelled.
        dialogs.answers.push_back(-1); // Cancel
        shown = deck;
        probe->saveAction()->trigger();
    }

    QVERIFY(!dialogs.asked.isEmpty());
    const QString text = dialogs.asked.last().text;
    QVERIFY2(text.startsWith(expectedStart), qPrintable(text));
    // The shortened path must drop something from the middle but keep at least 60 characters at
    // each end, so that both the place and the file name can still be recognized.
    QVERIFY2(!text.contains(shown), qPrintable(text));
    QVERIFY2(text.contains(shown.left(60)), qPrintable(text));
    QVERIFY2(text.contains(shown.right(60)), qPrintable(text));
    // Less than the 1005 characters of the folders alone, so a complete path could not pass,
    // whatever words stand around it.
    QVERIFY2(text.size() < 700, qPrintable(text));
}

void DocumentsTest::waitCursorIsRestored_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::newRow("open") << "open" << "deck.zlk";
    QTest::newRow("open a file that is missing") << "open" << "missing.zlk";
    QTest::newRow("open a folder") << "open" << "folder";
    QTest::newRow("save") << "save as" << "saved.zlk";
    QTest::newRow("save into a missing folder") << "save as" << "gone/saved.zlk";
}

// Every read and write shows the wait cursor only while it lasts, and a
// failure's message box already has the normal one.
void DocumentsTest::waitCursorIsRestored()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("folder")));
    start(QByteArray("Ann\x7f"));
    if (command == QLatin1String("open")) {
        dialogs.openNames.push_back(path(file));
        probe->openAction()->trigger();
    } else {
        dialogs.saveNames.emplace_back(path(file), AsciiFilter);
        probe->saveAsAction()->trigger();
    }
    // Qt keeps override cursors on a stack and gives a null pointer only when it is empty. One
    // failing path that returns without restoring its cursor would leave an entry here.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void DocumentsTest::droppedFilesOpenOrMerge_data()
{
    QTest::addColumn<QStringList>("dropped"); // file names, or a web address
    QTest::addColumn<QString>("target");      // "editor" or "search box"
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("unsaved");        // the deck shown has unsaved changes
    QTest::addColumn<QList<int>>("answers");  // QMessageBox buttons, in turn
    QTest::addColumn<QString>("openedFile");  // the deck's file afterwards
    // The placeholder is replaced by the card that the program itself makes from the contact, so
    // the rows do not depend on how a contact is laid out.
    QTest::addColumn<QStringList>("cards");   // "vcf" stands for contacts.vcf imported
    QTest::addColumn<QStringList>("questions"); // the start of each text asked

    const QList<int> none;
    const QStringList nothingAsked;
    const QString save = QStringLiteral("The document has been modified.");
    const QString importVcard = QStringLiteral("This appears to be a VCard (.vcf) file.");
    const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
    QTest::newRow("a cardfile opens")
        << QStringList{"other.zlk"} << "editor" << false << false << none << "other.zlk"
        << QStringList{"Bob", "Cy"} << nothingAsked;
    QTest::newRow("onto the search box as onto the editor")
        << QStringList{"other.zlk"} << "search box" << false << false << none << "other.zlk"
        << QStringList{"Bob", "Cy"} << nothingAsked;
    QTest::newRow("unsaved changes: asked first, No opens")
        << QStringList{"other.zlk"} << "editor" << false << true << QList<int>{no}
        << "other.zlk" << QStringList{"Bob", "Cy"} << QStringList{save};
    QTest::newRow("unsaved changes: Cancel keeps the deck")
        << QStringList{"other.zlk"} << "editor" << false << true << QList<int>{cancel}
        << "deck.zlk" << QStringList{"Ann", "Bob", "Dee"} << QStringList{save};
    QTest::newRow("a vCard file: asked, Yes imports it")
        << QStringList{"contacts.vcf"} << "editor" << false << false << QList<int>{yes}
        << "contacts.vcf" << QStringList{"vcf"} << QStringList{importVcard};
    QTest::newRow("a vCard file: Cancel keeps the deck")
        << QStringList{"contacts.vcf"} << "editor" << false << false << QList<int>{cancel}
        << "deck.zlk" << QStringList{"Ann", "Bob"} << QStringList{importVcard};
    // Without Ctrl only one deck can be shown, so the second file is left alone and no question is
    // asked about it.
    QTest::newRow("of two files, the first opens")
        << QStringList{"contacts.vcf", "other.zlk"} << "editor" << false << false
        << QList<int>{yes} << "contacts.vcf" << QStringList{"vcf"} << QStringList{importVcard};
    // "Bob" is already in the deck, so only "Cy" is added, behind "Ann", the card on display.
    QTest::newRow("Ctrl: a cardfile's missing cards come in behind the card on display")
        << QStringList{"other.zlk"} << "editor" << true << false << none << "deck.zlk"
        << QStringList{"Ann", "Cy", "Bob"} << nothingAsked;
    QTest::newRow("Ctrl: unsaved changes stay, and are merged with")
        << QStringList{"other.zlk"} << "editor" << true << true << none << "deck.zlk"
        << QStringList{"Ann", "Cy", "Bob", "Dee"} << nothingAsked;
    QTest::newRow("Ctrl: a vCard file's contacts merge without a question")
        << QStringList{"contacts.vcf"} << "editor" << true << false << none << "deck.zlk"
        << QStringList{"Ann", "vcf", "Bob"} << nothingAsked;
    // The second file's card goes behind the first file's, not directly behind the card on
    // display, which would turn their order round.
    QTest::newRow("Ctrl: each of two files merges, in their order")
        << QStringList{"other.zlk", "contacts.vcf"} << "editor" << true << false << none
        << "deck.zlk" << QStringList{"Ann", "Cy", "vcf", "Bob"} << nothingAsked;
}

// A drag from a file manager brings the files as addresses: the window
// takes them, whichever of its parts they are dropped on.
void DocumentsTest::droppedFilesOpenOrMerge()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, target);
    QFETCH(bool, ctrl);
    QFETCH(bool, unsaved);
    QFETCH(QList<int>, answers);
    QFETCH(QString, openedFile);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, questions);

    writeBytes(path("other.zlk"), "Bob\x7f" "Cy\x7f");
    writeBytes(path("contacts.vcf"), "BEGIN:VCARD\nFN:Eve Ng\nTEL:555 0101\nEND:VCARD\n");
    // A separate deck, used only to work out the expected text of the imported contact.
    Deck contacts;
    QVERIFY(contacts.open(path("contacts.vcf"), Deck::Source::Vcard).ok);
    QCOMPARE(contacts.cards().size(), 1);
    for (QString &card : cards) {
        if (card == QLatin1String("vcf"))
            card = contacts.cards().first();
    }
    start(QByteArray("Ann\x7f" "Bob\x7f"));
    window->show();
    // Waits until the window is really on the screen, so that its parts have their final sizes
    // before the drop position is taken.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (unsaved) {
        // Goes on to "Bob", the last card, so that the new card lands behind it. The two Page Up
        // presses then store "Dee" and walk from index 2 back to 0.
        probe->editor()->moveCursor(QTextCursor::End);
        probe->pressInEditor(Qt::Key_PageDown);
        probe->newCardAction()->trigger();
        probe->typeIntoEditor(QStringLiteral("Dee"));
        probe->pressInEditor(Qt::Key_PageUp);
        probe->pressInEditor(Qt::Key_PageUp);
        QCOMPARE(probe->cards(), (QStringList{"Ann", "Bob", "Dee"}));
        QVERIFY(probe->deckModified());
    }
    // The merge rows expect their cards behind "Ann", so both ways of setting up must end on the
    // first card.
    QCOMPARE(probe->currentCard(), 0);
    for (int answer : std::as_const(answers))
        dialogs.buttons.push_back(QMessageBox::StandardButton(answer));
    dialogs.reset();

    QMimeData data;
    QList<QUrl> urls;
    for (const QString &name : std::as_const(dropped))
        urls.append(QUrl::fromLocalFile(path(name)));
    data.setUrls(urls);
    // File managers offer the names as text too, which an editor would take.
    QStringList names;
    for (const QUrl &url : std::as_const(urls))
        names.append(url.toString());
    data.setText(names.join(u'\n'));
    // A text editor receives its drags on the viewport inside it, not on its frame, so the events
    // are sent there. The search box takes them itself.
    QWidget *under = target == QLatin1String("editor") ? probe->editor()->viewport()
                                                       : static_cast<QWidget *>(probe->searchBox());
    const QPoint at = under->rect().center();
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(under, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(under, &drop);
    QVERIFY(drop.isAccepted());
    // Both actions are offered, and the window must settle on the copy: a file manager told that
    // the drop was a move may delete the files it handed over.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);

    // The drop is taken at once; its questions come once it is done.
    QTRY_VERIFY(dialogs.buttons.empty());
    QTRY_COMPARE(probe->cards(), cards);
    QCOMPARE(probe->currentFileName(), path(openedFile));
    QStringList asked;
    // Cuts each recorded text to the length of the expected beginning at the same place. For a
    // question too many, value() gives an empty string, so an empty entry is added and the lists
    // differ in length.
    for (const ScriptedDialogs::Asked &question : std::as_const(dialogs.asked))
        asked.append(question.text.left(questions.value(asked.size()).size()));
    QCOMPARE(asked, questions);
    // Nothing of the addresses was typed into the card or the search box.
    QVERIFY(!probe->searchBox()->text().contains(QLatin1String("file:")));
    // Each Ctrl row brings in at least one new card and so modifies the deck. Without Ctrl the
    // deck is modified only where the unsaved one was kept; a newly opened or imported file starts
    // unmodified.
    QCOMPARE(probe->deckModified(), ctrl || (unsaved && openedFile == QLatin1String("deck.zlk")));
}

QTEST_MAIN(DocumentsTest)
#include "tst_documents.moc"
