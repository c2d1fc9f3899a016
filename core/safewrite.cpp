#include "core/safewrite.h"

#include "core/regularfile.h"
#include "core/statefolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <optional>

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

QString shortWriteReason(const QFileDevice &file, int writeErrno)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    // Qt reports a write cut short by a full disk as a plain short count.
    return qt_error_string(writeErrno != 0 ? writeErrno : ENOSPC);
}

bool writeAll(QFileDevice &file, QByteArrayView bytes, QString *reason)
{
    errno = 0;
    const qint64 written = file.write(bytes.data(), bytes.size());
    if (written == bytes.size())
        return true;
    *reason = shortWriteReason(file, errno);
    return false;
}

bool syncToDisk(const QFileDevice &file, QString *reason)
{
    if (::fsync(file.handle()) == 0)
        return true;
    *reason = systemReason();
    return false;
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

// Linux gives up after as many.
constexpr int MostLinksFollowed = 40;

// A symbolic link is followed to the file it names, so that the save
// changes that file and the link stays a link. The end of the chain need
// not exist yet: saving through a dangling link creates its target.
QString followLinks(const QString &path, QString *reason)
{
    QFileInfo info(path);
    for (int followed = 0; info.isSymbolicLink(); ++followed) {
        const QString target = info.symLinkTarget();
        if (followed == MostLinksFollowed || target.isEmpty()) {
            *reason = qt_error_string(ELOOP);
            return QString();
        }
        info.setFile(target);
    }
    return info.absoluteFilePath();
}

// The file as it is now, or nothing when there is none yet (then reason
// stays empty) or it cannot be looked at (then reason says why).
std::optional<struct stat> fileStatus(const QString &path, QString *reason)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return status;
    if (errno != ENOENT)
        *reason = systemReason();
    return std::nullopt;
}

// ---- The backup of a file rewritten in place

// Named after the file's absolute path with its folder's links resolved, so
// that the file's own name and a symbolic link to it find the same backup.
QString backupPathFor(const QString &target)
{
    const QFileInfo file(target);
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = file.absolutePath();
    const QByteArray key = QFile::encodeName(QDir(folder).filePath(file.fileName()));
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return StateFolder::path() + QLatin1String("/backup-") + QString::fromLatin1(hash) + QLatin1String(".zlk");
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
Status writeInPlace(const QString &target, QByteArrayView bytes, Backup backup)
{
    QFile file(target);
    if (Status opened = RegularFile::open(file, QIODevice::ReadWrite | QIODevice::Unbuffered);
        opened.failed())
        return opened;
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

enum class Replacement { Done, Failed, NotPossible };

// The new content goes into a new file beside the old one, which takes the
// old one's place only once it is whole.
Replacement replaceFile(const QString &target, QByteArrayView bytes,
                        const std::optional<struct stat> &old, QString *reason)
{
    QSaveFile file(target);
    // Unbuffered: every count write() returns is what reached the file, and
    // no error can hide in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return old ? Replacement::NotPossible : Replacement::Failed;
    }
    reachStage(SafeWrite::Stage::Opened);
    const qsizetype half = bytes.size() / 2;
    bool written = writeAll(file, bytes.first(half), reason);
    if (written) {
        reachStage(SafeWrite::Stage::HalfWritten);
        written = writeAll(file, bytes.sliced(half), reason);
    }
    if (!written) {
        // A short write would otherwise be committed as a truncated file.
        file.cancelWriting();
        return Replacement::Failed;
    }
    reachStage(SafeWrite::Stage::Written);
    // Only now: a write by anyone but root clears the setuid and setgid bits.
    if (old && !takeOwnerAndMode(file.handle(), *old)) {
        file.cancelWriting();
        *reason = QCoreApplication::translate(
            "SafeWrite", "A new file cannot take the owner and mode of the old one");
        return Replacement::NotPossible;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return Replacement::Failed;
    }
    return Replacement::Done;
}

// ---- Choosing the way

// A replacement would cut a file's further hard links off the new content,
// so such a file is always rewritten in place; so is one that no new file
// can stand in for, as long as the file itself may be written.
Status writeTo(const QString &path, QByteArrayView bytes, Backup backup)
{
    QString reason;
    const QString target = followLinks(path, &reason);
    if (target.isEmpty())
        return Status::failure(reason);
    const std::optional<struct stat> old = fileStatus(target, &reason);
    if (!reason.isEmpty())
        return Status::failure(reason);
    if (old && !S_ISREG(old->st_mode))
        return Status::failure(RegularFile::notRegularReason());
    if (old && old->st_nlink > 1)
        return writeInPlace(target, bytes, backup);
    switch (replaceFile(target, bytes, old, &reason)) {
    case Replacement::Done:
        if (backup == Backup::AlreadyKept)
            QFile::remove(backupPathFor(target));
        return Status();
    case Replacement::NotPossible:
        if (QFileInfo(target).isWritable())
            return writeInPlace(target, bytes, backup);
        break;
    case Replacement::Failed:
        break;
    }
    return Status::failure(reason);
}

} // namespace

namespace SafeWrite {

Status writeFile(const QString &path, QByteArrayView bytes)
{
    return writeTo(path, bytes, Backup::Make);
}

QString leftoverBackup(const QString &cardfilePath)
{
    QString reason;
    const QString target = followLinks(cardfilePath, &reason);
    if (target.isEmpty())
        return QString();
    // A backup that someone else could have put there is no backup of ours.
    const QString backupPath = backupPathFor(target);
    return StateFolder::isUsableFile(backupPath) ? backupPath : QString();
}

Status restoreBackup(const QString &cardfilePath)
{
    QString reason;
    const QString target = followLinks(cardfilePath, &reason);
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
    return writeTo(target, content, Backup::AlreadyKept);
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
