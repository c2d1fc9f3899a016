#ifndef ZELK_TRANSLATIONS_H
#define ZELK_TRANSLATIONS_H

class QCoreApplication;
class QLocale;
class QString;

// Installs the program's texts in the locale's language, and Qt's own
// catalogue for its dialogs where the system has one. Call before the window
// is built. Returns whether the program's own catalogue was found; English
// needs none.
bool installTranslations(QCoreApplication &app, const QLocale &locale);

// The built-in help text in the locale's language, found as the catalogue is;
// the English one for a language that has none.
QString helpFilePath(const QLocale &locale);

#endif
