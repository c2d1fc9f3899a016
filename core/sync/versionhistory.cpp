#include "core/sync/versionhistory.h"

#include "core/base/statefolder.h"
#include "core/sync/versionhistoryfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using VersionHistoryFile::CardSet;
using VersionHistoryFile::History;
using VersionHistoryFile::LargestFile;
using VersionHistoryFile::Lineage;
using VersionHistoryFile::Save;

// The history on disk; nothing when there is none, or none that may be
// used: a file that is damaged, too large, or that another user could have
// put there or changed.
std::optional<History> load(const QString &path)
{
    QFile file(path);
    if (StateFolder::openFile(file, QIODevice::ReadOnly).failed() || file.size() > LargestFile)
        return std::nullopt;
    return VersionHistoryFile::decode(file.read(LargestFile + 1));
}

#ifdef Q_OS_UNIX
Status systemFailure()
{
    return Status::failure(qt_error_string(errno));
}
#endif

// Replaces the file by bytes: a crash at any moment leaves the old file or
// the new one, whole.
Status store(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(file.errorString());
#ifdef Q_OS_UNIX
    // Private whatever the umask or the file it replaces: the state folder
    // trusts no file that others may write.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        return systemFailure();
#endif
    if (file.write(bytes) != bytes.size())
        return Status::failure(file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return systemFailure();
#endif
    if (!file.commit())
        return Status::failure(file.errorString());
    // Unsynced, a power cut may bring back the history before this save:
    // a later merge then knows one version less, and loses nothing.
    (void)StateFolder::syncFolder(QFileInfo(path).absolutePath());
    return Status();
}

// Keeps the cards of the newest earlier versions, passing over any that
// would take the total past the limit.
void prune(QList<CardSet> *cardSets)
{
    QList<CardSet> kept;
    qint64 total = 0;
    for (auto it = cardSets->crbegin();
         it != cardSets->crend() && kept.size() < VersionHistory::KeptCardSets; ++it) {
        if (total + it->encoded.size() > VersionHistory::LargestKeptCards)
            continue;
        total += it->encoded.size();
        kept.prepend(*it);
    }
    *cardSets = std::move(kept);
}

} // namespace

namespace VersionHistory {

QString pathFor(const QString &cardfile)
{
    // Named as every state file of a cardfile is, so that the cardfile keeps
    // its history whichever way it is reached.
    return StateFolder::path() + QLatin1String("/versions-") + StateFolder::cardfileKey(cardfile);
}

Status remember(const QString &cardfile, quint64 writtenHash, quint64 madeFromHash,
                const QStringList &madeFromCards)
{
    // A save that wrote the same bytes again made no new version.
    if (writtenHash == madeFromHash)
        return Status();
    if (Status made = StateFolder::make(); made.failed())
        return made;
    const QString path = pathFor(cardfile);
    History history = load(path).value_or(History());

    const auto sameSave = [&](const Save &save) {
        return save.written == writtenHash && save.madeFrom == madeFromHash;
    };
    history.saves.removeIf(sameSave);
    history.saves.append({writtenHash, madeFromHash});
    if (history.saves.size() > KeptVersions)
        history.saves.remove(0, history.saves.size() - KeptVersions);

    history.cardSets.removeIf([&](const CardSet &set) { return set.hash == madeFromHash; });
    history.cardSets.append({madeFromHash, VersionHistoryFile::encodeCards(madeFromCards)});
    prune(&history.cardSets);
    return store(path, VersionHistoryFile::encode(history));
}

bool grewFrom(const QString &cardfile, quint64 newer, quint64 older)
{
    if (newer == older)
        return true;
    const std::optional<History> history = load(pathFor(cardfile));
    return history && Lineage(*history).grewFrom(newer, older);
}

std::optional<QStringList> commonBase(const QString &cardfile, quint64 hashA, quint64 hashB)
{
    std::optional<History> history = load(pathFor(cardfile));
    if (!history)
        return std::nullopt;
    std::optional<Lineage::Base> base = Lineage(std::move(*history)).commonBase(hashA, hashB);
    if (!base)
        return std::nullopt;
    return std::move(base->cards);
}

} // namespace VersionHistory
