// The graph of a cardfile's versions and the base two versions are merged
// on: small histories written out by hand, forged ones that must still end,
// and random histories held against a plain reading of the records.

#include "core/sync/cardmerge.h"
#include "core/sync/mergebase.h"
#include "core/sync/versiongraph.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <map>
#include <vector>
#include <set>

namespace {

// Histories are written as "A B<A C<A D<B,C": each word a record, its
// version a letter with a time ("A@15"), by default ten times its place,
// and after "<" its parents. A parent without a time is the latest version
// of that letter written before it, or time 0 for a letter never written.
quint64 hashOf(QChar letter)
{
    // The multiplier is odd, and multiplying by an odd number modulo 2^64 maps different inputs to
    // different results, so no two letters share a hash.
    return quint64(letter.unicode()) * 0x9E3779B97F4A7C15ULL;
}

VersionRef refOf(const QString &word, const QHash<QChar, qint64> &latest, qint64 orTime)
{
    const QStringList parts = word.split(QLatin1Char('@'));
    const QChar letter = word.at(0);
    // A written time is taken as it stands, even when no record has it; the rows about parents of
    // unknown times build on that.
    if (parts.size() == 2)
        return {hashOf(letter), parts.at(1).toLongLong()};
    return {hashOf(letter), latest.value(letter, orTime)};
}

QList<VersionRecord> history(const QString &text)
{
    QList<VersionRecord> records;
    QHash<QChar, qint64> latest;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QStringList sides = words[i].split(QLatin1Char('<'));
        // The version itself is looked up in an empty hash, so its time is the written one or ten
        // times its place: the third word without a time gets 30.
        VersionRecord record{refOf(sides.at(0), {}, 10 * (i + 1)), {}};
        if (sides.size() == 2) {
            for (const QString &parent : sides.at(1).split(QLatin1Char(',')))
                record.parents.append(refOf(parent, latest, 0));
        }
        // Entered after the parents are read, so a record that names its own letter gets the one
        // before it: A A@30<A would name A@10, not A@30. The last one written counts, even if an
        // earlier one has a higher time.
        latest.insert(sides.at(0).at(0), record.version.time);
        records.append(record);
    }
    return records;
}

// A node by the letter of its version, with its time where the graph holds
// that letter more than once.
QString nameOf(const VersionGraph &graph, int node)
{
    const VersionRef version = graph.version(node);
    // Counts how many nodes carry the same bytes; with more than one the letter alone would be
    // ambiguous, so the time is added.
    int sameHash = 0;
    for (int other = 0; other < graph.size(); ++other)
        sameHash += graph.version(other).hash == version.hash ? 1 : 0;
    // The letter is not read back out of the hash; the capitals are tried one after the other. The
    // question mark is for a version not made from one of them.
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        if (hashOf(letter) == version.hash)
            return sameHash == 1 ? QString(QChar(letter))
                                 : QStringLiteral("%1@%2").arg(QChar(letter)).arg(version.time);
    }
    return QStringLiteral("?");
}

// Keeps the order of the nodes, so the expected strings of the ancestor rows also fix the order,
// such as C before B.
QString namesOf(const VersionGraph &graph, const QList<int> &nodes)
{
    QStringList names;
    for (const int node : nodes)
        names.append(nameOf(graph, node));
    return names.join(QLatin1Char(' '));
}

// "A" is the newest node of A, "A@10" that very one.
int nodeNamed(const VersionGraph &graph, const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('@'));
    return parts.size() == 2 ? graph.find(VersionRef{hashOf(name.at(0)), parts.at(1).toLongLong()})
                             : graph.find(hashOf(name.at(0)));
}

// The versions' cards: each letter's own card on top of its parents', as a
// save that added one card would leave them.
QStringList cardsOfVersion(const VersionGraph &graph, int node)
{
    QSet<QString> cards;
    QList<int> waiting{node};
    // Stops a version reached by two ways from being walked twice and keeps a forged cycle from
    // running for ever.
    QSet<int> seen;
    while (!waiting.isEmpty()) {
        const int next = waiting.takeLast();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        // Example: in A B<A C<A D<B,C the version D ends up with the cards of A, B, C and D, while
        // B has those of A and B. Different pasts give different lists, so a base can be told by
        // its cards.
        cards.insert(QStringLiteral("card of ") + nameOf(graph, next));
        waiting += graph.parents(next);
    }
    QStringList sorted(cards.begin(), cards.end());
    sorted.sort();
    return sorted;
}

// A plain reading of random records: which node each names and which it
// grew from, found by looking at every record, and each node's past by
// adding parents until nothing is added.
struct Reference
{
    // The place in this list is the node's number: recorded versions first, in the order they
    // appear, then the roots for parents no record stands for.
    QList<VersionRef> nodes;
    std::map<int, std::set<int>> parents;

    explicit Reference(const QList<VersionRecord> &records)
    {
        std::vector<std::pair<int, VersionRef>> unresolved;
        // All recorded versions are entered before any parent is read, because a child may be
        // written ahead of its parent.
        for (const VersionRecord &record : records)
            nodeOf(record.version);
        const qsizetype recorded = nodes.size();
        for (const VersionRecord &record : records) {
            const int child = int(nodes.indexOf(record.version));
            for (const VersionRef &parent : record.parents) {
                // An exact match of hash and time comes first; the two loops after it run only
                // while nothing was found.
                int found = int(nodes.first(recorded).indexOf(parent));
                // Next the newest record of the same bytes older than the child. With A@10 and
                // A@30, a parent A@15 of C@40 becomes A@30, and of C@20 becomes A@10.
                for (qsizetype n = 0; found < 0 && n < recorded; ++n) {
                    if (nodes[n].hash == parent.hash && nodes[n].time < record.version.time
                        && std::none_of(nodes.begin(), nodes.begin() + recorded,
                                        [&](const VersionRef &other) {
                                            return other.hash == parent.hash
                                                    && other.time < record.version.time
                                                    && other.time > nodes[n].time;
                                        }))
                        found = int(n);
                }
                // Else the oldest record of those bytes that names no parents.
                for (qsizetype n = 0; found < 0 && n < recorded; ++n) {
                    // A@10 B@5<A@3 shows it: no A is older than 5, and A@10 names no parents, so
                    // it stands for A@3. As it has no parents, linking to a newer version here
                    // closes no cycle.
                    if (nodes[n].hash == parent.hash && !withParents(records, nodes[n])
                        && std::none_of(nodes.begin(), nodes.begin() + recorded,
                                        [&](const VersionRef &other) {
                                            return other.hash == parent.hash
                                                    && other.time < nodes[n].time
                                                    && !withParents(records, other);
                                        }))
                        found = int(n);
                }
                if (found < 0)
                    unresolved.push_back({child, parent});
                else if (found != child)
                    parents[child].insert(found);
            }
        }
        // What no record stands for is one root a hash, at its earliest time.
        std::map<quint64, qint64> earliest;
        for (const auto &[child, parent] : unresolved) {
            const auto known = earliest.find(parent.hash);
            if (known == earliest.end() || parent.time < known->second)
                earliest[parent.hash] = parent.time;
        }
        // Runs after the loop above has seen all mentions: X@5 and X@6 share the hash, so both
        // children get the single root X@5.
        for (const auto &[child, parent] : unresolved) {
            const int found = nodeOf(VersionRef{parent.hash, earliest[parent.hash]});
            if (found != child)
                parents[child].insert(found);
        }
    }

    // Looks at all records of the version, as two machines may record the same one and just one of
    // them name parents.
    static bool withParents(const QList<VersionRecord> &records, const VersionRef &version)
    {
        return std::any_of(records.begin(), records.end(), [&](const VersionRecord &record) {
            return record.version == version && !record.parents.isEmpty();
        });
    }

    int nodeOf(const VersionRef &version)
    {
        if (!nodes.contains(version))
            nodes.append(version);
        return int(nodes.indexOf(version));
    }

    std::set<int> pastOf(int node) const
    {
        std::set<int> past{node};
        // Ends on cycles as well, since the set can grow no further than the number of nodes.
        for (bool grew = true; grew;) {
            grew = false;
            // Walks a copy, because parents are inserted into past during the loop; what is new is
            // looked at in the next round.
            for (const int known : std::set<int>(past)) {
                const auto found = parents.find(known);
                if (found == parents.end())
                    continue;
                // The insert stands left of the or, so it is carried out even when grew is already
                // true.
                for (const int parent : found->second)
                    grew = past.insert(parent).second || grew;
            }
        }
        return past;
    }

    // Common ancestors that no other common ancestor grew from.
    std::set<std::pair<quint64, qint64>> nearestCommon(int a, int b) const
    {
        const std::set<int> pastA = pastOf(a);
        const std::set<int> pastB = pastOf(b);
        std::set<int> common;
        std::set_intersection(pastA.begin(), pastA.end(), pastB.begin(), pastB.end(),
                              std::inserter(common, common.end()));
        std::set<std::pair<quint64, qint64>> nearest;
        for (const int candidate : common) {
            // Two versions in a cycle are in each other's past, so each is behind the other and
            // neither is nearest. That is why forged A@10<B@20 B@20<A@10 has no nearest common
            // ancestor.
            const bool behindAnother = std::any_of(common.begin(), common.end(), [&](int other) {
                return other != candidate && pastOf(other).count(candidate);
            });
            if (!behindAnother)
                nearest.insert({nodes[candidate].hash, nodes[candidate].time});
        }
        return nearest;
    }
};

std::set<std::pair<quint64, qint64>> versionsOf(const VersionGraph &graph, const QList<int> &nodes)
{
    // A set drops order and repeats, so the caller checks both on the list itself.
    std::set<std::pair<quint64, qint64>> versions;
    for (const int node : nodes)
        versions.insert({graph.version(node).hash, graph.version(node).time});
    return versions;
}

// Records over a few hashes and times, so that the same bytes come back
// and parents name versions no record stands for; forged ones may name a
// newer parent and so make cycles.
QList<VersionRecord> randomRecords(QRandomGenerator &random, bool forged)
{
    QList<VersionRecord> records;
    const int count = random.bounded(1, 10);
    for (int i = 0; i < count; ++i) {
        // Four hashes and eleven times for up to nine records, so versions repeat and records of
        // the same version can name different parents.
        VersionRecord record{{quint64(random.bounded(4)), qint64(random.bounded(1, 12))}, {}};
        const int parents = random.bounded(4);
        for (int p = 0; p < parents; ++p) {
            // Once there are records, about two parents in three are an earlier record's version;
            // the rest are drawn freely and may match no record.
            const bool named = !records.isEmpty() && random.bounded(3) > 0;
            const VersionRef parent = named
                    ? records.at(random.bounded(int(records.size()))).version
                    : VersionRef{quint64(random.bounded(4)), qint64(random.bounded(12))};
            // An honest history drops a parent that is not older than its child; the record stays,
            // with fewer parents.
            if (forged || parent.time < record.version.time)
                record.parents.append(parent);
        }
        records.append(record);
    }
    return records;
}

} // namespace

class VersionGraphTest : public QObject
{
    Q_OBJECT

private slots:
    void nearestCommonAncestors_data();
    void nearestCommonAncestors();
    void nodesAndParents_data();
    void nodesAndParents();
    void descendsFromFollowsParentsOnly();
    void nearestCommonAncestorsAgreeWithAncestorSets();
    void mergeBase_data();
    void mergeBase();
    void crissCrossBaseIsTheMergeOfBothAncestors();
    void mergeBaseIsKeptAndCommonOnRandomHistories();
    void deepCrissCrossesEndWithinBounds();
};

void VersionGraphTest::nearestCommonAncestors_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("nearest");

    QTest::newRow("a line: the older") << "A B<A C<B" << "C" << "A" << "A";
    QTest::newRow("a line: the version itself") << "A B<A C<B" << "C" << "C" << "C";
    QTest::newRow("a fork") << "A B<A C<A" << "B" << "C" << "A";
    QTest::newRow("a fork further back") << "A B<A C<B D<A E<D" << "C" << "E" << "A";
    // D and C share A and C. C itself counts as an ancestor, and A is behind it, so C alone is
    // left.
    QTest::newRow("crossed saves: a merge and the other side's save")
            << "A B<A C<A D<B,C" << "D" << "C" << "C";
    QTest::newRow("crossed saves: a merge and a save after the other side's")
            << "A B<A C<A D<B,C E<C" << "D" << "E" << "C";
    // D and E share A, B and C; A is behind both others, and C at 30 is newer than B at 20, so the
    // answer is C B. The next row swaps the two sides and expects the same order.
    QTest::newRow("criss-cross: two merges of the same two sides, the newest first")
            << "A B<A C<A D<B,C E<C,B" << "D" << "E" << "C B";
    QTest::newRow("criss-cross in the order of the other side")
            << "A B<A C<A D<B,C E<C,B" << "E" << "D" << "C B";
    // C and D name A without a time, which history() reads as A@30; in the row after, D names A@10
    // exactly and so shares the older place.
    QTest::newRow("the same bytes at two places: the newest of them")
            << "A B<A A@30<B C<A D<A" << "C" << "D" << "A@30";
    QTest::newRow("the same bytes at two places: a parent named exactly")
            << "A B<A A@30<B C<A D<A@10" << "C" << "D" << "A@10";
    QTest::newRow("a parent of a time no record has: the newest of its bytes before the child")
            << "A@10 A@30<A@10 C@40<A@15 D@50<A@30" << "C" << "D" << "A@30";
    QTest::newRow("a parent of a time no record has, the child older than the newest")
            << "A@10 A@30<A@10 C@20<A@15 D@50<A@30" << "C" << "D" << "A@10";
    QTest::newRow("a parent older than every record of its bytes, read later: that record")
            << "A@10 B@5<A@3" << "B" << "A" << "A";
    // A@10 has a parent here, so it cannot stand for A@3. B grows from a separate root A@3 instead
    // and shares nothing with A@10.
    QTest::newRow("a parent older than every record of its bytes, made later: a root")
            << "Z@1 A@10<Z@1 B@5<A@3" << "B" << "A" << "";
    QTest::newRow("an unknown parent both name") << "B<X@5 C<X@5" << "B" << "C" << "X";
    QTest::newRow("unknown parents of two times: one version") << "B<X@5 C<X@6" << "B" << "C" << "X";
    QTest::newRow("no shared past") << "A B" << "A" << "B" << "";
    QTest::newRow("forged: two versions each the other's parent")
            << "A@10<B@20 B@20<A@10" << "A" << "B" << "";
    // A, B and C form a ring, and D grew from it. All three are common to D and B, but each is
    // behind another, so none is nearest.
    QTest::newRow("forged: a cycle below a version")
            << "A@10<C@30 B@20<A C@30<B D<C" << "D" << "B" << "";
    QTest::newRow("forged: a version its own parent") << "A@10<A@10 B<A" << "B" << "A" << "A";
}

void VersionGraphTest::nearestCommonAncestors()
{
    QFETCH(QString, records);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, nearest);
    const VersionGraph graph(history(records));
    const int nodeA = nodeNamed(graph, a);
    const int nodeB = nodeNamed(graph, b);
    // nearestCommonAncestors() gives an empty list for -1, so without this check a misspelt letter
    // would pass in the rows that expect nothing.
    QVERIFY(nodeA >= 0 && nodeB >= 0);
    QCOMPARE(namesOf(graph, graph.nearestCommonAncestors(nodeA, nodeB)), nearest);
}

void VersionGraphTest::nodesAndParents_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("parents");
    QTest::addColumn<int>("size");

    QTest::newRow("a save") << "A B<A" << "B" << "A" << 2;
    // Three records, one node: the parents are united and A, named twice, counts once, so the size
    // is 3.
    QTest::newRow("a version recorded by two machines is one node with both parents")
            << "A B C@30<A C@30<B C@30<A" << "C" << "A B" << 3;
    QTest::newRow("an unknown parent is a node of its own") << "B<X@5" << "B" << "X" << 2;
    QTest::newRow("an unknown parent two records name is one node") << "B<X@5 C<X@5" << "C" << "X" << 3;
    QTest::newRow("a parent found after its child") << "B@60<A@50 A@50" << "B" << "A" << 2;
    QTest::newRow("a parent newer than its child, as clocks of two machines allow")
            << "B@10<A@50 A@50" << "B" << "A" << 2;
    QTest::newRow("a version is not its own parent") << "A@10<A@10" << "A" << "" << 1;
    QTest::newRow("the same bytes twice are two nodes") << "A A@30<A@10" << "A" << "A@10" << 2;
}

void VersionGraphTest::nodesAndParents()
{
    QFETCH(QString, records);
    QFETCH(QString, node);
    QFETCH(QString, parents);
    QFETCH(int, size);
    const VersionGraph graph(history(records));
    QCOMPARE(graph.size(), size);
    QList<int> found = graph.parents(nodeNamed(graph, node));
    // Sorted by node number, so the row fixes the set of parents and not the order parents()
    // gives.
    std::sort(found.begin(), found.end());
    QCOMPARE(namesOf(graph, found), parents);
    QCOMPARE(graph.find(hashOf(u'Q')), -1);
    // No row has an A at time 11. Knowing the hash is not enough for this find(), which takes the
    // exact version.
    QCOMPARE(graph.find(VersionRef{hashOf(u'A'), 11}), -1);
    QVERIFY(graph.parents(-1).isEmpty() && graph.parents(size).isEmpty());
}

void VersionGraphTest::descendsFromFollowsParentsOnly()
{
    const VersionGraph graph(history(QStringLiteral("A B<A C<A D<B,C E")));
    const auto descends = [&](const char *node, const char *ancestor) {
        return graph.descendsFrom(nodeNamed(graph, QLatin1String(node)),
                                  nodeNamed(graph, QLatin1String(ancestor)));
    };
    QVERIFY(descends("D", "A") && descends("D", "C") && descends("D", "D") && descends("B", "A"));
    // Neither direction nor age stands in for parents: A does not descend from D, B not from its
    // sibling C, and E, the newest of all, not from A.
    QVERIFY(!descends("A", "D") && !descends("B", "C") && !descends("E", "A")
            && !descends("A", "E"));
    QVERIFY(!graph.descendsFrom(-1, 0) && !graph.descendsFrom(0, graph.size()));
    QVERIFY(graph.nearestCommonAncestors(-1, 0).isEmpty());
    QCOMPARE(VersionGraph().size(), 0);
}

// On many small random histories, honest and forged, every node's parents
// and the nearest common ancestors of every pair are those a plain reading
// of the records gives, the newest first.
void VersionGraphTest::nearestCommonAncestorsAgreeWithAncestorSets()
{
    QRandomGenerator random(29);
    for (int round = 0; round < 3000; ++round) {
        const QList<VersionRecord> records = randomRecords(random, round % 3 == 0);
        const Reference reference(records);
        const VersionGraph graph(records);
        QCOMPARE(graph.size(), int(reference.nodes.size()));
        for (int n = 0; n < graph.size(); ++n) {
            // The reference and the graph may number nodes differently, so each node is looked up
            // by its exact version.
            const int node = graph.find(reference.nodes[n]);
            QVERIFY(node >= 0);
            std::set<std::pair<quint64, qint64>> expected;
            if (reference.parents.count(n)) {
                for (const int parent : reference.parents.at(n))
                    expected.insert({reference.nodes[parent].hash, reference.nodes[parent].time});
            }
            QVERIFY(versionsOf(graph, graph.parents(node)) == expected);
        }
        for (int a = 0; a < graph.size(); ++a) {
            for (int b = 0; b < graph.size(); ++b) {
                const QList<int> nearest = graph.nearestCommonAncestors(
                        graph.find(reference.nodes[a]), graph.find(reference.nodes[b]));
                QVERIFY2(versionsOf(graph, nearest) == reference.nearestCommon(a, b),
                         qPrintable(QStringLiteral("round %1, nodes %2 and %3")
                                            .arg(round)
                                            .arg(a)
                                            .arg(b)));
                QCOMPARE(QSet<int>(nearest.begin(), nearest.end()).size(), nearest.size());
                // Equal times may stand in either order; a newer version after an older one fails.
                QVERIFY(std::is_sorted(nearest.begin(), nearest.end(), [&](int x, int y) {
                    return graph.version(x).time > graph.version(y).time;
                }));
            }
        }
    }
}

void VersionGraphTest::mergeBase_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("base");

    QTest::newRow("a fork: the version both grew from") << "A B<A C<A" << "B" << "C" << "ABC" << "A";
    QTest::newRow("one grew from the other: the older") << "A B<A C<B" << "C" << "B" << "ABC" << "B";
    // B is the nearest common version but its cards are gone, so the search goes on to B's parent
    // A.
    QTest::newRow("the common version's cards gone: the nearest kept before it")
            << "P A<P B<A C<B D<B" << "C" << "D" << "PACD" << "A";
    QTest::newRow("nothing kept before it") << "A B<A C<A" << "B" << "C" << "BC" << "";
    QTest::newRow("no shared past") << "A B" << "A" << "B" << "AB" << "";
    // The nearest are C and B. B has no cards and stands for A, but A is behind C, so C's cards
    // alone are the base and nothing is merged.
    QTest::newRow("criss-cross, one side's cards gone: it stands for its past, behind the other")
            << "A B<A C<A D<B,C E<C,B" << "D" << "E" << "ACDE" << "C";
    QTest::newRow("criss-cross, both sides' cards gone: what both grew from")
            << "A B<A C<A D<B,C E<C,B" << "D" << "E" << "ADE" << "A";
    // With nothing kept in the cycle, the search must come to an end and report no base.
    QTest::newRow("forged cycle without kept cards")
            << "A@10<B@20 B@20<A@10 C<A D<B" << "C" << "D" << "CD" << "";
}

// Cards are kept for the letters of `kept`; the base, when there is one, is
// the cards of the letter `base`.
void VersionGraphTest::mergeBase()
{
    QFETCH(QString, records);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, kept);
    QFETCH(QString, base);
    const VersionGraph graph(history(records));
    // Cards are asked for by hash, so nodes with the same bytes share one answer; nullopt says the
    // cards are gone.
    const MergeBase::CardsOf cardsOf = [&](quint64 hash) -> std::optional<QStringList> {
        for (const QChar letter : kept) {
            if (hashOf(letter) == hash)
                return cardsOfVersion(graph, graph.find(hash));
        }
        return std::nullopt;
    };
    const std::optional<QStringList> found
            = MergeBase::find(graph, nodeNamed(graph, a), nodeNamed(graph, b), cardsOf);
    QCOMPARE(found.has_value(), !base.isEmpty());
    if (found)
        QCOMPARE(*found, cardsOfVersion(graph, nodeNamed(graph, base)));
    QVERIFY(!MergeBase::find(graph, -1, nodeNamed(graph, b), cardsOf));
}

// Two merges of the same two sides share both: the base is those two
// merged on their own base, as git's recursive merge makes it, so that a
// card each side added stays added and the one both deleted stays gone.
void VersionGraphTest::crissCrossBaseIsTheMergeOfBothAncestors()
{
    const VersionGraph graph(history(QStringLiteral("A B<A C<A D<B,C E<C,B")));
    // B adds a card and leaves the rest alone; C edits one and deletes old. Merged on A, the edit,
    // the addition and the deletion all hold, which gives the three cards expected below.
    const QHash<QChar, QStringList> cards{
            {u'A', {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("old")}},
            {u'B',
             {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("old"),
              QStringLiteral("from B")}},
            {u'C', {QStringLiteral("one edited on C"), QStringLiteral("two")}},
    };
    int asked = 0;
    const MergeBase::CardsOf cardsOf = [&](quint64 hash) -> std::optional<QStringList> {
        ++asked;
        for (auto it = cards.begin(); it != cards.end(); ++it) {
            if (hashOf(it.key()) == hash)
                return it.value();
        }
        return std::nullopt;
    };
    const std::optional<QStringList> base
            = MergeBase::find(graph, nodeNamed(graph, QStringLiteral("D")),
                              nodeNamed(graph, QStringLiteral("E")), cardsOf);
    QVERIFY(base);
    QCOMPARE(*base,
             QStringList({QStringLiteral("one edited on C"), QStringLiteral("two"),
                          QStringLiteral("from B")}));
    QCOMPARE(*base, CardMerge::merge(cards[u'A'], cards[u'C'], cards[u'B']).cards);
    // Each version's cards are asked for once.
    QVERIFY2(asked <= graph.size(), qPrintable(QString::number(asked)));
}

// On random honest histories with random versions' cards kept, the base is
// made of the cards of kept versions both grew from, none of which has a
// kept version both grew from after it; and there is one exactly when some
// kept version is in both pasts.
void VersionGraphTest::mergeBaseIsKeptAndCommonOnRandomHistories()
{
    QRandomGenerator random(2929);
    for (int round = 0; round < 1500; ++round) {
        const QList<VersionRecord> records = randomRecords(random, false);
        const VersionGraph graph(records);
        QSet<quint64> kept;
        for (int node = 0; node < graph.size(); ++node) {
            // The draw is per node but cards are kept per hash, so one hit keeps every node with
            // the same bytes.
            if (random.bounded(2))
                kept.insert(graph.version(node).hash);
        }
        // The card's text names the hash, so a card found in the base tells which version it came
        // from.
        const auto cardName = [](quint64 hash) { return QStringLiteral("card %1").arg(hash); };
        const MergeBase::CardsOf cardsOf = [&](quint64 hash) -> std::optional<QStringList> {
            return kept.contains(hash) ? std::optional<QStringList>(QStringList{cardName(hash)})
                                       : std::nullopt;
        };
        for (int a = 0; a < graph.size(); ++a) {
            for (int b = 0; b < graph.size(); ++b) {
                // Found by asking descendsFrom() about each node. A version descends from itself,
                // so one of the two can be the base of both.
                QList<int> keptCommon;
                for (int node = 0; node < graph.size(); ++node) {
                    if (kept.contains(graph.version(node).hash) && graph.descendsFrom(a, node)
                        && graph.descendsFrom(b, node))
                        keptCommon.append(node);
                }
                const std::optional<QStringList> base = MergeBase::find(graph, a, b, cardsOf);
                QCOMPARE(base.has_value(), !keptCommon.isEmpty());
                if (!base)
                    continue;
                QVERIFY(!base->isEmpty());
                for (const QString &card : *base) {
                    const bool fromOne
                            = std::any_of(keptCommon.begin(), keptCommon.end(), [&](int node) {
                                  const bool named = card == cardName(graph.version(node).hash);
                                  // No kept common version grew from it.
                                  return named
                                          && std::none_of(keptCommon.begin(), keptCommon.end(),
                                                          [&](int other) {
                                                              // Another node with the same hash does not count as
                                                              // a nearer base: its cards are the same.
                                                              return graph.version(other).hash
                                                                      != graph.version(node).hash
                                                                      && graph.descendsFrom(other,
                                                                                            node);
                                                          });
                              });
                    QVERIFY2(fromOne,
                             qPrintable(QStringLiteral("round %1: %2").arg(round).arg(card)));
                }
            }
        }
    }
}

// Merges upon merges upon merges: however many nearest common ancestors
// each level has, the base comes within the levels and merges it allows.
void VersionGraphTest::deepCrissCrossesEndWithinBounds()
{
    QList<VersionRecord> records;
    // Eight levels of twelve versions above one root make 97 nodes, each version naming all twelve
    // of the level before. From one top version down to the first level there are 12 to the power
    // of 7, about 35.8 million, paths, so following each of them singly would take far too long.
    constexpr int Sides = 12;
    constexpr int Levels = 8;
    QList<VersionRef> previous{{1, 1}};
    for (int level = 1; level <= Levels; ++level) {
        QList<VersionRef> next;
        for (int side = 0; side < Sides; ++side) {
            // Hash and time are one number, level * 100 + side: side 5 of level 3 is 305. With
            // fewer than 100 sides no two versions meet, and each parent is older than its child.
            const VersionRef version{quint64(level * 100 + side), qint64(level * 100 + side)};
            records.append({version, previous});
            next.append(version);
        }
        previous = next;
    }
    const VersionGraph graph(records);
    int asked = 0;
    const MergeBase::CardsOf cardsOf = [&](quint64 hash) -> std::optional<QStringList> {
        ++asked;
        return QStringList{QString::number(hash)};
    };
    const int last = graph.find(previous.first());
    const int other = graph.find(previous.last());
    // The top versions 800 and 811 both name 700 to 711, and none of those is behind another, so
    // all twelve are nearest.
    QCOMPARE(graph.nearestCommonAncestors(last, other).size(), Sides);
    const std::optional<QStringList> base = MergeBase::find(graph, last, other, cardsOf);
    QVERIFY(base && !base->isEmpty());
    // At most one question per node, 97 here, though the same version is reached from many sides.
    QVERIFY2(asked <= graph.size(), qPrintable(QString::number(asked)));
}

QTEST_GUILESS_MAIN(VersionGraphTest)
#include "tst_versiongraph.moc"
