#include "core/base/regularfile.h"
#include "core/base/safewriteparts.h"
#include "core/base/statefolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

using namespace SafeWriteParts;

namespace {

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

} // namespace

namespace SafeWriteParts {

// Named as every state file of a cardfile is, so that the file's own name
// and a symbolic link to it find the same backup.
QString backupPathFor(const QString &target)
{
    return StateFolder::path() + QLatin1String("/backup-") + StateFolder::cardfileKey(target)
            + QLatin1String(".zlk");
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

} // namespace SafeWriteParts
