#include "app/mainwindow.h"

#include "app/editors.h"

#include <QAction>
#include <QFutureWatcher>
#include <QLabel>
#include <QPromise>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>

#include <memory>

// Filter as You Type searches the deck at every change of the search text.
// The search runs on a thread of its own, so that the window takes the next
// key at once; that key cancels the search for the text before it, which
// stops at its next card, and only the search for the text typed last
// shows its list.

void MainWindow::buildFilter()
{
    filterPool = new QThreadPool(this);
    // One search at a time: a newer one waits only for the older one to
    // notice that it was cancelled. Its parts after the first run on the
    // global pool, whose threads never wait for anything.
    filterPool->setMaxThreadCount(1);
    filterWatcher = new QFutureWatcher<FoundCards>(this);
    connect(filterWatcher, &QFutureWatcherBase::finished, this, &MainWindow::showFilteredCards);
}

void MainWindow::filterCards()
{
    commitCard();
    cancelFiltering();
    if (cardDeck.isEmpty())
        return;
    // The list's search counts the cards as well.
    matchCountTimer->stop();
    const DeckSearch::ListedSearch search{searchEdit->text(), wildcardAction->isChecked()};
    auto promise = std::make_shared<QPromise<FoundCards>>();
    promise->start();
    filterWatcher->setFuture(promise->future());
    filtering = true;
    // The search reads its own copy of the cards (an implicitly shared
    // one): the deck may change on this thread meanwhile.
    filterPool->start([promise, deck = cardDeck.cards(), search,
                       candidates = narrowedCandidates(search.pattern, search.wildcard)] {
        DeckSearch::SearchRun run;
        run.cancelled = [&promise] { return promise->isCanceled(); };
        const FoundCards found = findCards(deck, search, candidates, run);
        if (!promise->isCanceled())
            promise->addResult(found);
        promise->finish();
    });
}

void MainWindow::showFilteredCards()
{
    const QFuture<FoundCards> future = filterWatcher->future();
    if (!filtering || !future.isFinished() || future.isCanceled() || future.resultCount() == 0)
        return;
    filtering = false;
    // The card on display was edited while the search ran: the deck it
    // searched is no longer the deck, so the search goes again.
    if (editorHoldsCardText() && textEdit->document()->isModified()) {
        filterCards();
        return;
    }
    showFound(future.result(), true);
}

// A key that acts on the list (Enter, Down) acts on the list of the text
// typed last: it waits for that search, never for an older one.
void MainWindow::finishFiltering()
{
    if (!filtering)
        return;
    filterWatcher->waitForFinished();
    showFilteredCards();
}

void MainWindow::cancelFiltering()
{
    if (!filtering)
        return;
    filtering = false;
    filterWatcher->cancel();
    // A search still queued behind a running one never starts.
    filterPool->clear();
    // It would have counted the cards.
    countMatchesLater();
}

void MainWindow::selectFilter()
{
    const bool on = filterAction->isChecked();
    // Text already in the search box is filtered at once.
    if (on && !searchEdit->text().isEmpty())
        showListing(searchEdit->text(), true);
    else if (!on)
        cancelFiltering();
    messageLabel->setText(on ? tr("Filter as you type on.") : tr("Filter as you type off."));
}
