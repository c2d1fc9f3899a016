#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/editors.h"

#include <QLabel>
#include <QAction>
#include <QScopeGuard>

void MainWindow::searchKeyPressed(int key, int modifiers)
{
    if (key == Qt::Key_Down) {
        finishFiltering();
        if (editorContent == EditorContent::CardList)
            cardListView->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        keyPressed(key);
        return;
    }
    // What the commit stored stays on the message line over the card shown next.
    storedCardMessage = commitCard() ? messageLabel->text() : QString();
    const auto forgetStoredMessage = qScopeGuard([this] { storedCardMessage.clear(); });
    // Qt flags a key of the keypad, and one typed with the keyboard's group
    // switch, as if they were further modifiers: keypad Enter is Return all
    // the same, under the same modifiers.
    modifiers &= ~int(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // The modifiers count as a whole: Shift with Ctrl is a plain forward search.
    if (modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier)
        listMatchingCards(searchEdit->text());
    else if (modifiers == Qt::ShiftModifier)
        runSearch(true);
    else
        enterAfterFiltering();
}

// Enter shows the first card that Filter as You Type listed for the text
// typed last, or searches as without the filter.
void MainWindow::enterAfterFiltering()
{
    finishFiltering();
    if (filterAction->isChecked() && editorContent == EditorContent::CardList
        && !listedCardIndexes->isEmpty())
        pickListedCard(0);
    else
        runSearch(false);
}

void MainWindow::keyPressed(int key)
{
    // What the commit stored stays on the message line over the card shown next.
    storedCardMessage = commitCard() ? messageLabel->text() : QString();
    const auto forgetStoredMessage = qScopeGuard([this] { storedCardMessage.clear(); });
    switch (key) {
    case Qt::Key_PageDown:
        stepCard(false);
        break;
    case Qt::Key_PageUp:
        stepCard(true);
        break;
    case Qt::Key_Escape:
        showCurrentCard();
        break;
    default:
        break;
    }
}

void MainWindow::showCurrentCard()
{
    commitCard();
    // Nothing was typed into the new card: back to the card on display before.
    if (editorContent == EditorContent::NewCard && cardDeck.returnFromNewCard()) {
        showCard(0);
        return;
    }
    if (editorContent == EditorContent::Help && !cardDeck.hasCurrentCard()) {
        // No card to return to, as at the first start: leaving the help
        // still has to show, so the editor is emptied for the card that was
        // being composed, or for the first card of an empty deck.
        const bool composing = !cardDeck.isEmpty();
        setEditorContent(composing ? EditorContent::NewCard : EditorContent::Nothing, QString());
        cardLabel->setText(composing ? tr("New Card") : QString());
        messageLabel->setText(QString());
        textEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    showCard(0);
}
