#ifndef ZELK_TRANSLATIONS_H
#define ZELK_TRANSLATIONS_H

class QCoreApplication;
class QLocale;

// Installs the program's texts in the locale's language, and Qt's own
// catalogue for its dialogs where the system has one. Call before the window
// is built. Returns whether the program's own catalogue was found; English
// needs none.
bool installTranslations(QCoreApplication &app, const QLocale &locale);

#endif
