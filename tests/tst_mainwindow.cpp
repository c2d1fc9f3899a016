// The application shell: start-up, menus and tool bars, settings, recent
// files, help and About.

#include "windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QTranslator>

namespace {

// Looks through the entries of the menu bar for the one whose text equals the title, mnemonic
// included: "&File" matches, "File" does not. Separators and entries without a menu are passed
// over, and null comes back when nothing matches.
QMenu *menuTitled(MainWindow &window, const QString &title)
{
    for (QAction *action : window.menuBar()->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

} // namespace

// Each test builds a MainWindow on scripted dialogs and a list of arguments, drives it through a
// MainWindowProbe and compares what the user would see or what was stored. A restart is played by
// destroying one window and building another over the same settings. Qt Test runs all the
// functions on one object, so the three data members are shared: init() resets the settings and
// the dialogs, while the files stay for the whole run.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void startWithoutCardfileShowsHelp();
    void startupChoice_data();
    void startupChoice();
    void showingTheWindowSelectsTheSearchText();

    void menusAndToolBars();
    void cutAndCopyFollowTheSelection();
    void redoMakesTheUndoneEditAgain_data();
    void redoMakesTheUndoneEditAgain();
    void richTextArrivesAsPlainText();
    void pasteTakesOnlyWhatTheClipboardHolds_data();
    void pasteTakesOnlyWhatTheClipboardHolds();
    void wildcardSwitchSurvivesRestart();
    void firstRunDefaults();
    void geometryIsStoredOnClose();
    void restoredGeometryStaysOnScreen_data();
    void restoredGeometryStaysOnScreen();
    void brokenSettingsGiveDefaults_data();
    void brokenSettingsGiveDefaults();
    void fontChoice_data();
    void fontChoice();
    void fontMessageNamesTheFamilyAsItIs();
    void cancelledFontDialogChangesNothing();
    void recentFilesKeepTheMostRecentFirst();
    void recentFilesCompareExactly();
    void recentFilesLongerThanAnyPathAreDropped();

    void helpNeverEntersTheDeck_data();
    void helpNeverEntersTheDeck();
    void helpOverACardReturnsToIt();
    void escapeEndsHelpWithNoCardToReturnTo_data();
    void escapeEndsHelpWithNoCardToReturnTo();
    void newCardAfterHelpAtStartup();
    void helpTellsTheKeysAndMenusAsTheyAre();
    void everyHelpListsEveryShortcut_data();
    void everyHelpListsEveryShortcut();
    void ctrlASelectsTheCardAndCopiesNothing();
    void aboutReportsTheDeck_data();
    void aboutReportsTheDeck();

private:
    IsolatedSettings settings;
    // Files written by one test remain for the later ones. The start-up rows count on
    // "missing.zlk" and "gone.zlk" not existing, so no test may write files of those names.
    QTemporaryDir files;
    // Windows get a pointer to this object, so it has to outlive them. Tests queue answers in it
    // before triggering a command, and read afterwards what was asked.
    ScriptedDialogs dialogs;

    // Gives the full path inside the temporary folder and creates nothing, so it serves equally
    // for files that are meant to be missing.
    QString filePath(const QString &name) const { return files.filePath(name); }
    // Element 0 is the program name, as in QCoreApplication::arguments(). Tests that want a
    // cardfile opened append its path behind it.
    QStringList noArguments() const { return {QStringLiteral("zelk")}; }
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// settings or the queued answers of the one before. The dialogs are reset by assignment, which
// keeps the address of the object the same.
void MainWindowTest::init()
{
    settings.clear();
    dialogs = ScriptedDialogs();
}

void MainWindowTest::startWithoutCardfileShowsHelp()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    QVERIFY(probe.helpShown());
    QVERIFY(probe.editorText().startsWith(QStringLiteral("Zelk version 2.5.2")));
    QVERIFY(probe.editorText().contains(QStringLiteral("KEYBOARD SHORTCUTS")));
    // The help text fills the editor without being a card: there is no current index, the deck is
    // empty and no file format has been settled.
    QCOMPARE(probe.currentCard(), -1);
    QVERIFY(probe.cards().isEmpty());
    QCOMPARE(probe.fileFormat(), CardFormat::None);
    // windowTitle() returns the raw title, with Qt's "[*]" marker still in it. Qt shows an
    // asterisk in that place while the window is modified.
    QCOMPARE(window.windowTitle(), QStringLiteral("Zelk - untitled.txt[*]"));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(probe.cardLabel(), QString());
    QCOMPARE(probe.message(), QStringLiteral("Help info. (Press Esc to continue)"));
    QCOMPARE(dialogs.asked.size(), 0);
}

void MainWindowTest::startupChoice_data()
{
    QTest::addColumn<QStringList>("arguments");   // after the program name
    QTest::addColumn<QStringList>("recentFiles"); // stored before start
    QTest::addColumn<QString>("expectedFile");    // empty: the help text
    QTest::addColumn<int>("expectedWarnings");

    QTest::newRow("argument opens the cardfile")
        << QStringList{"first.zlk"} << QStringList{"second.zlk"} << "first.zlk" << 0;
    QTest::newRow("further arguments are ignored")
        << QStringList{"first.zlk", "second.zlk"} << QStringList{} << "first.zlk" << 0;
    QTest::newRow("no argument reopens the most recent")
        << QStringList{} << QStringList{"second.zlk", "first.zlk"} << "second.zlk" << 0;
    QTest::newRow("unreadable argument falls back to the most recent")
        << QStringList{"missing.zlk"} << QStringList{"second.zlk"} << "second.zlk" << 1;
    // "first.zlk" exists and can be read, so ending at the help text shows that the search stops
    // at the head of the list.
    QTest::newRow("unreadable most recent shows help, later entries untried")
        << QStringList{} << QStringList{"missing.zlk", "first.zlk"} << QString() << 1;
    QTest::newRow("both unreadable show help")
        << QStringList{"missing.zlk"} << QStringList{"gone.zlk"} << QString() << 2;
    // The argument and the head of the list are the same path here, so one warning is expected
    // where the row above, with two different paths, expects two.
    QTest::newRow("an unreadable argument that is also the most recent is reported once")
        << QStringList{"missing.zlk"} << QStringList{"missing.zlk", "first.zlk"} << QString()
        << 1;
}

// Writes two readable cardfiles, stores the recent list and starts a window with the row's
// arguments. The number of warnings, the file opened and the stored list then show which
// candidates were tried. Names in the rows are short and are turned into full paths here.
void MainWindowTest::startupChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, recentFiles);
    QFETCH(QString, expectedFile);
    QFETCH(int, expectedWarnings);

    // Byte 0x7f ends a card while a line feed stays inside it, so this file holds two cards, the
    // first of two lines.
    writeBytes(filePath("first.zlk"), "First card\nline two\x7fSecond\x7f");
    writeBytes(filePath("second.zlk"), "Other deck\x7f");
    QStringList fullArguments = noArguments();
    for (const QString &name : std::as_const(arguments))
        fullArguments.append(filePath(name));
    QStringList fullRecent;
    for (const QString &name : std::as_const(recentFiles))
        fullRecent.append(filePath(name));
    // The list must be stored before the window is built, because the constructor already decides
    // what to open.
    settings.set("recentFileList", fullRecent);

    MainWindow window(&dialogs, fullArguments);
    MainWindowProbe probe{window};

    // One message box is expected for each file that could not be read, and each must be a warning
    // that starts with the same words.
    QCOMPARE(dialogs.asked.size(), expectedWarnings);
    for (const auto &asked : std::as_const(dialogs.asked)) {
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QVERIFY2(asked.text.startsWith(QStringLiteral("Cannot read file ")), qPrintable(asked.text));
    }
    QVERIFY(!window.isWindowModified());
    if (expectedFile.isEmpty()) {
        QVERIFY(probe.helpShown());
        QCOMPARE(probe.currentFileName(), QString());
        QCOMPARE(probe.currentCard(), -1);
        // The failed file is not removed from the list.
        QCOMPARE(settings.get("recentFileList").toStringList(), fullRecent);
    } else {
        QCOMPARE(probe.currentFileName(), filePath(expectedFile));
        QCOMPARE(probe.currentCard(), 0);
        QVERIFY(!probe.helpShown());
        QCOMPARE(probe.cardLabel(), QStringLiteral("Card 1"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Zelk - %1[*]").arg(expectedFile));
        // An opened file moves to the head of the stored list, whether it came from the arguments
        // or from the list itself. In the row with further arguments the list starts out empty, so
        // the entry must have been added by the window.
        QCOMPARE(settings.get("recentFileList").toStringList().value(0), filePath(expectedFile));
        QCOMPARE(probe.message(),
                 QStringLiteral("Opened \"%1\" (ASCII Format)").arg(filePath(expectedFile)));
    }
}

void MainWindowTest::showingTheWindowSelectsTheSearchText()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    probe.searchBox()->setText(QStringLiteral("smith"));
    // With the selection removed first, any selection found after show() was made by showing the
    // window.
    probe.searchBox()->deselect();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(probe.searchBox()->selectedText(), QStringLiteral("smith"));
    QCOMPARE(QApplication::focusWidget(), probe.searchBox());

    // The second round shows that this happens at each showing, not just the first. The selection
    // is dropped and the focus moved to the editor, so nothing is left over from the first round.
    window.hide();
    probe.searchBox()->deselect();
    probe.editor()->setFocus();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(probe.searchBox()->selectedText(), QStringLiteral("smith"));
}

// Pins the texts and the order of all menus and of the file tool bar, then the icons and
// shortcuts. A renamed, added or moved command has to be changed here as well. The ampersands mark
// the mnemonics and are part of the compared text.
void MainWindowTest::menusAndToolBars()
{
    MainWindow window(&dialogs, noArguments());

    QStringList titles;
    // A separator is written as "-" so that its place among the titles is compared too.
    for (const QAction *action : window.menuBar()->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Card", "-", "&Help"}));

    // With no recent files: the file entries, printing, one separator and Exit.
    QCOMPARE(visibleEntries(menuTitled(window, "&File")),
             (QStringList{"&New Cardfile", "&Open File", "&Save File", "Save &As...",
                          "&Merge Cardfile...", "Earlier &Versions…", "Save A&utomatically",
                          "-", "&Print…",
                          "&Export as PDF…", "-", "E&xit"}));
    QCOMPARE(visibleEntries(menuTitled(window, "&Edit")),
             (QStringList{"&Undo", "&Redo", "Undo &Automatic Change", "-", "Cu&t", "&Copy",
                          "&Paste", "-", "&Select All", "Change &Font", "Use &Wildcards",
                          "Filter as &You Type", "-", "Show Messages in a &Bar",
                          "Mer&ge Certain Conflict Copies Without Asking"}));
    QCOMPARE(visibleEntries(menuTitled(window, "&Card")),
             (QStringList{"&New Card", "&Delete Card", "&Restore Deleted Card", "-",
                          "&List Cards", "List D&oubled Cards…"}));
    QCOMPARE(visibleEntries(menuTitled(window, "&Help")), (QStringList{"&Help", "&About"}));

    // The two bars are told apart by their position among the window's children, so File has to
    // come before Find.
    const QList<QToolBar *> toolBars = window.findChildren<QToolBar *>();
    QCOMPARE(toolBars.size(), 2);
    QCOMPARE(toolBars.at(0)->windowTitle(), QStringLiteral("File"));
    QStringList fileBarEntries;
    for (const QAction *action : toolBars.at(0)->actions())
        fileBarEntries.append(action->text());
    QCOMPARE(fileBarEntries, (QStringList{"&Open File", "&Save File", "&New Card", "&Delete Card"}));
    // Drawn, not enlarged, on a screen of twice the density.
    for (const QAction *action : toolBars.at(0)->actions()) {
        // For an icon made of pixmaps, actualSize() does not exceed the largest pixmap it holds.
        // Getting the full 64 by 64 back means the icon can fill that size.
        QCOMPARE(action->icon().actualSize(QSize(64, 64)), QSize(64, 64));
        // Asking for 32 by 32 at a pixel ratio of 2 must give 64 by 64 real pixels, still
        // measuring 32 by 32 in device-independent units.
        const QPixmap sharp = action->icon().pixmap(QSize(32, 32), 2.0);
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(32, 32));
        QCOMPARE(sharp.size(), QSize(64, 64));
    }
    QCOMPARE(toolBars.at(1)->windowTitle(), QStringLiteral("Find"));

    MainWindowProbe probe{window};
    // Entries without a shortcut of their own.
    for (QAction *action : {probe.newCardfileAction(), probe.saveAsAction(), probe.fontAction(),
                            probe.aboutAction()})
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
    QCOMPARE(probe.helpAction()->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(probe.deleteCardAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    for (QAction *action : {probe.openAction(), probe.saveAction(), probe.copyAction(),
                            probe.newCardAction(), probe.deleteCardAction()})
        QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
    QCOMPARE(window.windowIcon().availableSizes().value(0), QSize(16, 16));
}

// Goes from no selection to a full one and back, checking Cut and Copy after each step, so that
// both switching on and switching off are covered.
void MainWindowTest::cutAndCopyFollowTheSelection()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    probe.setDeck({QStringLiteral("Some card text")});
    QVERIFY(!probe.cutAction()->isEnabled());
    QVERIFY(!probe.copyAction()->isEnabled());

    probe.editor()->selectAll();
    QVERIFY(probe.cutAction()->isEnabled());
    QVERIFY(probe.copyAction()->isEnabled());

    // textCursor() returns a copy. Clearing the selection on it changes nothing in the editor
    // until the cursor is set back.
    QTextCursor cursor = probe.editor()->textCursor();
    cursor.clearSelection();
    probe.editor()->setTextCursor(cursor);
    QVERIFY(!probe.cutAction()->isEnabled());
    QVERIFY(!probe.copyAction()->isEnabled());
}

void MainWindowTest::redoMakesTheUndoneEditAgain_data()
{
    QTest::addColumn<QString>("how"); // the keys pressed in the card editor, or "menu"
    QTest::newRow("Ctrl+Shift+Z") << "Ctrl+Shift+Z";
    QTest::newRow("Ctrl+Y") << "Ctrl+Y";
    QTest::newRow("Edit > Redo") << "menu";
}

// Types " Lee" behind "Ann", undoes it and redoes it in the way the row names. The redone text
// must reach the deck as well as the editor, which the step to the next card makes visible.
void MainWindowTest::redoMakesTheUndoneEditAgain()
{
    QFETCH(QString, how);
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    window.show();
    // Key presses depend on the focus, and a window has to be active before one of its widgets can
    // hold it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    probe.setDeck({QStringLiteral("Ann"), QStringLiteral("Bob")});
    probe.editor()->setFocus();
    // The typed text must land behind "Ann"; with the cursor at the start it would give " LeeAnn".
    probe.editor()->moveCursor(QTextCursor::End);
    probe.typeIntoEditor(QStringLiteral(" Lee"));
    probe.pressInEditor(Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z takes back all four typed characters, so the run of typing counts as a single
    // undo step.
    QCOMPARE(probe.editorText(), QStringLiteral("Ann"));

    // The menu row triggers the action directly and needs no key handling. The other rows send the
    // keys to the editor, so both key sequences must work while it has the focus.
    if (how == QLatin1String("menu"))
        probe.child<QAction>("redoAction")->trigger();
    else
        QTest::keySequence(probe.editor(), QKeySequence(how));
    QCOMPARE(probe.editorText(), QStringLiteral("Ann Lee"));
    // The card redone is the card stored.
    probe.pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe.cards(), (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Bob")}));
    QVERIFY(window.isWindowModified());
}

// Puts the same words on the clipboard as HTML and as plain text, pastes them, and checks that the
// words arrive without their formatting.
void MainWindowTest::richTextArrivesAsPlainText()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    probe.setDeck({QString()});
    auto *rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>Ann</b> <i>Lee</i>"));
    rich->setText(QStringLiteral("Ann Lee"));
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(rich);
    probe.editor()->setFocus();
    probe.editor()->paste();
    QCOMPARE(probe.editorText(), QStringLiteral("Ann Lee"));
    QTextCursor cursor(probe.editor()->document());
    // charFormat() describes the character before the cursor. After one step that is the "A",
    // which is bold in the HTML and must have arrived in normal weight.
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
    QVERIFY(!cursor.charFormat().fontItalic());
}

void MainWindowTest::pasteTakesOnlyWhatTheClipboardHolds_data()
{
    QTest::addColumn<QString>("clipboard"); // "cleared", "empty" or the text on it
    QTest::addColumn<bool>("byKey");        // Ctrl+V rather than the Paste command
    QTest::addColumn<QString>("expectedCard");
    QTest::newRow("cleared clipboard, Ctrl+V") << "cleared" << true << "Ann";
    QTest::newRow("cleared clipboard, Paste") << "cleared" << false << "Ann";
    QTest::newRow("data without a format, Ctrl+V") << "empty" << true << "Ann";
    QTest::newRow("data without a format, Paste") << "empty" << false << "Ann";
    QTest::newRow("plain text, Ctrl+V") << " Lee" << true << "Ann Lee";
    QTest::newRow("plain text, Paste") << " Lee" << false << "Ann Lee";
}

// Pastes behind "Ann" by key or by command. With nothing to paste, the card must stay as it is and
// the deck must stay unmodified, both at once and after the card is left.
void MainWindowTest::pasteTakesOnlyWhatTheClipboardHolds()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, byKey);
    QFETCH(QString, expectedCard);

    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    probe.setDeck({QStringLiteral("Ann"), QStringLiteral("Bob")});
    // The two states differ: clear() empties the clipboard, while the second case puts a data
    // object on it that offers no format. Any other value in the column is taken as the text
    // itself.
    if (clipboard == "cleared") {
        QApplication::clipboard()->clear();
    } else if (clipboard == "empty") {
        QApplication::clipboard()->setMimeData(new QMimeData);
    } else {
        QApplication::clipboard()->setText(clipboard);
    }
    probe.editor()->setFocus();
    probe.editor()->moveCursor(QTextCursor::End);
    if (byKey)
        probe.pressInEditor(Qt::Key_V, Qt::ControlModifier);
    else
        probe.editor()->paste();

    QCOMPARE(probe.editorText(), expectedCard);
    // Derived from the expected card: the " Lee" rows end with "Ann Lee" and count as a change,
    // the other four end with "Ann" and do not.
    const bool changed = expectedCard != QLatin1String("Ann");
    QCOMPARE(window.isWindowModified(), changed);
    // Leaving the card stores it. The modified state is checked again afterwards because storing
    // an untouched card must not mark the deck as changed.
    probe.pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe.cards(), (QStringList{expectedCard, QStringLiteral("Bob")}));
    QCOMPARE(window.isWindowModified(), changed);
}

// The first block switches wildcards on by key and closes the window. The second starts a new
// window, which must begin with the switch on, and then turns it off to see the other message.
void MainWindowTest::wildcardSwitchSurvivesRestart()
{
    {
        MainWindow window(&dialogs, noArguments());
        MainWindowProbe probe{window};
        window.show();
        // Ctrl+W is sent to the window as a shortcut, and Qt matches window shortcuts in the
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!probe.wildcardAction()->isChecked());
        QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(probe.wildcardAction()->isChecked());
        QCOMPARE(probe.message(), QStringLiteral("Wildcard search enabled"));
        QVERIFY(window.close());
    }
    {
        MainWindow window(&dialogs, noArguments());
        MainWindowProbe probe{window};
        QVERIFY(probe.wildcardAction()->isChecked());
        probe.wildcardAction()->trigger();
        QCOMPARE(probe.message(), QStringLiteral("Wildcard search disabled"));
    }
}

// The settings have been emptied by init(), so everything seen here comes from the built-in
// defaults: geometry, font, wildcard switch and an empty recent list.
void MainWindowTest::firstRunDefaults()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    QCOMPARE(window.size(), QSize(400, 400));
    QCOMPARE(window.pos(), QPoint(200, 200));
    const QFont font = probe.editor()->font();
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic());
    QCOMPARE(font.styleHint(), QFont::TypeWriter);
    QVERIFY(!probe.wildcardAction()->isChecked());
    // For an action, isVisible() is its own flag, which is why it can be checked although the
    // window has not been shown.
    QVERIFY(!probe.recentSeparator()->isVisible());
    for (int i = 0; i < Settings::RecentFileCount; ++i)
        QVERIFY(!probe.recentEntry(i)->isVisible());
}

void MainWindowTest::geometryIsStoredOnClose()
{
    {
        MainWindow window(&dialogs, noArguments());
        window.resize(520, 380);
        window.move(40, 60);
        // close() delivers a close event even to a window that was never shown. Leaving the block
        // then destroys the window, so the next one can take its geometry from nowhere but the
        // settings.
        QVERIFY(window.close());
    }
    QCOMPARE(settings.get("size").toSize(), QSize(520, 380));
    QCOMPARE(settings.get("pos").toPoint(), QPoint(40, 60));
    MainWindow window(&dialogs, noArguments());
    QCOMPARE(window.size(), QSize(520, 380));
    QCOMPARE(window.pos(), QPoint(40, 60));
}

void MainWindowTest::restoredGeometryStaysOnScreen_data()
{
    QTest::addColumn<QPoint>("storedPos");
    QTest::addColumn<QSize>("storedSize");
    QTest::addColumn<bool>("fitsAsStored");
    QTest::newRow("fits the screen") << QPoint(40, 60) << QSize(520, 380) << true;
    // This position is a placeholder: the test replaces it, because the far corner depends on the
    // size of the screen.
    QTest::newRow("at the far corner") << QPoint(10, 20) << QSize(300, 200) << true;
    QTest::newRow("larger than any screen") << QPoint(0, 0) << QSize(100000, 100000) << false;
    QTest::newRow("far right and below") << QPoint(50000, 40000) << QSize(300, 200) << false;
    QTest::newRow("far left and above") << QPoint(-50000, -40000) << QSize(300, 200) << false;
    // On a screen of 800 by 600 this window would reach to column 999 and row 699, so it must be
    // moved although its top left corner is visible.
    QTest::newRow("hanging over the edge") << QPoint(700, 500) << QSize(300, 200) << false;
}

// Stores a position and a size, starts a window and demands that it lies within the available area
// of the primary screen. Geometry that fits must come back unchanged.
void MainWindowTest::restoredGeometryStaysOnScreen()
{
    QFETCH(QPoint, storedPos);
    QFETCH(QSize, storedSize);
    QFETCH(bool, fitsAsStored);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The rows are written for a screen of at least 800 by 600, as the
    // offscreen platform's is.
    QVERIFY(available.width() >= 800 && available.height() >= 600);
    // QRect::bottomRight() is the last pixel inside the area, so a window of 300 by 200 starts 299
    // and 199 before it. With an area of 800 by 600 at the origin that is 799 - 299 = 500 and 599
    // - 199 = 400, and the window ends exactly at 799 and 599.
    if (QTest::currentDataTag() == QByteArrayLiteral("at the far corner"))
        storedPos = available.bottomRight() - QPoint(299, 199);
    settings.set(QStringLiteral("pos"), storedPos);
    settings.set(QStringLiteral("size"), storedSize);

    MainWindow window(&dialogs, noArguments());
    const QRect restored(window.pos(), window.size());
    QVERIFY2(available.contains(restored),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(restored.x()).arg(restored.y())
                            .arg(restored.width()).arg(restored.height())));
    if (fitsAsStored) {
        QCOMPARE(window.pos(), storedPos);
        // This condition leaves out the window of 100000 by 100000, which cannot keep its size.
        // For that row, lying within the screen is all that is required.
        QCOMPARE(window.size(), storedSize);
    } else if (storedSize.width() <= available.width()) {
        // Moved onto the screen, not shrunk.
        QCOMPARE(window.size(), storedSize);
    }
}

void MainWindowTest::brokenSettingsGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a folder stands in its place
    QTest::newRow("binary garbage") << QByteArray::fromHex("00fffe5b5b5b3d0a7f01") + "garbage";
    // Each value has a form its key cannot use, so every setting has to fall back separately
    // rather than the file being rejected as a whole.
    QTest::newRow("values of the wrong kind")
        << QByteArray("[General]\npos=hello\nsize=@Size(-5 x)\nfontFamily=@Variant(\\0)\n"
                      "fontSize=big\nwildcards=maybe\nrecentFileList=42\n");
    QTest::newRow("a folder instead of the file, so nothing can be written") << QByteArray();
}

// Puts a damaged settings file, or a folder, where the settings belong, and starts a window on it.
// The defaults must appear, and choosing a font and closing must work even if nothing can be
// stored.
void MainWindowTest::brokenSettingsGiveDefaults()
{
    QFETCH(QByteArray, content);
    // These names must be the ones under which the program keeps its settings. With any other path
    // the window would meet no settings at all, and the defaults would appear without the broken
    // content having been read.
    const QString folder = settings.path() + QStringLiteral("/Zelk Project");
    const QString file = folder + QStringLiteral("/Zelk.conf");
    QVERIFY(QDir().mkpath(folder));
    // A folder cannot be created where a file of that name stands, so an existing file has to go
    // first.
    QFile::remove(file);
    if (content.isEmpty()) {
        // The settings file's own name becomes a folder, which can be neither read nor written as
        // a file.
        QVERIFY(QDir().mkpath(file));
    } else {
        writeBytes(file, content);
    }

    {
        MainWindow window(&dialogs, noArguments());
        MainWindowProbe probe{window};
        QCOMPARE(window.size(), QSize(400, 400));
        QCOMPARE(probe.editor()->font().family(), QStringLiteral("Courier New"));
        QVERIFY(!probe.wildcardAction()->isChecked());
        QVERIFY(probe.helpShown());
        // Writing fails quietly where it must: the window still closes.
        dialogs.fonts.push_back(QFont(QStringLiteral("DejaVu Sans"), 12));
        // Choosing a font stores it at once, so this makes the window write to the settings while
        // they may be unwritable.
        probe.fontAction()->trigger();
        QVERIFY(window.close());
    }
    // The folder would keep the following tests from storing settings. It is removed after the
    // inner block, when the window that uses the settings is gone.
    if (content.isEmpty())
        QVERIFY(QDir(file).removeRecursively());
}

void MainWindowTest::fontChoice_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("restoredBold");
    QTest::addColumn<int>("restoredSize"); // after a restart

    QTest::newRow("plain") << 12 << int(QFont::Normal) << false
                           << "Changed font to DejaVu Sans 12 point" << false << 12;
    QTest::newRow("bold italic") << 12 << int(QFont::Bold) << true
                                 << "Changed font to DejaVu Sans 12 point bold italic" << true << 12;
    // Weight is stored as bold or not bold. DemiBold is therefore announced as bold and comes back
    // after a restart as QFont::Bold, not as DemiBold.
    QTest::newRow("semi-bold counts as bold")
        << 9 << int(QFont::DemiBold) << false << "Changed font to DejaVu Sans 9 point bold" << true
        << 9;
    QTest::newRow("71 points is restored") << 71 << int(QFont::Normal) << false
                                           << "Changed font to DejaVu Sans 71 point" << false << 71;
    // Together with the row above this marks the limit: 71 points survive a restart, 72 do not.
    // The larger size is still applied and announced in the running window.
    QTest::newRow("72 points falls back at restart")
        << 72 << int(QFont::Normal) << false << "Changed font to DejaVu Sans 72 point" << false
        << 10;
}

// Chooses a font in one window, checks the editor, the message and the stored size, then builds a
// second window to see what is restored.
void MainWindowTest::fontChoice()
{
    QFETCH(int, pointSize);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(QString, message);
    QFETCH(bool, restoredBold);
    QFETCH(int, restoredSize);

    QFont chosen(QStringLiteral("DejaVu Sans"), pointSize);
    chosen.setWeight(QFont::Weight(weight));
    chosen.setItalic(italic);
    {
        MainWindow window(&dialogs, noArguments());
        MainWindowProbe probe{window};
        dialogs.fonts.push_back(chosen);
        probe.fontAction()->trigger();
        // The scripted dialog records the font it was opened with as text, family first and size
        // second.
        QCOMPARE(dialogs.asked.last().kind, QStringLiteral("font"));
        // The dialog always starts from Courier New, 10 points.
        QVERIFY(dialogs.asked.last().text.startsWith(QStringLiteral("Courier New,10,")));
        QCOMPARE(probe.editor()->font().pointSize(), pointSize);
        QCOMPARE(probe.message(), message);
        // The window is still open here, so the size is written when the font is chosen and not at
        // closing. It is stored as chosen, 72 included; the limit shows at the next start.
        QCOMPARE(settings.get("fontSize").toInt(), pointSize);
    }
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    const QFont restored = probe.editor()->font();
    QCOMPARE(restored.pointSize(), restoredSize);
    // The sizes differ in the row with 72 points alone. There an unusable size discards the whole
    // stored font, so family and weight fall back along with it.
    if (restoredSize == pointSize) {
        QCOMPARE(restored.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(restored.weight(), restoredBold ? QFont::Bold : QFont::Normal);
        QCOMPARE(restored.italic(), italic);
    } else {
        QCOMPARE(restored.family(), QStringLiteral("Courier New"));
        QCOMPARE(restored.weight(), QFont::Normal);
    }
}

// A family name is the font's own: what looks like a place marker in it is
// shown as it is, and the size still lands in its place.
void MainWindowTest::fontMessageNamesTheFamilyAsItIs()
{
    // The name holds both markers in reverse order. If a pattern "%1 %2 point" were filled one
    // value at a time, the name would bring in a new "%1", and the 11 would land inside the name:
    // "Ali %2 11 %2 point".
    QFont chosen(QStringLiteral("Ali %2 %1"), 11);
    chosen.setItalic(true);
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    dialogs.fonts.push_back(chosen);
    probe.fontAction()->trigger();
    // QFont::family() returns the name that was asked for, so no font of this name has to be
    // installed.
    QCOMPARE(probe.editor()->font().family(), QStringLiteral("Ali %2 %1"));
    QCOMPARE(probe.message(), QStringLiteral("Changed font to Ali %2 %1 11 point italic"));
}

void MainWindowTest::cancelledFontDialogChangesNothing()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    const QFont before = probe.editor()->font();
    const QString messageBefore = probe.message();
    // An empty optional stands for a dialog that was cancelled.
    dialogs.fonts.push_back(std::nullopt);
    probe.fontAction()->trigger();
    QCOMPARE(probe.editor()->font(), before);
    QCOMPARE(probe.message(), messageBefore);
    // init() removed all settings, so a valid value here would mean that the cancelled dialog had
    // stored something.
    QVERIFY(!settings.get("fontFamily").isValid());
}

// Opens files one after the other and follows the list in the menu, in the settings and after
// choosing an entry. The order is newest first, a file opened again moves instead of appearing
// twice, and the list ends at five.
void MainWindowTest::recentFilesKeepTheMostRecentFirst()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    // The name has to be queued before Open is triggered, because the dialog takes its answer
    // during the call. An empty file is enough to be opened as a cardfile.
    const auto openFile = [&](const QString &name) {
        writeBytes(filePath(name), QByteArray());
        dialogs.openNames.push_back(filePath(name));
        probe.openAction()->trigger();
    };
    // Collects the visible entries alone, so the comparison also shows how many are offered.
    const auto menuTexts = [&] {
        QStringList texts;
        for (int i = 0; i < Settings::RecentFileCount; ++i) {
            if (probe.recentEntry(i)->isVisible())
                texts.append(probe.recentEntry(i)->text());
        }
        return texts;
    };

    // Six openings of five files: a.zlk comes second to last after the fifth and moves to the
    // front with the sixth, which gives a, e, d, c, b.
    for (const char *name : {"a.zlk", "b.zlk", "c.zlk", "d.zlk", "e.zlk", "a.zlk"})
        openFile(name);
    QCOMPARE(menuTexts(),
             (QStringList{"&1 a.zlk", "&2 e.zlk", "&3 d.zlk", "&4 c.zlk", "&5 b.zlk"}));
    QVERIFY(probe.recentSeparator()->isVisible());
    // The entry shows the bare file name but carries the full path, which is what gets opened.
    QCOMPARE(probe.recentEntry(1)->data().toString(), filePath("e.zlk"));

    // A sixth different file pushes out the oldest, b.zlk.
    openFile("f.zlk");
    QCOMPARE(menuTexts(),
             (QStringList{"&1 f.zlk", "&2 a.zlk", "&3 e.zlk", "&4 d.zlk", "&5 c.zlk"}));
    // What is stored is what the menu shows: five paths, the latest first.
    QCOMPARE(settings.get("recentFileList").toStringList(),
             (QStringList{filePath("f.zlk"), filePath("a.zlk"), filePath("e.zlk"),
                          filePath("d.zlk"), filePath("c.zlk")}));

    // Choosing an entry opens that path and moves it to the front.
    probe.recentEntry(3)->trigger();
    QCOMPARE(probe.currentFileName(), filePath("d.zlk"));
    QCOMPARE(menuTexts().first(), QStringLiteral("&1 d.zlk"));
    QCOMPARE(dialogs.unexpected, 0);
}

// Opening deck.zlk twice leaves one entry, and DECK.zlk gets one of its own: paths are compared
// with regard to case.
void MainWindowTest::recentFilesCompareExactly()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    writeBytes(filePath("deck.zlk"), QByteArray());
    writeBytes(filePath("DECK.zlk"), QByteArray());
    for (const char *name : {"deck.zlk", "deck.zlk", "DECK.zlk"}) {
        dialogs.openNames.push_back(filePath(name));
        probe.openAction()->trigger();
    }
    QCOMPARE(settings.get("recentFileList").toStringList(),
             (QStringList{filePath("DECK.zlk"), filePath("deck.zlk")}));
}

void MainWindowTest::recentFilesLongerThanAnyPathAreDropped()
{
    const QString cardfile = filePath(QStringLiteral("home.zlk"));
    writeBytes(cardfile, "Ann\x7f");
    // Three megabytes: no file can have such a path.
    const QString huge = QStringLiteral("/tmp/") + QString(3 << 20, QLatin1Char('x'));
    // The oversized path stands first, where an ordinary unreadable entry would give a warning and
    // end at the help text. It must be dropped before the start-up choice is made, so that
    // home.zlk counts as the most recent.
    settings.set(QStringLiteral("recentFileList"), QStringList{huge, cardfile});

    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    QCOMPARE(dialogs.asked.size(), 0);
    QCOMPARE(probe.currentFileName(), cardfile);
    QCOMPARE(probe.cards(), QStringList{QStringLiteral("Ann")});
    QVERIFY(probe.recentEntry(0)->isVisible());
    QCOMPARE(probe.recentEntry(0)->data().toString(), cardfile);
    QVERIFY(!probe.recentEntry(1)->isVisible());
    // The shortened list is also what is stored afterwards, so the oversized entry does not come
    // back at the next start.
    QCOMPARE(settings.get(QStringLiteral("recentFileList")).toStringList(), QStringList{cardfile});
}

void MainWindowTest::helpNeverEntersTheDeck_data()
{
    // Each route leaves the help state through a commit that shows no card,
    // so the help text stays in the editor while the user types into it.
    QTest::addColumn<QString>("route");
    QTest::newRow("about") << "about";
    QTest::newRow("font") << "font";
    QTest::newRow("help again") << "help";
}

// Types into the help text, leaves the help state by the row's route, types more and then goes
// through further commands that store the current card. The deck must still be empty and
// unmodified.
void MainWindowTest::helpNeverEntersTheDeck()
{
    QFETCH(QString, route);
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    probe.typeIntoEditor(QStringLiteral("typed over the help"));
    if (route == "about") {
        probe.aboutAction()->trigger();
    } else if (route == "font") {
        dialogs.fonts.push_back(QFont(QStringLiteral("DejaVu Sans"), 11));
        probe.fontAction()->trigger();
    } else {
        probe.helpAction()->trigger();
    }
    // About and the font command end the help state. For the third route either state is accepted
    // here.
    QVERIFY(!probe.helpShown() || route == "help");
    probe.typeIntoEditor(QStringLiteral(" and more"));
    // Moving on, About and a search each give the window another chance to store the editor's text
    // as a card.
    probe.pressInEditor(Qt::Key_PageDown);
    probe.aboutAction()->trigger();
    probe.pressInSearchBox(Qt::Key_Return);

    QVERIFY(probe.cards().isEmpty());
    QVERIFY(!window.isWindowModified());
    QVERIFY(!probe.deckModified());
    // Closing asks nothing: there is nothing to save.
    QVERIFY(window.close());
    QCOMPARE(dialogs.unexpected, 0);
}

// Opens help over an edited card and returns with Esc. The edit must be kept, while text typed
// into the help must be lost.
void MainWindowTest::helpOverACardReturnsToIt()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    probe.setDeck({"one", "two", "three", "four", "five"});
    // The deck opens at index 0, so four steps lead to the last card, index 4.
    for (int i = 0; i < 4; ++i)
        probe.pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe.currentCard(), 4);

    // F1 while editing stores the edit first.
    probe.editor()->moveCursor(QTextCursor::End);
    probe.typeIntoEditor(QStringLiteral(" edited"));
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(probe.helpShown());
    QCOMPARE(probe.cards().at(4), QStringLiteral("five edited"));
    QCOMPARE(probe.cardLabel(), QString());

    probe.typeIntoEditor(QStringLiteral("junk"));
    probe.pressInEditor(Qt::Key_Escape);
    QCOMPARE(probe.currentCard(), 4);
    QCOMPARE(probe.editorText(), QStringLiteral("five edited"));
    // Labels count from one, so index 4 is "Card 5".
    QCOMPARE(probe.cardLabel(), QStringLiteral("Card 5"));
    QCOMPARE(probe.cards(), (QStringList{"one", "two", "three", "four", "five edited"}));
}

void MainWindowTest::escapeEndsHelpWithNoCardToReturnTo_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("pressedIn");
    QTest::addColumn<QString>("expectedCardLabel");
    QTest::addColumn<QStringList>("expectedCards"); // once "Cy" is typed and stored

    QTest::newRow("first start, Esc in the editor")
        << "first start" << "editor" << QString() << QStringList{"Cy"};
    QTest::newRow("first start, Esc in the search box")
        << "first start" << "search box" << QString() << QStringList{"Cy"};
    // The new card was begun while "Ann" was current, so it belongs directly behind it: "Cy" ends
    // up between "Ann" and "Bob". Esc must bring back the "New Card" label and that place.
    QTest::newRow("help over a new card")
        << "new card" << "editor" << QStringLiteral("New Card") << QStringList{"Ann", "Cy", "Bob"};
}

// Covers help with no stored card beneath it. Esc must leave an empty editor that has the focus,
// with no message and nothing modified, and what is typed next must become a card.
void MainWindowTest::escapeEndsHelpWithNoCardToReturnTo()
{
    QFETCH(QString, situation);
    QFETCH(QString, pressedIn);
    QFETCH(QString, expectedCardLabel);
    QFETCH(QStringList, expectedCards);

    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (situation == "new card") {
        probe.setDeck({"Ann", "Bob"});
        probe.newCardAction()->trigger();
        probe.helpAction()->trigger();
    }
    QVERIFY(probe.helpShown());
    QCOMPARE(probe.message(), QStringLiteral("Help info. (Press Esc to continue)"));

    if (pressedIn == "editor")
        probe.pressInEditor(Qt::Key_Escape);
    else
        probe.pressInSearchBox(Qt::Key_Escape);
    QCOMPARE(probe.editorText(), QString());
    QCOMPARE(probe.message(), QString());
    QCOMPARE(probe.cardLabel(), expectedCardLabel);
    QVERIFY(probe.editor()->hasFocus());
    QVERIFY(!window.isWindowModified());

    // What is typed now is a card.
    QTest::keyClicks(probe.editor(), QStringLiteral("Cy"));
    probe.pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe.cards(), expectedCards);
    QVERIFY(window.isWindowModified());
}

// The first Ctrl+N replaces the start-up help with an empty new card. The second stores the typed
// card and begins another.
void MainWindowTest::newCardAfterHelpAtStartup()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(probe.cardLabel(), QStringLiteral("New Card"));
    QCOMPARE(QApplication::focusWidget(), probe.editor());
    QTest::keyClicks(probe.editor(), QStringLiteral("Ann Lee"));
    // The window counts as modified as soon as something is typed, before the card has been
    // stored.
    QVERIFY(window.isWindowModified());
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    // The deck holds one card although a second has been begun: a new card that is still empty is
    // not part of it.
    QCOMPARE(probe.cards(), QStringList{QStringLiteral("Ann Lee")});
    QCOMPARE(probe.cardLabel(), QStringLiteral("New Card"));
    QVERIFY(window.isWindowModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("Zelk - untitled.txt[*]"));
}

void MainWindowTest::helpTellsTheKeysAndMenusAsTheyAre()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    QVERIFY(probe.helpShown());
    const QString help = probe.editorText();
    QVERIFY(help.contains(QLatin1String("\"zelk --help\"")));
    // The first section() takes everything behind "<Ctrl+A>" at the start of a key table row, the
    // second cuts that at the end of the line. What remains is the description with its padding,
    // which trimmed() removes.
    const QString selectAll = help.section(QStringLiteral("\n    <Ctrl+A>"), 1).section(u'\n', 0, 0);
    QCOMPARE(selectAll.trimmed(), QStringLiteral("Select all the text of the card"));
}

// Each help, in the window of its language: a row in the key table for
// every key of every command, and menu paths that name the menus as the
// window does. A help of a new language needs its row here.
void MainWindowTest::everyHelpListsEveryShortcut_data()
{
    QTest::addColumn<QString>("language"); // empty for English
    QTest::addColumn<QStringList>("keyWords"); // Qt's key name, then the help's

    const QMap<QString, QStringList> keyWords{
            {QString(), {}},
            {QStringLiteral("de"), {"Ctrl", "Strg", "Shift", "Umschalt"}},
            {QStringLiteral("fr"), {"Shift", "Maj"}},
    };
    // The rows come from the help files in the resources, so a newly added file is tested without
    // being named here. It fails below until its language has an entry in the table above.
    const QStringList helps =
            QDir(QStringLiteral(":/")).entryList({QStringLiteral("helpfile*.txt")}, QDir::Files);
    QVERIFY(helps.contains(QStringLiteral("helpfile.txt")));
    for (const QString &help : helps) {
        // "helpfile_de.txt" becomes "helpfile_de" and then "de". "helpfile.txt" has no underscore,
        // so its language is empty, which stands for English.
        const QString language = help.section(u'.', 0, 0).section(u'_', 1);
        QVERIFY2(keyWords.contains(language), qPrintable(help));
        // The file name serves as the row's tag, and the test reads it back from there to check
        // which help was chosen.
        QTest::newRow(qPrintable(help)) << language << keyWords.value(language);
    }
}

// Starts a window in the language of the row and compares its help text with the window's own
// commands and menus. The translator and the default locale must be set before the window is
// built, since its texts and its help file are chosen then.
void MainWindowTest::everyHelpListsEveryShortcut()
{
    QFETCH(QString, language);
    QFETCH(QStringList, keyWords);

    QTranslator translator;
    if (!language.isEmpty()) {
        QVERIFY(translator.load(QLocale(language), QStringLiteral("zelk"), QStringLiteral("_"),
                                QStringLiteral(":/i18n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QLocale::setDefault(QLocale(language));
    }
    // Locals are destroyed in reverse order: the window first, then this guard, then the
    // translator. The translation is therefore taken out while the translator still exists, and
    // the next row starts from the C locale.
    const auto restore = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(QLocale::c());
    });
    QMap<QString, QString> words;
    // Takes the list in pairs, so {"Ctrl", "Strg", "Shift", "Umschalt"} maps Ctrl to Strg and
    // Shift to Umschalt. The bound i + 1 keeps the second of a pair within the list.
    for (qsizetype i = 0; i + 1 < keyWords.size(); i += 2)
        words.insert(keyWords.at(i), keyWords.at(i + 1));

    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    QCOMPARE(helpFilePath(QLocale()), QStringLiteral(":/") + QLatin1String(QTest::currentDataTag()));
    QVERIFY(probe.helpShown());
    // Comparing with an empty list rather than testing for emptiness lets a failure print the
    // first fault found.
    QCOMPARE(helpTextFaults(window, probe.editor()->cardText(), words), QStringList());
}

// Select All selects; the clipboard keeps what it held.
void MainWindowTest::ctrlASelectsTheCardAndCopiesNothing()
{
    MainWindow window(&dialogs, noArguments());
    MainWindowProbe probe{window};
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    probe.setDeck({QStringLiteral("Ann Lee\nMain Street")});
    QApplication::clipboard()->setText(QStringLiteral("held before"));
    probe.editor()->setFocus();
    QTest::keyClick(probe.editor(), Qt::Key_A, Qt::ControlModifier);
    // QTextCursor::selectedText() gives the paragraph separator U+2029 where the card has a line
    // feed.
    QCOMPARE(probe.editor()->textCursor().selectedText(),
             QStringLiteral("Ann Lee\u2029Main Street"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("held before"));
}

void MainWindowTest::aboutReportsTheDeck_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no cardfile open
    QTest::addColumn<QString>("expectedTail");

    QTest::newRow("no cardfile") << QByteArray() << "Cardfile: \n0 Cards, 0 bytes";
    // Ten digits and the 25 letters from a to y make 35; the bytes that end the cards are not
    // counted. The literal is split because a hex escape takes in every hex digit that follows,
    // and the "a" would become part of \x7f.
    QTest::newRow("ASCII cardfile")
        << QByteArray("0123456789\x7f" "abcdefghijklmnopqrstuvwxy\x7f")
        << "Cardfile: %1\n2 Cards, 35 bytes (ASCII Format)";
    // The leading record marks the format and is not counted as a card. The remaining card has
    // four characters in five bytes, as its last letter takes two, and the expected figure is 4.
    QTest::newRow("UTF-8 cardfile counts characters, not bytes")
        << QByteArray("\b\a\a Zelk UTF-8 Format \a\a\b\x7f" "Caf\xc3\xa9\x7f")
        << "Cardfile: %1\n1 Cards, 4 bytes (UTF-8 Format)";
}

// Opens the row's cardfile, if it has one, through the arguments and reads the text given to the
// About dialog. Just the beginning and the end are compared, so the lines between may change
// freely.
void MainWindowTest::aboutReportsTheDeck()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expectedTail);

    QStringList arguments = noArguments();
    QString path;
    if (!file.isEmpty()) {
        path = filePath("about.zlk");
        writeBytes(path, file);
        arguments.append(path);
    }
    MainWindow window(&dialogs, arguments);
    MainWindowProbe probe{window};
    probe.aboutAction()->trigger();
    // Exactly one dialog also means that the cardfile was opened without a warning.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().kind, QStringLiteral("about"));
    const QString text = dialogs.asked.first().text;
    QVERIFY(text.startsWith(QStringLiteral("Zelk version 2.5.2\nhttps://")));
    // The path takes the place of %1. The row without a cardfile has no such marker, and its text
    // stays as it is.
    QVERIFY2(text.endsWith(QStringLiteral("\n\n") + expectedTail.arg(path)), qPrintable(text));
}

// QTEST_MAIN supplies a main() that creates the QApplication the widgets need. The moc output is
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
