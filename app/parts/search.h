#ifndef ZELK_SEARCH_H
#define ZELK_SEARCH_H

#include "core/document/deck.h"
#include "core/search/decksearch.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class CardView;
class DeckCursor;
class QAction;
class QLabel;
class QThreadPool;
class QTimer;
class SearchBox;
class QWidget;
template<typename T>
class QFutureWatcher;

// The window's searching: Enter and Shift+Enter in the search box, the card
// list of matching titles, Filter as You Type, the count of matching cards
// in the status bar and the highlights of the search text in the card on
// display. The deck may change under any of them: each follows.
class Search : public QObject, private DeckListener
{
    Q_OBJECT

public:
    Search(DeckCursor &cursor, CardView &view, SearchBox *box, QAction *wildcardAction,
           QAction *filterAction, QLabel *messageLabel, QWidget *window);
    ~Search() override;

    // How many cards hold the search text, for the status bar.
    QLabel *matchCountLabel() const { return m_matchCountLabel; }
    // Filter as You Type is searching for the search text: its list is not
    // shown yet.
    bool isFiltering() const { return m_filtering; }
    // The cards that hold the search text, as a listing finds them.
    QList<int> matchingCards() const;

    // Enter: the first card that Filter as You Type listed for the text
    // typed last, else the next hit.
    void enter();
    // Enter (Shift+Enter when backward) without a list: the next hit.
    void findNext(bool backward);
    // Lists the titles of the cards that hold the pattern (all for none).
    void listMatchingCards(const QString &pattern);
    void listAllCards();
    // Down in the search box: into the list of the text typed last.
    void moveIntoList();
    void pickListedCard(int row);
    // Filter as You Type was switched on or off.
    void filterSwitched();
    // A search still running for a list is no longer wanted.
    void cancelFiltering();
    // The highlights cover only what can be seen, so they follow the view.
    void refreshHighlights();

private:
    // What a listing's search found, and for which search.
    struct FoundCards
    {
        DeckSearch::ListedSearch search;
        QList<int> cards;
        bool overLength = false;
    };

    void deckChanged(const Deck &deck, const DeckChange &change) override;
    void followInList(const Deck &deck, const DeckChange &change);
    void searchTextChanged();
    void wildcardSwitched(bool on);
    bool showListing(const QString &pattern, bool keepEmptyList);
    std::optional<QList<int>> narrowedCandidates(const QString &pattern, bool wildcard) const;
    static FoundCards findCards(const QStringList &deck, const DeckSearch::ListedSearch &search,
                                const std::optional<QList<int>> &candidates,
                                const DeckSearch::SearchRun &run = {});
    bool showFound(const FoundCards &found, bool keepEmptyList);
    void filterCards();
    void showFilteredCards();
    void finishFiltering();
    void countMatchesLater();
    void countMatches();
    void showMatchCount(qsizetype count);

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    SearchBox *m_box;
    QAction *m_wildcardAction;
    QAction *m_filterAction;
    QLabel *m_messageLabel;
    // The search whose cards the list shows, while the list holds them for
    // the deck as it is.
    std::optional<DeckSearch::ListedSearch> m_listedSearch;
    // Filter as You Type's searches run on a thread of their own, one at a
    // time; a newer text cancels the search for an older one.
    QThreadPool *m_filterPool;
    QFutureWatcher<FoundCards> *m_filterWatcher;
    bool m_filtering = false;
    // How many cards hold the search text, counted once typing pauses.
    QLabel *m_matchCountLabel;
    QTimer *m_matchCountTimer;
    DeckSubscription m_subscription;
};

#endif
