#ifndef ZELK_DECK_H
#define ZELK_DECK_H

#include "core/base/fingerprint.h"
#include "core/base/safewrite.h"
#include "core/base/status.h"
#include "core/format/cardfile.h"
#include "core/format/cardsource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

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

// One change of the cards, as every listener hears of it and as the
// recovery journal keeps it and replays it.
struct DeckChange
{
    enum class Kind {
        Updated,  // the card at index holds new text
        Inserted, // a card entered the deck at index
        Deleted,  // the card at index left the deck
        Restored, // the card deleted last came back, at index
        Reset,    // the deck holds other cards altogether: opened, reloaded, merged
        InsertedCards, // cards entered the deck together, the first at index
        // The cards from index on left the deck together with the version
        // they came in (a reload, a merge): nothing to restore.
        RemovedCards,
        // The deck stands on another version of its file now: the changes
        // just heard made its cards those the version gave.
        VersionTaken,
    };
    DeckChange() = default;
    DeckChange(Kind changeKind, int changeIndex, QString changeText = QString(),
               QStringList changeCards = QStringList())
        : kind(changeKind)
        , index(changeIndex)
        , text(std::move(changeText))
        , cards(std::move(changeCards))
    {
    }

    Kind kind = Kind::Updated;
    int index = -1;  // the card changed, inserted, deleted or restored
    QString text;    // the card's text after an update or insertion
    QStringList cards; // the cards inserted or removed together, in their order

    int count() const
    {
        return kind == Kind::InsertedCards || kind == Kind::RemovedCards ? int(cards.size()) : 1;
    }
};

// Told of every change of the cards right after it was made: the cursors
// that stand in the deck, the views that show it and the journal that keeps
// it safe before the next one.
class DeckListener
{
public:
    virtual ~DeckListener() = default;
    virtual void deckChanged(const Deck &deck, const DeckChange &change) = 0;
};

// A listener's hearing of a deck, which ends when this goes (or end() is
// called), whether the deck is still there or not: no owner has to keep an
// order in which listeners and decks go.
class DeckSubscription
{
public:
    DeckSubscription() = default;
    DeckSubscription(DeckSubscription &&other) noexcept;
    DeckSubscription &operator=(DeckSubscription &&other) noexcept;
    ~DeckSubscription() { end(); }

    void end();

private:
    friend class Deck;
    struct Listeners;
    DeckSubscription(const std::shared_ptr<Listeners> &listeners, DeckListener *listener);

    std::weak_ptr<Listeners> m_listeners;
    DeckListener *m_listener = nullptr;
};

// The document: the cards of one cardfile, which file they belong to and in
// which format, whether anything is unsaved, the cards deleted in this
// session, and the cards as they were last read or written. Where a reader
// stands in it is a DeckCursor's business; the window and zelk-tool each
// have their own.
//
// No card ever holds the CardSeparator: every text that enters the deck
// (made, stored, replayed or recovered) has each one replaced by
// CardSeparatorStandIn, so that a saved card reads back as one card.
class Deck
{
public:
    // What a file holds, as the user chose to open it.
    using Source = CardSource::Kind;

    struct OpenResult
    {
        bool ok = false;
        QString errorString;       // the file layer's reason when !ok
        qsizetype invalidBytes = 0; // bytes of a UTF-8 cardfile that read as U+FFFD
        // The file changed while it was read: the cards may be of no one
        // version; the file is to be looked at again.
        bool changedWhileRead = false;
    };

    // Everything the document is, for the recovery journal to store and give back.
    struct Snapshot
    {
        QStringList cards;
        QString fileName;
        CardFormat format = CardFormat::None;
        Fingerprint fileOnDisk;
        bool fromVcard = false;
        QList<DeletedCard> deleted;
        QStringList cardsOnDisk;
        QList<quint64> mergedFrom;
    };

    Deck() = default;
    explicit Deck(QStringList cards);
    // A deck as it was when the snapshot was taken, with unsaved changes.
    static Deck fromSnapshot(Snapshot snapshot);
    Snapshot snapshot() const;
    // The deck as it was last read or written: its cards on disk in place
    // of its cards. It shares no list the deck writes into.
    Snapshot snapshotOfCardsOnDisk() const;
    // How many changes of the cards were made since they were last read or
    // written (0: the cards are those on disk); -1 when that is not known:
    // the deck never was on disk, or holds merged or recovered cards.
    int changesSinceDisk() const { return m_changesSinceDisk; }

    const QStringList &cards() const { return m_cards; }
    int size() const { return int(m_cards.size()); }
    bool isEmpty() const { return m_cards.isEmpty(); }
    qsizetype characterCount() const { return qsizetype(m_lengths.cards); }

    // The UTF-16 units of the cards, of the cards on disk and of the cards
    // deleted, kept up to date by every change: how large a copy of the
    // deck can be is known without a pass over its cards.
    struct TextLengths
    {
        qint64 cards = 0;
        qint64 cardsOnDisk = 0;
        qint64 deleted = 0;
    };
    const TextLengths &textLengths() const { return m_lengths; }

    bool isModified() const { return m_modified; }
    const QString &fileName() const { return m_fileName; }
    CardFormat format() const { return m_format; }
    // The deck came from a vCard file: the first save asks for a cardfile
    // name, so that the contacts file is never replaced by surprise.
    bool cameFromVcard() const { return m_fromVcard; }
    // The open cardfile as it was last read or written.
    const Fingerprint &fileOnDisk() const { return m_fileOnDisk; }
    // The cards as they were last read or written, what a later merge takes
    // as their common past. Unchanged cards share their text with the deck,
    // but not the list: storing a card never copies the deck's list.
    const QStringList &cardsOnDisk() const { return m_cardsOnDisk; }
    // The content hashes of the versions besides the file on disk that the
    // deck's cards were merged from since it was last read or written (the
    // deck's earlier file when a new version came in under unsaved changes,
    // a conflict copy): with fileOnDisk, what the next save was made from.
    const QList<quint64> &mergedFrom() const { return m_mergedFrom; }

    // Editing. The user's first change marks the deck modified, before any
    // text is stored; every change below marks it too.
    void markModified() { m_modified = true; }
    // Each is told to every listener. Nothing when the index lies outside
    // the deck (for an insertion: beyond its end).
    bool updateCard(int index, const QString &text);
    bool insertCard(int index, const QString &text);
    // Several cards in their order, the first at index, as one change: a
    // deck of a million cards takes them in one step, and every listener
    // hears of them at once. A deleted card that stood behind the place
    // goes back behind them. Nothing for an empty list.
    bool insertCards(int index, QStringList cards);
    bool deleteCard(int index);

    // The cards deleted since the deck was opened, the latest last.
    const QList<DeletedCard> &deletedCards() const { return m_deleted; }
    bool canRestoreCard() const { return !m_deleted.isEmpty(); }
    // Where the card deleted last goes back: where it stood, or at the end
    // when the deck has since become shorter; -1 when nothing is left to
    // restore. When the deck takes other cards (a reload, a merge), each
    // deleted card's place follows the card it stood behind.
    int restorePlace() const;
    // Puts the card deleted last back at restorePlace(); returns that place.
    int restoreDeletedCard();

    // Makes a change that was made before, as the journal recorded it.
    // False, and nothing changed, when it does not fit this deck. A reset
    // cannot be replayed: the journal keeps a snapshot for it.
    bool apply(const DeckChange &change);

    // Listeners belong to this deck object, not to its value: assigning
    // another deck keeps them, and a copy starts without any. A listener
    // hears of the deck until the subscription goes.
    [[nodiscard]] DeckSubscription subscribe(DeckListener *listener);
    // Makes this deck hold what another holds altogether (a deck opened,
    // recovered or made anew) and tells every listener of the reset.
    void replaceDocument(const Deck &other);

    // Reading. On failure the deck stays as it was; on success it holds the
    // file's cards, unmodified, and every listener hears of the reset.
    OpenResult open(const QString &path, Source source);

    // The cardfile changed on disk, and fromDisk was just read from it. The
    // deck takes its cards, unmodified (a reload), or the cards that a merge
    // of its own cards with them gave, unsaved; either way the file as it is
    // now is the one the deck was last read from. The cards deleted in this
    // session can still be restored. Every listener hears of the reset, or,
    // given the steps (Updated, InsertedCards, RemovedCards) that turn the
    // deck's cards into the new ones, of each step and then VersionTaken:
    // a long deck of which a few cards changed keeps its places. Steps that
    // do not fit the deck count as none.
    using Steps = std::optional<QList<DeckChange>>;
    void takeVersionFromDisk(const Deck &fromDisk, const Steps &steps = std::nullopt);
    void takeMergeWithDisk(QStringList merged, const Deck &fromDisk,
                           const Steps &steps = std::nullopt);
    // The deck is in the middle of the steps above: what a listener hears
    // is not yet a version of the deck anyone could open.
    bool takingVersion() const { return m_takingVersion; }
    // Another deck's cards were merged in (a conflict copy, another
    // cardfile): the deck holds these cards now, unsaved, and the file on
    // disk is as it was. A version of the cardfile merged in (a conflict
    // copy's content hash, else 0) counts among what the deck was merged
    // from. Every listener hears of the reset.
    void takeMergedCards(QStringList cards, quint64 mergedVersion = 0);
    // The cardfile was written again with the same content (a sync program
    // touched it): the deck knows it as it is now.
    void adoptFileOnDisk(const Fingerprint &now);
    // The cardfile on disk became a version without cards (a sync program
    // leaves an empty placeholder while it fetches) while the deck has some:
    // the deck keeps them, unsaved, and knows the file as it is now, so that
    // a save writes them again without a question.
    void keepCardsOverEmptyVersion(const Deck &fromDisk);

    // What stands at the deck's cardfile now, against the version the deck
    // last read or wrote, as far as the system tells without reading it.
    struct FileCheck
    {
        enum class State {
            NotOnDisk,  // the deck knows no version on disk to compare with
            Unchanged,
            Changed,    // another version, to be read to know more
            Gone,       // removed or moved away
            Replaced,   // by something that is neither read nor written through
            Unreadable, // it cannot even be looked at
        };
        // What took the place of a cardfile that was a plain file when it was
        // read or written.
        enum class Replacement { None, SymbolicLink, Fifo, Directory, Device, OtherOwner };

        State state = State::NotOnDisk;
        Replacement replacement = Replacement::None;
        // Why it cannot be looked at.
        QString reason;
        // A save that is to replace exactly what was seen, and nothing that
        // comes in its place later.
        SafeWrite::Options replacingWhatWasSeen;
    };
    FileCheck checkFileOnDisk() const;
    // Reads the cardfile as it is now into fromDisk, as the deck's own file
    // may be read: never through a symbolic link or into another user's file
    // that took the place of a plain file.
    OpenResult readFileOnDisk(Deck *fromDisk) const;

    // Saving. The window asks the user about each of these before save().
    // No cardfile to save into yet: a name (and a format) must be chosen.
    bool needsFileName() const;
    // Another program changed or replaced the cardfile since it was read or
    // written, going by its content (read for this).
    bool changedOnDisk() const;
    // The characters that a save in the format could not store.
    Cardfile::Loss lossIn(SaveFormat format) const;
    // Writes the deck as a cardfile, which then is the deck's own; the
    // modified mark goes. The options say what the save may replace (see
    // FileCheck::replacingWhatWasSeen); by default, whatever stands there.
    Status save(const QString &path, CardFormat format,
                const SafeWrite::Options &options = SafeWrite::Options());
    // Writes the cards as a plain text file; the deck stays as it was.
    Status exportText(const QString &path) const;

private:
    void announce(DeckChange::Kind kind, int index, const QString &text = QString()) const;
    void announce(const DeckChange &change) const;
    void followDeletedCards(const QStringList &newCards);
    void takeCards(QStringList cards, const Steps &steps);
    bool stepsFit(const QList<DeckChange> &steps, int sizeAfter) const;
    void takeStep(const DeckChange &step);
    void addMergedFrom(quint64 version);
    void countChange();
    void recountLengths();
    struct CardsRead;
    void takeRead(const Cardfile::ReadResult &read, CardsRead &&cards, const QString &path,
                  bool fromVcard);

    QStringList m_cards;
    QStringList m_cardsOnDisk;
    QList<quint64> m_mergedFrom;
    int m_changesSinceDisk = -1;
    bool m_modified = false;
    QString m_fileName;
    CardFormat m_format = CardFormat::None;
    Fingerprint m_fileOnDisk;
    // The cardfile's path itself when it was last read or written: the
    // file, or a symbolic link to it.
    FileStamp m_pathOnDisk;
    bool m_fromVcard = false;
    bool m_takingVersion = false;
    QList<DeletedCard> m_deleted;
    TextLengths m_lengths;
    struct ListenersOfThisObject
    {
        std::shared_ptr<DeckSubscription::Listeners> listeners;
        ListenersOfThisObject();
        ListenersOfThisObject(const ListenersOfThisObject &) : ListenersOfThisObject() {}
        ListenersOfThisObject &operator=(const ListenersOfThisObject &) { return *this; }
    };
    ListenersOfThisObject m_listeners;
};

#endif
