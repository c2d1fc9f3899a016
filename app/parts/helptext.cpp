/*
 * Picks the help resource for a locale: each of its UI languages in order, with trailing parts cut
 * off one by one, until a file exists.
 */
#include "app/parts/helptext.h"

#include <QFile>
#include <QLocale>

QString helpFilePath(const QLocale &locale)
{
    // "de-AT" tries helpfile_de_AT.txt, then helpfile_de.txt.
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        for (;;) {
            const QString path = QStringLiteral(":/helpfile_%1.txt").arg(language);
            if (QFile::exists(path))
                return path;
            const qsizetype cut = language.lastIndexOf(QLatin1Char('_'));
            // Without an underscore left to cut at, the next language gets its turn.
            if (cut <= 0)
                break;
            language.truncate(cut);
        }
    }
    return QStringLiteral(":/helpfile.txt");
}
