#ifndef ZELK_FILESTAMP_H
#define ZELK_FILESTAMP_H

#include <QString>

// What the system tells of a file without reading a byte of it: what kind
// of thing stands at a path, whose it is, and which version of it, by the
// numbers that no change of its content keeps. A rename over the file gives
// another inode; a write into it moves the change time, which no user can
// set back.
struct FileStamp
{
    enum class Kind {
        Missing,      // nothing there, or it could not be looked at (see error)
        Regular,
        SymbolicLink, // only a stamp of the path itself names a link
        Fifo,
        Directory,
        Other,        // a device or a socket
    };

    Kind kind = Kind::Missing;
    // Why the path could not be looked at; empty when there is nothing there.
    QString error;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    qint64 changedNs = 0;  // the inode's change time
    uint owner = 0;

    // The path itself: a symbolic link is the link.
    static FileStamp ofPath(const QString &path);
    // Whatever the path leads to, through any symbolic links.
    static FileStamp ofTarget(const QString &path);
    static FileStamp ofDescriptor(int descriptor);

    bool exists() const { return kind != Kind::Missing; }
    bool isRegular() const { return kind == Kind::Regular; }
    bool ownedByUser() const;
    qint64 modifiedMs() const;

    // The same file in the same version.
    bool sameVersion(const FileStamp &other) const;
    // The same file with the same content, also after a rename moved it
    // (which moves its change time).
    bool sameFileAndContent(const FileStamp &other) const;
};

#endif
