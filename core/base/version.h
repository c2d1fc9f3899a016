#ifndef ZELK_VERSION_H
#define ZELK_VERSION_H

#include <QString>

// The program's version ("2.5.2"), kept in a file of its own so that a new
// version rebuilds only that file.
QString zelkVersion();

#endif
