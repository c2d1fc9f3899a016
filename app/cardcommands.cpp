#include "app/mainwindow.h"

#include "app/cardview.h"
#include "app/dialogs.h"
#include "app/editors.h"
#include "app/recovery.h"
#include "app/search.h"
#include "app/translations.h"
#include "core/version.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLocale>

void MainWindow::newCard()
{
    m_view->commit();
    m_cursor.beginNewCard();
    m_view->showNewCard();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void MainWindow::deleteCard()
{
    if (m_cursor.currentCard() >= m_deck.size())
        return;
    if (!dialogs().choose(this, tr("Zelk"), tr("Are you certain you want to delete this card?"),
                          true, false, false))
        return;

    if (m_cursor.deleteCurrentCard()) {
        // The editor's card is gone; the cursor stands on the next one.
        m_view->showDeck();
        setWindowModified(m_deck.isModified());
        m_restoreCardAction->setEnabled(true);
    } else {
        // Only a card being composed: nothing of the deck goes.
        m_recovery->typingDropped();
        m_view->showEmpty(m_view->content() == CardView::Content::NewCard);
    }
    m_messageLabel->setText(tr("Card deleted."));
}

void MainWindow::restoreCard()
{
    m_view->commit();
    const int restored = m_cursor.restoreDeletedCard();
    m_restoreCardAction->setEnabled(m_deck.canRestoreCard());
    if (restored < 0)
        return;
    m_view->forgetShownCard();
    m_view->showCurrentCard();
    setWindowModified(m_deck.isModified());
    m_messageLabel->setText(tr("Card %1 restored.").arg(restored + 1));
}

void MainWindow::help()
{
    m_view->commit();
    QFile file(helpFilePath(QLocale()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot read helpfile."));
        return;
    }
    m_view->showHelp(QString::fromUtf8(file.readAll()));
    m_messageLabel->setText(tr("Help info. (Press Esc to continue)"));
}

void MainWindow::about()
{
    m_view->commit();

    // The card count is %n, so that a translation can word it for the number
    // (the English says "Cards" for any). The file name may hold "%": it goes
    // in by the one arg() after it, which reads no place markers in it.
    QString text = tr("Zelk version %1\n"
                      "https://zelk.example.org\n"
                      "\n"
                      "Cardfile: %2\n%n Cards, %3 bytes",
                      nullptr, m_deck.size())
                       .arg(zelkVersion(), m_deck.fileName(),
                            QString::number(m_deck.characterCount()));
    if (m_deck.format() != CardFormat::None)
        text += tr(" (%1 Format)").arg(Cardfile::formatName(m_deck.format()));

    dialogs().about(this, tr("About Zelk"), text);
}

void MainWindow::searchKeyPressed(int key, int modifiers)
{
    if (key == Qt::Key_Down) {
        m_search->moveIntoList();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        keyPressed(key);
        return;
    }
    // Qt flags a key of the keypad, and one typed with the keyboard's group
    // switch, as if they were further modifiers: keypad Enter is Return all
    // the same, under the same modifiers.
    modifiers &= ~int(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    m_view->runAfterCommit([&] {
        // The modifiers count as a whole: Shift with Ctrl is a plain forward search.
        if (modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier)
            m_search->listMatchingCards(m_searchBox->text());
        else if (modifiers == Qt::ShiftModifier)
            m_search->findNext(true);
        else
            m_search->enter();
    });
}

void MainWindow::keyPressed(int key)
{
    m_view->runAfterCommit([&] {
        switch (key) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            if (m_cursor.step(key == Qt::Key_PageUp) >= 0)
                m_view->showCurrentCard();
            break;
        case Qt::Key_Escape:
            returnToCard();
            break;
        default:
            break;
        }
    });
}

void MainWindow::returnToCard()
{
    m_view->commit();
    // Nothing was typed into the new card: back to the card on display before.
    if (m_view->content() == CardView::Content::NewCard && m_cursor.returnFromNewCard()) {
        m_view->showCurrentCard();
        return;
    }
    if (m_view->content() == CardView::Content::Help && !m_cursor.hasCurrentCard()) {
        // No card to return to, as at the first start: leaving the help
        // still has to show, so the editor is emptied for the card that was
        // being composed, or for the first card of an empty deck.
        m_view->showEmpty(!m_deck.isEmpty());
        m_messageLabel->setText(QString());
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_view->showCurrentCard();
}
