/*
 * Runs the search commands of the main window. Both directions give DeckSearch the deck, the
 * current card and the position of the last match; a hit stores the card and position it returns,
 * so that the next search goes on from there, while a miss changes nothing but the message. An
 * empty pattern steps through the deck instead.
 */
#include "app/mainwindow.h"

#include "app/editors.h"
#include "search/decksearch.h"

#include <QAction>
#include <QLabel>

void MainWindow::searchForward()
{
    if (cardList.isEmpty())
        return;
    const QString pattern = searchEdit->text();
    if (pattern.isEmpty()) {
        stepCard(false);
        return;
    }
    const bool wildcard = wildcardAction->isChecked();
    const DeckSearch::Result result =
        DeckSearch::forward(cardList, currentCard, matchPos, pattern, wildcard);
    if (result.outcome == DeckSearch::Outcome::Hit) {
        currentCard = result.card;
        matchPos = result.position;
        showCard(result.length);
    } else {
        messageLabel->setText(DeckSearch::forwardMissMessage(
            pattern, wildcard, result.outcome == DeckSearch::Outcome::OverLength));
    }
}

void MainWindow::searchBackward()
{
    if (cardList.isEmpty())
        return;
    const QString pattern = searchEdit->text();
    if (pattern.isEmpty()) {
        stepCard(true);
        return;
    }
    // Takes no wildcard flag: a backward search treats the pattern the same whether or not the
    // wildcard action is checked.
    const DeckSearch::Result result =
        DeckSearch::backward(cardList, currentCard, matchPos, pattern);
    if (result.outcome == DeckSearch::Outcome::Hit) {
        currentCard = result.card;
        matchPos = result.position;
        showCard(result.length);
    } else {
        messageLabel->setText(DeckSearch::backwardMissMessage(pattern));
    }
}

void MainWindow::stepCard(bool backward)
{
    if (cardList.isEmpty())
        return;
    currentCard = DeckSearch::step(cardList.size(), currentCard, backward);
    // A position belongs to the card it was found on, so it must not outlive the step.
    matchPos = -1;
    showCard(0);
}

void MainWindow::selectWildcard()
{
    messageLabel->setText(wildcardAction->isChecked()
                              ? QStringLiteral("Wildcard search enabled")
                              : QStringLiteral("Wildcard search disabled"));
}
