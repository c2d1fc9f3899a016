#include "app/parts/cardfilewatcher.h"

#include "core/base/regularfile.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// How long the file must keep its size and time before it counts as written.
constexpr int QuietMs = 400;

} // namespace

CardfileWatcher::CardfileWatcher(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_quiet(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(QuietMs);
    connect(m_quiet, &QTimer::timeout, this, &CardfileWatcher::settleIfStill);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &CardfileWatcher::somethingChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &CardfileWatcher::somethingChanged);
}

void CardfileWatcher::watch(const QString &fileName)
{
    m_quiet->stop();
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_file = fileName;
    m_folder = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    if (m_file.isEmpty())
        return;
    m_watcher->addPath(m_folder);
    // Reached through a link, the file lives in another folder, where its
    // sync program leaves the new versions and the conflict copies.
    const QString real = RegularFile::resolveLinks(m_file);
    if (!real.isEmpty() && QFileInfo(real).absolutePath() != m_folder
        && QFileInfo(QFileInfo(real).absolutePath()).isDir())
        m_watcher->addPath(QFileInfo(real).absolutePath());
    if (QFileInfo::exists(m_file))
        m_watcher->addPath(m_file);
    m_stamp = stampNow();
}

void CardfileWatcher::lookSoon()
{
    if (m_file.isEmpty())
        return;
    m_stamp = stampNow();
    m_quiet->start();
}

CardfileWatcher::Stamp CardfileWatcher::stampNow() const
{
    const QFileInfo file(m_file);
    Stamp stamp;
    stamp.exists = file.exists();
    stamp.size = stamp.exists ? file.size() : 0;
    stamp.modifiedMs = stamp.exists ? file.lastModified().toMSecsSinceEpoch() : 0;
    stamp.folderModifiedMs = QFileInfo(m_folder).lastModified().toMSecsSinceEpoch();
    return stamp;
}

void CardfileWatcher::somethingChanged()
{
    // A file replaced by a rename is a new file: the watch on the old one
    // has gone with it.
    if (!m_file.isEmpty() && QFileInfo::exists(m_file) && !m_watcher->files().contains(m_file))
        m_watcher->addPath(m_file);
    lookSoon();
}

void CardfileWatcher::settleIfStill()
{
    const Stamp now = stampNow();
    if (!(now == m_stamp)) {
        // Still being written.
        m_stamp = now;
        m_quiet->start();
        return;
    }
    emit settled();
}
