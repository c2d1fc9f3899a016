/*
 * Makes every command of the window once as a QAction and then offers those same objects in the
 * menus and the file tool bar, so that a change of an action's text, check mark or enabled state
 * shows wherever it stands. The constructor runs the four make functions, which fill the public
 * pointers; addMenus and addToFileBar only read them, apart from the separator that addMenus makes
 * itself. No action is connected to any work here: code holding the pointers does that and also
 * updates the entries that start disabled or hidden.
 */
#include "app/window/windowactions.h"

#include "app/parts/autochangeundo.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Where a command's entry shows an empty place for an image.
const char BlankImage[] = "blank";

// An image of the menus and the tool bar, by its name in :/images. One
// drawn as an SVG stays sharp at any scale of the screen, through Qt's SVG
// icon engine (Debian package libqt6svg6); where that engine is missing, the
// 32-pixel PNG beside it stands in.
QIcon commandIcon(const char *name)
{
    // The path has no suffix yet, as both candidates share it: the name "open" gives
    // ":/images/open.svg" first and ":/images/open.png" as the fallback.
    const QString path = QStringLiteral(":/images/%1").arg(QLatin1String(name));
    const QString svg = path + QStringLiteral(".svg");
    if (QFile::exists(svg)) {
        const QIcon drawn(svg);
        // Making the icon does not tell whether its file can be drawn, so a trial pixmap is asked
        // for; a null one leads on to the PNG.
        if (!drawn.pixmap(QSize(16, 16)).isNull())
            return drawn;
    }
    return QIcon(path + QStringLiteral(".png"));
}

} // namespace

// The window must be stored before the body runs, as make() gives it to each action as parent. It
// therefore owns the actions and deletes them, and the public pointers must not be used after it
// is gone.
WindowActions::WindowActions(QWidget *window)
    : m_window(window)
{
    makeFileActions();
    makeEditActions();
    makeCardActions();
    makeHelpActions();
}

// One action: a name to find it by, text, image (or none), shortcut (or
// none) and status tip.
QAction *WindowActions::make(const char *name, const QString &text, const char *image,
                             const QKeySequence &shortcut, const QString &statusTip)
{
    // A null image picks the constructor without an icon. BlankImage is not null and is looked up
    // like any other name.
    auto *action = image ? new QAction(commandIcon(image), text, m_window)
                         : new QAction(text, m_window);
    action->setObjectName(QLatin1String(name));
    // Commands that pass {} are left without a key here; redo is one of them and gets its two keys
    // afterwards.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setStatusTip(statusTip);
    return action;
}

void WindowActions::makeFileActions()
{
    newCardfile = make("newCardfileAction", tr("&New Cardfile"), BlankImage, {},
                       tr("Start a new (empty) cardfile"));
    // The keys pass through tr() like the texts, so a translation can choose others; the resulting
    // string is read as a QKeySequence.
    open = make("openAction", tr("&Open File"), "open", tr("Ctrl+O"), tr("Open an existing file"));
    save = make("saveAction", tr("&Save File"), "save", tr("Ctrl+S"),
                tr("Save the document to disk"));
    saveAs = make("saveAsAction", tr("Save &As..."), BlankImage, {},
                  tr("Save the document under a new name"));
    mergeCardfile = make(
            "mergeCardfileAction", tr("&Merge Cardfile..."), nullptr, tr("Ctrl+M"),
            tr("Add the cards of another cardfile or vCard file that this deck does not hold"));
    // Only a deck with a cardfile has earlier versions.
    earlierVersions = make("earlierVersionsAction", tr("Earlier &Versions…"), nullptr, {},
                           tr("List the versions of this cardfile that Zelk keeps, and bring back "
                              "cards from them"));
    earlierVersions->setEnabled(false);
    print = make("printAction", tr("&Print…"), nullptr, tr("Ctrl+P"),
                 tr("Print the card on display, all cards or the matching cards"));
    exportPdf = make(
            "exportPdfAction", tr("&Export as PDF…"), nullptr, {},
            tr("Save the card on display, all cards or the matching cards as a PDF file"));
    // Off until the user turns it on: Save then happens by itself.
    saveAutomatically = make("saveAutomaticallyAction", tr("Save A&utomatically"), nullptr, {},
                             tr("Save the cardfile a few seconds after each change, without "
                                "questions"));
    // Only a checkable action keeps an on or off state; otherwise choosing it would merely trigger
    // it. It starts unchecked.
    saveAutomatically->setCheckable(true);
    // These slots bypass make() because they have no text, image or key yet. They stay hidden
    // until a file is put in them. Their object names count from 0, so the last one ends in
    // RecentFileCount - 1.
    for (int i = 0; i < Settings::RecentFileCount; ++i) {
        auto *recentFile = new QAction(m_window);
        recentFile->setObjectName(QStringLiteral("recentFileAction%1").arg(i));
        recentFile->setVisible(false);
        recentFiles[i] = recentFile;
    }
    exit = make("exitAction", tr("E&xit"), nullptr, tr("Ctrl+Q"), tr("Exit the application"));
}

void WindowActions::makeEditActions()
{
    undo = make("undoAction", tr("&Undo"), nullptr, tr("Ctrl+Z"), tr("Undo last edit"));
    // Both keys that other programs use for it.
    redo = make("redoAction", tr("&Redo"), nullptr, {}, tr("Redo the edit undone last"));
    // setShortcuts replaces the whole list, and both keys trigger the same action. The first one
    // counts as the main shortcut, which the menu shows.
    redo->setShortcuts({QKeySequence(tr("Ctrl+Shift+Z")), QKeySequence(tr("Ctrl+Y"))});
    // Its text names what it takes back; nothing to take back at first.
    undoAutomatic = make("undoAutomaticAction",
                         AutoChangeUndo::commandText(AutoChangeUndo::Kind::None), nullptr, {},
                         tr("Take back the last reload or merge that came from outside"));
    undoAutomatic->setEnabled(false);
    // Cut and Copy wait for a selection.
    cut = make("cutAction", tr("Cu&t"), BlankImage, tr("Ctrl+X"),
               tr("Cut the current selection's contents to the clipboard"));
    cut->setEnabled(false);
    copy = make("copyAction", tr("&Copy"), "copy", tr("Ctrl+C"),
                tr("Copy the current selection's contents to the clipboard"));
    copy->setEnabled(false);
    paste = make("pasteAction", tr("&Paste"), "paste", tr("Ctrl+V"),
                 tr("Paste the clipboard's contents into the current selection"));
    selectAll = make("selectAllAction", tr("&Select All"), nullptr, tr("Ctrl+A"),
                     tr("Selects all text for the current card"));
    font = make("fontAction", tr("Change &Font"), nullptr, {}, tr("Change text font"));
    wildcard = make("wildcardAction", tr("Use &Wildcards"), nullptr, tr("Ctrl+W"),
                    tr("Use wildcard characters in search"));
    wildcard->setCheckable(true);
    // Off until the user turns it on: the search box then lists as it searches.
    filter = make("filterAction", tr("Filter as &You Type"), nullptr, tr("Ctrl+Shift+F"),
                  tr("List the matching cards at every change of the search text"));
    filter->setCheckable(true);
    // Both off until the user turns them on: questions and warnings about
    // what comes from outside come in boxes, as they always did.
    messagesInBar = make("messagesInBarAction", tr("Show Messages in a &Bar"), nullptr, {},
                         tr("Show news from outside the window above the card, without taking "
                            "the keyboard"));
    messagesInBar->setCheckable(true);
    mergeCertainCopies = make(
            "mergeCertainCopiesAction", tr("Mer&ge Certain Conflict Copies Without Asking"),
            nullptr, {},
            tr("Merge a conflict copy without a question when no card was changed on both "
               "sides since a version this Zelk saved"));
    // No action group joins the checkable entries, so each is switched without touching the
    // others.
    mergeCertainCopies->setCheckable(true);
}

void WindowActions::makeCardActions()
{
    newCard = make("newCardAction", tr("&New Card"), "new", tr("Ctrl+N"), tr("Create a new card"));
    // The image named "cut" belongs to this command; the Cut entry of the Edit menu has the blank
    // one.
    deleteCard = make("deleteCardAction", tr("&Delete Card"), "cut", tr("Ctrl+D"),
                      tr("Deletes the current card"));
    restoreCard = make("restoreCardAction", tr("&Restore Deleted Card"), nullptr,
                       tr("Ctrl+Shift+D"), tr("Brings back the card deleted last"));
    // Disabled at first, as there is no deleted card to bring back yet.
    restoreCard->setEnabled(false);
    listCards = make("listCardsAction", tr("&List Cards"), nullptr, tr("Ctrl+L"),
                     tr("Lists titles of all cards"));
    listDoubledCards = make("listDoubledCardsAction", tr("List D&oubled Cards…"), nullptr, {},
                            tr("Lists the titles that stand on more than one card, to keep one "
                               "version or both"));
}

void WindowActions::makeHelpActions()
{
    // F1 is given as a key constant and not through tr(), so it stays the same in every language.
    help = make("helpAction", tr("&Help"), nullptr, QKeySequence(Qt::Key_F1), tr("Help Info"));
    about = make("aboutAction", tr("&About"), nullptr, {}, tr("About Zelk 2.0"));
}

// The order of the calls is the order of the entries. Adding an action to a menu does not pass on
// its ownership, which stays with the window. Call this once: a second call would add all menus
// again and point recentSeparator at the newer separator.
void WindowActions::addMenus(QMenuBar *bar)
{
    QMenu *fileMenu = bar->addMenu(tr("&File"));
    fileMenu->addAction(newCardfile);
    fileMenu->addAction(open);
    fileMenu->addAction(save);
    fileMenu->addAction(saveAs);
    fileMenu->addAction(mergeCardfile);
    fileMenu->addAction(earlierVersions);
    fileMenu->addAction(saveAutomatically);
    fileMenu->addSeparator();
    fileMenu->addAction(print);
    fileMenu->addAction(exportPdf);
    // Unlike the other action pointers, this one stays null until addMenus has run. It is kept so
    // that the line above the recent files can be reached later.
    recentSeparator = fileMenu->addSeparator();
    recentSeparator->setObjectName(QStringLiteral("recentSeparator"));
    // All slots go in, though hidden, so each has its fixed place in the menu and showing a recent
    // file later needs no insertion.
    for (QAction *recentFileAction : recentFiles)
        fileMenu->addAction(recentFileAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exit);

    QMenu *editMenu = bar->addMenu(tr("&Edit"));
    editMenu->addAction(undo);
    editMenu->addAction(redo);
    editMenu->addAction(undoAutomatic);
    editMenu->addSeparator();
    editMenu->addAction(cut);
    editMenu->addAction(copy);
    editMenu->addAction(paste);
    editMenu->addSeparator();
    editMenu->addAction(selectAll);
    editMenu->addAction(font);
    editMenu->addAction(wildcard);
    editMenu->addAction(filter);
    editMenu->addSeparator();
    editMenu->addAction(messagesInBar);
    editMenu->addAction(mergeCertainCopies);

    QMenu *cardMenu = bar->addMenu(tr("&Card"));
    cardMenu->addAction(newCard);
    cardMenu->addAction(deleteCard);
    cardMenu->addAction(restoreCard);
    cardMenu->addSeparator();
    cardMenu->addAction(listCards);
    cardMenu->addAction(listDoubledCards);

    bar->addSeparator();

    QMenu *helpMenu = bar->addMenu(tr("&Help"));
    helpMenu->addAction(help);
    helpMenu->addAction(about);
}

// Each of these four was made with an image of its own, which a tool button shows in place of the
// text by default.
void WindowActions::addToFileBar(QToolBar *bar)
{
    bar->addAction(open);
    bar->addAction(save);
    bar->addAction(newCard);
    bar->addAction(deleteCard);
}
