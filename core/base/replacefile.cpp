#include "core/base/safewriteparts.h"
#include "core/base/statefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SafeWriteParts;

namespace {

// chown comes first because it clears the setuid and setgid bits, which
// chmod then puts back. True only when the new file ends up exactly like
// the old one in all three: an unprivileged saver may neither give a file
// away nor keep a group that is not theirs.
bool takeOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 && ::fchmod(fd, old.st_mode & 07777) == 0
            && ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid
            && (now.st_mode & 07777) == (old.st_mode & 07777);
}

bool writeAllTo(int fd, QByteArrayView bytes, QString *reason)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, size_t(std::min<qsizetype>(left, 1 << 30)));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write that takes nothing without an error means a full disk.
            *reason = qt_error_string(wrote < 0 ? errno : ENOSPC);
            return false;
        }
        data += wrote;
        left -= wrote;
    }
    return true;
}

// The pieces of the content on their way from the thread that makes them
// to the one that writes them: making the bytes and writing them take about
// as long each, so the two together take little longer than the write
// alone. A piece is valid only while it is handed over, so it is copied
// into a buffer, and written buffers are filled again.
class PieceQueue
{
public:
    // False once the writing side wants no more.
    bool push(QByteArrayView piece)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_full.size() < MostWaiting || m_stopped; });
        if (m_stopped)
            return false;
        QByteArray buffer;
        if (!m_spare.empty()) {
            buffer = std::move(m_spare.back());
            m_spare.pop_back();
        }
        lock.unlock();
        buffer.resize(piece.size());
        if (!piece.isEmpty())
            std::memcpy(buffer.data(), piece.data(), size_t(piece.size()));
        lock.lock();
        m_full.push_back(std::move(buffer));
        m_changed.notify_all();
        return true;
    }

    void finish()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }

    void stop()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    // The next piece, or nothing once all are taken.
    std::optional<QByteArray> pop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty() || m_finished; });
        if (m_full.empty())
            return std::nullopt;
        QByteArray piece = std::move(m_full.front());
        m_full.pop_front();
        m_changed.notify_all();
        return piece;
    }

    void recycle(QByteArray buffer)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_spare.push_back(std::move(buffer));
    }

private:
    static constexpr std::size_t MostWaiting = 4;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_full;
    std::vector<QByteArray> m_spare;
    bool m_finished = false;
    bool m_stopped = false;
};

// The file is half written once the first half of the first piece is in
// it: for content of one piece, as content at hand is, half of it.
bool writeInHalves(int fd, QByteArrayView bytes, QString *reason)
{
    const qsizetype half = bytes.size() / 2;
    if (!writeAllTo(fd, bytes.first(half), reason))
        return false;
    reachStage(SafeWrite::Stage::HalfWritten);
    return writeAllTo(fd, bytes.sliced(half), reason);
}

// Content at hand is written as it is, without a copy or a thread; content
// made as it is written is made on a thread of its own meanwhile.
bool writePieces(int fd, const SafeWrite::ContentProducer &produce, Making making,
                 QString *reason)
{
    bool first = true;
    bool ok = true;
    if (making == Making::AtHand) {
        produce([&](QByteArrayView bytes) {
            ok = ok && (std::exchange(first, false) ? writeInHalves(fd, bytes, reason)
                                                    : writeAllTo(fd, bytes, reason));
            return ok;
        });
        return ok;
    }
    PieceQueue queue;
    std::thread maker([&] {
        produce([&queue](QByteArrayView piece) { return queue.push(piece); });
        queue.finish();
    });
    while (std::optional<QByteArray> piece = queue.pop()) {
        ok = ok && (std::exchange(first, false) ? writeInHalves(fd, *piece, reason)
                                                : writeAllTo(fd, *piece, reason));
        if (!ok)
            queue.stop();
        queue.recycle(std::move(*piece));
    }
    maker.join();
    // Content without a piece is empty, and so half written at once.
    if (first)
        reachStage(SafeWrite::Stage::HalfWritten);
    return ok;
}

// The new file, beside the one it is to replace, until it takes that one's
// place. On Linux it has no name while it is being written, so that a
// process killed meanwhile leaves nothing behind; elsewhere, or where the
// file system cannot make such files, it has a hidden name of its own.
class NewFile
{
public:
    NewFile(const QString &target)
        : m_folder(QFileInfo(target).absolutePath())
        , m_targetName(QFileInfo(target).fileName())
    {
    }
    ~NewFile()
    {
        if (!m_name.isEmpty())
            ::unlinkat(m_folderFd, m_name.constData(), 0);
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_folderFd >= 0)
            ::close(m_folderFd);
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    int fd() const { return m_fd; }
    int folderFd() const { return m_folderFd; }
    // Its name in the folder, once it has one.
    const QByteArray &name() const { return m_name; }
    QByteArray targetName() const { return QFile::encodeName(m_targetName); }

    bool open(mode_t mode, QString *reason)
    {
        m_folderFd = ::open(QFile::encodeName(m_folder).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd < 0) {
            *reason = systemReason();
            return false;
        }
#ifdef O_TMPFILE
        m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0)
            return true;
        // Older file systems cannot make a file without a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            *reason = systemReason();
            return false;
        }
#endif
        return makeNamed(mode, reason);
    }

    // Gives the file a name of its own in the folder, so that it can be
    // renamed into place.
    bool name(QString *reason)
    {
        if (!m_name.isEmpty())
            return true;
        const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = hiddenName();
            // Without /proc, only a privileged process may link a descriptor.
            if (::linkat(AT_FDCWD, descriptor.constData(), m_folderFd, candidate.constData(),
                         AT_SYMLINK_FOLLOW)
                        == 0
                || (errno == ENOENT
                    && ::linkat(m_fd, "", m_folderFd, candidate.constData(), AT_EMPTY_PATH) == 0)) {
                m_name = candidate;
                return true;
            }
            if (errno != EEXIST) {
                *reason = systemReason();
                return false;
            }
        }
        *reason = qt_error_string(EEXIST);
        return false;
    }

    // Its name is no longer its own to remove: it took the old file's place,
    // or holds another version that must stay.
    void keep() { m_name.clear(); }

private:
    QByteArray hiddenName() const
    {
        return QFile::encodeName(QLatin1Char('.') + m_targetName.left(64) + QLatin1String(".zelk-")
                                 + QString::number(QRandomGenerator::global()->generate64(), 36));
    }

    bool makeNamed(mode_t mode, QString *reason)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = hiddenName();
            m_fd = ::openat(m_folderFd, candidate.constData(),
                            O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
            if (m_fd >= 0) {
                m_name = candidate;
                return true;
            }
            if (errno != EEXIST) {
                *reason = systemReason();
                return false;
            }
        }
        *reason = qt_error_string(EEXIST);
        return false;
    }

    QString m_folder;
    QString m_targetName;
    int m_folderFd = -1;
    int m_fd = -1;
    QByteArray m_name;
};

#ifdef RENAME_EXCHANGE
constexpr bool CanExchange = true;
#else
constexpr bool CanExchange = false;
constexpr unsigned RENAME_EXCHANGE = 0;
constexpr unsigned RENAME_NOREPLACE = 0;
#endif

int renameIn(int folderFd, const QByteArray &from, const QByteArray &to, unsigned flags)
{
#ifdef RENAME_EXCHANGE
    if (flags != 0)
        return ::renameat2(folderFd, from.constData(), folderFd, to.constData(), flags);
#endif
    return ::renameat(folderFd, from.constData(), folderFd, to.constData());
}

bool cannotSwap(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Puts the new file in the old one's place as one step with the check that
// the old one is still the version expected: the two names are swapped,
// and the file swapped out is looked at. Not the expected one, it is
// swapped back and the new file goes. Where the system cannot swap (or
// there is nothing to swap with), the last look comes just before a plain
// rename, which is as close as it allows.
Status takePlace(NewFile &file, const QString &target, const SafeWrite::Options &options)
{
    QString reason;
    if (!file.name(&reason))
        return Status::failure(reason);
    const QByteArray targetName = file.targetName();
    const QByteArray newName = file.name();
    const QString newPath = QDir(QFileInfo(target).absolutePath()).filePath(QFile::decodeName(newName));

    const std::optional<FileStamp> &expected = options.replacing;
    if (expected && !isExpected(FileStamp::ofPath(target), *expected))
        return changedMeanwhile();
    reachStage(SafeWrite::Stage::Replacing);
    if (CanExchange && expected && expected->exists()) {
        if (renameIn(file.folderFd(), newName, targetName, RENAME_EXCHANGE) == 0) {
            // The new name now holds the old file, which goes with it.
            if (FileStamp::ofPath(newPath).sameFileAndContent(*expected))
                return Status();
            if (renameIn(file.folderFd(), newName, targetName, RENAME_EXCHANGE) == 0)
                return changedMeanwhile();
            // The other version can no longer go back: it stays, beside ours.
            file.keep();
            return Status::failure(
                    QCoreApplication::translate("SafeWrite",
                                                "Another program changed the file meanwhile; its "
                                                "version is kept as %1")
                            .arg(nativePath(newPath)));
        }
        if (errno == ENOENT)
            return changedMeanwhile();
        if (!cannotSwap(errno))
            return Status::failure(systemReason());
    } else if (CanExchange && expected) {
        // Nothing may have come in the file's place meanwhile.
        if (renameIn(file.folderFd(), newName, targetName, RENAME_NOREPLACE) == 0) {
            file.keep();
            return Status();
        }
        if (errno == EEXIST)
            return changedMeanwhile();
        if (!cannotSwap(errno))
            return Status::failure(systemReason());
        if (!isExpected(FileStamp::ofPath(target), *expected))
            return changedMeanwhile();
    }
    if (renameIn(file.folderFd(), newName, targetName, 0) != 0)
        return Status::failure(systemReason());
    file.keep();
    return Status();
}

} // namespace

namespace SafeWriteParts {

// The new content goes into a new file beside the old one, which takes the
// old one's place only once it is whole and on disk. *failure says why it
// did not.
Replacement replaceFile(const QString &target, const SafeWrite::ContentProducer &produce,
                        Making making,
                        const std::optional<struct stat> &old, const SafeWrite::Options &options,
                        FileStamp *written, Status *failure)
{
    QString reason;
    const auto failed = [&](Replacement how) {
        *failure = Status::failure(reason);
        return how;
    };
    NewFile file(target);
    // A file that replaces none gets what the umask leaves of 0666.
    constexpr mode_t EveryoneMayRead = 0666;
    if (!file.open(old ? S_IRUSR | S_IWUSR : EveryoneMayRead, &reason))
        return failed(old ? Replacement::NotPossible : Replacement::Failed);
    reachStage(SafeWrite::Stage::Opened);
    if (!writePieces(file.fd(), produce, making, &reason))
        return failed(Replacement::Failed);
    if (::fsync(file.fd()) != 0) {
        reason = systemReason();
        return failed(Replacement::Failed);
    }
    // Only now: a write by anyone but root clears the setuid and setgid
    // bits. A link that gives way to a regular file lends it nothing.
    if (old && S_ISREG(old->st_mode) && !takeOwnerAndMode(file.fd(), *old)) {
        reason = QCoreApplication::translate(
            "SafeWrite", "A new file cannot take the owner and mode of the old one");
        return failed(Replacement::NotPossible);
    }
    reachStage(SafeWrite::Stage::Written);
    if (Status placed = takePlace(file, target, options); placed.failed()) {
        *failure = std::move(placed);
        return Replacement::Failed;
    }
    if (written)
        *written = FileStamp::ofDescriptor(file.fd());
    reachStage(SafeWrite::Stage::Replaced);
    // Until the folder is on disk, a power cut may bring the old name back.
    if (const Status synced = StateFolder::syncFolder(QFileInfo(target).absolutePath());
        synced.failed()) {
        reason = QCoreApplication::translate("SafeWrite",
                                             "The folder of the file could not be synced: %1")
                         .arg(synced.reason());
        return failed(Replacement::Failed);
    }
    reachStage(SafeWrite::Stage::FolderSynced);
    return Replacement::Done;
}

} // namespace SafeWriteParts
