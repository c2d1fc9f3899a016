#include "app/mainwindow.h"

#include "app/editors.h"
#include "core/decksearch.h"

#include <QAction>
#include <QLabel>

void MainWindow::searchForward()
{
    runSearch(false);
}

void MainWindow::searchBackward()
{
    runSearch(true);
}

void MainWindow::runSearch(bool backward)
{
    const QString pattern = searchEdit->text();
    // The backward search always matches plain text.
    const bool wildcard = !backward && wildcardAction->isChecked();
    const DeckSearch::Result result =
        DeckSearch::enter(cardList, currentCard, matchPos, pattern, wildcard, backward);
    switch (result.outcome) {
    case DeckSearch::Outcome::EmptyDeck:
        break;
    case DeckSearch::Outcome::Stepped:
        stepCard(backward);
        break;
    case DeckSearch::Outcome::Hit:
        currentCard = result.card;
        matchPos = result.position;
        showCard(result.length);
        break;
    case DeckSearch::Outcome::NotFound:
    case DeckSearch::Outcome::OverLength:
        messageLabel->setText(
            DeckSearch::enterMissMessage(result, pattern, wildcardAction->isChecked(), backward));
        break;
    }
}

void MainWindow::stepCard(bool backward)
{
    if (cardList.isEmpty())
        return;
    currentCard = DeckSearch::step(cardList.size(), currentCard, backward);
    matchPos = -1;
    showCard(0);
}

void MainWindow::selectWildcard()
{
    messageLabel->setText(wildcardAction->isChecked()
                              ? QStringLiteral("Wildcard search enabled")
                              : QStringLiteral("Wildcard search disabled"));
}
