#include "core/document/deckcursor.h"

#include "core/document/cardindex.h"

#include <algorithm>
#include <utility>

DeckCursor::DeckCursor(Deck &deck)
    : m_deck(deck)
    , m_place{deck.isEmpty() ? -1 : 0, -1}
    , m_subscription(deck.subscribe(this))
{
}

DeckCursor::~DeckCursor() = default;

template<typename Change>
auto DeckCursor::changeDeck(Change change)
{
    const bool wasChanging = std::exchange(m_changing, true);
    auto result = change();
    m_changing = wasChanging;
    return result;
}

void DeckCursor::deckChanged(const Deck &deck, const DeckChange &change)
{
    if (m_changing)
        return;
    int &card = m_place.card;
    int &newCardPos = m_place.newCardPos;
    // A new card keeps its place behind the card it was begun after.
    newCardPos = CardIndex::gapAfterChange(newCardPos, change, deck.size());
    const int followed = CardIndex::afterChange(card, change);
    if ((change.kind == DeckChange::Kind::Updated && change.index == card)
        || change.kind == DeckChange::Kind::Reset)
        m_matchPos = -1;
    if (followed >= 0 || card < 0) {
        card = followed;
        return;
    }
    m_matchPos = -1;
    if (change.kind == DeckChange::Kind::Deleted || change.kind == DeckChange::Kind::RemovedCards) {
        // Its successor takes its place, or the new last card.
        card = std::min(change.index, deck.size() - 1);
    } else if (newCardPos < 0) {
        // Other cards altogether: the same place, as far as the deck reaches.
        card = deck.isEmpty() ? -1 : std::clamp(card, 0, deck.size() - 1);
    }
}

bool DeckCursor::composingNewCard() const
{
    return !hasCurrentCard() && m_place.newCardPos >= 0 && m_place.newCardPos <= m_deck.size();
}

void DeckCursor::setPlace(const Place &place)
{
    m_place = place;
    m_matchPos = -1;
}

DeckCursor::Landmark DeckCursor::landmark() const
{
    Landmark landmark{m_place, QString(), false};
    const int card = composingNewCard() ? m_place.newCardPos - 1 : m_place.card;
    if (card >= 0 && card < m_deck.size()) {
        landmark.text = m_deck.cards().at(card);
        landmark.hasText = true;
    }
    return landmark;
}

void DeckCursor::returnTo(const Landmark &landmark)
{
    const QStringList &cards = m_deck.cards();
    const int size = int(cards.size());
    const bool composing = landmark.place.card < 0 && landmark.place.newCardPos >= 0;
    const int former = composing ? landmark.place.newCardPos - 1 : landmark.place.card;
    int found = -1;
    if (landmark.hasText) {
        // The nearest of the cards that hold the text, before or after.
        for (int distance = 0; found < 0 && distance < size; ++distance) {
            for (const int candidate : {former - distance, former + distance}) {
                if (candidate >= 0 && candidate < size && cards.at(candidate) == landmark.text) {
                    found = candidate;
                    break;
                }
            }
            if (former - distance < 0 && former + distance >= size)
                break;
        }
    }
    if (composing) {
        const int newCardPos = found >= 0 ? found + 1 : std::clamp(landmark.place.newCardPos, 0, size);
        m_place = Place{-1, newCardPos};
    } else if (found >= 0) {
        m_place = Place{found, -1};
    } else {
        m_place = Place{size == 0 ? -1 : std::clamp(former, 0, size - 1), -1};
    }
    m_matchPos = -1;
}

DeckCursor::Stored DeckCursor::storeText(const QString &text)
{
    if (m_place.card >= m_deck.size())
        return Stored::Nothing;
    if (m_place.card >= 0) {
        const int card = m_place.card;
        return changeDeck([&] { return m_deck.updateCard(card, text); }) ? Stored::Updated
                                                                         : Stored::Nothing;
    }
    const int newCardPos = m_place.newCardPos;
    const int place = newCardPos < 0 || newCardPos > m_deck.size() ? m_deck.size() : newCardPos;
    // Standing on the new card already when the deck tells of it.
    m_place = Place{place, -1};
    if (!changeDeck([&] { return m_deck.insertCard(place, text); })) {
        m_place = Place{-1, newCardPos};
        return Stored::Nothing;
    }
    return Stored::Inserted;
}

void DeckCursor::beginNewCard()
{
    m_matchPos = -1;
    // Behind the card on display, or at the front when none is.
    m_place = Place{-1, m_place.card + 1};
}

bool DeckCursor::returnFromNewCard()
{
    if (!composingNewCard() || m_place.newCardPos == 0)
        return false;
    showCard(m_place.newCardPos - 1);
    return true;
}

bool DeckCursor::deleteCurrentCard()
{
    if (!hasCurrentCard())
        return false;
    const Place before = m_place;
    const int left = m_deck.size() - 1;
    m_place.card = left == 0 ? -1 : std::min(before.card, left - 1);
    m_matchPos = -1;
    if (!changeDeck([&] { return m_deck.deleteCard(before.card); })) {
        m_place = before;
        return false;
    }
    return true;
}

int DeckCursor::restoreDeletedCard()
{
    const int place = m_deck.restorePlace();
    if (place < 0)
        return -1;
    m_place = Place{place, -1};
    m_matchPos = -1;
    return changeDeck([&] { return m_deck.restoreDeletedCard(); });
}

bool DeckCursor::replay(const DeckChange &change)
{
    switch (change.kind) {
    case DeckChange::Kind::Updated:
    case DeckChange::Kind::Inserted: {
        const Place before = m_place;
        m_place = Place{change.index, -1};
        if (!changeDeck([&] { return m_deck.apply(change); })) {
            m_place = before;
            return false;
        }
        break;
    }
    case DeckChange::Kind::Deleted:
        if (change.index < 0 || change.index >= m_deck.size())
            return false;
        m_place = Place{change.index, -1};
        return deleteCurrentCard();
    case DeckChange::Kind::Restored:
        if (m_deck.restorePlace() < 0 || m_deck.restorePlace() != change.index)
            return false;
        return restoreDeletedCard() >= 0;
    case DeckChange::Kind::InsertedCards:
        // The cursor stays with its card, as it does when they come in.
        return m_deck.apply(change);
    case DeckChange::Kind::RemovedCards:
    case DeckChange::Kind::VersionTaken:
    case DeckChange::Kind::Reset:
        return false;
    }
    m_matchPos = -1;
    return true;
}

void DeckCursor::showCard(int index)
{
    m_place = Place{index, -1};
    m_matchPos = -1;
}

int DeckCursor::step(bool backward)
{
    const int size = m_deck.size();
    if (size == 0)
        return -1;
    int from = m_place.card;
    // A new card stands between the card before its place and the card at
    // it: Page Up shows the one, Page Down the other.
    if (composingNewCard())
        from = backward ? m_place.newCardPos % size : m_place.newCardPos - 1;
    showCard(DeckSearch::step(size, from, backward));
    return m_place.card;
}

DeckSearch::Result DeckCursor::findNext(const QString &pattern, bool wildcard, bool backward)
{
    const QStringList &cards = m_deck.cards();
    // An empty search text pages, from a new card as Page Down and Page Up do.
    if (pattern.isEmpty() && !cards.isEmpty()) {
        DeckSearch::Result result;
        result.outcome = DeckSearch::Outcome::Stepped;
        result.card = step(backward);
        return result;
    }
    int from = m_place.card;
    int matchPos = m_matchPos;
    // From a new card, both ways are searched as from the start of the card
    // at its place: forward from that card on, backward from the card before.
    if (composingNewCard() && !cards.isEmpty()) {
        from = m_place.newCardPos % int(cards.size());
        matchPos = -1;
    }
    const DeckSearch::Result result =
            DeckSearch::enter(cards, from, matchPos, pattern, wildcard, backward);
    if (result.movesToCard()) {
        showCard(result.card);
        if (result.outcome == DeckSearch::Outcome::Hit)
            m_matchPos = result.position;
    }
    return result;
}
