#ifndef ZELK_JOURNALBACKGROUND_H
#define ZELK_JOURNALBACKGROUND_H

#include "core/base/status.h"
#include "core/recovery/journal.h"
#include "core/recovery/journalsnapshot.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// What a snapshot is made of, taken in no time on the owner's thread: the
// lists share their text with the deck.
struct JournalWriter::SnapshotSource : JournalFormat::SnapshotRecord
{
    // The typing record to write behind the snapshot, if any.
    QByteArray pendingTyping;
    // How large the snapshot record can be, with the header line in front:
    // at most bound, taken with the snapshot; the exact range is reckoned by
    // the journal's thread, as it takes a pass over the deck.
    qint64 bound = 0;
    JournalFormat::SizeRange size;
};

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

    ~Background();

    // The job's number; later jobs have larger ones. A snapshot takes the
    // place of a snapshot still waiting and of the records behind that one,
    // which it holds as well.
    quint64 enqueue(Job job);

    // Jobs not yet begun are dropped.
    void dropWaiting();

    // Waits until every job is done. A failure when the journal on disk
    // lacks a change because a write failed.
    Status waitUntilDone();

    QList<Outcome> takeOutcomes();

    // The size of the snapshot that the job wrote, its header included,
    // once the job is done and no later snapshot has been written.
    std::optional<qint64> snapshotBytes(quint64 job) const;

    // The most bytes that the job's snapshot takes, its header included: its
    // size once written, and until then as many as it can take, as closely
    // as the journal's thread has reckoned that yet. It never waits for a
    // pass over the deck.
    qint64 snapshotBytesAtMost(quint64 job);

private:
    void run();

    // A pass over the sizes and places of the snapshot's cards, not over
    // their text.
    static void reckonSize(SnapshotSource &source);

    // What the owner is to be told of the job: a failure, or a snapshot written.
    std::optional<Status> perform(const Job &job);

    // Writes the journal anew as one snapshot, safely: a new file is written
    // and synced, then renamed over the old one, so that a crash at any
    // moment leaves either the old journal or the new one whole.
    // A snapshot that would take the journal past its largest size, with
    // room for the record that drops the text being typed, is not written.
    Status writeSnapshot(const Job &job);

    // The writer takes care that records fit; a record that does not is
    // refused all the same, as the reader would refuse the journal.
    Status append(const QByteArray &record, qint64 largestSize);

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

#endif
