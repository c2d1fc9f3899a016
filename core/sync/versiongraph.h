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
// older than the child, else a root of its own that nothing else names.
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
    QList<int> nearestCommonAncestors(int a, int b) const;
};

#endif
