/*
 * Lays a version history out as checked bytes, reads it back, and tells from its saves how two
 * versions are related. encode() puts a header, a length and a checksum before the payload;
 * decode() checks these from the outside in and gives nothing as soon as one does not fit. A
 * Lineage indexes the saves by the version they wrote. Its questions walk that index backwards
 * through ancestry(), and cards are decoded only for the version chosen as base.
 */
#include "core/sync/versionhistoryfile.h"

#include "core/base/fingerprint.h"
#include "core/base/littleendian.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

const char Header[] = "ZELK-VERSIONS 1\n";
static_assert(sizeof(Header) - 1 == VersionHistoryFile::HeaderSize);

quint64 checksumOf(QByteArrayView bytes)
{
    FingerprintBuilder builder;
    builder.addData(bytes);
    return builder.result().contentHash;
}

template<typename T>
void put(QByteArray &bytes, T value)
{
    static_assert(std::is_unsigned_v<T>);
    LittleEndian::append(bytes, value);
}

// Reads what put() wrote; a read past the end makes it !ok.
class Reader : public LittleEndian::Reader
{
public:
    using LittleEndian::Reader::Reader;

    // A count of items that each take at least itemSize bytes, and of no
    // more than most of them.
    qsizetype count(qsizetype itemSize, qsizetype most)
    {
        const quint32 n = take<quint32>();
        // Dividing what is left cannot overflow, as multiplying n could. With 40 bytes left and
        // items of 16, a count of 3 fails, since 40 / 16 is 2. So a caller may reserve room for
        // the count before it reads the items.
        if (!ok() || n > quint64(most) || n > quint64(left() / itemSize)) {
            fail();
            return 0;
        }
        return qsizetype(n);
    }
    // A failed read never passes for the end: true means that everything was read and nothing is
    // left over.
    bool atEnd() const { return ok() && LittleEndian::Reader::atEnd(); }
};

constexpr qsizetype AnyCount = std::numeric_limits<qsizetype>::max();

// Whether the bytes are a card set as encodeCards() lays it out, every
// length within them; checked when a history is read, so that a card set
// it holds can always be decoded.
bool isCardSet(QByteArrayView bytes)
{
    Reader reader(bytes);
    const qsizetype count = reader.count(4, AnyCount);
    for (qsizetype i = 0; i < count && reader.ok(); ++i)
        reader.bytes(reader.take<quint32>());
    return reader.atEnd();
}

} // namespace

namespace VersionHistoryFile {

QByteArray encodeCards(const QStringList &cards)
{
    QByteArray bytes;
    put(bytes, quint32(cards.size()));
    for (const QString &card : cards) {
        const QByteArray utf8 = card.toUtf8();
        put(bytes, quint32(utf8.size()));
        bytes.append(utf8);
    }
    return bytes;
}

// Has no way to report damage, which is why decode() first runs isCardSet() over every set it
// takes in.
QStringList decodeCards(QByteArrayView bytes)
{
    Reader reader(bytes);
    const qsizetype count = reader.count(4, AnyCount);
    QStringList cards;
    cards.reserve(count);
    for (qsizetype i = 0; i < count && reader.ok(); ++i)
        cards.append(QString::fromUtf8(reader.bytes(reader.take<quint32>())));
    return cards;
}

QByteArray encode(const History &history)
{
    // The 8 is for the two 32-bit counts: one save and no card sets come to 16 + 16 + 8 + 16 = 56
    // bytes.
    qsizetype size = HeaderSize + FrameSize + 8 + history.saves.size() * 16;
    for (const CardSet &set : history.cardSets)
        size += 16 + set.encoded.size();
    QByteArray payload;
    payload.reserve(size);
    put(payload, quint32(history.saves.size()));
    for (const Save &save : history.saves) {
        put(payload, save.written);
        put(payload, save.madeFrom);
    }
    put(payload, quint32(history.cardSets.size()));
    for (const CardSet &set : history.cardSets) {
        put(payload, set.hash);
        put(payload, quint64(set.encoded.size()));
        payload.append(set.encoded);
    }
    QByteArray file(Header, HeaderSize);
    file.reserve(size);
    put(file, quint64(payload.size()));
    put(file, checksumOf(payload));
    file.append(payload);
    return file;
}

std::optional<History> decode(QByteArrayView bytes)
{
    if (bytes.size() > LargestFile || !bytes.startsWith(QByteArrayView(Header, HeaderSize)))
        return std::nullopt;
    Reader frame(bytes.sliced(HeaderSize));
    const quint64 length = frame.take<quint64>();
    const quint64 checksum = frame.take<quint64>();
    const QByteArrayView payload = frame.bytes(length);
    // The payload has to fill the rest of the file exactly: a length too small leaves bytes over,
    // one too large fails the read.
    if (!frame.atEnd() || checksumOf(payload) != checksum)
        return std::nullopt;

    Reader reader(payload);
    History history;
    const qsizetype saves = reader.count(16, VersionHistory::KeptVersions);
    // Needs no ok() in the loop, as count() made sure of 16 bytes for each save. A card set has
    // its cards on top of its 16 bytes, so the loop below checks as it goes.
    for (qsizetype i = 0; i < saves; ++i) {
        Save save;
        save.written = reader.take<quint64>();
        save.madeFrom = reader.take<quint64>();
        history.saves.append(save);
    }
    const qsizetype cardSets = reader.count(16, VersionHistory::KeptCardSets);
    for (qsizetype i = 0; i < cardSets && reader.ok(); ++i) {
        CardSet set;
        set.hash = reader.take<quint64>();
        const QByteArrayView encoded = reader.bytes(reader.take<quint64>());
        if (!isCardSet(encoded))
            return std::nullopt;
        set.encoded = encoded.toByteArray();
        history.cardSets.append(std::move(set));
    }
    if (!reader.atEnd())
        return std::nullopt;
    return history;
}

Lineage::Lineage(History history)
    : m_history(std::move(history))
{
    for (const Save &save : std::as_const(m_history.saves))
        m_parents[save.written].append(save.madeFrom);
}

bool Lineage::grewFrom(quint64 newer, quint64 older) const
{
    // The ancestry holds the version itself at depth 0, so a version grew from itself even when no
    // save mentions it.
    return ancestry(newer).contains(older);
}

std::optional<Lineage::Base> Lineage::commonBase(quint64 a, quint64 b) const
{
    const QHash<quint64, int> ancestryA = ancestry(a);
    const QHash<quint64, int> ancestryB = ancestry(b);
    // When one version is an ancestor of the other, only its own cards will do: if they are no
    // longer kept, the answer is nothing, and no older version is tried.
    if (ancestryA.contains(b))
        return keptCardsOf(b);
    if (ancestryB.contains(a))
        return keptCardsOf(a);

    // The versions both grew from, the nearest first; a version further back
    // serves where a nearer one's cards are no longer kept.
    struct Common
    {
        int distance;
        quint64 version;
    };
    QList<Common> common;
    for (auto it = ancestryA.cbegin(); it != ancestryA.cend(); ++it) {
        const auto inB = ancestryB.constFind(it.key());
        if (inB != ancestryB.cend())
            common.append({it.value() + inB.value(), it.key()});
    }
    if (!common.isEmpty()) {
        // A version 1 save behind a and 3 behind b has distance 4. Equal distances are ordered by
        // hash, because QHash iterates in no fixed order and the answer must not depend on it.
        std::sort(common.begin(), common.end(), [](const Common &x, const Common &y) {
            return x.distance != y.distance ? x.distance < y.distance : x.version < y.version;
        });
        for (const Common &c : std::as_const(common)) {
            if (std::optional<Base> base = keptCardsOf(c.version))
                return base;
        }
        return std::nullopt;
    }

    // The guess below needs exactly one known version. Two known ones without a common ancestor,
    // or two unknown ones, leave nothing to start from.
    const bool knownA = isKnown(a);
    if (knownA == isKnown(b))
        return std::nullopt;
    return oldestKeptCards(knownA ? ancestryA : ancestryB);
}

// Goes breadth first, so the depth at which a version is first met is its smallest. If 2 was made
// from 1 and 3 from 2, ancestry(3) is 3 at 0, 2 at 1 and 1 at 2. Skipping versions already met
// also ends the walk where restored bytes close a loop.
QHash<quint64, int> Lineage::ancestry(quint64 version) const
{
    QHash<quint64, int> depths{{version, 0}};
    QList<quint64> next{version};
    for (int depth = 1; !next.isEmpty(); ++depth) {
        QList<quint64> current;
        current.swap(next);
        for (quint64 child : std::as_const(current)) {
            for (quint64 parent : m_parents.value(child)) {
                if (!depths.contains(parent)) {
                    depths.insert(parent, depth);
                    next.append(parent);
                }
            }
        }
    }
    return depths;
}

std::optional<Lineage::Base> Lineage::keptCardsOf(quint64 version) const
{
    for (auto it = m_history.cardSets.crbegin(); it != m_history.cardSets.crend(); ++it) {
        if (it->hash == version)
            return Base{version, decodeCards(it->encoded)};
    }
    return std::nullopt;
}

std::optional<Lineage::Base> Lineage::oldestKeptCards(const QHash<quint64, int> &ancestry) const
{
    const CardSet *oldest = nullptr;
    int oldestDepth = 0;
    for (const CardSet &set : m_history.cardSets) {
        // Depth 0 means either outside the ancestry or its very start; neither is greater than
        // oldestDepth, so both are passed over.
        const int depth = ancestry.value(set.hash, 0);
        if (depth > oldestDepth) {
            oldest = &set;
            oldestDepth = depth;
        }
    }
    if (!oldest)
        return std::nullopt;
    return Base{oldest->hash, decodeCards(oldest->encoded)};
}

} // namespace VersionHistoryFile
