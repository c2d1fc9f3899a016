#ifndef ZELK_JOURNAL_H
#define ZELK_JOURNAL_H

#include "core/base/status.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLockFile;

// The recovery journal: while a deck has unsaved changes, each change is
// appended to a small file of its own and synced to disk, so that a crash,
// a killed process or a power cut loses at most the text typed in the last
// moments. Saving the deck as a cardfile or discarding its changes removes
// the journal; nothing else does.
//
// The file is a text header line "ZELK-JOURNAL <version>" and then records,
// each its payload's length and CRC-32 (both 32-bit little-endian) and the
// payload. The first record is a snapshot of the whole deck, of where the
// window stood in it and of the cards as the cardfile held them, the base of
// a later merge; each later one is one change. When the changes outgrow the
// snapshot, would take the journal past its largest size, or the deck is
// reset, the journal is rewritten as a single new snapshot.
//
// Reading a journal is in journal.cpp, its bytes in journalformat.* and
// journalsnapshot.*, its names and lock in journalfiles.*, and the writer in
// journalwriter.cpp with its thread in journalbackground.*. How a recovered
// deck meets its cardfile as it is now is the sync policy's (SyncPlan).
namespace Journal {

// Format 2 keeps a file's content hash that is the same in every run;
// format 3 keeps the cards as last read or written as well; format 4 has a
// record of several cards inserted at once; format 5 keeps the versions the
// deck was merged from besides the cards on disk.
constexpr int FormatVersion = 5;
constexpr int FirstStableHashVersion = 2;
constexpr int FirstReadableVersion = 1;

// The most bytes a journal takes: the writer never writes more, and the
// reader, which holds the whole file in memory, refuses a larger one. The
// snapshot of the largest cardfile just read fits even when each of its
// bytes takes three in UTF-8 (an 8-bit character beyond ASCII, or a byte of
// a UTF-8 file that is no UTF-8 and reads as U+FFFD), as long as its cards
// average five bytes or more, and leaves room for the changes behind it;
// and any record that fits fits its 32-bit length.
constexpr qint64 LargestSize = 4 * LargestCardfileSize;

// The journal of a cardfile, in the state folder, named from its absolute
// path; an empty name gives the journal of the untitled deck.
QString pathFor(const QString &cardfile);
// Where an earlier version of Zelk kept the journal of the cardfile (named
// after the path as given, links unresolved), when that is another name.
QString formerPathFor(const QString &cardfile);
// The journals of the cardfile that were kept for later, the latest first.
QStringList keptFor(const QString &cardfile);
// Keeps a journal for later under a name of its own beside it, so that a
// new journal can begin; it is offered again whenever its cardfile is
// opened, until the user recovers or discards it. Returns the new path, or
// an empty string when it could not be renamed.
QString keep(const QString &journalPath);

// What a journal on disk holds.
struct Contents
{
    enum class Status {
        Missing,      // no journal
        Recoverable,  // deck holds the deck as it was
        Unreadable,   // not a journal, or its first record is damaged
        OtherVersion, // written by another version of Zelk
    };
    Status status = Status::Missing;
    QString errorString; // why it is unreadable
    int version = 0;     // the format version its header names

    // The deck with every recorded change, the text being typed included,
    // and where the window stood in it.
    Deck deck;
    // The journal kept the cards as the cardfile held them when they were
    // last read or written, deck.cardsOnDisk(). Journals before format 3
    // did not, nor does one of a deck imported from a vCard file or read
    // from a cardfile that held no card.
    bool knowsCardsOnDisk = false;
    DeckCursor::Place place;
    // The absolute path of the cardfile it belongs to; empty for the untitled deck.
    QString cardfile;
    // Changes recorded since the journal began, the card being typed counting as one.
    int changes = 0;
    QDateTime lastChange;
    // Bytes at the end that did not form a whole, sound record (power lost
    // in the middle of a write) and were dropped.
    qint64 droppedBytes = 0;
};

// A journal larger than largestSize is unreadable.
Contents read(const QString &journalPath, qint64 largestSize = LargestSize);
Contents decode(QByteArrayView bytes);

// Moves a journal that cannot be used out of the way under a new name in
// the same folder, never deleting it. Returns the new path, or an empty
// string when it could not be moved.
QString setAside(const QString &journalPath);

// True while another process that is still running keeps the journal.
bool isInUse(const QString &journalPath);

// Called by the writer's background thread just before it writes a
// snapshot. Tests hold the thread there to see that nobody waits for it.
using SnapshotHook = void (*)();
void setSnapshotHook(SnapshotHook hook);

} // namespace Journal

// Keeps the journal of one window's deck. The calls return at once: the
// disk work (a snapshot of a large deck takes seconds) is done in order by a
// thread of the writer's own, each record written and synced. A failure that
// only the disk work meets goes to the outcome handler on the owner's thread,
// and the next change begins the journal anew with a snapshot.
class JournalWriter
{
public:
    JournalWriter();
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // A journal is being kept: begun, and no write has failed since.
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }

    // Records a change of the cursor's deck, made just now; a reset is
    // recorded as a fresh snapshot. When no journal is open, this begins one
    // with a snapshot of the deck. A failure says why nothing can be written.
    Status recordChange(const DeckCursor &cursor, const DeckChange &change);
    // Records the text being typed into the card on display (or into a new
    // card) that is not yet stored in the deck.
    Status recordTyping(const DeckCursor &cursor, const QString &text);
    // The text recorded as being typed went away without being stored.
    Status recordTypingDropped();
    // Begins the journal of a deck recovered from it, with the number of
    // changes the recovery found.
    Status resume(const DeckCursor &cursor, int changes);

    // Waits until everything recorded so far is on disk, and hands what the
    // background writes met to the outcome handler. A failure when the
    // journal on disk lacks a change because a write failed.
    Status flush();
    // The changes are saved or discarded: the journal goes. Records still
    // waiting are dropped; nothing touches the file afterwards.
    void discard();
    // Stops keeping the journal once everything recorded is on disk; the
    // file stays for a later recovery.
    void close();

    // Told, on the thread that owns the writer, when a background write
    // failed, and when a snapshot was written (so that the journal is whole
    // again). Outcomes that a later snapshot makes moot are not told.
    void setOutcomeHandler(std::function<void(const Status &)> handler);

    // The most bytes the journal may take: Journal::LargestSize, unless a
    // test makes it smaller. Before the records behind the snapshot would
    // take the journal past it, the journal is written anew as one snapshot.
    // A snapshot that would not fit is not written: the journal on disk
    // stays as it was, and the outcome handler hears that the deck is too
    // large.
    void setLargestSize(qint64 bytes);

private:
    class Background;
    struct SnapshotSource;

    // What a snapshot holds: the deck as it is, or its cards on disk, when
    // the deck holds those or one update behind them (then recorded after
    // the snapshot): a list the deck never writes into, so that the deck's
    // next store copies no list however long the snapshot takes to write.
    enum class SnapshotOf { Deck, CardsOnDisk, CardsOnDiskBeforeUpdate };
    Status begin(const DeckCursor &cursor, bool replaceExisting,
                 SnapshotOf what = SnapshotOf::Deck);
    void writeSnapshot(const DeckCursor &cursor, SnapshotOf what = SnapshotOf::Deck);
    void append(const QByteArray &payload);
    void record(const DeckCursor &cursor, const QByteArray &payload);
    bool fitsBehindSnapshot(qint64 recordBytes) const;
    void compactIfLarge(const DeckCursor &cursor);
    void takeOutcomes();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_open = false;
    int m_changes = 0;
    // The latest typing record while its text is not yet stored, to carry
    // over into a compacted journal.
    QByteArray m_pendingTyping;
    // The job that writes the latest snapshot; outcomes of earlier ones are moot.
    quint64 m_snapshotJob = 0;
    // The bytes of the records handed over behind that snapshot.
    qint64 m_bytesBehindSnapshot = 0;
    qint64 m_largestSize = Journal::LargestSize;
    std::function<void(const Status &)> m_outcomeHandler;
    std::unique_ptr<Background> m_background;
};

#endif
