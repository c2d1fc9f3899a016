#include "core/recovery/journalfiles.h"

#include "core/base/statefolder.h"
#include "core/recovery/journal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

using namespace JournalFiles;

namespace {

// Named as every state file of a cardfile is (see StateFolder), with the
// file's name in front for whoever looks into the folder.
QString journalFileName(const QString &cardfile)
{
    if (cardfile.isEmpty())
        return QStringLiteral("untitled.journal");
    const QString resolved = StateFolder::resolvedCardfilePath(cardfile);
    return QStringLiteral("%1-%2.journal")
            .arg(QFileInfo(resolved).fileName().left(40), StateFolder::cardfileKey(cardfile).left(16));
}

// Before, a journal was named after the cardfile's path as given, links
// unresolved; one of those may still wait for recovery.
QString formerJournalFileName(const QString &cardfile)
{
    if (cardfile.isEmpty())
        return QString();
    const QByteArray absolute = QFileInfo(cardfile).absoluteFilePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(absolute, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1-%2.journal")
            .arg(QFileInfo(cardfile).fileName().left(40), QString::fromLatin1(hash.left(16)));
}

// The journals kept for later by a Cancel at the recovery question carry
// this behind the journal's own name, and then the time they were kept.
const char KeptInfix[] = ".kept-";

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Renames a journal to the first free name made of its own, the infix and
// the time; the new path, or an empty string when it could not be renamed.
QString renameWithStamp(const QString &journalPath, const QString &infix)
{
    const QString stamped = journalPath + infix + timeStamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString aside = stamped;
        if (attempt > 0)
            aside += QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(aside))
            continue;
        if (!QFile::rename(journalPath, aside))
            return QString();
        // Unsynced, a power cut may bring back the old name: the journal
        // is offered once more, and nothing is lost.
        (void)StateFolder::syncFolder(StateFolder::path());
        return aside;
    }
    return QString();
}

} // namespace

namespace JournalFiles {

bool holderIsAlive(const QLockFile &lock)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    // A lock being written has no holder to read yet: it counts as held.
    if (!lock.getLockInfo(&pid, &hostName, &appName))
        return true;
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        return true;
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    return true;
#endif
}

bool isLockPathSafe(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    return !info.exists() || info.isFile();
}

} // namespace JournalFiles

namespace Journal {

QString pathFor(const QString &cardfile)
{
    return StateFolder::path() + QLatin1Char('/') + journalFileName(cardfile);
}

QString formerPathFor(const QString &cardfile)
{
    const QString former = formerJournalFileName(cardfile);
    if (former.isEmpty() || former == journalFileName(cardfile))
        return QString();
    return StateFolder::path() + QLatin1Char('/') + former;
}

QStringList keptFor(const QString &cardfile)
{
    QStringList prefixes{journalFileName(cardfile) + QLatin1String(KeptInfix)};
    if (const QString former = formerJournalFileName(cardfile);
        !former.isEmpty() && former != journalFileName(cardfile))
        prefixes.append(former + QLatin1String(KeptInfix));
    const QDir folder(StateFolder::path());
    QStringList kept;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::Reversed)) {
        const bool ofThisCardfile = std::any_of(prefixes.cbegin(), prefixes.cend(),
                                                [&](const QString &prefix) {
                                                    return name.startsWith(prefix);
                                                });
        // Not QDir::filePath, which takes a name that begins with ':' for
        // one of Qt's resources.
        if (ofThisCardfile)
            kept.append(folder.path() + QLatin1Char('/') + name);
    }
    return kept;
}

QString keep(const QString &journalPath)
{
    return renameWithStamp(journalPath, QLatin1String(KeptInfix));
}

QString setAside(const QString &journalPath)
{
    return renameWithStamp(journalPath, QStringLiteral(".unreadable-"));
}

bool isInUse(const QString &journalPath)
{
    const QString lockPath = journalPath + QStringLiteral(".lock");
    if (!isLockPathSafe(lockPath))
        return false;
    QLockFile lock(lockPath);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError && holderIsAlive(lock);
}

} // namespace Journal
