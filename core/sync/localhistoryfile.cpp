/*
 * Turns a local history's index and its card sets into bytes and back, working on memory alone.
 * Both kinds share one frame: the encoders lay down header and payload first and fill in length
 * and checksum last through seal(), and the decoders go through payloadOf() before they look at a
 * single field. Decoding is all or nothing, so one bad count or flag rejects the whole file. For a
 * card set, cardSetSize() has to come before encodeCardSet(), which writes into a buffer of
 * exactly the size it is handed.
 */
#include "core/sync/localhistoryfile.h"

#include "core/base/fingerprint.h"
#include "core/base/littleendian.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using LocalHistory::Entry;
using LocalHistory::Kind;

// The array's closing zero is not part of the file, hence the minus one in the lengths below: 15
// bytes here, 13 for the card set header.
const char IndexHeader[] = "ZELK-HISTORY 1\n";
const char CardSetHeader[] = "ZELK-CARDS 1\n";
constexpr qsizetype IndexHeaderLength = sizeof(IndexHeader) - 1;
constexpr qsizetype CardSetHeaderLength = sizeof(CardSetHeader) - 1;
// A version and the time it was taken.
constexpr qsizetype RefSize = 16;
// Version, parent count, parents, kind, card count and flag: 16 + 1 + 16 * 16 + 1 + 8 + 1 = 283
// bytes. A field added to the entry must be added here too, or largestIndex() turns away full
// indexes.
constexpr qsizetype LargestEntry = RefSize + 1 + LocalHistoryFile::MostParents * RefSize + 1 + 8 + 1;
// The count of cards before them, and the length before each.
constexpr qint64 CountSize = 4;
constexpr qint64 LengthSize = 4;

quint64 checksumOf(QByteArrayView bytes)
{
    FingerprintBuilder builder;
    builder.addData(bytes);
    return builder.result().contentHash;
}

// The payload of a file framed as the header describes, or nothing when
// the header, the length or the checksum does not fit.
std::optional<QByteArrayView> payloadOf(QByteArrayView bytes, QByteArrayView header)
{
    // Must come first: sliced() below requires that the bytes are at least as long as the header.
    if (!bytes.startsWith(header))
        return std::nullopt;
    LittleEndian::Reader frame(bytes.sliced(header.size()));
    const quint64 length = frame.take<quint64>();
    const quint64 checksum = frame.take<quint64>();
    const QByteArrayView payload = frame.bytes(length);
    // The payload must end exactly where the file does, so both a cut file and one with bytes
    // added fail. The checksum is computed only once the length fits. The view returned points
    // into the caller's bytes, which must outlive it.
    if (!frame.ok() || !frame.atEnd() || checksumOf(payload) != checksum)
        return std::nullopt;
    return payload;
}

// Fills in the frame of a file whose header and payload are in place.
void seal(QByteArray &file, qsizetype headerLength)
{
    // The length is whatever follows the frame, so the file must have its final size by now.
    const qsizetype payloadAt = headerLength + LocalHistoryFile::FrameSize;
    const QByteArrayView payload = QByteArrayView(file).sliced(payloadAt);
    LittleEndian::writeAt(file, headerLength, quint64(payload.size()));
    LittleEndian::writeAt(file, headerLength + 8, checksumOf(payload));
}

void putRef(QByteArray &bytes, const VersionRef &ref)
{
    LittleEndian::append(bytes, ref.hash);
    LittleEndian::append(bytes, ref.time);
}

VersionRef takeRef(LittleEndian::Reader &reader)
{
    VersionRef ref;
    ref.hash = reader.take<quint64>();
    ref.time = reader.take<qint64>();
    return ref;
}

std::optional<Entry> takeEntry(LittleEndian::Reader &reader)
{
    Entry entry;
    entry.record.version = takeRef(reader);
    const quint8 parents = reader.take<quint8>();
    // Checked before the loop, since a byte could ask for up to 255 parents; encodeIndex() writes
    // no more than 16.
    if (parents > LocalHistoryFile::MostParents)
        return std::nullopt;
    for (int i = 0; i < parents; ++i)
        entry.record.parents.append(takeRef(reader));
    const quint8 kind = reader.take<quint8>();
    entry.cardCount = reader.take<qint64>();
    const quint8 hasCards = reader.take<quint8>();
    // One check of ok() covers the reads above as well. The kind is compared as a number before it
    // is cast, and a kind numbered above Recovered makes the entry unreadable.
    if (!reader.ok() || kind > quint8(Kind::Recovered) || entry.cardCount < 0 || hasCards > 1)
        return std::nullopt;
    entry.kind = Kind(kind);
    entry.hasCards = hasCards == 1;
    return entry;
}

// The UTF-8 that a QStringEncoder makes of the text takes at most this
// many bytes: an unpaired surrogate is counted as the replacement
// character's three.
qint64 utf8Size(QStringView text)
{
    qint64 size = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            size += 1;
        } else if (unit < 0x800) {
            // An é (0xE9) counts two; a surrogate pair is two units but four bytes, so the loop
            // skips its second half.
            size += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < length && text[i + 1].isLowSurrogate()) {
            size += 4;
            ++i;
        } else {
            size += 3;
        }
    }
    return size;
}

bool isCardSetPayload(QByteArrayView payload)
{
    LittleEndian::Reader reader(payload);
    const quint32 count = reader.take<quint32>();
    // Each card takes at least its four length bytes, so 8 bytes left allow two cards at most.
    // This bounds the count before decodeCardSet() reserves room for it.
    if (count > quint64(reader.left() / LengthSize))
        return false;
    for (quint32 i = 0; i < count && reader.ok(); ++i)
        reader.bytes(reader.take<quint32>());
    return reader.ok() && reader.atEnd();
}

} // namespace

namespace LocalHistoryFile {

qsizetype indexHeaderSize()
{
    return IndexHeaderLength + FrameSize;
}

qsizetype cardSetHeaderSize()
{
    return CardSetHeaderLength + FrameSize;
}

qint64 largestIndex(int keptEntries)
{
    // For two entries: 31 + 4 + 2 * 283 = 601 bytes.
    return indexHeaderSize() + CountSize + qint64(keptEntries) * LargestEntry;
}

QByteArray encodeIndex(const QList<Entry> &entries)
{
    QByteArray bytes(IndexHeader, IndexHeaderLength);
    bytes.reserve(indexHeaderSize() + CountSize + entries.size() * LargestEntry);
    bytes.append(FrameSize, '\0');
    LittleEndian::append(bytes, quint32(entries.size()));
    for (const Entry &entry : entries) {
        putRef(bytes, entry.record.version);
        // Parents past the sixteenth are dropped, keeping the first ones; written out, they would
        // make takeEntry() reject the whole index.
        const qsizetype parents = std::min<qsizetype>(entry.record.parents.size(), MostParents);
        LittleEndian::append(bytes, quint8(parents));
        for (const VersionRef &parent : entry.record.parents.first(parents))
            putRef(bytes, parent);
        LittleEndian::append(bytes, quint8(entry.kind));
        LittleEndian::append(bytes, qint64(entry.cardCount));
        LittleEndian::append(bytes, quint8(entry.hasCards ? 1 : 0));
    }
    seal(bytes, IndexHeaderLength);
    return bytes;
}

std::optional<QList<Entry>> decodeIndex(QByteArrayView bytes, int keptEntries)
{
    // Turns away an oversized file before its checksum is computed.
    if (bytes.size() > largestIndex(keptEntries))
        return std::nullopt;
    const std::optional<QByteArrayView> payload =
            payloadOf(bytes, QByteArrayView(IndexHeader, IndexHeaderLength));
    if (!payload)
        return std::nullopt;
    LittleEndian::Reader reader(*payload);
    const quint32 count = reader.take<quint32>();
    if (!reader.ok() || count > quint32(keptEntries))
        return std::nullopt;
    QList<Entry> entries;
    for (quint32 i = 0; i < count; ++i) {
        std::optional<Entry> entry = takeEntry(reader);
        if (!entry)
            return std::nullopt;
        entries.append(std::move(*entry));
    }
    if (!reader.atEnd())
        return std::nullopt;
    return entries;
}

std::optional<qint64> cardSetSize(const QStringList &cards, qint64 largest)
{
    const qint64 overhead = CountSize + LengthSize * qint64(cards.size());
    if (overhead > largest)
        return std::nullopt;
    // Every UTF-16 unit takes at least one byte and at most three, so the
    // lengths of the strings alone settle most decks: one far past the
    // limit is known as such part way through.
    qint64 units = 0;
    for (const QString &card : cards) {
        units += card.size();
        if (overhead + units > largest)
            return std::nullopt;
    }
    // With largest 100 and two cards the overhead is 12. 20 units give at most 72, accepted
    // without looking at the text; 40 units could give 132, so they are counted exactly, and plain
    // ASCII comes to 52. The size returned may thus be more than the file needs, never less.
    qint64 payload = overhead + 3 * units;
    if (payload > largest) {
        payload = overhead;
        for (const QString &card : cards)
            payload += utf8Size(card);
        if (payload > largest)
            return std::nullopt;
    }
    return cardSetHeaderSize() + payload;
}

QByteArray encodeCardSet(const QStringList &cards, qint64 size)
{
    // The encoder writes without checking the buffer's end, so size must come from cardSetSize()
    // for these same cards.
    QByteArray file(qsizetype(size), Qt::Uninitialized);
    std::memcpy(file.data(), CardSetHeader, CardSetHeaderLength);
    char *out = file.data() + cardSetHeaderSize();
    qToLittleEndian(quint32(cards.size()), out);
    out += CountSize;
    // Stateless, so that a lone high surrogate ending one card is not carried over into the next.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (const QString &card : cards) {
        char *const text = out + LengthSize;
        out = encoder.appendToBuffer(text, card);
        // The length goes in after the text, into the gap left before it, as it is known only once
        // the card is encoded.
        qToLittleEndian(quint32(out - text), text - LengthSize);
    }
    // Cuts off what an upper bound left over. It must precede seal(), which would otherwise count
    // and hash the unwritten tail.
    file.resize(out - file.constData());
    seal(file, CardSetHeaderLength);
    return file;
}

std::optional<QStringList> decodeCardSet(QByteArrayView bytes, qint64 largest)
{
    if (bytes.size() > cardSetHeaderSize() + largest)
        return std::nullopt;
    const std::optional<QByteArrayView> payload =
            payloadOf(bytes, QByteArrayView(CardSetHeader, CardSetHeaderLength));
    // The whole layout is walked here once, so the loop below reads counts and lengths already
    // known to fit.
    if (!payload || !isCardSetPayload(*payload))
        return std::nullopt;
    LittleEndian::Reader reader(*payload);
    const quint32 count = reader.take<quint32>();
    QStringList cards;
    cards.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        cards.append(QString::fromUtf8(reader.bytes(reader.take<quint32>())));
    return cards;
}

std::optional<qint64> cardSetPayloadLength(QByteArrayView head)
{
    if (head.size() < cardSetHeaderSize() || !head.startsWith(QByteArrayView(CardSetHeader, CardSetHeaderLength)))
        return std::nullopt;
    // This is only what the header claims: neither the checksum nor the presence of that many
    // bytes is checked.
    const quint64 length = qFromLittleEndian<quint64>(head.data() + CardSetHeaderLength);
    // A larger value would turn negative in the cast.
    if (length > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(length);
}

} // namespace LocalHistoryFile
