#include "core/document/deck.h"

#include "core/document/cardfilestore.h"
#include "core/document/deletedplaces.h"
#include "core/document/laterfree.h"
#include "core/format/cardsource.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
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
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // Looked at first, so that a list shared with the caller is copied
        // only when a card must change.
        if (std::as_const(cards).at(i).contains(QChar(CardSeparator)))
            Cardfile::replaceCardSeparators(cards[i]);
    }
}

qint64 lengthOf(const QStringList &cards)
{
    qint64 length = 0;
    for (const QString &card : cards)
        length += card.size();
    return length;
}

} // namespace

Deck::Deck(QStringList cards)
    : m_cards(std::move(cards))
{
    keepSeparatorsOut(m_cards);
    recountLengths();
}

Deck Deck::fromSnapshot(Snapshot snapshot)
{
    Deck deck(std::move(snapshot.cards));
    deck.m_fileName = std::move(snapshot.fileName);
    deck.m_format = snapshot.format;
    deck.m_fileOnDisk = snapshot.fileOnDisk;
    deck.m_fromVcard = snapshot.fromVcard;
    deck.m_deleted = std::move(snapshot.deleted);
    deck.m_cardsOnDisk = std::move(snapshot.cardsOnDisk);
    deck.m_mergedFrom = std::move(snapshot.mergedFrom);
    for (DeletedCard &card : deck.m_deleted)
        Cardfile::replaceCardSeparators(card.text);
    deck.recountLengths();
    deck.m_modified = true;
    return deck;
}

Deck::Snapshot Deck::snapshot() const
{
    return Snapshot{m_cards, m_fileName, m_format, m_fileOnDisk, m_fromVcard, m_deleted, m_cardsOnDisk,
                    m_mergedFrom};
}

Deck::Snapshot Deck::snapshotOfCardsOnDisk() const
{
    return Snapshot{m_cardsOnDisk, m_fileName, m_format,     m_fileOnDisk,
                    m_fromVcard,   m_deleted,  m_cardsOnDisk, m_mergedFrom};
}

// A pass over every list, for a deck that takes whole lists at once.
void Deck::recountLengths()
{
    m_lengths.cards = lengthOf(m_cards);
    m_lengths.cardsOnDisk = m_cardsOnDisk.isSharedWith(m_cards) ? m_lengths.cards
                                                                 : lengthOf(m_cardsOnDisk);
    m_lengths.deleted = 0;
    for (const DeletedCard &card : std::as_const(m_deleted))
        m_lengths.deleted += card.text.size();
}

void Deck::countChange()
{
    m_modified = true;
    if (m_changesSinceDisk >= 0 && m_changesSinceDisk < std::numeric_limits<int>::max())
        ++m_changesSinceDisk;
}

struct DeckSubscription::Listeners
{
    QList<DeckListener *> listening;
};

DeckSubscription::DeckSubscription(const std::shared_ptr<Listeners> &listeners,
                                   DeckListener *listener)
    : m_listeners(listeners)
    , m_listener(listener)
{
}

DeckSubscription::DeckSubscription(DeckSubscription &&other) noexcept
    : m_listeners(std::move(other.m_listeners))
    , m_listener(std::exchange(other.m_listener, nullptr))
{
}

DeckSubscription &DeckSubscription::operator=(DeckSubscription &&other) noexcept
{
    if (this != &other) {
        end();
        m_listeners = std::move(other.m_listeners);
        m_listener = std::exchange(other.m_listener, nullptr);
    }
    return *this;
}

void DeckSubscription::end()
{
    if (const std::shared_ptr<Listeners> listeners = m_listeners.lock())
        listeners->listening.removeOne(m_listener);
    m_listeners.reset();
    m_listener = nullptr;
}

Deck::ListenersOfThisObject::ListenersOfThisObject()
    : listeners(std::make_shared<DeckSubscription::Listeners>())
{
}

void Deck::announce(DeckChange::Kind kind, int index, const QString &text) const
{
    if (m_listeners.listeners->listening.isEmpty())
        return;
    announce(DeckChange{kind, index, text, {}});
}

void Deck::announce(const DeckChange &change) const
{
    // A listener may stop listening while it hears of the change.
    const QList<DeckListener *> listeners = m_listeners.listeners->listening;
    for (DeckListener *listener : listeners) {
        if (m_listeners.listeners->listening.contains(listener))
            listener->deckChanged(*this, change);
    }
}

DeckSubscription Deck::subscribe(DeckListener *listener)
{
    m_listeners.listeners->listening.append(listener);
    return DeckSubscription(m_listeners.listeners, listener);
}

bool Deck::updateCard(int index, const QString &text)
{
    if (index < 0 || index >= size())
        return false;
    const QString card = cardFrom(text);
    m_lengths.cards += card.size() - m_cards.at(index).size();
    m_cards[index] = card;
    countChange();
    announce(DeckChange::Kind::Updated, index, card);
    return true;
}

bool Deck::insertCard(int index, const QString &text)
{
    if (index < 0 || index > size())
        return false;
    const QString card = cardFrom(text);
    m_lengths.cards += card.size();
    m_cards.insert(index, card);
    countChange();
    announce(DeckChange::Kind::Inserted, index, card);
    return true;
}

bool Deck::insertCards(int index, QStringList cards)
{
    if (index < 0 || index > size() || cards.isEmpty())
        return false;
    keepSeparatorsOut(cards);
    const int count = int(cards.size());
    // Made room for at once, so that a long deck moves only once.
    m_cards.insert(index, count, QString());
    std::copy(cards.cbegin(), cards.cend(), m_cards.begin() + index);
    for (DeletedCard &card : m_deleted) {
        if (card.index > index)
            card.index += count;
    }
    m_lengths.cards += lengthOf(cards);
    countChange();
    if (!m_listeners.listeners->listening.isEmpty())
        announce(DeckChange{DeckChange::Kind::InsertedCards, index, QString(), std::move(cards)});
    return true;
}

bool Deck::deleteCard(int index)
{
    if (index < 0 || index >= size())
        return false;
    m_deleted.append(DeletedCard{index, m_cards.takeAt(index)});
    m_lengths.cards -= m_deleted.constLast().text.size();
    m_lengths.deleted += m_deleted.constLast().text.size();
    countChange();
    announce(DeckChange::Kind::Deleted, index);
    return true;
}

// Cards deleted later went back first, so the old place is free again;
// only a deck loaded anew could be shorter.
int Deck::restorePlace() const
{
    return m_deleted.isEmpty() ? -1 : std::clamp(m_deleted.last().index, 0, size());
}

int Deck::restoreDeletedCard()
{
    const int index = restorePlace();
    if (index < 0)
        return -1;
    const QString card = m_deleted.takeLast().text;
    m_lengths.cards += card.size();
    m_lengths.deleted -= card.size();
    m_cards.insert(index, card);
    countChange();
    announce(DeckChange::Kind::Restored, index);
    return index;
}

bool Deck::apply(const DeckChange &change)
{
    switch (change.kind) {
    case DeckChange::Kind::Updated:
        return updateCard(change.index, change.text);
    case DeckChange::Kind::Inserted:
        return insertCard(change.index, change.text);
    case DeckChange::Kind::Deleted:
        return deleteCard(change.index);
    case DeckChange::Kind::Restored:
        return restorePlace() >= 0 && restorePlace() == change.index && restoreDeletedCard() >= 0;
    case DeckChange::Kind::InsertedCards:
        return insertCards(change.index, change.cards);
    case DeckChange::Kind::RemovedCards:
    case DeckChange::Kind::VersionTaken:
    case DeckChange::Kind::Reset:
        break;
    }
    return false;
}

void Deck::replaceDocument(const Deck &other)
{
    *this = other;
    announce(DeckChange::Kind::Reset, -1);
}

// The cards of a cardfile as they are read: each goes into the deck's list
// and into the list of the cards on disk while its text is at hand, which
// costs one reference where a copy of the list afterwards would go through
// every card's text again, and the length of their text is counted.
struct Deck::CardsRead
{
    QStringList cards;
    QStringList onDisk;
    qint64 length = 0;

    Cardfile::ReadResult read(const QString &path, Cardfile::Opening opening)
    {
        const Cardfile::CardSink sink = [this](QString &&card) {
            length += card.size();
            cards.append(std::move(card));
            onDisk.append(cards.constLast());
        };
        return Cardfile::read(path, sink, opening);
    }
};

namespace {

Deck::OpenResult openResultOf(const Cardfile::ReadResult &read)
{
    Deck::OpenResult result{true, QString(), read.invalidBytes};
    result.changedWhileRead = read.changedWhileRead;
    return result;
}

} // namespace

void Deck::takeRead(const Cardfile::ReadResult &read, CardsRead &&cards, const QString &path,
                    bool fromVcard)
{
    // The deck read before goes on a thread of its own.
    LaterFree::cards(std::exchange(m_cards, std::move(cards.cards)));
    LaterFree::cards(std::exchange(m_cardsOnDisk, std::move(cards.onDisk)));
    m_changesSinceDisk = fromVcard ? -1 : 0;
    m_modified = false;
    m_fileName = path;
    m_format = read.format;
    m_fileOnDisk = read.fingerprint;
    m_pathOnDisk = read.pathStamp;
    m_fromVcard = fromVcard;
    m_deleted.clear();
    m_mergedFrom.clear();
    m_lengths = TextLengths{cards.length, fromVcard ? 0 : cards.length, 0};
    announce(DeckChange::Kind::Reset, -1);
}

Deck::OpenResult Deck::open(const QString &path, Source source)
{
    const bool fromVcard = source == Source::Vcard;
    CardsRead cards;
    Cardfile::ReadResult read = fromVcard ? CardSource::read(path, source)
                                          : cards.read(path, Cardfile::Opening::AnyRegularFile);
    if (!read.ok)
        return OpenResult{false, read.errorString, 0};
    if (fromVcard) {
        cards.cards = std::move(read.cards);
        cards.length = lengthOf(cards.cards);
    }
    takeRead(read, std::move(cards), path, fromVcard);
    return openResultOf(read);
}

void Deck::followDeletedCards(const QStringList &newCards)
{
    if (!m_deleted.isEmpty())
        DeletedPlaces::follow(m_deleted, m_cards, newCards);
}

void Deck::takeVersionFromDisk(const Deck &fromDisk, const Steps &steps)
{
    followDeletedCards(fromDisk.m_cards);
    m_modified = false;
    m_changesSinceDisk = 0;
    m_format = fromDisk.m_format;
    m_fileOnDisk = fromDisk.m_fileOnDisk;
    m_pathOnDisk = fromDisk.m_pathOnDisk;
    m_cardsOnDisk = fromDisk.m_cardsOnDisk;
    m_mergedFrom.clear();
    // Known before the steps are told, for the listeners that measure the deck.
    m_lengths.cards = fromDisk.m_lengths.cards;
    m_lengths.cardsOnDisk = fromDisk.m_lengths.cardsOnDisk;
    takeCards(fromDisk.m_cards, steps);
}

void Deck::addMergedFrom(quint64 version)
{
    if (version != m_fileOnDisk.contentHash && !m_mergedFrom.contains(version))
        m_mergedFrom.append(version);
}

void Deck::takeMergeWithDisk(QStringList merged, const Deck &fromDisk, const Steps &steps)
{
    keepSeparatorsOut(merged);
    followDeletedCards(merged);
    m_modified = true;
    m_changesSinceDisk = -1;
    // The merge holds the version the deck stood on, besides the new one.
    const Fingerprint before = std::exchange(m_fileOnDisk, fromDisk.m_fileOnDisk);
    if (before.exists)
        addMergedFrom(before.contentHash);
    m_mergedFrom.removeAll(m_fileOnDisk.contentHash);
    // Written again, the cards keep the form the file has now.
    m_format = fromDisk.m_format;
    m_pathOnDisk = fromDisk.m_pathOnDisk;
    m_cardsOnDisk = fromDisk.m_cardsOnDisk;
    m_lengths.cards = lengthOf(merged);
    m_lengths.cardsOnDisk = fromDisk.m_lengths.cardsOnDisk;
    takeCards(std::move(merged), steps);
}

// The steps are announced one by one as the cards become the new ones;
// the new list itself is taken at the end, so that its cards share their
// text with the version they came from.
void Deck::takeCards(QStringList cards, const Steps &steps)
{
    if (!steps || !stepsFit(*steps, int(cards.size()))) {
        m_cards = std::move(cards);
        announce(DeckChange::Kind::Reset, -1);
        return;
    }
    m_takingVersion = true;
    for (const DeckChange &step : *steps) {
        takeStep(step);
        announce(step);
    }
    m_takingVersion = false;
    m_cards = std::move(cards);
    announce(DeckChange::Kind::VersionTaken, -1);
}

bool Deck::stepsFit(const QList<DeckChange> &steps, int sizeAfter) const
{
    int size = this->size();
    for (const DeckChange &step : steps) {
        const int end = step.index + step.count();
        switch (step.kind) {
        case DeckChange::Kind::Updated:
            if (step.index < 0 || step.index >= size)
                return false;
            break;
        case DeckChange::Kind::InsertedCards:
            if (step.index < 0 || step.index > size || step.cards.isEmpty())
                return false;
            size += step.count();
            break;
        case DeckChange::Kind::RemovedCards:
            if (step.index < 0 || end > size || step.cards.isEmpty())
                return false;
            size -= step.count();
            break;
        default:
            return false;
        }
    }
    return size == sizeAfter;
}

void Deck::takeStep(const DeckChange &step)
{
    switch (step.kind) {
    case DeckChange::Kind::Updated:
        m_cards[step.index] = cardFrom(step.text);
        break;
    case DeckChange::Kind::InsertedCards:
        m_cards.insert(step.index, step.count(), QString());
        std::transform(step.cards.cbegin(), step.cards.cend(), m_cards.begin() + step.index, cardFrom);
        break;
    case DeckChange::Kind::RemovedCards:
        m_cards.remove(step.index, step.count());
        break;
    default:
        break;
    }
}

void Deck::takeMergedCards(QStringList cards, quint64 mergedVersion)
{
    keepSeparatorsOut(cards);
    followDeletedCards(cards);
    m_cards = std::move(cards);
    m_modified = true;
    if (mergedVersion != 0)
        addMergedFrom(mergedVersion);
    m_changesSinceDisk = -1;
    m_lengths.cards = lengthOf(m_cards);
    announce(DeckChange::Kind::Reset, -1);
}

void Deck::adoptFileOnDisk(const Fingerprint &now)
{
    if (now.exists && now.contentHash == m_fileOnDisk.contentHash && now.size == m_fileOnDisk.size)
        m_fileOnDisk = now;
}

void Deck::keepCardsOverEmptyVersion(const Deck &fromDisk)
{
    // The cards on disk stay those of the last version that held any: they
    // are what the version that follows the placeholder grew from, and the
    // version they were is what the deck's next save is made from.
    const Fingerprint before = std::exchange(m_fileOnDisk, fromDisk.m_fileOnDisk);
    if (before.exists)
        addMergedFrom(before.contentHash);
    m_pathOnDisk = fromDisk.m_pathOnDisk;
    m_modified = true;
    m_changesSinceDisk = -1;
}

namespace {

Deck::FileCheck::Replacement replacementOf(const FileStamp &stamp)
{
    using Replacement = Deck::FileCheck::Replacement;
    switch (stamp.kind) {
    case FileStamp::Kind::SymbolicLink:
        return Replacement::SymbolicLink;
    case FileStamp::Kind::Fifo:
        return Replacement::Fifo;
    case FileStamp::Kind::Directory:
        return Replacement::Directory;
    case FileStamp::Kind::Other:
        return Replacement::Device;
    case FileStamp::Kind::Missing:
    case FileStamp::Kind::Regular:
        break;
    }
    return Replacement::None;
}

} // namespace

// A cardfile that was a plain file is read and written only while it stays
// one, and stays the user's if it was: a link, a FIFO or another user's file
// in its place may have been put there by anyone who can write the folder.
// One opened through a link is followed through it, as the user chose.
Deck::FileCheck Deck::checkFileOnDisk() const
{
    FileCheck check;
    if (m_fileName.isEmpty() || m_fromVcard || !m_fileOnDisk.exists)
        return check;
    const FileStamp path = FileStamp::ofPath(m_fileName);
    const bool plainFile = m_pathOnDisk.isRegular();
    check.replacingWhatWasSeen.followLinks = !plainFile;
    FileStamp target = path;
    if (!plainFile && path.exists())
        target = FileStamp::ofTarget(m_fileName);
    check.replacingWhatWasSeen.replacing = target;
    if (!target.exists()) {
        check.state = target.error.isEmpty() ? FileCheck::State::Gone : FileCheck::State::Unreadable;
        check.reason = target.error;
        return check;
    }
    check.replacement = replacementOf(target);
    if (check.replacement == FileCheck::Replacement::None && plainFile
        && path.owner != m_pathOnDisk.owner && !path.ownedByUser())
        check.replacement = FileCheck::Replacement::OtherOwner;
    if (check.replacement != FileCheck::Replacement::None) {
        check.state = FileCheck::State::Replaced;
        // What gives way to a save the user agreed to is the path itself.
        check.replacingWhatWasSeen.followLinks = false;
        check.replacingWhatWasSeen.replacing = path;
        return check;
    }
    check.state = m_fileOnDisk.describes(target) ? FileCheck::State::Unchanged
                                                 : FileCheck::State::Changed;
    return check;
}

Deck::OpenResult Deck::readFileOnDisk(Deck *fromDisk) const
{
    const bool plainFile = m_pathOnDisk.isRegular();
    CardsRead cards;
    Cardfile::ReadResult read = cards.read(
            m_fileName, plainFile ? Cardfile::Opening::FileItself : Cardfile::Opening::AnyRegularFile);
    if (read.ok && plainFile && read.fingerprint.stamp.owner != m_pathOnDisk.owner
        && !read.fingerprint.stamp.ownedByUser()) {
        read.ok = false;
        read.errorString = QCoreApplication::translate("Deck", "it belongs to another user now");
    }
    if (!read.ok)
        return OpenResult{false, read.errorString, 0};
    fromDisk->takeRead(read, std::move(cards), m_fileName, false);
    return openResultOf(read);
}

bool Deck::needsFileName() const
{
    return m_fileName.isEmpty() || m_format == CardFormat::None || m_fromVcard;
}

bool Deck::changedOnDisk() const
{
    if (!m_fileOnDisk.exists)
        return false;
    const FileCheck check = checkFileOnDisk();
    if (check.state == FileCheck::State::Unchanged)
        return false;
    const Fingerprint now = Fingerprint::ofFile(m_fileName);
    return now.exists && now != m_fileOnDisk;
}

Cardfile::Loss Deck::lossIn(SaveFormat format) const
{
    return Cardfile::lossIn(m_cards, format);
}

Status Deck::save(const QString &path, CardFormat format, const SafeWrite::Options &options)
{
    Fingerprint written;
    QStringList cardsWritten;
    const Status status = CardfileStore::write(path, m_cards, saveFormatOf(format), &written,
                                               options, &cardsWritten);
    if (status.failed())
        return status;
    m_fileName = path;
    m_format = format;
    m_fileOnDisk = written;
    m_pathOnDisk = FileStamp::ofPath(path);
    LaterFree::cards(std::exchange(m_cardsOnDisk, std::move(cardsWritten)));
    m_lengths.cardsOnDisk = m_lengths.cards;
    m_mergedFrom.clear();
    m_fromVcard = false;
    m_changesSinceDisk = 0;
    m_modified = false;
    return status;
}

Status Deck::exportText(const QString &path) const
{
    return CardfileStore::write(path, m_cards, SaveFormat::Text);
}
