#ifndef ZELK_HELPTEXT_H
#define ZELK_HELPTEXT_H

#include <QString>

class QLocale;

// The built-in help text in the locale's language, found as the catalogue is;
// the English one for a language that has none.
QString helpFilePath(const QLocale &locale);

#endif
