/*
 * Picks a wrap mode by counting the characters since the last space.
 */
#include "app/view/wrapping.h"

QTextOption::WrapMode wrapModeFor(QStringView text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        // 1000 in a row still pass; the 1001st decides.
        if (run > LongestWordToWrap)
            return QTextOption::WrapAnywhere;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}
