/*
 * Turns ZELK_VERSION, which must expand to a string literal, into a QString without run-time
 * conversion.
 */
#include "core/version.h"

QString zelkVersion()
{
    return QStringLiteral(ZELK_VERSION);
}
