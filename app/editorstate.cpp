#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/dialogs.h"
#include "app/editors.h"

#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Qt's word wrap takes time quadratic in the length of a run without a
// break opportunity: a card holding a long base64 line or binary data would
// freeze the window for minutes. Such a card wraps anywhere instead.
constexpr qsizetype LongestWordToWrap = 1000;

bool hasLongUnbreakableRun(QStringView text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongestWordToWrap)
            return true;
    }
    return false;
}

} // namespace

void MainWindow::setEditorContent(EditorContent content, const QString &text)
{
    if (content == EditorContent::CardList) {
        // The list stands in the editor's place. The editor keeps what it
        // held, read-only: the listing is never a card, and Paste or Undo
        // must not change a card nobody sees.
        editorContent = content;
        textEdit->setReadOnly(true);
        putListInPlace(true);
        return;
    }
    leaveCardList();

    const QTextOption::WrapMode wrap = hasLongUnbreakableRun(text)
            ? QTextOption::WrapAnywhere
            : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // Changing the mode lays out the old text again: only when it differs.
    if (textEdit->wordWrapMode() != wrap)
        textEdit->setWordWrapMode(wrap);
    // The program's own fill is no edit and cannot be undone: it runs with
    // undo off, which is how documentWasModified tells it from typing.
    QTextDocument *document = textEdit->document();
    document->setUndoRedoEnabled(false);
    textEdit->setPlainText(text);
    document->setModified(false);
    document->setUndoRedoEnabled(true);
    editorContent = content;
    cardInEditor = -1;
    refreshHighlights();
}

void MainWindow::leaveCardList()
{
    if (editorContent != EditorContent::CardList)
        return;
    listedCardIndexes.reset();
    listedPattern.clear();
    cardListModel->setCards({});
    textEdit->setReadOnly(false);
    putListInPlace(false);
    editorContent = cardInEditor >= 0 ? EditorContent::Card : EditorContent::Nothing;
}

bool MainWindow::editorHoldsCardText() const
{
    // The help text and the card listing only borrow the editor: whatever
    // the user did to them is never a card.
    return editorContent != EditorContent::Help && editorContent != EditorContent::CardList;
}

void MainWindow::commitCard()
{
    if (!editorHoldsCardText() || !textEdit->document()->isModified())
        return;

    switch (cardDeck.storeText(textEdit->toPlainText())) {
    case Deck::Stored::Nothing:
        return;
    case Deck::Stored::Updated:
        messageLabel->setText(QStringLiteral("Card %1 updated.").arg(cardDeck.currentCard() + 1));
        break;
    case Deck::Stored::Inserted:
        editorContent = EditorContent::Card;
        cardLabel->setText(QStringLiteral("Card %1").arg(cardDeck.currentCard() + 1));
        messageLabel->setText(QStringLiteral("Card %1 appended.").arg(cardDeck.currentCard() + 1));
        break;
    }
    textEdit->document()->setModified(false);
    deckChanged();
}

void MainWindow::showCard(int selectionLength)
{
    if (!cardDeck.hasCurrentCard()) {
        // With no card to return to, a listing must still leave the editor.
        if (editorContent == EditorContent::CardList)
            setEditorContent(EditorContent::Nothing, QString());
        return;
    }

    const int card = cardDeck.currentCard();
    // Back from the card list to the card it covered: the editor still holds it.
    if (editorContent == EditorContent::CardList && cardInEditor == card
        && !textEdit->document()->isModified()) {
        leaveCardList();
    }
    if (editorContent != EditorContent::Card || cardInEditor != card
        || textEdit->document()->isModified()) {
        setEditorContent(EditorContent::Card, cardDeck.cards().at(card));
        cardInEditor = card;
    }
    QTextCursor cursor = textEdit->textCursor();
    const int matchPos = cardDeck.matchPos();
    cursor.setPosition(selectionLength > 0 ? matchPos : 0);
    if (selectionLength > 0)
        cursor.setPosition(matchPos + selectionLength, QTextCursor::KeepAnchor);
    textEdit->setTextCursor(cursor);
    cardLabel->setText(QStringLiteral("Card %1").arg(card + 1));
    messageLabel->setText(QString());
    refreshHighlights();
}

void MainWindow::newCard()
{
    commitCard();
    cardDeck.beginNewCard();
    setEditorContent(EditorContent::NewCard, QString());
    textEdit->setFocus(Qt::OtherFocusReason);
    cardLabel->setText(QStringLiteral("New Card"));
    messageLabel->setText(QString());
}

void MainWindow::delCard()
{
    if (cardDeck.currentCard() >= cardDeck.size())
        return;
    if (dialogs().askYesNoCancel(this, tr("Zelk"),
                                 tr("Are you certain you want to delete this card?"))
        != QMessageBox::Yes)
        return;

    if (cardDeck.deleteCurrentCard()) {
        // The editor's card is gone; its index now names the next one.
        cardInEditor = -1;
        if (cardDeck.hasCurrentCard())
            showCard(0);
        else
            setEditorContent(EditorContent::Nothing, QString());
        refreshModifiedMark();
        deckChanged();
    } else {
        // Only a card being composed: nothing of the deck goes.
        setEditorContent(editorContent == EditorContent::NewCard ? EditorContent::NewCard
                                                                 : EditorContent::Nothing,
                         QString());
    }
    messageLabel->setText(QStringLiteral("Card deleted."));
}

void MainWindow::documentWasModified(bool changed)
{
    const bool typed = changed && textEdit->document()->isUndoRedoEnabled();
    if (typed && editorHoldsCardText())
        cardDeck.markModified();
    refreshModifiedMark();
}

void MainWindow::refreshModifiedMark()
{
    setWindowModified(cardDeck.isModified());
}
