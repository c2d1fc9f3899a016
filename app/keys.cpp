#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/editors.h"

#include <QLabel>
#include <QAction>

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
    commitCard();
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
    commitCard();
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
    if (editorContent == EditorContent::Help && !cardDeck.hasCurrentCard()) {
        // No card to return to, as at the first start: leaving the help
        // still has to show, so the editor is emptied for the card that was
        // being composed, or for the first card of an empty deck.
        const bool composing = !cardDeck.isEmpty();
        setEditorContent(composing ? EditorContent::NewCard : EditorContent::Nothing, QString());
        cardLabel->setText(composing ? tr("New Card") : QString());
        messageLabel->clear();
        textEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    showCard(0);
}
