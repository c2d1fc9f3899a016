#include "app/parts/texts.h"

#include <QCoreApplication>

QString cardCountText(qsizetype count)
{
    return count == 1 ? QCoreApplication::translate("Documents", "1 card")
                      : QCoreApplication::translate("Documents", "%n cards", nullptr, int(count));
}

QString keptEditsText(qsizetype count)
{
    if (count == 0)
        return QString();
    if (count == 1)
        return QCoreApplication::translate(
                "Documents", "1 card edited on one side was deleted on the other; the edit was kept.");
    return QCoreApplication::translate(
            "Documents", "%n cards edited on one side were deleted on the other; the edits were kept.",
            nullptr, int(count));
}
