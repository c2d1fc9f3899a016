#include "app/mainwindow.h"

#include "app/editors.h"
#include "core/decksearch.h"

#include <QAction>
#include <QLabel>
#include <QTextBlock>

void MainWindow::listAllCards()
{
    searchEdit->setText(QString());
    listMatchingCards(QString());
}

void MainWindow::listMatchingCards(const QString &pattern)
{
    commitCard();
    if (cardList.isEmpty())
        return;

    bool overLength = false;
    QList<int> listed =
        DeckSearch::matching(cardList, pattern, wildcardAction->isChecked(), &overLength);
    if (listed.isEmpty()) {
        endCardListing();
        showCard(0);
        messageLabel->setText(DeckSearch::listMissMessage(pattern, overLength));
        return;
    }

    // The whole listing goes in at once: a hundred thousand titles inserted
    // one by one would take many seconds.
    fillEditor(DeckSearch::listingText(cardList, listed));
    listedCards = std::make_unique<QList<int>>(std::move(listed));
    // Read-only while listed: the listing is never a card, and a stray
    // keystroke must not look as if it edited one.
    textEdit->setReadOnly(true);
    textEdit->viewport()->setCursor(Qt::ArrowCursor);
    cardLabel->setText(QStringLiteral("Card List"));
    messageLabel->setText(QStringLiteral("Select a card."));
}

void MainWindow::buttonReleased()
{
    if (!listedCards)
        return;
    const int line = textEdit->textCursor().blockNumber();
    const int picked = line < listedCards->size() ? listedCards->at(line) : -1;
    endCardListing();
    if (picked < 0 || picked >= cardList.size()) {
        showCard(0);
        return;
    }
    currentCard = picked;
    matchPos = -1;
    // Shown first, so that the picked card stays on display even when the
    // search text has changed since the listing and the search misses.
    showCard(0);
    if (!searchEdit->text().isEmpty())
        searchForward();
}
