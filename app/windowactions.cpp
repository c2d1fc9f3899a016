/*
 * Builds the window's actions, menus, tool bars and status bar. buildActions comes first, and
 * needs the card editor to exist already, because it connects the editing commands straight to it;
 * buildMenus and buildToolBars then place the finished actions, which the two share.
 * buildStatusBar depends on none of these and makes the two labels for the card number and the
 * messages. Apart from Exit, the editing commands and the font choice, the actions get no
 * connection in these functions.
 */
#include "app/mainwindow.h"

#include "app/editors.h"
#include "app/statusfield.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Where Verdana is not installed, the style hint makes Qt look for another sans serif font instead
// of an arbitrary one.
QFont verdana(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Verdana"), pointSize, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// An image of the menus and the tool bar, by its name in :/images. One
// drawn as an SVG stays sharp at any scale of the screen, through Qt's SVG
// icon engine (Debian package libqt6svg6); where that engine is missing, the
// 32-pixel PNG beside it stands in.
QIcon commandIcon(const char *name)
{
    const QString path = QStringLiteral(":/images/%1").arg(QLatin1String(name));
    const QString svg = path + QStringLiteral(".svg");
    // An image that has no SVG skips the trial drawing: for "new", ":/images/new.svg" is looked
    // for first, and if absent ":/images/new.png" is used.
    if (QFile::exists(svg)) {
        const QIcon drawn(svg);
        // The icon object exists even when no engine can draw the file, so only the pixmap of 16
        // by 16 shows whether it is usable.
        if (!drawn.pixmap(QSize(16, 16)).isNull())
            return drawn;
    }
    return QIcon(path + QStringLiteral(".png"));
}

} // namespace

// m_editor must be set before this runs: a connection to or from a null object is refused with a
// warning at run time, and the editing commands would then do nothing.
void MainWindow::buildActions()
{
    // One action: a name to find it by, text, image (or none), shortcut (or
    // none) and status tip.
    const auto makeAction = [this](const char *name, const QString &text, const char *image,
                                   const QKeySequence &shortcut, const QString &statusTip) {
        // The window is the parent in both cases, so it owns the action and deletes it at its end.
        auto *action = image ? new QAction(commandIcon(image), text, this)
                             : new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        action->setStatusTip(statusTip);
        return action;
    };
    const char *blankImage = "blank";

    m_newCardfileAction = makeAction("newCardfileAction", tr("&New Cardfile"), blankImage, {},
                                   tr("Start a new (empty) cardfile"));

    m_openAction = makeAction("openAction", tr("&Open File"), "open", tr("Ctrl+O"),
                            tr("Open an existing file"));

    m_saveAction = makeAction("saveAction", tr("&Save File"), "save", tr("Ctrl+S"),
                            tr("Save the document to disk"));

    m_saveAsAction = makeAction("saveAsAction", tr("Save &As..."), blankImage, {},
                              tr("Save the document under a new name"));

    m_mergeCardfileAction = makeAction(
            "mergeCardfileAction", tr("&Merge Cardfile..."), nullptr, tr("Ctrl+M"),
            tr("Add the cards of another cardfile or vCard file that this deck does not hold"));

    // A fixed number of hidden, empty entries is made in advance. Recent files can then come and
    // go by changing text and visibility, without making or deleting actions.
    for (int i = 0; i < Settings::RecentFileCount; ++i) {
        QAction *recentFileAction = new QAction(this);
        recentFileAction->setObjectName(QStringLiteral("recentFileAction%1").arg(i));
        recentFileAction->setVisible(false);
        m_recentFileActions[i] = recentFileAction;
    }

    m_exitAction = makeAction("exitAction", tr("E&xit"), nullptr, tr("Ctrl+Q"), tr("Exit the application"));
    // Exit closes the window instead of ending the program directly, so it passes through the
    // close event, where closing can still be refused.
    connect(m_exitAction, &QAction::triggered, this, &MainWindow::close);

    m_undoAction = makeAction("undoAction", tr("&Undo"), nullptr, tr("Ctrl+Z"), tr("Undo last edit"));
    // This and the other editing commands down to Select All go straight to the editor's own
    // slots. Undo therefore works on the editor's text history, and does nothing when that is
    // empty.
    connect(m_undoAction, &QAction::triggered, m_editor, &QTextEdit::undo);

    // Both keys that other programs use for it.
    m_redoAction = makeAction("redoAction", tr("&Redo"), nullptr, {},
                              tr("Redo the edit undone last"));
    // The action was made with an empty shortcut because makeAction takes just one; this call sets
    // both keys at once.
    m_redoAction->setShortcuts({QKeySequence(tr("Ctrl+Shift+Z")), QKeySequence(tr("Ctrl+Y"))});
    connect(m_redoAction, &QAction::triggered, m_editor, &QTextEdit::redo);

    m_cutAction = makeAction("cutAction", tr("Cu&t"), blankImage, tr("Ctrl+X"),
                           tr("Cut the current selection's contents to the clipboard"));
    connect(m_cutAction, &QAction::triggered, m_editor, &QTextEdit::cut);

    m_copyAction = makeAction("copyAction", tr("&Copy"), "copy", tr("Ctrl+C"),
                            tr("Copy the current selection's contents to the clipboard"));
    connect(m_copyAction, &QAction::triggered, m_editor, &QTextEdit::copy);

    m_pasteAction = makeAction("pasteAction", tr("&Paste"), "paste", tr("Ctrl+V"),
                             tr("Paste the clipboard's contents into the current selection"));
    connect(m_pasteAction, &QAction::triggered, m_editor, &QTextEdit::paste);

    m_selectAllAction = makeAction("selectAllAction", tr("&Select All"), nullptr, tr("Ctrl+A"),
                                 tr("Selects all text for the current card"));
    connect(m_selectAllAction, &QAction::triggered, m_editor, &QTextEdit::selectAll);

    m_fontAction = makeAction("fontAction", tr("Change &Font"), nullptr, {}, tr("Change text font"));
    // The font choice is a method of the window, not a slot of the editor, unlike the commands
    // above.
    connect(m_fontAction, &QAction::triggered, this, &MainWindow::selectFont);

    m_wildcardAction = makeAction("wildcardAction", tr("Use &Wildcards"), nullptr, tr("Ctrl+W"),
                                tr("Use wildcard characters in search"));
    // Checkable, so the action itself holds whether wildcards are on; it starts unchecked.
    m_wildcardAction->setCheckable(true);

    // Off until the user turns it on: the search box then lists as it searches.
    m_filterAction = makeAction("filterAction", tr("Filter as &You Type"), nullptr,
                              tr("Ctrl+Shift+F"),
                              tr("List the matching cards at every change of the search text"));
    m_filterAction->setCheckable(true);

    m_newCardAction = makeAction("newCardAction", tr("&New Card"), "new", tr("Ctrl+N"),
                               tr("Create a new card"));

    // The scissors-like name "cut" is only the image's name here; the key is Ctrl+D, and Ctrl+X
    // stays with the Cut command.
    m_deleteCardAction = makeAction("deleteCardAction", tr("&Delete Card"), "cut", tr("Ctrl+D"),
                                  tr("Deletes the current card"));

    m_restoreCardAction = makeAction("restoreCardAction", tr("&Restore Deleted Card"), nullptr,
                                   tr("Ctrl+Shift+D"), tr("Brings back the card deleted last"));
    // Nothing has been deleted when the window is built, so the command starts disabled.
    m_restoreCardAction->setEnabled(false);

    m_listCardsAction = makeAction("listCardsAction", tr("&List Cards"), nullptr, tr("Ctrl+L"),
                                 tr("Lists titles of all cards"));

    m_helpAction = makeAction("helpAction", tr("&Help"), nullptr, QKeySequence(Qt::Key_F1), tr("Help Info"));

    m_printAction = makeAction("printAction", tr("&Print…"), nullptr, tr("Ctrl+P"),
                               tr("Print the card on display, all cards or the matching cards"));
    m_exportPdfAction = makeAction(
            "exportPdfAction", tr("&Export as PDF…"), nullptr, {},
            tr("Save the card on display, all cards or the matching cards as a PDF file"));

    m_aboutAction = makeAction("aboutAction", tr("&About"), nullptr, {}, tr("About Zelk 2.0"));

    // The editor reports only changes of the selection. Without this start value, Cut and Copy
    // would look available until the first text had been selected and deselected.
    m_cutAction->setEnabled(false);
    m_copyAction->setEnabled(false);
    // copyAvailable carries true when text becomes selected and false when the selection goes,
    // which is just the argument setEnabled takes.
    connect(m_editor, &QTextEdit::copyAvailable, m_cutAction, &QAction::setEnabled);
    connect(m_editor, &QTextEdit::copyAvailable, m_copyAction, &QAction::setEnabled);
}

// Needs the action members filled by buildActions. The menus refer to the actions without owning
// them, and entries appear in the order they are added.
void MainWindow::buildMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(m_newCardfileAction);
    fileMenu->addAction(m_openAction);
    fileMenu->addAction(m_saveAction);
    fileMenu->addAction(m_saveAsAction);
    fileMenu->addAction(m_mergeCardfileAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_printAction);
    fileMenu->addAction(m_exportPdfAction);
    // addSeparator returns the separator as an action; it is kept and named so that it can be
    // found again together with the recent files below it.
    m_recentSeparator = fileMenu->addSeparator();
    m_recentSeparator->setObjectName(QStringLiteral("recentSeparator"));
    // Hidden slots are added as well, which fixes their place between the two separators before
    // any file is known.
    for (QAction *recentFileAction : m_recentFileActions)
        fileMenu->addAction(recentFileAction);
    fileMenu->addSeparator();
    fileMenu->addAction(m_exitAction);

    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addAction(m_undoAction);
    editMenu->addAction(m_redoAction);
    editMenu->addSeparator();
    editMenu->addAction(m_cutAction);
    editMenu->addAction(m_copyAction);
    editMenu->addAction(m_pasteAction);
    editMenu->addSeparator();
    editMenu->addAction(m_selectAllAction);
    editMenu->addAction(m_fontAction);
    editMenu->addAction(m_wildcardAction);
    editMenu->addAction(m_filterAction);

    QMenu *cardMenu = menuBar()->addMenu(tr("&Card"));
    cardMenu->addAction(m_newCardAction);
    cardMenu->addAction(m_deleteCardAction);
    cardMenu->addAction(m_restoreCardAction);
    cardMenu->addSeparator();
    cardMenu->addAction(m_listCardsAction);

    menuBar()->addSeparator();

    QMenu *helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addAction(m_helpAction);
    helpMenu->addAction(m_aboutAction);
}

// The file bar shows the same action objects as the menus, so buildActions must have run. The find
// bar holds plain widgets instead of actions.
void MainWindow::buildToolBars()
{
    m_fileBar = addToolBar(tr("File"));
    m_fileBar->addAction(m_openAction);
    m_fileBar->addAction(m_saveAction);
    m_fileBar->addAction(m_newCardAction);
    m_fileBar->addAction(m_deleteCardAction);

    m_findBar = addToolBar(tr("Find"));
    m_searchBox = new SearchBox(m_findBar);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_findLabel = new QLabel(tr("Find: "), this);
    // Two blanks in a label keep a gap to the right of the search box.
    auto *findSpacer = new QLabel(QStringLiteral("  "), this);
    // The order of these calls is the order on the bar, from the label to the spacer. The bar
    // takes the labels over from the window when they are added.
    m_findBar->addWidget(m_findLabel);
    m_findBar->addWidget(m_searchBox);
    m_findBar->addWidget(findSpacer);
    m_searchBox->setFont(verdana(9, true));
}

void MainWindow::buildStatusBar()
{
    const QFont labelFont = verdana(8, false);
    // Both fields come from this one helper so that they look alike. It captures the font by
    // reference, which holds because it is called only within this function.
    const auto makeLabel = [this, &labelFont](const char *objectName, int stretch) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(objectName));
        // Messages quote search texts and file names, which are never markup.
        label->setTextFormat(Qt::PlainText);
        label->setIndent(1);
        label->setMargin(2);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFont(labelFont);
        // Widgets added this way give way to temporary messages, such as the status tip of a menu
        // entry under the mouse, and return afterwards.
        statusBar()->addWidget(label, stretch);
        return label;
    };
    // The stretch values are shares of the spare width: with 12 here and 100 for the message, the
    // message field gets about 100 of 112 parts, or 89 percent.
    m_cardLabel = makeLabel("cardLabel", 12);
    nameStatusField(m_cardLabel, tr("Card number"), tr("What the card editor shows"));
    m_messageLabel = makeLabel("messageLabel", 100);
    nameStatusField(m_messageLabel, tr("Message"), tr("The outcome of the last command"));
    m_messageLabel->setText(tr("Ready"));
}
