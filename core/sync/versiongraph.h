#ifndef ZELK_VERSIONGRAPH_H
#define ZELK_VERSIONGRAPH_H

#include "core/sync/versionrecord.h"

#include <QHash>
#include <QList>

// The versions of a cardfile and which grew from which, from the records
// of every machine's lineage and of this Zelk's own history. A version is a
// node; records of one version (the same hash and time) from several
// sources are one node. A parent named by a record is the node of exactly
// that hash and time when there is one, else the newest node of that hash
// older than the child, else the oldest node of that hash that no record
// gives parents (a version known only as read, by a machine that read it
// after another made a version from it), else one root for all records
// that name those bytes so, at the earliest time named. A version is never
// its own parent.
// Our own: a few walks over a few hundred nodes want no graph library (Boost.Graph) to build for.
class VersionGraph
{
public:
    VersionGraph() = default;
    explicit VersionGraph(const QList<VersionRecord> &records);

    int size() const;
    VersionRef version(int node) const;
    QList<int> parents(int node) const;

    // The newest node of the hash, or -1: the same bytes may stand at
    // several places in the lineage, and the newest is the one a file that
    // holds them now stands for.
    int find(quint64 hash) const;
    // The node of exactly this version, or -1.
    int find(const VersionRef &version) const;

    // Whether node grew from ancestor, or is it.
    bool descendsFrom(int node, int ancestor) const;
    // The versions both grew from that no other such version grew from:
    // one, several after criss-cross merges, none when they share no past.
    // The newest first.
    QList<int> nearestCommonAncestors(int a, int b) const;
    // Those of the nodes that none of the others grew from, the newest
    // first, each once.
    QList<int> nearestOf(const QList<int> &nodes) const;

private:
    // Records can be forged, so every walk through the graph is a loop over
    // marks, never a recursion, and ends on a cycle too.
    int nodeOf(const VersionRef &version);
    int parentFor(const VersionRef &parent, qint64 childTime) const;
    void addParent(int child, int parent);
    void sortByTime();
    // Marks every node reached from the starts through parents, the starts
    // themselves included.
    QList<bool> reached(const QList<int> &starts) const;
    bool isNode(int node) const { return node >= 0 && node < m_versions.size(); }
    QList<int> newestFirst(QList<int> nodes) const;

    QList<VersionRef> m_versions;
    QList<QList<int>> m_parents;
    // Whether a record names parents of the node: a version known only as
    // read names none.
    QList<bool> m_withParents;
    QHash<VersionRef, int> m_nodes;
    // The nodes of each hash, the oldest first.
    QHash<quint64, QList<int>> m_byHash;
};

#endif
