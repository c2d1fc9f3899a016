#include "core/base/trash.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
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

QString dataHome()
{
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is to be ignored, as if it were not set.
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// The device of the folder, or of its nearest folder that exists.
bool deviceOf(QString folder, dev_t *device)
{
    for (;;) {
        struct stat status;
        if (::stat(QFile::encodeName(folder).constData(), &status) == 0) {
            *device = status.st_dev;
            return true;
        }
        const QString parent = QFileInfo(folder).absolutePath();
        if (errno != ENOENT || parent == folder)
            return false;
        folder = parent;
    }
}

// A folder of a trash: made private to the user when missing, and used only
// while it is a folder of the user's own. The user's data folder may be
// reached through a link; a trash on another file system may not, nor a
// folder inside a trash.
enum class Links { Allowed, Refused };

Status useFolder(const QString &folder, Links links)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return Status::failure(systemReason());
    struct stat status;
    const int looked = links == Links::Allowed ? ::stat(name.constData(), &status)
                                               : ::lstat(name.constData(), &status);
    if (looked != 0)
        return Status::failure(systemReason());
    if (!S_ISDIR(status.st_mode))
        return Status::failure(
                QCoreApplication::translate("Trash", "%1 is not a folder").arg(nativePath(folder)));
    if (status.st_uid != ::geteuid())
        return Status::failure(QCoreApplication::translate("Trash", "%1 belongs to another user")
                                       .arg(nativePath(folder)));
    return Status();
}

// The data folder and the folders above it that are missing, as mkdir -p
// makes them, the data folder itself private to the user.
Status makeDataHome(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return Status();
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return Status::failure(QCoreApplication::translate("Trash", "%1 cannot be made")
                                       .arg(nativePath(QFileInfo(folder).absolutePath())));
    return useFolder(folder, Links::Allowed);
}

struct TrashFolder
{
    QString path;
    // Where the paths in its .trashinfo files are relative to; empty for
    // the home trash, whose paths are absolute.
    QString topFolder;
};

// The top folder of the file system that holds the folder: where it is
// mounted.
QString topFolderOf(const QString &folder, dev_t device)
{
    QString top = QDir::cleanPath(folder);
    for (;;) {
        const QString parent = QFileInfo(top).absolutePath();
        struct stat status;
        if (parent == top || ::stat(QFile::encodeName(parent).constData(), &status) != 0
            || status.st_dev != device)
            return top;
        top = parent;
    }
}

Status trashOnItsFileSystem(const QString &folder, dev_t device, TrashFolder *trash)
{
    const QString top = topFolderOf(folder, device);
    const QString uid = QString::number(::geteuid());
    // An administrator's .Trash for everyone: sticky, and no link.
    const QString shared = QDir(top).filePath(QStringLiteral(".Trash"));
    struct stat status;
    if (::lstat(QFile::encodeName(shared).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && (status.st_mode & S_ISVTX)) {
        const QString own = QDir(shared).filePath(uid);
        if (useFolder(own, Links::Refused).ok()) {
            *trash = TrashFolder{own, top};
            return Status();
        }
    }
    const QString own = QDir(top).filePath(QStringLiteral(".Trash-") + uid);
    if (Status usable = useFolder(own, Links::Refused); usable.failed())
        return usable;
    *trash = TrashFolder{own, top};
    return Status();
}

Status trashFor(const QString &file, TrashFolder *trash)
{
    const QString folder = QFileInfo(file).absolutePath();
    dev_t fileDevice = 0;
    dev_t homeDevice = 0;
    if (!deviceOf(folder, &fileDevice))
        return Status::failure(systemReason());
    const QString home = dataHome();
    if (deviceOf(home, &homeDevice) && homeDevice == fileDevice) {
        if (Status made = makeDataHome(home); made.failed())
            return made;
        const QString trashPath = home + QStringLiteral("/Trash");
        if (Status usable = useFolder(trashPath, Links::Allowed); usable.failed())
            return usable;
        *trash = TrashFolder{trashPath, QString()};
        return Status();
    }
    return trashOnItsFileSystem(folder, fileDevice, trash);
}

QByteArray trashInfo(const QString &file, const TrashFolder &trash)
{
    QString path = QFileInfo(file).absoluteFilePath();
    if (!trash.topFolder.isEmpty())
        path = QDir(trash.topFolder).relativeFilePath(path);
    return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QFile::encodeName(path), "/")
            + "\nDeletionDate="
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
            + "\n";
}

// The name the file takes in the trash: its own, or with a number where
// the trash holds one of that name already.
QString candidateName(const QString &fileName, int attempt)
{
    if (attempt == 0)
        return fileName;
    const QFileInfo name(fileName);
    const QString number = QStringLiteral(" (%1)").arg(attempt + 1);
    return name.suffix().isEmpty() || name.completeBaseName().isEmpty()
            ? fileName + number
            : name.completeBaseName() + number + QLatin1Char('.') + name.suffix();
}

bool exists(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The .trashinfo file is made first, exclusively: it is what reserves the name.
Status reserveName(const QString &file, const TrashFolder &trash, QString *name)
{
    const QByteArray info = trashInfo(file, trash);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString candidate = candidateName(QFileInfo(file).fileName(), attempt);
        const QString infoPath = trash.path + QStringLiteral("/info/") + candidate
                + QStringLiteral(".trashinfo");
        const int fd = ::open(QFile::encodeName(infoPath).constData(),
                              O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Status::failure(systemReason());
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size()
                && ::fsync(fd) == 0;
        const QString reason = written ? QString() : systemReason();
        ::close(fd);
        if (!written || exists(trash.path + QStringLiteral("/files/") + candidate)) {
            QFile::remove(infoPath);
            if (!written)
                return Status::failure(reason);
            continue;
        }
        *name = candidate;
        return Status();
    }
    return Status::failure(qt_error_string(EEXIST));
}

} // namespace

namespace Trash {

Status moveToTrash(const QString &path, QString *trashedAs)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    TrashFolder trash;
    Status status = trashFor(file, &trash);
    if (status.ok())
        status = useFolder(trash.path + QStringLiteral("/files"), Links::Refused);
    if (status.ok())
        status = useFolder(trash.path + QStringLiteral("/info"), Links::Refused);
    QString name;
    if (status.ok())
        status = reserveName(file, trash, &name);
    if (status.failed())
        return Status::failure(QCoreApplication::translate("Trash", "no trash can be used: %1")
                                       .arg(status.reason()));

    const QString trashed = trash.path + QStringLiteral("/files/") + name;
    const QString infoPath = trash.path + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
    if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(trashed).constData()) != 0) {
        const QString reason = systemReason();
        QFile::remove(infoPath);
        return Status::failure(reason);
    }
    if (trashedAs)
        *trashedAs = trashed;
    return Status();
}

} // namespace Trash
