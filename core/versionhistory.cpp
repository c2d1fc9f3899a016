#include "core/versionhistory.h"

#include "core/fingerprint.h"
#include "core/statefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <type_traits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The file is the line "ZELK-VERSIONS 1", the payload's length and XXH64
// (both 64-bit little-endian), and the payload:
//
//   u32 count, then per save, the oldest first: u64 written, u64 made from
//   u32 count, then per card set, the oldest first: u64 hash, u64 length,
//       and that many bytes: u32 count, then per card u32 length and UTF-8
//
// A file is written whole under a temporary name and then renamed, so the
// checksum only catches damage from outside; every count and length is
// checked against the bytes that are there all the same.

namespace {

const char Header[] = "ZELK-VERSIONS 1\n";
constexpr qsizetype HeaderSize = sizeof(Header) - 1;
constexpr qsizetype FrameSize = 16;
// The most a history file can hold; anything larger is not one.
constexpr qint64 LargestFile = HeaderSize + FrameSize + 4
        + VersionHistory::KeptVersions * 16 + 4 + VersionHistory::KeptCardSets * 16
        + VersionHistory::LargestKeptCards;

struct Save
{
    quint64 written = 0;
    quint64 madeFrom = 0;
};

struct CardSet
{
    quint64 hash = 0;
    QByteArray encoded; // kept encoded: most are only carried over to the next file
};

struct History
{
    QList<Save> saves;        // the oldest first
    QList<CardSet> cardSets;  // the oldest first
};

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
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// Reads what put() wrote; a read past the end makes it !ok.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    template<typename T>
    T take()
    {
        static_assert(std::is_unsigned_v<T>);
        if (!m_ok || left() < qsizetype(sizeof(T))) {
            m_ok = false;
            return T();
        }
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= T(quint8(m_bytes[m_pos + qsizetype(i)])) << (8 * i);
        m_pos += qsizetype(sizeof(T));
        return value;
    }
    QByteArrayView bytes(quint64 count)
    {
        if (!m_ok || count > quint64(left())) {
            m_ok = false;
            return QByteArrayView();
        }
        const QByteArrayView result = m_bytes.sliced(m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return result;
    }
    // A count of items that each take at least itemSize bytes, and of no
    // more than most of them.
    qsizetype count(qsizetype itemSize, qsizetype most)
    {
        const quint32 n = take<quint32>();
        if (!m_ok || n > quint64(most) || n > quint64(left() / itemSize)) {
            m_ok = false;
            return 0;
        }
        return qsizetype(n);
    }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_ok && m_pos == m_bytes.size(); }

private:
    qsizetype left() const { return m_bytes.size() - m_pos; }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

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
    if (!bytes.startsWith(QByteArrayView(Header, HeaderSize)))
        return std::nullopt;
    Reader frame(bytes.sliced(HeaderSize));
    const quint64 length = frame.take<quint64>();
    const quint64 checksum = frame.take<quint64>();
    const QByteArrayView payload = frame.bytes(length);
    if (!frame.atEnd() || checksumOf(payload) != checksum)
        return std::nullopt;

    Reader reader(payload);
    History history;
    const qsizetype saves = reader.count(16, VersionHistory::KeptVersions);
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

// The history on disk; nothing when there is none, or none that may be
// used: a file that is damaged, too large, or that another user could have
// put there or changed.
std::optional<History> load(const QString &path)
{
    QFile file(path);
    if (StateFolder::openFile(file, QIODevice::ReadOnly).failed() || file.size() > LargestFile)
        return std::nullopt;
    return decode(file.read(LargestFile + 1));
}

#ifdef Q_OS_UNIX
Status systemFailure()
{
    return Status::failure(qt_error_string(errno));
}
#endif

// Replaces the file by bytes: a crash at any moment leaves the old file or
// the new one, whole.
Status store(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(file.errorString());
#ifdef Q_OS_UNIX
    // Private whatever the umask or the file it replaces: the state folder
    // trusts no file that others may write.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        return systemFailure();
#endif
    if (file.write(bytes) != bytes.size())
        return Status::failure(file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return systemFailure();
#endif
    if (!file.commit())
        return Status::failure(file.errorString());
    // Unsynced, a power cut may bring back the history before this save:
    // a later merge then knows one version less, and loses nothing.
    (void)StateFolder::syncFolder(QFileInfo(path).absolutePath());
    return Status();
}

// Keeps the cards of the newest earlier versions, passing over any that
// would take the total past the limit.
void prune(QList<CardSet> *cardSets)
{
    QList<CardSet> kept;
    qint64 total = 0;
    for (auto it = cardSets->crbegin();
         it != cardSets->crend() && kept.size() < VersionHistory::KeptCardSets; ++it) {
        if (total + it->encoded.size() > VersionHistory::LargestKeptCards)
            continue;
        total += it->encoded.size();
        kept.prepend(*it);
    }
    *cardSets = std::move(kept);
}

// What the remembered saves tell of the versions: which ones each was made
// from, and whose cards are kept.
class Lineage
{
public:
    explicit Lineage(History history)
        : m_history(std::move(history))
    {
        for (const Save &save : std::as_const(m_history.saves))
            m_parents[save.written].append(save.madeFrom);
    }

    // Whether this Zelk wrote the version, so that it knows what it grew from.
    bool isKnown(quint64 version) const { return m_parents.contains(version); }

    // The version and every version it grew from, each with the fewest saves
    // between them.
    QHash<quint64, int> ancestry(quint64 version) const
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

    // The kept cards of a version, the latest kept if there are several.
    std::optional<QStringList> cardsOf(quint64 version) const
    {
        for (auto it = m_history.cardSets.crbegin(); it != m_history.cardSets.crend(); ++it) {
            if (it->hash == version)
                return decodeCards(it->encoded);
        }
        return std::nullopt;
    }

    // Of the versions in the ancestry whose cards are kept, the one furthest
    // back; never the version the ancestry starts from.
    std::optional<QStringList> oldestKeptCards(const QHash<quint64, int> &ancestry) const
    {
        const CardSet *oldest = nullptr;
        int oldestDepth = 0;
        for (const CardSet &set : m_history.cardSets) {
            const int depth = ancestry.value(set.hash, 0);
            if (depth > oldestDepth) {
                oldest = &set;
                oldestDepth = depth;
            }
        }
        if (!oldest)
            return std::nullopt;
        return decodeCards(oldest->encoded);
    }

private:
    History m_history;
    QHash<quint64, QList<quint64>> m_parents; // the newest save first
};

} // namespace

namespace VersionHistory {

QString pathFor(const QString &cardfile)
{
    // Named as every state file of a cardfile is, so that the cardfile keeps
    // its history whichever way it is reached.
    return StateFolder::path() + QLatin1String("/versions-") + StateFolder::cardfileKey(cardfile);
}

Status remember(const QString &cardfile, quint64 writtenHash, quint64 madeFromHash,
                const QStringList &madeFromCards)
{
    // A save that wrote the same bytes again made no new version.
    if (writtenHash == madeFromHash)
        return Status();
    if (Status made = StateFolder::make(); made.failed())
        return made;
    const QString path = pathFor(cardfile);
    History history = load(path).value_or(History());

    const auto sameSave = [&](const Save &save) {
        return save.written == writtenHash && save.madeFrom == madeFromHash;
    };
    history.saves.removeIf(sameSave);
    history.saves.append({writtenHash, madeFromHash});
    if (history.saves.size() > KeptVersions)
        history.saves.remove(0, history.saves.size() - KeptVersions);

    history.cardSets.removeIf([&](const CardSet &set) { return set.hash == madeFromHash; });
    history.cardSets.append({madeFromHash, encodeCards(madeFromCards)});
    prune(&history.cardSets);
    return store(path, encode(history));
}

bool grewFrom(const QString &cardfile, quint64 newer, quint64 older)
{
    if (newer == older)
        return true;
    const std::optional<History> history = load(pathFor(cardfile));
    return history && Lineage(*history).ancestry(newer).contains(older);
}

std::optional<QStringList> commonBase(const QString &cardfile, quint64 hashA, quint64 hashB)
{
    std::optional<History> history = load(pathFor(cardfile));
    if (!history)
        return std::nullopt;
    const Lineage lineage(std::move(*history));
    const QHash<quint64, int> ancestryA = lineage.ancestry(hashA);
    const QHash<quint64, int> ancestryB = lineage.ancestry(hashB);
    if (ancestryA.contains(hashB))
        return lineage.cardsOf(hashB);
    if (ancestryB.contains(hashA))
        return lineage.cardsOf(hashA);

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
        std::sort(common.begin(), common.end(), [](const Common &a, const Common &b) {
            return a.distance != b.distance ? a.distance < b.distance : a.version < b.version;
        });
        for (const Common &c : std::as_const(common)) {
            if (std::optional<QStringList> cards = lineage.cardsOf(c.version))
                return cards;
        }
        return std::nullopt;
    }

    const bool knownA = lineage.isKnown(hashA);
    if (knownA == lineage.isKnown(hashB))
        return std::nullopt;
    return lineage.oldestKeptCards(knownA ? ancestryA : ancestryB);
}

} // namespace VersionHistory
