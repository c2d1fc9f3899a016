#ifndef ZELK_OPENFOLDER_H
#define ZELK_OPENFOLDER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/base/status.h"

// A folder held open by its descriptor, so that every name looked up in it
// is looked up in that very folder: neither the folder nor a file in it is
// reached through a symbolic link that someone put in its place meanwhile.
// Small private files are written into it whole under a name of their own
// and then put in place by a rename or a link, so that a reader sees either
// the old file or the new one, never a part.
// Our own: QSaveFile follows a link in the file's place, and finds its folder by path each time.
class OpenFolder
{
public:
    // Opens the folder itself: a symbolic link in its place, or anything
    // but a folder, is refused.
    explicit OpenFolder(const QString &path);
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Why it could not be opened; empty when it was.
    const QString &error() const { return m_error; }
    // Whether what stands at the path is a symbolic link or no folder.
    bool isNoFolder() const { return m_noFolder; }
    int descriptor() const { return m_fd; }
    // Whether the folder belongs to the user.
    bool ownedByUser() const;

    // Writes bytes into a new file of the folder that only the user may
    // read or write, with a hidden name of its own, set in *name.
    Status writeNew(QByteArrayView bytes, QByteArray *name) const;
    // Renames from over to, whatever stood there.
    Status rename(const QByteArray &from, const QByteArray &to) const;
    // Gives the file from the name to as well, failing when that name is
    // taken: a file made this way is made once, whoever comes first.
    Status link(const QByteArray &from, const QByteArray &to) const;
    void remove(const QByteArray &name) const;
    // A path to the file of that name in the folder that leads through the
    // descriptor, so that a link put in the folder's place since it was
    // opened is not followed; where /proc is not mounted, through its path.
    QString pathOf(const QByteArray &name) const;

private:
    QString m_path;
    int m_fd = -1;
    bool m_noFolder = false;
    QString m_error;
};

#endif
