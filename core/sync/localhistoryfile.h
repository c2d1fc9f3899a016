#ifndef ZELK_LOCALHISTORYFILE_H
#define ZELK_LOCALHISTORYFILE_H

#include "core/sync/localhistory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <optional>

// The two kinds of file of a local history (see LocalHistory), as bytes,
// apart from where they are kept. Each is a header line, the payload's
// length and XXH64 (both 64-bit little-endian), and the payload:
//
// The index, "ZELK-HISTORY 1":
//   u32 count, then per entry, the oldest first:
//     u64 hash, i64 time, u8 count and per parent u64 hash, i64 time,
//     u8 kind, i64 card count, u8 whether its cards are kept (0 or 1)
//
// A card set, "ZELK-CARDS 1":
//   u32 count, then per card u32 length and UTF-8
//
// A file is written whole under a temporary name and then renamed, so the
// checksum only catches damage from outside; every count and length is
// checked against the bytes that are there all the same.
namespace LocalHistoryFile {

constexpr int MostParents = 16;
constexpr qsizetype FrameSize = 16;
// The header and the frame before an index's payload.
qsizetype indexHeaderSize();
// The header and the frame before a card set's payload.
qsizetype cardSetHeaderSize();

// The most an index of that many entries can take; anything larger is not one.
qint64 largestIndex(int keptEntries);

QByteArray encodeIndex(const QList<LocalHistory::Entry> &entries);
// The entries of an index laid out as above, or nothing when the bytes are
// not one or hold more than keptEntries entries.
std::optional<QList<LocalHistory::Entry>> decodeIndex(QByteArrayView bytes, int keptEntries);

// The size of the card set file of these cards, or nothing when its
// payload would take more than largest bytes. Cheap for a deck far past
// the limit: its strings' lengths alone tell.
std::optional<qint64> cardSetSize(const QStringList &cards, qint64 largest);
// The card set file, in a buffer of the size cardSetSize() gave.
QByteArray encodeCardSet(const QStringList &cards, qint64 size);
// The cards of a card set file, or nothing when the bytes are not one or
// its payload is larger than largest.
std::optional<QStringList> decodeCardSet(QByteArrayView bytes, qint64 largest);
// The payload's length that the first cardSetHeaderSize() bytes of a card
// set file give, or nothing when they are no card set's.
std::optional<qint64> cardSetPayloadLength(QByteArrayView head);

} // namespace LocalHistoryFile

#endif
