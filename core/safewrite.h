#ifndef ZELK_SAFEWRITE_H
#define ZELK_SAFEWRITE_H

#include <QByteArrayView>
#include <QString>

// Writing a file so that the old one survives anything short of success: a
// full disk, a missing right, a vanished folder or the process killed half
// way leave the previous content in place, and no stray file behind.
namespace SafeWrite {

// Replaces the file at path by bytes. Returns an empty string on success,
// otherwise the system's reason.
QString writeFile(const QString &path, QByteArrayView bytes);

// The points of a write at which an interruption must leave the old file
// intact. Tests that kill a writing process use them.
enum class Stage { Opened, HalfWritten, Written };
using StageHook = void (*)(Stage stage);
void setStageHook(StageHook hook);

} // namespace SafeWrite

#endif
