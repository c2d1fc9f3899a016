/*
 * Turns counts and merge results into translated sentences for the window. countedText() chooses
 * between a singular and a plural text, the other count functions go through it, and
 * mergeCountsText() strings the sentences together. Nothing is kept between calls, so their order
 * does not matter.
 */
#include "app/parts/texts.h"

#include <QCoreApplication>
#include <QStringList>

QString countedText(qsizetype count, const char *one, const char *many)
{
    // A count of 0 takes the plural text as well: translate() puts the number in for %n, which
    // gives "0 cards".
    return count == 1 ? QCoreApplication::translate("Documents", one)
                      : QCoreApplication::translate("Documents", many, nullptr, int(count));
}

QString cardCountText(qsizetype count)
{
    return countedText(count, QT_TRANSLATE_NOOP("Documents", "1 card"),
                       QT_TRANSLATE_N_NOOP("Documents", "%n cards"));
}

QString keptEditsText(qsizetype count)
{
    // mergeCountsText() takes the empty text as the sign to leave this sentence out.
    if (count == 0)
        return QString();
    return countedText(
            count,
            QT_TRANSLATE_NOOP("Documents",
                              "1 card edited on one side was deleted on the other; the edit was "
                              "kept."),
            QT_TRANSLATE_N_NOOP("Documents",
                                "%n cards edited on one side were deleted on the other; the "
                                "edits were kept."));
}

QString mergeCountsText(const CardMerge::Report &report)
{
    // Changed 2, added 0, deleted 1 and no kept edits give "2 cards changed. 1 card deleted."
    QStringList sentences;
    if (report.changed > 0)
        sentences.append(countedText(report.changed,
                                     QT_TRANSLATE_NOOP("Documents", "1 card changed."),
                                     QT_TRANSLATE_N_NOOP("Documents", "%n cards changed.")));
    if (report.added > 0)
        sentences.append(countedText(report.added, QT_TRANSLATE_NOOP("Documents", "1 card added."),
                                     QT_TRANSLATE_N_NOOP("Documents", "%n cards added.")));
    if (report.deleted > 0)
        sentences.append(countedText(report.deleted,
                                     QT_TRANSLATE_NOOP("Documents", "1 card deleted."),
                                     QT_TRANSLATE_N_NOOP("Documents", "%n cards deleted.")));
    const QString kept = keptEditsText(report.editsOverDeletions.size());
    if (!kept.isEmpty())
        sentences.append(kept);
    if (sentences.isEmpty())
        sentences.append(QCoreApplication::translate("Documents", "No card changed."));
    return sentences.join(QLatin1Char(' '));
}

QString bothMessages(const QString &first, const QString &then)
{
    // One arg() call fills both places in a single pass, so a "%2" inside the first message stays
    // as it is. The note on the two messages is part of the key that a translation is found by.
    return QCoreApplication::translate("Documents", "%1 — %2",
                                       "two messages of the message line, the first said first")
            .arg(first, then);
}
