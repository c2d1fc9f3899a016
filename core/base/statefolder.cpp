#include "core/base/statefolder.h"

#include "core/base/openfolder.h"
#include "core/base/regularfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

#ifdef Q_OS_UNIX
// Why something with this status is not the user's own, or an empty string
// when it is. The folder is named in the reason; a file in it is not.
QString foreignReason(const struct stat &status, const QString &folder)
{
    if (status.st_uid != ::geteuid()) {
        return folder.isEmpty()
                ? QCoreApplication::translate("StateFolder", "it belongs to another user")
                : QCoreApplication::translate("StateFolder", "the folder %1 belongs to another user")
                          .arg(nativePath(folder));
    }
    if (status.st_mode & (S_IWGRP | S_IWOTH)) {
        return folder.isEmpty()
                ? QCoreApplication::translate("StateFolder", "other users may change it")
                : QCoreApplication::translate("StateFolder",
                                              "other users may write in the folder %1")
                          .arg(nativePath(folder));
    }
    return QString();
}
#endif

const QByteArray MachineIdName = QByteArrayLiteral("machine-id");

// The id in the file, or an empty string when it holds none or may not be used.
QString readMachineId(const QString &path)
{
    QFile file(path);
    if (StateFolder::openFile(file, QIODevice::ReadOnly).failed())
        return QString();
    const QByteArray bytes = file.read(StateFolder::MachineIdDigits + 2);
    if (!bytes.endsWith('\n'))
        return QString();
    const QString id = QString::fromLatin1(bytes.chopped(1));
    return StateFolder::isMachineId(id) ? id : QString();
}

QByteArray newMachineId()
{
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    return QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex();
}

} // namespace

namespace StateFolder {

QString path()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is to be ignored, as if it were not set.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/zelk");
}

QString distrustReason()
{
#ifdef Q_OS_UNIX
    const QString folder = path();
    struct stat status;
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return QString();
    if (!S_ISDIR(status.st_mode))
        return QCoreApplication::translate("StateFolder", "%1 is not a folder").arg(nativePath(folder));
    return foreignReason(status, folder);
#else
    return QString();
#endif
}

Status make()
{
    const QString folder = path();
    if (!QFileInfo::exists(folder)) {
        const QFileInfo info(folder);
        const QString parent = info.absolutePath();
        constexpr auto OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // Another process may make it at the same moment; what counts is
        // what stands there afterwards.
        if (!(QDir().mkpath(parent) && QDir(parent).mkdir(info.fileName(), OwnerOnly))
            && !QFileInfo::exists(folder))
            return Status::failure(
                    QCoreApplication::translate("StateFolder", "the folder %1 cannot be made")
                            .arg(nativePath(folder)));
    }
    const QString distrust = distrustReason();
    return distrust.isEmpty() ? Status() : Status::failure(distrust);
}

Status openFile(QFile &file, QIODevice::OpenMode mode)
{
    QString reason = distrustReason();
    if (!reason.isEmpty())
        return Status::failure(reason);
    if (Status opened = RegularFile::open(file, mode); opened.failed())
        return opened;
#ifdef Q_OS_UNIX
    struct stat status;
    if (::fstat(file.handle(), &status) != 0)
        reason = qt_error_string(errno);
    else
        reason = foreignReason(status, QString());
    if (!reason.isEmpty()) {
        file.close();
        return Status::failure(reason);
    }
#endif
    return Status();
}

bool isUsableFile(const QString &filePath)
{
    QFile file(filePath);
    return openFile(file, QIODevice::ReadOnly).ok();
}

QString resolvedCardfilePath(const QString &cardfile)
{
    // A chain of links that loops ends nowhere: the name as given stands.
    QString target = RegularFile::resolveLinks(cardfile);
    if (target.isEmpty())
        target = QFileInfo(cardfile).absoluteFilePath();
    const QFileInfo file(target);
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = file.absolutePath();
    // Not QDir::filePath, which gives a name that begins with ':' (one of
    // Qt's resources to it) back alone, the same in every folder.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + file.fileName();
}

QString cardfileKey(const QString &cardfile)
{
    const QByteArray path = QFile::encodeName(resolvedCardfilePath(cardfile));
    return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex());
}

QString machineId()
{
    if (make().failed())
        return QString();
    const QString file = path() + QLatin1Char('/') + QLatin1String(MachineIdName);
    if (const QString id = readMachineId(file); !id.isEmpty())
        return id;
    const OpenFolder folder(path());
    QByteArray written;
    if (folder.writeNew(newMachineId() + '\n', &written).failed())
        return QString();
    // A link fails where the name is taken, so that of two processes making
    // the id at once, the second takes the first one's; only a file there
    // that cannot be used is replaced.
    if (folder.link(written, MachineIdName).failed() && readMachineId(file).isEmpty())
        (void)folder.rename(written, MachineIdName);
    folder.remove(written);
    return readMachineId(file);
}

bool isMachineId(QStringView text)
{
    return text.size() == MachineIdDigits && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

Status syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const Status status = synced ? Status() : Status::failure(qt_error_string(errno));
    if (fd >= 0)
        ::close(fd);
    return status;
#else
    Q_UNUSED(folder);
    return Status();
#endif
}

} // namespace StateFolder
