#ifndef ZELK_VERSIONRECORD_H
#define ZELK_VERSIONRECORD_H

#include <QHashFunctions>
#include <QList>
#include <QtGlobal>

// A version of a cardfile as some Zelk wrote or read it: the content hash
// of its bytes (Fingerprint::contentHash, the same on every machine) and
// when that Zelk took it, in milliseconds since the epoch (UTC). The same
// bytes can come back later (a deletion that restores an earlier version
// exactly), so a version is told apart by both.
struct VersionRef
{
    quint64 hash = 0;
    qint64 time = 0;

    friend bool operator==(const VersionRef &a, const VersionRef &b)
    {
        return a.hash == b.hash && a.time == b.time;
    }
    friend bool operator!=(const VersionRef &a, const VersionRef &b) { return !(a == b); }
    friend size_t qHash(const VersionRef &ref, size_t seed = 0)
    {
        return qHashMulti(seed, ref.hash, ref.time);
    }
};

// One step of a cardfile's lineage: a version and the versions it was made
// from (one for a save, two or more for a merge, none for a version first
// read from a file that no Zelk is known to have written).
struct VersionRecord
{
    VersionRef version;
    QList<VersionRef> parents;
};

#endif
