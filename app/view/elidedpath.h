#ifndef ZELK_ELIDEDPATH_H
#define ZELK_ELIDEDPATH_H

#include <QString>

// A message box lays out every character it is given, and a path of
// megabytes would keep it busy for minutes and still not fit the screen.
// Paths longer than this are shown with their middle left out.
constexpr qsizetype LongestShownPath = 300;

// The path itself, or its beginning and its end (which names the file)
// around an ellipsis when it is longer than LongestShownPath.
QString elidedPath(const QString &path);

#endif
