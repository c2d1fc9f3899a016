#ifndef ZELK_WINDOWACTIONS_H
#define ZELK_WINDOWACTIONS_H

#include "app/parts/settings.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QString>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

// Every command of the window as an action, made once with its text, image,
// shortcut and status tip, and the menus and the tool bar that offer them.
// What each one does, the window connects. The texts are the window's.
class WindowActions
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    explicit WindowActions(QWidget *window);

    void addMenus(QMenuBar *bar);
    void addToFileBar(QToolBar *bar);

    // File
    QAction *newCardfile = nullptr;
    QAction *open = nullptr;
    QAction *save = nullptr;
    QAction *saveAs = nullptr;
    QAction *mergeCardfile = nullptr;
    QAction *earlierVersions = nullptr;
    QAction *print = nullptr;
    QAction *exportPdf = nullptr;
    QAction *saveAutomatically = nullptr;
    QAction *recentSeparator = nullptr;
    QAction *recentFiles[Settings::RecentFileCount] = {};
    QAction *exit = nullptr;
    // Edit
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    QAction *undoAutomatic = nullptr;
    QAction *cut = nullptr;
    QAction *copy = nullptr;
    QAction *paste = nullptr;
    QAction *selectAll = nullptr;
    QAction *font = nullptr;
    QAction *wildcard = nullptr;
    QAction *filter = nullptr;
    QAction *messagesInBar = nullptr;
    QAction *mergeCertainCopies = nullptr;
    // Card
    QAction *newCard = nullptr;
    QAction *deleteCard = nullptr;
    QAction *restoreCard = nullptr;
    QAction *listCards = nullptr;
    QAction *listDoubledCards = nullptr;
    // Help
    QAction *help = nullptr;
    QAction *about = nullptr;

private:
    QAction *make(const char *name, const QString &text, const char *image,
                  const QKeySequence &shortcut, const QString &statusTip);
    void makeFileActions();
    void makeEditActions();
    void makeCardActions();
    void makeHelpActions();

    QWidget *m_window;
};

#endif
