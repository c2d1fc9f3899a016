#ifndef ZELK_CARDCOMMANDS_H
#define ZELK_CARDCOMMANDS_H

#include <QObject>

class CardView;
class Deck;
class DeckCursor;
class Dialogs;
class QLabel;
class QWidget;
class Recovery;

// The commands of the Card and Help menus: a new card, deleting the card on
// display and bringing back the card deleted last; the help text and the
// About box.
class CardCommands : public QObject
{
    Q_OBJECT

public:
    CardCommands(DeckCursor &cursor, CardView &view, Recovery &recovery, Dialogs &dialogs,
                 QLabel *messageLabel, QWidget *window);

    void newCard();
    void deleteCard();
    void restoreCard();
    void help();
    void about();

signals:
    // A card was deleted or restored: the modified mark and Restore Deleted
    // Card follow.
    void deckStateChanged();

private:
    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    Recovery &m_recovery;
    Dialogs &m_dialogs;
    QLabel *m_messageLabel;
    QWidget *m_window;
};

#endif
