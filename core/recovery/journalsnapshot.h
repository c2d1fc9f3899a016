#ifndef ZELK_JOURNALSNAPSHOT_H
#define ZELK_JOURNALSNAPSHOT_H

#include "core/base/status.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/recovery/journal.h"
#include "core/recovery/journalformat.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The snapshot record that begins every journal: the whole deck, where the
// window stood in it, and the cards as the cardfile held them, written into
// the file a piece at a time and read back whole.
namespace JournalFormat {

// A deck tied to a cardfile whose cards on disk are none is one whose cards
// on disk are unknown: imported from a vCard file, or recovered from a
// journal that did not keep them. An empty cardfile looks the same and is
// taken for one of those: a merge on an empty base would keep every card
// twice, and without a base the file is merged by hand instead.
bool knowsCardsOnDisk(const Deck::Snapshot &s);

// For each card on disk, the index of a card of the deck that shares its
// text (the very same string, not merely an equal one), looked for where
// identicalCards looks first, or -1. Only pointers are compared, so that
// this costs little even for a large deck on the owner's thread.
QList<int> sharedCards(const QStringList &cards, const QStringList &cardsOnDisk);

// What a snapshot record is written from.
struct SnapshotRecord
{
    Deck::Snapshot deck;
    // The cardfile's, as it was when the snapshot was taken.
    QString absolutePath;
    // sharedCards() of the cards on disk, when the snapshot keeps them: a
    // card found there is written as an index whatever identicalCards finds.
    QList<int> sharedOnDisk;
    DeckCursor::Place place;
    int changes = 0;
    qint64 whenMs = 0;
};

// The fewest and the most bytes a snapshot record can take in a journal,
// with the header line in front, found without encoding it.
struct SizeRange
{
    qint64 least = 0;
    qint64 most = 0;
};

SizeRange snapshotSizeRange(const SnapshotRecord &r);

// No fewer bytes than snapshotSizeRange() gives at most, found in no time
// from the record's counts and the deck's text lengths (those of the lists
// the record holds): what the owner reckons with until the exact range is
// known. Where the record's cards are its cards on disk, each of those is
// known to be written as an index.
qint64 snapshotBytesBound(const SnapshotRecord &r, const Deck::TextLengths &lengths,
                          bool cardsAreCardsOnDisk);

// Writes the snapshot record into the file as it encodes it, a piece at a
// time, so that a large deck is never held twice in memory; the frame's
// length and checksum go in front once they are known. Gives the record's
// size, or why the file could not be written; a record that would take more
// than largestRecord bytes is not written to its end, and the deck is then
// too large for a journal of largestSize.
Status writeSnapshotRecord(QFile &file, const SnapshotRecord &r, qint64 largestRecord,
                           qint64 largestSize, qint64 *recordBytes);

bool readSnapshot(PayloadReader &r, Journal::Contents *contents);

} // namespace JournalFormat

#endif
