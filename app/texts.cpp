/*
 * Words a count of cards, with exactly 1 getting a singular text.
 */
#include "app/texts.h"

#include <QCoreApplication>

QString cardCountText(qsizetype count)
{
    return count == 1 ? QCoreApplication::translate("Documents", "1 card")
                      : QCoreApplication::translate("Documents", "%n cards", nullptr, int(count));
}
