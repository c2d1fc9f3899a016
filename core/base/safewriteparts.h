#ifndef ZELK_SAFEWRITEPARTS_H
#define ZELK_SAFEWRITEPARTS_H

#include "core/base/filestamp.h"
#include "core/base/safewrite.h"
#include "core/base/status.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

#include <sys/stat.h>

class QFile;
class QFileDevice;

// The two ways of the safe write, and what they share: a new file that
// takes the old one's place (replacefile.cpp), and the old file rewritten
// in place with a backup (inplacewrite.cpp).
namespace SafeWriteParts {

QString systemReason();
QString nativePath(const QString &path);

void reachStage(SafeWrite::Stage stage);
// Whether a rewrite reports its stages: putting the old content back after
// a failure is no stage a test waits for.
enum class Stages { Reported, Quiet };
void reachStage(Stages stages, SafeWrite::Stage stage);

bool writeAll(QFileDevice &file, QByteArrayView bytes, QString *reason);
bool syncToDisk(QFileDevice &file, QString *reason);
bool readsBack(QFile &file, QByteArrayView bytes, QString *reason);

Status changedMeanwhile();
// Whether the file as it is now is the version a write was to replace.
bool isExpected(const FileStamp &now, const FileStamp &expected);

// Whether the bytes about to go into the file still need a backup, or the
// leftover backup being restored already holds them.
enum class Backup { Make, AlreadyKept };

// Named as every state file of a cardfile is, so that the file's own name
// and a symbolic link to it find the same backup.
QString backupPathFor(const QString &target);
// For a file that cannot be replaced by a new one. Whenever the process
// stops, the file holds its complete old content, or the backup does, or
// the file holds the complete new content.
Status writeInPlace(const QString &target, QByteArrayView bytes, Backup backup,
                    const SafeWrite::Options &options, FileStamp *written);

// Whether the content is at hand (one piece, written as it is) or made as
// it is written (on a thread of its own, while the pieces before are written).
enum class Making { AtHand, AsWritten };

enum class Replacement { Done, Failed, NotPossible };
// The new content goes into a new file beside the old one, which takes the
// old one's place only once it is whole and on disk. *failure says why it
// did not.
Replacement replaceFile(const QString &target, const SafeWrite::ContentProducer &produce,
                        Making making,
                        const std::optional<struct stat> &old, const SafeWrite::Options &options,
                        FileStamp *written, Status *failure);

} // namespace SafeWriteParts

#endif
