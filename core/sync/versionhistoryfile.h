#ifndef ZELK_VERSIONHISTORYFILE_H
#define ZELK_VERSIONHISTORYFILE_H

#include "core/sync/versionhistory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

// The version history file of a cardfile (see VersionHistory): what it
// holds, how it is laid out and what it tells of the versions, apart from
// where it is kept.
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
// The history in bytes laid out as above, or nothing when they are not
// such a file, hold more saves or card sets than are kept, or are larger
// than a history file can be.
std::optional<History> decode(QByteArrayView bytes);

// What the remembered saves of a history tell of the versions: which ones
// each was made from, and whose cards are kept. The answers of
// VersionHistory::grewFrom and VersionHistory::commonBase.
class Lineage
{
public:
    explicit Lineage(History history);

    // Whether this Zelk wrote the version, so that it knows what it grew from.
    bool isKnown(quint64 version) const { return m_parents.contains(version); }

    // Whether the version newer grew from the version older, or is it.
    bool grewFrom(quint64 newer, quint64 older) const;

    struct Base
    {
        quint64 version = 0;
        QStringList cards;
    };
    // The version that a and b both grew from whose cards a merge of the two
    // starts from, by the rules of VersionHistory::commonBase, with its cards.
    std::optional<Base> commonBase(quint64 a, quint64 b) const;

private:
    // The version and every version it grew from, each with the fewest saves
    // between them.
    QHash<quint64, int> ancestry(quint64 version) const;
    // The kept cards of a version, the latest kept if there are several.
    std::optional<Base> keptCardsOf(quint64 version) const;
    // Of the versions in the ancestry whose cards are kept, the one furthest
    // back; never the version the ancestry starts from.
    std::optional<Base> oldestKeptCards(const QHash<quint64, int> &ancestry) const;

    History m_history;
    QHash<quint64, QList<quint64>> m_parents; // in the order of the saves
};

} // namespace VersionHistoryFile

#endif
