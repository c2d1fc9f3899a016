#include "app/parts/cardcommands.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/helptext.h"
#include "app/parts/recovery.h"
#include "app/view/cardview.h"
#include "app/view/editors.h"
#include "core/base/version.h"
#include "core/document/deckcursor.h"

#include <QFile>
#include <QLabel>
#include <QLocale>

CardCommands::CardCommands(DeckCursor &cursor, CardView &view, Recovery &recovery,
                           Dialogs &dialogs, QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_recovery(recovery)
    , m_dialogs(dialogs)
    , m_messageLabel(messageLabel)
    , m_window(window)
{
}

void CardCommands::newCard()
{
    m_view.commit();
    m_cursor.beginNewCard();
    m_view.showNewCard();
    m_view.editor()->setFocus(Qt::OtherFocusReason);
}

void CardCommands::deleteCard()
{
    if (m_cursor.currentCard() >= m_deck.size())
        return;
    if (!m_dialogs.choose(m_window, tr("Zelk"), tr("Are you certain you want to delete this card?"),
                          true, false, false))
        return;

    if (m_cursor.deleteCurrentCard()) {
        // The editor's card is gone; the cursor stands on the next one.
        m_view.showDeck();
        emit deckStateChanged();
    } else {
        // Only a card being composed: nothing of the deck goes.
        m_recovery.typingDropped();
        m_view.showEmpty(m_view.content() == CardView::Content::NewCard);
    }
    m_messageLabel->setText(tr("Card deleted."));
}

void CardCommands::restoreCard()
{
    m_view.commit();
    const int restored = m_cursor.restoreDeletedCard();
    if (restored < 0)
        return;
    m_view.forgetShownCard();
    m_view.showCurrentCard();
    emit deckStateChanged();
    m_messageLabel->setText(tr("Card %1 restored.").arg(restored + 1));
}

void CardCommands::help()
{
    m_view.commit();
    QFile file(helpFilePath(QLocale()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_dialogs.warning(m_window, tr("Zelk"), tr("Cannot read helpfile."));
        return;
    }
    m_view.showHelp(QString::fromUtf8(file.readAll()));
    m_messageLabel->setText(tr("Help info. (Press Esc to continue)"));
}

void CardCommands::about()
{
    m_view.commit();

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

    m_dialogs.about(m_window, tr("About Zelk"), text);
}
