#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"

#include <QLabel>
#include <QTextCursor>

void MainWindow::commitCard()
{
    if (helpShown) {
        textEdit->document()->setModified(false);
        helpShown = false;
        return;
    }
    // The help text and the card listing only borrow the editor: whatever
    // the user did to them is never a card.
    if (helpInEditor || listedCards)
        return;
    if (currentCard >= cardList.size())
        return;
    if (!textEdit->document()->isModified())
        return;

    const QString text = textEdit->toPlainText();
    if (currentCard >= 0) {
        cardList[currentCard] = text;
        messageLabel->setText(QStringLiteral("Card %1 updated.").arg(currentCard + 1));
    } else {
        if (newCardPos < 0 || newCardPos > cardList.size()) {
            cardList.append(text);
            currentCard = cardList.size() - 1;
        } else {
            cardList.insert(newCardPos, text);
            currentCard = newCardPos;
        }
        cardLabel->setText(QStringLiteral("Card %1").arg(currentCard + 1));
        messageLabel->setText(QStringLiteral("Card %1 appended.").arg(currentCard + 1));
    }
    textEdit->document()->setModified(false);
}

void MainWindow::showCard(int selectionLength)
{
    const bool listingShown = listedCards != nullptr;
    endCardListing();
    if (currentCard < 0 || currentCard >= cardList.size()) {
        // With no card to return to, a listing must still leave the editor.
        if (listingShown)
            fillEditor(QString());
        return;
    }

    if (cardInEditor != currentCard || textEdit->document()->isModified()) {
        fillEditor(cardList.at(currentCard));
        cardInEditor = currentCard;
    }
    QTextCursor cursor = textEdit->textCursor();
    cursor.setPosition(selectionLength > 0 ? matchPos : 0);
    if (selectionLength > 0)
        cursor.setPosition(matchPos + selectionLength, QTextCursor::KeepAnchor);
    textEdit->setTextCursor(cursor);
    cardLabel->setText(QStringLiteral("Card %1").arg(currentCard + 1));
    messageLabel->setText(QString());
    helpShown = false;
}

void MainWindow::endCardListing()
{
    if (!listedCards)
        return;
    listedCards.reset();
    textEdit->setReadOnly(false);
    textEdit->viewport()->setCursor(Qt::IBeamCursor);
}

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

void MainWindow::fillEditor(const QString &text)
{
    const QTextOption::WrapMode wrap = hasLongUnbreakableRun(text)
            ? QTextOption::WrapAnywhere
            : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // Changing the mode lays out the old text again: only when it differs.
    if (textEdit->wordWrapMode() != wrap)
        textEdit->setWordWrapMode(wrap);
    fillingEditor = true;
    textEdit->setPlainText(text);
    textEdit->document()->setModified(false);
    fillingEditor = false;
    helpInEditor = false;
    cardInEditor = -1;
}

void MainWindow::newCard()
{
    commitCard();
    endCardListing();
    matchPos = -1;
    newCardPos = currentCard + 1;
    currentCard = -1;
    fillEditor(QString());
    textEdit->setFocus(Qt::OtherFocusReason);
    cardLabel->setText(QStringLiteral("New Card"));
    messageLabel->setText(QString());
}

void MainWindow::delCard()
{
    if (currentCard >= cardList.size())
        return;
    if (dialogs().askYesNoCancel(this, tr("Zelk"),
                                 tr("Are you certain you want to delete this card?"))
        != QMessageBox::Yes)
        return;

    if (currentCard < 0) {
        // Only a card being composed: nothing of the deck goes.
        endCardListing();
        fillEditor(QString());
    } else {
        cardList.removeAt(currentCard);
        cardInEditor = -1;
        deckModified = true;
        matchPos = -1;
        if (currentCard < cardList.size()) {
            showCard(0);
        } else if (cardList.isEmpty()) {
            currentCard = -1;
            endCardListing();
            fillEditor(QString());
        } else {
            currentCard = cardList.size() - 1;
            showCard(0);
        }
        setWindowModified(deckModified);
    }
    messageLabel->setText(QStringLiteral("Card deleted."));
}

void MainWindow::documentWasModified()
{
    if (textEdit->document()->isModified() && !fillingEditor && !helpInEditor && !listedCards)
        deckModified = true;
    setWindowModified(deckModified);
}
