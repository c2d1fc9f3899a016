#ifndef ZELK_MAINWINDOW_H
#define ZELK_MAINWINDOW_H

#include <QMainWindow>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/deck.h"
#include "core/journal.h"

class QAction;
class QLabel;
class QStackedWidget;
class QThreadPool;
class QTimer;
template <typename T>
class QFutureWatcher;
class QToolBar;
class CardEditor;
class CardListModel;
class CardListView;
class Dialogs;
class SearchBox;

// Number of cardfiles remembered in the File menu.
constexpr int RecentFileCount = 5;
// How long typed text may wait before it is journaled.
constexpr int DefaultTypingJournalDelayMs = 1000;

// The one window of the program: a view over one deck. A key or a command
// becomes a call on the deck, and the window shows what changed; the deck
// decides, the window asks the user. Its members are spread over app/ by
// feature.
class MainWindow : public QMainWindow, private DeckListener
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

    const Deck &deck() const { return cardDeck; }
    // Says in a box that the file cannot be read, and why.
    void reportUnreadable(const QString &fileName, const QString &reason);
    // The cards whose titles the card list shows; no value while none is shown.
    const std::optional<QList<int>> &listedCards() const { return listedCardIndexes; }
    // Filter as You Type is searching for the search text: its list is not
    // shown yet (app/filter.cpp).
    bool isFiltering() const { return filtering; }
    // Shows a deck held in memory as if a file holding it had been opened,
    // its first card on display.
    void showDeck(const Deck &deck);
    // How long typed text may wait before it is journaled; tests that kill
    // the window need not wait the whole default.
    void setTypingJournalDelay(int milliseconds);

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
    void selectFilter();
    void newCard();
    void delCard();
    void listAllCards();
    void help();
    void about();
    void documentWasModified(bool changed);
    void searchKeyPressed(int key, int modifiers);
    void keyPressed(int key);
    void printDeck();
    void exportPdf();
    void restoreCard();
    void pickListedCard(int row);
    void searchTextChanged();
    void wildcardToggled();

private:
    // What the card editor holds. Every change of it goes through
    // setEditorContent (app/editorstate.cpp).
    enum class EditorContent {
        Nothing,  // no card on display: an empty deck, or none chosen yet
        Card,     // the deck's current card
        NewCard,  // a card being composed, not yet in the deck
        Help,     // the help text; never stored, whatever the user types
        CardList, // the titles of listedCards, read-only
    };

    // app/actions.cpp
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();

    // app/mainwindow.cpp
    void openStartupCardfile(const QStringList &arguments);

    // app/printcommands.cpp
    void buildPrintActions();
    // The cards the user chose to print; no value, and the reason on the
    // message line, when there are none or the user cancelled.
    std::optional<QStringList> cardsToPrint(const QString &commandTitle,
                                            const QString &cancelledMessage);
    static QString cardCountText(qsizetype count);
    // The PDF file to export into, proposed as proposedName; empty when the
    // user cancelled.
    QString pdfFileName(const QString &proposedName);

    // app/accessibility.cpp
    static void nameStatusField(QLabel *label, const QString &name, const QString &description);
    void describeForAccessibility();
    void addKeyboardShortcuts();

    // app/settings.cpp
    void loadSettings();
    void storeSettings();
    void showFileName();
    void rememberRecentFile(const QString &fileName);
    void refreshRecentMenu();
    void openRecentFile(const QString &fileName);
    static QString fileNameOnly(const QString &fullFileName);
    static QStringList storedRecentFiles();

    // app/help.cpp
    void showHelpText();

    // app/editorstate.cpp
    void setEditorContent(EditorContent content, const QString &text);
    // Stores what the user typed into the card on display or the new card;
    // true when it stored something (and said so on the message line).
    bool commitCard();
    void showCard(int selectionLength);
    void refreshModifiedMark();
    bool editorHoldsCardText() const;
    QString lineBreakWarning(int card) const;
    void reportReplacedSeparators(int count);
    void leaveCardList();

    // app/cardfileio.cpp
    void loadCardfile(const QString &fileName);
    void offerInterruptedSave(const QString &fileName);
    bool saveCardfile(const QString &fileName, CardFormat format);

    // app/documents.cpp
    bool askToSave();
    enum class OverwriteChoice { Overwrite, SaveElsewhere, Cancel };
    OverwriteChoice askBeforeOverwritingChanges();
    enum class LossChoice { Accept, SaveUtf8, Cancel };
    LossChoice askAboutLoss(CardFormat format);
    bool saveKeepingWhatUserChose(const QString &fileName, CardFormat format,
                                  const QString &cancelledMessage);

    // app/recovery.cpp
    void startJournal();
    void deckChanged(const Deck &deck, const DeckChange &change) override;
    void scheduleTypingJournal();
    void journalTypedText();
    void showJournalOutcome(const QString &reason);
    void discardJournal();
    void journalNewDeck();
    bool stateFolderIsTrusted();
    // Offers the deck that the journal of the file (or of the untitled deck)
    // holds, then each one kept for later; true when one was recovered and
    // is on display.
    bool offerRecovery(const QString &fileName);
    enum class JournalAnswer { Recovered, Discarded, KeptForLater };
    JournalAnswer offerJournal(const QString &fileName, const QString &journalPath, bool live);

    // app/search.cpp
    void runSearch(bool backward);
    void stepCard(bool backward);

    // app/keys.cpp
    void showCurrentCard();
    void enterAfterFiltering();

    // What a listing's search found, and for which search.
    struct FoundCards
    {
        DeckSearch::ListedSearch search;
        QList<int> cards;
        bool overLength = false;
    };

    // app/cardlist.cpp
    void listMatchingCards(const QString &pattern);
    bool showListing(const QString &pattern, bool keepEmptyList);
    std::optional<QList<int>> narrowedCandidates(const QString &pattern, bool wildcard) const;
    static FoundCards findCards(const QStringList &deck, const DeckSearch::ListedSearch &search,
                                const std::optional<QList<int>> &candidates,
                                const DeckSearch::SearchRun &run = {});
    bool showFound(const FoundCards &found, bool keepEmptyList);
    void buildCardList();
    void putListInPlace(bool listShown);

    // app/filter.cpp
    void buildFilter();
    void filterCards();
    void showFilteredCards();
    void finishFiltering();
    void cancelFiltering();

    // app/matches.cpp
    void buildMatchCount();
    void refreshSearchAfterDeckChange();
    void countMatchesLater();
    void countMatches();
    void showMatchCount(qsizetype count);
    void refreshHighlights();

    Dialogs &dialogs() const { return *dialogSeam; }

    Deck cardDeck;
    EditorContent editorContent = EditorContent::Nothing;
    // The card the editor holds unchanged since showCard put it there, -1
    // for anything else. Showing that card again then only moves the
    // selection: laying out a long card anew takes Qt a noticeable time.
    int cardInEditor = -1;
    // Set only while a key's command runs: the message of the card its
    // commit stored, which the card shown next keeps on the message line.
    QString storedCardMessage;
    // The cards whose titles the card list shows, row by row.
    std::optional<QList<int>> listedCardIndexes;
    // The recovery journal of the deck, the timer that journals typed text,
    // why the journal could not be written last, and the lasting warning
    // that says so.
    JournalWriter journal;
    QTimer *typingJournalTimer = nullptr;
    QString journalProblem;
    QLabel *journalWarningLabel = nullptr;
    bool stateFolderDistrustShown = false;
    // The user answered No to saving, and nothing changed since: the journal
    // goes with the deck, unless the command that asked is cancelled after all.
    bool changesDiscarded = false;
    // The card list stands in the editor's place in centralStack while shown.
    QStackedWidget *centralStack = nullptr;
    CardListView *cardListView = nullptr;
    CardListModel *cardListModel = nullptr;
    // The search whose cards the list shows, while the list holds them for
    // the deck as it is.
    std::optional<DeckSearch::ListedSearch> listedSearch;
    // Lists the matching cards at every change of the search text.
    QAction *filterAction = nullptr;
    // Its searches run on a thread of their own, one at a time; a newer
    // text cancels the search for an older one.
    QThreadPool *filterPool = nullptr;
    QFutureWatcher<FoundCards> *filterWatcher = nullptr;
    bool filtering = false;
    // How many cards hold the search text, counted once typing pauses.
    QLabel *matchCountLabel = nullptr;
    QTimer *matchCountTimer = nullptr;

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
    QAction *restoreCardAction = nullptr;
    QAction *listCardsAction = nullptr;
    QAction *helpAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *printAction = nullptr;
    QAction *exportPdfAction = nullptr;
    QAction *recentSeparator = nullptr;
    QAction *recentFileActions[RecentFileCount] = {};
    QToolBar *findBar = nullptr;
    SearchBox *searchEdit = nullptr;
    CardEditor *textEdit = nullptr;
    QLabel *findLabel = nullptr;
    QLabel *findSpacer = nullptr;
    QLabel *cardLabel = nullptr;
    QLabel *messageLabel = nullptr;

    std::unique_ptr<Dialogs> ownedDialogs;
    Dialogs *dialogSeam = nullptr;
};

#endif
