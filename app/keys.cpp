#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/editors.h"

#include <QAction>

void MainWindow::searchKeyPressed(int key, int modifiers)
{
    const bool listShown = editorContent == EditorContent::CardList;
    if (key == Qt::Key_Down) {
        if (listShown)
            cardListView->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        keyPressed(key);
        return;
    }
    commitCard();
    // The modifiers count as a whole: Shift with Ctrl is a plain forward search.
    if (modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier)
        listMatchingCards(searchEdit->text());
    else if (modifiers == Qt::ShiftModifier)
        runSearch(true);
    else if (listShown && filterAction->isChecked() && !listedCardIndexes->isEmpty())
        pickListedCard(0); // the cards filtered as the user typed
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
    showCard(0);
}
