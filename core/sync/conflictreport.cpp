/*
 * Turns the conflicts of a finished merge into text for people: a counting sentence, a line for
 * each listed conflict and, where a limit cut the list, a closing count of the rest. The text is
 * joined from these parts only on request.
 */
#include "core/sync/conflictreport.h"

#include "core/search/decksearch.h"

#include <QCoreApplication>

namespace ConflictReport {

namespace {

QString summaryOf(qsizetype conflicts)
{
    // One card has its own text because without a loaded catalogue Qt fills in %n but picks no
    // plural form.
    return conflicts == 1
            ? QCoreApplication::translate(
                      "ConflictReport",
                      "1 card was changed on both sides and is now kept twice, one version right "
                      "after the other, so that no text is lost.")
            : QCoreApplication::translate(
                      "ConflictReport",
                      "%n cards were changed on both sides and are now kept twice, one version "
                      "right after the other, so that no text is lost.",
                      nullptr, int(conflicts));
}

} // namespace

QString Listing::text() const
{
    QStringList lines{summary};
    lines += cards;
    if (!more.isEmpty())
        lines.append(more);
    return lines.join(QLatin1Char('\n'));
}

Listing of(const CardMerge::Result &merged, int mostListed)
{
    const QList<CardMerge::Report::Conflict> &conflicts = merged.report.conflicts;
    Listing listing;
    listing.summary = summaryOf(conflicts.size());
    for (const CardMerge::Report::Conflict &conflict : conflicts) {
        // Tested before appending, so 0 lists no card and a negative limit never stops the loop.
        if (mostListed >= 0 && listing.cards.size() == mostListed)
            break;
        // Our card, wherever the order put it.
        const int ours = conflict.ours;
        // Both values go into one arg() call, so a title that itself holds "%1" stays as written.
        // Index 1 reads "Card 2".
        listing.cards.append(QCoreApplication::translate("ConflictReport", "Card %1 \"%2\"")
                                     .arg(QString::number(ours + 1),
                                          cardTitle(merged.cards.at(ours)).toString()));
    }
    // Five conflicts with a limit of 2 leave 3, hence "and 3 more".
    const qsizetype unlisted = conflicts.size() - listing.cards.size();
    if (unlisted > 0)
        listing.more = QCoreApplication::translate("ConflictReport", "and %n more", nullptr,
                                                   int(unlisted));
    return listing;
}

} // namespace ConflictReport
