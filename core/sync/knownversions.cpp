#include "core/sync/knownversions.h"

#include "core/sync/lineage.h"
#include "core/sync/mergebase.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The hash the deck's own node goes by when it stands on several versions:
// no file holds it, so no version is ever found by it.
constexpr quint64 DeckNodeHash = 0;

// The records of both sources. A record of this machine that only says a
// version was read is left out where another record tells where that
// version came from: a hash stands for its newest place, and the read
// would hide the version's past.
QList<VersionRecord> joined(const QList<VersionRecord> &own, const QList<VersionRecord> &lineage)
{
    QSet<quint64> withPast;
    for (const QList<VersionRecord> *records : {&own, &lineage}) {
        for (const VersionRecord &record : *records) {
            if (!record.parents.isEmpty())
                withPast.insert(record.version.hash);
        }
    }
    QList<VersionRecord> all = lineage;
    for (const VersionRecord &record : own) {
        if (!record.parents.isEmpty() || !withPast.contains(record.version.hash))
            all.append(record);
    }
    return all;
}

qint64 newestTime(const QList<VersionRecord> &records)
{
    qint64 newest = 0;
    for (const VersionRecord &record : records)
        newest = std::max(newest, record.version.time);
    return newest;
}

} // namespace

KnownVersions KnownVersions::of(const Deck &deck, const QString &cardfile)
{
    const QString &file = cardfile.isEmpty() ? deck.fileName() : cardfile;
    if (file.isEmpty() || deck.cameFromVcard())
        return KnownVersions(deck, LocalHistory::History(), {});
    return KnownVersions(deck, LocalHistory::History::load(file), Lineage::readAll(file));
}

KnownVersions::KnownVersions(const Deck &deck, LocalHistory::History history,
                             const QList<VersionRecord> &lineage)
    : m_history(std::move(history))
    , m_fileHash(deck.fileOnDisk().exists ? deck.fileOnDisk().contentHash : DeckNodeHash)
    , m_cardsOnDisk(deck.cardsOnDisk())
{
    QList<VersionRecord> records = joined(m_history.records(), lineage);
    // This machine's own records are those of the versions it wrote; one it
    // only read another machine wrote.
    QSet<quint64> own;
    for (const LocalHistory::Entry &entry : m_history.entries()) {
        if (entry.kind == LocalHistory::Kind::Saved || entry.kind == LocalHistory::Kind::Merged)
            own.insert(entry.record.version.hash);
    }
    m_othersKeepLineage = std::any_of(lineage.cbegin(), lineage.cend(), [&](const VersionRecord &r) {
        return !own.contains(r.version.hash);
    });
    QList<quint64> originHashes = deck.mergedFrom();
    if (m_fileHash != DeckNodeHash)
        originHashes.prepend(m_fileHash);
    m_graph = VersionGraph(records);
    QList<VersionRef> origins;
    for (const quint64 hash : std::as_const(originHashes)) {
        if (const int node = m_graph.find(hash); node >= 0)
            origins.append(m_graph.version(node));
    }
    if (origins.size() > 1) {
        // Merged and not saved yet: the deck is a version of its own, made
        // from all of them.
        const VersionRef deckVersion{DeckNodeHash, newestTime(records) + 1};
        records.append(VersionRecord{deckVersion, origins});
        m_graph = VersionGraph(records);
        m_deckNode = m_graph.find(deckVersion);
    } else if (!origins.isEmpty()) {
        m_deckNode = m_graph.find(origins.first());
    }
    for (const VersionRef &origin : std::as_const(origins))
        m_origins.append(m_graph.find(origin));
}

KnownVersions::Relation KnownVersions::relationTo(quint64 other) const
{
    const int node = m_graph.find(other);
    if (node < 0 || m_deckNode < 0)
        return Relation::Unknown;
    if (m_graph.descendsFrom(m_deckNode, node))
        return Relation::Held;
    const bool descends = std::all_of(m_origins.cbegin(), m_origins.cend(), [&](int origin) {
        return m_graph.descendsFrom(node, origin);
    });
    if (descends)
        return Relation::Descends;
    // Versions that share no past the lineage knows (each only read, say,
    // as another program wrote them) are as unknown to each other as a
    // version no lineage names.
    return m_graph.nearestCommonAncestors(m_deckNode, node).isEmpty() ? Relation::Unknown
                                                                      : Relation::Apart;
}

std::optional<QStringList> KnownVersions::commonBase(quint64 other, bool *exact) const
{
    const int node = m_graph.find(other);
    if (node < 0 || m_deckNode < 0)
        return std::nullopt;
    return MergeBase::find(m_graph, m_deckNode, node,
                           [this](quint64 hash) { return cardsOf(hash); }, exact);
}

QList<QStringList> KnownVersions::keptPast() const
{
    // The versions looked at, at most: the history keeps the cards of no more.
    constexpr int MostVersions = LocalHistory::KeptCardSets + 1;
    QList<QStringList> past;
    if (m_fileHash != DeckNodeHash)
        past.append(m_cardsOnDisk);
    if (m_deckNode < 0)
        return past;
    QList<int> ancestors{m_deckNode};
    QSet<int> seen{m_deckNode};
    for (qsizetype i = 0; i < ancestors.size(); ++i) {
        for (const int parent : m_graph.parents(ancestors.at(i))) {
            if (!seen.contains(parent)) {
                seen.insert(parent);
                ancestors.append(parent);
            }
        }
    }
    std::sort(ancestors.begin(), ancestors.end(), [this](int a, int b) {
        return m_graph.version(a).time > m_graph.version(b).time;
    });
    for (const int node : std::as_const(ancestors)) {
        const quint64 hash = m_graph.version(node).hash;
        if (past.size() >= MostVersions)
            break;
        if (hash == m_fileHash || hash == DeckNodeHash)
            continue;
        if (std::optional<QStringList> cards = m_history.cards(hash))
            past.append(std::move(*cards));
    }
    return past;
}

quint32 KnownVersions::possibleBases(const QList<QStringList> &past,
                                     const QStringList &other) const
{
    // A single version is possible whatever the other holds.
    if (past.size() == 1)
        return 1;
    // For each card of the past, the versions that hold it, one bit each.
    QHash<QStringView, quint32> holders;
    for (qsizetype v = 0; v < past.size(); ++v) {
        for (const QString &card : past.at(v))
            holders[QStringView(card)] |= quint32(1) << v;
    }
    quint32 possible = past.isEmpty() ? 0 : (quint32(1) << past.size()) - 1;
    for (const QString &card : other) {
        if (const quint32 held = holders.value(QStringView(card)); held != 0)
            possible &= held;
    }
    return possible;
}

std::optional<QStringList> KnownVersions::newestPossibleBase(const QStringList &other) const
{
    const QList<QStringList> past = keptPast();
    const quint32 possible = possibleBases(past, other);
    for (qsizetype v = 0; v < past.size(); ++v) {
        if (possible & (quint32(1) << v))
            return past.at(v);
    }
    return std::nullopt;
}

std::optional<QStringList> KnownVersions::oldestPossibleBase(const QStringList &other) const
{
    const QList<QStringList> past = keptPast();
    const quint32 possible = possibleBases(past, other);
    for (qsizetype v = past.size() - 1; v >= 0; --v) {
        if (possible & (quint32(1) << v))
            return past.at(v);
    }
    return std::nullopt;
}

VersionRef KnownVersions::refOf(quint64 hash, qint64 nowMs) const
{
    const int node = m_graph.find(hash);
    return node >= 0 ? m_graph.version(node) : VersionRef{hash, nowMs};
}

VersionRecord KnownVersions::recordOf(quint64 hash, qint64 nowMs) const
{
    const int node = m_graph.find(hash);
    if (node < 0)
        return VersionRecord{VersionRef{hash, nowMs}, {}};
    VersionRecord record{m_graph.version(node), {}};
    for (const int parent : m_graph.parents(node))
        record.parents.append(m_graph.version(parent));
    return record;
}

std::optional<QStringList> KnownVersions::cardsOf(quint64 hash) const
{
    if (hash == DeckNodeHash)
        return std::nullopt;
    if (hash == m_fileHash)
        return m_cardsOnDisk;
    return m_history.cards(hash);
}
