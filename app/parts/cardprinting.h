#ifndef ZELK_CARDPRINTING_H
#define ZELK_CARDPRINTING_H

#include "app/dialogs/dialogs.h"

#include <QFont>
#include <QList>
#include <QStringList>

class QPagedPaintDevice;

// Where printCards put the cards.
struct PrintedCards
{
    // 0 when the device could not be painted on, or when the job was
    // cancelled before its first page was painted.
    int pageCount = 0;
    // The user stopped the job; the pages painted until then may have
    // reached the device.
    bool cancelled = false;
    // For each card, the pages (counted from 1) on which it begins and ends.
    QList<int> firstPage;
    QList<int> lastPage;
};

// The margins of every page printed: on paper, printed to a file or
// exported as PDF, the pages are the same.
void setPrintMargins(QPagedPaintDevice *device);

// Prints the cards on the device's pages, a printer or a PDF writer: each
// card's title in bold above its other lines, long lines wrapped, a rule
// between cards and the page number in the footer. A card that does not fit
// below the one before moves to the next page whole; a card longer than a
// page begins right below the one before (where its first line fits) and
// goes on over the pages it needs. Nothing reaches the device until every page is laid out,
// so a job cancelled by then leaves the device untouched.
PrintedCards printCards(const QStringList &cards, const QFont &font, QPagedPaintDevice *device,
                        PrintProgress *progress = nullptr);

#endif
