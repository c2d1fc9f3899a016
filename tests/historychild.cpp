// A record of a version into the local history in a process of its own,
// killed at a stage of writing one of the history's files.
//
//   historychild CARDFILE VERSION STAGE FILENAME
//
// STAGE is half, written or renamed; FILENAME the name of the file in the
// history folder whose write is cut off. Exit code 0: the stage was never
// reached; 1: the record failed; 3: the child could not be set up.

#include "core/base/fingerprint.h"
#include "core/sync/localhistory.h"
#include "core/sync/localhistorydisk.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <csignal>

namespace {

const QHash<QString, LocalHistoryDisk::Stage> StagesByName{
    {QStringLiteral("half"), LocalHistoryDisk::Stage::HalfWritten},
    {QStringLiteral("written"), LocalHistoryDisk::Stage::Written},
    {QStringLiteral("renamed"), LocalHistoryDisk::Stage::Renamed},
};

LocalHistoryDisk::Stage killStage = LocalHistoryDisk::Stage::HalfWritten;
QString killFile;

void killAtStage(LocalHistoryDisk::Stage stage, const QString &path)
{
    if (stage == killStage && path.endsWith(QLatin1Char('/') + killFile))
        std::raise(SIGKILL);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5)
        return 3;
    const auto stage = StagesByName.constFind(QString::fromLocal8Bit(argv[3]));
    if (stage == StagesByName.cend())
        return 3;
    killStage = *stage;
    killFile = QString::fromLocal8Bit(argv[4]);
    LocalHistoryDisk::setStageHook(killAtStage);

    const QString version = QString::fromLocal8Bit(argv[2]);
    FingerprintBuilder hash;
    hash.addData(version.toUtf8());
    LocalHistory::Entry entry;
    entry.record.version = {hash.result().contentHash, 2};
    const QStringList cards{version + QStringLiteral(" card")};
    return LocalHistory::record(QString::fromLocal8Bit(argv[1]), entry, &cards).ok() ? 0 : 1;
}
