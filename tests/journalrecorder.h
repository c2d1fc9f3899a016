#ifndef ZELK_TESTS_JOURNALRECORDER_H
#define ZELK_TESTS_JOURNALRECORDER_H

#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/recovery/journal.h"

#include <QStringList>

// Hands each change of a cursor's deck to a recovery journal, as the window
// does, and keeps whatever the journal could not write. Unlike the window it
// waits until each change is on disk, so that a test can read the journal
// right after a change.
class JournalRecorder : public DeckListener
{
public:
    explicit JournalRecorder(const DeckCursor &recordedCursor)
        : cursor(recordedCursor)
        , subscription(recordedCursor.deck().subscribe(this))
    {
    }

    const DeckCursor &cursor;
    JournalWriter writer;
    QStringList errors;
    DeckSubscription subscription;

    void deckChanged(const Deck &, const DeckChange &change) override
    {
        Status recorded = writer.recordChange(cursor, change);
        if (recorded.ok())
            recorded = writer.flush();
        if (recorded.failed())
            errors.append(recorded.reason());
    }
};

#endif
