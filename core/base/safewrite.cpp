#include "core/base/safewrite.h"

#include "core/base/filewrite.h"
#include "core/base/regularfile.h"
#include "core/base/safewriteparts.h"
#include "core/base/statefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

SafeWrite::StageHook stageHook = nullptr;

} // namespace

namespace SafeWriteParts {

QString systemReason()
{
    return qt_error_string(errno);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void reachStage(SafeWrite::Stage stage)
{
    if (stageHook)
        stageHook(stage);
}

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

} // namespace SafeWriteParts

using namespace SafeWriteParts;

namespace {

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

// ---- Choosing the way

// A replacement would cut a file's further hard links off the new content,
// so such a file is always rewritten in place; so is one that no new file
// can stand in for, as long as the file itself may be written.
QByteArray wholeContent(const SafeWrite::ContentProducer &produce)
{
    QByteArray whole;
    produce([&whole](QByteArrayView piece) {
        whole += piece;
        return true;
    });
    return whole;
}

Status writeTo(const QString &path, const SafeWrite::ContentProducer &produce, Making making,
               Backup backup, const SafeWrite::Options &options, FileStamp *written)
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
        return writeInPlace(target, wholeContent(produce), backup, options, written);
    Status failure;
    switch (replaceFile(target, produce, making, old, options, written, &failure)) {
    case Replacement::Done:
        if (backup == Backup::AlreadyKept)
            QFile::remove(backupPathFor(target));
        return Status();
    case Replacement::NotPossible:
        if (old && S_ISREG(old->st_mode) && QFileInfo(target).isWritable())
            return writeInPlace(target, wholeContent(produce), backup, options, written);
        break;
    case Replacement::Failed:
        break;
    }
    return failure;
}

} // namespace

namespace SafeWrite {

namespace {

ContentProducer producerOf(QByteArrayView bytes)
{
    return [bytes](const PieceSink &put) { put(bytes); };
}

} // namespace

Status writeFile(const QString &path, QByteArrayView bytes, const Options &options,
                 FileStamp *written)
{
    return writeTo(path, producerOf(bytes), Making::AtHand, Backup::Make, options, written);
}

Status writeFile(const QString &path, const ContentProducer &produce, const Options &options,
                 FileStamp *written)
{
    return writeTo(path, produce, Making::AsWritten, Backup::Make, options, written);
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
    return writeTo(target, producerOf(content), Making::AtHand, Backup::AlreadyKept, Options(),
                   nullptr);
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
