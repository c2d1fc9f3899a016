#include "app/window/desktopentry.h"

#include <QGuiApplication>

void nameDesktopEntry()
{
    // The entry's base name, which packaging/ installs as ZELK_APP_ID.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELK_APP_ID));
}
