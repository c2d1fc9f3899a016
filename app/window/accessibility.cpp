/*
 * Sets fixed accessibility texts on the window's widgets and keeps no state. Each text is looked
 * up as the function runs, so a translator installed later does not change it.
 */
#include "app/window/accessibility.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

void describeForAccessibility(QWidget *searchBox, QLabel *findLabel, QWidget *editor,
                              QWidget *cardList)
{
    searchBox->setAccessibleName(QCoreApplication::translate("MainWindow", "Search text"));
    searchBox->setAccessibleDescription(QCoreApplication::translate(
            "MainWindow",
            "Enter shows the next card that holds this text, Shift+Enter the previous one, "
            "Ctrl+Enter lists the titles of the matching cards"));
    // "Find: " has no mnemonic, so the buddy adds no shortcut; it ties the label to the box for
    // screen readers.
    findLabel->setBuddy(searchBox);

    editor->setAccessibleName(QCoreApplication::translate("MainWindow", "Card"));
    // The same widget shows all three in turn, and this text is not updated with the content, so
    // it names each.
    editor->setAccessibleDescription(QCoreApplication::translate(
            "MainWindow",
            "The card on display, its first line the title; or the help text, or the list "
            "of card titles to pick a card from"));

    cardList->setAccessibleName(QCoreApplication::translate("MainWindow", "Card list"));
    cardList->setAccessibleDescription(QCoreApplication::translate(
            "MainWindow", "The titles of the cards; choose one to show that card"));
}
