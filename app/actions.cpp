/*
 * Builds the window's commands and the places that offer them: the actions with their slots, then
 * the menus, the two tool bars and the fields of the status bar. The window owns the actions, and
 * a menu and a tool bar share the same objects, so disabling an action greys it in both.
 * buildActions must run before buildMenus and buildToolBars, which add the pointers it stores, and
 * textEdit must exist before it, as the edit commands connect to it. The actions' status tips
 * appear in the status bar while the user points at an entry.
 */
#include "app/mainwindow.h"

#include "app/editors.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

QFont verdana(int pointSize, bool bold)
{
    // Where Verdana is not installed, the style hint steers Qt to another sans serif font.
    QFont font(QStringLiteral("Verdana"), pointSize, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

// Makes the actions and connects them to the window or, for the edit commands, straight to
// textEdit. printAction and exportPdfAction are not made here, yet buildMenus adds them too, so
// they have to be set before that runs.
void MainWindow::buildActions()
{
    // One action: a name to find it by, text, image (or none), shortcut (or
    // none) and status tip.
    const auto makeAction = [this](const char *name, const QString &text, const char *image,
                                   const QKeySequence &shortcut, const QString &statusTip) {
        auto *action = image ? new QAction(QIcon(QLatin1String(image)), text, this)
                             : new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        // A shortcut given through tr() can be changed by a translation. An action given {} has an
        // empty sequence and keeps no shortcut, as with Change Font, which is reached from its
        // menu alone.
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        action->setStatusTip(statusTip);
        return action;
    };
    const char *blankImage = ":/images/blank.png";

    newCardfileAction = makeAction("newCardfileAction", tr("&New Cardfile"), blankImage, {},
                                   tr("Start a new (empty) cardfile"));
    connect(newCardfileAction, &QAction::triggered, this, &MainWindow::newFile);

    openAction = makeAction("openAction", tr("&Open File"), ":/images/open.png", tr("Ctrl+O"),
                            tr("Open an existing file"));
    connect(openAction, &QAction::triggered, this, &MainWindow::open);

    saveAction = makeAction("saveAction", tr("&Save File"), ":/images/save.png", tr("Ctrl+S"),
                            tr("Save the document to disk"));
    connect(saveAction, &QAction::triggered, this, &MainWindow::save);

    saveAsAction = makeAction("saveAsAction", tr("Save &As..."), blankImage, {},
                              tr("Save the document under a new name"));
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::saveAs);

    // The entries for recent files are made once, as a fixed set of hidden slots named
    // recentFileAction0, recentFileAction1 and so on. An entry has neither text nor path yet, so
    // it must stay invisible until it is given both.
    for (int i = 0; i < RecentFileCount; ++i) {
        QAction *recentFileAction = new QAction(this);
        recentFileAction->setObjectName(QStringLiteral("recentFileAction%1").arg(i));
        recentFileAction->setVisible(false);
        // The path is read from the action's data when the entry is chosen, not when it is
        // connected, so a slot can be given another file without connecting it again.
        connect(recentFileAction, &QAction::triggered, this,
                [this, recentFileAction] { openRecentFile(recentFileAction->data().toString()); });
        recentFileActions[i] = recentFileAction;
    }

    exitAction = makeAction("exitAction", tr("E&xit"), nullptr, tr("Ctrl+Q"), tr("Exit the application"));
    // close() sends the window a close event first, so the window can still refuse to go.
    connect(exitAction, &QAction::triggered, this, &MainWindow::close);

    undoAction = makeAction("undoAction", tr("&Undo"), nullptr, tr("Ctrl+Z"), tr("Undo last edit"));
    // Undo, like cut, copy, paste and select all below, works on textEdit itself: chosen from the
    // menu, it acts on the card editor even if the search box has the focus.
    connect(undoAction, &QAction::triggered, textEdit, &QTextEdit::undo);

    cutAction = makeAction("cutAction", tr("Cu&t"), blankImage, tr("Ctrl+X"),
                           tr("Cut the current selection's contents to the clipboard"));
    connect(cutAction, &QAction::triggered, textEdit, &QTextEdit::cut);

    copyAction = makeAction("copyAction", tr("&Copy"), ":/images/copy.png", tr("Ctrl+C"),
                            tr("Copy the current selection's contents to the clipboard"));
    connect(copyAction, &QAction::triggered, textEdit, &QTextEdit::copy);

    pasteAction = makeAction("pasteAction", tr("&Paste"), ":/images/paste.png", tr("Ctrl+V"),
                             tr("Paste the clipboard's contents into the current selection"));
    connect(pasteAction, &QAction::triggered, textEdit, &QTextEdit::paste);

    selectAllAction = makeAction("selectAllAction", tr("&Select All"), nullptr, tr("Ctrl+A"),
                                 tr("Selects all text for the current card"));
    connect(selectAllAction, &QAction::triggered, textEdit, &QTextEdit::selectAll);

    fontAction = makeAction("fontAction", tr("Change &Font"), nullptr, {}, tr("Change text font"));
    connect(fontAction, &QAction::triggered, this, &MainWindow::selectFont);

    wildcardAction = makeAction("wildcardAction", tr("Use &Wildcards"), nullptr, tr("Ctrl+W"),
                                tr("Use wildcard characters in search"));
    // triggered comes only when the user activates the action, after its check mark has changed:
    // the slot can read the new state from isChecked(), while a setChecked() in code does not run
    // the slot.
    wildcardAction->setCheckable(true);
    connect(wildcardAction, &QAction::triggered, this, &MainWindow::selectWildcard);

    // Off until the user turns it on: the search box then lists as it searches.
    filterAction = makeAction("filterAction", tr("Filter as &You Type"), nullptr,
                              tr("Ctrl+Shift+F"),
                              tr("List the matching cards at every change of the search text"));
    filterAction->setCheckable(true);
    connect(filterAction, &QAction::triggered, this, &MainWindow::selectFilter);

    newCardAction = makeAction("newCardAction", tr("&New Card"), ":/images/new.png", tr("Ctrl+N"),
                               tr("Create a new card"));
    connect(newCardAction, &QAction::triggered, this, &MainWindow::newCard);

    deleteCardAction = makeAction("deleteCardAction", tr("&Delete Card"), ":/images/cut.png", tr("Ctrl+D"),
                                  tr("Deletes the current card"));
    connect(deleteCardAction, &QAction::triggered, this, &MainWindow::delCard);

    restoreCardAction = makeAction("restoreCardAction", tr("&Restore Deleted Card"), nullptr,
                                   tr("Ctrl+Shift+D"), tr("Brings back the card deleted last"));
    // There is no deleted card to bring back at the start. While disabled, the action ignores its
    // shortcut too.
    restoreCardAction->setEnabled(false);
    connect(restoreCardAction, &QAction::triggered, this, &MainWindow::restoreCard);

    listCardsAction = makeAction("listCardsAction", tr("&List Cards"), nullptr, tr("Ctrl+L"),
                                 tr("Lists titles of all cards"));
    connect(listCardsAction, &QAction::triggered, this, &MainWindow::listAllCards);

    helpAction = makeAction("helpAction", tr("&Help"), nullptr, QKeySequence(Qt::Key_F1), tr("Help Info"));
    connect(helpAction, &QAction::triggered, this, &MainWindow::help);

    aboutAction = makeAction("aboutAction", tr("&About"), nullptr, {}, tr("About Zelk 2.0"));
    connect(aboutAction, &QAction::triggered, this, &MainWindow::about);

    // copyAvailable is emitted only when a selection appears or goes, so the state for no
    // selection has to be set by hand here; from then on the signal's bool enables or disables
    // both actions.
    cutAction->setEnabled(false);
    copyAction->setEnabled(false);
    connect(textEdit, &QTextEdit::copyAvailable, cutAction, &QAction::setEnabled);
    connect(textEdit, &QTextEdit::copyAvailable, copyAction, &QAction::setEnabled);
}

// Besides showing the commands, this puts their shortcuts to work: a QAction's shortcut has no
// effect until the action is added to a widget, and having the window as parent does not count as
// that. An action with a shortcut that is left out of the menus and tool bars would therefore
// ignore its keys.
void MainWindow::buildMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(newCardfileAction);
    fileMenu->addAction(openAction);
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(printAction);
    fileMenu->addAction(exportPdfAction);
    // While the recent entries are all hidden, this separator and the one after them are
    // neighbours, which QMenu by default draws as one.
    recentSeparator = fileMenu->addSeparator();
    recentSeparator->setObjectName(QStringLiteral("recentSeparator"));
    for (QAction *recentFileAction : recentFileActions)
        fileMenu->addAction(recentFileAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);

    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addAction(undoAction);
    editMenu->addSeparator();
    editMenu->addAction(cutAction);
    editMenu->addAction(copyAction);
    editMenu->addAction(pasteAction);
    editMenu->addSeparator();
    editMenu->addAction(selectAllAction);
    editMenu->addAction(fontAction);
    editMenu->addAction(wildcardAction);
    editMenu->addAction(filterAction);

    QMenu *cardMenu = menuBar()->addMenu(tr("&Card"));
    cardMenu->addAction(newCardAction);
    cardMenu->addAction(deleteCardAction);
    cardMenu->addAction(restoreCardAction);
    cardMenu->addSeparator();
    cardMenu->addAction(listCardsAction);

    menuBar()->addSeparator();

    QMenu *helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addAction(helpAction);
    helpMenu->addAction(aboutAction);
}

void MainWindow::buildToolBars()
{
    fileBar = addToolBar(tr("File"));
    fileBar->addAction(openAction);
    fileBar->addAction(saveAction);
    fileBar->addAction(newCardAction);
    fileBar->addAction(deleteCardAction);

    findBar = addToolBar(tr("Find"));
    searchEdit = new SearchBox(findBar);
    searchEdit->setObjectName(QStringLiteral("searchBox"));
    // The labels start as children of the window; adding them to the bar moves them into it. The
    // bar shows its widgets in the order they are added, so findSpacer leaves a gap after the
    // search box.
    findLabel = new QLabel(tr("Find: "), this);
    findSpacer = new QLabel(QStringLiteral("  "), this);
    findBar->addWidget(findLabel);
    findBar->addWidget(searchEdit);
    findBar->addWidget(findSpacer);
    searchEdit->setFont(verdana(9, true));
}

void MainWindow::buildStatusBar()
{
    const QFont labelFont = verdana(8, false);
    // The lambda holds labelFont by reference, so it must not outlive this function.
    const auto makeLabel = [this, &labelFont](const char *objectName, int stretch) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(objectName));
        // Messages quote search texts and file names, which are never markup.
        label->setTextFormat(Qt::PlainText);
        label->setIndent(1);
        label->setMargin(2);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFont(labelFont);
        // Widgets added with addWidget() are covered while the status bar shows a temporary
        // message, such as an action's status tip, and come back afterwards with their text
        // unchanged.
        statusBar()->addWidget(label, stretch);
        return label;
    };
    // The stretch factors share out the width: 12 to 100 gives the card field about 120 and the
    // message field about 1000 of 1120 pixels, as far as their minimum widths allow.
    cardLabel = makeLabel("cardLabel", 12);
    nameStatusField(cardLabel, tr("Card number"), tr("What the card editor shows"));
    messageLabel = makeLabel("messageLabel", 100);
    nameStatusField(messageLabel, tr("Message"), tr("The outcome of the last command"));
    messageLabel->setText(tr("Ready"));
}
