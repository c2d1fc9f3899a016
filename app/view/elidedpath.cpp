#include "app/view/elidedpath.h"

namespace {

constexpr QChar Ellipsis(0x2026);
// The file name at the end says more than the folders at the start.
constexpr qsizetype ShownHead = LongestShownPath / 3;
constexpr qsizetype ShownTail = LongestShownPath - ShownHead - 1;

} // namespace

QString elidedPath(const QString &path)
{
    if (path.size() <= LongestShownPath)
        return path;
    return path.left(ShownHead) + Ellipsis + path.right(ShownTail);
}
