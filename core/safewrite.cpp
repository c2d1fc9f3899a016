#include "core/safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("SafeWrite", text);
}

QString shortWriteReason(const QFileDevice &file, int writeErrno)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    // Qt reports a write cut short by a full disk as a plain short count.
    return qt_error_string(writeErrno != 0 ? writeErrno : ENOSPC);
}

// True when the folder takes no new file but the cardfile itself may be
// rewritten: then no temporary file can stand in for it.
bool onlyWritableInPlace(const QString &path)
{
    const QFileInfo target(path);
    return target.isFile() && target.isWritable() && !QFileInfo(target.absolutePath()).isWritable();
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

bool replaceContent(QFile &file, QByteArrayView bytes, QString *reason)
{
    if (!file.seek(0) || !writeAll(file, bytes, reason)) {
        if (reason->isEmpty())
            *reason = file.errorString();
        return false;
    }
    if (!file.resize(bytes.size())) {
        *reason = file.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        *reason = qt_error_string(errno);
        return false;
    }
#endif
    if (!file.seek(0) || file.readAll() != bytes) {
        *reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                       : translated("The written data did not read back");
        return false;
    }
    return true;
}

// The cardfile's folder takes no temporary file, so the file is rewritten
// where it stands. That is made safe like this: the old content is read into
// memory and copied to a backup in the temporary folder first (no save
// without a complete backup); the new content is then written over the old
// from the first byte, without truncating first, so the old blocks stay
// allocated and putting the old content back needs no new space; the file
// is cut to the new length, synced and read back. On any failure the old
// content is written back. The backup is removed unless even that restore
// failed, in which case the reason names it.
QString writeInPlace(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray oldContent = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();

    QTemporaryFile backup(QDir::tempPath() + QLatin1Char('/') + QFileInfo(path).fileName()
                          + QLatin1String(".XXXXXX.bak"));
    QString reason;
    if (!backup.open())
        return backup.errorString();
    if (!writeAll(backup, oldContent, &reason) || !backup.flush())
        return reason.isEmpty() ? backup.errorString() : reason;

    if (replaceContent(file, bytes, &reason))
        return QString();
    QString restoreReason;
    if (!replaceContent(file, oldContent, &restoreReason)) {
        backup.setAutoRemove(false);
        return translated("%1; the previous content is kept in %2")
                .arg(reason, QDir::toNativeSeparators(backup.fileName()));
    }
    return reason;
}

SafeWrite::StageHook stageHook = nullptr;

void reachStage(SafeWrite::Stage stage)
{
    if (stageHook)
        stageHook(stage);
}

} // namespace

namespace SafeWrite {

QString writeFile(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    // Unbuffered: every count write() returns is what reached the file, and
    // no error can hide in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (onlyWritableInPlace(path))
            return writeInPlace(path, bytes);
        return file.errorString();
    }
    reachStage(Stage::Opened);
    const qsizetype half = bytes.size() / 2;
    QString reason;
    bool written = writeAll(file, bytes.first(half), &reason);
    if (written) {
        reachStage(Stage::HalfWritten);
        written = writeAll(file, bytes.sliced(half), &reason);
    }
    if (!written) {
        // A short write would otherwise be committed as a truncated file.
        file.cancelWriting();
        return reason;
    }
    reachStage(Stage::Written);
    if (!file.commit())
        return file.errorString();
    return QString();
}

void setStageHook(StageHook hook)
{
    stageHook = hook;
}

} // namespace SafeWrite
