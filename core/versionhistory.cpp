#include "core/versionhistory.h"

#include "core/statefolder.h"
#include "core/versionhistoryfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using VersionHistoryFile::CardSet;
using VersionHistoryFile::History;
using VersionHistoryFile::LargestFile;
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

// What the remembered saves tell of the versions: which ones each was made
// from, and whose cards are kept.
class Lineage
{
public:
    explicit Lineage(History history)
        : m_history(std::move(history))
    {
        for (const Save &save : std::as_const(m_history.saves))
            m_parents[save.written].append(save.madeFrom);
    }

    // Whether this Zelk wrote the version, so that it knows what it grew from.
    bool isKnown(quint64 version) const { return m_parents.contains(version); }

    // The version and every version it grew from, each with the fewest saves
    // between them.
    QHash<quint64, int> ancestry(quint64 version) const
    {
        QHash<quint64, int> depths{{version, 0}};
        QList<quint64> next{version};
        for (int depth = 1; !next.isEmpty(); ++depth) {
            QList<quint64> current;
            current.swap(next);
            for (quint64 child : std::as_const(current)) {
                for (quint64 parent : m_parents.value(child)) {
                    if (!depths.contains(parent)) {
                        depths.insert(parent, depth);
                        next.append(parent);
                    }
                }
            }
        }
        return depths;
    }

    // The kept cards of a version, the latest kept if there are several.
    std::optional<QStringList> cardsOf(quint64 version) const
    {
        for (auto it = m_history.cardSets.crbegin(); it != m_history.cardSets.crend(); ++it) {
            if (it->hash == version)
                return VersionHistoryFile::decodeCards(it->encoded);
        }
        return std::nullopt;
    }

    // Of the versions in the ancestry whose cards are kept, the one furthest
    // back; never the version the ancestry starts from.
    std::optional<QStringList> oldestKeptCards(const QHash<quint64, int> &ancestry) const
    {
        const CardSet *oldest = nullptr;
        int oldestDepth = 0;
        for (const CardSet &set : m_history.cardSets) {
            const int depth = ancestry.value(set.hash, 0);
            if (depth > oldestDepth) {
                oldest = &set;
                oldestDepth = depth;
            }
        }
        if (!oldest)
            return std::nullopt;
        return VersionHistoryFile::decodeCards(oldest->encoded);
    }

private:
    History m_history;
    QHash<quint64, QList<quint64>> m_parents; // the newest save first
};

} // namespace

namespace VersionHistory {

QString pathFor(const QString &cardfile)
{
    // Named after the path with the folder's links resolved, so that the
    // cardfile keeps its history whichever way its folder is reached.
    const QFileInfo file(cardfile);
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = file.absolutePath();
    const QByteArray key = QFile::encodeName(QDir(folder).filePath(file.fileName()));
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return StateFolder::path() + QLatin1String("/versions-") + QString::fromLatin1(hash);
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
    return history && Lineage(*history).ancestry(newer).contains(older);
}

std::optional<QStringList> commonBase(const QString &cardfile, quint64 hashA, quint64 hashB)
{
    std::optional<History> history = load(pathFor(cardfile));
    if (!history)
        return std::nullopt;
    const Lineage lineage(std::move(*history));
    const QHash<quint64, int> ancestryA = lineage.ancestry(hashA);
    const QHash<quint64, int> ancestryB = lineage.ancestry(hashB);
    if (ancestryA.contains(hashB))
        return lineage.cardsOf(hashB);
    if (ancestryB.contains(hashA))
        return lineage.cardsOf(hashA);

    // The versions both grew from, the nearest first; a version further back
    // serves where a nearer one's cards are no longer kept.
    struct Common
    {
        int distance;
        quint64 version;
    };
    QList<Common> common;
    for (auto it = ancestryA.cbegin(); it != ancestryA.cend(); ++it) {
        const auto inB = ancestryB.constFind(it.key());
        if (inB != ancestryB.cend())
            common.append({it.value() + inB.value(), it.key()});
    }
    if (!common.isEmpty()) {
        std::sort(common.begin(), common.end(), [](const Common &a, const Common &b) {
            return a.distance != b.distance ? a.distance < b.distance : a.version < b.version;
        });
        for (const Common &c : std::as_const(common)) {
            if (std::optional<QStringList> cards = lineage.cardsOf(c.version))
                return cards;
        }
        return std::nullopt;
    }

    const bool knownA = lineage.isKnown(hashA);
    if (knownA == lineage.isKnown(hashB))
        return std::nullopt;
    return lineage.oldestKeptCards(knownA ? ancestryA : ancestryB);
}

} // namespace VersionHistory
