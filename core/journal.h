#ifndef ZELK_JOURNAL_H
#define ZELK_JOURNAL_H

#include "core/deck.h"
#include "core/deckcursor.h"
#include "core/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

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
// payload. The first record is a snapshot of the whole deck and of where the
// window stood in it; each later one is one change. When the changes
// outgrow the snapshot, or the deck is reset, the journal is rewritten as a
// single new snapshot.
namespace Journal {

// Format 2 keeps a file's content hash that is the same in every run.
constexpr int FormatVersion = 2;
constexpr int FirstReadableVersion = 1;

// The journal of a cardfile, in the state folder, named from its absolute
// path; an empty name gives the journal of the untitled deck.
QString pathFor(const QString &cardfile);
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

Contents read(const QString &journalPath);
Contents decode(QByteArrayView bytes);

// Moves a journal that cannot be used out of the way under a new name in
// the same folder, never deleting it. Returns the new path, or an empty
// string when it could not be moved.
QString setAside(const QString &journalPath);

// True while another process that is still running keeps the journal.
bool isInUse(const QString &journalPath);

} // namespace Journal

// Keeps the journal of one window's deck. Every call does its disk work
// before it returns: one small record, written and synced.
class JournalWriter
{
public:
    JournalWriter();
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }

    // Records a change of the cursor's deck, made just now; a reset is
    // recorded as a fresh snapshot. When no journal is open, this begins one
    // with a snapshot of the deck. A failure says why nothing could be written.
    Status recordChange(const DeckCursor &cursor, const DeckChange &change);
    // Records the text being typed into the card on display (or into a new
    // card) that is not yet stored in the deck.
    Status recordTyping(const DeckCursor &cursor, const QString &text);
    // The text recorded as being typed went away without being stored.
    Status recordTypingDropped();
    // Begins the journal of a deck recovered from it, with the number of
    // changes the recovery found.
    Status resume(const DeckCursor &cursor, int changes);

    // The changes are saved or discarded: the journal goes.
    void discard();
    // Stops keeping the journal; the file stays for a later recovery.
    void close();

    qint64 size() const { return m_file.isOpen() ? m_file.size() : 0; }

private:
    Status begin(const DeckCursor &cursor, bool replaceExisting);
    Status append(const QByteArray &payload);
    Status writeSnapshot(const DeckCursor &cursor);
    Status compactIfLarge(const DeckCursor &cursor);
    Status failed(const Status &status);

    QString m_path;
    QFile m_file;
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_snapshotBytes = 0;
    int m_changes = 0;
    // The latest typing record while its text is not yet stored, to carry
    // over into a compacted journal.
    QByteArray m_pendingTyping;
};

#endif
