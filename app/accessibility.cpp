#include "app/mainwindow.h"

#include "app/editors.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

void MainWindow::describeForAccessibility()
{
    searchEdit->setAccessibleName(tr("Search text"));
    searchEdit->setAccessibleDescription(
        tr("Enter shows the next card that holds this text, Shift+Enter the previous one, "
           "Ctrl+Enter lists the titles of the matching cards"));
    // A screen reader names the search box after its label as well.
    findLabel->setBuddy(searchEdit);

    textEdit->setAccessibleName(tr("Card"));
    textEdit->setAccessibleDescription(
        tr("The card on display, its first line the title; or the help text, or the list "
           "of card titles to pick a card from"));

    cardLabel->setAccessibleName(tr("Card number"));
    cardLabel->setAccessibleDescription(tr("What the card editor shows"));
    messageLabel->setAccessibleName(tr("Message"));
    messageLabel->setAccessibleDescription(tr("The outcome of the last command"));
}

void MainWindow::describeCardList(QWidget *cardList)
{
    cardList->setAccessibleName(tr("Card list"));
    cardList->setAccessibleDescription(tr("The titles of the cards; choose one to show that card"));
}

void MainWindow::addKeyboardShortcuts()
{
    // The label "Find: " carries no mnemonic: Alt+F opens the File menu.
    // Ctrl+F brings the focus back to the search box from anywhere instead.
    auto *findShortcut = new QShortcut(QKeySequence(tr("Ctrl+F")), this);
    findShortcut->setObjectName(QStringLiteral("findShortcut"));
    connect(findShortcut, &QShortcut::activated, this, [this] {
        searchEdit->setFocus(Qt::ShortcutFocusReason);
        searchEdit->selectAll();
    });
}
