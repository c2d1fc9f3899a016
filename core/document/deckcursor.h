#ifndef ZELK_DECKCURSOR_H
#define ZELK_DECKCURSOR_H

#include "core/document/deck.h"
#include "core/search/decksearch.h"

#include <QString>

// Where one reader stands in a deck: the card on display, where the last
// search hit begins in it, and where a card being composed will enter the
// deck. Paging, searching and the commands that act on the card on display
// work from here; the window holds one cursor and zelk-tool find another.
// Whoever changes the deck, the cursor stays on its card: a card inserted
// or deleted before it moves it along.
class DeckCursor : private DeckListener
{
public:
    // What storing the editor's text did to the deck.
    enum class Stored { Nothing, Updated, Inserted };

    // Where the cursor stands, as the recovery journal keeps it.
    struct Place
    {
        // The card on display; -1 when none is: a new card is being
        // composed, or the deck is empty.
        int card = -1;
        // Where a card being composed will enter the deck; -1 for none.
        int newCardPos = -1;

        friend bool operator==(const Place &a, const Place &b)
        {
            return a.card == b.card && a.newCardPos == b.newCardPos;
        }
    };

    // Stands on the first card of the deck, which it follows until it goes.
    explicit DeckCursor(Deck &deck);
    ~DeckCursor() override;
    DeckCursor(const DeckCursor &) = delete;
    DeckCursor &operator=(const DeckCursor &) = delete;

    Deck &deck() const { return m_deck; }

    int currentCard() const { return m_place.card; }
    bool hasCurrentCard() const { return m_place.card >= 0 && m_place.card < m_deck.size(); }
    // Where the last search hit begins in the card on display; -1 for none.
    int matchPos() const { return m_matchPos; }
    // Where a card being composed will enter the deck.
    int newCardPosition() const { return m_place.newCardPos; }
    // New Card was chosen and nothing of the new card is stored yet.
    bool composingNewCard() const;
    Place place() const { return m_place; }
    // Stands where a journal recorded; a place outside the deck shows no card.
    void setPlace(const Place &place);

    // Where the cursor stands, by the text of its card, so that it finds its
    // card again when the deck takes other cards altogether (a reload or a
    // merge): the card on display, or the card that a new card follows.
    struct Landmark
    {
        Place place;
        QString text;
        bool hasText = false;
    };
    Landmark landmark() const;
    // Stands on the card of the landmark's text nearest to where it stood,
    // else at its old place as far as the deck now reaches.
    void returnTo(const Landmark &landmark);

    // Stores the edited text of the card on display, or enters a new card
    // into the deck just behind the card that was on display when it was
    // begun. Nothing when the card on display lies outside the deck.
    Stored storeText(const QString &text);
    // A new card is being composed: nothing is on display until it is stored.
    void beginNewCard();
    // Gives up a new card that holds nothing: the card that was on display
    // before it is on display again. False, and nothing changed, when none
    // was (or no new card is being composed).
    bool returnFromNewCard();
    // Removes the card on display and puts its successor (or the new last
    // card) on display. False, and nothing changed, when no card is on display.
    bool deleteCurrentCard();
    // Puts the card deleted last back where it stood and on display. Returns
    // its index, or -1 when nothing is left to restore.
    int restoreDeletedCard();
    // Makes a change the journal recorded, standing on the card it changed
    // as the user did. False, and nothing changed, when it does not fit.
    bool replay(const DeckChange &change);

    // Paging and searching. A new card being composed stands at its place
    // between two cards: paging and searching go on from there.
    void showCard(int index);
    // Page Down (Page Up when backward), wrapping round; -1 for an empty deck.
    int step(bool backward);
    // Enter (Shift+Enter when backward) in the search box: the next hit of the
    // pattern becomes the card on display, or with an empty pattern the next
    // card. A miss changes nothing.
    DeckSearch::Result findNext(const QString &pattern, bool wildcard, bool backward);

private:
    void deckChanged(const Deck &deck, const DeckChange &change) override;
    // Runs a change of the deck that this cursor makes: it already stands
    // where the change leaves it, so it does not move again on hearing of it.
    template<typename Change>
    auto changeDeck(Change change);

    Deck &m_deck;
    Place m_place;
    int m_matchPos = -1;
    bool m_changing = false;
    DeckSubscription m_subscription;
};

#endif
