// A save in a process of its own, for what a test cannot do in its own
// process: be killed at a stage of the write, or save as another user. It
// replaces CARDFILE by the bytes of CONTENT through the safe file write.
//
//   savechild CARDFILE CONTENT [--kill-at STAGE] [--as-nobody] [--in-pieces BYTES]
//
// With --in-pieces the content is made as it is written, in pieces of at
// most BYTES, as a save of a deck makes it.
//
// Exit code 0: saved; 1: the save failed, the reason on standard output;
// 3: the child could not be set up.

#include "core/base/safewrite.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyId = 65534;

const QHash<QString, SafeWrite::Stage> StagesByName{
    {QStringLiteral("opened"), SafeWrite::Stage::Opened},
    {QStringLiteral("half"), SafeWrite::Stage::HalfWritten},
    {QStringLiteral("written"), SafeWrite::Stage::Written},
    {QStringLiteral("backup-kept"), SafeWrite::Stage::BackupKept},
    {QStringLiteral("in-place-half"), SafeWrite::Stage::InPlaceHalfWritten},
    {QStringLiteral("in-place-written"), SafeWrite::Stage::InPlaceWritten},
    {QStringLiteral("in-place-cut"), SafeWrite::Stage::InPlaceCut},
    {QStringLiteral("in-place-synced"), SafeWrite::Stage::InPlaceSynced},
};

SafeWrite::Stage killStage = SafeWrite::Stage::Opened;

void killAtStage(SafeWrite::Stage stage)
{
    if (stage == killStage)
        std::raise(SIGKILL);
}

// Without root's supplementary groups too, or the child would still be in
// group root.
bool becomeNobody()
{
    return setgroups(0, nullptr) == 0 && setgid(NobodyId) == 0 && setuid(NobodyId) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() < 3)
        return 3;

    const int killAt = arguments.indexOf(QStringLiteral("--kill-at"));
    if (killAt > 0) {
        const auto stage = StagesByName.constFind(arguments.value(killAt + 1));
        if (stage == StagesByName.cend())
            return 3;
        killStage = *stage;
        SafeWrite::setStageHook(killAtStage);
    }
    // Read while still the test's user, who wrote it.
    QFile contentFile(arguments.at(2));
    if (!contentFile.open(QIODevice::ReadOnly))
        return 3;
    const QByteArray content = contentFile.readAll();
    if (arguments.contains(QStringLiteral("--as-nobody")) && !becomeNobody())
        return 3;

    const int piecesAt = arguments.indexOf(QStringLiteral("--in-pieces"));
    const qsizetype pieceBytes = piecesAt > 0 ? arguments.value(piecesAt + 1).toLongLong() : 0;
    if (piecesAt > 0 && pieceBytes <= 0)
        return 3;
    const SafeWrite::ContentProducer inPieces = [&](const SafeWrite::PieceSink &put) {
        for (qsizetype from = 0; from < content.size(); from += pieceBytes) {
            if (!put(QByteArrayView(content).sliced(from, std::min(pieceBytes, content.size() - from))))
                return;
        }
    };
    const Status written = piecesAt > 0 ? SafeWrite::writeFile(arguments.at(1), inPieces)
                                        : SafeWrite::writeFile(arguments.at(1), content);
    if (written.ok())
        return 0;
    std::printf("%s\n", qPrintable(written.reason()));
    return 1;
}
