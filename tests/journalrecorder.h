#ifndef ZELK_TESTS_JOURNALRECORDER_H
#define ZELK_TESTS_JOURNALRECORDER_H

#include "core/deck.h"
#include "core/journal.h"

#include <QStringList>

// Hands each change of a deck to a recovery journal, as the window does,
// and keeps whatever the journal could not write.
class JournalRecorder : public DeckListener
{
public:
    JournalWriter writer;
    QStringList errors;

    void deckChanged(const Deck &deck, const DeckChange &change) override
    {
        const QString error = writer.recordChange(deck, change);
        if (!error.isEmpty())
            errors.append(error);
    }
};

#endif
