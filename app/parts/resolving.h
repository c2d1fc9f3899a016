#ifndef ZELK_RESOLVING_H
#define ZELK_RESOLVING_H

#include "core/document/doubledcards.h"
#include "core/sync/cardmerge.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

class CardView;
class Deck;
class DeckCursor;
class Dialogs;
class FileFollower;
class QLabel;
class QWidget;
struct Resolution;
struct TextMarks;

// What the resolving view marks in two versions of a card: the words (for
// long cards, the lines) that each holds and the other lacks.
TextMarks differenceMarks(const QString &first, const QString &second);

// Resolving a card that stands twice: after a merge kept both sides'
// versions of it, or where an import or a merge of another cardfile
// brought a card with the same title. Two cards are shown side by side,
// and what the user keeps replaces them as an edit of the deck, unsaved;
// a version not kept is deleted, so Restore Deleted Card brings it back.
class Resolving : public QObject
{
    Q_OBJECT

public:
    Resolving(DeckCursor &cursor, CardView &view, FileFollower &follower, Dialogs &dialogs,
              QLabel *messageLabel, QWidget *window);

    // Shows the two cards side by side and keeps what the user chooses;
    // false, and nothing changed, when they cancel or either card is not
    // in the deck (or both are one). What the file on disk brings waits
    // until the user has chosen.
    bool resolvePair(int first, int second);
    // Card > List Doubled Cards: the cards that a merge kept twice and still
    // stand side by side, then the cards that share a title, one entry a
    // title; the one chosen shows two cards side by side, and the list comes
    // again until the user is done with it.
    void listDoubledCards();
    // A merge kept these cards twice: they are listed until they are resolved,
    // or edited so that they are not the two texts the merge left.
    void noteKeptTwice(const QList<CardMerge::Report::Conflict> &conflicts);

signals:
    // A card was changed or deleted: the modified mark and Restore Deleted
    // Card follow.
    void deckStateChanged();

private:
    // Makes the deck hold what the user kept of the two cards (first before
    // second); the index of the card to show then.
    int keep(const Resolution &answer, int first, int second);
    // Stores text into the card at index, where it differs from the card.
    void store(int index, const QString &text);
    void drop(int index);
    // The entry chosen in the list of doubled cards, as the two cards it
    // shows; false when the user is done.
    bool chooseDoubledPair(int *first, int *second);
    // What the list of doubled cards offers: its entries, the two cards
    // each shows, and whether more were left out.
    struct Offer
    {
        QList<std::pair<int, int>> pairs;
        QStringList entries;
        bool cut = false;
    };
    Offer doubledCardsOffer();
    // The pairs kept twice that still stand side by side, by the index of
    // their first cards; the others are forgotten.
    QList<int> pairsStillKeptTwice();

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    FileFollower &m_follower;
    Dialogs &m_dialogs;
    QLabel *m_messageLabel;
    QWidget *m_window;
    QList<DoubledCards::KeptTwice> m_keptTwice;
};

#endif
