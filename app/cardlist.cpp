#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/editors.h"
#include "core/decksearch.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

void MainWindow::buildCardList()
{
    cardListModel = new CardListModel(cardDeck, this);
    cardListView = new CardListView;
    cardListView->setObjectName(QStringLiteral("cardList"));
    cardListView->setModel(cardListModel);

    centralStack = new QStackedWidget;
    centralStack->addWidget(textEdit);
    centralStack->addWidget(cardListView);
    centralStack->setCurrentWidget(textEdit);
    setCentralWidget(centralStack);
}

void MainWindow::listAllCards()
{
    searchEdit->setText(QString());
    listMatchingCards(QString());
}

void MainWindow::listMatchingCards(const QString &pattern)
{
    showListing(pattern, false);
}

// Lists the cards that match the pattern. With no match, the card list
// either gives way to the card (as Ctrl+Enter does) or, while filtering,
// stays in place empty, so that the window does not flicker between the
// list and a card as the user types on. False when nothing is listed.
bool MainWindow::showListing(const QString &pattern, bool keepEmptyList)
{
    commitCard();
    // This list replaces whatever Filter as You Type was about to show.
    cancelFiltering();
    if (cardDeck.isEmpty())
        return false;
    const DeckSearch::ListedSearch search{pattern, wildcardAction->isChecked()};
    return showFound(findCards(cardDeck.cards(), search, narrowedCandidates(pattern, search.wildcard)),
                     keepEmptyList);
}

// The cards of the list on display, when a listing for the pattern can be
// found among them alone.
std::optional<QList<int>> MainWindow::narrowedCandidates(const QString &pattern, bool wildcard) const
{
    if (editorContent != EditorContent::CardList || !listedSearch
        || !DeckSearch::narrows(*listedSearch, pattern, wildcard))
        return std::nullopt;
    return listedCardIndexes;
}

MainWindow::FoundCards MainWindow::findCards(const QStringList &deck,
                                             const DeckSearch::ListedSearch &search,
                                             const std::optional<QList<int>> &candidates,
                                             const DeckSearch::SearchRun &run)
{
    FoundCards found;
    found.search = search;
    found.cards = candidates
            ? DeckSearch::matchingAmong(deck, *candidates, search.pattern, run)
            : DeckSearch::matching(deck, search.pattern, search.wildcard, &found.overLength, run);
    return found;
}

bool MainWindow::showFound(const FoundCards &found, bool keepEmptyList)
{
    const QString &pattern = found.search.pattern;
    // The listing's search is the count's: no second search for it.
    if (pattern == searchEdit->text()) {
        matchCountTimer->stop();
        if (pattern.isEmpty())
            matchCountLabel->setText(QString());
        else
            showMatchCount(found.cards.size());
    }
    if (found.cards.isEmpty() && !keepEmptyList) {
        showCard(0);
        messageLabel->setText(DeckSearch::listMissMessage(pattern, found.overLength));
        return false;
    }

    cardListModel->setCards(found.cards);
    listedCardIndexes = found.cards;
    listedSearch = found.search;
    setEditorContent(EditorContent::CardList, QString());
    if (!listedCardIndexes->isEmpty())
        cardListView->setCurrentIndex(cardListModel->index(0));
    cardListView->scrollToTop();
    cardLabel->setText(tr("Card List"));
    messageLabel->setText(listedCardIndexes->isEmpty()
                                  ? DeckSearch::listMissMessage(pattern, found.overLength)
                                  : tr("Select a card."));
    return true;
}

// Shows the card list in the editor's place, or the editor again. The
// keyboard focus goes along with it when the one it leaves had it.
void MainWindow::putListInPlace(bool listShown)
{
    QWidget *shown = listShown ? static_cast<QWidget *>(cardListView) : textEdit;
    QWidget *hidden = listShown ? static_cast<QWidget *>(textEdit) : cardListView;
    if (centralStack->currentWidget() == shown)
        return;
    if (listShown) {
        cardListView->setFont(textEdit->font());
        cardListView->setPalette(textEdit->palette());
    }
    const bool hadFocus = hidden->hasFocus();
    centralStack->setCurrentWidget(shown);
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
}

void MainWindow::pickListedCard(int row)
{
    if (editorContent != EditorContent::CardList)
        return;
    const int picked = row >= 0 && row < listedCardIndexes->size() ? listedCardIndexes->at(row) : -1;
    if (picked < 0 || picked >= cardDeck.size()) {
        showCard(0);
        return;
    }
    cardDeck.showCard(picked);
    // Shown first, so that the picked card stays on display even when the
    // search text has changed since the listing and the search misses.
    showCard(0);
    if (!searchEdit->text().isEmpty())
        runSearch(false);
}
