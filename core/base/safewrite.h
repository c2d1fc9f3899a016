#ifndef ZELK_SAFEWRITE_H
#define ZELK_SAFEWRITE_H

#include <QByteArrayView>
#include <QString>

#include "core/base/filestamp.h"
#include "core/base/status.h"

#include <functional>
#include <optional>

// Writing a file so that the old one survives anything short of success: a
// full disk, a missing right, a vanished folder or the process killed half
// way leave the previous content in place (or, for a file rewritten in
// place, a complete copy of it that the next open finds), and no stray file
// behind. A save also keeps what the file is beyond its bytes: its owner,
// group and mode, its other hard links, and a symbolic link stays a link.
namespace SafeWrite {

struct Options
{
    // A symbolic link at the path is saved through, to the file it names;
    // without, the link itself gives way to the new file.
    bool followLinks = true;
    // The version of the file that the write is to replace, as
    // FileStamp::ofPath() gives it for the file that the path leads to (no
    // stamp of an existing file: that nothing stands there). The write goes
    // ahead only while that version is still there: it is looked at again
    // just before the new file takes its place, and where the system can
    // swap two names in one step, what was swapped out is looked at too and
    // put back if it was another version. Either way nothing is written and
    // the failure says Status::fileChangedMeanwhile(). No value: whatever
    // stands there is replaced.
    std::optional<FileStamp> replacing;
};

// Replaces the file at path by bytes; a failure carries the system's
// reason. *written, when given, receives the new file's stamp. The folder
// that holds the file is synced before this returns, so that its new name
// survives a power cut.
Status writeFile(const QString &path, QByteArrayView bytes, const Options &options = Options(),
                 FileStamp *written = nullptr);

// The new content made as it is written, a piece at a time, so that it is
// never held whole: the producer hands its pieces in order to put(), each
// valid only during that call, and stops once put() returns false. It may
// be run more than once, and then makes the same bytes again.
using PieceSink = std::function<bool(QByteArrayView piece)>;
using ContentProducer = std::function<void(const PieceSink &put)>;

// As writeFile() above, with the content made by produce. A file that is
// rewritten in place takes the content whole first, as it does anyway with
// the old content for its backup.
Status writeFile(const QString &path, const ContentProducer &produce,
                 const Options &options = Options(), FileStamp *written = nullptr);

// A file that cannot be replaced by a new one (its folder takes no new
// file, it has further hard links, or its owner could not be given to the
// replacement) is rewritten in place. Its old content is first copied to a
// backup in the user's state folder ($XDG_STATE_HOME/zelk, by default
// ~/.local/state/zelk), named after the file's absolute path. The backup is
// removed once the new content is on disk, so one that is still there after
// the writing process ended means that the save was cut short and the file
// may hold part old, part new bytes.

// The path of the backup an interrupted save of cardfilePath left behind,
// or an empty string when there is none.
QString leftoverBackup(const QString &cardfilePath);

// Puts the backup's content back into the cardfile, as safely as a save,
// then removes the backup. After a failure the backup stays.
Status restoreBackup(const QString &cardfilePath);

// Removes the leftover backup and keeps the cardfile as it stands (a
// success also when there was none).
Status discardBackup(const QString &cardfilePath);

// The points of a write at which an interruption must leave the old file
// intact, or a complete backup of it. Tests that kill a writing process use
// them.
enum class Stage {
    // Replacing the file by a new one
    Opened,
    HalfWritten,
    Written,      // the new file is whole and on disk, and has no name yet
    Replacing,    // the old one was looked at; the new one is about to take its place
    Replaced,     // it has, and its folder is not yet synced
    FolderSynced, // its new name is on disk
    // Rewriting the file in place
    BackupKept,         // the backup is on disk, the file not yet touched
    InPlaceHalfWritten, // half of the new bytes are over the old ones
    InPlaceWritten,     // all new bytes written, the old tail not yet cut off
    InPlaceCut,         // the file has its new length, not yet synced
    InPlaceSynced,      // the new content is on disk, the backup still there
};
using StageHook = void (*)(Stage stage);
void setStageHook(StageHook hook);

} // namespace SafeWrite

#endif
