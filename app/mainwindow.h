#ifndef ZELK_MAINWINDOW_H
#define ZELK_MAINWINDOW_H

#include <QMainWindow>
#include <QList>
#include <QStringList>

#include <memory>

#include "core/cardfile.h"

class QAction;
class QLabel;
class QToolBar;
class Dialogs;
class myLineEdit;
class myTextEdit;

// Number of cardfiles remembered in the File menu.
constexpr int RecentFileCount = 5;

// The one window of the program. It owns the deck, the card on display and
// every widget; its members are spread over app/, cards/ and search/ by
// feature.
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

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void newFile();
    void open();
    bool save();
    bool saveAs();
    void selectFont();
    void selectWildcard();
    void newCard();
    void delCard();
    void listAllCards();
    void help();
    void about();
    void openRecentFile();
    void documentWasModified();
    void searchKeyPressed(int key, int modifiers);
    void keyPressed(int key);
    void buttonPressed();
    void buttonReleased();

private:
    // app/actions.cpp
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();

    // app/mainwindow.cpp
    void openStartupCardfile(const QStringList &arguments);

    // app/settings.cpp
    void loadSettings();
    void storeSettings();
    void setCurrentFileName(const QString &fileName);
    void rememberRecentFile(const QString &fileName);
    void refreshRecentMenu();
    static QString fileNameOnly(const QString &fullFileName);
    static QStringList storedRecentFiles();

    // app/help.cpp
    void showHelpText();

    // cards/deck.cpp
    void commitCard();
    void showCard(int selectionLength);
    void endCardListing();
    void fillEditor(const QString &text);

    // cards/cardfileio.cpp
    void loadCardfile(const QString &fileName);
    bool saveCardfile(const QString &fileName, int format);
    bool allCardsEncodable() const;
    void reportUnreadable(const QString &fileName, const QString &reason);

    // cards/documents.cpp
    bool askToSave();
    enum class OverwriteChoice { Overwrite, SaveElsewhere, Cancel };
    OverwriteChoice askBeforeOverwritingChanges();

    // search/search.cpp
    void searchForward();
    void searchBackward();
    void runSearch(bool backward);
    void stepCard(bool backward);

    // search/keys.cpp
    void showCurrentCard();

    // search/cardlist.cpp
    void listMatchingCards(const QString &pattern);

    Dialogs &dialogs() const { return *dialogSeam; }

    QString currentFileName;
    QToolBar *fileBar = nullptr;
    QAction *newCardfileAction = nullptr;
    QAction *openAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *cutAction = nullptr;
    QAction *copyAction = nullptr;
    QAction *pasteAction = nullptr;
    QAction *selectAllAction = nullptr;
    QAction *fontAction = nullptr;
    QAction *wildcardAction = nullptr;
    QAction *newCardAction = nullptr;
    QAction *deleteCardAction = nullptr;
    QAction *listCardsAction = nullptr;
    QAction *helpAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *recentSeparator = nullptr;
    QAction *recentFileActions[RecentFileCount] = {};
    QToolBar *findBar = nullptr;
    myLineEdit *searchEdit = nullptr;
    myTextEdit *textEdit = nullptr;
    QLabel *findLabel = nullptr;
    QLabel *findSpacer = nullptr;
    QLabel *cardLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QStringList cardList;
    std::unique_ptr<QList<int>> listedCards;
    int currentCard = -1;
    int newCardPos = -1;
    int matchPos = -1;
    bool deckModified = false;
    bool fillingEditor = false;
    bool helpShown = false;
    // The help text stays in the editor after a commit has ended the help
    // state (About, the font command, a save); it must still never become a
    // card, so this stays set until something else fills the editor.
    bool helpInEditor = false;
    // The card the editor holds unchanged since showCard put it there, -1
    // for anything else. Showing that card again then only moves the
    // selection: laying out a long card anew takes Qt a noticeable time.
    int cardInEditor = -1;
    int fileFormat = FormatNone;
    // The open cardfile as Zelk last read or wrote it, so that a save can
    // tell when another program has changed it since.
    Cardfile::Fingerprint fileOnDisk;
    // The deck came from a vCard file: the first save asks for a cardfile
    // name, so that the contacts file is never replaced by surprise.
    bool importedVcard = false;

    std::unique_ptr<Dialogs> ownedDialogs;
    Dialogs *dialogSeam = nullptr;

    // The tests' view of the deck and the editor state (tests/windowtest.h).
    friend struct MainWindowProbe;
};

#endif
