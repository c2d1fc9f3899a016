#ifndef ZELK_MAINWINDOW_H
#define ZELK_MAINWINDOW_H

#include "app/parts/settings.h"
#include "app/window/windowactions.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <optional>

class AutoChangeUndo;
class AutoSave;
class CardCommands;
class CardEditor;
class CardView;
class Dialogs;
class Documents;
class EarlierVersions;
class FileFollower;
class MessageBar;
class Notices;
class QAction;
class QLabel;
class QToolBar;
class Printing;
class Recovery;
class Resolving;
class Saving;
class Search;
class SearchBox;

// The one window of the program: a view over one deck, where it holds one
// cursor. It keeps the widgets and the commands, and hands the work to its
// parts: the card view (app/cardview.*) shows the cursor's card and stores
// what is typed, the documents (app/documents.*) open and save, recovery
// (app/recovery.*) keeps the journal, and search (app/search.*) finds,
// lists, filters, counts and highlights.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The dialogs argument lets tests answer every question the window asks;
    // without it the window shows the real dialogs.
    explicit MainWindow(Dialogs *dialogs = nullptr);
    // Starts as if the program had been given these command-line arguments
    // (the first being the program itself).
    MainWindow(Dialogs *dialogs, const QStringList &arguments);
    ~MainWindow() override;

    const Deck &deck() const { return m_deck; }
    const DeckCursor &cursor() const { return m_cursor; }
    // The cards whose titles the card list shows, row by row; none while no
    // list is shown.
    const QList<int> *listedCards() const;
    // Filter as You Type is searching for the search text: its list is not
    // shown yet.
    bool isFiltering() const;
    // Shows a deck held in memory as if a file holding it had been opened,
    // its first card on display.
    void showDeck(const Deck &deck);
    // Says in a box that the file cannot be read, and why.
    void reportUnreadable(const QString &fileName, const QString &reason);
    // Shows two cards that hold one card twice side by side, for the user
    // to keep one of them or both; false when nothing changed.
    bool resolveDoubledCard(int first, int second);
    // How long typed text may wait before it is journaled; tests that kill
    // the window need not wait the whole default.
    void setTypingJournalDelay(int milliseconds);
    // How long after the last change Save Automatically saves; tests need
    // not wait the whole default.
    void setAutoSaveDelay(int milliseconds);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Files dropped onto the window: a cardfile or vCard file opens as File
    // > Open would open it; with Ctrl held, each is merged in as by File >
    // Merge Cardfile.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildEditor();
    void makeParts();
    void buildToolBars();
    void buildStatusBar();
    void connectEditorActions();
    void connectParts();
    void connectOutsideNews();
    void applyPartSettings();
    QWidget *cardWithMessageBar();
    void applySettings();
    void storeSettings();
    void selectFont();
    // The title, the modified mark, the recent files and Restore Deleted
    // Card follow the deck.
    void refreshDeckState();
    void refreshRecentMenu();
    void documentWasModified(bool changed);
    // The title's modified mark: none while Save Automatically keeps the
    // deck saved.
    void showModifiedMark();
    void followAutoChangeUndo();

    // Keys of the search box, the card editor and the card list.
    void searchKeyPressed(int key, int modifiers);
    void keyPressed(int key);
    // Escape: back from the help, the list or an untouched new card to the card.
    void returnToCard();


    Dialogs &dialogs() const { return *m_dialogs; }

    std::unique_ptr<Dialogs> m_ownedDialogs;
    Dialogs *m_dialogs = nullptr;
    WindowActions m_actions{this};
    Deck m_deck;
    DeckCursor m_cursor{m_deck};

    CardEditor *m_editor = nullptr;
    SearchBox *m_searchBox = nullptr;
    QLabel *m_findLabel = nullptr;
    QLabel *m_cardLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QToolBar *m_fileBar = nullptr;
    QToolBar *m_findBar = nullptr;
    MessageBar *m_messageBar = nullptr;


    // The parts, which stand on the deck and the cursor above.
    std::unique_ptr<CardView> m_view;
    std::unique_ptr<AutoChangeUndo> m_autoChangeUndo;
    std::unique_ptr<Notices> m_notices;
    std::unique_ptr<Recovery> m_recovery;
    std::unique_ptr<FileFollower> m_follower;
    std::unique_ptr<Saving> m_saving;
    std::unique_ptr<AutoSave> m_autoSave;
    std::unique_ptr<Documents> m_documents;
    std::unique_ptr<Search> m_search;
    std::unique_ptr<Printing> m_printing;
    std::unique_ptr<CardCommands> m_cardCommands;
    std::unique_ptr<Resolving> m_resolving;
    std::unique_ptr<EarlierVersions> m_earlierVersions;
};

#endif
