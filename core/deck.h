#ifndef ZELK_DECK_H
#define ZELK_DECK_H

#include "core/cardfile.h"
#include "core/decksearch.h"
#include "core/fingerprint.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class Deck;

// A card deleted in this session, where it stood, so that it can be restored.
struct DeletedCard
{
    int index = -1;
    QString text;

    friend bool operator==(const DeletedCard &a, const DeletedCard &b)
    {
        return a.index == b.index && a.text == b.text;
    }
};

// One change of the cards, as the recovery journal keeps it and replays it.
struct DeckChange
{
    enum class Kind { Updated, Inserted, Deleted, Restored };
    Kind kind = Kind::Updated;
    int index = -1;  // the card changed, inserted, deleted or restored
    QString text;    // the card's text after an update or insertion
};

// Told of every change of the cards right after it was made, so that it can
// be kept safe before the next one.
class DeckListener
{
public:
    virtual ~DeckListener() = default;
    virtual void deckChanged(const Deck &deck, const DeckChange &change) = 0;
};

// The cards of one cardfile and the rules that change them: which card is on
// display, where the last search hit stands, whether anything is unsaved and
// which file the cards belong to. The window turns a key or a command into a
// call here and shows what changed; zelk-tool makes the same calls.
//
// No card ever holds the CardSeparator: every text that enters the deck
// (made, stored, replayed or recovered) has each one replaced by
// CardSeparatorStandIn, so that a saved card reads back as one card.
class Deck
{
public:
    // What storing the editor's text did to the deck.
    enum class Stored { Nothing, Updated, Inserted };
    // What a file holds, as the user chose to open it.
    enum class Source { Cardfile, Vcard };

    struct OpenResult
    {
        bool ok = false;
        QString errorString;       // the file layer's reason when !ok
        qsizetype invalidBytes = 0; // bytes of a UTF-8 cardfile that read as U+FFFD
    };

    // Everything the deck is, for the recovery journal to store and give back.
    struct Snapshot
    {
        QStringList cards;
        int currentCard = -1;
        int newCardPos = -1;
        QString fileName;
        CardFormat format = CardFormat::None;
        Fingerprint fileOnDisk;
        bool fromVcard = false;
        QList<DeletedCard> deleted;
    };

    Deck() = default;
    explicit Deck(QStringList cards);
    // A deck as it was when the snapshot was taken, with unsaved changes.
    static Deck fromSnapshot(Snapshot snapshot);
    Snapshot snapshot() const;

    const QStringList &cards() const { return m_cards; }
    int size() const { return int(m_cards.size()); }
    bool isEmpty() const { return m_cards.isEmpty(); }
    qsizetype characterCount() const;

    // The card on display; -1 (or any index outside the deck) when none is:
    // a new card is being composed, or the deck is empty.
    int currentCard() const { return m_currentCard; }
    bool hasCurrentCard() const { return m_currentCard >= 0 && m_currentCard < size(); }
    // Where the last search hit begins in the card on display; -1 for none.
    int matchPos() const { return m_matchPos; }

    bool isModified() const { return m_modified; }
    const QString &fileName() const { return m_fileName; }
    CardFormat format() const { return m_format; }
    // The deck came from a vCard file: the first save asks for a cardfile
    // name, so that the contacts file is never replaced by surprise.
    bool cameFromVcard() const { return m_fromVcard; }
    // The open cardfile as it was last read or written.
    const Fingerprint &fileOnDisk() const { return m_fileOnDisk; }

    // Editing. The user's first change marks the deck modified, before any
    // text is stored.
    void markModified() { m_modified = true; }
    // Stores the edited text of the card on display, or enters a new card
    // into the deck just behind the card that was on display when it was
    // begun. Nothing when the card on display lies outside the deck.
    Stored storeText(const QString &text);
    // A new card is being composed: nothing is on display until it is stored.
    void beginNewCard();
    // New Card was chosen and nothing of the new card is stored yet.
    bool composingNewCard() const;
    // Gives up a new card that holds nothing: the card that was on display
    // before it is on display again. False, and nothing changed, when none
    // was (or no new card is being composed).
    bool returnFromNewCard();
    // Removes the card on display and puts its successor (or the new last
    // card) on display. False, and nothing changed, when no card is on display.
    bool deleteCurrentCard();
    // Where a card being composed will enter the deck.
    int newCardPosition() const { return m_newCardPos; }

    // The cards deleted since the deck was opened, the latest last.
    const QList<DeletedCard> &deletedCards() const { return m_deleted; }
    bool canRestoreCard() const { return !m_deleted.isEmpty(); }
    // Puts the most recently deleted card back where it stood (or at the end
    // when the deck has since become shorter) and on display. Returns its
    // index, or -1 when nothing is left to restore.
    int restoreDeletedCard();

    // Makes a change that was made before, as the journal recorded it.
    // False, and nothing changed, when it does not fit this deck.
    bool apply(const DeckChange &change);
    // Told of each change of the cards. The listener belongs to this deck
    // object, not to its value: assigning another deck keeps it, a copy
    // starts without one.
    void setListener(DeckListener *listener) { m_listener.listener = listener; }

    // Paging and searching. A new card being composed stands at its place
    // between two cards: paging and searching go on from there.
    void showCard(int index);
    // Page Down (Page Up when backward), wrapping round; -1 for an empty deck.
    int step(bool backward);
    // Enter (Shift+Enter when backward) in the search box: the next hit of the
    // pattern becomes the card on display, or with an empty pattern the next
    // card. A miss changes nothing.
    DeckSearch::Result enter(const QString &pattern, bool wildcard, bool backward);
    // The cards that a listing shows for the pattern (all for an empty one).
    QList<int> matching(const QString &pattern, bool wildcard, bool *overLength = nullptr) const;

    // Reading. On failure the deck stays as it was; on success it holds the
    // file's cards, unmodified, with the first card on display.
    OpenResult open(const QString &path, Source source);
    OpenResult open(QIODevice *device, const QString &path, Source source);

    // Saving. The window asks the user about each of these before save().
    // No cardfile to save into yet: a name (and a format) must be chosen.
    bool needsFileName() const;
    // Another program changed or replaced the cardfile since it was read or written.
    bool changedOnDisk() const;
    // The characters that a save in the format could not store.
    Cardfile::Loss lossIn(CardFormat format) const;
    // Writes the deck; returns an empty string on success, else the reason.
    // Saving as a cardfile makes that file the deck's own and clears the
    // modified mark; a text export changes nothing of the deck.
    QString save(const QString &path, CardFormat format);

private:
    // Makes what was read the deck; a failed read leaves it as it was.
    OpenResult take(Cardfile::ReadResult &&read, const QString &path, Source source);
    bool applyQuietly(const DeckChange &change);
    int restoredPlace(const DeletedCard &card) const;
    void tell(DeckChange::Kind kind, int index, const QString &text = QString()) const;

    QStringList m_cards;
    int m_currentCard = -1;
    // Where a card being composed will enter the deck.
    int m_newCardPos = -1;
    int m_matchPos = -1;
    bool m_modified = false;
    QString m_fileName;
    CardFormat m_format = CardFormat::None;
    Fingerprint m_fileOnDisk;
    bool m_fromVcard = false;
    // Deleted cards, for Restore Deleted Card.
    QList<DeletedCard> m_deleted;
    struct ListenerOfThisObject
    {
        DeckListener *listener = nullptr;
        ListenerOfThisObject() = default;
        ListenerOfThisObject(const ListenerOfThisObject &) {}
        ListenerOfThisObject &operator=(const ListenerOfThisObject &) { return *this; }
    };
    ListenerOfThisObject m_listener;
};

#endif
