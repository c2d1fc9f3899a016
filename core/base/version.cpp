/*
 * Wraps ZELK_VERSION, which must expand to a string literal, as a QString.
 */
#include "core/base/version.h"

QString zelkVersion()
{
    return QStringLiteral(ZELK_VERSION);
}
