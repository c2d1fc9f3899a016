#include "core/recovery/journalsnapshot.h"

#include "core/base/filewrite.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace JournalFormat {

namespace {

// For each card of the cardfile as last read or written, the index of an
// identical card of the deck, or -1, so that the snapshot keeps the cards on
// disk mostly as numbers. Most of them stand where the one found before
// leads, or a few cards further on. Only when many do not are the cards
// looked up by their text: a few cards moved far away are kept as text
// rather than pay for a table of a large deck.
QList<int> identicalCards(const QStringList &cards, const QStringList &cardsOnDisk)
{
    constexpr qsizetype NearbyCards = 8;
    constexpr int MissesBeforeLookup = 32;
    QList<int> identical(cardsOnDisk.size(), -1);
    int next = 0;
    int misses = 0;
    for (qsizetype i = 0; i < cardsOnDisk.size(); ++i) {
        const QString &text = cardsOnDisk.at(i);
        const int nearbyEnd = int(std::min(cards.size(), qsizetype(next) + NearbyCards));
        for (int k = next; k < nearbyEnd; ++k) {
            const QString &card = cards.at(k);
            if ((card.constData() == text.constData() && card.size() == text.size())
                || card == text) {
                identical[i] = k;
                next = k + 1;
                break;
            }
        }
        if (identical.at(i) < 0)
            ++misses;
    }
    if (misses <= MissesBeforeLookup)
        return identical;
    QHash<QStringView, int> byText;
    byText.reserve(cards.size());
    for (int k = 0; k < cards.size(); ++k)
        byText.insert(QStringView(cards.at(k)), k);
    for (qsizetype i = 0; i < cardsOnDisk.size(); ++i) {
        if (identical.at(i) < 0)
            identical[i] = byText.value(QStringView(cardsOnDisk.at(i)), -1);
    }
    return identical;
}

} // namespace

bool knowsCardsOnDisk(const Deck::Snapshot &s)
{
    return !s.fromVcard && !(s.fileOnDisk.exists && s.cardsOnDisk.isEmpty());
}

QList<int> sharedCards(const QStringList &cards, const QStringList &cardsOnDisk)
{
    constexpr qsizetype NearbyCards = 8;
    QList<int> shared(cardsOnDisk.size(), -1);
    int next = 0;
    for (qsizetype i = 0; i < cardsOnDisk.size(); ++i) {
        const QString &text = cardsOnDisk.at(i);
        const int nearbyEnd = int(std::min(cards.size(), qsizetype(next) + NearbyCards));
        for (int k = next; k < nearbyEnd; ++k) {
            if (cards.at(k).constData() == text.constData() && cards.at(k).size() == text.size()) {
                shared[i] = k;
                next = k + 1;
                break;
            }
        }
    }
    return shared;
}

namespace {

// The fields of fixed size: the record's type and time, the number of
// changes, the fingerprint, the format, where the window stands, the
// numbers of cards and of deleted cards, whether the cards on disk are
// known and how many there are.
qint64 fixedBytesOf(const SnapshotRecord &r)
{
    return headerLine().size() + RecordFrameBytes + 1 + 8 + 4 + 1 + 8 + 8 + 8 + 4 + 1 + 4 + 4 + 4
            + 4 + 1 + (knowsCardsOnDisk(r.deck) ? 4 : 0);
}

} // namespace

namespace {

// The versions merged in: their count and a hash each.
qint64 mergedFromBytes(const Deck::Snapshot &s)
{
    return 4 + 8 * qint64(s.mergedFrom.size());
}

} // namespace

SizeRange snapshotSizeRange(const SnapshotRecord &r)
{
    const qint64 fixedBytes = fixedBytesOf(r);
    SizeRange size{fixedBytes, fixedBytes};
    // Fields of fixed size, and a text with its length in front.
    const auto add = [&size](qint64 fixed, const QString &text = QString()) {
        size.least += fixed + 4 + text.size();
        size.most += fixed + 4 + MostUtf8BytesPerUnit * text.size();
    };
    add(0, r.deck.fileName);
    add(0, r.absolutePath);
    for (const QString &card : r.deck.cards)
        add(0, card);
    for (const DeletedCard &card : r.deck.deleted)
        add(4, card.text);
    // A card on disk is an index at least; one the deck does not share may
    // take its text as well.
    for (qsizetype i = 0; i < r.sharedOnDisk.size(); ++i) {
        size.least += 4;
        if (r.sharedOnDisk.at(i) >= 0)
            size.most += 4;
        else
            size.most += 4 + 4 + MostUtf8BytesPerUnit * r.deck.cardsOnDisk.at(i).size();
    }
    size.least += mergedFromBytes(r.deck);
    size.most += mergedFromBytes(r.deck);
    return size;
}

// Each text as the range's most counts it, and every card on disk as one
// that shares no text with the deck unless all of them do.
qint64 snapshotBytesBound(const SnapshotRecord &r, const Deck::TextLengths &lengths,
                          bool cardsAreCardsOnDisk)
{
    const auto texts = [](qsizetype count, qint64 fixed, qint64 length) {
        return count * (fixed + 4) + MostUtf8BytesPerUnit * length;
    };
    qint64 bound = fixedBytesOf(r) + texts(1, 0, r.deck.fileName.size())
            + texts(1, 0, r.absolutePath.size()) + texts(r.deck.cards.size(), 0, lengths.cards)
            + texts(r.deck.deleted.size(), 4, lengths.deleted);
    if (knowsCardsOnDisk(r.deck) && cardsAreCardsOnDisk)
        bound += 4 * r.deck.cardsOnDisk.size();
    else if (knowsCardsOnDisk(r.deck))
        bound += texts(r.deck.cardsOnDisk.size(), 4, lengths.cardsOnDisk);
    return bound + mergedFromBytes(r.deck);
}

namespace {

// The payload goes into the file in pieces of about this size.
constexpr qsizetype PieceBytes = 1 << 20;

// A snapshot record's payload on its way into the file: the fields are
// encoded into w, which goes to the file each time it holds a piece, and the
// frame's length and checksum are reckoned as the pieces go. A record that
// would take more than largestRecord bytes is not written on.
struct PayloadPieces
{
    PayloadPieces(QFile &toFile, qint64 whenMs, qint64 largestRecordBytes, qint64 largestJournal)
        : file(toFile)
        , largestRecord(largestRecordBytes)
        , largestSize(largestJournal)
        , w(RecordType::Snapshot, PieceBytes + 64 * 1024, whenMs)
    {
    }

    void spill(qsizetype atLeast)
    {
        if (written.failed() || w.bytes.size() < atLeast)
            return;
        if (RecordFrameBytes + length + w.bytes.size() > largestRecord) {
            written = Status::failure(tooLargeReason(largestSize));
            return;
        }
        crc = crc32Update(crc, w.bytes);
        length += w.bytes.size();
        written = FileWrite::writeAll(file, w.bytes);
        w.bytes.resize(0);
    }

    QFile &file;
    const qint64 largestRecord;
    const qint64 largestSize;
    PayloadWriter w;
    quint32 crc = CrcStart;
    qint64 length = 0;
    Status written;
};

// The deck: the fields of fixed size and the names, then its cards and its
// deleted cards.
void addDeck(PayloadPieces &out, const SnapshotRecord &r)
{
    const Deck::Snapshot &s = r.deck;
    const DeckCursor::Place &place = r.place;
    PayloadWriter &w = out.w;
    w.add(qint32(r.changes));
    w.add(s.fileName);
    w.add(r.absolutePath);
    w.add(quint8(s.fileOnDisk.exists)).add(s.fileOnDisk.size).add(s.fileOnDisk.modifiedMs);
    w.add(s.fileOnDisk.contentHash);
    w.add(formatNumber(s.format)).add(quint8(s.fromVcard));
    w.add(qint32(place.card)).add(qint32(place.newCardPos));
    w.add(qint32(s.cards.size()));
    for (const QString &card : s.cards) {
        w.add(card);
        out.spill(PieceBytes);
    }
    w.add(qint32(s.deleted.size()));
    for (const DeletedCard &card : s.deleted) {
        w.add(qint32(card.index)).add(card.text);
        out.spill(PieceBytes);
    }
}

// The cards on disk: each the index of an identical card above, or -1
// and its text.
void addCardsOnDisk(PayloadPieces &out, const SnapshotRecord &r)
{
    const Deck::Snapshot &s = r.deck;
    PayloadWriter &w = out.w;
    const bool known = knowsCardsOnDisk(s);
    w.add(quint8(known));
    if (known) {
        w.add(qint32(s.cardsOnDisk.size()));
        QList<int> identical = identicalCards(s.cards, s.cardsOnDisk);
        // What the journal's size was reckoned on.
        for (qsizetype i = 0; i < identical.size(); ++i) {
            if (identical.at(i) < 0)
                identical[i] = r.sharedOnDisk.at(i);
        }
        for (qsizetype i = 0; i < s.cardsOnDisk.size(); ++i) {
            w.add(qint32(identical.at(i)));
            if (identical.at(i) < 0)
                w.add(s.cardsOnDisk.at(i));
            out.spill(PieceBytes);
        }
    }
    w.add(qint32(s.mergedFrom.size()));
    for (const quint64 version : s.mergedFrom)
        w.add(version);
}

// Writes the frame at frameAt, in front of the payload written whole, and
// goes on behind the record.
Status writeFrame(QFile &file, qint64 frameAt, const PayloadPieces &out, qint64 *recordBytes)
{
    if (out.length > qint64(std::numeric_limits<quint32>::max()))
        return Status::failure(tooLargeReason(out.largestSize));
    if (!file.seek(frameAt))
        return Status::failure(file.errorString());
    if (Status framed = FileWrite::writeAll(file, frameHeaderOf(quint32(out.length), out.crc));
        framed.failed())
        return framed;
    if (!file.seek(frameAt + RecordFrameBytes + out.length))
        return Status::failure(file.errorString());
    *recordBytes = RecordFrameBytes + out.length;
    return Status();
}

} // namespace

Status writeSnapshotRecord(QFile &file, const SnapshotRecord &r, qint64 largestRecord,
                           qint64 largestSize, qint64 *recordBytes)
{
    const qint64 frameAt = file.pos();
    if (Status written = FileWrite::writeAll(file, QByteArray(RecordFrameBytes, '\0'));
        written.failed())
        return written;
    PayloadPieces out(file, r.whenMs, largestRecord, largestSize);
    addDeck(out, r);
    addCardsOnDisk(out, r);
    out.spill(0);
    if (out.written.failed())
        return out.written;
    return writeFrame(file, frameAt, out, recordBytes);
}

namespace {

// The cards on disk that a snapshot of format 3 keeps behind the deleted
// cards, whether it keeps them at all in *known; false when they are
// damaged.
bool readCardsOnDisk(PayloadReader &r, Deck::Snapshot *s, bool *known)
{
    const quint8 kept = r.take<quint8>();
    if (kept > 1)
        return false;
    *known = kept == 1;
    const int onDisk = *known ? r.count(4) : 0;
    for (int i = 0; i < onDisk && r.ok(); ++i) {
        const qint32 same = r.take<qint32>();
        if (same == -1)
            s->cardsOnDisk.append(r.text());
        else if (same >= 0 && same < s->cards.size())
            s->cardsOnDisk.append(s->cards.at(same));
        else
            return false;
    }
    return true;
}

// Every index within what the deck can have been: a card on display or
// none, a new card's place at most behind the last card, and a deleted
// card's place in the deck as it was before the deletions that are still
// to restore.
bool indexesFit(const Deck::Snapshot &s, const DeckCursor::Place &place)
{
    const int size = int(s.cards.size());
    if (place.card < -1 || place.card >= size || place.newCardPos < -1 || place.newCardPos > size)
        return false;
    for (const DeletedCard &card : std::as_const(s.deleted)) {
        if (card.index < 0 || card.index >= size + int(s.deleted.size()))
            return false;
    }
    return true;
}

} // namespace

bool readSnapshot(PayloadReader &r, Journal::Contents *contents)
{
    Deck::Snapshot s;
    const qint32 changes = r.take<qint32>();
    s.fileName = r.text();
    const QString absolutePath = r.text();
    s.fileOnDisk.exists = r.take<quint8>() != 0;
    s.fileOnDisk.size = r.take<qint64>();
    s.fileOnDisk.modifiedMs = r.take<qint64>();
    s.fileOnDisk.contentHash = r.take<quint64>();
    const std::optional<CardFormat> format = deckFormatNumbered(r.take<qint32>());
    s.fromVcard = r.take<quint8>() != 0;
    DeckCursor::Place place;
    place.card = r.take<qint32>();
    place.newCardPos = r.take<qint32>();
    const int cards = r.count(4);
    for (int i = 0; i < cards && r.ok(); ++i)
        s.cards.append(r.text());
    const int deleted = r.count(8);
    for (int i = 0; i < deleted && r.ok(); ++i) {
        const qint32 index = r.take<qint32>();
        s.deleted.append(DeletedCard{index, r.text()});
    }
    bool knowsCardsOnDisk = false;
    if (contents->version >= 3 && !readCardsOnDisk(r, &s, &knowsCardsOnDisk))
        return false;
    if (contents->version >= 5) {
        const int merged = r.count(8);
        for (int i = 0; i < merged && r.ok(); ++i)
            s.mergedFrom.append(r.take<quint64>());
    }
    if (!r.ok() || !r.atEnd() || changes < 0 || !format || !indexesFit(s, place))
        return false;
    s.format = *format;
    contents->deck = Deck::fromSnapshot(std::move(s));
    contents->knowsCardsOnDisk = knowsCardsOnDisk;
    contents->place = place;
    contents->cardfile = absolutePath;
    contents->changes = changes;
    return true;
}

} // namespace JournalFormat
