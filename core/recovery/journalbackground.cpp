/*
 * Does a journal writer's disk work on a thread of its own. enqueue() hands jobs to run(), which
 * has perform() turn each into file writes and posts failures and written snapshots back as
 * outcomes for takeOutcomes(). The mutex guards the queue and its bookkeeping and is let go during
 * disk work; m_file and m_recordBytes belong to the thread alone. Appends need a snapshot to have
 * opened the file first, and are dropped while it is closed.
 */
#include "core/recovery/journalbackground.h"

#include "core/base/filewrite.h"
#include "core/base/statefolder.h"
#include "core/recovery/journalformat.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <unistd.h>
#endif

using namespace JournalFormat;

namespace {

// One for the whole process, read on the journal's thread before each snapshot, hence atomic; null
// means no hook.
std::atomic<Journal::SnapshotHook> snapshotHook{nullptr};

} // namespace

namespace Journal {

void setSnapshotHook(SnapshotHook hook)
{
    snapshotHook = hook;
}

} // namespace Journal

// Jobs still queued are done first, as run() ends only on an empty queue. The inner scope frees
// the mutex before the wait, since run() needs it to finish.
JournalWriter::Background::~Background()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_jobsWaiting.wakeAll();
    }
    if (m_thread)
        m_thread->wait();
}

quint64 JournalWriter::Background::enqueue(Job job)
{
    // Moot jobs, and with them their copies of the deck, go once the
    // lock is released.
    std::deque<Job> moot;
    QMutexLocker lock(&m_mutex);
    // Numbers start at 1, so the 0 that the snapshot fields start with matches no job.
    job.number = ++m_lastNumber;
    if (job.kind == Job::Kind::Snapshot) {
        const auto waiting = std::find_if(m_jobs.rbegin(), m_jobs.rend(), [](const Job &queued) {
            return queued.kind == Job::Kind::Snapshot;
        });
        if (waiting != m_jobs.rend()) {
            // The base of a reverse iterator lies one place behind its element, so prev() leads to
            // the waiting snapshot itself. With append 3, snapshot 4 and append 5 queued, a new
            // snapshot 6 takes out 4 and 5 and leaves 3 and 6.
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

void JournalWriter::Background::dropWaiting()
{
    QMutexLocker lock(&m_mutex);
    m_jobs.clear();
}

Status JournalWriter::Background::waitUntilDone()
{
    QMutexLocker lock(&m_mutex);
    // run() takes a job out of the queue before doing it, so an empty queue alone does not mean
    // that the disk work is done.
    while (!m_jobs.empty() || m_working)
        m_allDone.wait(&m_mutex);
    return m_whole;
}

QList<JournalWriter::Background::Outcome> JournalWriter::Background::takeOutcomes()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_outcomes, {});
}

std::optional<qint64> JournalWriter::Background::snapshotBytes(quint64 job) const
{
    // Read without the mutex: snapshotBytesAtMost() calls this while holding it, and locking it
    // again would deadlock.
    if (m_snapshotJobDone != job)
        return std::nullopt;
    return m_snapshotBytes.load();
}

qint64 JournalWriter::Background::snapshotBytesAtMost(quint64 job)
{
    QMutexLocker lock(&m_mutex);
    // Asked first, as m_snapshotBegun still names the job once it is done. A snapshot bound at
    // 1000 bytes, reckoned at 700 at most and written in 400 gives 1000, then 700, then 400.
    if (const std::optional<qint64> written = snapshotBytes(job))
        return *written;
    if (m_snapshotBegun == job)
        return m_snapshotBegunBytes;
    for (const Job &queued : m_jobs) {
        if (queued.number == job)
            return queued.source.bound;
    }
    // Dropped: nothing is written behind it.
    return 0;
}

void JournalWriter::Background::run()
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
        // waiting or begun, with its bound; the pass over the deck that
        // narrows it is made without.
        if (job.kind == Job::Kind::Snapshot) {
            m_snapshotBegun = job.number;
            m_snapshotBegunBytes = job.source.bound;
            lock.unlock();
            reckonSize(job.source);
            lock.relock();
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
            // A failure stays until a snapshot is written or the journal closed: records dropped
            // behind it give no outcome and leave m_whole alone.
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

void JournalWriter::Background::reckonSize(SnapshotSource &source)
{
    // Needed before writeSnapshot(), which falls back on sharedOnDisk by index for a card on disk
    // that identicalCards() does not find.
    if (knowsCardsOnDisk(source.deck))
        source.sharedOnDisk = sharedCards(source.deck.cards, source.deck.cardsOnDisk);
    source.size = snapshotSizeRange(source);
    Q_ASSERT(source.size.most <= source.bound);
}

std::optional<Status> JournalWriter::Background::perform(const Job &job)
{
    switch (job.kind) {
    case Job::Kind::Snapshot: {
        if (const Journal::SnapshotHook hook = snapshotHook.load())
            hook();
        const Status written = writeSnapshot(job);
        if (written.failed())
            m_file.close();
        // Stored after writeSnapshot() has set the size, so that the owner does not match this
        // number before its size is there.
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

Status JournalWriter::Background::writeSnapshot(const Job &job)
{
    m_file.close();
    m_snapshotBytes = 0;
    const QString fresh = job.path + QStringLiteral(".new");
    // The owner-only permissions below take effect only when open() creates the file, not on one
    // left behind.
    QFile::remove(fresh);
    const SnapshotSource &source = job.source;
    const QByteArray header = headerLine();
    // What is left for the snapshot record, its frame included: of 1000 bytes, with 17 for the
    // dropping record, 40 of pending typing and a header of 15, it may take 928.
    const qint64 largestRecord = job.largestSize - TypingDroppedRecordBytes
            - source.pendingTyping.size() - header.size();
    // Only a record too large even at its least is refused here; one that may still fit is stopped
    // while being written, by the same limit.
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
    // Synced before the rename, or a power cut could leave the journal's name on a file without
    // its contents.
    if (written.ok())
        written = FileWrite::syncData(file);
    if (written.failed()) {
        file.close();
        QFile::remove(fresh);
        return written;
    }
    file.close();
#ifdef Q_OS_UNIX
    // QFile::rename() does not replace an existing file; the C function does, in one step.
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(job.path).constData())
        != 0) {
        // Taken before the removal, which may change errno.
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
    // The typing counts as a record, not as part of the snapshot, so that both sizes together make
    // up the file.
    m_recordBytes = source.pendingTyping.size();
    m_file.setFileName(job.path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Status::failure(m_file.errorString());
    return Status();
}

Status JournalWriter::Background::append(const QByteArray &record, qint64 largestSize)
{
    // With 600 bytes of snapshot and 300 of records, a limit of 1000 takes a record of 100 but not
    // of 101.
    if (m_snapshotBytes + m_recordBytes + record.size() > largestSize)
        return Status::failure(tooLargeReason(largestSize));
    Status appended = FileWrite::writeAll(m_file, record);
    if (appended.ok())
        appended = FileWrite::syncData(m_file);
    if (appended.ok())
        m_recordBytes += record.size();
    return appended;
}
