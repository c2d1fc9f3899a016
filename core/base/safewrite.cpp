#include "core/base/safewrite.h"

#include "core/base/filewrite.h"
#include "core/base/regularfile.h"
#include "core/base/statefolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <algorithm>
#include <optional>
#include <utility>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason()
{
    return qt_error_string(errno);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

SafeWrite::StageHook stageHook = nullptr;

void reachStage(SafeWrite::Stage stage)
{
    if (stageHook)
        stageHook(stage);
}

// Whether a rewrite reports its stages: putting the old content back after
// a failure is no stage a test waits for.
enum class Stages { Reported, Quiet };

void reachStage(Stages stages, SafeWrite::Stage stage)
{
    if (stages == Stages::Reported)
        reachStage(stage);
}

// ---- Bytes to disk

bool writeAll(QFileDevice &file, QByteArrayView bytes, QString *reason)
{
    const Status written = FileWrite::writeAll(file, bytes);
    if (written.failed())
        *reason = written.reason();
    return written.ok();
}

bool syncToDisk(QFileDevice &file, QString *reason)
{
    const Status synced = FileWrite::sync(file);
    if (synced.failed())
        *reason = synced.reason();
    return synced.ok();
}

bool readsBack(QFile &file, QByteArrayView bytes, QString *reason)
{
    if (file.seek(0) && file.readAll() == bytes)
        return true;
    *reason = file.error() != QFileDevice::NoError
            ? file.errorString()
            : QCoreApplication::translate("SafeWrite", "The written data did not read back");
    return false;
}

// ---- The file a save changes

// The file as it is now, or nothing when there is none yet (then reason
// stays empty) or it cannot be looked at (then reason says why).
std::optional<struct stat> fileStatus(const QString &path, QString *reason)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
        return status;
    if (errno != ENOENT)
        *reason = systemReason();
    return std::nullopt;
}

QString changedMeanwhileReason()
{
    return QCoreApplication::translate("SafeWrite",
                                       "The file was changed by another program meanwhile");
}

Status changedMeanwhile()
{
    return Status::failure(changedMeanwhileReason(), Status::Cause::FileChangedMeanwhile);
}

// Whether the file as it is now is the version a write was to replace.
bool isExpected(const FileStamp &now, const FileStamp &expected)
{
    if (!expected.exists())
        return !now.exists() && now.error.isEmpty();
    return now.sameVersion(expected);
}

// ---- The backup of a file rewritten in place

// Named as every state file of a cardfile is, so that the file's own name
// and a symbolic link to it find the same backup.
QString backupPathFor(const QString &target)
{
    return StateFolder::path() + QLatin1String("/backup-") + StateFolder::cardfileKey(target)
            + QLatin1String(".zlk");
}

// The backup takes its name only once it is whole and on disk, so a backup
// that exists is always a complete copy.
Status writeBackup(const QString &backupPath, QByteArrayView content)
{
    QSaveFile backup(backupPath);
    if (!backup.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(backup.errorString());
    QString reason;
    // Private before its first byte: the cardfile may be readable by fewer
    // people than the folder the backup lands in.
    if (::fchmod(backup.handle(), S_IRUSR | S_IWUSR) != 0)
        reason = systemReason();
    else if (writeAll(backup, content, &reason) && syncToDisk(backup, &reason))
        return backup.commit() ? Status() : Status::failure(backup.errorString());
    backup.cancelWriting();
    return Status::failure(reason);
}

Status keepBackup(const QString &backupPath, QByteArrayView content)
{
    const QString folder = QFileInfo(backupPath).absolutePath();
    // Backups hold whole cardfiles, so only their owner may enter the folder.
    Status status = StateFolder::make();
    if (status.ok()) {
        status = writeBackup(backupPath, content);
        if (status.ok()) {
            status = StateFolder::syncFolder(folder);
            if (status.failed())
                QFile::remove(backupPath);
        }
    }
    if (status.ok())
        return status;
    return Status::failure(
            QCoreApplication::translate("SafeWrite", "No backup of the file could be kept in %1: %2")
                    .arg(nativePath(folder), status.reason()));
}

// ---- Rewriting a file in place

// Whether the bytes about to go into the file still need a backup, or the
// leftover backup being restored already holds them.
enum class Backup { Make, AlreadyKept };

// The new bytes go over the old ones from the first byte, and only then is
// the file cut to the new length, so that the old blocks stay allocated and
// putting the old content back after a failure needs no new space. Until the
// new content is synced the file may read as a mix of both; the backup
// covers exactly that span.
bool overwrite(QFile &file, QByteArrayView bytes, Stages stages, QString *reason)
{
    const qsizetype half = bytes.size() / 2;
    if (!file.seek(0)) {
        *reason = file.errorString();
        return false;
    }
    if (!writeAll(file, bytes.first(half), reason))
        return false;
    reachStage(stages, SafeWrite::Stage::InPlaceHalfWritten);
    if (!writeAll(file, bytes.sliced(half), reason))
        return false;
    reachStage(stages, SafeWrite::Stage::InPlaceWritten);
    if (!file.resize(bytes.size())) {
        *reason = file.errorString();
        return false;
    }
    reachStage(stages, SafeWrite::Stage::InPlaceCut);
    return syncToDisk(file, reason) && readsBack(file, bytes, reason);
}

// After a failed rewrite the content from before it goes back. The backup
// goes only when it is no longer needed: not when putting back failed, and
// not when it is a leftover that a restore started from.
Status putBack(QFile &file, QByteArrayView previous, const QString &backupPath, Backup backup,
               const QString &reason)
{
    QString putBackReason;
    if (!overwrite(file, previous, Stages::Quiet, &putBackReason))
        return Status::failure(
                QCoreApplication::translate("SafeWrite", "%1; the previous content is kept in %2")
                        .arg(reason, nativePath(backupPath)));
    if (backup == Backup::Make)
        QFile::remove(backupPath);
    return Status::failure(reason);
}

// Writing clears the setuid and setgid bits of a file unless root writes;
// its owner may set them again. For anyone else they stay cleared, as the
// system wants.
void keepSpecialModeBits(const QFile &file, mode_t before)
{
    struct stat now;
    if (::fstat(file.handle(), &now) == 0 && (now.st_mode & 07777) != (before & 07777))
        ::fchmod(file.handle(), before & 07777);
}

// For a file that cannot be replaced by a new one. Whenever the process
// stops, the file holds its complete old content, or the backup does, or
// the file holds the complete new content.
Status writeInPlace(const QString &target, QByteArrayView bytes, Backup backup,
                    const SafeWrite::Options &options, FileStamp *written)
{
    QFile file(target);
    if (Status opened = RegularFile::open(file, QIODevice::ReadWrite | QIODevice::Unbuffered);
        opened.failed())
        return opened;
    // Nothing can be swapped here: the file is looked at once it is open,
    // and then nobody else's version is in the way but a write racing ours.
    if (options.replacing && !isExpected(FileStamp::ofDescriptor(file.handle()), *options.replacing))
        return changedMeanwhile();
    const QString backupPath = backupPathFor(target);
    // It may hold the only complete copy of what the file was.
    if (backup == Backup::Make && QFileInfo::exists(backupPath))
        return Status::failure(QCoreApplication::translate(
                                       "SafeWrite", "An earlier save of this file was cut short; "
                                                    "its backup %1 must first be restored or "
                                                    "discarded")
                                       .arg(nativePath(backupPath)));
    struct stat before;
    if (::fstat(file.handle(), &before) != 0)
        return Status::failure(systemReason());
    const QByteArray previous = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::failure(file.errorString());
    if (backup == Backup::Make) {
        if (Status kept = keepBackup(backupPath, previous); kept.failed())
            return kept;
    }
    reachStage(SafeWrite::Stage::BackupKept);
    QString reason;
    if (!overwrite(file, bytes, Stages::Reported, &reason))
        return putBack(file, previous, backupPath, backup, reason);
    keepSpecialModeBits(file, before.st_mode);
    if (written)
        *written = FileStamp::ofDescriptor(file.handle());
    reachStage(SafeWrite::Stage::InPlaceSynced);
    QFile::remove(backupPath);
    return Status();
}

// ---- Replacing a file by a new one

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

enum class Replacement { Done, Failed, NotPossible };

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

// The new content goes into a new file beside the old one, which takes the
// old one's place only once it is whole and on disk. *failure says why it
// did not.
Replacement replaceFile(const QString &target, QByteArrayView bytes,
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
    const qsizetype half = bytes.size() / 2;
    if (!writeAllTo(file.fd(), bytes.first(half), &reason))
        return failed(Replacement::Failed);
    reachStage(SafeWrite::Stage::HalfWritten);
    if (!writeAllTo(file.fd(), bytes.sliced(half), &reason))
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

// ---- Choosing the way

// A replacement would cut a file's further hard links off the new content,
// so such a file is always rewritten in place; so is one that no new file
// can stand in for, as long as the file itself may be written.
Status writeTo(const QString &path, QByteArrayView bytes, Backup backup,
               const SafeWrite::Options &options, FileStamp *written)
{
    QString reason;
    const QString target = options.followLinks ? RegularFile::resolveLinks(path, &reason)
                                               : QFileInfo(path).absoluteFilePath();
    if (target.isEmpty())
        return Status::failure(reason);
    const std::optional<struct stat> old = fileStatus(target, &reason);
    if (!reason.isEmpty())
        return Status::failure(reason);
    if (options.replacing && !isExpected(FileStamp::ofPath(target), *options.replacing))
        return changedMeanwhile();
    // A link (where it is not followed) gives way like a regular file; so
    // does anything else the caller saw there and chose to replace.
    const bool seenAndChosen = options.replacing && options.replacing->exists()
            && !options.replacing->isRegular();
    if (old && !S_ISREG(old->st_mode) && !S_ISLNK(old->st_mode) && !seenAndChosen)
        return Status::failure(RegularFile::notRegularReason());
    if (old && S_ISREG(old->st_mode) && old->st_nlink > 1)
        return writeInPlace(target, bytes, backup, options, written);
    Status failure;
    switch (replaceFile(target, bytes, old, options, written, &failure)) {
    case Replacement::Done:
        if (backup == Backup::AlreadyKept)
            QFile::remove(backupPathFor(target));
        return Status();
    case Replacement::NotPossible:
        if (old && S_ISREG(old->st_mode) && QFileInfo(target).isWritable())
            return writeInPlace(target, bytes, backup, options, written);
        break;
    case Replacement::Failed:
        break;
    }
    return failure;
}

} // namespace

namespace SafeWrite {

Status writeFile(const QString &path, QByteArrayView bytes, const Options &options,
                 FileStamp *written)
{
    return writeTo(path, bytes, Backup::Make, options, written);
}

QString leftoverBackup(const QString &cardfilePath)
{
    const QString target = RegularFile::resolveLinks(cardfilePath);
    if (target.isEmpty())
        return QString();
    // A backup that someone else could have put there is no backup of ours.
    const QString backupPath = backupPathFor(target);
    return StateFolder::isUsableFile(backupPath) ? backupPath : QString();
}

Status restoreBackup(const QString &cardfilePath)
{
    QString reason;
    const QString target = RegularFile::resolveLinks(cardfilePath, &reason);
    if (target.isEmpty())
        return Status::failure(reason);
    QFile backup(backupPathFor(target));
    if (Status opened = StateFolder::openFile(backup, QIODevice::ReadOnly | QIODevice::Unbuffered);
        opened.failed())
        return opened;
    const QByteArray content = backup.readAll();
    if (backup.error() != QFileDevice::NoError)
        return Status::failure(backup.errorString());
    backup.close();
    return writeTo(target, content, Backup::AlreadyKept, Options(), nullptr);
}

Status discardBackup(const QString &cardfilePath)
{
    const QString backupPath = leftoverBackup(cardfilePath);
    if (backupPath.isEmpty())
        return Status();
    QFile backup(backupPath);
    return backup.remove() ? Status() : Status::failure(backup.errorString());
}

void setStageHook(StageHook hook)
{
    stageHook = hook;
}

} // namespace SafeWrite
