/*
 * Runs the search box's text through the deck, or steps to a neighbouring card, and then shows the
 * card the deck arrived at or a message about the miss.
 */
#include "app/mainwindow.h"

#include "app/editors.h"

#include <QAction>
#include <QLabel>

void MainWindow::runSearch(bool backward)
{
    const QString pattern = searchEdit->text();
    // The backward search always matches plain text.
    const bool wildcard = !backward && wildcardAction->isChecked();
    const DeckSearch::Result result = cardDeck.enter(pattern, wildcard, backward);
    switch (result.outcome) {
    // Nothing to show: the display and the message line stay as they were.
    case DeckSearch::Outcome::EmptyDeck:
        break;
    case DeckSearch::Outcome::Stepped:
        showCard(0);
        break;
    case DeckSearch::Outcome::Hit:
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
    // A negative result means no step was made, so the card on display stays.
    if (cardDeck.step(backward) >= 0)
        showCard(0);
}

void MainWindow::selectWildcard()
{
    messageLabel->setText(wildcardAction->isChecked()
                              ? tr("Wildcard search enabled")
                              : tr("Wildcard search disabled"));
}
