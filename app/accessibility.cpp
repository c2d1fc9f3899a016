#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/cardview.h"
#include "app/editors.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

void MainWindow::describeForAccessibility()
{
    m_searchBox->setAccessibleName(tr("Search text"));
    m_searchBox->setAccessibleDescription(
        tr("Enter shows the next card that holds this text, Shift+Enter the previous one, "
           "Ctrl+Enter lists the titles of the matching cards"));
    // A screen reader names the search box after its label as well.
    m_findLabel->setBuddy(m_searchBox);

    m_editor->setAccessibleName(tr("Card"));
    m_editor->setAccessibleDescription(
        tr("The card on display, its first line the title; or the help text, or the list "
           "of card titles to pick a card from"));

    m_view->list()->setAccessibleName(tr("Card list"));
    m_view->list()->setAccessibleDescription(
        tr("The titles of the cards; choose one to show that card"));
    // The fields of the status bar are named as they are made.
}

void MainWindow::addKeyboardShortcuts()
{
    // The label "Find: " carries no mnemonic: Alt+F opens the File menu.
    // Ctrl+F brings the focus back to the search box from anywhere instead.
    auto *findShortcut = new QShortcut(QKeySequence(tr("Ctrl+F")), this);
    findShortcut->setObjectName(QStringLiteral("findShortcut"));
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
        m_searchBox->selectAll();
    });
}
