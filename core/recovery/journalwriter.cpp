#include "core/recovery/journal.h"

#include "core/base/statefolder.h"
#include "core/recovery/journalbackground.h"
#include "core/recovery/journalfiles.h"
#include "core/recovery/journalformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <optional>
#include <utility>

using namespace JournalFiles;
using namespace JournalFormat;

namespace {

// Small journals are not worth compacting: a rewrite would cost more than
// the records it saves.
constexpr qint64 SmallestCompactedJournal = 64 * 1024;

} // namespace

JournalWriter::JournalWriter()
    : m_background(std::make_unique<Background>([this] { takeOutcomes(); }))
{
}

JournalWriter::~JournalWriter()
{
    close();
}

Status JournalWriter::begin(const DeckCursor &cursor, bool replaceExisting, SnapshotOf what)
{
    // After a failed write the journal on disk is still this window's own,
    // and a fresh snapshot makes it whole again.
    if (m_lock) {
        writeSnapshot(cursor, what);
        return Status();
    }
    if (Status made = StateFolder::make(); made.failed())
        return made;
    const QString path = Journal::pathFor(cursor.deck().fileName());
    const QString lockPath = path + QStringLiteral(".lock");
    if (!isLockPathSafe(lockPath))
        return Status::failure(
                QCoreApplication::translate("Journal", "the lock %1 is not a regular file")
                        .arg(QDir::toNativeSeparators(lockPath)));
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError && holderIsAlive(*lock))
            return Status::failure(QCoreApplication::translate(
                "Journal", "another Zelk window keeps the journal of this deck"));
        return Status::failure(
                QCoreApplication::translate("Journal", "cannot write in the folder %1")
                        .arg(QDir::toNativeSeparators(StateFolder::path())));
    }
    if (!replaceExisting && QFileInfo::exists(path))
        return Status::failure(QCoreApplication::translate(
            "Journal", "an earlier journal of this deck is kept for recovery"));
    // Only a journal whose lock this writer holds is ever touched by it.
    m_lock = std::move(lock);
    m_path = path;
    writeSnapshot(cursor, what);
    return Status();
}

// Hands the background a copy of the deck that shares its text: taking it
// costs next to nothing, whatever the deck's size.
void JournalWriter::writeSnapshot(const DeckCursor &cursor, SnapshotOf what)
{
    Background::Job job;
    job.kind = Background::Job::Kind::Snapshot;
    job.path = m_path;
    job.largestSize = m_largestSize;
    SnapshotSource &source = job.source;
    const Deck &deck = cursor.deck();
    Deck::TextLengths lengths = deck.textLengths();
    if (what == SnapshotOf::Deck) {
        source.deck = deck.snapshot();
    } else {
        source.deck = deck.snapshotOfCardsOnDisk();
        lengths.cards = lengths.cardsOnDisk;
    }
    if (!source.deck.fileName.isEmpty())
        source.absolutePath = QFileInfo(source.deck.fileName).absoluteFilePath();
    source.bound = JournalFormat::snapshotBytesBound(source, lengths, what != SnapshotOf::Deck);
    source.place = cursor.place();
    // The update behind the snapshot counts as the record that follows it.
    source.changes = what == SnapshotOf::CardsOnDiskBeforeUpdate ? m_changes - 1 : m_changes;
    source.whenMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_pendingTyping.isEmpty())
        source.pendingTyping = frame(m_pendingTyping);
    m_bytesBehindSnapshot = source.pendingTyping.size();
    m_snapshotJob = m_background->enqueue(std::move(job));
    m_open = true;
}

void JournalWriter::append(const QByteArray &payload)
{
    Background::Job job;
    job.kind = Background::Job::Kind::Append;
    job.record = frame(payload);
    job.largestSize = m_largestSize;
    m_bytesBehindSnapshot += job.record.size();
    m_background->enqueue(std::move(job));
}

// Records a change that the cursor's deck holds already: behind the latest
// snapshot, or, when the record would take the journal past its largest
// size, as a fresh snapshot that holds the change too.
void JournalWriter::record(const DeckCursor &cursor, const QByteArray &payload)
{
    if (!fitsBehindSnapshot(RecordFrameBytes + payload.size())) {
        writeSnapshot(cursor);
        return;
    }
    append(payload);
    compactIfLarge(cursor);
}

// Whether a record fits behind the latest snapshot and the records handed
// over before it, with room left for one that drops the text being typed.
// Until the snapshot is written, it counts as large as it can be.
bool JournalWriter::fitsBehindSnapshot(qint64 recordBytes) const
{
    return m_background->snapshotBytesAtMost(m_snapshotJob) + m_bytesBehindSnapshot + recordBytes
            + TypingDroppedRecordBytes
            <= m_largestSize;
}

// Once the records behind the latest snapshot outgrow it, the journal is
// written anew as one snapshot; not before the snapshot's size is known.
void JournalWriter::compactIfLarge(const DeckCursor &cursor)
{
    const std::optional<qint64> snapshot = m_background->snapshotBytes(m_snapshotJob);
    if (snapshot && m_bytesBehindSnapshot > std::max(*snapshot, SmallestCompactedJournal))
        writeSnapshot(cursor);
}

void JournalWriter::takeOutcomes()
{
    const QList<Background::Outcome> outcomes = m_background->takeOutcomes();
    for (const Background::Outcome &outcome : outcomes) {
        if (outcome.job < m_snapshotJob || !m_lock)
            continue;
        // A journal that missed a change would recover a wrong deck: the
        // next change begins it anew with a snapshot.
        if (outcome.status.failed())
            m_open = false;
        if (m_outcomeHandler)
            m_outcomeHandler(outcome.status);
    }
}

void JournalWriter::setOutcomeHandler(std::function<void(const Status &)> handler)
{
    m_outcomeHandler = std::move(handler);
}

void JournalWriter::setLargestSize(qint64 bytes)
{
    m_largestSize = std::min(bytes, Journal::LargestSize);
}

Status JournalWriter::recordChange(const DeckCursor &cursor, const DeckChange &change)
{
    // The steps of a reload or a merge are kept as the deck they end in,
    // by the snapshot that VersionTaken brings.
    if (cursor.deck().takingVersion())
        return Status();
    ++m_changes;
    m_pendingTyping.clear();
    takeOutcomes();
    if (!m_open) {
        // The first change since the deck was read or written is mostly an
        // update: the journal begins with the cards on disk and records it.
        const bool behindCardsOnDisk = change.kind == DeckChange::Kind::Updated
                && cursor.deck().changesSinceDisk() == 1;
        if (!behindCardsOnDisk)
            return begin(cursor, false);
        if (Status begun = begin(cursor, false, SnapshotOf::CardsOnDiskBeforeUpdate);
            begun.failed())
            return begun;
    } else if (recordTypeOf(change.kind) == RecordType::Snapshot) {
        writeSnapshot(cursor);
        return Status();
    }
    PayloadWriter w(recordTypeOf(change.kind));
    w.add(qint32(change.index));
    if (recordHoldsText(change.kind))
        w.add(change.text);
    // Cards inserted together are one record of their own texts, however
    // long the deck they entered.
    if (change.kind == DeckChange::Kind::InsertedCards) {
        w.add(qint32(change.cards.size()));
        for (const QString &card : change.cards)
            w.add(card);
    }
    record(cursor, w.bytes);
    return Status();
}

Status JournalWriter::recordTyping(const DeckCursor &cursor, const QString &text)
{
    PayloadWriter w(RecordType::Typed);
    w.add(qint32(cursor.currentCard())).add(qint32(cursor.newCardPosition())).add(text);
    m_pendingTyping = w.bytes;
    takeOutcomes();
    if (!m_open)
        return begin(cursor, false,
                     cursor.deck().changesSinceDisk() == 0 ? SnapshotOf::CardsOnDisk
                                                           : SnapshotOf::Deck);
    record(cursor, w.bytes);
    return Status();
}

Status JournalWriter::recordTypingDropped()
{
    if (m_pendingTyping.isEmpty())
        return Status();
    m_pendingTyping.clear();
    takeOutcomes();
    // The journal keeps room for this record: no snapshot is needed.
    if (m_open)
        append(PayloadWriter(RecordType::TypingDropped).bytes);
    return Status();
}

Status JournalWriter::resume(const DeckCursor &cursor, int changes)
{
    close();
    m_changes = changes;
    m_pendingTyping.clear();
    return begin(cursor, true);
}

Status JournalWriter::flush()
{
    const Status whole = m_background->waitUntilDone();
    takeOutcomes();
    return m_lock ? whole : Status();
}

void JournalWriter::discard()
{
    if (m_lock) {
        m_background->dropWaiting();
        Background::Job closing;
        closing.kind = Background::Job::Kind::Close;
        m_background->enqueue(std::move(closing));
        (void)m_background->waitUntilDone();
        QFile::remove(m_path);
        // Unsynced, a power cut may bring the journal back: it then offers
        // changes that were saved or discarded, and the user says No.
        (void)StateFolder::syncFolder(StateFolder::path());
    }
    close();
}

void JournalWriter::close()
{
    if (m_lock) {
        Background::Job closing;
        closing.kind = Background::Job::Kind::Close;
        m_background->enqueue(std::move(closing));
    }
    (void)m_background->waitUntilDone();
    // What the writes of this journal met no longer matters to anyone.
    (void)m_background->takeOutcomes();
    m_lock.reset();
    m_path.clear();
    m_open = false;
    m_changes = 0;
    m_pendingTyping.clear();
}
