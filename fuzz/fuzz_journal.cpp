// Feeds arbitrary bytes to the recovery journal's reader, as a journal
// found at start-up could hold anything. The reader must never crash or
// replay half a journal; a journal it calls recoverable gives a deck whose
// every index is in range, so that restoring each deleted card and showing
// the card on display are safe, holds cards on disk only when it says it
// knows them; and it reads the same twice.

#include "core/document/deckcursor.h"
#include "core/recovery/journal.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_journal: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Journal::Contents contents = Journal::decode(bytes);
    using Status = Journal::Contents::Status;
    if (contents.status != Status::Recoverable) {
        require(!contents.errorString.isEmpty(), "a journal refused without a reason");
        require(contents.deck.isEmpty() && contents.deck.cardsOnDisk().isEmpty(),
                "a refused journal gave cards");
        return 0;
    }
    require(contents.changes >= 0, "a negative count of changes");
    require(contents.droppedBytes >= 0 && contents.droppedBytes <= qint64(size),
            "more bytes dropped than read");

    require(contents.knowsCardsOnDisk || contents.deck.cardsOnDisk().isEmpty(),
            "cards on disk from a journal that does not know them");

    const Journal::Contents again = Journal::decode(bytes);
    require(again.deck.cards() == contents.deck.cards()
                    && again.deck.cardsOnDisk() == contents.deck.cardsOnDisk(),
            "two readings differ");

    Deck deck = contents.deck;
    require(contents.place.card >= -1 && contents.place.card < deck.size(),
            "the card on display is outside the deck");
    require(contents.place.newCardPos >= -1 && contents.place.newCardPos <= deck.size(),
            "a new card's place is outside the deck");
    DeckCursor cursor(deck);
    cursor.setPlace(contents.place);
    while (deck.canRestoreCard()) {
        const int restored = cursor.restoreDeletedCard();
        require(restored >= 0 && restored < deck.size(), "a card restored outside the deck");
    }
    return 0;
}
