// Feeds arbitrary bytes to the reader of a lineage file, and builds the
// version graph from what it reads and, so that the fuzzer reaches graphs
// of every shape without spelling hashes in hex, from the bytes read as
// small records of a few hashes and times each. A lineage read never holds
// more than a file may, encodes to the very bytes it was read from, and
// reads back the same. On the graph every walk ends, every record's version
// is a node, and the nearest common ancestors of two nodes agree with a
// plain reading of descendsFrom: common to both, none behind another, the
// same in either order, the newest first. The merge base ends too.

#include "core/sync/lineage.h"
#include "core/sync/mergebase.h"
#include "core/sync/versiongraph.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Nodes asked about in pairs, so that the pairs stay few however large the
// graph is.
constexpr int AskedNodes = 8;
// Graphs up to this size are also read by the definitions alone.
constexpr int MostNodesReadPlainly = 24;
// A record in the small reading: a hash, a time and a count of parents,
// each a hash and a time, out of so few values that they meet often.
constexpr int SmallHashes = 6;
constexpr int SmallTimes = 12;
constexpr int MostSmallParents = 4;
// Bytes read as small records at most, and nodes whose merge base is
// asked for: enough for every shape, and each input stays quick.
constexpr qsizetype MostSmallBytes = 512;
constexpr int AskedBases = 3;

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_lineage: %s\n", what);
    std::abort();
}

bool sameRecords(const QList<VersionRecord> &a, const QList<VersionRecord> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const VersionRecord &x, const VersionRecord &y) {
                          return x.version == y.version && x.parents == y.parents;
                      });
}

QList<VersionRecord> smallRecords(QByteArrayView bytes)
{
    QList<VersionRecord> records;
    bytes = bytes.first(std::min(bytes.size(), MostSmallBytes));
    qsizetype at = 0;
    const auto next
            = [&](int values) { return at < bytes.size() ? quint8(bytes[at++]) % values : 0; };
    while (at < bytes.size()) {
        VersionRecord record{{quint64(next(SmallHashes)), qint64(next(SmallTimes))}, {}};
        for (int parents = next(MostSmallParents + 1); parents > 0; --parents)
            record.parents.append({quint64(next(SmallHashes)), qint64(next(SmallTimes))});
        records.append(record);
    }
    return records;
}

void checkPair(const VersionGraph &graph, int a, int b)
{
    const QList<int> nearest = graph.nearestCommonAncestors(a, b);
    require(nearest == graph.nearestCommonAncestors(b, a),
            "the nearest common ancestors depend on the order of the two");
    for (qsizetype i = 0; i < nearest.size(); ++i) {
        const int node = nearest[i];
        require(graph.descendsFrom(a, node) && graph.descendsFrom(b, node),
                "a nearest common ancestor that is not common");
        require(i == 0 || graph.version(nearest[i - 1]).time >= graph.version(node).time,
                "the nearest common ancestors are not the newest first");
        require(std::count(nearest.begin(), nearest.end(), node) == 1,
                "a nearest common ancestor twice");
    }
    if (graph.size() > MostNodesReadPlainly)
        return;
    // By the definition: a common ancestor is nearest when no other common
    // ancestor grew from it.
    const auto isCommon
            = [&](int node) { return graph.descendsFrom(a, node) && graph.descendsFrom(b, node); };
    for (int node = 0; node < graph.size(); ++node) {
        if (!isCommon(node))
            continue;
        bool behindAnother = false;
        for (int later = 0; later < graph.size() && !behindAnother; ++later)
            behindAnother = later != node && isCommon(later) && graph.descendsFrom(later, node);
        require(nearest.contains(node) != behindAnother,
                "the nearest common ancestors are not those no other common ancestor grew from");
    }
}

void checkGraph(const QList<VersionRecord> &records)
{
    const VersionGraph graph(records);
    for (const VersionRecord &record : records) {
        const int node = graph.find(record.version);
        require(node >= 0 && graph.version(node) == record.version,
                "a record's version is no node");
        require(graph.find(record.version.hash) >= 0, "a record's hash is not found");
        require(graph.descendsFrom(node, node), "a version does not descend from itself");
        const bool namesAnother
                = std::any_of(record.parents.begin(), record.parents.end(),
                              [&](const VersionRef &parent) { return parent != record.version; });
        require(!namesAnother || !graph.parents(node).isEmpty(), "a record's parents are lost");
    }
    const int asked = std::min(graph.size(), AskedNodes);
    const MergeBase::CardsOf cardsOf = [](quint64 hash) -> std::optional<QStringList> {
        if (hash % 2)
            return std::nullopt;
        return QStringList{QString::number(hash), QStringLiteral("shared")};
    };
    for (int a = 0; a < asked; ++a) {
        for (int b = 0; b < asked; ++b) {
            checkPair(graph, a, b);
            if (a >= AskedBases || b >= AskedBases)
                continue;
            const std::optional<QStringList> base = MergeBase::find(graph, a, b, cardsOf);
            require(!base || !base->isEmpty(), "an empty base from cards that are never empty");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<QList<VersionRecord>> records = Lineage::decode(bytes)) {
        require(bytes.size() <= Lineage::LargestFile, "a lineage larger than the largest file");
        require(records->size() <= Lineage::KeptRecords, "more records than are kept");
        for (const VersionRecord &record : *records)
            require(record.parents.size() <= Lineage::MostParents,
                    "more parents than a record has");
        require(Lineage::encode(*records) == bytes,
                "a lineage does not encode to the bytes it was read from");
        const std::optional<QList<VersionRecord>> again
                = Lineage::decode(Lineage::encode(*records));
        require(again && sameRecords(*again, *records), "an encoded lineage reads back otherwise");
        checkGraph(*records);
    }
    checkGraph(smallRecords(bytes));
    return 0;
}
