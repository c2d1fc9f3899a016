#ifndef ZELK_FULLPATH_H
#define ZELK_FULLPATH_H

#include <QDir>
#include <QFileInfo>
#include <QString>

// A path kept as given would name another file, or none, once the program
// runs in another folder: the current file, the recent files and About hold
// full paths only.

inline bool isRelativePath(const QString &fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isRelative();
}

inline QString absolutePath(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

#endif
