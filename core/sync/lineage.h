#ifndef ZELK_LINEAGE_H
#define ZELK_LINEAGE_H

#include "core/base/status.h"
#include "core/sync/versionrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The lineage of a cardfile that every machine sharing its folder can see:
// for each version a Zelk wrote, its content hash and the versions it was
// made from. Hashes only: no card text leaves the state folder.
//
// It lives in the folder ".zelk" beside the cardfile, one file per machine
// and cardfile ("<cardfile name>.<machine id>.lineage"; where that would
// pass the 255 bytes of a file name, the hex SHA-256 of the cardfile name
// stands for the name), so that no two machines ever write the same file
// and a sync program never makes a conflict copy of one. Each holds the
// newest KeptRecords records of its machine. The folder is written by
// others, so a file is read only when it is the user's own regular file,
// no larger than LargestFile, at most MostFiles of them (the newest), and
// one that is damaged is passed over.
// No lineage is kept in a git work tree: git knows the base of a merge.
// Our own format: lines of hex and decimal numbers, read strictly so that each has one spelling.
namespace Lineage {

constexpr int KeptRecords = 256;
constexpr int MostParents = 16;
constexpr qint64 LargestFile = 64 * 1024;
constexpr int MostFiles = 64;

// Whether a lineage is kept for the cardfile: not inside a git work tree.
bool isKeptFor(const QString &cardfile);

QByteArray encode(const QList<VersionRecord> &records);
// The records in bytes laid out as encode() writes them; nothing when the
// bytes are not a lineage file.
std::optional<QList<VersionRecord>> decode(QByteArrayView bytes);

// Every machine's records for the cardfile that may be used.
QList<VersionRecord> readAll(const QString &cardfile);

// Adds a record to this machine's lineage file for the cardfile (machineId
// as StateFolder::machineId() makes it), dropping the oldest beyond
// KeptRecords or LargestFile and the parents beyond MostParents. The file
// is replaced as a whole; one that is not the user's own regular file is
// replaced unread. Nothing is written where no lineage is kept.
Status append(const QString &cardfile, const QString &machineId, const VersionRecord &record);

} // namespace Lineage

#endif
