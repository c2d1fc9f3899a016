#ifndef ZELK_DESKTOPENTRY_H
#define ZELK_DESKTOPENTRY_H

// Names the installed desktop entry as the application's, so that a Wayland
// compositor finds the window's icon and groups its windows by it (X11 goes
// by the window's class instead). Call once the application object exists.
void nameDesktopEntry();

#endif
