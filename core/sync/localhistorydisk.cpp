/*
 * Reads, replaces and removes the files of a history folder, the index and the card sets alike. A
 * write fills a temporary file in the same folder and renames it over the target, so a reader
 * finds either the old bytes or the new ones. Reads refuse links first and then apply the state
 * folder's rules. Reading, writing and removing do not check the folder itself, so callers run
 * make() or distrust() on it beforehand.
 */
#include "core/sync/localhistorydisk.h"

#include "core/base/filewrite.h"
#include "core/base/statefolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String TemporaryPrefix(".new-");
// A temporary file this old is no write in progress but one that was cut off.
constexpr qint64 StaleTemporarySeconds = 600;

// One hook for the whole process; while it is null, reachStage() does nothing.
LocalHistoryDisk::StageHook stageHook = nullptr;

void reachStage(LocalHistoryDisk::Stage stage, const QString &path)
{
    if (stageHook)
        stageHook(stage, path);
}

Status systemFailure()
{
    // Takes its reason from errno, so call it right after the failing call, before another one
    // overwrites the value.
    return Status::failure(qt_error_string(errno));
}

// The name itself, not what a link there leads to.
bool statusOf(const QString &path, struct stat *status)
{
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

bool isOwnRegularFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Opens a file of the folder for reading by the state folder's rules, and
// never through a link, which could lead anywhere.
bool openOwn(QFile &file)
{
    struct stat status;
    if (!statusOf(file.fileName(), &status) || S_ISLNK(status.st_mode))
        return false;
    return StateFolder::openFile(file, QIODevice::ReadOnly).ok();
}

QString temporaryPathFor(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // For "/s/index" this gives "/s/.new-index-" and a random hex number. Staying in the same
    // folder matters, as rename() cannot cross file systems.
    return path.left(slash + 1) + TemporaryPrefix + path.mid(slash + 1) + QLatin1Char('-')
            + QString::number(QRandomGenerator::global()->generate64(), 16);
}

// Writes the bytes into a new file of that name, private to the user.
Status writeNew(const QByteArray &name, QByteArrayView bytes, const QString &path)
{
    // O_EXCL makes this fail when the name is taken, even by a link, so an existing file is never
    // written into.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return systemFailure();
    QFile file;
    // Unbuffered, so that no bytes wait for the closing of the file, where a failed write would go
    // unreported.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(file.errorString());
    }
    // Split in two so that the hook can run on a partly written file: 5 bytes go out as 2, then 3.
    const qsizetype half = bytes.size() / 2;
    Status written = FileWrite::writeAll(file, bytes.first(half));
    reachStage(LocalHistoryDisk::Stage::HalfWritten, path);
    if (written.ok())
        written = FileWrite::writeAll(file, bytes.sliced(half));
    reachStage(LocalHistoryDisk::Stage::Written, path);
    return written;
}

} // namespace

namespace LocalHistoryDisk {

QString folderOf(const QString &cardfile)
{
    return StateFolder::path() + QLatin1String("/history-") + StateFolder::cardfileKey(cardfile);
}

QString distrust(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    struct stat status;
    // A missing folder yields a reason too, so History::load() returns an empty history for it.
    if (!statusOf(folder, &status))
        return qt_error_string(errno);
    if (!S_ISDIR(status.st_mode))
        return QCoreApplication::translate("StateFolder", "%1 is not a folder").arg(shown);
    if (status.st_uid != ::geteuid())
        return QCoreApplication::translate("StateFolder", "the folder %1 belongs to another user").arg(shown);
    // Mode 0750 is refused for its group bits; 0700 passes.
    if (status.st_mode & (S_IRWXG | S_IRWXO))
        return QCoreApplication::translate("StateFolder", "the folder %1 is open to other users").arg(shown);
    return QString();
}

Status make(const QString &folder)
{
    // Another process may make it at the same moment; what counts is what
    // stands there afterwards.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return systemFailure();
    // EEXIST also covers a file or a link of that name, which this check turns down.
    const QString reason = distrust(folder);
    return reason.isEmpty() ? Status() : Status::failure(reason);
}

std::optional<QByteArray> read(const QString &path, qint64 largest)
{
    QFile file(path);
    if (!openOwn(file) || file.size() > largest)
        return std::nullopt;
    // Asks for one byte past the bound, so that a file that grew since the size check is refused,
    // not cut short.
    QByteArray bytes = file.read(largest + 1);
    if (bytes.size() > largest || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> readHead(const QString &path, qsizetype count, qint64 *size)
{
    QFile file(path);
    if (!openOwn(file))
        return std::nullopt;
    *size = file.size();
    // Holds fewer than count bytes when the file is shorter.
    return file.read(count);
}

Status write(const QString &path, QByteArrayView bytes)
{
    const QByteArray temporary = QFile::encodeName(temporaryPathFor(path));
    Status written = writeNew(temporary, bytes, path);
    // Reached only with all bytes written; on an earlier failure the target keeps its old content.
    if (written.ok() && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        written = systemFailure();
    if (written.failed())
        ::unlink(temporary.constData());
    else
        reachStage(Stage::Renamed, path);
    return written;
}

void remove(const QString &path)
{
    struct stat status;
    if (statusOf(path, &status) && isOwnRegularFile(status))
        ::unlink(QFile::encodeName(path).constData());
}

void removeStaleTemporaries(const QString &folder)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString &name : names(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat status;
        // At an age of 600 seconds a file stays, at 601 it goes.
        if (name.startsWith(TemporaryPrefix) && statusOf(path, &status) && isOwnRegularFile(status)
            && now - status.st_mtime > StaleTemporarySeconds)
            ::unlink(QFile::encodeName(path).constData());
    }
}

QStringList names(const QString &folder)
{
    // Hidden is needed because the temporary names begin with a dot.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void setStageHook(StageHook hook)
{
    stageHook = hook;
}

} // namespace LocalHistoryDisk
