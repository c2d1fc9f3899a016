#include "core/journal.h"

#include "core/filewrite.h"
#include "core/journalfiles.h"
#include "core/journalformat.h"
#include "core/journalsnapshot.h"
#include "core/statefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <iterator>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace JournalFiles;
using namespace JournalFormat;

namespace {

// Small journals are not worth compacting: a rewrite would cost more than
// the records it saves.
constexpr qint64 SmallestCompactedJournal = 64 * 1024;

std::atomic<Journal::SnapshotHook> snapshotHook{nullptr};

} // namespace

// What a snapshot is made of, taken in no time on the owner's thread: the
// lists share their text with the deck.
struct JournalWriter::SnapshotSource : SnapshotRecord
{
    // The typing record to write behind the snapshot, if any.
    QByteArray pendingTyping;
    // How large the snapshot record can be, with the header line in front:
    // reckoned once, by whichever thread needs it first.
    bool sized = false;
    SizeRange size;
};

namespace Journal {

void setSnapshotHook(SnapshotHook hook)
{
    snapshotHook = hook;
}

} // namespace Journal

// The writer's disk work, done job by job in the order given, on a thread of
// its own. A job that fails leaves the journal closed: the records behind it
// are dropped, as a journal that missed a change would recover a wrong deck,
// until a snapshot makes the journal whole again.
class JournalWriter::Background
{
public:
    struct Job
    {
        enum class Kind { Snapshot, Append, Close };
        Kind kind = Kind::Append;
        quint64 number = 0;
        QString path;          // the journal, for a snapshot
        SnapshotSource source; // for a snapshot
        QByteArray record;     // a whole framed record, for an append
        qint64 largestSize = Journal::LargestSize; // of the journal, for either
    };
    // A failed job, or a snapshot written.
    struct Outcome
    {
        quint64 job = 0;
        Status status;
    };

    // deliver runs on the owner's thread whenever outcomes wait there.
    explicit Background(std::function<void()> deliver)
        : m_deliver(std::move(deliver))
    {
    }

    ~Background()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_stopping = true;
            m_jobsWaiting.wakeAll();
        }
        if (m_thread)
            m_thread->wait();
    }

    // The job's number; later jobs have larger ones. A snapshot takes the
    // place of a snapshot still waiting and of the records behind that one,
    // which it holds as well.
    quint64 enqueue(Job job)
    {
        // Moot jobs, and with them their copies of the deck, go once the
        // lock is released.
        std::deque<Job> moot;
        QMutexLocker lock(&m_mutex);
        job.number = ++m_lastNumber;
        if (job.kind == Job::Kind::Snapshot) {
            const auto waiting = std::find_if(m_jobs.rbegin(), m_jobs.rend(), [](const Job &queued) {
                return queued.kind == Job::Kind::Snapshot;
            });
            if (waiting != m_jobs.rend()) {
                const auto first = std::prev(waiting.base());
                std::move(first, m_jobs.end(), std::back_inserter(moot));
                m_jobs.erase(first, m_jobs.end());
            }
        }
        m_jobs.push_back(std::move(job));
        if (!m_thread) {
            m_thread.reset(QThread::create([this] { run(); }));
            m_thread->start();
        }
        m_jobsWaiting.wakeAll();
        return m_lastNumber;
    }

    // Jobs not yet begun are dropped.
    void dropWaiting()
    {
        QMutexLocker lock(&m_mutex);
        m_jobs.clear();
    }

    // Waits until every job is done. A failure when the journal on disk
    // lacks a change because a write failed.
    Status waitUntilDone()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_jobs.empty() || m_working)
            m_allDone.wait(&m_mutex);
        return m_whole;
    }

    QList<Outcome> takeOutcomes()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_outcomes, {});
    }

    // The size of the snapshot that the job wrote, its header included,
    // once the job is done and no later snapshot has been written.
    std::optional<qint64> snapshotBytes(quint64 job) const
    {
        if (m_snapshotJobDone != job)
            return std::nullopt;
        return m_snapshotBytes.load();
    }

    // The most bytes that the job's snapshot takes, its header included: its
    // size once written, and until then as many as it can take. For a
    // snapshot still waiting, the calling thread reckons that itself.
    qint64 snapshotBytesAtMost(quint64 job)
    {
        QMutexLocker lock(&m_mutex);
        if (const std::optional<qint64> written = snapshotBytes(job))
            return *written;
        if (m_snapshotBegun == job)
            return m_snapshotBegunBytes;
        for (Job &queued : m_jobs) {
            if (queued.number == job) {
                reckonSize(queued.source);
                return queued.source.size.most;
            }
        }
        // Dropped: nothing is written behind it.
        return 0;
    }

private:
    void run()
    {
        QMutexLocker lock(&m_mutex);
        for (;;) {
            while (m_jobs.empty() && !m_stopping)
                m_jobsWaiting.wait(&m_mutex);
            if (m_jobs.empty())
                return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_working = true;
            // Under the lock, so that the owner finds a snapshot either
            // waiting or reckoned.
            if (job.kind == Job::Kind::Snapshot) {
                reckonSize(job.source);
                m_snapshotBegun = job.number;
                m_snapshotBegunBytes = job.source.size.most;
            }
            lock.unlock();
            const std::optional<Status> outcome = perform(job);
            const quint64 number = job.number;
            const bool closed = job.kind == Job::Kind::Close;
            // The copy of the deck goes here, not under the lock.
            job = Job();
            lock.relock();
            m_working = false;
            if (outcome) {
                m_whole = *outcome;
                m_outcomes.append(Outcome{number, *outcome});
                QMetaObject::invokeMethod(&m_receiver, m_deliver, Qt::QueuedConnection);
            } else if (closed) {
                m_whole = Status();
            }
            if (m_jobs.empty())
                m_allDone.wakeAll();
        }
    }

    // A pass over the sizes and places of the snapshot's cards, not over
    // their text.
    static void reckonSize(SnapshotSource &source)
    {
        if (source.sized)
            return;
        if (knowsCardsOnDisk(source.deck))
            source.sharedOnDisk = sharedCards(source.deck.cards, source.deck.cardsOnDisk);
        source.size = snapshotSizeRange(source);
        source.sized = true;
    }

    // What the owner is to be told of the job: a failure, or a snapshot written.
    std::optional<Status> perform(const Job &job)
    {
        switch (job.kind) {
        case Job::Kind::Snapshot: {
            if (const Journal::SnapshotHook hook = snapshotHook.load())
                hook();
            const Status written = writeSnapshot(job);
            if (written.failed())
                m_file.close();
            m_snapshotJobDone = job.number;
            return written;
        }
        case Job::Kind::Append: {
            if (!m_file.isOpen())
                return std::nullopt;
            const Status appended = append(job.record, job.largestSize);
            if (appended.ok())
                return std::nullopt;
            m_file.close();
            return appended;
        }
        case Job::Kind::Close:
            m_file.close();
            break;
        }
        return std::nullopt;
    }

    // Writes the journal anew as one snapshot, safely: a new file is written
    // and synced, then renamed over the old one, so that a crash at any
    // moment leaves either the old journal or the new one whole.
    // A snapshot that would take the journal past its largest size, with
    // room for the record that drops the text being typed, is not written.
    Status writeSnapshot(const Job &job)
    {
        m_file.close();
        m_snapshotBytes = 0;
        const QString fresh = job.path + QStringLiteral(".new");
        QFile::remove(fresh);
        const SnapshotSource &source = job.source;
        const QByteArray header = headerLine();
        const qint64 largestRecord = job.largestSize - TypingDroppedRecordBytes
                - source.pendingTyping.size() - header.size();
        if (source.size.least - header.size() > largestRecord)
            return Status::failure(tooLargeReason(job.largestSize));
        QFile file(fresh);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return Status::failure(file.errorString());
        qint64 record = 0;
        Status written = FileWrite::writeAll(file, header);
        if (written.ok())
            written = writeSnapshotRecord(file, source, largestRecord, job.largestSize, &record);
        if (written.ok())
            written = FileWrite::writeAll(file, source.pendingTyping);
        if (written.ok())
            written = FileWrite::syncData(file);
        if (written.failed()) {
            file.close();
            QFile::remove(fresh);
            return written;
        }
        file.close();
#ifdef Q_OS_UNIX
        if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(job.path).constData())
            != 0) {
            const QString reason = qt_error_string(errno);
            QFile::remove(fresh);
            return Status::failure(reason);
        }
#else
        QFile::remove(job.path);
        if (!QFile::rename(fresh, job.path))
            return Status::failure(
                    QCoreApplication::translate("Journal", "Cannot rename %1").arg(fresh));
#endif
        Q_ASSERT(header.size() + record >= source.size.least
                 && header.size() + record <= source.size.most);
        // The journal is whole on disk already; a folder that cannot be
        // synced only risks its new name in a power cut, as the old one
        // stays valid.
        (void)StateFolder::syncFolder(QFileInfo(job.path).absolutePath());
        m_snapshotBytes = header.size() + record;
        m_recordBytes = source.pendingTyping.size();
        m_file.setFileName(job.path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return Status::failure(m_file.errorString());
        return Status();
    }

    // The writer takes care that records fit; a record that does not is
    // refused all the same, as the reader would refuse the journal.
    Status append(const QByteArray &record, qint64 largestSize)
    {
        if (m_snapshotBytes + m_recordBytes + record.size() > largestSize)
            return Status::failure(tooLargeReason(largestSize));
        Status appended = FileWrite::writeAll(m_file, record);
        if (appended.ok())
            appended = FileWrite::syncData(m_file);
        if (appended.ok())
            m_recordBytes += record.size();
        return appended;
    }

    // Shared with the thread, under the mutex.
    QMutex m_mutex;
    QWaitCondition m_jobsWaiting;
    QWaitCondition m_allDone;
    std::deque<Job> m_jobs;
    quint64 m_lastNumber = 0;
    bool m_working = false;
    bool m_stopping = false;
    QList<Outcome> m_outcomes;
    Status m_whole;
    // The snapshot being written or written last, and how large it can be.
    quint64 m_snapshotBegun = 0;
    qint64 m_snapshotBegunBytes = 0;

    // Posted to on the owner's thread; it goes after the thread has ended,
    // and with it any delivery still waiting.
    std::function<void()> m_deliver;
    QObject m_receiver;
    std::unique_ptr<QThread> m_thread;

    // The thread's own; the size of the latest snapshot and the job that
    // wrote it are read by the owner as well.
    QFile m_file;
    qint64 m_recordBytes = 0;
    std::atomic<qint64> m_snapshotBytes{0};
    std::atomic<quint64> m_snapshotJobDone{0};
};

JournalWriter::JournalWriter()
    : m_background(std::make_unique<Background>([this] { takeOutcomes(); }))
{
}

JournalWriter::~JournalWriter()
{
    close();
}

Status JournalWriter::begin(const DeckCursor &cursor, bool replaceExisting)
{
    // After a failed write the journal on disk is still this window's own,
    // and a fresh snapshot makes it whole again.
    if (m_lock) {
        writeSnapshot(cursor);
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
    writeSnapshot(cursor);
    return Status();
}

// Hands the background a copy of the deck that shares its text: taking it
// costs next to nothing, whatever the deck's size.
void JournalWriter::writeSnapshot(const DeckCursor &cursor)
{
    Background::Job job;
    job.kind = Background::Job::Kind::Snapshot;
    job.path = m_path;
    job.largestSize = m_largestSize;
    SnapshotSource &source = job.source;
    source.deck = cursor.deck().snapshot();
    if (!source.deck.fileName.isEmpty())
        source.absolutePath = QFileInfo(source.deck.fileName).absoluteFilePath();
    source.place = cursor.place();
    source.changes = m_changes;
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
    ++m_changes;
    m_pendingTyping.clear();
    takeOutcomes();
    if (!m_open)
        return begin(cursor, false);
    if (change.kind == DeckChange::Kind::Reset) {
        writeSnapshot(cursor);
        return Status();
    }
    PayloadWriter w(recordTypeOf(change.kind));
    w.add(qint32(change.index));
    if (recordHoldsText(change.kind))
        w.add(change.text);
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
        return begin(cursor, false);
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
