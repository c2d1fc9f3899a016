/*
 * Holds the deck's cards together with the state around them: the card on display, the place of a
 * new card, the last search hit, the deleted cards and the file they belong to. Editing methods
 * change the list first and then report through tell(), so a listener sees the finished state.
 * Replaying goes through the same members with the listener detached. Searching is left to
 * DeckSearch, whose result is written back here, and both ways of opening a file end in take().
 * m_currentCard and m_newCardPos work as a pair: a new card is being composed when the first
 * points at no card and the second lies in 0..size().
 */
#include "core/deck.h"

#include "core/vcard.h"

#include <algorithm>
#include <utility>

namespace {

// Whatever a card is made from, the separator that ends it in a cardfile
// must not stand inside it: the card would come back as two.
QString cardFrom(const QString &text)
{
    QString card = text;
    Cardfile::replaceCardSeparators(card);
    return card;
}

void keepSeparatorsOut(QStringList &cards)
{
    // Goes by index because a range-for over this non-const list would detach it at once.
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // Looked at first, so that a list shared with the caller is copied
        // only when a card must change.
        if (std::as_const(cards).at(i).contains(QChar(CardSeparator)))
            Cardfile::replaceCardSeparators(cards[i]);
    }
}

} // namespace

// m_cards is declared before m_currentCard, so it is already filled when the second initializer
// reads it; the parameter has been moved from by then.
Deck::Deck(QStringList cards)
    : m_cards(std::move(cards))
    , m_currentCard(m_cards.isEmpty() ? -1 : 0)
{
    keepSeparatorsOut(m_cards);
}

Deck Deck::fromSnapshot(Snapshot snapshot)
{
    Deck deck(std::move(snapshot.cards));
    deck.m_currentCard = snapshot.currentCard;
    deck.m_newCardPos = snapshot.newCardPos;
    deck.m_fileName = std::move(snapshot.fileName);
    deck.m_format = snapshot.format;
    deck.m_fileOnDisk = snapshot.fileOnDisk;
    deck.m_fromVcard = snapshot.fromVcard;
    deck.m_deleted = std::move(snapshot.deleted);
    // restoreDeletedCard() inserts these texts as they are, so they have to be cleaned here.
    for (DeletedCard &card : deck.m_deleted)
        Cardfile::replaceCardSeparators(card.text);
    deck.m_modified = true;
    return deck;
}

Deck::Snapshot Deck::snapshot() const
{
    // The values must stand in the order of Snapshot's fields. The modified mark and the search
    // hit are not kept: fromSnapshot() sets the one and leaves the other at -1.
    return Snapshot{m_cards,  m_currentCard, m_newCardPos, m_fileName,
                    m_format, m_fileOnDisk,  m_fromVcard,  m_deleted};
}

void Deck::tell(DeckChange::Kind kind, int index, const QString &text) const
{
    if (m_listener.listener)
        m_listener.listener->deckChanged(*this, DeckChange{kind, index, text});
}

qsizetype Deck::characterCount() const
{
    // QString::size() counts UTF-16 units, so a character outside the Basic Multilingual Plane
    // adds two.
    qsizetype characters = 0;
    for (const QString &card : m_cards)
        characters += card.size();
    return characters;
}

Deck::Stored Deck::storeText(const QString &text)
{
    // Only an index past the end stops here; -1 passes and leads to the insertion below. The
    // modified mark is left to markModified().
    if (m_currentCard >= size())
        return Stored::Nothing;
    const QString card = cardFrom(text);
    if (m_currentCard >= 0) {
        m_cards[m_currentCard] = card;
        tell(DeckChange::Kind::Updated, m_currentCard, card);
        return Stored::Updated;
    }
    // A place equal to size() is valid and inserts at the end. With no place set, as in an empty
    // deck where it is -1, the card is appended.
    if (m_newCardPos < 0 || m_newCardPos > size()) {
        m_cards.append(card);
        m_currentCard = size() - 1;
    } else {
        m_cards.insert(m_newCardPos, card);
        m_currentCard = m_newCardPos;
    }
    m_newCardPos = -1;
    tell(DeckChange::Kind::Inserted, m_currentCard, card);
    return Stored::Inserted;
}

void Deck::beginNewCard()
{
    m_matchPos = -1;
    // Behind the card on display, or at the front when none is.
    m_newCardPos = m_currentCard + 1;
    m_currentCard = -1;
}

bool Deck::composingNewCard() const
{
    return !hasCurrentCard() && m_newCardPos >= 0 && m_newCardPos <= size();
}

bool Deck::returnFromNewCard()
{
    // Place 0 means that no card stood before the new one, so there is none to go back to; place 3
    // goes back to card 2.
    if (!composingNewCard() || m_newCardPos == 0)
        return false;
    showCard(m_newCardPos - 1);
    return true;
}

bool Deck::deleteCurrentCard()
{
    if (!hasCurrentCard())
        return false;
    const int deleted = m_currentCard;
    // m_currentCard keeps its number, so the successor slides under it. Of three cards, deleting
    // card 1 shows the old card 2 as card 1; deleting card 2 leaves the index at the new size and
    // it drops to 1.
    m_deleted.append(DeletedCard{deleted, m_cards.takeAt(deleted)});
    m_modified = true;
    m_matchPos = -1;
    if (m_cards.isEmpty())
        m_currentCard = -1;
    else if (m_currentCard >= size())
        m_currentCard = size() - 1;
    tell(DeckChange::Kind::Deleted, deleted);
    return true;
}

// Cards deleted later went back first, so the old place is free again;
// only a deck loaded anew could be shorter.
int Deck::restoredPlace(const DeletedCard &card) const
{
    // size() itself is a valid place to insert: index 5 in a deck of three becomes 3, the end.
    return std::clamp(card.index, 0, size());
}

int Deck::restoreDeletedCard()
{
    if (m_deleted.isEmpty())
        return -1;
    // Last deleted, first restored, which keeps the recorded indexes right. Deleting card 1 twice
    // from A, B, C records B at 1, then C at 1; restoring gives A, C and then A, B, C.
    DeletedCard card = m_deleted.takeLast();
    const int index = restoredPlace(card);
    m_cards.insert(index, std::move(card.text));
    m_currentCard = index;
    m_newCardPos = -1;
    m_matchPos = -1;
    m_modified = true;
    tell(DeckChange::Kind::Restored, index);
    return index;
}

bool Deck::apply(const DeckChange &change)
{
    // A replayed change is no news to anyone listening.
    DeckListener *const listener = std::exchange(m_listener.listener, nullptr);
    // Deleting and restoring in here call tell(), which is why the listener stays detached until
    // this returns.
    const bool applied = applyQuietly(change);
    m_listener.listener = listener;
    return applied;
}

// Each case checks its index before it touches anything, so a refused change leaves the deck as it
// was.
bool Deck::applyQuietly(const DeckChange &change)
{
    switch (change.kind) {
    case DeckChange::Kind::Updated:
        if (change.index < 0 || change.index >= size())
            return false;
        m_cards[change.index] = cardFrom(change.text);
        m_currentCard = change.index;
        break;
    case DeckChange::Kind::Inserted:
        if (change.index < 0 || change.index > size())
            return false;
        m_cards.insert(change.index, cardFrom(change.text));
        m_currentCard = change.index;
        break;
    case DeckChange::Kind::Deleted:
        if (change.index < 0 || change.index >= size())
            return false;
        // deleteCurrentCard() works on the card on display, and also records the text that a later
        // Restored change needs.
        m_currentCard = change.index;
        deleteCurrentCard();
        break;
    case DeckChange::Kind::Restored:
        // The text comes from m_deleted, not from the change, so the place must agree with the
        // latest deletion.
        if (m_deleted.isEmpty() || restoredPlace(m_deleted.last()) != change.index)
            return false;
        restoreDeletedCard();
        break;
    }
    m_matchPos = -1;
    m_modified = true;
    return true;
}

void Deck::showCard(int index)
{
    // The index is not checked; one outside the deck counts as no card on display.
    m_currentCard = index;
    m_newCardPos = -1;
    m_matchPos = -1;
}

int Deck::step(bool backward)
{
    if (m_cards.isEmpty())
        return -1;
    int from = m_currentCard;
    // A new card stands between the card before its place and the card at
    // it: Page Up shows the one, Page Down the other.
    if (composingNewCard())
        from = backward ? m_newCardPos % size() : m_newCardPos - 1;
    // With four cards and a new card at place 2, backward steps from 2 to 1 and forward from 1 to
    // 2. At place 4, backward starts from 4 % 4 = 0 and wraps to 3.
    showCard(DeckSearch::step(size(), from, backward));
    return m_currentCard;
}

DeckSearch::Result Deck::enter(const QString &pattern, bool wildcard, bool backward)
{
    // An empty search text pages, from a new card as Page Down and Page Up do.
    if (pattern.isEmpty() && !m_cards.isEmpty()) {
        DeckSearch::Result result;
        result.outcome = DeckSearch::Outcome::Stepped;
        result.card = step(backward);
        return result;
    }
    int from = m_currentCard;
    int matchPos = m_matchPos;
    // From a new card, both ways are searched as from the start of the card
    // at its place: forward from that card on, backward from the card before.
    if (composingNewCard() && !m_cards.isEmpty()) {
        from = m_newCardPos % size();
        matchPos = -1;
    }
    const DeckSearch::Result result =
            DeckSearch::enter(m_cards, from, matchPos, pattern, wildcard, backward);
    switch (result.outcome) {
    case DeckSearch::Outcome::Hit:
        // showCard() would not do here, since it clears the hit position. The next forward search
        // resumes one unit after it, so overlapping hits are found too: "aa" in "aaa" hits at 0,
        // then at 1.
        m_currentCard = result.card;
        m_newCardPos = -1;
        m_matchPos = result.position;
        break;
    case DeckSearch::Outcome::Stepped:
        showCard(result.card);
        break;
    case DeckSearch::Outcome::NotFound:
    case DeckSearch::Outcome::OverLength:
    case DeckSearch::Outcome::EmptyDeck:
        break;
    }
    return result;
}

QList<int> Deck::matching(const QString &pattern, bool wildcard, bool *overLength) const
{
    return DeckSearch::matching(m_cards, pattern, wildcard, overLength);
}

Deck::OpenResult Deck::open(const QString &path, Source source)
{
    return take(source == Source::Vcard ? Vcard::importVcardFile(path) : Cardfile::read(path),
                path, source);
}

Deck::OpenResult Deck::open(QIODevice *device, const QString &path, Source source)
{
    return take(source == Source::Vcard ? Vcard::importVcardFile(device) : Cardfile::read(device),
                path, source);
}

Deck::OpenResult Deck::take(Cardfile::ReadResult &&read, const QString &path, Source source)
{
    // Returns before any member is touched, which is what keeps the old deck on failure.
    if (!read.ok)
        return OpenResult{false, read.errorString, 0};

    m_cards = std::move(read.cards);
    m_currentCard = m_cards.isEmpty() ? -1 : 0;
    m_newCardPos = -1;
    m_matchPos = -1;
    m_modified = false;
    m_fileName = path;
    m_format = read.format;
    m_fileOnDisk = read.fingerprint;
    m_fromVcard = source == Source::Vcard;
    // The recorded places belong to the cards just replaced.
    m_deleted.clear();
    return OpenResult{true, QString(), read.invalidBytes};
}

bool Deck::needsFileName() const
{
    // A deck from a vCard file does have a file name, the vCard's own, so the flag is tested as
    // well.
    return m_fileName.isEmpty() || m_format == CardFormat::None || m_fromVcard;
}

bool Deck::changedOnDisk() const
{
    if (!m_fileOnDisk.exists)
        return false;
    const Fingerprint now = Fingerprint::ofFile(m_fileName);
    // A file that has vanished does not count as changed.
    return now.exists && now != m_fileOnDisk;
}

Cardfile::Loss Deck::lossIn(CardFormat format) const
{
    return Cardfile::lossIn(m_cards, format);
}

QString Deck::save(const QString &path, CardFormat format)
{
    Fingerprint written;
    const QString error = Cardfile::write(path, m_cards, format, &written);
    // A text export leaves here even when it succeeded, so unsaved changes stay marked and the
    // file name stays.
    if (!error.isEmpty() || format == CardFormat::Text)
        return error;
    // m_deleted is kept, so cards can still be restored after a save.
    m_fileName = path;
    m_format = format;
    m_fileOnDisk = written;
    m_fromVcard = false;
    m_modified = false;
    return QString();
}
