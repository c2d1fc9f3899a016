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
    if (cardDeck.isEmpty())
        return;

    bool overLength = false;
    QList<int> listed = cardDeck.matching(pattern, wildcardAction->isChecked(), &overLength);
    if (listed.isEmpty()) {
        showCard(0);
        messageLabel->setText(DeckSearch::listMissMessage(pattern, overLength));
        return;
    }

    // The whole listing goes in at once: a hundred thousand titles inserted
    // one by one would take many seconds.
    setEditorContent(EditorContent::CardList, DeckSearch::listingText(cardDeck.cards(), listed));
    listedCardIndexes = std::move(listed);
    cardLabel->setText(QStringLiteral("Card List"));
    messageLabel->setText(QStringLiteral("Select a card."));
}

void MainWindow::buttonReleased()
{
    if (editorContent != EditorContent::CardList)
        return;
    const int line = textEdit->textCursor().blockNumber();
    const int picked = line < listedCardIndexes->size() ? listedCardIndexes->at(line) : -1;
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
