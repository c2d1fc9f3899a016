#ifndef ZELK_CARDVIEW_H
#define ZELK_CARDVIEW_H

#include "core/document/deck.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CardEditor;
class CardListModel;
class CardListView;
class DeckCursor;
class QLabel;
class QStackedWidget;

// The window's view of one cursor: the card editor, and the card list that
// stands in its place while shown. It shows the card the cursor stands on,
// a new card, the help text or a list of titles, and stores what the user
// typed into the deck. What the editor holds is one state, and every
// change of it goes through here.
class CardView : public QObject, private DeckListener
{
    Q_OBJECT

public:
    // What the card editor holds.
    enum class Content {
        Nothing,  // no card on display: an empty deck, or none chosen yet
        Card,     // the cursor's card
        NewCard,  // a card being composed, not yet in the deck
        Help,     // the help text; never stored, whatever the user types
        CardList, // the titles of the listed cards, read-only
    };

    CardView(DeckCursor &cursor, CardEditor *editor, QLabel *cardLabel, QLabel *messageLabel,
             QObject *parent = nullptr);
    ~CardView() override;

    DeckCursor &cursor() const { return m_cursor; }
    CardEditor *editor() const { return m_editor; }
    CardListView *list() const { return m_list; }
    CardListModel *listModel() const { return m_listModel; }
    // The editor and the list, one in the place of the other.
    QStackedWidget *widget() const { return m_stack; }
    Content content() const { return m_content; }

    // The help text and the card list only borrow the editor: whatever the
    // user did to them is never a card.
    bool holdsCardText() const;
    // Text typed into the card on display or the new card and not stored yet.
    bool holdsTyping() const;
    // The card the editor holds unchanged, as the deck has it; -1 for
    // anything else.
    int unchangedCard() const;
    // The view is putting text into the editor: what the editor tells of
    // changes meanwhile is not the user's typing.
    bool isFilling() const { return m_filling; }

    // Stores what the user typed into the card on display or the new card;
    // true when it stored something (and said so on the message line).
    bool commit();
    // Runs a key's command after storing what was typed: the message of the
    // card stored stays on the message line over the card shown next.
    void runAfterCommit(const std::function<void()> &command);

    // Shows the cursor's card, the search hit selected when selectionLength
    // is given. With no card to show, a listing still leaves the editor.
    void showCurrentCard(int selectionLength = 0);
    // Shows a deck that took the place of another: its card on display, or
    // an empty editor for typing the first card.
    void showDeck();
    // An empty editor for the card the cursor is composing.
    void showNewCard();
    // Leaves the help text with no card to return to: an empty editor for
    // the card being composed, or for the first card of an empty deck.
    void showEmpty(bool composing);
    void showHelp(const QString &text);
    // The list of titles in the editor's place, the first row current.
    void showList(const QList<int> &cards, const QString &message);
    // The editor back in the list's place, holding what it held.
    void leaveList();
    // The editor's card was deleted or replaced: it is laid out anew when shown.
    void forgetShownCard() { m_cardInEditor = -1; }
    // The deck took other cards around the card in the editor, which holds
    // the card's text as the deck has it: the editor stays as it is, text
    // cursor and all, and only the card's number follows. False when the
    // editor does not hold the cursor's card.
    bool followCardInEditor();

    void reportReplacedSeparators(int count);

signals:
    // The editor is about to take other content: whatever was being found
    // for a list is no longer wanted.
    void contentLeaving();
    // The editor shows what it shows now; highlights follow it.
    void contentShown();
    // The list has gone from the editor's place.
    void listLeft();

private:
    void deckChanged(const Deck &deck, const DeckChange &change) override;
    void setContent(Content content, const QString &text);
    void putListInPlace(bool listShown);
    QString lineBreakWarning(int card) const;

    DeckCursor &m_cursor;
    CardEditor *m_editor;
    CardListView *m_list;
    CardListModel *m_listModel;
    QStackedWidget *m_stack;
    QLabel *m_cardLabel;
    QLabel *m_messageLabel;
    Content m_content = Content::Nothing;
    // The card the editor holds unchanged since showCurrentCard put it
    // there, -1 for anything else. Showing that card again then only moves
    // the selection: laying out a long card anew takes Qt a noticeable time.
    int m_cardInEditor = -1;
    // Set only while a key's command runs: the message of the card its
    // commit stored, which the card shown next keeps on the message line.
    QString m_storedCardMessage;
    bool m_committing = false;
    bool m_filling = false;
    DeckSubscription m_subscription;
};

#endif
