#ifndef ZELK_VERSIONHISTORYFILE_H
#define ZELK_VERSIONHISTORYFILE_H

#include "core/versionhistory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <optional>

// The version history file of a cardfile (see VersionHistory): what it
// holds and how it is laid out, apart from where it is kept.
//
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
namespace VersionHistoryFile {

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

constexpr qsizetype HeaderSize = 16; // "ZELK-VERSIONS 1\n"
constexpr qsizetype FrameSize = 16;
// The most a history file can hold; anything larger is not one.
constexpr qint64 LargestFile = HeaderSize + FrameSize + 4
        + VersionHistory::KeptVersions * 16 + 4 + VersionHistory::KeptCardSets * 16
        + VersionHistory::LargestKeptCards;

QByteArray encodeCards(const QStringList &cards);
QStringList decodeCards(QByteArrayView bytes);

QByteArray encode(const History &history);
std::optional<History> decode(QByteArrayView bytes);

} // namespace VersionHistoryFile

#endif
